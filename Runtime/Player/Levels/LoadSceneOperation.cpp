#include "Runtime/Player/Levels/LoadSceneOperation.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"
#include "Runtime/Player/Levels/LevelTransition.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Persistent/IDCollectorFunctor.h"
#include "Runtime/Serialize/Persistent/LoadProgress.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Runtime/Serialize/Preload/PreloadData.h"

namespace
{
constexpr float kSceneReadProgressWeight = 0.9f;
constexpr int kSceneLoadedFromFileMode = 3;

// Classes whose objects in a scene file are assets, integrated in slices
// rather than parked for the scene's activation.
constexpr int32_t kSharedAssetClassIDs[] = {21 /* Material */, 213 /* Sprite */, 74 /* AnimationClip */,
                                            27 /* Texture */, 43 /* Mesh */};

// A flag over the load modes: the additive load with it (5) activates as the
// plain additive one, and neither installs the level managers.
constexpr int32_t kLoadSceneModeFlag = 4;
constexpr int32_t kLoadSceneAdditiveFlagged = kLoadSceneAdditive | kLoadSceneModeFlag;

bool IsSharedAssetClass(const int32_t classID)
{
    for (const int32_t assetClass : kSharedAssetClassIDs)
    {
        if (Object::IsDerivedFrom(classID, assetClass))
            return true;
    }
    return false;
}

class MainLock
{
public:
    MainLock() { GetPersistentManager().LockMain(); }
    ~MainLock() { GetPersistentManager().UnlockMain(); }
    MainLock(const MainLock&) = delete;
    MainLock& operator=(const MainLock&) = delete;
};
} // namespace

LoadSceneOperation::LoadSceneOperation(RuntimeScene& scene, const char* levelFile, const int loadMode,
                                       const bool mustCompleteNextFrame)
    : m_ScenePath(levelFile != nullptr ? levelFile : ""), m_Scene(&scene), m_PostLoadQueue(MemoryLabel::Serialization),
      m_LoadMode(loadMode), m_AllowSceneActivation(true), m_ExtraFrameTaken(false),
      m_MustCompleteNextFrame(mustCompleteNextFrame)
{
}

LoadSceneOperation::~LoadSceneOperation()
{
    if (PersistentManager* const persistentManager = GetPersistentManagerPtr())
        persistentManager->ReleaseParkedQueue(m_PostLoadQueue);
    if (m_Scene != nullptr && m_Scene->GetLoadState() == kSceneLoading)
    {
        if (RuntimeSceneManager* manager = GetRuntimeSceneManagerPtr())
            manager->RemoveScene(m_Scene);
    }
}

void LoadSceneOperation::CollectPreloadList(dynamic_array<int32_t>& preload) const
{
    const EngineString& sharedAssets = m_Scene->GetSharedAssetsPath();
    if (sharedAssets.empty())
        return;
    PersistentManager& persistentManager = GetPersistentManager();
    const int32_t instanceID = persistentManager.GetInstanceIDFromPathAndLocalID(sharedAssets.c_str(), 1);
    Object* const object = persistentManager.FindObjectThreadSafe(instanceID);
    if (object == nullptr || !object->IsDerivedFromClass(PreloadData::kClassID))
        return;
    const PreloadData& preloadData = *static_cast<const PreloadData*>(object);
    preloadData.GetAssetInstanceIDs(preload);
    ExpandPreloadDependencies(preloadData, preload);
}

void LoadSceneOperation::Perform()
{
    NotifyLoadStarted();
    PersistentManager& persistentManager = GetPersistentManager();
    const char* const scenePath = m_ScenePath.c_str();

    dynamic_array<int32_t> preload(MemoryLabel::Thread);
    CollectPreloadList(preload);

    const EngineString error = persistentManager.GetLoadErrorMessage(scenePath);
    if (!error.empty())
        ErrorString(error);

    // L: the scene's objects but its global managers; R: the positions in L
    // of those that wait for activation.
    dynamic_array<int64_t> localIdentifiers(MemoryLabel::Thread);
    dynamic_array<int32_t> parkedPositions(MemoryLabel::Thread);
    {
        const MainLock lock;
        dynamic_array<int64_t> listed(MemoryLabel::TempAlloc);
        dynamic_array<int32_t> classIDs(MemoryLabel::TempAlloc);
        persistentManager.ListObjectsAndClassIDsInFile(scenePath, listed, classIDs);
        for (size_t i = 0; i < listed.size() && i < classIDs.size(); ++i)
        {
            if (Object::IsDerivedFrom(classIDs[i], GlobalGameManager::kClassID))
                continue;
            if (!IsSharedAssetClass(classIDs[i]))
                parkedPositions.push_back(static_cast<int32_t>(localIdentifiers.size()));
            localIdentifiers.push_back(listed[i]);
        }
    }

    LoadProgress progress;
    progress.progressOutput = &m_Progress;
    progress.weight = kSceneReadProgressWeight;
    progress.total = static_cast<float>(localIdentifiers.size() + preload.size());
    progress.callbacks.push_back(LoadProgress::CallbackEntry{&LoadOperation::ObjectLoaded, &m_Queues});

    persistentManager.ReadObjectsIntoQueue(preload.data(), static_cast<int>(preload.size()), progress);
    const EngineString& sharedAssets = m_Scene->GetSharedAssetsPath();
    if (!sharedAssets.empty())
        persistentManager.ReadWholeFileIntoQueue(sharedAssets.c_str(), nullptr, nullptr, -1, false, progress);
    QueueAllWaitingObjects();

    {
        const MainLock lock;
        dynamic_array<int32_t> instanceIDs(localIdentifiers.size(), 0, MemoryLabel::Thread);
        persistentManager.ReadWholeFileIntoQueue(scenePath, localIdentifiers.data(), instanceIDs.data(),
                                                 static_cast<int>(localIdentifiers.size()), true, progress);
        dynamic_array<int32_t> parked(MemoryLabel::Thread);
        parked.reserve(parkedPositions.size());
        for (const int32_t position : parkedPositions)
            parked.push_back(instanceIDs[position]);
        persistentManager.MoveQueuedObjectsToPostLoadQueue(parked.data(), static_cast<int>(parked.size()),
                                                           m_PostLoadQueue);
        QueueAllWaitingObjects();
        UnloadFilesNotFromLocation();
    }
    m_Progress = kSceneReadProgressWeight;
}

void LoadSceneOperation::UnloadFilesNotFromLocation() const
{
    PersistentManager& persistentManager = GetPersistentManager();
    if (!persistentManager.IsLoadedFromLocation(m_ScenePath.c_str()))
        persistentManager.UnloadFile(m_ScenePath.c_str(), true);
    const EngineString& sharedAssets = m_Scene->GetSharedAssetsPath();
    if (!sharedAssets.empty() && !persistentManager.IsLoadedFromLocation(sharedAssets.c_str()))
        persistentManager.UnloadFile(sharedAssets.c_str(), true);
}

bool LoadSceneOperation::IntegrateTimeSliced(const int timeLimitMs)
{
    if (!LoadOperation::IntegrateTimeSliced(timeLimitMs))
        return false;
    // Before the thread has performed, the manager waits for state 1 anyway.
    if (GetState() != kPerformed)
        return true;
    // The scene activates no earlier than one frame after its assets drained.
    if (!m_ExtraFrameTaken)
    {
        m_ExtraFrameTaken = true;
        return false;
    }
    return true;
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    scenes.PushIntegratingScene(m_Scene);
    LoadOperation::IntegrateMainThread();

    switch (m_LoadMode)
    {
    case kLoadSceneSingle:
        ActivateSingle();
        break;
    case kLoadSceneAdditive:
    case kLoadSceneAdditiveFlagged:
        ActivateAdditive();
        break;
    case kLoadSceneFirst:
        ActivateSingleAndNotify();
        break;
    default:
        break;
    }

    scenes.PopIntegratingScene();
    m_Scene = nullptr;
    ReleaseQueues();
    m_Progress = 1.0f;
}

void LoadSceneOperation::ActivateSingle()
{
    if (GetPlayerLifecycleHooks().hideKeyboard != nullptr)
        GetPlayerLifecycleHooks().hideKeyboard();

    // Everything the kept objects reference survives the unload of the
    // previous level: marked for the time of the unload.
    InstanceIDSet referenced;
    GetRuntimeSceneManager().CollectDontDestroyOnLoadObjects(referenced);
    dynamic_array<int32_t> marked(MemoryLabel::TempAlloc);
    for (const int32_t instanceID : referenced)
    {
        Object* const object = Object::IDToPointer(instanceID);
        if (object == nullptr || (object->GetHideFlags() & kHideFlagKeptAcrossLevelLoad) != 0)
            continue;
        object->SetHideFlags(object->GetHideFlags() | kHideFlagKeptAcrossLevelLoad);
        marked.push_back(instanceID);
    }

    UnloadPreviousLevel();

    for (const int32_t instanceID : marked)
    {
        if (Object* const object = Object::IDToPointer(instanceID))
            object->SetHideFlags(object->GetHideFlags() & ~kHideFlagKeptAcrossLevelLoad);
    }

    RegisterAwakeAndReset();

    if (m_LoadMode != kLoadSceneFirst)
    {
        MessageArgument argument{};
        argument.type = kMessageArgumentInt;
        argument.value.intValue = m_Scene->GetBuildIndex();
        SendMessageToEveryone(kOnLevelWasLoaded, argument);
    }
    if (TimeManager* const time = GetTimeManagerPtr())
        time->DidLoadLevel();
}

void LoadSceneOperation::ActivateAdditive()
{
    RegisterParkedObjects();
    AwakeScene();
}

void LoadSceneOperation::ActivateSingleAndNotify()
{
    ActivateSingle();
    if (Object* const physics = GetGameManagerIfExists(kPhysicsManager))
        physics->PostLoadSetup(0);
}

void LoadSceneOperation::RegisterAwakeAndReset()
{
    RegisterParkedObjects();
    AwakeScene();
    ResetAfterLevelLoad();
}

void LoadSceneOperation::RegisterParkedObjects()
{
    GetPersistentManager().ReleaseParkedQueue(m_PostLoadQueue);
    m_PostLoadQueue.RegisterObjects();
}

namespace
{
// A scene's objects are set up without the full consistency checks, but a
// damaged file must neither hang nor leave a game object listing what it
// cannot hold, nor a transform whose parent does not list it (its parent's
// hierarchy would be destroyed without it, leaving it a dangling parent),
// nor a component its game object does not list (destroyed without it, the
// game object would leave it pointing at freed memory): first every loaded
// transform's hierarchy links (a loop broken at the offending link, each link
// made to agree from both ends), then every component's link to its game
// object and every game object's claim on its components, then transforms no
// game object holds are taken out, then every game object's component list (empty, foreign, duplicate and mistyped
// entries mended or removed, each with its message) are checked before anything is set up. Calls visit with every
// object of the queue still loaded.
template <class Visit>
void ForEachQueuedObject(const PostLoadQueue& queue, Visit visit)
{
    for (int bucket = 0; bucket < PostLoadQueue::kBucketCount; ++bucket)
    {
        for (const PostLoadQueue::Record& record : queue.GetBucket(bucket))
        {
            if (Object* const object = Object::IDToPointer(record.instanceID))
                visit(*object);
        }
    }
}

void CheckLoadedHierarchy(const PostLoadQueue& queue)
{
    ForEachQueuedObject(queue,
                        [](Object& object)
                        {
                            if (object.IsDerivedFromClass(Transform::kClassID))
                                static_cast<Transform&>(object).RepairHierarchyLinks();
                        });
    // A component naming a game object of another file, or one of the level
    // being unloaded, would join or outlive a hierarchy not its own: the link
    // is cut, compared by address only, so a game object already gone is
    // never followed.
    dynamic_array<const void*> loaded(MemoryLabel::TempAlloc);
    ForEachQueuedObject(queue, [&loaded](Object& object) { loaded.push_back(&object); });
    std::sort(loaded.begin(), loaded.end());
    ForEachQueuedObject(queue,
                        [&loaded](Object& object)
                        {
                            if (!object.IsDerivedFromClass(Deroz::Component::kClassID))
                                return;
                            Deroz::Component& component = static_cast<Deroz::Component&>(object);
                            const void* const gameObject = component.GetGameObjectPtr();
                            if (gameObject == nullptr)
                                return;
                            if (std::binary_search(loaded.begin(), loaded.end(), gameObject))
                                component.RepairGameObjectLink(false);
                            else
                                component.DropGameObjectLink();
                        });
    // No game object lists a component it does not own before any game
    // object's check merges (destroys) a component of its own.
    ForEachQueuedObject(queue,
                        [](Object& object)
                        {
                            if (object.GetClassID() == Deroz::GameObject::kClassID)
                                static_cast<Deroz::GameObject&>(object).RepairComponentOwnership();
                        });
    // A transform no game object holds would not go with its hierarchy: it
    // goes now, its children taking its place.
    ForEachQueuedObject(queue,
                        [](Object& object)
                        {
                            if (!object.IsDerivedFromClass(Transform::kClassID) ||
                                static_cast<Transform&>(object).GetGameObjectPtr() != nullptr)
                                return;
                            ErrorStringObject("CheckConsistency: Transform has no GameObject. Removing it!",
                                              object.GetInstanceID());
                            static_cast<Transform&>(object).SpliceOutOfHierarchy();
                            DestroyObjectNow(&object);
                        });
    ForEachQueuedObject(queue,
                        [](Object& object)
                        {
                            if (object.GetClassID() == Deroz::GameObject::kClassID)
                                object.CheckConsistency();
                        });
}
} // namespace

void LoadSceneOperation::AwakeScene()
{
    CheckLoadedHierarchy(m_PostLoadQueue);
    dynamic_array<SceneLoadedObject> loaded(MemoryLabel::TempAlloc);
    for (int bucket = 0; bucket < PostLoadQueue::kBucketCount; ++bucket)
    {
        for (const PostLoadQueue::Record& record : m_PostLoadQueue.GetBucket(bucket))
            loaded.push_back(SceneLoadedObject{record.instanceID, record.classID});
    }
    m_Scene->AssignLevelManagers(loaded.data(), loaded.size());
    if ((m_LoadMode & ~kLoadSceneModeFlag) != kLoadSceneAdditive)
        m_Scene->InstallLevelManagers();

    EngineCallbackRegistry& callbacks = EngineCallbackRegistry::Get();
    const int32_t handle = m_Scene->GetHandle();
    callbacks.beforeSceneAwake.Invoke(handle, m_PostLoadQueue, static_cast<int>(m_LoadMode));
    m_PostLoadQueue.SortAndSetupAll(kSceneLoadedFromFileMode);
    callbacks.afterSceneAwake.Invoke(handle, m_PostLoadQueue, static_cast<int>(m_LoadMode));
}

void UnloadUnusedAssetsOperation::Perform()
{
    GetPersistentManager().UnloadUnusedFiles();
}

void UnloadUnusedAssetsOperation::IntegrateMainThread()
{
    UnloadUnusedAssets(m_IncludeScripts);
    m_Progress = 1.0f;
}

UnloadUnusedAssetsOperation* CreateUnloadUnusedAssetsOperation(const bool includeScripts)
{
    UnloadUnusedAssetsOperation* const operation =
        AsyncOperation::Create<UnloadUnusedAssetsOperation>(MemoryLabel::Serialization, includeScripts);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

namespace
{
bool gSceneLoadsCompleteNextFrame = false;

AsyncOperation* CreateSceneLoad(RuntimeScene& scene, const char* levelFile, const int loadMode,
                                const bool mustCompleteNextFrame)
{
    return AsyncOperation::Create<LoadSceneOperation>(MemoryLabel::SceneManager, scene, levelFile, loadMode,
                                                      mustCompleteNextFrame || gSceneLoadsCompleteNextFrame);
}

// Every operation the scene manager hands back was made by the hooks here.
void QueueSceneLoadOperation(AsyncOperation& operation)
{
    GetPreloadManager().AddToQueue(static_cast<PreloadManagerOperation*>(&operation));
}

AsyncOperation* QueueUnusedAssetUnload(const int flag)
{
    return CreateUnloadUnusedAssetsOperation(flag != 0);
}

void WaitForAllLoads()
{
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
}

void ReleaseSceneLoadOperation(AsyncOperation& operation)
{
    operation.Release();
}

bool IsRegisteredPath(const char* path)
{
    PersistentManager* const persistentManager = GetPersistentManagerPtr();
    return persistentManager != nullptr && persistentManager->InsertPathName(path, false) != -1;
}

int32_t BuildSceneCount()
{
    const BuildSettings* const build = GetBuildSettingsPtr();
    return build != nullptr ? static_cast<int32_t>(build->scenes.size()) : 0;
}

const char* BuildScenePath(const int32_t index)
{
    const BuildSettings* const build = GetBuildSettingsPtr();
    if (build == nullptr || index < 0 || static_cast<size_t>(index) >= build->scenes.size())
        return "";
    return build->scenes[index].c_str();
}

const char* BuildLevelFileName(const int32_t index)
{
    const BuildSettings* const build = GetBuildSettingsPtr();
    if (build == nullptr || index < 0 || static_cast<size_t>(index) >= build->levelFileNames.size())
        return "";
    return build->levelFileNames[index].c_str();
}

int32_t BuildSceneIndex(const char* sceneName)
{
    const BuildSettings* const build = GetBuildSettingsPtr();
    return build != nullptr ? build->GetSceneIndexByName(sceneName) : -1;
}

// The walk stops at objects already in its set, and the scene manager puts
// the kept object in before it asks: each walk starts from a set of its own.
void CollectReferencedObjectIDs(Object& object, InstanceIDSet& ids)
{
    InstanceIDSet reached;
    CollectReferencedObjects(&object, reached);
    ids.insert(reached.begin(), reached.end());
}
} // namespace

void SetSceneLoadsCompleteNextFrame(const bool complete)
{
    gSceneLoadsCompleteNextFrame = complete;
}

void InstallSceneLoadServices()
{
    SceneLoadHooks hooks{};
    hooks.createLoadSceneOperation = &CreateSceneLoad;
    hooks.queuePreloadOperation = &QueueSceneLoadOperation;
    hooks.queueUnloadUnusedAssetsOperation = &QueueUnusedAssetUnload;
    hooks.waitForAllPreloadOperations = &WaitForAllLoads;
    hooks.releaseOperation = &ReleaseSceneLoadOperation;
    hooks.isPathRegistered = &IsRegisteredPath;
    hooks.getBuildSceneCount = &BuildSceneCount;
    hooks.getBuildScenePath = &BuildScenePath;
    hooks.getBuildLevelFileName = &BuildLevelFileName;
    hooks.getBuildSceneIndex = &BuildSceneIndex;
    hooks.collectReferencedObjectIDs = &CollectReferencedObjectIDs;
    SetSceneLoadHooks(hooks);
}
