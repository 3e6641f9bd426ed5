/*
 * Objects are written with one layout and read back into a type with another, guided by the type
 * tree of the stored layout. StoredObject produces the tree and the bytes, and ReadConverted takes
 * both and fills the reading type. Pairs of structs declare the same serialized name but differ in
 * field order, types or members, so one can read what the other wrote. Converters, renamed fields
 * and pointer hooks are global, so the fixture clears them after each test. The last test drives
 * TypeTreeReadTransfer by hand to check what its calls return.
 */
#include <gtest/gtest.h>

#include "Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"
#include "TransferTestTypes.h"

namespace
{
// Writes an object and builds its tree: what a file written with that layout holds.
template <class T>
struct StoredObject
{
    explicit StoredObject(T& object, const uint32_t options = kTransferOptionsNone)
    {
        BuildTypeTree(object, tree);
        // The options shape the bytes but are not passed to the tree. Data written with
        // kTransferOptionSwapBytes must therefore be read with that option too.
        bytes = WriteBinary(object, options);
    }
    TypeTree tree;
    std::vector<uint8_t> bytes;
};

class ConvertingReadTests : public ::testing::Test
{
protected:
    void SetUp() override { RegisterNumericConverters(); }
    void TearDown() override
    {
        ClearConverters();
        ClearRenamedFields();
        SetPersistentPointerHooks({});
    }
};

struct OldLayout
{
    int32_t m_A = 0;
    int32_t m_Count = 0;
    int64_t m_Big = 0;
    float m_B = 0.0f;
    DECLARE_SERIALIZE(Layout)
};
template <class TransferFunction>
void OldLayout::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_A);
    TRANSFER(m_Count);
    TRANSFER(m_Big);
    TRANSFER(m_B);
}

// Shares the serialized name Layout with OldLayout. m_Count goes from int to float, m_Big from 64
// to 32 bits, and m_Added has no stored counterpart.
struct NewLayout
{
    int32_t m_A = 0;
    // A default other than zero tells a field left alone from one filled with zeros.
    int32_t m_Added = 77;
    float m_Count = 0.0f;
    int32_t m_Big = -1;
    float m_B = 0.0f;
    DECLARE_SERIALIZE(Layout)
};
template <class TransferFunction>
void NewLayout::Transfer(TransferFunction& transfer)
{
    // Read in another order than stored: the search wraps around.
    TRANSFER(m_B);
    TRANSFER(m_A);
    TRANSFER(m_Added);
    TRANSFER(m_Count);
    TRANSFER(m_Big);
}

struct OldCamera
{
    bool m_Ortho = false;
    float m_Size = 0.0f;
    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The stored name has spaces, so it cannot come from a member name as with TRANSFER and is
        // given as a string.
        transfer.Transfer(m_Ortho, "is ortho graphic");
        transfer.Align();
        TRANSFER(m_Size);
    }
};

struct NewCamera
{
    bool orthographic = false;
    float m_Size = 0.0f;
    static const char* GetTypeString() { return "Camera"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(orthographic);
        transfer.Align();
        TRANSFER(m_Size);
    }
};

struct Pair
{
    int32_t m_Key = 0;
    float m_Value = 0.0f;
    DECLARE_SERIALIZE(Pair)
    bool operator==(const Pair&) const = default;
};
template <class TransferFunction>
void Pair::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Key);
    TRANSFER(m_Value);
}

struct Arrays
{
    std::vector<Pair> m_Pairs;
    std::vector<std::string> m_Names;
    std::vector<int32_t> m_Numbers;
    DECLARE_SERIALIZE(Arrays)
};
template <class TransferFunction>
void Arrays::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Pairs);
    TRANSFER(m_Names);
    TRANSFER(m_Numbers);
}

// Asks for the fields of Arrays in reverse order. m_Numbers is stored last, so the reader has to
// get past m_Pairs and m_Names to reach it, and then come back for them.
struct ArraysAsFloats
{
    std::vector<Pair> m_Pairs;
    std::vector<std::string> m_Names;
    std::vector<float> m_Numbers;
    DECLARE_SERIALIZE(Arrays)
};
template <class TransferFunction>
void ArraysAsFloats::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Numbers);
    TRANSFER(m_Names);
    TRANSFER(m_Pairs);
}

struct Padded
{
    uint8_t m_Byte = 0;
    int32_t m_Next = 0;
    DECLARE_SERIALIZE(Padded)
};
template <class TransferFunction>
void Padded::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Byte);
    transfer.Align();
    TRANSFER(m_Next);
}

struct NextOnly
{
    int32_t m_Next = 0;
    DECLARE_SERIALIZE(Padded)
};
template <class TransferFunction>
void NextOnly::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Next);
}

// A stored pointer with one of its two members.
struct PartialPointer
{
    int32_t m_FileID = 0;
    int32_t m_PathID = 0;
    // The flags choose which members go into both the tree and the bytes, so they must be set
    // before StoredObject is built. They are not transferred themselves.
    bool withFileID = true;
    bool withPathID = true;
    static const char* GetTypeString() { return "PPtr<Object>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if (withFileID)
        {
            TRANSFER(m_FileID);
        }
        if (withPathID)
        {
            TRANSFER(m_PathID);
        }
    }
};

struct PartialPointerHolder
{
    PartialPointer m_Target;
    DECLARE_SERIALIZE(Holder)
};
template <class TransferFunction>
void PartialPointerHolder::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Target);
}

// Has the serialized name and the m_Target field of PartialPointerHolder, so a partial pointer
// written there is read here through TestPPtr.
struct TargetPointerHolder
{
    TestPPtr m_Target;
    DECLARE_SERIALIZE(Holder)
};
template <class TransferFunction>
void TargetPointerHolder::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Target);
}

int32_t FakeFileIdentifierToInstance(const PPtrFileIdentifier& identifier)
{
    // A path ID of 0 means null whatever the file ID is. File 3 with path 17 gives 3 * 1000 + 17 =
    // 3017, so both parts can be seen in the result.
    return identifier.m_PathID == 0 ? 0 : identifier.m_FileID * 1000 + static_cast<int32_t>(identifier.m_PathID);
}
} // namespace

TEST_F(ConvertingReadTests, EveryValueKindReadsInNativeAndOtherByteOrder)
{
    AllKinds written = AllKinds::MakeSample();
    for (const uint32_t options : {uint32_t(kTransferOptionsNone), uint32_t(kTransferOptionSwapBytes)})
    {
        StoredObject<AllKinds> stored(written, options);
        AllKinds read;
        ReadConverted(stored.tree, stored.bytes, read, options);
        EXPECT_TRUE(read == written) << options;
    }
}

TEST_F(ConvertingReadTests, AddedFieldKeepsItsValueAndTypesConvertWhereAConverterExists)
{
    OldLayout old;
    old.m_A = 11;
    old.m_Count = 5;
    old.m_Big = 1234567;
    old.m_B = 2.5f;
    StoredObject<OldLayout> stored(old);

    NewLayout read;
    ReadConverted(stored.tree, stored.bytes, read);
    EXPECT_EQ(read.m_A, 11);
    EXPECT_EQ(read.m_Added, 77);
    EXPECT_EQ(read.m_Count, 5.0f);
    // "SInt64" has no converter to "int": the field keeps its value.
    EXPECT_EQ(read.m_Big, -1);
    EXPECT_EQ(read.m_B, 2.5f);
}

// Converters are looked up by stored and expected type name, and the direction counts: int to
// float is registered, float to int is not.
TEST_F(ConvertingReadTests, ConvertersTable)
{
    struct Case
    {
        const char* stored;
        const char* expected;
        bool registered;
    };
    const Case cases[] = {
        {"float", "double", true}, {"double", "float", true}, {"int", "float", true},
        {"UInt8", "SInt64", true}, {"bool", "UInt64", true},  {"SInt8", "unsigned int", true},
        {"SInt64", "int", false},  {"float", "int", false},   {"UInt64", "float", false},
    };
    for (const Case& testCase : cases)
    {
        EXPECT_EQ(FindConverter(testCase.stored, testCase.expected) != nullptr, testCase.registered)
            << testCase.stored << " -> " << testCase.expected;
    }
}

TEST_F(ConvertingReadTests, RenamedFieldIsFoundUnderItsFormerName)
{
    OldCamera old;
    old.m_Ortho = true;
    old.m_Size = 3.0f;
    StoredObject<OldCamera> stored(old);

    // With no former name known, orthographic counts as absent and stays false. m_Size is still
    // found, so one unmatched field does not disturb the next.
    NewCamera unregistered;
    ReadConverted(stored.tree, stored.bytes, unregistered);
    EXPECT_FALSE(unregistered.orthographic);
    EXPECT_EQ(unregistered.m_Size, 3.0f);

    RenamedFieldTable perTransfer;
    // The key is the type name with the current field name, the value a set of former names. The
    // table is passed to a single read.
    perTransfer[{"Camera", "orthographic"}].insert("is ortho graphic");
    NewCamera fromTable;
    ReadConverted(stored.tree, stored.bytes, fromTable, kTransferOptionsNone, &perTransfer);
    EXPECT_TRUE(fromTable.orthographic);

    // The global form takes the former name before the current one. The read below passes no
    // table, so the value has to come through this registration.
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    NewCamera registered;
    ReadConverted(stored.tree, stored.bytes, registered);
    EXPECT_TRUE(registered.orthographic);
    EXPECT_EQ(registered.m_Size, 3.0f);
}

TEST_F(ConvertingReadTests, ArraysOfFixedAndVariableElements)
{
    Arrays old;
    for (int32_t i = 0; i < 1000; ++i)
    {
        old.m_Pairs.push_back({i, static_cast<float>(i) * 0.5f});
        // Lengths run from 0 to 6, so the stored size of the array cannot be had from its count
        // alone. Element 500 has length 500 % 7 = 3 and letter 'a' + 6, which gives "ggg".
        old.m_Names.push_back(std::string(static_cast<size_t>(i % 7), static_cast<char>('a' + i % 26)));
        old.m_Numbers.push_back(i - 500);
    }
    StoredObject<Arrays> stored(old);

    Arrays same;
    ReadConverted(stored.tree, stored.bytes, same);
    EXPECT_EQ(same.m_Pairs, old.m_Pairs);
    EXPECT_EQ(same.m_Names, old.m_Names);
    EXPECT_EQ(same.m_Numbers, old.m_Numbers);

    // Elements of another type go one by one through the converter.
    ArraysAsFloats converted;
    ReadConverted(stored.tree, stored.bytes, converted);
    ASSERT_EQ(converted.m_Numbers.size(), 1000u);
    EXPECT_EQ(converted.m_Numbers[0], -500.0f);
    EXPECT_EQ(converted.m_Numbers[999], 499.0f);
    EXPECT_EQ(converted.m_Names[500], old.m_Names[500]);
    EXPECT_EQ(converted.m_Pairs[999], old.m_Pairs[999]);
}

TEST_F(ConvertingReadTests, AlignedFieldIsSkippedWithItsPadding)
{
    Padded old;
    old.m_Byte = 9;
    old.m_Next = 0x01020304;
    StoredObject<Padded> stored(old);
    // One byte for m_Byte, three of padding and four for m_Next.
    ASSERT_EQ(stored.bytes.size(), 8u);
    // Node 0 is the root and node 1 is m_Byte. The flag tells the reader to go on to offset 4
    // after the byte; a skip by the size alone would end at offset 1.
    ASSERT_TRUE(stored.tree.GetNodes()[1].m_MetaFlag & kMetaFlagAlignAfter);

    NextOnly read;
    ReadConverted(stored.tree, stored.bytes, read);
    EXPECT_EQ(read.m_Next, 0x01020304);
}

TEST_F(ConvertingReadTests, PointerMembersMissingFromTheStoredLayout)
{
    SetPersistentPointerHooks({FakeFileIdentifierToInstance, nullptr});

    // With file pointers, a stored pointer without m_PathID reads as null.
    PartialPointerHolder fileOnly;
    fileOnly.m_Target.m_FileID = 3;
    fileOnly.m_Target.withPathID = false;
    StoredObject<PartialPointerHolder> storedFileOnly(fileOnly);
    TargetPointerHolder read;
    // Starts at 55 so that the 0 expected below proves the read wrote null and did not just leave
    // the field alone.
    read.m_Target.m_InstanceID = 55;
    ReadConverted(storedFileOnly.tree, storedFileOnly.bytes, read, kTransferOptionSerializedFile);
    EXPECT_EQ(read.m_Target.m_InstanceID, 0);

    // An m_PathID stored as "int" is widened to "SInt64".
    PartialPointerHolder intPath;
    intPath.m_Target.m_FileID = 3;
    intPath.m_Target.m_PathID = 17;
    StoredObject<PartialPointerHolder> storedIntPath(intPath);
    ReadConverted(storedIntPath.tree, storedIntPath.bytes, read, kTransferOptionSerializedFile);
    EXPECT_EQ(read.m_Target.m_InstanceID, 3017);

    // Without file pointers, a stored pointer lacking m_FileID leaves the instance ID as it was.
    PartialPointerHolder pathOnly;
    pathOnly.m_Target.withFileID = false;
    StoredObject<PartialPointerHolder> storedPathOnly(pathOnly);
    read.m_Target.m_InstanceID = 55;
    ReadConverted(storedPathOnly.tree, storedPathOnly.bytes, read);
    EXPECT_EQ(read.m_Target.m_InstanceID, 55);
}

TEST_F(ConvertingReadTests, RootNameMismatchIsLoggedAndTheReadGoesOn)
{
    ErrorLogCapture log;
    Padded old;
    old.m_Next = 5;
    StoredObject<Padded> stored(old);
    NextOnly read;
    // The last argument is the root name the reader asks for. It differs from the stored one,
    // which is logged once, while the child m_Next is still matched by its own name.
    ReadConverted(stored.tree, stored.bytes, read, kTransferOptionsNone, nullptr, "Other");
    EXPECT_EQ(log.Count("name != m_OldBaseType.Name ()"), 1u);
    EXPECT_EQ(read.m_Next, 5);
}

TEST_F(ConvertingReadTests, CorruptCountFailsWithoutAllocating)
{
    Arrays old;
    old.m_Numbers = {1, 2, 3};
    StoredObject<Arrays> stored(old);
    // m_Pairs and m_Names are empty: the m_Numbers count follows their two counts.
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(stored.bytes.data() + 8, &huge, 4);

    ErrorLogCapture log;
    Arrays read;
    ReadConverted(stored.tree, stored.bytes, read);
    EXPECT_TRUE(read.m_Numbers.empty());
    EXPECT_GE(log.Count(CorruptedFileMessage("none")), 1u);
}

TEST_F(ConvertingReadTests, CorruptCountOfASkippedArrayStopsTheSkip)
{
    Arrays old;
    old.m_Names = {"x", "y"};
    old.m_Numbers = {4, 5};
    StoredObject<Arrays> stored(old);
    const int32_t huge = 0x7FFFFFF0;
    // m_Pairs is empty and takes only its count at offset 0, so the m_Names count is at offset 4.
    // ArraysAsFloats wants m_Numbers first and has to step over m_Names, whose strings vary in
    // size and must be walked one by one.
    std::memcpy(stored.bytes.data() + 4, &huge, 4);

    ErrorLogCapture log;
    ArraysAsFloats read;
    ReadConverted(stored.tree, stored.bytes, read);
    EXPECT_TRUE(read.m_Numbers.empty());
    EXPECT_TRUE(read.m_Names.empty());
    EXPECT_GE(log.Count(CorruptedFileMessage("none")), 1u);
}

TEST_F(ConvertingReadTests, VersionQueries)
{
    TypeTree tree;
    // Index 0 is the root, which a new tree already has. The child gets version 2, the stored
    // version that the queries below are about.
    const uint32_t node = tree.AddChildNode(0);
    tree.SetTypeName(node, "int");
    tree.SetFieldName(node, "m_Value");
    tree.GetNodes()[node].m_ByteSize = 4;
    tree.GetNodes()[node].m_Version = 2;
    tree.SetTypeName(0, "Versioned");
    tree.SetFieldName(0, "Base");
    tree.GetNodes()[0].m_ByteSize = 4;
    const std::vector<uint8_t> bytes = {7, 0, 0, 0};

    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, bytes.size(), kTransferOptionsNone, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    // The root is entered first, and its fields are then searched inside it. Each field is opened
    // with BeginTransfer and closed with EndTransfer, even the absent one.
    transfer.BeginTransfer("Base", "Versioned", nullptr, true);
    ASSERT_EQ(transfer.BeginTransfer("m_Value", "int", nullptr, false), TypeTreeReadTransfer::kFieldPresentFixedLayout);
    // Declares version 3 for the reading code while the tree holds 2. So the stored version is at
    // most 3, not at most 1, and not the current one.
    transfer.SetVersion(3);
    EXPECT_TRUE(transfer.IsStoredVersion(2));
    EXPECT_TRUE(transfer.IsStoredVersionAtMost(3));
    EXPECT_FALSE(transfer.IsStoredVersionAtMost(1));
    EXPECT_FALSE(transfer.IsCurrentVersion());
    int32_t value = 0;
    transfer.TransferBasicData(value);
    EXPECT_EQ(value, 7);
    transfer.EndTransfer();
    EXPECT_TRUE(transfer.DidReadLastField());
    EXPECT_EQ(transfer.BeginTransfer("m_Missing", "int", nullptr, false), TypeTreeReadTransfer::kFieldAbsent);
    transfer.EndTransfer();
    // Only m_Value used up bytes: the reader stands at 4, and the absent field moved nothing.
    EXPECT_EQ(transfer.GetCachedReader().End(), 4u);
}
