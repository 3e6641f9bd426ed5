/*
 * Writes small serialized files, loads them through the PersistentManager and checks what arrives:
 * field values, flags, instance IDs, reported errors and the order of setup. A load has two
 * stages, a read that puts objects into a queue and an integration that makes them reachable by
 * instance ID and sets them up; some tests run both at once, others stop in between.
 * TestSerializedObject records what happens to it in static counters, hooks and a journal of text
 * entries, which the tests compare with exact expectations. Several tests also install script
 * hooks, plain function pointers whose state has to be static.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "Runtime/Files/Streams/BlockMemoryCacheWriter.h"
#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Persistent/LoadProgress.h"
#include "Runtime/Serialize/Persistent/PostLoadQueue.h"
#include "Runtime/Serialize/SerializedFile/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"

namespace
{

// The object's fields as its binary write lays them out (pointers as {0, 0}).
dynamic_array<uint8_t> ObjectBytes(Object& object)
{
    // The fields go through the same binary transfer as a file write, into a block cache. The
    // blocks are then copied into one contiguous array, because AddRawObject takes a single
    // pointer and size.
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    BinaryWriteTransfer transfer(kTransferOptionSerializedFile);
    transfer.GetCachedWriter().Init(&cache);
    object.TransferBinaryWrite(transfer);
    // The writer is ended before the length is asked for, so that the length covers everything the
    // transfer wrote.
    transfer.GetCachedWriter().End();
    dynamic_array<uint8_t> bytes(static_cast<size_t>(cache.GetFileLength()), MemoryLabel::TempAlloc);
    MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    reader.DirectRead(bytes.data(), 0, bytes.size());
    return bytes;
}

// The classes of the journal's after-load calls, in order.
std::vector<int32_t> SetupClassOrder()
{
    std::vector<int32_t> classes;
    for (const std::string& entry : TestJournal())
    {
        int classID = 0;
        int instanceID = 0;
        int mode = 0;
        // Only entries with all three numbers count. "setup 301 17 3" gives class 301, while
        // "check 17" does not match and is skipped.
        if (std::sscanf(entry.c_str(), "setup %d %d %d", &classID, &instanceID, &mode) == 3)
        {
            classes.push_back(classID);
        }
    }
    return classes;
}

class ObjectLoadingTests : public SerializedFileTest
{
protected:
    // Each object's value is its local identifier cut to 32 bits, so a test can tell from m_Value
    // which stored object it got. An identifier of 1 << 62 leaves the value 0.
    std::string WriteClasses(const std::string& name, std::initializer_list<std::pair<int64_t, int32_t>> objects,
                             SerializedFileWriterSettings settings = {})
    {
        SerializedFileWriter writer(settings);
        for (const auto& [localIdentifier, classID] : objects)
        {
            writer.AddObject(MakeSource(classID, static_cast<int32_t>(localIdentifier)), localIdentifier);
        }
        const std::string path = WriteFile(name, writer);
        // Cleared after the write, so that a test counts only the trees built while loading.
        TestSerializedObject::typeTreeBuilds = 0;
        return path;
    }

    // Gives the instance ID for a stored object without opening its file, so it can be called
    // before any load.
    int32_t IDOf(const std::string& path, const int64_t localIdentifier)
    {
        return GetPersistentManager().GetInstanceIDFromPathAndLocalID(path.c_str(), localIdentifier);
    }

    // A test asset's bytes followed by extra bytes no reader consumes.
    std::string WriteOversizedObject(const std::string& name, const int32_t classID, const size_t extra)
    {
        // Type trees are left out so that the reader has no stored layout to convert from and can
        // only compare sizes.
        SerializedFileWriterSettings settings;
        settings.typeTrees = false;
        SerializedFileWriter writer(settings);
        TestSerializedObject& source = MakeSource(classID, 9);
        source.m_Text = "abc";
        dynamic_array<uint8_t> bytes = ObjectBytes(source);
        // Kept from before the padding is added: this is the byte count a reader consumes, and the
        // file claims extra bytes more.
        m_ObjectSize = bytes.size();
        bytes.resize_initialized(bytes.size() + extra, 0);
        writer.AddRawObject(1, classID, classID, bytes.data(), bytes.size(), nullptr);
        return WriteFile(name, writer);
    }

    // Unpadded size of the object last written by WriteOversizedObject; each call replaces it.
    size_t m_ObjectSize = 0;
};

} // namespace

// Three objects of one class share one type record, so the current layout is built and compared
// with the stored tree once, not three times. The exact flags show that no conversion option was
// added to the read.
TEST_F(ObjectLoadingTests, SameLayoutReadsPlainlyAndComparesTheTreesOncePerType)
{
    const std::string path =
        WriteClasses("plain.assets", {{1, kTestAssetClassID}, {2, kTestAssetClassID}, {3, kTestAssetClassID}});
    ASSERT_EQ(GetPersistentManager().LoadWholeFile(path.c_str()), 0);
    for (const int64_t localIdentifier : {1, 2, 3})
    {
        auto* loaded = dynamic_cast<TestSerializedObject*>(Object::IDToPointer(IDOf(path, localIdentifier)));
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->m_Value, localIdentifier);
        EXPECT_EQ(loaded->lastReadFlags,
                  kTransferOptionSerializedFile | kSerializedFileReadOption | kTransferOptionThreadedObjectRead);
        EXPECT_TRUE(loaded->IsPersistent());
    }
    EXPECT_EQ(TestSerializedObject::typeTreeBuilds, 1);
}

// A field whose type changed is converted, a field the file lacks keeps its default, and an
// unchanged field is read as it is.
TEST_F(ObjectLoadingTests, ChangedLayoutReadsThroughTheStoredTree)
{
    SerializedFileWriter writer({});
    TestSerializedObject& source = MakeSource(kTestAssetClassID, 31);
    source.m_Text = "kept";
    writer.AddObject(source, 1);
    const std::string path = WriteFile("old.assets", writer);

    // Switched only after the file is written, so the stored tree describes the old layout while
    // the load uses the new one. The stored integer 31 then has to arrive as 31.0f.
    TestSerializedObject::upgradedLayout = true;
    TestSerializedObject* loaded = Load(path, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_ValueAsFloat, 31.0f);
    EXPECT_EQ(loaded->m_Added, 77); // absent from the stored tree: Reset's value
    EXPECT_EQ(std::string(loaded->m_Text.c_str()), "kept");
    GetPersistentManager().LockMain();
    // The type record keeps the outcome of the comparison, which shows that the values above came
    // through the stored tree and not from a plain read.
    EXPECT_EQ(
        GetPersistentManager().GetSerializedFile(path.c_str())->GetOrAddTypeRecord(kTestAssetClassID).conversionState,
        StoredTypeRecord::kLayoutDiffers);
    GetPersistentManager().UnlockMain();
    EXPECT_TRUE(Errors().empty());
}

// Without type trees nothing is converted: a size difference is reported and the load
// goes on, with the script behaviour's own wording.
TEST_F(ObjectLoadingTests, LayoutMismatchWithoutTypeTreesIsReportedByClass)
{
    const std::string asset = WriteOversizedObject("asset.assets", kTestAssetClassID, 8);
    TestSerializedObject* loaded = Load(asset, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 9);
    // Copied here because the next WriteOversizedObject replaces m_ObjectSize. The same number
    // serves for the two behaviour files, as both classes write the same fields for this test
    // object.
    const size_t read = m_ObjectSize;
    EXPECT_EQ(ErrorCount("Mismatched serialization in the builtin class 'TestAsset'. (Read " + std::to_string(read) +
                         " bytes but expected " + std::to_string(read + 8) + " bytes)"),
              1u);

    // Class 114 takes the script wording. With no hook set yet, no script name can be given, so
    // the message says the script is unknown.
    const std::string behaviour = WriteOversizedObject("behaviour.assets", 114, 4);
    ASSERT_NE(Load(behaviour, 1), nullptr);
    const std::string expected = "A script behaviour (script unknown or not yet loaded) has a different serialization "
                                 "layout when loading. (Read " +
                                 std::to_string(read) + " bytes but expected " + std::to_string(read + 4) +
                                 " bytes)\nDid you #ifdef DEROZ_EDITOR a section of your serialized properties in "
                                 "any of your scripts?";
    EXPECT_EQ(ErrorCount(expected), 1u);

    // With a hook that names the script, the same mismatch is reported with that name. The file
    // gets a new name so that its object is loaded afresh, and the differing text keeps the two
    // error counts apart.
    SerializedScriptHooks hooks{};
    hooks.getLoadedScriptClassName = [](Object*) -> const char* { return "PlayerController"; };
    SetSerializedScriptHooks(hooks);
    const std::string known = WriteOversizedObject("known.assets", 114, 4);
    ASSERT_NE(Load(known, 1), nullptr);
    EXPECT_EQ(ErrorCount("A script behaviour (probably PlayerController?) has a different serialization layout when "
                         "loading. (Read " +
                         std::to_string(read) + " bytes but expected " + std::to_string(read + 4) +
                         " bytes)\nDid you #ifdef DEROZ_EDITOR a section of your serialized properties in any of your "
                         "scripts?"),
              1u);
}

// The file has no type trees and names another engine version, yet its object must load with its
// value intact, marked by the built-in resource read flag and the hide flags.
TEST_F(ObjectLoadingTests, BuiltinResourceObjectsComeOutHidden)
{
    SerializedFileWriterSettings settings;
    settings.typeTrees = false;
    settings.engineVersion = "an older engine";
    SerializedFileWriter writer(settings);
    writer.AddObject(MakeSource(kTestAssetClassID, 4), 1);
    const std::string path = WriteFile("default resources", writer);
    // Maps the name used for loading to the file just written, so Load goes by the built-in
    // resource name and not by the place on disk.
    GetPersistentManager().SetPathRemap("library/deroz default resources", path.c_str());

    TestSerializedObject* loaded = Load("library/deroz default resources", 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetHideFlags(), 0x3F);
    EXPECT_EQ(loaded->m_Value, 4);
    EXPECT_NE(loaded->lastReadFlags & kBuiltinResourceFileOption, 0u);
}

// The sizes tell the images apart: slot 0 is the 5 bytes of .resG and slot 1 the 9 bytes of .res.
// The .resS file exists too but must not appear, so slot 2 stays null.
TEST_F(ObjectLoadingTests, CompanionFilesReachNativeReadsAsResourceImages)
{
    const std::string path = WriteClasses("companions.assets", {{1, kTestAssetClassID}});
    ASSERT_TRUE(WriteBytesToFile("12345", 5, path + ".resG"));
    ASSERT_TRUE(WriteBytesToFile("123456789", 9, path + ".res"));
    ASSERT_TRUE(WriteBytesToFile("streamed", 8, path + ".resS"));

    TestSerializedObject* loaded = Load(path, 1);
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->seenImages[0], nullptr);
    ASSERT_NE(loaded->seenImages[1], nullptr);
    EXPECT_EQ(loaded->seenImages[0]->GetSize(), 5u);
    // The image is raw file data with no terminating zero, so the string is built with an explicit
    // length.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(loaded->seenImages[1]->GetData()), 9), "123456789");
    EXPECT_EQ(loaded->seenImages[2], nullptr);
}

// One dereference has to open the file, read the object, register it and set it up. The journal
// holds exactly one setup entry, and nothing stays behind in the queue.
TEST_F(ObjectLoadingTests, DereferenceIntoAnUnopenedFileLoadsAndIntegratesInOneCall)
{
    const std::string path = WriteClasses("unopened.assets", {{4, kTestAssetClassID}});
    const int32_t instanceID = IDOf(path, 4);
    EXPECT_FALSE(GetPersistentManager().IsFileOpen(path.c_str()));

    TestSerializedObject* loaded = Load(path, 4);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(GetPersistentManager().IsFileOpen(path.c_str()));
    EXPECT_EQ(Object::IDToPointer(instanceID), loaded);
    EXPECT_EQ(loaded->threadedSetups, 1);
    EXPECT_EQ(TestJournal(), std::vector<std::string>{"setup 301 " + std::to_string(instanceID) + " 3"});
    EXPECT_EQ(GetPersistentManager().GetQueuedObject(instanceID), nullptr);
}

TEST_F(ObjectLoadingTests, ReadyQueuedObjectIsIntegratedWithoutASecondRead)
{
    const std::string path = WriteClasses("queued.assets", {{1, kTestAssetClassID}});
    const int32_t instanceID = IDOf(path, 1);
    int reads = 0;
    // Counts actual reads, so that the check after LoadObject can tell integrating a queued object
    // from reading it again.
    TestSerializedObject::onRead = [&reads](TestSerializedObject&) { ++reads; };

    LoadProgress progress;
    GetPersistentManager().ReadObjectsIntoQueue(&instanceID, 1, progress);
    Object* queued = GetPersistentManager().GetReadyQueuedObject(instanceID);
    ASSERT_NE(queued, nullptr);
    // A queued object is complete but not yet in the ID map; only integration makes it visible
    // there.
    EXPECT_EQ(Object::IDToPointer(instanceID), nullptr);
    EXPECT_EQ(reads, 1);

    // Must return the very pointer that was queued. A second read would raise the count to 2 or
    // produce another object.
    EXPECT_EQ(GetPersistentManager().LoadObject(instanceID), queued);
    EXPECT_EQ(Object::IDToPointer(instanceID), queued);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(TestJournal().size(), 1u);
}

// The class picks the bucket and the bucket outranks the instance ID. Class 58 is local 6 and
// class 50 local 7, yet 50 is set up first; the script class 114 is local 1 and comes last.
TEST_F(ObjectLoadingTests, IntegrationRunsBucketsInClassOrderAndLowerIDsFirst)
{
    const std::string path = WriteClasses("scene.level", {{1, 114},
                                                          {2, 4},
                                                          {3, kTestManagerClassID},
                                                          {4, kTestAssetClassID},
                                                          {5, 1},
                                                          {6, 58},
                                                          {7, 50},
                                                          {8, 223},
                                                          {9, 224},
                                                          {10, 95},
                                                          {11, kTestAssetClassID},
                                                          {12, kTestManagerClassID}});
    ASSERT_EQ(GetPersistentManager().LoadWholeFile(path.c_str()), 0);
    const std::vector<int32_t> expected = {kTestManagerClassID,
                                           kTestManagerClassID,
                                           kTestAssetClassID,
                                           kTestAssetClassID,
                                           223,
                                           224,
                                           50,
                                           58,
                                           4,
                                           1,
                                           95,
                                           114};
    EXPECT_EQ(SetupClassOrder(), expected);
    // Within a bucket the lower instance ID first: local 3 before 12, 2 (Transform) before 5.
    const auto position = [](const int32_t instanceID)
    {
        const std::vector<std::string>& journal = TestJournal();
        for (size_t i = 0; i < journal.size(); ++i)
        {
            // The space on both sides keeps a short ID from matching inside a longer one, as 12
            // would in 112. It also skips "check" entries, which end with the ID.
            if (journal[i].find(" " + std::to_string(instanceID) + " ") != std::string::npos)
                return static_cast<int>(i);
        }
        return -1;
    };
    EXPECT_LT(position(IDOf(path, 3)), position(IDOf(path, 12)));
    EXPECT_LT(position(IDOf(path, 2)), position(IDOf(path, 5)));
    // Classes 156 and 54 are not in the file, so their buckets are asked for directly.
    EXPECT_EQ(PostLoadQueue::BucketForClass(kTestAssetClassID), 2);
    EXPECT_EQ(PostLoadQueue::BucketForClass(156), 1);
    EXPECT_EQ(PostLoadQueue::BucketForClass(54), 5);
}

// Buckets still come first: the asset is added last but set up before the scripts. Among the
// scripts, -100 goes before 0, and equal orders keep the order in which they were added.
TEST_F(ObjectLoadingTests, ActivationSetsUpScriptsByExecutionOrder)
{
    // Static because the hook is a lambda without captures and can reach only static state. An
    // object missing from the map gets order 0.
    static std::map<const Object*, int> executionOrders;
    SerializedScriptHooks hooks{};
    hooks.getScriptExecutionOrder = [](const Object& behaviour)
    { return static_cast<int32_t>(executionOrders[&behaviour]); };
    SetSerializedScriptHooks(hooks);

    TestSerializedObject& late = MakeSource(114);
    TestSerializedObject& early = MakeSource(114);
    TestSerializedObject& lowerID = MakeSource(114);
    TestSerializedObject& asset = MakeSource(kTestAssetClassID);
    executionOrders = {{&late, 0}, {&early, -100}, {&lowerID, 0}};
    // Makes the tie meaningful. Both have order 0, and sorting by ID would put lowerID first,
    // while the expected journal has late first, as added.
    ASSERT_GT(late.GetInstanceID(), lowerID.GetInstanceID());

    PostLoadQueue queue(MemoryLabel::TempAlloc);
    queue.Add(&late);
    queue.Add(&early);
    queue.Add(&lowerID);
    queue.Add(&asset);
    queue.SetupAll(8, true);
    const auto id = [](const Object& object) { return std::to_string(object.GetInstanceID()); };
    // Every check of a bucket comes before its first setup: the three scripts are all checked,
    // then all set up.
    const std::vector<std::string> expected = {"check " + id(asset),           "setup 301 " + id(asset) + " 8",
                                               "check " + id(early),           "check " + id(late),
                                               "check " + id(lowerID),         "setup 114 " + id(early) + " 8",
                                               "setup 114 " + id(late) + " 8", "setup 114 " + id(lowerID) + " 8"};
    EXPECT_EQ(TestJournal(), expected);
    // The map outlives the test, so its pointers to this test's objects are dropped.
    executionOrders.clear();
}

// Unlike the activation setup above, which keeps the added order for ties, SortAndSetupAll has to
// give the same sequence however the objects were added.
TEST_F(ObjectLoadingTests, LoadSetupRunsEachBucketInAscendingInstanceIDs)
{
    std::vector<TestSerializedObject*> made = {&MakeSource(kTestAssetClassID), &MakeSource(kTestAssetClassID),
                                               &MakeSource(kTestAssetClassID)};
    // Sorted here so that the test doesn't depend on whether new objects get rising or falling
    // IDs.
    std::sort(made.begin(), made.end(),
              [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    TestSerializedObject& first = *made[0];
    TestSerializedObject& second = *made[1];
    TestSerializedObject& third = *made[2];
    const auto setup = [](const Object& object)
    { return "setup " + std::to_string(kTestAssetClassID) + " " + std::to_string(object.GetInstanceID()) + " 5"; };
    const std::vector<std::string> expected = {setup(first), setup(second), setup(third)};

    // The ascending order and its two rotations, so that each object is added first once.
    const std::vector<std::vector<TestSerializedObject*>> orders = {
        {&first, &second, &third}, {&third, &first, &second}, {&second, &third, &first}};
    for (const std::vector<TestSerializedObject*>& order : orders)
    {
        // The same objects are set up again in each round, so earlier entries have to go before
        // the comparison.
        TestJournal().clear();
        PostLoadQueue queue(MemoryLabel::TempAlloc);
        for (TestSerializedObject* object : order)
            queue.Add(object);
        queue.SortAndSetupAll(5);
        EXPECT_EQ(TestJournal(), expected);
    }
}

// A scene's objects wait in a queue of their own until the scene activates;
// other batches registering meanwhile must still see them as being loaded,
// else references into the scene recorded during its read are dropped.
TEST_F(ObjectLoadingTests, ObjectsParkedForALaterRegistrationStayLoadingAcrossOtherBatches)
{
    const std::string scene = WriteClasses("parked.level", {{1, kTestAssetClassID}, {2, kTestAssetClassID}});
    const std::string other = WriteClasses("other.assets", {{1, kTestAssetClassID}});
    // Both are static for the hook, which cannot capture. Static data also survives a repeated run
    // of the test, hence the clear below.
    static int32_t watched = 0;
    static std::vector<bool> loadingAtRegistration;
    loadingAtRegistration.clear();
    SerializedScriptHooks hooks{};
    hooks.objectsRegistered = [](const bool wholeBatch)
    {
        // Records whether the watched object can be found at the moment some batch is registered,
        // which is when a reference to it would be resolved.
        if (wholeBatch)
            loadingAtRegistration.push_back(FindObjectIncludingLoading(watched, 1) != nullptr);
    };
    SetSerializedScriptHooks(hooks);

    PersistentManager& manager = GetPersistentManager();
    LoadProgress progress;
    const int64_t localIdentifiers[] = {1, 2};
    int32_t instanceIDs[2] = {0, 0};
    ASSERT_EQ(manager.ReadWholeFileIntoQueue(scene.c_str(), localIdentifiers, instanceIDs, 2, false, progress), 0);
    PostLoadQueue parked(MemoryLabel::TempAlloc);
    // Takes the two objects out of the manager's own queue, so integrating another file no longer
    // touches them. The manager still has to find them through the parked queue.
    manager.MoveQueuedObjectsToPostLoadQueue(instanceIDs, 2, parked);
    watched = instanceIDs[1];
    ASSERT_NE(parked.Find(watched), nullptr);

    ASSERT_EQ(manager.LoadWholeFile(other.c_str()), 0);
    // Exactly one batch was registered, that of the other file, and the parked object was found
    // during it although it is not in the ID map.
    EXPECT_EQ(loadingAtRegistration, std::vector<bool>{true});
    EXPECT_EQ(Object::IDToPointer(watched), nullptr);
    EXPECT_EQ(FindObjectIncludingLoading(watched, 1), parked.Find(watched));

    // Ends the manager's knowledge of the parked queue. Until RegisterObjects runs, the object is
    // neither live nor known as loading, so the lookup gives null; registering then fires the hook
    // a second time, with the object found as a live one.
    manager.ReleaseParkedQueue(parked);
    EXPECT_EQ(FindObjectIncludingLoading(watched, 1), nullptr);
    parked.RegisterObjects();
    EXPECT_EQ(loadingAtRegistration, (std::vector<bool>{true, true}));
    EXPECT_EQ(Object::IDToPointer(watched), parked.Find(watched));
}

// IDs follow the local identifier in steps of 2 from a common base: 10002 + 2 * 1 = 10004, 10002 +
// 2 * 2 = 10006 and 10002 + 2 * 5 = 10012. The unused locals 3 and 4 leave a gap.
TEST_F(ObjectLoadingTests, ContiguousWholeFileLoadAllocatesIDsArithmetically)
{
    const std::string path =
        WriteClasses("contiguous.assets", {{1, kTestAssetClassID}, {2, kTestAssetClassID}, {5, kTestAssetClassID}});
    PersistentManager& manager = GetPersistentManager();
    // Fixes where allocation starts, so the literal IDs below can be expected.
    manager.SkipReservedInstanceIDs();
    LoadProgress progress;
    ASSERT_EQ(manager.ReadWholeFileIntoQueue(path.c_str(), nullptr, nullptr, -1, true, progress), 0);
    EXPECT_EQ(manager.GetRemapper().GetHighestInstanceID(), 10012);
    // The range serves only during the read; afterwards the remapper must not hold one, and the
    // objects are not persistent.
    EXPECT_FALSE(manager.GetRemapper().HasContiguousRange());
    manager.IntegrateAllQueuedObjects();
    for (const auto& [instanceID, value] : {std::pair{10004, 1}, std::pair{10006, 2}, std::pair{10012, 5}})
    {
        auto* loaded = dynamic_cast<TestSerializedObject*>(Object::IDToPointer(instanceID));
        ASSERT_NE(loaded, nullptr) << instanceID;
        EXPECT_EQ(loaded->m_Value, value);
        EXPECT_FALSE(loaded->IsPersistent());
    }
    // The next single ID follows the highest of the range, 10012 + 2, and does not fill the gap.
    EXPECT_EQ(manager.GetInstanceIDFromPathAndLocalID("next.assets", 1), 10014);
    EXPECT_EQ(manager.ReadWholeFileIntoQueue(PathOf("missing").c_str(), nullptr, nullptr, -1, true, progress), 1);
}

// Identifiers no range can hold (negative, or past the positive instance IDs)
// are given IDs one by one, yet the objects stay the load's own: not
// persistent, their identities forgotten, so a second load makes new objects.
TEST_F(ObjectLoadingTests, ContiguousLoadOfIdentifiersNoRangeHoldsReadsObjectsThatAreNotPersistent)
{
    struct Case
    {
        const char* name;
        int64_t low;
        int64_t high;
    };
    // The first case has a negative identifier; in the second the distance between 1 and 1 << 62
    // is far beyond 32-bit instance IDs.
    for (const Case& test : {Case{"negative.level", -3, 1}, Case{"huge.level", 1, int64_t(1) << 62}})
    {
        SCOPED_TRACE(test.name);
        const std::string path =
            WriteClasses(test.name, {{test.low, kTestAssetClassID}, {test.high, kTestAssetClassID}});
        PersistentManager& manager = GetPersistentManager();
        const int64_t localIdentifiers[] = {test.low, test.high};
        int32_t first[2] = {0, 0};
        int32_t second[2] = {0, 0};
        LoadProgress progress;
        ASSERT_EQ(manager.ReadWholeFileIntoQueue(path.c_str(), localIdentifiers, first, 2, true, progress), 0);
        // Read again before anything is integrated. Had the first load left its identities behind,
        // the same IDs would come back and the comparison below would fail.
        ASSERT_EQ(manager.ReadWholeFileIntoQueue(path.c_str(), localIdentifiers, second, 2, true, progress), 0);
        EXPECT_FALSE(manager.GetRemapper().HasContiguousRange());
        manager.IntegrateAllQueuedObjects();
        for (int i = 0; i < 2; ++i)
        {
            EXPECT_NE(first[i], second[i]);
            for (const int32_t instanceID : {first[i], second[i]})
            {
                auto* loaded = dynamic_cast<TestSerializedObject*>(Object::IDToPointer(instanceID));
                ASSERT_NE(loaded, nullptr) << instanceID;
                // Cut to 32 bits just as WriteClasses did when it stored the value, so the huge
                // identifier is compared as 0.
                EXPECT_EQ(loaded->m_Value, static_cast<int32_t>(localIdentifiers[i]));
                EXPECT_FALSE(loaded->IsPersistent());
            }
        }
    }
}

// The failure is not remembered: each load tries again and reports again, so two loads give two
// errors.
TEST_F(ObjectLoadingTests, StrippedClassIsReportedOnEveryDereferenceAndResolvesToNull)
{
    SerializedFileWriter writer({});
    const uint32_t data = 0;
    writer.AddRawObject(1, kTestStrippedClassID, kTestStrippedClassID, &data, sizeof(data), nullptr);
    const std::string path = WriteFile("stripped.assets", writer);
    const std::string message = "Could not produce class with ID 302.\nThis could be caused by a class being stripped "
                                "from the build even though it is needed. Try disabling 'Strip Engine Code' in Player "
                                "Settings.";
    EXPECT_EQ(Load(path, 1), nullptr);
    EXPECT_EQ(Load(path, 1), nullptr);
    EXPECT_EQ(ErrorCount(message), 2u);
    // Registered and not abstract: available, though this build cannot make one.
    EXPECT_TRUE(GetPersistentManager().IsObjectAvailableInFile(IDOf(path, 1)));
}

TEST_F(ObjectLoadingTests, LoadProgressCountsObjectsAndCallsBack)
{
    std::atomic<float> output{-1.0f};
    // With nothing to count, the total is zero, and Advance has to report full progress instead of
    // a division by zero.
    LoadProgress empty;
    empty.progressOutput = &output;
    empty.Advance();
    EXPECT_EQ(output.load(), 1.0f);

    SerializedFileWriter writer({});
    for (const int64_t localIdentifier : {1, 2, 3})
    {
        writer.AddObject(MakeSource(kTestAssetClassID), localIdentifier);
    }
    const uint32_t data = 0;
    writer.AddRawObject(4, kTestStrippedClassID, kTestStrippedClassID, &data, sizeof(data), nullptr);
    const std::string path = WriteFile("progress.assets", writer);
    LoadProgress progress;
    progress.progressOutput = &output;
    // Progress is scaled by the weight: after the last of three objects it is 3 / 3 * 0.5 = 0.5.
    progress.weight = 0.5f;
    std::vector<int32_t> seen;
    // The callback is a plain function, so the vector is handed over through the user pointer. It
    // runs for each object as it is read, in the order of the local identifiers.
    progress.callbacks.push_back({[](Object* object, void* user)
                                  { static_cast<std::vector<int32_t>*>(user)->push_back(object->GetInstanceID()); },
                                  &seen});
    ASSERT_EQ(GetPersistentManager().ReadWholeFileIntoQueue(path.c_str(), nullptr, nullptr, -1, false, progress), 0);
    // The stripped class is not loadable and not counted.
    EXPECT_EQ(progress.total, 3.0f);
    EXPECT_EQ(output.load(), 0.5f);
    EXPECT_EQ(seen, (std::vector<int32_t>{IDOf(path, 1), IDOf(path, 2), IDOf(path, 3)}));
    // The read left three objects in the queue; integrating them keeps the test from ending with
    // objects pending.
    GetPersistentManager().IntegrateAllQueuedObjects();
}

TEST_F(ObjectLoadingTests, DereferenceWhileReadingIsRefusedAndTheReadGoesOn)
{
    const std::string path = WriteClasses("recursive.assets", {{1, kTestAssetClassID}, {2, kTestAssetClassID}});
    const int32_t other = IDOf(path, 2);
    // A non-null marker, so that a null found later proves that the hook ran and LoadObject
    // refused.
    Object* seenDuringRead = reinterpret_cast<Object*>(1);
    TestSerializedObject::onRead = [&seenDuringRead, other](TestSerializedObject&)
    {
        TestSerializedObject::onRead = nullptr;
        seenDuringRead = GetPersistentManager().LoadObject(other);
    };
    TestSerializedObject* loaded = Load(path, 1);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->m_Value, 1);
    EXPECT_EQ(seenDuringRead, nullptr);
    EXPECT_EQ(ErrorCount("Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                         "(Constructors of C# classes may not load objects either eg. EditorGUIUtility.TextContent "
                         "should be moved to OnEnable. See stacktrace.)"),
              1u);
    // The refusal leaves no mark on the object: once no read is running, it loads as usual.
    EXPECT_NE(Load(path, 2), nullptr);
}

// The caller of LoadObject looked in the ID map before another thread
// integrated the object: asked while a read runs, the live object comes back
// and nothing is refused.
TEST_F(ObjectLoadingTests, AnObjectLiveByTheTimeOfTheLoadIsReturnedWhileReading)
{
    const std::string path = WriteClasses("live-during-read.assets", {{1, kTestAssetClassID}, {2, kTestAssetClassID}});
    // Loaded in full first, so that it is live when the read of object 1 asks for it.
    TestSerializedObject* const other = Load(path, 2);
    ASSERT_NE(other, nullptr);
    Object* seenDuringRead = nullptr;
    TestSerializedObject::onRead = [&seenDuringRead, id = other->GetInstanceID()](TestSerializedObject&)
    {
        TestSerializedObject::onRead = nullptr;
        seenDuringRead = GetPersistentManager().LoadObject(id);
    };
    ASSERT_NE(Load(path, 1), nullptr);
    EXPECT_EQ(seenDuringRead, other);
    EXPECT_EQ(ErrorCount("Recursive Serialization is not supported. You can't dereference a PPtr while loading. "
                         "(Constructors of C# classes may not load objects either eg. EditorGUIUtility.TextContent "
                         "should be moved to OnEnable. See stacktrace.)"),
              0u);
}

// A reload overwrites the fields of the existing object and sets it up once more; it does not make
// a new object. It works only while the object is tied to a file.
TEST_F(ObjectLoadingTests, ReloadFromDiskRestoresTheStoredFields)
{
    const std::string path = WriteClasses("reload.assets", {{1, kTestAssetClassID}});
    TestSerializedObject* loaded = Load(path, 1);
    ASSERT_NE(loaded, nullptr);
    loaded->m_Value = 1000;
    TestJournal().clear();
    EXPECT_TRUE(GetPersistentManager().ReloadFromDisk(loaded));
    EXPECT_EQ(loaded->m_Value, 1);
    EXPECT_EQ(TestJournal().size(), 1u);

    TestSerializedObject& runtime = MakeSource(kTestAssetClassID);
    EXPECT_FALSE(GetPersistentManager().ReloadFromDisk(&runtime));
    EXPECT_EQ(ErrorCount("Trying to reload asset from disk that is not stored on disk"), 1u);
    // Cuts the object's tie to its file, so it is refused like the runtime object that never had
    // one, and the same error is counted a second time.
    GetPersistentManager().MakeObjectUnpersistent(loaded->GetInstanceID(), 0);
    EXPECT_FALSE(GetPersistentManager().ReloadFromDisk(loaded));
    EXPECT_EQ(ErrorCount("Trying to reload asset from disk that is not stored on disk"), 2u);
}
