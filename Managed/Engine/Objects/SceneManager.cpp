/*
 * Passes scene queries and scene loads to the engine. An engine function is named by its managed
 * signature string and called through a matching pointer type; the compiler cannot compare the
 * two, so change them together. Scenes travel as bare handles, from which name and build index are
 * looked up on request. The loading calls differ in the arguments they give one shared internal
 * call.
 */
#include "Managed/Engine/Objects/SceneManager.h"

#include "Managed/Engine/Core/AsyncOperation.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace SceneManagement
{
using System::String;

String* Scene::GetNameInternal(const int32_t sceneHandle)
{
    return DEROZ_EXTERN(String * (*)(int32_t),
                        "DerozEngine.SceneManagement.Scene::GetNameInternal(System.Int32)")(sceneHandle);
}

int32_t Scene::GetBuildIndexInternal(const int32_t sceneHandle)
{
    return DEROZ_EXTERN(int32_t(*)(int32_t),
                        "DerozEngine.SceneManagement.Scene::GetBuildIndexInternal(System.Int32)")(sceneHandle);
}

bool Scene::Equals(System::Object* other) const
{
    // Null has to be ruled out before the class is read from the object. The class must be exactly
    // Scene, or the unbox below would read some other payload as a handle.
    if (other == nullptr || ManagedObjectGetClass(other) != g_ManagedValueClass<Scene>)
        return false;
    return static_cast<const Scene*>(ManagedValueUnbox(other))->m_Handle == m_Handle;
}

int32_t SceneManager::get_sceneCountInBuildSettings()
{
    return DEROZ_EXTERN(int32_t(*)(), "DerozEngine.SceneManagement.SceneManager::get_sceneCountInBuildSettings()")();
}

Scene SceneManager::GetActiveScene()
{
    // The engine fills the struct through a pointer; the handle stays 0 if nothing is written.
    Scene scene{};
    DEROZ_EXTERN(void (*)(Scene*), "DerozEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene("
                                   "DerozEngine.SceneManagement.Scene&)")
    (&scene);
    return scene;
}

Scene SceneManager::GetSceneAt(const int32_t index)
{
    Scene scene{};
    DEROZ_EXTERN(void (*)(int32_t, Scene*), "DerozEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetSceneAt("
                                            "System.Int32,DerozEngine.SceneManagement.Scene&)")
    (index, &scene);
    return scene;
}

void SceneManager::LoadScene(String* sceneName, const LoadSceneMode mode)
{
    // The mode shrinks to one flag: Additive gives true, while Single or a stray value such as 2
    // gives false. The returned operation is dropped, so callers have nothing to wait on.
    LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode::Additive, true);
}

void SceneManager::LoadScene(const int32_t sceneBuildIndex, const LoadSceneMode mode)
{
    // The null name is paired with a real index; -1 here would select loading by name.
    LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == LoadSceneMode::Additive, true);
}

AsyncOperation* SceneManager::LoadSceneAsync(const int32_t sceneBuildIndex, const LoadSceneMode mode)
{
    return LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == LoadSceneMode::Additive, false);
}

AsyncOperation* SceneManager::LoadSceneAsyncNameIndexInternal(String* sceneName, const int32_t sceneBuildIndex,
                                                              const bool isAdditive, const bool mustCompleteNextFrame)
{
    return DEROZ_EXTERN(AsyncOperation * (*)(String*, int32_t, bool, bool),
                        "DerozEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,"
                        "System.Int32,System.Boolean,System.Boolean)")(sceneName, sceneBuildIndex, isAdditive,
                                                                       mustCompleteNextFrame);
}
} // namespace SceneManagement
} // namespace DerozEngine
