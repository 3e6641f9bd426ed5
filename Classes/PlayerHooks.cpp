#include "Classes/PlayerHooks.h"

#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

namespace
{
// A listed method that declares parameters is found but not called: it
// would receive none.
void InvokeRunOnLoadMethod(const char* assemblyName, const char* nameSpace, const char* className,
                           const char* methodName)
{
    ScriptingInvocation invocation(assemblyName, nameSpace, className, methodName);
    if (invocation.method.IsNull())
        return;
    invocation.InvokeChecked();
}

void AttachLoadingThread()
{
    ScriptingAttachCurrentThread(ScriptingGetDomain());
}

void DetachLoadingThread()
{
    ScriptingDetachCurrentThread();
}

void RunPendingFinalizers()
{
    ScriptingRunPendingFinalizers();
}

bool DeviceSupportsSRGB()
{
    return IsGfxDeviceAvailable() && GetGraphicsCaps().hasSRGBReadWrite;
}
} // namespace

void InstallPlayerHooks()
{
    SetRunOnLoadMethodInvoker(&InvokeRunOnLoadMethod);
    SetPreloadManagerHooks(PreloadManagerHooks{nullptr, &AttachLoadingThread, &DetachLoadingThread});
    GetPlayerLoopHooks().runPendingFinalizers = &RunPendingFinalizers;
    // After the scene-object services of engine initialisation, whose hooks it extends.
    InstallScriptBehaviourLoadingHooks();
    SetPlayerSettingsHooks(PlayerSettingsHooks{&IsGfxDeviceAvailable, &DeviceSupportsSRGB, nullptr});
}

void RemovePlayerHooks()
{
    SetRunOnLoadMethodInvoker(nullptr);
    SetPreloadManagerHooks(PreloadManagerHooks{});
    ResetPlayerLoopHooks();
    SetPlayerSettingsHooks(PlayerSettingsHooks{});
}

void ReportPlayerRun()
{
    const TimeManager* const time = GetTimeManagerPtr();
    std::vector<Object*> gameObjects;
    Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
    const RuntimeSceneManager* const scenes = GetRuntimeSceneManagerIfExists();
    const RuntimeScene* const active = scenes != nullptr ? scenes->GetActiveScene() : nullptr;
    ConsolePrintf("Ran %d frames; scene '%s' holds %zu root objects, %zu game objects alive\n",
                  time != nullptr ? static_cast<int>(time->GetFrameCount()) : 0,
                  active != nullptr ? active->GetName().c_str() : "", active != nullptr ? active->GetRootCount() : 0,
                  gameObjects.size());
}

void ReportObjectsAfterShutdown()
{
    size_t alive = 0;
    Object::VisitLoadedObjects([](Object*, void* count) { ++*static_cast<size_t*>(count); }, &alive);
    ConsolePrintf("Objects alive after shutdown: %zu\n", alive);
}
