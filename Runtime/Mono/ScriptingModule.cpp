/*
 * Connects the scripting runtime to the engine layers below it, which reach managed code only
 * through function pointers placed in their hook tables. InstallScriptingPlayerHooks fills those
 * entries and RemoveScriptingPlayerHooks takes its share out again. The two Register functions add
 * the runtime's engine classes and its internal calls to the engine-wide lists.
 */
#include "Runtime/Mono/ScriptingModule.h"

#include "Runtime/Mono/AdvertisingIdentifierBindings.h"
#include "Runtime/Mono/AssetBundleBindings.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ResourcesBindings.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingLoopHooks.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Mono/UnhandledExceptionBindings.h"
#include "Runtime/Mono/ValueBindings.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Player/Levels/LevelTransition.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

namespace
{
// A listed method that declares parameters is found but not called: it
// would receive none.
void InvokeRunOnLoadMethod(const char* assemblyName, const char* nameSpace, const char* className,
                           const char* methodName)
{
    ScriptingInvocation invocation(assemblyName, nameSpace, className, methodName);
    // A method that does not resolve is skipped here, so a listed name without a match does not
    // stop the others.
    if (invocation.method.IsNull())
        return;
    invocation.InvokeChecked();
}

void AttachLoadingThread()
{
    // Mono requires a native thread to be attached to a domain before it runs managed code or
    // touches managed objects.
    ScriptingAttachCurrentThread(ScriptingGetDomain());
}

void DetachLoadingThread()
{
    ScriptingDetachCurrentThread();
}

// The garbage first, then what statics and singletons still hold: at the
// domain's end every finalizer runs, as the objects' engine side is gone.
void ReleaseManagedGarbage()
{
    // Collecting first finds the unreachable objects, whose finalizers the second call can then
    // run; the third covers objects that are still referenced.
    ScriptingGCCollect();
    ScriptingRunPendingFinalizers();
    ScriptingRunAllFinalizers();
}
} // namespace

void InstallScriptingPlayerHooks()
{
    SetRunOnLoadMethodInvoker(&InvokeRunOnLoadMethod);
    // The table is copied, changed and written back, so entries set by others survive. The
    // lifecycle and level tables below are handled in the same way.
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    preload.attachLoadingThread = &AttachLoadingThread;
    preload.detachLoadingThread = &DetachLoadingThread;
    SetPreloadManagerHooks(preload);
    InstallScriptingLoopHooks();
    InstallScriptComponentServices();
    // After the scene-object services of engine initialisation, whose hooks it extends.
    InstallScriptBehaviourLoadingHooks();
    PlayerLifecycleHooks lifecycle = GetPlayerLifecycleHooks();
    lifecycle.releaseManagedGarbage = &ReleaseManagedGarbage;
    SetPlayerLifecycleHooks(lifecycle);
    LevelTransitionHooks levelHooks = GetLevelTransitionHooks();
    // Only the collection is hooked in here; unlike ReleaseManagedGarbage it makes no finalizer
    // call, which leaves that to the loop's own finalizer point.
    levelHooks.collectManagedGarbage = &ScriptingGCCollect;
    SetLevelTransitionHooks(levelHooks);
}

void RemoveScriptingPlayerHooks()
{
    // The player loop's entries are not cleared in this function; ResetPlayerLoopHooks does that.
    SetRunOnLoadMethodInvoker(nullptr);
    PreloadManagerHooks preload = GetPreloadManagerHooks();
    preload.attachLoadingThread = nullptr;
    preload.detachLoadingThread = nullptr;
    SetPreloadManagerHooks(preload);
    PlayerLifecycleHooks lifecycle = GetPlayerLifecycleHooks();
    lifecycle.releaseManagedGarbage = nullptr;
    SetPlayerLifecycleHooks(lifecycle);
    LevelTransitionHooks levelHooks = GetLevelTransitionHooks();
    levelHooks.collectManagedGarbage = nullptr;
    SetLevelTransitionHooks(levelHooks);
    UninstallScriptComponentServices();
}

void RegisterScriptingClasses(ClassRegistrationList& list)
{
    list.Add(TextAsset::kClassID, &TextAsset::RegisterClassInfo);
    // Of the four classes only this one passes class-wide set-up and clean-up functions as well;
    // the null leaves the argument between them empty.
    list.Add(MonoBehaviour::kClassID, &MonoBehaviour::RegisterClassInfo, &MonoBehaviour::InitializeClass, nullptr,
             &MonoBehaviour::CleanupClass);
    list.Add(MonoScript::kClassID, &MonoScript::RegisterClassInfo);
    list.Add(MonoManager::kClassID, &MonoManager::RegisterClassInfo);
}

void RegisterScriptingInternalCalls()
{
    // Mono cannot run an internal call that has no native function registered, so a new group of
    // bindings needs its line here.
    RegisterAdvertisingIdentifierBindings();
    RegisterApplicationBindings();
    RegisterAssetBundleBindings();
    RegisterBehaviourBindings();
    RegisterObjectBindings();
    RegisterResourcesBindings();
    RegisterSceneBindings();
    RegisterTransformBindings();
    RegisterValueBindings();
    RegisterUnhandledExceptionBindings();
}
