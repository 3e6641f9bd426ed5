/*
 * Gives scripts their scene queries and the asynchronous scene load, with scenes crossing the
 * managed border as integer handles. The queries fetch the manager or the settings on each call
 * and mostly answer with a neutral value when something is absent; an invalid scene index raises
 * instead. The load first resolves a name or build index to files, then starts the operation and
 * stores it in a managed wrapper, which from then on owns the native reference.
 */
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Serialize/AsyncOperation/AsyncOperation.h"

namespace
{
// SceneManager and Scene: a managed Scene is the 32-bit handle of a scene.

int32_t SceneManager_get_sceneCountInBuildSettings()
{
    // Counts the scenes listed in the build settings, whether loaded or not.
    const BuildSettings* const settings = GetBuildSettingsPtr();
    return settings != nullptr ? static_cast<int32_t>(settings->scenes.size()) : 0;
}

// Writes handle 0 when there is no manager or no active scene.
void SceneManager_INTERNAL_CALL_GetActiveScene(int32_t* out)
{
    const RuntimeSceneManager* const manager = GetRuntimeSceneManagerPtr();
    const RuntimeScene* const scene = manager != nullptr ? manager->GetActiveScene() : nullptr;
    *out = scene != nullptr ? scene->GetHandle() : 0;
}

void SceneManager_INTERNAL_CALL_GetSceneAt(const int32_t index, int32_t* out)
{
    const RuntimeSceneManager* const manager = GetRuntimeSceneManagerPtr();
    const int32_t count = manager != nullptr ? manager->GetSceneCount() : 0;
    // Without a manager the count is 0, so every index raises and the dereference below is never
    // reached with null. This relies on the raise not returning. With two scenes, 0 and 1 pass
    // while -1 and 2 raise.
    if (index < 0 || index >= count)
        RaiseIndexOutOfRangeException("Scene index \"%d\" is out of range.", index);
    *out = manager->GetSceneAt(index)->GetHandle();
}

// Returns null when the scene does not resolve, no operation starts or no wrapper can be set up.
// In the last case the reference to the operation is given up here.
ScriptingObject SceneManager_LoadSceneAsyncNameIndexInternal(ScriptingStringArg sceneName, const int32_t buildIndex,
                                                             const bool additive, const bool mustCompleteNextFrame)
{
    const TempString name = sceneName.ToCpp();
    SceneLoadInfo info;
    // An unresolved scene is logged by the resolver.
    if (!ResolveSceneToLoad(name.c_str(), buildIndex, info))
        return nullptr;
    RuntimeScene* scene = nullptr;
    AsyncOperation* const operation = GetRuntimeSceneManager().LoadSceneAsync(
        info.path.c_str(), info.levelFile.c_str(), info.sharedAssetsPath.c_str(), nullptr, info.buildIndex,
        additive ? kLoadSceneAdditive : kLoadSceneSingle, mustCompleteNextFrame, &scene);
    // A build index of -1 means that the script asked by name, and the scene then carries the name
    // as the script wrote it. The test uses the argument, not info.buildIndex, which holds what
    // the resolver found.
    if (buildIndex == -1 && scene != nullptr)
        scene->SetName(name);
    if (operation == nullptr)
        return nullptr;
    // The wrapper takes over the caller's reference, released by its finalizer.
    ScriptingObject const wrapper = ScriptingObjectNew(GetCoreScriptingClasses().asyncOperation);
    // A failed wrapper leaves the field null too, so the one test below covers both failures.
    ScriptingField const field =
        wrapper != nullptr ? ScriptingClassGetNativePointerField(ScriptingObjectGetClass(wrapper)) : nullptr;
    if (field == nullptr)
    {
        // No wrapper exists whose finalizer could drop this reference, so it would leak without
        // the release.
        operation->Release();
        return nullptr;
    }
    WriteScriptingObjectField<AsyncOperation*>(wrapper, field, operation);
    return wrapper;
}

// Null when there is no manager or it finds no scene for the handle. The callers below turn that
// into their own defaults.
RuntimeScene* LoadedSceneWithHandle(const int32_t handle)
{
    const RuntimeSceneManager* const manager = GetRuntimeSceneManagerPtr();
    return manager != nullptr ? manager->GetSceneByHandle(handle) : nullptr;
}

// An unknown handle gives a null string, which differs from a scene whose name is empty.
ScriptingString Scene_GetNameInternal(const int32_t handle)
{
    const RuntimeScene* const scene = LoadedSceneWithHandle(handle);
    return scene != nullptr ? ScriptingStringNewLength(scene->GetName().data(), scene->GetName().size()) : nullptr;
}

// An unknown handle gives -1, since 0 is a valid build index.
int32_t Scene_GetBuildIndexInternal(const int32_t handle)
{
    const RuntimeScene* const scene = LoadedSceneWithHandle(handle);
    return scene != nullptr ? scene->GetBuildIndex() : -1;
}
} // namespace

void RegisterSceneBindings()
{
    RegisterInternalCall("DerozEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings",
                         &SceneManager_get_sceneCountInBuildSettings);
    RegisterInternalCall("DerozEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene",
                         &SceneManager_INTERNAL_CALL_GetActiveScene);
    RegisterInternalCall("DerozEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt",
                         &SceneManager_INTERNAL_CALL_GetSceneAt);
    RegisterInternalCall("DerozEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal",
                         &SceneManager_LoadSceneAsyncNameIndexInternal);
    RegisterInternalCall("DerozEngine.SceneManagement.Scene::GetNameInternal", &Scene_GetNameInternal);
    RegisterInternalCall("DerozEngine.SceneManagement.Scene::GetBuildIndexInternal", &Scene_GetBuildIndexInternal);
}
