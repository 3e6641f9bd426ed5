#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
}

namespace DerozEngine
{
class AsyncOperation;

namespace SceneManagement
{
// A loaded scene, named by the engine's 32-bit handle (0 in a default
// value). Once the scene is unloaded the handle resolves to nothing: a null
// name and build index -1.
struct Scene
{
    int32_t m_Handle;

    int32_t get_handle() const { return m_Handle; }
    System::String* get_name() const { return GetNameInternal(m_Handle); }
    int32_t get_buildIndex() const { return GetBuildIndexInternal(m_Handle); }
    int32_t GetHashCode() const { return m_Handle; }
    // True only for a boxed Scene with the same handle.
    bool Equals(System::Object* other) const;

    static System::String* GetNameInternal(int32_t sceneHandle);
    static int32_t GetBuildIndexInternal(int32_t sceneHandle);
};

// Any value other than Additive replaces the loaded scenes.
enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};

// The loaded scenes and scene loading; all static. Every load goes through
// one engine call: a build index of -1 loads by name, any other by index.
// LoadScene completes during the next frame; LoadSceneAsync runs over
// several frames. There is no asynchronous load by name.
class SceneManager final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static int32_t get_sceneCountInBuildSettings();
    static Scene GetActiveScene();
    static Scene GetSceneAt(int32_t index);
    // An unknown scene is logged by the engine and loads nothing.
    static void LoadScene(System::String* sceneName) { LoadScene(sceneName, LoadSceneMode::Single); }
    static void LoadScene(System::String* sceneName, LoadSceneMode mode);
    static void LoadScene(int32_t sceneBuildIndex) { LoadScene(sceneBuildIndex, LoadSceneMode::Single); }
    static void LoadScene(int32_t sceneBuildIndex, LoadSceneMode mode);
    // Null for an index outside the build's scene list.
    static AsyncOperation* LoadSceneAsync(int32_t sceneBuildIndex)
    {
        return LoadSceneAsync(sceneBuildIndex, LoadSceneMode::Single);
    }
    static AsyncOperation* LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode);
    static AsyncOperation* LoadSceneAsyncNameIndexInternal(System::String* sceneName, int32_t sceneBuildIndex,
                                                           bool isAdditive, bool mustCompleteNextFrame);
};
} // namespace SceneManagement
} // namespace DerozEngine
