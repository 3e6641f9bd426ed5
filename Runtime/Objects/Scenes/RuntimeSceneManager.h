#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/Scenes/RuntimeScene.h"
#include "Runtime/Objects/Scenes/SceneLoadHooks.h"

class AsyncOperation;

enum LoadSceneMode : int32_t
{
    // The new scene replaces the loaded ones.
    kLoadSceneSingle = 0,
    kLoadSceneAdditive = 1,
    // The first scene at player start-up.
    kLoadSceneFirst = 2,
};

// Where the files of a scene to load are.
struct SceneLoadInfo
{
    EngineString path;
    EngineString levelFile;
    EngineString sharedAssetsPath;
    int32_t buildIndex = -1;
};

// The list of scenes the player knows, the active one whose level managers
// are installed and which new roots join, the scenes integrating their loads,
// and the objects kept across single-mode loads. Main thread only.
class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;
    virtual ~RuntimeSceneManager();

    virtual RuntimeScene* GetSceneByHandle(int32_t handle) const;
    // Moves the source's roots to the end of the destination's, then unloads and removes the source.
    virtual bool MergeScenes(RuntimeScene* source, RuntimeScene* destination);

    // A loaded scene with fresh level managers; not made active.
    RuntimeScene* CreateScene();
    RuntimeScene* CreateEmptyActiveScene();
    // Appends a scene to load and queues its load operation; the caller holds
    // the operation's reference (null when no operation could be made).
    AsyncOperation* LoadSceneAsync(const char* path, const char* levelFile, const char* sharedAssetsPath,
                                   const uint8_t* identifier, int32_t buildIndex, int loadMode,
                                   bool mustCompleteNextFrame, RuntimeScene** outScene);
    // Loads and integrates before returning.
    RuntimeScene* LoadScene(const char* path, const char* levelFile, const char* sharedAssetsPath,
                            const uint8_t* identifier, int32_t buildIndex, int loadMode);

    // The active scene, else the scene integrating innermost, else null.
    RuntimeScene* GetActiveScene() const;
    // Only a loaded scene that is not active already is taken.
    bool SetActiveScene(RuntimeScene* scene);
    // The scene on top of the integration stack, or null.
    RuntimeScene* GetIntegratingScene() const;

    bool UnloadScene(RuntimeScene* scene);
    bool RemoveScene(RuntimeScene* scene);
    bool UnloadAndRemoveScene(RuntimeScene* scene);
    // Before a single-mode load (the caller destroyed the objects): every
    // scene but those still loading goes.
    void UnloadAllScenes();

    void PushIntegratingScene(RuntimeScene* scene);
    // The scene finished integrating: loaded, and active when none is.
    void PopIntegratingScene();

    int GetSceneCount() const { return static_cast<int>(m_Scenes.size()); }
    RuntimeScene* GetSceneAt(const int index) const { return m_Scenes[index]; }

    // Keeps a root game object (or a component's root game object) across single-mode loads.
    bool DontDestroyOnLoad(Object* object);
    // Empties the list of kept objects (the first level load).
    void ForgetDontDestroyOnLoadObjects() { m_DontDestroyOnLoad.clear_dealloc(); }
    // The kept objects still alive and everything they reference; forgets the dead ones.
    void CollectDontDestroyOnLoadObjects(InstanceIDSet& out);

private:
    bool ContainsScene(const RuntimeScene* scene) const;
    RuntimeScene* NewScene(const char* path, const char* sharedAssetsPath, const uint8_t* identifier,
                           int32_t buildIndex);
    static void DeleteScene(RuntimeScene* scene);

    dynamic_array<RuntimeScene*> m_Scenes;
    RuntimeScene* m_ActiveScene;
    dynamic_array<RuntimeScene*> m_IntegratingScenes;
    dynamic_array<int32_t> m_DontDestroyOnLoad;
};

// Creates the load operation of a scene, queues it (single mode: with an
// unused-asset unload behind it) and marks the scene loading.
AsyncOperation* CreateLoadSceneOperation(RuntimeScene& scene, const char* levelFile, int loadMode,
                                         bool mustCompleteNextFrame);
// Turns a scene name (build index -1) or a build index into the files to load.
bool ResolveSceneToLoad(const char* sceneName, int32_t buildIndex, SceneLoadInfo& out);
bool IsSceneInLoadedAssetBundle(const char* sceneName);
// Marks the level managers of every scene (an unused-asset root callback).
void MarkSceneLevelManagersReachable(GenericSlowGarbageCollector& collector);

RuntimeSceneManager& GetRuntimeSceneManager();
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
// The manager's init and cleanup callbacks.
void CreateRuntimeSceneManager(void* userData);
void DestroyRuntimeSceneManager(void* userData);
