/*
 * Keeps two lookup tables of loaded bundles, one by bundle name and one by level name, and runs
 * the teardown of a bundle. Preload expansion starts from a list of instance IDs, asks bundles for
 * the preload slice of each asset that is not yet live, follows those slices depth-first and hands
 * back a sorted list. Scene loading reaches both services through hooks installed at the end. Both
 * tables are used under the manager's mutex and hold plain pointers, so a bundle has to be
 * unregistered before its object is destroyed; unloading does that as its first step.
 */
#include "Runtime/Files/AssetBundles/AssetBundleManager.h"

#include <algorithm>

#include <sparsehash/dense_hash_set>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Files/Archive/ArchiveStorageReader.h"
#include "Runtime/Files/Archive/AssetBundleFileSystem.h"
#include "Runtime/Files/AssetBundles/AssetBundle.h"
#include "Runtime/Files/AssetBundles/AssetBundleUtility.h"
#include "Runtime/Files/Cache/CachingManager.h"
#include "Runtime/Files/FileSystem/PathFunctions.h"
#include "Runtime/Objects/BaseObject/InstanceIDSet.h"
#include "Runtime/Objects/Scenes/SceneLoadHooks.h"
#include "Runtime/Serialize/Persistent/InstanceIDRemapper.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/Preload/PreloadData.h"

namespace
{
StaticObjectHolder s_AssetBundleManagerHolder;

// Objects with this serialized class ID count as scripts in the preload expansion.
constexpr int32_t kMonoScriptClassID = 115;

// The sort key of one object, resolved once before sorting so that comparisons need no lookup in
// the persistent manager.
struct PreloadRecord
{
    int32_t instanceID;
    int32_t fileIndex;
    int64_t localIdentifier;
    int32_t scriptFlag; // -1 for scripts: they sort first
};

using VisitedSet = google::dense_hash_set<int32_t, InstanceIDHash, std::equal_to<int32_t>,
                                          STLLabelAllocator<int32_t, MemoryLabel::File>>;

// The lookup itself takes no lock, so the map's mutex is held around it. The answer is only a
// snapshot: the object may appear or go once the lock is released.
bool IsInstanceLive(const int32_t instanceID)
{
    AutoLock lock(GetInstanceIDMapMutex());
    return Object::IDToPointerNoLock(instanceID) != nullptr;
}
} // namespace

AssetBundleManager::AssetBundleManager()
{
}

AssetBundleManager::~AssetBundleManager() = default;

// Finds the first entry whose name is not less than the key. The caller holds m_Mutex and must
// still compare the name: with "a" and "c" registered, looking for "b" yields "c", and looking for
// "d" yields the end. For a missing name the result is also the place where inserting keeps the
// array sorted.
AssetBundleManager::NamedBundleList::iterator AssetBundleManager::LowerBound(const std::string_view name)
{
    return std::lower_bound(m_BundlesByName.begin(), m_BundlesByName.end(), name,
                            [](const NamedBundle& entry, const std::string_view key)
                            { return std::string_view(entry.name) < key; });
}

// The two tables treat duplicates differently: a bundle with a name already present replaces the
// earlier pointer, while a level already present stays with the bundle that registered it first. A
// bundle without a name is entered by its levels only.
void AssetBundleManager::RegisterAssetBundle(AssetBundle& bundle)
{
    AssetBundle::LevelNames levels;
    bundle.GetLevelNames(levels);

    AutoLock lock(m_Mutex);
    const std::string_view name(bundle.m_AssetBundleName);
    if (!name.empty())
    {
        const NamedBundleList::iterator position = LowerBound(name);
        if (position != m_BundlesByName.end() && std::string_view(position->name) == name)
            position->bundle = &bundle;
        else
            m_BundlesByName.insert(position, NamedBundle{EngineString(name), &bundle});
    }
    for (const EngineString& level : levels)
    {
        // emplace leaves an existing entry untouched and reports false, so the clash only produces
        // a warning.
        if (!m_Levels.emplace(level, &bundle).second)
            WarningString(FormatString("Level '%s' is already registered with another AssetBundle", level.c_str()));
    }
}

void AssetBundleManager::UnregisterAssetBundle(AssetBundle& bundle)
{
    AssetBundle::LevelNames levels;
    bundle.GetLevelNames(levels);

    AutoLock lock(m_Mutex);
    const std::string_view name(bundle.m_AssetBundleName);
    if (!name.empty())
    {
        const NamedBundleList::iterator position = LowerBound(name);
        if (position != m_BundlesByName.end() && std::string_view(position->name) == name)
            m_BundlesByName.erase(position);
    }
    for (const EngineString& level : levels)
    {
        const LevelMap::iterator found = m_Levels.find(level);
        // A level that clashed at registration belongs to another bundle, so the owner is compared
        // before the entry goes.
        if (found != m_Levels.end() && found->second == &bundle)
            m_Levels.erase(found);
    }
}

AssetBundle* AssetBundleManager::FindBundleByName(const std::string_view name)
{
    AutoLock lock(m_Mutex);
    const NamedBundleList::iterator position = LowerBound(name);
    if (position == m_BundlesByName.end() || std::string_view(position->name) != name)
        return nullptr;
    return position->bundle;
}

// Returns an empty string when the level is unknown, or when its bundle has no archive, an
// incomplete directory or no files. The mount folder derives from the first file of the directory,
// not from the level's own name.
EngineString AssetBundleManager::GetLevelPathInBundle(const std::string_view levelName)
{
    EngineString firstFile;
    {
        // The lock covers the use of the bundle and its archive; the file name is copied out so
        // that the path can be built without it.
        AutoLock lock(m_Mutex);
        const LevelMap::iterator found = m_Levels.find(levelName);
        if (found == m_Levels.end())
            return EngineString();
        const ArchiveStorageReader* const archive = found->second->m_Archive;
        if (archive == nullptr || !archive->IsDirectoryComplete() || archive->GetDirectory().empty())
            return EngineString();
        firstFile = archive->GetDirectory().front().path;
    }
    return AppendPathName(GetArchiveMountPath(firstFile), EngineString("BuildPlayer-") + EngineString(levelName));
}

// With a bundle given, that bundle alone is asked and the names are not consulted. Without one,
// the names are tried in list order, names that are not registered are skipped, and the first
// bundle that knows the asset wins. The slice is filled by the bundle that is returned.
AssetBundle* AssetBundleManager::FindAssetForPreload(AssetBundle* bundle, const AssetBundleNameList& dependencyNames,
                                                     const int32_t instanceID, dynamic_array<int32_t>& slice)
{
    AutoLock lock(m_Mutex);
    if (bundle != nullptr)
        return bundle->AppendPreloadTableSlice(instanceID, slice) ? bundle : nullptr;
    for (const EngineString& name : dependencyNames)
    {
        const NamedBundleList::iterator position = LowerBound(name);
        if (position == m_BundlesByName.end() || std::string_view(position->name) != std::string_view(name))
            continue;
        if (position->bundle->AppendPreloadTableSlice(instanceID, slice))
            return position->bundle;
    }
    return nullptr;
}

void AssetBundleManager::CollectPreloadDependencies(AssetBundle* bundle, const AssetBundleNameList& dependencyNames,
                                                    const bool scriptsOnly, dynamic_array<int32_t>& instanceIDs)
{
    if (instanceIDs.empty())
        return;

    dynamic_array<int32_t> candidates(MemoryLabel::File);
    // Without dependency names nothing is expanded: the given IDs, duplicates included, are only
    // filtered and sorted.
    if (dependencyNames.empty())
    {
        candidates = instanceIDs;
    }
    else
    {
        VisitedSet visited(32);
        // The hash set reserves one key for empty slots and one for deleted slots, and both must
        // be set before use. An instance ID of 0 or -1 therefore must not be in the lists walked
        // here.
        visited.set_empty_key(0);
        visited.set_deleted_key(-1);
        // Depth-first over the slices; each asset is expanded once.
        const std::function<void(AssetBundle*, const AssetBundleNameList&, const dynamic_array<int32_t>&)> walk =
            [&](AssetBundle* current, const AssetBundleNameList& names, const dynamic_array<int32_t>& list)
        {
            for (const int32_t instanceID : list)
            {
                // The insert fails for an ID seen before, which drops duplicates and also ends
                // cycles between assets that preload each other.
                if (!visited.insert(instanceID).second)
                    continue;
                candidates.push_back(instanceID);
                // A live object stays in the result, but its slice is not followed.
                if (IsInstanceLive(instanceID))
                    continue;
                // Each level of the recursion needs its own slice, because the caller is still
                // iterating over its list.
                dynamic_array<int32_t> slice(MemoryLabel::File);
                AssetBundle* const found = FindAssetForPreload(current, names, instanceID, slice);
                if (found == nullptr)
                    continue;
                AssetBundleNameList dependencies;
                for (const EngineString& dependency : found->m_Dependencies)
                    dependencies.push_back(dependency);
                walk(found, dependencies, slice);
            }
        };
        walk(bundle, dependencyNames, instanceIDs);
    }

    PersistentManager& manager = GetPersistentManager();
    dynamic_array<PreloadRecord> records(MemoryLabel::TempAlloc);
    for (const int32_t instanceID : candidates)
    {
        const bool script = manager.GetSerializedClassID(instanceID) == kMonoScriptClassID;
        if (scriptsOnly && !script)
            continue;
        SerializedObjectIdentifier identifier;
        // An ID without an identifier is kept and sorts with the default file index and local
        // identifier.
        if (!manager.InstanceIDToIdentifier(instanceID, identifier))
            identifier = SerializedObjectIdentifier();
        records.push_back(PreloadRecord{instanceID, identifier.serializedFileIndex, identifier.localIdentifierInFile,
                                        script ? -1 : 0});
    }
    // Scripts come first, then objects grouped by file in ascending local identifier. A script in
    // file 3 precedes assets 4 and 9 of file 1, which follow in that order. Records with equal
    // keys keep the order in which the walk found them.
    std::stable_sort(records.begin(), records.end(),
                     [](const PreloadRecord& a, const PreloadRecord& b)
                     {
                         if (a.scriptFlag != b.scriptFlag)
                             return a.scriptFlag < b.scriptFlag;
                         if (a.fileIndex != b.fileIndex)
                             return a.fileIndex < b.fileIndex;
                         return a.localIdentifier < b.localIdentifier;
                     });
    instanceIDs.clear();
    for (const PreloadRecord& record : records)
        instanceIDs.push_back(record.instanceID);
}

AssetBundleManager& GetAssetBundleManager()
{
    // When start-up has already registered the holder, its settings are kept; otherwise it is set
    // up here so that the manager is created on first use.
    if (s_AssetBundleManagerHolder.create == nullptr)
    {
        SetupStaticObjectHolder<AssetBundleManager>(s_AssetBundleManagerHolder, "AssetBundleManager", "AssetBundle",
                                                    kStaticObjectCreateOnFirstUse, 1, MemoryLabel::Manager);
    }
    return *static_cast<AssetBundleManager*>(GetOrCreateStaticObject(s_AssetBundleManagerHolder));
}

void RegisterAssetBundleManagerInitCleanup()
{
    SetupStaticObjectHolder<AssetBundleManager>(s_AssetBundleManagerHolder, "AssetBundleManager", "AssetBundle",
                                                kStaticObjectCreateOnInit, 1, MemoryLabel::Manager);
}

namespace
{
void CollectScenePreloadDependencies(const PreloadData& preload, dynamic_array<int32_t>& instanceIDs)
{
    AssetBundleNameList names;
    names.reserve(preload.m_Dependencies.size());
    for (const EngineString& dependency : preload.m_Dependencies)
        names.emplace_back(dependency);
    // The null bundle makes the lookup of the scene's own IDs go through the dependency names.
    // Scripts and other objects are both kept.
    GetAssetBundleManager().CollectPreloadDependencies(nullptr, names, false, instanceIDs);
}

EngineString LoadedBundleScenePath(const char* sceneName)
{
    return GetAssetBundleManager().GetLevelPathInBundle(sceneName);
}
} // namespace

void InstallAssetBundlePreloadDependencyCollector()
{
    SetPreloadDependencyCollector(&CollectScenePreloadDependencies);
}

void InstallAssetBundleSceneLookup()
{
    // The current hooks are read, one is changed and the whole set is written back, so the
    // services installed earlier survive.
    SceneLoadHooks hooks = GetSceneLoadHooks();
    hooks.getLoadedAssetBundleScenePath = &LoadedBundleScenePath;
    SetSceneLoadHooks(hooks);
}

// The order matters throughout: the bundle leaves the tables first, its objects go while the
// archive is still mounted, then the files are closed, the archive is withdrawn and released, and
// the data on disk is handed back last.
void UnloadAssetBundle(AssetBundle& bundle, const bool unloadAllLoadedObjects)
{
    GetAssetBundleManager().UnregisterAssetBundle(bundle);
    ArchiveStorageReader* const archive = bundle.m_Archive;
    ErrorAndReturnIf(archive == nullptr, "Resource file has already been unloaded.");

    // These values are copied because the bundle object is destroyed before they are used.
    const EngineString dataLocation = bundle.m_DataLocation;
    const bool dataLocationIsCached = bundle.m_DataLocationIsCached;
    const EngineString mountPath =
        GetArchiveMountPath(archive->GetDirectory().empty() ? EngineString() : archive->GetDirectory().front().path);

    // Only serialized files are listed; other nodes of the archive have no objects or file
    // identities to drop.
    AssetBundleNameList files;
    for (const ArchiveNode& node : archive->GetDirectory())
    {
        if ((node.flags & kNodeIsSerializedFile) != 0)
            files.push_back(AppendPathName(mountPath, node.path));
    }

    PersistentManager& manager = GetPersistentManager();
    for (const EngineString& file : files)
    {
        if (unloadAllLoadedObjects)
        {
            InstanceIDSet live;
            manager.CollectLiveObjectsOfFile(file.c_str(), live);
            for (const int32_t instanceID : live)
            {
                // The bundle is itself an object of one of these files. It is still needed below
                // and is destroyed separately.
                if (instanceID == bundle.GetInstanceID())
                    continue;
                Object* object = nullptr;
                {
                    // Each ID is looked up afresh, since deleting one object may already have
                    // destroyed another from the set. The lock is released before the deletion.
                    AutoLock lock(GetInstanceIDMapMutex());
                    object = Object::IDToPointerNoLock(instanceID);
                }
                if (object != nullptr)
                    Object::Delete(object);
            }
        }
        manager.ForgetFileIdentities(file.c_str());
    }

    // The object gives up its archive pointer before it is destroyed; the local pointer carries
    // the archive to its removal below.
    bundle.m_Archive = nullptr;
    manager.MakeObjectUnpersistent(bundle.GetInstanceID(), 0);
    DestroyObjectByInstanceID(bundle.GetInstanceID());

    UnloadStreams(files);
    GetAssetBundleFileSystem()->RemoveArchive(archive);
    archive->Release();

    // An empty location means there is nothing on disk to return. A cached folder stays for later
    // loads and only loses its in-use mark, while any other location belonged to this load and is
    // deleted.
    if (dataLocation.empty())
        return;
    if (dataLocationIsCached)
        GetCachingManager().MarkFolderUnused(dataLocation);
    else
        DeleteFileOrDirectory(dataLocation);
}
