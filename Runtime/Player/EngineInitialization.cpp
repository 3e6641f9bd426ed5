#include "Runtime/Player/EngineInitialization.h"

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

void InitializeEngine()
{
    RegisterAllClasses();
    Object::InitializeAllClasses();
    CreateAsyncReadManager();
    CreateMessageHandler();
    ManagerContext::InitializeClassIDs();
    // Modules create their interface objects and fill their registry slots.
    RunModuleInitializeCallbacks();
    Object::CallInitializeClassCallbacks();
}

void InitializeEngineMessageHandlers()
{
    Object::CallPostInitializeClassCallbacks();
    InitializeMessageHandlers();
}

void CleanupEngine()
{
    Object::CleanupAllClasses();
    RunModuleCleanupCallbacks();
    CleanupMessageHandler();
    DestroyAsyncReadManager();
}
