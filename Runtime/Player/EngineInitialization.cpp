#include "Runtime/Player/EngineInitialization.h"

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageHandlerRegistration.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"

void InitializeEngine()
{
    RegisterAllClasses();
    Object::InitializeAllClasses();
    CreateAsyncReadManager();
    CreateMessageHandler();
    ManagerContext::InitializeClassIDs();
    // Modules register their callbacks here once they exist.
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
    CleanupMessageHandler();
    DestroyAsyncReadManager();
}
