/*
 * Feeds the serialized file reader with files from SerializedFileWriter, some intact, some patched
 * byte by byte, some carrying hand-built type trees, and checks what it accepts, logs and finds.
 * Files take one of two routes: written to a path and loaded through the persistent manager, or
 * opened straight from a byte array by MemorySerializedFile, which keeps the open result for
 * comparison. Local structs and tree builders supply object data and layouts in older or malformed
 * shapes. Logged errors add up within a test, so the tables that count messages clear them before
 * each row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializedFile/SerializedFile.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileFormat.h"
#include "Runtime/Serialize/SerializedFile/SerializedFileTestSupport.h"
#include "Runtime/Serialize/SerializedFile/SerializedObjectRead.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

namespace
{

// A serialized file opened straight from bytes in memory, in 256-byte blocks.
class MemorySerializedFile
{
public:
    // Copies the bytes into the blocks, so a temporary array may be passed. The cacher is made
    // from m_Blocks and therefore relies on that member being initialised first.
    explicit MemorySerializedFile(const dynamic_array<uint8_t>& bytes, const uint32_t options = 0)
        : m_Blocks(std::vector<uint8_t>(bytes.begin(), bytes.end()), 256), m_Cacher(m_Blocks.MakeCacher()),
          m_File(SerializedFile::Create())
    {
        // Failure is recorded and not thrown or asserted. Callers must find kOpenSucceeded here
        // before they query the file through * or ->.
        result = m_File->OpenFromReader(&m_Cacher, nullptr, options, 0, -1);
    }
    // The destructor body runs before the members are destroyed, so the file is released while the
    // cacher and blocks it reads from still exist.
    ~MemorySerializedFile() { m_File->Release(); }

    SerializedFile& operator*() const { return *m_File; }
    SerializedFile* operator->() const { return m_File; }

    int result;

private:
    // Declaration order sets the order of construction: blocks, then the cacher over them, then
    // the file. Reordering these members would build the cacher from blocks that do not exist yet.
    TestBlocks m_Blocks;
    MemoryCacherReadBlocks m_Cacher;
    SerializedFile* m_File;
};

// Overwrites four bytes in place, most significant first, so 16 is stored as 00 00 00 10. There is
// no bounds check: offset + 4 must not exceed the size of the array.
void PatchBigEndianWord(dynamic_array<uint8_t>& bytes, const size_t offset, const uint32_t value)
{
    const uint8_t word[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                             static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    std::memcpy(bytes.data() + offset, word, 4);
}

// The inverse of PatchBigEndianWord: the bytes 00 00 01 02 give 258. Each shifted byte is widened
// to uint32_t first, because a byte of 0x80 or more shifted by 24 would not fit a signed int.
uint32_t ReadBigEndianWord(const dynamic_array<uint8_t>& bytes, const size_t offset)
{
    return (uint32_t{bytes[offset]} << 24) | (uint32_t{bytes[offset + 1]} << 16) | (uint32_t{bytes[offset + 2]} << 8) |
           bytes[offset + 3];
}

// A persistent pointer as files before version 14 stored script references.
struct StoredScriptPointer
{
    // Both halves are 32 bits wide here, so one stored pointer takes eight bytes.
    int32_t m_FileID = 0;
    int32_t m_PathID = 0;

    static const char* GetTypeString() { return "PPtr<MonoScript>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_FileID);
        TRANSFER(m_PathID);
    }
};

// The fields of a script behaviour in front of its script pointer.
struct BehaviourData
{
    StoredScriptPointer m_GameObject;
    uint8_t m_Enabled = 1;
    StoredScriptPointer m_Script;
    int32_t m_Health = 10;

    DECLARE_SERIALIZE(MonoBehaviour)
};

template <class TransferFunction>
void BehaviourData::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GameObject);
    TRANSFER(m_Enabled);
    // The first pointer takes 8 bytes and the flag one, so the data stands at offset 9. Aligning
    // moves the script pointer to an offset that is the same for every object and can be worked
    // out from the layout alone.
    transfer.Align();
    TRANSFER(m_Script);
    TRANSFER(m_Health);
}

// A name (variable in size) before the script pointer hides where the pointer lies.
struct NamedBehaviourData
{
    std::string m_Name = "hero";
    StoredScriptPointer m_Script;

    DECLARE_SERIALIZE(MonoBehaviour)
};

template <class TransferFunction>
void NamedBehaviourData::Transfer(TransferFunction& transfer)
{
    // A string is stored with its length and characters, so the offset of m_Script changes with
    // the name and cannot be known from the layout.
    TRANSFER(m_Name);
    TRANSFER(m_Script);
}

// Children of a flat tree: the root with childCount int children.
TypeTree MakeWideTree(const int childCount)
{
    TypeTree tree(MemoryLabel::TypeTree);
    tree.SetTypeName(0, "Wide");
    tree.SetFieldName(0, "Base");
    for (int child = 0; child < childCount; ++child)
    {
        // The root is node 0 and children are appended in order, so they take the indices 1 to
        // childCount. The tests below rely on this when they damage a node by its index.
        const uint32_t node = tree.AddChildNode(0);
        tree.SetTypeName(node, "int");
        tree.SetFieldName(node, "f");
        tree.GetNodes()[node].m_ByteSize = 4;
    }
    return tree;
}

// A chain of nested nodes depth levels deep below the root.
TypeTree MakeDeepTree(const int depth)
{
    TypeTree tree(MemoryLabel::TypeTree);
    tree.SetTypeName(0, "Deep");
    tree.SetFieldName(0, "Base");
    uint32_t parent = 0;
    for (int level = 0; level < depth; ++level)
    {
        // Each new node becomes the parent of the next, which gives depth + 1 nodes in all, with
        // the last one at level depth.
        parent = tree.AddChildNode(parent);
        tree.SetTypeName(parent, "Deep");
        tree.SetFieldName(parent, "d");
    }
    return tree;
}

// Supplies the valid one-object file that tests then patch or write with unusual settings.
class SerializedFileReaderTests : public SerializedFileTest
{
protected:
    // A file of one test asset at local identifier 1, as the writer lays it out.
    dynamic_array<uint8_t> WriteAssetFile(SerializedFileWriterSettings settings)
    {
        SerializedFileWriter writer(settings);
        writer.AddObject(MakeSource(kTestAssetClassID, 5), 1);
        dynamic_array<uint8_t> bytes(MemoryLabel::Serialization);
        writer.Write(bytes);
        return bytes;
    }
};

} // namespace

// Every version the reader accepts, in both byte orders, written by the writer and read
// back through the persistent manager: fields, pointers within the file and to an
// external file, the stored type, and the plain (not converting) read.
TEST_F(SerializedFileReaderTests, WriterFilesOfEveryVersionAndByteOrderReadBackEqual)
{
    for (int32_t version = kOldestSerializedFileVersion; version <= kNewestSerializedFileVersion; ++version)
    {
        for (const bool bigEndian : {false, true})
        {
            SCOPED_TRACE("version " + std::to_string(version) + (bigEndian ? " big-endian" : " little-endian"));
            SerializedFileWriterSettings settings;
            settings.version = version;
            settings.bigEndian = bigEndian;
            SerializedFileWriter writer(settings);

            TestSerializedObject& asset = MakeSource(kTestAssetClassID, -123456);
            asset.m_Scale = 2.5f;
            // Exactly 16 characters, and the byte array below has 300 entries. Both are multiples
            // of four, so neither needs padding after it, which the version 3 case depends on.
            asset.m_Text = "sixteen bytes!!!";
            for (int i = 0; i < 300; ++i)
            {
                // The product wraps at 256, so the last entry is 299 * 7 = 2093, stored as 45.
                asset.m_Bytes.push_back(static_cast<uint8_t>(i * 7));
            }
            TestSerializedObject& target = MakeSource(1, 42);
            asset.m_Followed = &target;
            const int32_t externalFileID = writer.AddExternal("shared.assets", GUID(1, 2, 3, 4), 3);
            // Belongs to no object. The writer replaces this key with the external's file ID and
            // local identifier 5 when it stores the pointer.
            constexpr int32_t kForeignInstanceID = -999999;
            writer.MapInstanceID(kForeignInstanceID, externalFileID, 5);
            asset.m_Plain.SetInstanceID(kForeignInstanceID);
            // Added before the asset although its identifier is higher, so the file is also
            // checked with objects that do not arrive in identifier order.
            writer.AddObject(target, 7);
            writer.AddObject(asset, 3);

            // Identities are tied to paths, so every combination needs a name of its own, such as
            // v15le. With a shared name, a later round could meet the objects of an earlier one.
            const std::string name = "v" + std::to_string(version) + (bigEndian ? "be" : "le");
            const std::string path = WriteFile(name, writer);

            TestSerializedObject* loaded = Load(path, 3);
            ASSERT_NE(loaded, nullptr);
            EXPECT_EQ(loaded->m_Value, -123456);
            EXPECT_EQ(loaded->m_Scale, 2.5f);
            EXPECT_EQ(std::string(loaded->m_Text.c_str()), "sixteen bytes!!!");
            ASSERT_EQ(loaded->m_Bytes.size(), 300u);
            EXPECT_EQ(loaded->m_Bytes[299], static_cast<uint8_t>(299 * 7));
            EXPECT_EQ(loaded->m_Followed.GetInstanceID(),
                      GetPersistentManager().GetInstanceIDFromPathAndLocalID(path.c_str(), 7));
            EXPECT_EQ(loaded->m_Plain.GetInstanceID(),
                      GetPersistentManager().GetInstanceIDFromPathAndLocalID("shared.assets", 5));
            // Converting the pointer to Object* yields the object behind it, and the dynamic_cast
            // confirms that it was created as the test class.
            auto* followed = dynamic_cast<TestSerializedObject*>(static_cast<Object*>(loaded->m_Followed));
            ASSERT_NE(followed, nullptr);
            EXPECT_EQ(followed->m_Value, 42);
            EXPECT_EQ(loaded->lastReadFlags & kTransferOptionSwapBytes, bigEndian ? kTransferOptionSwapBytes : 0u);

            GetPersistentManager().LockMain();
            SerializedFile* file = GetPersistentManager().GetSerializedFile(path.c_str());
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->GetFormatVersion(), version);
            EXPECT_EQ(file->IsBigEndian(), bigEndian);
            ASSERT_EQ(file->GetExternalCount(), 1u);
            EXPECT_EQ(std::string(file->GetExternal(0).pathName.c_str()), "shared.assets");
            // The GUID and type of an external are compared from version 5 on; for older files
            // only the path is checked.
            if (version >= 5)
            {
                EXPECT_TRUE(file->GetExternal(0).guid == GUID(1, 2, 3, 4));
                EXPECT_EQ(file->GetExternal(0).type, 3);
            }
            const TypeTree* stored = file->GetStoredTypeTreeOfObject(3);
            ASSERT_NE(stored, nullptr);
            // Holds the layout the class has now, for comparison with the layout the file carries.
            TypeTree built(MemoryLabel::TypeTree);
            GenerateTypeTreeForObject(asset, built, 0);
            // Version 3 trees carry no meta flags, so the alignment after the text and the
            // bytes is missing (the test's data needs none): those objects read converted.
            const bool sameLayout = version != 3;
            EXPECT_EQ(AreTypeTreesEqual(stored->Root(), built.Root()), sameLayout);
            EXPECT_EQ(file->GetOrAddTypeRecord(kTestAssetClassID).conversionState,
                      sameLayout ? StoredTypeRecord::kSameLayout : StoredTypeRecord::kLayoutDiffers);
            GetPersistentManager().UnlockMain();
        }
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SerializedFileReaderTests, VersionOneIsInvalidAndSixteenIsTooNew)
{
    dynamic_array<uint8_t> bytes = WriteAssetFile({});
    // The format version is the big-endian word at offset 8. Only this word changes, so the
    // refusal comes from the version and not from other damage.
    PatchBigEndianWord(bytes, 8, 1);
    EXPECT_EQ(MemorySerializedFile(bytes).result, SerializedFile::kOpenInvalid);
    // The same bytes also go to a real path, because the manager's load messages are requested by
    // path.
    ASSERT_TRUE(WriteBytes(PathOf("one.assets"), bytes));

    PatchBigEndianWord(bytes, 8, 16);
    EXPECT_EQ(MemorySerializedFile(bytes).result, SerializedFile::kOpenTooNew);
    ASSERT_TRUE(WriteBytes(PathOf("sixteen.assets"), bytes));

    PersistentManager& manager = GetPersistentManager();
    const std::string one = PathOf("one.assets");
    const std::string sixteen = PathOf("sixteen.assets");
    // Three outcomes are told apart: an invalid file gives the general message, one that is too
    // new gives its own, and a missing file gives an empty string.
    EXPECT_EQ(std::string(manager.GetLoadErrorMessage(one.c_str()).c_str()),
              "Unknown error occurred while loading '" + one + "'.");
    EXPECT_EQ(std::string(manager.GetLoadErrorMessage(sixteen.c_str()).c_str()),
              "Failed to load '" + sixteen +
                  "' because its serialized file version is higher than what this version of Deroz supports.");
    EXPECT_EQ(std::string(manager.GetLoadErrorMessage(PathOf("missing.assets").c_str()).c_str()), "");
    EXPECT_EQ(Load(sixteen, 1), nullptr);
}

// Every header word, size and offset is checked against the bytes there before use.
TEST_F(SerializedFileReaderTests, DamagedHeadersAndTablesAreRefusedWithoutReadingPastTheFile)
{
    struct Case
    {
        const char* name;
        // Selects the header layout. In version 8 the metadata lies at the end of the file and
        // begins at file size minus metadata size: with 200 and 120 that is offset 80, where its
        // endianness byte stands.
        int32_t version;
        // Applied to a complete, valid file, so each row is refused because of this one change.
        std::function<void(dynamic_array<uint8_t>&)> damage;
    };
    // In version 15 the header holds the metadata size at offset 0, the file size at 4, the data
    // offset at 12 and the endianness byte at 16. The all-ones size covers arithmetic that wraps:
    // in 32 bits, 0xFFFFFFFF + 20 is 19, which would look like a size within the file. Several
    // rows miss the limit by just one, to pin the comparison at its edge.
    const Case cases[] = {
        {"metadata size all ones", 15, [](auto& b) { PatchBigEndianWord(b, 0, 0xFFFFFFFFu); }},
        {"metadata past the file", 15, [](auto& b) { PatchBigEndianWord(b, 0, static_cast<uint32_t>(b.size())); }},
        {"file size past the bytes", 15,
         [](auto& b) { PatchBigEndianWord(b, 4, static_cast<uint32_t>(b.size() + 1)); }},
        {"file size zero", 15, [](auto& b) { PatchBigEndianWord(b, 4, 0); }},
        {"data offset past the file", 15,
         [](auto& b) { PatchBigEndianWord(b, 12, static_cast<uint32_t>(b.size() + 1)); }},
        {"endianness two", 15, [](auto& b) { b[16] = 2; }},
        {"shorter than a header", 15, [](auto& b) { b.resize_uninitialized(19); }},
        {"object past the file size", 15,
         [](auto& b)
         {
             // The file now ends inside the object's data.
             const uint32_t dataOffset = ReadBigEndianWord(b, 12);
             // Lowers the stated file size and leaves the bytes in place, so the check has to use
             // the header's size and not merely the amount of data available.
             PatchBigEndianWord(b, 4, dataOffset + 4);
         }},
        {"old metadata size zero", 8, [](auto& b) { PatchBigEndianWord(b, 0, 0); }},
        {"old metadata larger than the file", 8,
         [](auto& b) { PatchBigEndianWord(b, 0, ReadBigEndianWord(b, 4) + 1); }},
        {"old endianness two", 8, [](auto& b) { b[ReadBigEndianWord(b, 4) - ReadBigEndianWord(b, 0)] = 2; }},
        {"metadata cut short", 15,
         [](auto& b)
         {
             // A metadata block that ends inside its object table.
             PatchBigEndianWord(b, 0, 40);
         }},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        SerializedFileWriterSettings settings;
        settings.version = testCase.version;
        dynamic_array<uint8_t> bytes = WriteAssetFile(settings);
        testCase.damage(bytes);
        EXPECT_EQ(MemorySerializedFile(bytes).result, SerializedFile::kOpenInvalid);
    }
    // These refusals are reported through the result alone, and nothing is logged for them.
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SerializedFileReaderTests, FileOfAnotherBuildTargetIsRefusedWithItsNumber)
{
    SerializedFileWriterSettings settings;
    // Has to differ from the target the tests run on, or the file would be accepted.
    settings.targetPlatform = 13;
    EXPECT_EQ(MemorySerializedFile(WriteAssetFile(settings)).result, SerializedFile::kOpenInvalid);
    // The number at the end of the message is the target stored in the file.
    EXPECT_EQ(
        ErrorCount("The file can not be loaded because it was created for another build target that is not "
                   "compatible with this platform.\nPlease make sure to build AssetBundles using the build target "
                   "platform that it is used by.\nFile's Build target is: 13\n"),
        1u);
}

TEST_F(SerializedFileReaderTests, FilesWithoutTypeTreesMustNameThisEngineVersion)
{
    struct Case
    {
        const char* engineVersion;
        uint32_t options;
        bool accepted;
    };
    // When the version text contains a line break, the part after it decides: "2" is accepted
    // although 4.2.0f1 is not the expected version. "22" is refused, so that part is compared as a
    // whole and not by its first character. The last row repeats a refused version with the
    // built-in resource option, which lifts the check.
    const Case cases[] = {
        {"5.3.5p7", 0, true},
        {"4.2.0f1\n2", 0, true},
        {"5.3.5p8", 0, false},
        {"4.2.0f1\n22", 0, false},
        {"5.3.5p8", kBuiltinResourceFileOption, true},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.engineVersion);
        // Two rows use the same version text and so the same message. Without clearing, the error
        // logged by the refused row would be counted again in the accepted one.
        ClearErrors();
        SerializedFileWriterSettings settings;
        settings.typeTrees = false;
        settings.engineVersion = testCase.engineVersion;
        const MemorySerializedFile file(WriteAssetFile(settings), testCase.options);
        EXPECT_EQ(file.result, testCase.accepted ? SerializedFile::kOpenSucceeded : SerializedFile::kOpenInvalid);
        // The file is opened from memory, so the message names it "none".
        const std::string message = std::string("Invalid serialized file version. File: \"none\". Expected version: "
                                                "5.3.5p7. Actual version: ") +
                                    testCase.engineVersion + ".";
        EXPECT_EQ(ErrorCount(message), testCase.accepted ? 0u : 1u);
    }
}

// The nested encoding (versions 9 and 11 here) bounds children and depth; the blob
// encoding's levels and string references must describe a well-formed tree.
TEST_F(SerializedFileReaderTests, StoredTypeTreesAreBoundedAndChecked)
{
    TypeTree badLevel = MakeWideTree(2);
    // The root is at level 0 and node 1 at level 1. A node may go at most one level deeper than
    // the one before it, so going from 1 to 3 leaves out a parent.
    badLevel.GetNodes()[2].m_Level = 3;
    TypeTree badCommonString = MakeWideTree(1);
    // With this bit set, the rest of the value is an offset into the common string buffer, and
    // 5000 lies past its end.
    badCommonString.GetNodes()[1].m_Name = TypeTreeNode::kCommonStringBit | 5000;
    TypeTree badOwnString = MakeWideTree(1);
    // Without the common bit the value is an offset into the tree's own strings, which here hold
    // only a few short names.
    badOwnString.GetNodes()[1].m_Type = 4000;

    struct Case
    {
        const char* name;
        int32_t version;
        TypeTree tree;
        bool accepted;
        // Only trees that exceed the child or depth limit log the header message. Malformed blob
        // trees are refused without it.
        bool headerMessage;
    };
    // The limits are tested from both sides: 5000 children pass and 5001 fail, 49 levels pass and
    // 50 fail. The version picks the encoding, so the first five rows use the nested form and the
    // last three the blob form.
    const Case cases[] = {
        {"5000 children", 9, MakeWideTree(5000), true, false},
        {"5001 children", 9, MakeWideTree(5001), false, true},
        {"5001 children, version 11", 11, MakeWideTree(5001), false, true},
        {"49 levels", 9, MakeDeepTree(49), true, false},
        {"50 levels", 9, MakeDeepTree(50), false, true},
        {"blob level jump", 15, badLevel, false, false},
        {"blob common string past the buffer", 12, badCommonString, false, false},
        {"blob own string past its strings", 10, badOwnString, false, false},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.name);
        ClearErrors();
        SerializedFileWriterSettings settings;
        settings.version = testCase.version;
        SerializedFileWriter writer(settings);
        // The object is never loaded here, so four zero bytes are enough as its data; what counts
        // is the tree stored with its type.
        const uint32_t data = 0;
        writer.AddRawObject(1, kTestAssetClassID, kTestAssetClassID, &data, sizeof(data), &testCase.tree);
        dynamic_array<uint8_t> bytes(MemoryLabel::Serialization);
        writer.Write(bytes);

        const MemorySerializedFile file(bytes);
        EXPECT_EQ(file.result, testCase.accepted ? SerializedFile::kOpenSucceeded : SerializedFile::kOpenInvalid);
        EXPECT_EQ(ErrorCount("Fatal error while reading file. Header is invalid!"), testCase.headerMessage ? 1u : 0u);
        if (testCase.accepted)
        {
            const TypeTree* stored = file->GetStoredTypeTreeOfObject(1);
            ASSERT_NE(stored, nullptr);
            // The root counts as a node as well, so the row with 5000 children must give 5001
            // nodes.
            EXPECT_EQ(stored->GetNodes().size(), testCase.tree.GetNodes().size());
        }
    }
}

// Before version 11 a script object's script is found inside its data, through the
// stored layout of the fields in front of it.
TEST_F(SerializedFileReaderTests, OldScriptObjectsRecoverTheirScriptFromTheirData)
{
    SerializedFileWriterSettings settings;
    settings.version = 10;
    SerializedFileWriter writer(settings);
    // As the first external it gets file ID 1, which the second behaviour's script pointer uses.
    writer.AddExternal("library/deroz default resources");

    BehaviourData custom;
    custom.m_Script.m_FileID = 0;
    custom.m_Script.m_PathID = 40;
    BehaviourData builtin;
    builtin.m_Script.m_FileID = 1;
    builtin.m_Script.m_PathID = 12000;
    TypeTree tree(MemoryLabel::TypeTree);
    // The layout does not depend on the field values, so the tree built from one behaviour
    // describes both.
    BuildTypeTree(custom, tree);
    for (const auto& [localIdentifier, data] : {std::pair{int64_t{2}, &custom}, std::pair{int64_t{3}, &builtin}})
    {
        const std::vector<uint8_t> bytes = WriteBinary(*data);
        writer.AddRawObject(localIdentifier, 114, 114, bytes.data(), bytes.size(), &tree);
    }
    dynamic_array<uint8_t> bytes(MemoryLabel::Serialization);
    writer.Write(bytes);

    const MemorySerializedFile file(bytes);
    ASSERT_EQ(file.result, SerializedFile::kOpenSucceeded);
    // The class ID and label start with values other than the expected ones, so the checks below
    // show that the call really set them.
    int32_t classID = 0;
    ScriptTypeReference script{};
    MemoryLabel label = MemoryLabel::Default;
    ASSERT_TRUE(file->GetCreationInfo(2, classID, script, label));
    EXPECT_EQ(classID, 114);
    // File index 0 stands for the file itself, so the pair (0, 40) from the object's data comes
    // back unchanged.
    EXPECT_EQ(script.fileIndex, 0);
    EXPECT_EQ(script.localIdentifier, 40);
    EXPECT_EQ(label, MemoryLabel::BaseObject);
    // The built-in resources' script 12000 is the class 218 object, not a script object.
    EXPECT_EQ(file->GetClassID(3), 218);
    ASSERT_TRUE(file->GetCreationInfo(3, classID, script, label));
    // The variable still held 0 from the first object, so -1 shows that the call reset it for an
    // object without a script.
    EXPECT_EQ(script.fileIndex, -1);
}

TEST_F(SerializedFileReaderTests, ScriptObjectWithAStringBeforeItsScriptFailsTheOpen)
{
    SerializedFileWriterSettings settings;
    settings.version = 10;
    SerializedFileWriter writer(settings);
    // The script pointer keeps its zero defaults, since the refusal depends on the layout in front
    // of the pointer and not on where it points.
    NamedBehaviourData data;
    TypeTree tree(MemoryLabel::TypeTree);
    BuildTypeTree(data, tree);
    const std::vector<uint8_t> objectBytes = WriteBinary(data);
    writer.AddRawObject(1, 114, 114, objectBytes.data(), objectBytes.size(), &tree);
    dynamic_array<uint8_t> bytes(MemoryLabel::Serialization);
    writer.Write(bytes);

    // A single object whose script cannot be located makes the whole file invalid; the object is
    // not just skipped.
    EXPECT_EQ(MemorySerializedFile(bytes).result, SerializedFile::kOpenInvalid);
    EXPECT_EQ(ErrorCount("Script extraction failure"), 1u);
}

// Lookups repeat, step forward, step back and miss between and around the entries.
TEST_F(SerializedFileReaderTests, ObjectLookupsInAnyOrderFindTheirOwnEntry)
{
    SerializedFileWriter writer({});
    const uint32_t data = 0;
    for (int32_t index = 1; index <= 5; ++index)
    {
        // Gives the even identifiers 2 to 10 the classes 11 to 15, so index 3 becomes object 6
        // with class 13. The odd identifiers stay free as gaps between entries.
        writer.AddRawObject(2 * index, 10 + index, 10 + index, &data, sizeof(data), nullptr);
    }
    dynamic_array<uint8_t> bytes(MemoryLabel::Serialization);
    writer.Write(bytes);
    const MemorySerializedFile file(bytes);
    ASSERT_EQ(file.result, SerializedFile::kOpenSucceeded);
    // The order of the rows matters, since all of them query the same open file one after another
    // and a lookup must not be misled by the one before it. A miss is expected to return -1,
    // whether it falls in a gap like 7 or outside the table like 0 and 11.
    const struct
    {
        int64_t localIdentifier;
        int32_t classID;
    } lookups[] = {{4, 12},  {4, 12}, {6, 13}, {7, -1}, {8, 14}, {2, 11}, {10, 15},
                   {11, -1}, {1, -1}, {2, 11}, {3, -1}, {6, 13}, {0, -1}, {10, 15}};
    for (const auto& lookup : lookups)
    {
        // The streamed identifier is printed on failure, so the failing row can be found.
        EXPECT_EQ(file->GetClassID(lookup.localIdentifier), lookup.classID) << lookup.localIdentifier;
    }
}

TEST_F(SerializedFileReaderTests, RetiredClassIDsAreMappedToTheirSuccessors)
{
    SerializedFileWriter writer({});
    const uint32_t data = 0;
    // The last entry, 4, has no successor and must come back unchanged, which shows that the
    // mapping leaves other classes alone.
    const int32_t retired[] = {241, 243, 245, 1012, 4};
    for (int32_t index = 0; index < 5; ++index)
    {
        // Identifiers start at 1, so the class at index 0 is queried below as object 1.
        writer.AddRawObject(index + 1, retired[index], retired[index], &data, sizeof(data), nullptr);
    }
    dynamic_array<uint8_t> bytes(MemoryLabel::Serialization);
    writer.Write(bytes);
    const MemorySerializedFile file(bytes);
    ASSERT_EQ(file.result, SerializedFile::kOpenSucceeded);
    EXPECT_EQ(file->GetClassID(1), 240);
    EXPECT_EQ(file->GetClassID(2), 273);
    EXPECT_EQ(file->GetClassID(3), 272);
    EXPECT_EQ(file->GetClassID(4), 1011);
    EXPECT_EQ(file->GetClassID(5), 4);
    // Identifier 6 was never added, so there is no class to map and the lookup reports a miss.
    EXPECT_EQ(file->GetClassID(6), -1);
    EXPECT_EQ(file->GetHighestLocalIdentifier(), 5);
}
