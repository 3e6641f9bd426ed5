/*
 * Checks how PPtr and ResolvedPPtr fields become bytes and find their objects again. In memory a
 * pointer is stored as its instance ID and a zero path ID; with the serialized-file option it is a
 * file ID and path ID mapped through FakePersistentManager, which such tests create first. The
 * fixture makes one game object and one component, and most tests pass a PointerHolder to them
 * through a transfer. Holders that are read into often start out non-null, so a null result shows
 * that the read overwrote them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/PPtr/FakePersistentManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Objects/PPtr/ResolvedPPtr.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Support/LogCapture.h"

namespace
{

class TestGameObject : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 1;
    explicit TestGameObject(const MemoryLabel label) : EditorExtension(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
};

class TestComponent : public EditorExtension
{
public:
    static constexpr int32_t kClassID = 2;
    explicit TestComponent(const MemoryLabel label) : EditorExtension(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
};

void RegisterTestClasses()
{
    EditorExtension::RegisterClassInfo();
    // The IDs must match the kClassID of the test types. The names given here are the ones that
    // show up in type trees and messages, as in PPtr<GameObject>, not the C++ type names.
    Object::RegisterClass(1, 18, "GameObject", sizeof(TestGameObject), &ProduceObject<TestGameObject>, false);
    Object::RegisterClass(2, 18, "Component", sizeof(TestComponent), &ProduceObject<TestComponent>, false);
}

// A component's reference to its game object, and a plain pointer field.
struct PointerHolder
{
    // The order of the transfers below fixes the layout: m_GameObject takes the first 12 bytes and
    // m_Other the next 12.
    ResolvedPPtr<TestGameObject> m_GameObject;
    PPtr<TestComponent> m_Other;

    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The type-tree and remap tests expect this flag value literally, so a change here has to
        // be made there too.
        transfer.Transfer(m_GameObject, "m_GameObject", 0x10041);
        transfer.Transfer(m_Other, "m_Other");
    }
};

// The same holder as an older layout stored it: pointers without m_PathID.
struct FileIDOnly
{
    int32_t m_FileID = 0;
    // The same type name as the current pointer field has, so the stored field differs from it
    // only by the absent m_PathID.
    static const char* GetTypeString() { return "PPtr<GameObject>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FileID, "m_FileID");
    }
};

struct OldPointerHolder
{
    FileIDOnly m_GameObject;
    static const char* GetTypeString() { return "Holder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject", 0x10041);
    }
};

template <class T>
void AppendBytes(std::vector<uint8_t>& bytes, const T value)
{
    // The old size is taken before the resize, as it is the offset of the new value. The bytes are
    // copied in the host's order.
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// Appending the fields one by one gives 4 + 8 = 12 bytes; a struct with the same members could
// have padding between them.
std::vector<uint8_t> PointerBytes(const int32_t fileID, const int64_t pathID)
{
    std::vector<uint8_t> bytes;
    AppendBytes(bytes, fileID);
    AppendBytes(bytes, pathID);
    return bytes;
}

class PPtrTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        // The base SetUp clears the persistence hooks and registers the classes, so installing the
        // pointer hooks and creating objects have to come after it.
        ObjectModelTest::SetUp();
        InstallPersistentPointerHooks();
        // The order matters: the first fresh ID is -12 and the second -14, and a test below
        // expects those values in the bytes.
        gameObject = static_cast<TestGameObject*>(Create(1));
        component = static_cast<TestComponent*>(Create(2));
    }

    void RegisterClasses() override { RegisterClassCallbacks(1, &RegisterTestClasses, nullptr, nullptr, nullptr); }

    // Instance ID 0 asks for a fresh negative ID; another value, such as 100, is used as given.
    static Object* Create(const int32_t classID, const int32_t instanceID = 0)
    {
        return Object::CreateByClassID(classID, instanceID, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    }

    TestGameObject* gameObject = nullptr;
    TestComponent* component = nullptr;
};

TEST_F(PPtrTests, NullPointerWritesTwelveZeroBytesAndReadsBackNull)
{
    FakePersistentManager manager;
    PPtr<TestComponent> null;
    EXPECT_EQ(WriteBinary(null, kTransferOptionSerializedFile), std::vector<uint8_t>(12, 0));

    PPtr<TestComponent> read(component);
    ReadBinary<BinaryReadTransfer>(std::vector<uint8_t>(12, 0), read, kTransferOptionSerializedFile);
    EXPECT_TRUE(read.IsNull());
    EXPECT_EQ(static_cast<TestComponent*>(read), nullptr);
}

TEST_F(PPtrTests, InMemoryPointerIsTheInstanceIDAndAZeroPathID)
{
    // Guards the literal IDs below, which hold only while the fixture creates the game object
    // first.
    ASSERT_EQ(gameObject->GetInstanceID(), -12);
    PointerHolder holder{gameObject, component};
    EXPECT_EQ(WriteBinary(holder),
              []
              {
                  std::vector<uint8_t> bytes = PointerBytes(-12, 0);
                  const std::vector<uint8_t> second = PointerBytes(-14, 0);
                  bytes.insert(bytes.end(), second.begin(), second.end());
                  return bytes;
              }());
}

TEST_F(PPtrTests, InMemoryPointerRoundTripsThroughEveryTransferKind)
{
    PointerHolder written{gameObject, component};

    PointerHolder binary;
    ReadBinary<BinaryReadTransfer>(WriteBinary(written), binary);
    EXPECT_EQ(static_cast<TestGameObject*>(binary.m_GameObject), gameObject);
    EXPECT_EQ(static_cast<TestComponent*>(binary.m_Other), component);

    PointerHolder swapped;
    // The writer swaps the bytes and the reader swaps them back, so both sides have to be told.
    ReadBinary<SwappedBinaryReadTransfer>(WriteBinary(written, kTransferOptionSwapBytes), swapped);
    EXPECT_EQ(static_cast<TestGameObject*>(swapped.m_GameObject), gameObject);
    EXPECT_EQ(static_cast<TestComponent*>(swapped.m_Other), component);

    TypeTree tree;
    // The root's 24 is two pointers of 4 + 8 bytes. For the children's flags, 0x10041 already
    // contains 0x1 and stays as it is, while m_Other's 0x0 becomes 0x1.
    BuildTypeTree(written, tree);
    // The pointer children carry 0x1 and inherit the field's flags.
    EXPECT_EQ(DumpTypeTree(tree), "Holder Base 24 0 0 1 0x0\n"
                                  "  PPtr<GameObject> m_GameObject 12 1 0 1 0x10041\n"
                                  "    int m_FileID 4 2 0 1 0x10041\n"
                                  "    SInt64 m_PathID 8 3 0 1 0x10041\n"
                                  "  PPtr<Component> m_Other 12 4 0 1 0x0\n"
                                  "    int m_FileID 4 5 0 1 0x1\n"
                                  "    SInt64 m_PathID 8 6 0 1 0x1\n");

    PointerHolder converted;
    ReadConverted(tree, WriteBinary(written), converted);
    EXPECT_EQ(static_cast<TestGameObject*>(converted.m_GameObject), gameObject);
    EXPECT_EQ(static_cast<TestComponent*>(converted.m_Other), component);
}

TEST_F(PPtrTests, FileRelativePointersMapThroughThePersistentManager)
{
    FakePersistentManager manager;
    Object* persistent = Create(1, 100);
    manager.Add(0, 5, 100);
    // The component has a fresh negative ID but is listed in the table, so it is written as file
    // 1, path 7 and not by its instance ID.
    manager.Add(1, 7, component->GetInstanceID());

    PointerHolder written{static_cast<TestGameObject*>(persistent), component};
    std::vector<uint8_t> expected = PointerBytes(0, 5);
    const std::vector<uint8_t> second = PointerBytes(1, 7);
    expected.insert(expected.end(), second.begin(), second.end());
    const std::vector<uint8_t> bytes = WriteBinary(written, kTransferOptionSerializedFile);
    EXPECT_EQ(bytes, expected);

    PointerHolder read;
    ReadBinary<BinaryReadTransfer>(bytes, read, kTransferOptionSerializedFile);
    EXPECT_EQ(static_cast<Object*>(static_cast<TestGameObject*>(read.m_GameObject)), persistent);
    EXPECT_EQ(read.m_Other.GetInstanceID(), component->GetInstanceID());

    // A file ID outside the table or path ID 0 reads as null, without a message.
    LogCapture capture;
    PointerHolder unknown{gameObject, component};
    // The pair (9, 5) is not in the table although path 5 exists in file 0, so both parts have to
    // match.
    std::vector<uint8_t> unknownBytes = PointerBytes(9, 5);
    const std::vector<uint8_t> zeroPath = PointerBytes(1, 0);
    unknownBytes.insert(unknownBytes.end(), zeroPath.begin(), zeroPath.end());
    ReadBinary<BinaryReadTransfer>(unknownBytes, unknown, kTransferOptionSerializedFile);
    EXPECT_EQ(static_cast<TestGameObject*>(unknown.m_GameObject), nullptr);
    EXPECT_TRUE(unknown.m_Other.IsNull());
    EXPECT_TRUE(capture.Entries().empty());
}

TEST_F(PPtrTests, ConvertingReadOfAPointerWithoutPathIDIsNullWhenFileRelative)
{
    FakePersistentManager manager;
    // The table deliberately maps (0, 0) to a live object. If the absent path ID were taken as 0
    // and looked up, the pointer would find that object; null shows that no such match is made.
    manager.Add(0, 0, gameObject->GetInstanceID());
    OldPointerHolder old;
    TypeTree storedTree;
    BuildTypeTree(old, storedTree);

    PointerHolder read{gameObject, component};
    ReadConverted(storedTree, WriteBinary(old), read, kTransferOptionSerializedFile);
    EXPECT_EQ(static_cast<TestGameObject*>(read.m_GameObject), nullptr);
}

class RecordingRemap : public GenerateIDFunctor
{
public:
    // Each call is recorded before the answer is chosen, and an ID other than from comes back
    // unchanged. The list keeps growing over several walks.
    int32_t GenerateInstanceID(const int32_t instanceID, const uint32_t metaFlags) override
    {
        seen.emplace_back(instanceID, metaFlags);
        return instanceID == from ? to : instanceID;
    }

    std::vector<std::pair<int32_t, uint32_t>> seen;
    int32_t from = 0;
    int32_t to = 0;
};

TEST_F(PPtrTests, RemapWalkSeesEveryPointerWithItsFieldMetaFlagsAndWritesBack)
{
    Object* replacement = Create(1);
    RecordingRemap remap;
    remap.from = gameObject->GetInstanceID();
    remap.to = replacement->GetInstanceID();
    PointerHolder holder{gameObject, component};

    // With false as the last argument the functor is still asked about each pointer, but its
    // answer is not stored.
    PPtrRemapTransfer look(kTransferOptionsNone, &remap, false);
    holder.Transfer(look);
    EXPECT_EQ(static_cast<TestGameObject*>(holder.m_GameObject), gameObject);

    PPtrRemapTransfer writeBack(kTransferOptionsNone, &remap, true);
    holder.Transfer(writeBack);
    EXPECT_EQ(static_cast<Object*>(static_cast<TestGameObject*>(holder.m_GameObject)), replacement);

    using Seen = std::pair<int32_t, uint32_t>;
    const int32_t gameObjectID = gameObject->GetInstanceID();
    const int32_t componentID = component->GetInstanceID();
    // The first walk changed nothing, so the second one is again asked about the original game
    // object. m_Other is transferred without flags, hence the 0.
    EXPECT_EQ(remap.seen, (std::vector<Seen>{
                              {gameObjectID, 0x10041}, {componentID, 0}, {gameObjectID, 0x10041}, {componentID, 0}}));
}

TEST_F(PPtrTests, PointerToAnObjectOfAnotherClassIsTypeCheckedToNull)
{
    LogCapture capture;
    PPtr<TestComponent> wrong;
    // Setting the raw ID gets past the C++ type, so the mismatch can only be found at run time
    // from the object's class.
    wrong.SetInstanceID(gameObject->GetInstanceID());
    EXPECT_EQ(static_cast<TestComponent*>(wrong), nullptr);
    EXPECT_NE(capture.Text().find("expects a 'Component' but the object is a 'GameObject'"), std::string::npos);

    // Crafted data naming a component where a game object belongs.
    PointerHolder read;
    // Both fields get the component's ID. It is wrong for the first and right for the second, so
    // the check has to go by each pointer's own type.
    std::vector<uint8_t> bytes = PointerBytes(component->GetInstanceID(), 0);
    const std::vector<uint8_t> second = PointerBytes(component->GetInstanceID(), 0);
    bytes.insert(bytes.end(), second.begin(), second.end());
    ReadBinary<BinaryReadTransfer>(bytes, read);
    EXPECT_EQ(static_cast<TestGameObject*>(read.m_GameObject), nullptr);
    EXPECT_EQ(static_cast<TestComponent*>(read.m_Other), component);
}

TEST_F(PPtrTests, DereferenceLoadsPersistentObjectsAndLoadingThreadReadsUseTheThreadSafeLookup)
{
    // Static so that the hook lambdas can reach it without a capture. It outlives the test, so it
    // is cleared for a repeated run.
    static std::vector<int32_t> threadSafeLookups;
    threadSafeLookups.clear();
    ObjectPersistenceHooks hooks = GetObjectPersistenceHooks();
    // Makes a component under exactly the requested ID, so a successful load can be told by its
    // instance ID.
    hooks.loadObject = [](const int32_t id) { return Create(2, id); };
    hooks.findObjectThreadSafe = [](const int32_t id)
    {
        threadSafeLookups.push_back(id);
        return Object::IDToPointer(id);
    };
    SetObjectPersistenceHooks(hooks);
    // Created after the hooks above are set; it copies them and replaces only its own two.
    FakePersistentManager manager;
    manager.Add(0, 3, gameObject->GetInstanceID());

    PPtr<TestComponent> unloaded;
    // No object has ID 500 yet, so the conversion below has to go through loadObject.
    unloaded.SetInstanceID(500);
    TestComponent* loaded = unloaded;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetInstanceID(), 500);
    PPtr<TestComponent> runtime;
    // Negative IDs belong to run-time objects and are not loaded. Had loadObject been called, it
    // would have created a component and the pointer would not be null.
    runtime.SetInstanceID(-9990);
    EXPECT_EQ(static_cast<TestComponent*>(runtime), nullptr);

    PointerHolder read;
    std::vector<uint8_t> bytes = PointerBytes(0, 3);
    const std::vector<uint8_t> second = PointerBytes(0, 0);
    bytes.insert(bytes.end(), second.begin(), second.end());
    ReadBinary<BinaryReadTransfer>(bytes, read, kTransferOptionSerializedFile | kTransferOptionThreadedObjectRead);
    EXPECT_EQ(static_cast<TestGameObject*>(read.m_GameObject), gameObject);
    // Exactly one entry: the pair (0, 3) maps to the game object and is looked up, while the null
    // pair (0, 0) causes no lookup.
    EXPECT_EQ(threadSafeLookups, (std::vector<int32_t>{gameObject->GetInstanceID()}));
}

} // namespace
