#include "Runtime/Player/EngineInitialization.h"

#include "Runtime/Core/AsyncRead/AsyncReadManager.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/DelayedCalls/GameTimeHooks.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Player/GarbageCollector/BatchDelete.h"
#include "Runtime/Player/Levels/LoadSceneOperation.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"
#include "Runtime/Player/Objects/SceneObjectServices.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{

// The time manager, or null before it is loaded, read from its slot in one
// step: the delayed calls read a clock for every coroutine step they schedule.
const TimeManager* LoadedTimeManager()
{
    return static_cast<const TimeManager*>(GetManagerFromContext(kTimeManager));
}

// The delayed calls read the time manager once it is loaded; 0 before.
void InstallGameTimeHooks()
{
    GameTimeHooks hooks;
    hooks.getCurrentTime = []
    {
        const TimeManager* time = LoadedTimeManager();
        return time != nullptr ? time->GetCurTime() : 0.0;
    };
    hooks.getFixedTime = []
    {
        const TimeManager* time = LoadedTimeManager();
        return time != nullptr ? time->GetFixedTime().currentTime : 0.0;
    };
    hooks.getFrameTime = []
    {
        const TimeManager* time = LoadedTimeManager();
        return time != nullptr ? time->GetDynamicTime().currentTime : 0.0;
    };
    hooks.getFrameCount = []
    {
        const TimeManager* time = LoadedTimeManager();
        return time != nullptr ? static_cast<int>(time->GetFrameCount()) : 0;
    };
    hooks.clockChanges = &gGameClockChanges;
    SetGameTimeHooks(hooks);
}

} // namespace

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
    InstallGameTimeHooks();
    InstallSceneObjectServices();
    StartBatchDeleteThread();
}

bool InitializeEngineNoGraphics()
{
    InitializeEngine();
    CreateScreenManager();
    InstallSceneLoadServices();
    return true;
}

void InitializeEngineMessageHandlers()
{
    Object::CallPostInitializeClassCallbacks();
    Deroz::GameObject::InitializeMessageHandlers();
}

void CleanupEngine()
{
    // Deletes every batch handed over so far; later destruction finishes on
    // this thread.
    StopBatchDeleteThread();
    // The game object class's cleanup frees the message handler.
    Object::CleanupAllClasses();
    RunModuleCleanupCallbacks();
    DestroyAsyncReadManager();
    // The class initialisers filled these tables; their labelled blocks go
    // before the memory manager stops serving frees.
    ClearRenamedFields();
    ClearConverters();
}
