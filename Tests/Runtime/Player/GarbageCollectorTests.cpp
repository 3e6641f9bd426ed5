/*
 * Checks which objects an unused-asset collection keeps or deletes, what it logs, and how
 * deletions are split into batches or handed to the delete thread. The tests build small object
 * graphs whose references are instance IDs, run UnloadUnusedAssets or DestroyObjectsInBatches, and
 * then look the IDs up again. IDs are noted before the run, because a deleted object can no longer
 * be asked for its own. Root callbacks sit in a process-wide registry, so the test that registers
 * one also takes it out.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <regex>

#include "PlayerObjectFixture.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/GarbageCollector/BatchDelete.h"
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Support/Eventually.h"

namespace
{

class GarbageCollectorTest : public PlayerObjectTest
{
protected:
    void TearDown() override
    {
        // The thread has to be finished before the base fixture takes down the objects it may be
        // deleting.
        StopBatchDeleteThread();
        PlayerObjectTest::TearDown();
    }

    template <class T>
    static T* MakeAsset(const char* name, std::vector<int32_t> references = {})
    {
        // References are plain instance IDs, so a list may also hold 0 or an ID that finds no
        // object.
        T* asset = Create<T>(T::kClassID);
        asset->name = name;
        asset->references = std::move(references);
        return asset;
    }

    static bool Alive(const Object* object, const int32_t instanceID)
    {
        // Compares addresses only and never reads through the pointer, so it can be asked about an
        // object that has been deleted.
        return Object::IDToPointer(instanceID) == object;
    }
};

// The two console lines of a collection, with the counts checked exactly.
void ExpectCollectionReport(const LogCapture& capture, const int unloaded, const size_t loadedNow)
{
    std::vector<std::string> texts;
    for (const LogCapture::Entry& entry : capture.Entries())
        texts.push_back(entry.text);
    // Asserted before texts[0] and texts[1] are read. A failure leaves this helper only; the
    // calling test goes on.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "\nUnloading " + std::to_string(unloaded) +
                            " unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(loadedNow) +
                            ".\n");
    // The times differ from run to run, so only their form is checked: digits, a point and six
    // decimals, such as 0.012345.
    const std::string number = "[0-9]+\\.[0-9]{6}";
    EXPECT_TRUE(std::regex_match(texts[1], std::regex("Total: " + number + " ms \\(FindLiveObjects: " + number +
                                                      " ms CreateObjectMapping: " + number + " ms MarkObjects: " +
                                                      number + " ms  DeleteObjects: " + number + " ms\\)\n\n")))
        << texts[1];
}

// A root callback receives nothing but the collector, so the ID to mark travels through this
// global and must be set before the collection.
int32_t gRootFromCallback = 0;
void MarkTestRoot(GenericSlowGarbageCollector& collector)
{
    MarkInstanceIDAsReachable(gRootFromCallback, collector);
}

// Adds a loaded object in the middle of a collection, which the collector is expected to notice
// and log.
void LoadSomethingWhileMarking(GenericSlowGarbageCollector&)
{
    Object::CreateByClassID(28, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
}

// Four of the thirteen objects cannot be reached from a root: unused, unusedMaterial, the texture
// that unusedMaterial refers to, and the detached behaviour. Being referenced is not enough; the
// reference must come from something that is itself reachable.
TEST_F(GarbageCollectorTest, UnreferencedAssetsGoAndRootsKeepTheirReferences)
{
    Texture2D* managed = MakeAsset<Texture2D>("ByManager");
    Material* manager = MakeAsset<Material>("Manager", {managed->GetInstanceID()});
    // The manager slot alone makes this material a root, and its reference then keeps the texture.
    GetManagerContext().managers[3] = manager;

    Texture2D* unused = MakeAsset<Texture2D>("Unused");
    Texture2D* usedByUnused = MakeAsset<Texture2D>("UsedByUnused");
    Material* unusedMaterial = MakeAsset<Material>("UnusedMaterial", {usedByUnused->GetInstanceID()});
    Texture2D* keptLoaded = MakeAsset<Texture2D>("KeptLoaded");
    // With this hide flag the texture survives although nothing refers to it.
    keptLoaded->SetHideFlags(32);
    Shader* shader = MakeAsset<Shader>("ShaderOfKept");
    // The list also holds 0 and an ID that was given to no object here; marking has to get past
    // both.
    Material* keptMaterial = MakeAsset<Material>("KeptMaterial", {shader->GetInstanceID(), 0, 123456});
    keptMaterial->SetHideFlags(32);
    Texture2D* byCallback = MakeAsset<Texture2D>("ByCallback");
    gRootFromCallback = byCallback->GetInstanceID();
    // Run-time scene objects and bundles are never collected.
    Deroz::GameObject* scene = MakeGameObject("Scene", {33});
    AssetBundleObject* bundle = MakeAsset<AssetBundleObject>("Bundle");
    // A behaviour on a game object is a root; a detached one is a candidate.
    FakeScriptClass& mover = MakeScript("Mover");
    ASSERT_NE(AddComponentWithChecks(*scene, 114, mover.AsManaged(), nullptr), nullptr);
    FakeScriptBehaviour* detached = Create<FakeScriptBehaviour>(114);
    detached->scriptClass = &mover;

    const std::vector<std::pair<Object*, bool>> expected = {
        {managed, true},
        {manager, true},
        {unused, false},
        {usedByUnused, false},
        {unusedMaterial, false},
        {keptLoaded, true},
        {shader, true},
        {keptMaterial, true},
        {byCallback, true},
        {scene, true},
        {bundle, true},
        {detached, false},
        {FakeScripting::scripts[0], true},
    };
    std::vector<int32_t> ids;
    for (const auto& [object, survives] : expected)
        ids.push_back(object->GetInstanceID());
    // Taken once the whole graph exists, so the report's second number follows from it: with 30
    // objects loaded before, the line must say 4 unloaded and 26 loaded now.
    const size_t before = Object::GetLoadedObjectCount();

    EngineCallbackRegistry::Get().collectUnusedAssetRoots.Register(&MarkTestRoot);
    // Capturing starts this late so that anything logged while the graph was built does not count
    // towards the two lines expected.
    LogCapture capture;
    UnloadUnusedAssets(true);
    EngineCallbackRegistry::Get().collectUnusedAssetRoots.Unregister(&MarkTestRoot);

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(Object::IDToPointer(ids[i]) != nullptr, expected[i].second) << i;
    // Exactly one entry: the detached behaviour takes its script object with it, while the one
    // attached to the scene object keeps its own.
    EXPECT_EQ(FakeScripting::destroyedScriptObjects, (std::vector<std::string>{"MonoBehaviour"}));
    ExpectCollectionReport(capture, 4, before - 4);
}

// Candidates are found by ID whether their IDs lie close together or far apart,
// on both sides of 0.
TEST_F(GarbageCollectorTest, CandidatesAreFoundHoweverTheirIDsAreSpread)
{
    // Step 2 puts the four chosen IDs between 700000 and 700006, step 1000003 between 700000 and
    // 3700009. The objects from MakeAsset get generated IDs instead.
    for (const int32_t step : {2, 1000003})
    {
        SCOPED_TRACE(step);
        const auto makeAt = [](const int32_t instanceID, std::vector<int32_t> references)
        {
            auto* texture = static_cast<Texture2D*>(Object::CreateByClassID(
                Texture2D::kClassID, instanceID, MemoryLabel::BaseObject, CreationMode::RegisterNow));
            texture->name = "Loaded";
            texture->references = std::move(references);
            return texture;
        };
        const int32_t base = 700000;
        Texture2D* used = makeAt(base, {});
        Texture2D* unused = makeAt(base + step, {});
        Texture2D* usedByUnused = makeAt(base + 2 * step, {});
        Texture2D* unusedHolder = makeAt(base + 3 * step, {usedByUnused->GetInstanceID()});
        Texture2D* madeNow = MakeAsset<Texture2D>("MadeNow");
        Texture2D* madeNowUnused = MakeAsset<Texture2D>("MadeNowUnused");
        Material* root = MakeAsset<Material>("Root", {used->GetInstanceID(), madeNow->GetInstanceID()});
        root->SetHideFlags(32);

        const std::vector<std::pair<Object*, bool>> expected = {
            {used, true},    {unused, false}, {usedByUnused, false},  {unusedHolder, false},
            {madeNow, true}, {root, true},    {madeNowUnused, false},
        };
        std::vector<int32_t> ids;
        for (const auto& [object, survives] : expected)
            ids.push_back(object->GetInstanceID());
        LogCapture capture;
        UnloadUnusedAssets(false);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(Object::IDToPointer(ids[i]) != nullptr, expected[i].second) << i;
        // The survivors are destroyed by hand because the next pass creates an object at ID 700000
        // again. The other four went with the collection.
        for (Object* object : {static_cast<Object*>(used), static_cast<Object*>(madeNow), static_cast<Object*>(root)})
            DestroyObjectNow(object);
    }
}

// A damaged load can leave a behaviour that a scene game object lists without
// its own link back: the list is what keeps it, or the game object would hold
// a freed component.
TEST_F(GarbageCollectorTest, ABehaviourAGameObjectListsIsKeptWithoutItsLinkBack)
{
    Deroz::GameObject* const owner = MakeGameObject("Owner", {});
    FakeScriptClass& mover = MakeScript("Mover");
    FakeScriptBehaviour* const behaviour = Create<FakeScriptBehaviour>(114);
    behaviour->scriptClass = &mover;
    owner->AppendComponentRaw(behaviour);
    // Another game object takes it and lets it go: the owner's entry stays.
    Deroz::GameObject* const other = MakeGameObject("Other", {});
    // Appending to the second game object points the behaviour's link there, and removing it
    // clears the link, while the first owner's list is not touched. The two assertions that follow
    // make sure this state was really reached before the collection runs.
    other->AppendComponentRaw(behaviour);
    other->RemoveComponentAtIndex(other->GetComponentIndex(behaviour));
    ASSERT_EQ(behaviour->GetGameObjectPtr(), nullptr);
    ASSERT_EQ(owner->GetComponentPtrAtIndex(owner->GetComponentIndex(behaviour)), behaviour);
    const int32_t id = behaviour->GetInstanceID();

    LogCapture capture;
    UnloadUnusedAssets(true);
    StopBatchDeleteThread();
    EXPECT_TRUE(Alive(behaviour, id));
    EXPECT_TRUE(FakeScripting::destroyedScriptObjects.empty());
}

TEST_F(GarbageCollectorTest, ManagedStaticsCountOnlyWithScripts)
{
    // The flag is both the input and the expected result: script statics are consulted only when
    // scripts are included, so the first texture is deleted and the second survives.
    for (const bool includeScripts : {false, true})
    {
        Texture2D* texture = MakeAsset<Texture2D>("StaticTexture");
        const int32_t instanceID = texture->GetInstanceID();
        FakeScripting::staticReferences = {instanceID};
        LogCapture capture;
        UnloadUnusedAssets(includeScripts);
        EXPECT_EQ(Object::IDToPointer(instanceID) != nullptr, includeScripts);
    }
}

// The managed runtime reports what its walk reached in batches, the last one
// when the walk finishes: a stored prefab held only by a scene script's field
// keeps its hierarchy, its components and what their own fields reference.
TEST_F(GarbageCollectorTest, APrefabHeldOnlyByAScriptFieldKeepsItsHierarchyAndWhatItsScriptsReference)
{
    // Marking must therefore still follow what arrives with the last report, after the walk itself
    // has ended.
    FakeScripting::reportAtFinish = true;
    Deroz::GameObject* scene = MakeBare("Scene");
    Object* sceneScript = AddComponentWithChecks(*scene, 114, MakeScript("Holder").AsManaged(), nullptr);
    ASSERT_NE(sceneScript, nullptr);

    Deroz::GameObject* prefab = MakeBare("Prefab");
    Deroz::GameObject* child = MakeBare("PrefabChild");
    TransformOf(*child).SetParent(&TransformOf(*prefab), 0);
    Object* childScript = AddComponentWithChecks(*child, 114, MakeScript("Part").AsManaged(), nullptr);
    ASSERT_NE(childScript, nullptr);
    Texture2D* sound = MakeAsset<Texture2D>("HeldByThePrefabsScript");
    Texture2D* unused = MakeAsset<Texture2D>("Unused");
    const std::vector<Object*> kept = {prefab, &TransformOf(*prefab), child, &TransformOf(*child), childScript, sound};
    // As persistent objects, the prefab's parts lose the protection that run-time scene objects
    // have, so only the script field can keep them. The texture stays non-persistent.
    for (Object* object : kept)
        object->SetIsPersistent(object != sound);
    // The chain runs from the scene script to the prefab, down its hierarchy to the child's
    // script, and from there to the texture. The texture is reached only if marking returns to
    // script fields after it has followed the hierarchy.
    FakeScripting::behaviourReferences[sceneScript->GetInstanceID()] = {prefab->GetInstanceID()};
    FakeScripting::behaviourReferences[childScript->GetInstanceID()] = {sound->GetInstanceID()};
    std::vector<int32_t> keptIDs;
    for (const Object* object : kept)
        keptIDs.push_back(object->GetInstanceID());
    const int32_t unusedID = unused->GetInstanceID();

    LogCapture capture;
    UnloadUnusedAssets(true);

    for (size_t i = 0; i < kept.size(); ++i)
        EXPECT_TRUE(Alive(kept[i], keptIDs[i])) << i;
    EXPECT_EQ(Object::IDToPointer(unusedID), nullptr);
}

TEST_F(GarbageCollectorTest, LoadingDuringMarkingIsReportedAndDeletionGoesOn)
{
    MakeAsset<Texture2D>("Unused");
    EngineCallbackRegistry::Get().collectUnusedAssetRoots.Register(&LoadSomethingWhileMarking);
    LogCapture capture;
    UnloadUnusedAssets(false);
    // Left registered, the callback would load another object in each later collection.
    EngineCallbackRegistry::Get().collectUnusedAssetRoots.Unregister(&LoadSomethingWhileMarking);

    const std::vector<std::string> lines = LoggedLines(capture);
    // The warning comes first, followed by the usual two lines of a collection.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes.");
    // The count is the change in live objects: one deleted, one loaded.
    EXPECT_EQ(capture.Entries()[1].text.rfind("\nUnloading 0 unused Assets", 0), 0u);
    // This counts destructions and not the net change, so it shows that the unused texture really
    // went although the line reports 0.
    EXPECT_EQ(FakeAssetDeletions::destructed.load(), 1);
}

TEST_F(GarbageCollectorTest, SixHundredDeletionsGoInBatchesOf256)
{
    std::vector<int32_t> ids;
    for (int i = 0; i < 600; ++i)
        ids.push_back(MakeAsset<Texture2D>("Bulk")->GetInstanceID());
    // An ID whose object is already gone gives an empty slot.
    ids.push_back(123457);

    // Without the thread each batch is finished when committed, so every
    // unregistration sees how many objects the batches before it deleted.
    FakeAssetDeletions::recordUnregistrations = true;
    // 601 IDs make batches of 256, 256 and 89 slots, the last with 88 objects and the empty slot.
    DestroyObjectsInBatches(ids.data(), static_cast<int32_t>(ids.size()));
    const std::vector<int>& seen = FakeAssetDeletions::destructedAtUnregistration;
    // The missing ID is never unregistered, hence 600 records. Objects of the first batch see 0
    // destructions before them, those of the second 256 and those of the third 512.
    ASSERT_EQ(seen.size(), 600u);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 0), 256);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 256), 256);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), 512), 88);
    EXPECT_EQ(FakeAssetDeletions::destructed.load(), 600);
}

// Linux lists each thread of a process as a directory under /proc/self/task, with the thread's
// name in its comm file. The parent entry leads to the process's own comm, so the main thread's
// name can appear twice: the result suits a search, not a count.
std::vector<std::string> ThreadNames()
{
    std::vector<std::string> names;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr)
        return names;
    while (const dirent* entry = readdir(tasks))
    {
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        // A thread may end between being listed and being read; its file then gives no line and it
        // is left out.
        if (std::getline(comm, name))
            names.push_back(name);
    }
    closedir(tasks);
    return names;
}

TEST_F(GarbageCollectorTest, DeleteThreadFreesEverythingBeforeItStops)
{
    ASSERT_TRUE(StartBatchDeleteThread());
    EXPECT_TRUE(IsBatchDeleteThreadRunning());
    // The thread names itself once it runs; Linux keeps 15 characters.
    EXPECT_TRUE(Eventually(
        []
        {
            const std::vector<std::string> names = ThreadNames();
            return std::find(names.begin(), names.end(), "BatchDeleteObje") != names.end();
        }));

    std::vector<int32_t> ids;
    for (int i = 0; i < 1000; ++i)
        ids.push_back(MakeAsset<Texture2D>("Bulk")->GetInstanceID());
    LogCapture capture;
    UnloadUnusedAssets(false);
    // The thread may still be freeing memory at this point. The IDs must stop finding objects when
    // the collection returns, not when the destructors have run.
    for (const int32_t instanceID : ids)
        EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);

    // A destroyed hierarchy goes through the same thread.
    Deroz::GameObject* root = MakeGameObject("Root", {33});
    Deroz::GameObject* child = MakeGameObject("Child", {33});
    // Parenting the transforms is what makes destroying the root take the child along.
    TransformOf(*child).SetParent(&TransformOf(*root), 0);
    const int32_t childID = child->GetInstanceID();
    DestroyObjectWithChecks(root, false);
    EXPECT_EQ(Object::IDToPointer(childID), nullptr);

    StopBatchDeleteThread();
    EXPECT_FALSE(IsBatchDeleteThreadRunning());
    // Exact only after the stop, when no batch is pending. The destroyed game objects do not add
    // to this count, which stays at the 1000 textures.
    EXPECT_EQ(FakeAssetDeletions::destructed.load(), 1000);
}

} // namespace
