#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Files/AssetBundles/AssetBundleUtility.h"

class AssetBundle;

// The registry of loaded bundles: by m_AssetBundleName (a sorted array,
// binary searched) and by the short names of the levels of streamed-scene
// bundles. It does not own the bundles. The recursive mutex guards both
// tables; registration and unloading run on the main thread, preload
// expansion on the loading thread.
class AssetBundleManager
{
public:
    AssetBundleManager();
    ~AssetBundleManager();
    AssetBundleManager(const AssetBundleManager&) = delete;
    AssetBundleManager& operator=(const AssetBundleManager&) = delete;

    void RegisterAssetBundle(AssetBundle& bundle);
    void UnregisterAssetBundle(AssetBundle& bundle);
    AssetBundle* FindBundleByName(std::string_view name);
    // "archive:/" + mount folder + "BuildPlayer-" + level; "" when unknown.
    EngineString GetLevelPathInBundle(std::string_view levelName);
    // Replaces the instance IDs by the expanded list: the preload slices of
    // assets found in the bundle or its (named) dependencies, scripts first,
    // then by file and local identifier.
    void CollectPreloadDependencies(AssetBundle* bundle, const AssetBundleNameList& dependencyNames, bool scriptsOnly,
                                    dynamic_array<int32_t>& instanceIDs);

private:
    struct NamedBundle
    {
        EngineString name;
        AssetBundle* bundle;
    };
    using LevelMap = std::map<EngineString, AssetBundle*, std::less<>,
                              STLLabelAllocator<std::pair<const EngineString, AssetBundle*>, MemoryLabel::File>>;

    using NamedBundleList = std::vector<NamedBundle, STLLabelAllocator<NamedBundle, MemoryLabel::File>>;
    NamedBundleList::iterator LowerBound(std::string_view name);
    AssetBundle* FindAssetForPreload(AssetBundle* bundle, const AssetBundleNameList& dependencyNames,
                                     int32_t instanceID, dynamic_array<int32_t>& slice);

    NamedBundleList m_BundlesByName;
    LevelMap m_Levels;
    Mutex m_Mutex;
};

AssetBundleManager& GetAssetBundleManager();
// Registers the holder that creates the manager at runtime initialisation
// and destroys it at cleanup; called once by engine start-up.
void RegisterAssetBundleManagerInitCleanup();
// Lets scene loads expand their preload lists through the loaded bundles.
void InstallAssetBundlePreloadDependencyCollector();
// Lets the scene manager load a scene of a loaded streamed-scene bundle by
// name. Extends the scene-load services, so it runs after they are installed.
void InstallAssetBundleSceneLookup();

// Unregisters the bundle, closes its files (destroying their live objects
// first when unloadAllLoadedObjects is set), destroys the object, withdraws
// its archive and hands its data location back.
void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects);
