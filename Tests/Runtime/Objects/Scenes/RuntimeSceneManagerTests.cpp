/*
 * Drives the scene manager through loading, activating, merging, unloading and keeping objects,
 * with a fake preload queue and a fixed build list behind its load hooks. A load goes from the
 * manager to the create and queue hooks, and the scene is integrated when the wait hook runs or
 * when a test pushes and pops it by hand. Operations, scene callbacks and test components write to
 * one shared journal, so the expected event lists check order as well as content. The queue is
 * static and holds references, so each test has to start with it empty and end with it released.
 * The base fixture must be set up before the hooks are installed and torn down after the queue is
 * emptied.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Serialize/AsyncOperation/AsyncOperation.h"

namespace
{

using Deroz::GameObject;

// Scene events share the journal with the test objects, so their order shows.
std::vector<std::string>& gEvents = SceneJournal::entries;

// A load operation as the preload queue would hold it.
class FakeOperation : public AsyncOperation
{
public:
    // The scene stays null for the unload operation, and the wait hook uses that to tell it from a
    // load.
    explicit FakeOperation(const char* name, RuntimeScene* scene = nullptr) : m_Name(name), m_Scene(scene) {}
    // Runs when the last reference goes, so the journal entry shows exactly when nobody holds the
    // operation any more.
    ~FakeOperation() override { gEvents.push_back("destroyed " + m_Name); }
    bool IsDone() const override { return false; }
    float GetProgress() const override { return 0.0f; }
    void Perform() override {}

    const std::string m_Name;
    RuntimeScene* m_Scene;
};

// The preload queue: every queued operation is integrated by WaitForAll.
struct FakePreloadQueue
{
    // Each entry stands for one reference owned by the queue. Whoever empties the list must
    // release each entry first.
    static inline std::vector<FakeOperation*> queued;

    static SceneLoadHooks Hooks()
    {
        SceneLoadHooks hooks{};
        // Creates the operation without queueing it; queuePreloadOperation does that in a separate
        // step. The level file becomes the operation's name, so a load of "level1" is later
        // reported as "destroyed level1".
        hooks.createLoadSceneOperation = [](RuntimeScene& scene, const char* levelFile, const int loadMode,
                                            bool) -> AsyncOperation*
        {
            gEvents.push_back("create " + std::string(levelFile) + " mode " + std::to_string(loadMode));
            return AsyncOperation::Create<FakeOperation>(MemoryLabel::SceneManager, levelFile, &scene);
        };
        hooks.queuePreloadOperation = [](AsyncOperation& operation)
        {
            // The queue takes its own reference, so the operation survives a caller that releases
            // first, as the first test does before it waits.
            operation.Retain();
            queued.push_back(static_cast<FakeOperation*>(&operation));
        };
        // Creates and queues in one step, unlike the load hooks, and also returns the operation.
        // The Retain is the queue's share; the first test expects a count of 1 once LoadSceneAsync
        // has returned.
        hooks.queueUnloadUnusedAssetsOperation = [](const int flag) -> AsyncOperation*
        {
            gEvents.push_back("queue unload " + std::to_string(flag));
            FakeOperation* operation = AsyncOperation::Create<FakeOperation>(MemoryLabel::Serialization, "unload");
            operation->Retain();
            queued.push_back(operation);
            return operation;
        };
        hooks.releaseOperation = [](AsyncOperation& operation) { operation.Release(); };
        // Integrates the queued operations in the order they were queued. The loop walks the
        // vector directly, so nothing called inside it may queue another operation: a push_back
        // could invalidate the iteration.
        hooks.waitForAllPreloadOperations = []
        {
            RuntimeSceneManager& manager = GetRuntimeSceneManager();
            for (FakeOperation* operation : queued)
            {
                if (operation->m_Scene != nullptr)
                {
                    // The level managers are assigned between push and pop, while the scene is the
                    // one being integrated. Passing no loaded objects makes the scene create its
                    // managers from the registered classes. After the pop the scene counts as
                    // loaded.
                    manager.PushIntegratingScene(operation->m_Scene);
                    operation->m_Scene->AssignLevelManagers(nullptr, 0);
                    manager.PopIntegratingScene();
                }
                operation->Release();
            }
            // The references were given back above, so the pointers must go too, or TearDown would
            // release them a second time.
            queued.clear();
        };
        return hooks;
    }
};

// A build of three scenes; "Boss" is also a scene of a loaded asset bundle.
SceneLoadHooks BuildListHooks()
{
    // The two arrays run in parallel: index 1 is the Forest path and "level1". They are static so
    // that the lambdas can read them after this function has returned.
    static const char* const kScenes[] = {"Assets/Menu.unity", "Assets/Levels/Forest.unity", "Assets/Cave.unity"};
    static const char* const kLevels[] = {"level0", "level1", "level2"};
    SceneLoadHooks hooks = FakePreloadQueue::Hooks();
    hooks.getBuildSceneCount = [] { return 3; };
    // The index is used unchecked, here and for the level file, so it must lie between 0 and 2.
    // Indices such as 5 and -3 have to be refused from the scene count before these hooks are
    // called.
    hooks.getBuildScenePath = [](const int32_t index) { return kScenes[index]; };
    hooks.getBuildLevelFileName = [](const int32_t index) { return kLevels[index]; };
    // Matches any part of the path and takes the first hit: "Forest" gives 1, "Boss" gives -1. An
    // empty name would match index 0, because strstr finds an empty string at the start.
    hooks.getBuildSceneIndex = [](const char* name) -> int32_t
    {
        for (int32_t i = 0; i < 3; ++i)
        {
            if (std::strstr(kScenes[i], name) != nullptr)
                return i;
        }
        return -1;
    };
    // Builds a path for any name, loaded or not. isPathRegistered then decides: "Boss" passes,
    // while "Swamp" yields a path that is turned down.
    hooks.getLoadedAssetBundleScenePath = [](const char* name)
    { return EngineString(std::string("archive:/bundle/") + name + ".unity"); };
    hooks.isPathRegistered = [](const char* path) { return std::strcmp(path, "archive:/bundle/Boss.unity") == 0; };
    return hooks;
}

// The previous scene may be null and is logged as "none". The new one is dereferenced, so this
// callback relies on not being called when the active scene becomes null.
void RecordActiveSceneChange(RuntimeScene* previous, RuntimeScene* active)
{
    gEvents.push_back("active " + std::string(previous != nullptr ? previous->GetName().c_str() : "none") + " -> " +
                      active->GetName().c_str());
}

// Looks the scene up by handle, so it has to run while the manager still lists the scene.
void RecordBeforeUnload(const int32_t handle)
{
    gEvents.push_back("before unload " +
                      std::string(GetRuntimeSceneManager().GetSceneByHandle(handle)->GetName().c_str()));
}

class RuntimeSceneManagerTests : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        // Comes first because it creates the scene manager and resets the load hooks to empty
        // ones, which would wipe out the build list installed below.
        SceneObjectTest::SetUp();
        gEvents.clear();
        FakePreloadQueue::queued.clear();
        SetSceneLoadHooks(BuildListHooks());
        EngineCallbackRegistry::Get().activeSceneChanged.Register(&RecordActiveSceneChange);
        EngineCallbackRegistry::Get().beforeSceneUnload.Register(&RecordBeforeUnload);
    }

    void TearDown() override
    {
        // Unregistered before the base class destroys the scene manager, since RecordBeforeUnload
        // asks for that manager.
        EngineCallbackRegistry::Get().activeSceneChanged.Unregister(&RecordActiveSceneChange);
        EngineCallbackRegistry::Get().beforeSceneUnload.Unregister(&RecordBeforeUnload);
        // Several tests start an asynchronous load and never wait for it, so the queue's
        // references are given back here.
        for (FakeOperation* operation : FakePreloadQueue::queued)
            operation->Release();
        FakePreloadQueue::queued.clear();
        SceneObjectTest::TearDown();
    }

    static RuntimeSceneManager& Manager() { return GetRuntimeSceneManager(); }

    // A build scene loaded through the fake queue.
    static RuntimeScene* Load(const char* path, const int32_t buildIndex, const int mode = kLoadSceneAdditive)
    {
        // The path also serves as the level file name, so the journal reads "create
        // Assets/Cave.unity mode 1", where a test that passes the real level file gets "create
        // level1 mode 0".
        return Manager().LoadScene(path, path, "", nullptr, buildIndex, mode);
    }
};

TEST_F(RuntimeSceneManagerTests, LoadedScenesBecomeActiveInOrderAndTheirRootsFollowTheIntegration)
{
    RuntimeScene* empty = Manager().CreateEmptyActiveScene();
    EXPECT_EQ(empty->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(empty->GetBuildIndex(), -1);

    RuntimeScene* forest = nullptr;
    AsyncOperation* operation = Manager().LoadSceneAsync("Assets/Levels/Forest.unity", "level1", "sharedassets1.assets",
                                                         nullptr, 1, kLoadSceneSingle, false, &forest);
    ASSERT_NE(operation, nullptr);
    EXPECT_EQ(forest->GetLoadState(), kSceneLoading);
    EXPECT_EQ(forest->GetName(), "Forest");
    // The empty scene has no name, hence nothing after the arrow. A single load also queues an
    // unload of unused assets; the additive load further down does not.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"active none -> ", "create level1 mode 0", "queue unload 1"}));
    EXPECT_EQ(FakePreloadQueue::queued.size(), 2u);
    EXPECT_EQ(FakePreloadQueue::queued[1]->GetReferenceCount(), 1) << "only the queue holds the unload";

    // The start-up case: no active scene while the first level integrates.
    Manager().UnloadAllScenes();
    EXPECT_EQ(Manager().GetSceneCount(), 1) << "the loading scene stays";
    Manager().PushIntegratingScene(forest);
    // UnloadAllScenes left no active scene, so the scene being integrated takes the role at once,
    // before it is fully loaded.
    EXPECT_EQ(Manager().GetActiveScene(), forest);
    GameObject* tree = MakeGameObject("Tree", {});
    EXPECT_EQ(TransformOf(*tree).GetScene(), forest) << "new roots join the scene being integrated";
    GameObject* asset = Create<GameObject>(GameObject::kClassID);
    Transform* assetTransform = Create<Transform>(Transform::kClassID);
    // Marked persistent before it is added to the game object, so that the add already sees the
    // flag. Tree's transform, added without it, joined the scene.
    assetTransform->SetIsPersistent(true);
    asset->AddComponentInternal(assetTransform);
    EXPECT_FALSE(assetTransform->GetSceneRootNode().IsInList()) << "a persistent transform joins no scene";
    Manager().PopIntegratingScene();
    EXPECT_EQ(forest->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(Manager().GetActiveScene(), forest);
    // Gives back the test's reference; the queue still holds its own. The wait then integrates
    // forest once more, after the manual push and pop above, and releases the load before the
    // unload, which makes "destroyed unload" the last entry.
    operation->Release();
    FakePreloadQueue::Hooks().waitForAllPreloadOperations();
    EXPECT_EQ(gEvents.back(), "destroyed unload") << "the queue's references were the last";

    gEvents.clear();
    RuntimeScene* cave = Load("Assets/Cave.unity", 2);
    EXPECT_EQ(cave->GetLoadState(), kSceneLoaded);
    EXPECT_EQ(Manager().GetActiveScene(), forest) << "an additive load does not take over";
    EXPECT_EQ(gEvents, (std::vector<std::string>{"create Assets/Cave.unity mode 1", "destroyed Assets/Cave.unity"}));
    EXPECT_TRUE(Manager().SetActiveScene(cave));
    EXPECT_FALSE(Manager().SetActiveScene(cave)) << "already active";
    EXPECT_EQ(Manager().GetSceneByHandle(cave->GetHandle()), cave);
}

TEST_F(RuntimeSceneManagerTests, UnloadingTheLastLoadedSceneIsRefusedWithAWarning)
{
    RuntimeScene* menu = Load("Assets/Menu.unity", 0);
    RuntimeScene* loading = nullptr;
    // Gives the manager a second scene that is still loading. It does not count as one to switch
    // to, so Menu remains the last loaded scene and its unload is refused.
    AsyncOperation* operation =
        Manager().LoadSceneAsync("Assets/Cave.unity", "level2", "", nullptr, 2, kLoadSceneAdditive, false, &loading);

    LogCapture capture;
    EXPECT_FALSE(Manager().UnloadScene(menu));
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>{"Unloading the last scene Assets/Menu.unity(build index: 0), is not supported. "
                                        "Please use SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch "
                                        "to another scene."}));
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelWarning);
    EXPECT_EQ(menu->GetLoadState(), kSceneLoaded);
    EXPECT_FALSE(Manager().UnloadScene(loading)) << "a loading scene cannot be unloaded";
    EXPECT_FALSE(Manager().UnloadAndRemoveScene(menu));
    EXPECT_EQ(Manager().GetSceneCount(), 2);
    // Returns the test's reference; the one held by the queue is released in TearDown.
    operation->Release();
}

TEST_F(RuntimeSceneManagerTests, UnloadingTheActiveSceneHandsOverBeforeItsRootsAreDestroyed)
{
    // With no active scene yet, this load makes Menu active, so the two game objects below become
    // its roots. Forest is additive and leaves Menu active.
    RuntimeScene* menu = Load("Assets/Menu.unity", 0);
    GameObject* button = MakeGameObject("Button", {MeshFilter::kClassID});
    GameObject* label = MakeGameObject("Label", {});
    RuntimeScene* forest = Load("Assets/Levels/Forest.unity", 1);
    ASSERT_EQ(Manager().GetActiveScene(), menu);
    ASSERT_EQ(menu->GetRootCount(), 2u);
    // The IDs are saved now because the pointers are no longer valid after the unload. Looking up
    // an ID and getting null is how the test sees that an object is gone.
    const int32_t buttonID = button->GetInstanceID();
    const int32_t labelID = label->GetInstanceID();
    Object* renderSettings = menu->GetLevelManager(kRenderSettings);
    ASSERT_NE(renderSettings, nullptr);
    const int32_t renderSettingsID = renderSettings->GetInstanceID();

    gEvents.clear();
    EXPECT_TRUE(Manager().UnloadScene(menu));
    // The order is the point: Forest takes over while Menu's objects still exist, then the roots
    // are destroyed, then the unload callback runs. Label adds no entry because it has just a
    // Transform, which does not write to the journal.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"active Menu -> Forest", "Button/MeshFilter deactivate 2",
                                                 "Button/MeshFilter willDestroy 0", "before unload Menu"}));
    EXPECT_EQ(Object::IDToPointer(buttonID), nullptr);
    EXPECT_EQ(Object::IDToPointer(labelID), nullptr);
    EXPECT_EQ(Object::IDToPointer(renderSettingsID), nullptr) << "its level managers go too";
    EXPECT_EQ(menu->GetLoadState(), kSceneNotLoaded);
    EXPECT_EQ(GetManagerContext().managers[kRenderSettings], forest->GetLevelManager(kRenderSettings));

    EXPECT_TRUE(Manager().UnloadScene(menu)) << "a scene not loaded has nothing to unload";
    EXPECT_TRUE(Manager().RemoveScene(menu));
    EXPECT_FALSE(Manager().RemoveScene(menu));
    EXPECT_EQ(Manager().GetSceneCount(), 1);
}

TEST_F(RuntimeSceneManagerTests, RefusedDestructionStillEndsTheUnload)
{
    Load("Assets/Menu.unity", 0);
    MakeGameObject("Stubborn", {});
    RuntimeScene* menu = Manager().GetActiveScene();
    // A second loaded scene is needed, or the unload of Menu would be refused as the last one.
    Load("Assets/Cave.unity", 2);
    SceneObjectHooks hooks = GetSceneObjectHooks();
    // The hook leaves the object alive, so Stubborn is still there when the unload goes on. The
    // scene must drop it from its root list all the same instead of waiting for it to disappear.
    hooks.destroyObjectWithChecks = [](Object*, int) {};
    SetSceneObjectHooks(hooks);

    EXPECT_TRUE(Manager().UnloadScene(menu));
    EXPECT_EQ(menu->GetRootCount(), 0u);
}

TEST_F(RuntimeSceneManagerTests, MergeMovesTheRootsAndUnloadAllKeepsOnlyLoadingScenes)
{
    RuntimeScene* menu = Load("Assets/Menu.unity", 0);
    MakeGameObject("A", {});
    RuntimeScene* cave = Load("Assets/Cave.unity", 2);
    // New roots go to the active scene, so the switch is what puts B and C in Cave while A stays
    // in Menu.
    Manager().SetActiveScene(cave);
    MakeGameObject("B", {});
    MakeGameObject("C", {});

    // The first scene is emptied into the second and removed. Its roots follow the existing ones
    // in their old order, and the active role passes from Cave to Menu.
    EXPECT_TRUE(Manager().MergeScenes(cave, menu));
    ASSERT_EQ(Manager().GetSceneCount(), 1);
    std::vector<std::string> roots;
    for (ListNode<Transform>* node = menu->GetRoots().first(); node != menu->GetRoots().end(); node = node->GetNext())
    {
        roots.push_back(node->GetOwner()->GetName());
        EXPECT_EQ(node->GetOwner()->GetScene(), menu);
    }
    EXPECT_EQ(roots, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(Manager().GetActiveScene(), menu);

    RuntimeScene* loading = nullptr;
    AsyncOperation* operation =
        Manager().LoadSceneAsync("Assets/Cave.unity", "level2", "", nullptr, 2, kLoadSceneAdditive, false, &loading);
    gEvents.clear();
    Manager().UnloadAllScenes();
    // Menu goes although it is the last loaded scene, which UnloadScene would refuse. No "active"
    // entry appears even though the active scene is null afterwards.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"before unload Menu"}));
    EXPECT_EQ(Manager().GetSceneCount(), 1);
    EXPECT_EQ(Manager().GetSceneAt(0), loading);
    EXPECT_EQ(Manager().GetActiveScene(), nullptr);
    operation->Release();
}

TEST_F(RuntimeSceneManagerTests, ResolvingScenesByNameAndBuildIndex)
{
    struct Case
    {
        const char* name;
        int32_t buildIndex;
        bool resolved;
        const char* path;
        const char* levelFile;
        const char* sharedAssets;
        // Checked for refused cases too: the index asked for comes back unchanged, so 5 stays 5
        // and -3 stays -3.
        int32_t resolvedIndex;
        // Null means that nothing may be logged. A bad index is refused silently, an unknown name
        // with a message.
        const char* message;
    };
    // "Forest" is found at build index 1, which gives "level1" and "sharedassets1.assets". An
    // empty name leaves the choice to the index. "Boss" is not in the build, so its bundle path
    // doubles as the level file, the shared assets path is that path plus ".sharedAssets", and the
    // index stays -1.
    const Case cases[] = {
        {"Forest", -1, true, "Assets/Levels/Forest.unity", "level1", "sharedassets1.assets", 1, nullptr},
        {"", 2, true, "Assets/Cave.unity", "level2", "sharedassets2.assets", 2, nullptr},
        {"Boss", -1, true, "archive:/bundle/Boss.unity", "archive:/bundle/Boss.unity",
         "archive:/bundle/Boss.unity.sharedAssets", -1, nullptr},
        {"", 5, false, "", "", "", 5, nullptr},
        {"", -3, false, "", "", "", -3, nullptr},
        {"Swamp", -1, false, "", "", "", -1,
         "Scene 'Swamp' (-1) couldn't be loaded because it has not been added to the build settings or the "
         "AssetBundle has not been loaded."},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.name) + " " + std::to_string(testCase.buildIndex));
        SceneLoadInfo info;
        LogCapture capture;
        EXPECT_EQ(ResolveSceneToLoad(testCase.name, testCase.buildIndex, info), testCase.resolved);
        EXPECT_EQ(info.path, testCase.path);
        EXPECT_EQ(info.levelFile, testCase.levelFile);
        EXPECT_EQ(info.sharedAssetsPath, testCase.sharedAssets);
        EXPECT_EQ(info.buildIndex, testCase.resolvedIndex);
        if (testCase.message == nullptr)
        {
            EXPECT_TRUE(capture.Entries().empty());
            continue;
        }
        ASSERT_EQ(capture.Entries().size(), 1u);
        // rfind with position 0 can match at the very start and nowhere else, so this is a prefix
        // test; text logged after the prefix is not compared.
        EXPECT_EQ(capture.Entries()[0].text.rfind(std::string(testCase.message) +
                                                      "\nTo add a scene to the build settings use the menu File->Build "
                                                      "Settings...",
                                                  0),
                  0u);
    }
}

TEST_F(RuntimeSceneManagerTests, DontDestroyOnLoadKeepsRootGameObjectsOnly)
{
    RuntimeScene* menu = Load("Assets/Menu.unity", 0);
    GameObject* player = MakeGameObject("Player", {MeshFilter::kClassID});
    GameObject* weapon = MakeGameObject("Weapon", {MeshFilter::kClassID}, false);
    // Parenting takes Weapon off the root list, which leaves Player and Music as the two roots
    // counted below.
    TransformOf(*weapon).SetParent(&TransformOf(*player), kSetParentWorldPositionStays);
    GameObject* music = MakeGameObject("Music", {});
    ASSERT_EQ(menu->GetRootCount(), 2u);

    LogCapture capture;
    EXPECT_FALSE(Manager().DontDestroyOnLoad(&ComponentOf<MeshFilter>(*weapon)));
    // A level manager is neither a game object nor a component, so it gets the same refusal and
    // warning as the child's component.
    EXPECT_FALSE(Manager().DontDestroyOnLoad(menu->GetLevelManager(kRenderSettings)));
    EXPECT_EQ(LoggedLines(capture),
              (std::vector<std::string>(
                  2, "DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.")));
    EXPECT_EQ(capture.Entries()[0].level, kConsoleLevelWarning);

    // Passing a component keeps the game object it belongs to; the collected IDs below include the
    // player itself.
    EXPECT_TRUE(Manager().DontDestroyOnLoad(&ComponentOf<MeshFilter>(*player)));
    EXPECT_TRUE(Manager().DontDestroyOnLoad(music));
    EXPECT_EQ(menu->GetRootCount(), 0u) << "kept objects belong to no scene";

    // The reference collector adds what the kept objects point at.
    SceneLoadHooks hooks = GetSceneLoadHooks();
    // Adds the IDs of a game object's components and does not follow children, so Weapon is not
    // expected in the result.
    hooks.collectReferencedObjectIDs = [](Object& object, InstanceIDSet& ids)
    {
        if (Deroz::GameObject* gameObject = dynamic_cast<Deroz::GameObject*>(&object))
        {
            for (int i = 0; i < gameObject->GetComponentCount(); ++i)
                ids.insert(gameObject->GetComponentAtIndex(i).GetInstanceID());
        }
    };
    SetSceneLoadHooks(hooks);
    // Read before the destruction, after which music must not be touched.
    const int32_t musicID = music->GetInstanceID();
    FakeDestroyObjectWithChecks(music, 0);
    InstanceIDSet kept;
    // A leftover entry that the expected set lacks: collecting has to replace the old contents,
    // not add to them.
    kept.insert(12345);
    Manager().CollectDontDestroyOnLoadObjects(kept);
    // Three IDs: the player, its Transform at index 0, which MakeGameObject adds first, and its
    // MeshFilter at index 1.
    const InstanceIDSet expected = {player->GetInstanceID(), player->GetComponentAtIndex(0).GetInstanceID(),
                                    player->GetComponentAtIndex(1).GetInstanceID()};
    EXPECT_EQ(kept, expected) << "the destroyed one is dropped";
    EXPECT_EQ(kept.count(musicID), 0u);
}

TEST_F(RuntimeSceneManagerTests, LevelManagersArePickedFromTheLoadedObjectsAndCreatedWhenMissing)
{
    RuntimeScene* scene = Manager().CreateScene();
    Object* first = Object::CreateByClassID(104, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    Object* second = Object::CreateByClassID(104, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    // Each entry pairs an instance ID with its class ID. Both are of class 104, so they compete
    // for one slot; the first wins and the second causes the logged line.
    const SceneLoadedObject loaded[] = {{first->GetInstanceID(), 104}, {second->GetInstanceID(), 104}};

    LogCapture capture;
    scene->AssignLevelManagers(loaded, 2);
    EXPECT_EQ(LoggedLines(capture), (std::vector<std::string>{"Multiple managers are loaded of type: RenderSettings"}));
    EXPECT_EQ(scene->GetLevelManager(kRenderSettings), first);
    // Nothing of class 157 was in the loaded list, but the fixture registers that class, so the
    // scene makes one itself. The slot checked next has no registered class and stays null.
    Object* lightmaps = scene->GetLevelManager(kLightmapSettings);
    ASSERT_NE(lightmaps, nullptr) << "a missing registered manager is created";
    EXPECT_EQ(lightmaps->GetClassID(), 157);
    EXPECT_EQ(scene->GetLevelManager(kSceneSettings), nullptr) << "no class is registered for the slot";
    EXPECT_EQ(scene->GetLevelManager(7), nullptr);

    // Puts the scene's managers into the global context, the one picked from the loaded objects
    // and the one created alike.
    scene->InstallLevelManagers();
    EXPECT_EQ(GetManagerContext().managers[kRenderSettings], first);
    EXPECT_EQ(GetManagerContext().managers[kLightmapSettings], lightmaps);
}

} // namespace
