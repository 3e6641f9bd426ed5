#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/BaseObject/InstanceIDSet.h"

class AsyncOperation;
class Object;
class RuntimeScene;

// The serialized-data, file and settings services the scene manager calls:
// load operations and the preload queue, the persistent manager's path table,
// loaded asset bundles, the build's scene list and the reference collector.
// Installed at start-up; an unset entry does nothing and answers null, false,
// 0, -1 or an empty string.
struct SceneLoadHooks
{
    // A new LoadSceneOperation for the scene; the caller holds its first reference.
    AsyncOperation* (*createLoadSceneOperation)(RuntimeScene& scene, const char* levelFile, int loadMode,
                                                bool mustCompleteNextFrame);
    // PreloadManager::QueueOperation: the queue takes a reference of its own.
    void (*queuePreloadOperation)(AsyncOperation& operation);
    // An UnloadUnusedAssetsOperation already queued; the caller holds one reference.
    AsyncOperation* (*queueUnloadUnusedAssetsOperation)(int flag);
    // Runs and integrates every queued operation.
    void (*waitForAllPreloadOperations)();
    void (*releaseOperation)(AsyncOperation& operation);

    bool (*isPathRegistered)(const char* path);
    EngineString (*getLoadedAssetBundleScenePath)(const char* sceneName);

    // The build's scene list and the parallel level file names ("level%d").
    int32_t (*getBuildSceneCount)();
    const char* (*getBuildScenePath)(int32_t index);
    const char* (*getBuildLevelFileName)(int32_t index);
    // The first listed scene the name matches, -1 when none.
    int32_t (*getBuildSceneIndex)(const char* sceneName);

    // Adds the object and everything it references through followed pointers.
    void (*collectReferencedObjectIDs)(Object& object, InstanceIDSet& ids);
};

void SetSceneLoadHooks(const SceneLoadHooks& hooks);
const SceneLoadHooks& GetSceneLoadHooks();
