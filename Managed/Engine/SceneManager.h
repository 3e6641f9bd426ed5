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
// A loaded scene, named by the engine's 32-bit handle.
struct Scene
{
    int32_t m_Handle;

    int32_t get_handle() const { return m_Handle; }
    System::String* get_name() const { return GetNameInternal(m_Handle); }
    int32_t get_buildIndex() const { return GetBuildIndexInternal(m_Handle); }

    static System::String* GetNameInternal(int32_t sceneHandle);
    static int32_t GetBuildIndexInternal(int32_t sceneHandle);
};

enum class LoadSceneMode : int32_t
{
    Single = 0,
    Additive = 1,
};

// The loaded scenes and scene loading; all static.
class SceneManager final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static int32_t get_sceneCountInBuildSettings();
    static Scene GetActiveScene();
    static Scene GetSceneAt(int32_t index);
    // Null when the scene is neither in the build settings nor in a loaded
    // asset bundle (the engine logs it).
    static AsyncOperation* LoadSceneAsync(System::String* sceneName, LoadSceneMode mode);
    static AsyncOperation* LoadSceneAsync(int32_t sceneBuildIndex, LoadSceneMode mode);
    static AsyncOperation* LoadSceneAsyncNameIndexInternal(System::String* sceneName, int32_t sceneBuildIndex,
                                                           bool isAdditive, bool mustCompleteNextFrame);
};
} // namespace SceneManagement
} // namespace DerozEngine
