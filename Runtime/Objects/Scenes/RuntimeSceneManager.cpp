/*
 * Drives scenes through creation, loading, activation, unloading and removal. ResolveSceneToLoad
 * finds the files, LoadSceneAsync lists a scene and makes its operation, and PopIntegratingScene
 * later marks it loaded and activates it if no scene is active. Unloading empties a scene but
 * keeps it listed; removal frees it. The manager owns what m_Scenes lists, while the active
 * pointer and the integration stack merely refer to those scenes. The loading work itself is
 * reached through a replaceable hook table, whose entries are tested for null before use.
 */
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{

RuntimeSceneManager* gRuntimeSceneManager = nullptr;
SceneLoadHooks gSceneLoadHooks{};

// The first scene load of the single mode queues an unused-asset unload with this flag.
constexpr int kUnloadUnusedAssetsAfterSceneLoad = 1;

// Removes the first match only and returns right after the erase, which invalidates the iterator.
// Callers that may hold duplicates repeat the call until it returns false.
template <class Item>
bool EraseValue(dynamic_array<Item>& array, const Item value)
{
    for (Item* it = array.begin(); it != array.end(); ++it)
    {
        if (*it == value)
        {
            array.erase(it);
            return true;
        }
    }
    return false;
}

} // namespace

void SetSceneLoadHooks(const SceneLoadHooks& hooks)
{
    // The whole table is replaced, so a hook that is null in the argument is lost even if it was
    // set before.
    gSceneLoadHooks = hooks;
}

const SceneLoadHooks& GetSceneLoadHooks()
{
    return gSceneLoadHooks;
}

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(MemoryLabel::DynamicArray), m_ActiveScene(nullptr), m_IntegratingScenes(MemoryLabel::DynamicArray),
      m_DontDestroyOnLoad(MemoryLabel::DynamicArray)
{
    // The callback is a free function that reads gRuntimeSceneManager, which is still null while
    // this constructor runs; hence the null check in the callback.
    EngineCallbackRegistry::Get().collectUnusedAssetRoots.Register(&MarkSceneLevelManagersReachable);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    // Unregistered before the scenes are freed, so that a collection can no longer reach them
    // through the callback.
    EngineCallbackRegistry::Get().collectUnusedAssetRoots.Unregister(&MarkSceneLevelManagersReachable);
    // Scenes still listed at shutdown are freed; their objects belong to the object model.
    for (RuntimeScene* scene : m_Scenes)
        DeleteScene(scene);
}

RuntimeScene* RuntimeSceneManager::NewScene(const char* path, const char* sharedAssetsPath, const uint8_t* identifier,
                                            const int32_t buildIndex)
{
    RuntimeScene* scene =
        NewWithLabel<RuntimeScene>(MemoryLabel::SceneManager, path, sharedAssetsPath, identifier, buildIndex);
    // The scene is listed while still in the not-loaded state, so GetSceneByHandle finds it before
    // its load has finished.
    m_Scenes.push_back(scene);
    return scene;
}

void RuntimeSceneManager::DeleteScene(RuntimeScene* scene)
{
    // The label has to be the one NewScene allocated with.
    DeleteWithLabel(scene, MemoryLabel::SceneManager);
}

bool RuntimeSceneManager::ContainsScene(const RuntimeScene* scene) const
{
    if (scene == nullptr)
        return false;
    // Compares addresses without dereferencing the argument, so callers can use this check before
    // they read anything from the scene.
    for (const RuntimeScene* listed : m_Scenes)
    {
        if (listed == scene)
            return true;
    }
    return false;
}

RuntimeScene* RuntimeSceneManager::GetSceneByHandle(const int32_t handle) const
{
    for (RuntimeScene* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    return nullptr;
}

RuntimeScene* RuntimeSceneManager::CreateScene()
{
    // Build index -1 stands for a scene outside the build list. Its managers are created before it
    // is marked loaded, because from then on SetActiveScene accepts it and installs them.
    RuntimeScene* scene = NewScene("", "", nullptr, -1);
    scene->CreateDefaultLevelManagers();
    scene->SetLoadState(kSceneLoaded);
    return scene;
}

RuntimeScene* RuntimeSceneManager::CreateEmptyActiveScene()
{
    RuntimeScene* scene = CreateScene();
    SetActiveScene(scene);
    return scene;
}

AsyncOperation* RuntimeSceneManager::LoadSceneAsync(const char* path, const char* levelFile,
                                                    const char* sharedAssetsPath, const uint8_t* identifier,
                                                    const int32_t buildIndex, const int loadMode,
                                                    const bool mustCompleteNextFrame, RuntimeScene** outScene)
{
    RuntimeScene* scene = NewScene(path, sharedAssetsPath, identifier, buildIndex);
    // The scene is handed out even when no operation can be made; it then stays listed as not
    // loaded, so a caller has to look at the returned operation.
    if (outScene != nullptr)
        *outScene = scene;
    return CreateLoadSceneOperation(*scene, levelFile, loadMode, mustCompleteNextFrame);
}

RuntimeScene* RuntimeSceneManager::LoadScene(const char* path, const char* levelFile, const char* sharedAssetsPath,
                                             const uint8_t* identifier, const int32_t buildIndex, const int loadMode)
{
    RuntimeScene* scene = nullptr;
    AsyncOperation* operation =
        LoadSceneAsync(path, levelFile, sharedAssetsPath, identifier, buildIndex, loadMode, true, &scene);
    // Waits for all queued preload operations, not just this one. The reference is released only
    // afterwards, and the returned scene is not loaded if no operation was made.
    if (gSceneLoadHooks.waitForAllPreloadOperations != nullptr)
        gSceneLoadHooks.waitForAllPreloadOperations();
    if (operation != nullptr && gSceneLoadHooks.releaseOperation != nullptr)
        gSceneLoadHooks.releaseOperation(*operation);
    return scene;
}

RuntimeScene* RuntimeSceneManager::GetActiveScene() const
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    // After UnloadAllScenes no scene is active, so during the next load this names the scene being
    // integrated.
    return GetIntegratingScene();
}

RuntimeScene* RuntimeSceneManager::GetIntegratingScene() const
{
    return m_IntegratingScenes.empty() ? nullptr : m_IntegratingScenes.back();
}

bool RuntimeSceneManager::SetActiveScene(RuntimeScene* scene)
{
    // False also covers a scene that is active already, so it does not by itself mean that the
    // scene is unusable.
    if (scene == nullptr || scene->GetLoadState() != kSceneLoaded || scene == m_ActiveScene)
        return false;
    RuntimeScene* previous = m_ActiveScene;
    m_ActiveScene = scene;
    // The pointer and the managers are switched before the callback runs, so listeners see the new
    // scene in place. The previous scene they receive may be null.
    scene->InstallLevelManagers();
    EngineCallbackRegistry::Get().activeSceneChanged.Invoke(previous, scene);
    return true;
}

bool RuntimeSceneManager::UnloadScene(RuntimeScene* scene)
{
    // Has to come before the load state is read, since an unlisted pointer may no longer refer to
    // a scene.
    if (!ContainsScene(scene))
        return false;
    // Counts as success, so that UnloadAndRemoveScene goes on to remove a scene that was never
    // loaded.
    if (scene->GetLoadState() == kSceneNotLoaded)
        return true;
    if (scene->GetLoadState() == kSceneLoading)
        return false;

    RuntimeScene* otherLoaded = nullptr;
    // The first other loaded scene in list order takes over as the active one; without one the
    // unload is refused below.
    for (RuntimeScene* listed : m_Scenes)
    {
        if (listed != scene && listed->GetLoadState() == kSceneLoaded)
        {
            otherLoaded = listed;
            break;
        }
    }
    WarningAndReturnValueIf(otherLoaded == nullptr,
                            FormatString("Unloading the last scene %s(build index: %d), is not supported. Please use "
                                         "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another "
                                         "scene.",
                                         scene->GetPath().c_str(), scene->GetBuildIndex()),
                            false);

    // The replacement installs its managers in the context before those of this scene are
    // destroyed.
    if (scene == m_ActiveScene)
        SetActiveScene(otherLoaded);
    scene->DestroyRoots();
    // At this point the roots have been processed, but the level managers still exist and the
    // state is still loaded.
    EngineCallbackRegistry::Get().beforeSceneUnload.Invoke(scene->GetHandle());
    scene->DestroyLevelManagers();
    scene->SetLoadState(kSceneNotLoaded);
    return true;
}

bool RuntimeSceneManager::RemoveScene(RuntimeScene* scene)
{
    // Erasing comes first, so an unlisted pointer is rejected without being touched. Contents are
    // not destroyed here; call UnloadScene before this for a loaded scene.
    if (!EraseValue(m_Scenes, scene))
        return false;
    // A removed scene must not stay reachable as the active or integrating one.
    if (m_ActiveScene == scene)
        m_ActiveScene = nullptr;
    // A scene can be on the stack more than once, and each call takes out one entry.
    while (EraseValue(m_IntegratingScenes, scene))
    {
    }
    DeleteScene(scene);
    return true;
}

bool RuntimeSceneManager::UnloadAndRemoveScene(RuntimeScene* scene)
{
    if (!UnloadScene(scene))
        return false;
    return RemoveScene(scene);
}

void RuntimeSceneManager::UnloadAllScenes()
{
    EngineCallbackRegistry& callbacks = EngineCallbackRegistry::Get();
    // A pass of its own, so that listeners run while all the scenes still exist.
    for (RuntimeScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == kSceneLoaded)
            callbacks.beforeSceneUnload.Invoke(scene->GetHandle());
    }

    // Collects the survivors: from a loaded, a loading and a not-loaded scene, only the loading
    // one ends up in the new list.
    dynamic_array<RuntimeScene*> loading(MemoryLabel::DynamicArray);
    for (RuntimeScene* scene : m_Scenes)
    {
        switch (scene->GetLoadState())
        {
        case kSceneLoading:
            loading.push_back(scene);
            // Continues the outer loop and so skips the deletion below, which the other two cases
            // reach through break.
            continue;
        case kSceneLoaded:
            scene->DestroyLevelManagers();
            // Only unlinks the roots, so transforms that outlive the scene keep no link into its
            // list.
            scene->DetachAllRoots();
            break;
        case kSceneNotLoaded:
            break;
        }
        EraseValue(m_IntegratingScenes, scene);
        DeleteScene(scene);
    }
    m_Scenes.swap(loading);
    m_ActiveScene = nullptr;
}

bool RuntimeSceneManager::MergeScenes(RuntimeScene* source, RuntimeScene* destination)
{
    if (!ContainsScene(source) || !ContainsScene(destination) || source == destination)
        return false;
    List<Transform>& roots = source->GetRoots();
    // Appending the list moves nodes without telling their transforms, so the new scene is
    // recorded in each root first.
    for (ListNode<Transform>* node = roots.first(); node != nullptr && node != roots.end(); node = node->GetNext())
        node->GetOwner()->SetScene(destination);
    // The roots have to leave the source before it is unloaded, because DestroyRoots would
    // otherwise destroy their game objects.
    destination->GetRoots().append(roots);
    return UnloadAndRemoveScene(source);
}

void RuntimeSceneManager::PushIntegratingScene(RuntimeScene* scene)
{
    m_IntegratingScenes.push_back(scene);
}

void RuntimeSceneManager::PopIntegratingScene()
{
    if (m_IntegratingScenes.empty())
        return;
    RuntimeScene* scene = m_IntegratingScenes.back();
    m_IntegratingScenes.pop_back();
    if (scene == nullptr)
        return;
    // Must precede SetActiveScene, which refuses a scene that is not marked loaded.
    scene->SetLoadState(kSceneLoaded);
    if (m_ActiveScene == nullptr)
        SetActiveScene(scene);
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object* object)
{
    // A component stands for its game object. Null or an object of another kind leaves this null
    // and ends in the warning below.
    Deroz::GameObject* gameObject = nullptr;
    if (object != nullptr && object->IsDerivedFromClass(Deroz::GameObject::kClassID))
        gameObject = static_cast<Deroz::GameObject*>(object);
    else if (object != nullptr && object->IsDerivedFromClass(Deroz::Component::kClassID))
        gameObject = static_cast<Deroz::Component*>(object)->GetGameObjectPtr();

    // A game object without a transform has no parent to check and is accepted as a root.
    Transform* transform = gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
    WarningAndReturnValueIf(gameObject == nullptr || (transform != nullptr && transform->GetParent() != nullptr),
                            "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.",
                            false);

    // Keeps the ID and not the pointer, so that CollectDontDestroyOnLoadObjects can notice an
    // object destroyed in the meantime.
    m_DontDestroyOnLoad.push_back(gameObject->GetInstanceID());
    // Once out of the root list, the object is no longer reached by DestroyRoots when its scene is
    // unloaded.
    if (transform != nullptr)
        RuntimeScene::RemoveRootTransform(*transform);
    return true;
}

void RuntimeSceneManager::CollectDontDestroyOnLoadObjects(InstanceIDSet& out)
{
    out.clear();
    size_t index = 0;
    while (index < m_DontDestroyOnLoad.size())
    {
        const int32_t instanceID = m_DontDestroyOnLoad[index];
        Object* object = ResolveInstanceID(instanceID, false);
        if (object == nullptr)
        {
            // The last entry fills the gap and the index stays put so that it is examined too:
            // with 4 dead, {4, 7, 9} becomes {9, 7} and 9 is next.
            m_DontDestroyOnLoad[index] = m_DontDestroyOnLoad.back();
            m_DontDestroyOnLoad.pop_back();
            continue;
        }
        out.insert(instanceID);
        if (gSceneLoadHooks.collectReferencedObjectIDs != nullptr)
            gSceneLoadHooks.collectReferencedObjectIDs(*object, out);
        ++index;
    }
}

AsyncOperation* CreateLoadSceneOperation(RuntimeScene& scene, const char* levelFile, const int loadMode,
                                         const bool mustCompleteNextFrame)
{
    const SceneLoadHooks& hooks = gSceneLoadHooks;
    AsyncOperation* operation = hooks.createLoadSceneOperation != nullptr
                                    ? hooks.createLoadSceneOperation(scene, levelFile, loadMode, mustCompleteNextFrame)
                                    : nullptr;
    // Without an operation nothing would ever finish the load: the scene stays not loaded.
    if (operation == nullptr)
        return nullptr;

    // Set before queueing, so the operation never enters the queue while its scene still counts as
    // not loaded.
    scene.SetLoadState(kSceneLoading);
    if (hooks.queuePreloadOperation != nullptr)
        hooks.queuePreloadOperation(*operation);
    // Queued after the load so that it follows it. Its reference is released at once because
    // nothing here waits for it, whereas the load's reference passes to the caller.
    if (loadMode == kLoadSceneSingle && hooks.queueUnloadUnusedAssetsOperation != nullptr)
    {
        AsyncOperation* unload = hooks.queueUnloadUnusedAssetsOperation(kUnloadUnusedAssetsAfterSceneLoad);
        if (unload != nullptr && hooks.releaseOperation != nullptr)
            hooks.releaseOperation(*unload);
    }
    return operation;
}

bool IsSceneInLoadedAssetBundle(const char* sceneName)
{
    const SceneLoadHooks& hooks = gSceneLoadHooks;
    if (hooks.getLoadedAssetBundleScenePath == nullptr || hooks.isPathRegistered == nullptr)
        return false;
    const EngineString path = hooks.getLoadedAssetBundleScenePath(sceneName != nullptr ? sceneName : "");
    return hooks.isPathRegistered(path.c_str());
}

bool ResolveSceneToLoad(const char* sceneName, const int32_t buildIndex, SceneLoadInfo& out)
{
    const SceneLoadHooks& hooks = gSceneLoadHooks;
    const char* const name = sceneName != nullptr ? sceneName : "";
    // Cleared first, so that a failed call leaves no file names from an earlier use of the same
    // structure.
    out.path.clear();
    out.levelFile.clear();
    out.sharedAssetsPath.clear();
    out.buildIndex = -1;

    const int32_t sceneCount = hooks.getBuildSceneCount != nullptr ? hooks.getBuildSceneCount() : 0;
    const auto takeListedScene = [&hooks, &out](const int32_t index)
    {
        if (hooks.getBuildScenePath != nullptr)
            out.path = hooks.getBuildScenePath(index);
        if (hooks.getBuildLevelFileName != nullptr)
            out.levelFile = hooks.getBuildLevelFileName(index);
    };

    if (buildIndex == -1)
    {
        if (IsSceneInLoadedAssetBundle(name))
        {
            // For a bundled scene one path serves as both scene path and level file, and the build
            // index stays -1: "a/b" gives the shared assets path "a/b.sharedAssets".
            out.path = hooks.getLoadedAssetBundleScenePath(name);
            out.levelFile = out.path;
            out.sharedAssetsPath = out.path;
            out.sharedAssetsPath.append(".sharedAssets");
            return true;
        }
        out.buildIndex = hooks.getBuildSceneIndex != nullptr ? hooks.getBuildSceneIndex(name) : -1;
        // An unknown name gives -1, so nothing is taken; path and level file stay empty and lead
        // to the error below.
        if (out.buildIndex >= 0 && out.buildIndex < sceneCount)
            takeListedScene(out.buildIndex);
    }
    else
    {
        // Stored before the range check, so the index remains in the result even when the call
        // returns false.
        out.buildIndex = buildIndex;
        // Compared unsigned, so a negative index fails as well; no message.
        if (static_cast<uint32_t>(buildIndex) >= static_cast<uint32_t>(sceneCount))
            return false;
        takeListedScene(buildIndex);
    }

    ErrorAndReturnValueIf(out.path.empty() && out.levelFile.empty(),
                          FormatString("Scene '%s' (%d) couldn't be loaded because it has not been added to the build "
                                       "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                                       "settings use the menu File->Build Settings...",
                                       name, buildIndex),
                          false);
    // Build index 3 gives "sharedassets3.assets".
    out.sharedAssetsPath = FormatString("sharedassets%d.assets", out.buildIndex);
    return true;
}

void MarkSceneLevelManagersReachable(GenericSlowGarbageCollector& collector)
{
    if (gRuntimeSceneManager == nullptr)
        return;
    for (int i = 0; i < gRuntimeSceneManager->GetSceneCount(); ++i)
        gRuntimeSceneManager->GetSceneAt(i)->MarkLevelManagersReachable(collector);
}

RuntimeSceneManager& GetRuntimeSceneManager()
{
    // Valid only between CreateRuntimeSceneManager and DestroyRuntimeSceneManager; code that may
    // run outside that span has to use the pointer variant and test it.
    return *gRuntimeSceneManager;
}

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return gRuntimeSceneManager;
}

void CreateRuntimeSceneManager(void*)
{
    if (gRuntimeSceneManager != nullptr)
        return;
    gRuntimeSceneManager = NewWithLabel<RuntimeSceneManager>(MemoryLabel::SceneManager);
}

void DestroyRuntimeSceneManager(void*)
{
    if (gRuntimeSceneManager == nullptr)
        return;
    DeleteWithLabel(gRuntimeSceneManager, MemoryLabel::SceneManager);
    // Nulled only after the destructor has run, so the global still points to the manager while
    // its scenes are being freed.
    gRuntimeSceneManager = nullptr;
}
