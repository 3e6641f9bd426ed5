#include "Runtime/Player/EngineInitialization.h"

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

void InitializeEngine()
{
    RegisterAllClasses();
    Object::InitializeAllClasses();
    CreateAsyncReadManager();
    Deroz::GameObject::CreateMessageHandler();
    ManagerContext::InitializeClassIDs();
    // Modules create their interface objects and fill their registry slots.
    RunModuleInitializeCallbacks();
    Object::CallInitializeClassCallbacks();
}

void InitializeEngineMessageHandlers()
{
    Object::CallPostInitializeClassCallbacks();
    Deroz::GameObject::InitializeMessageHandlers();
}

void CleanupEngine()
{
    // The game object class's cleanup frees the message handler.
    Object::CleanupAllClasses();
    RunModuleCleanupCallbacks();
    DestroyAsyncReadManager();
}
