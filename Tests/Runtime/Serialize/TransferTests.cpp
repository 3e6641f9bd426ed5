/*
 * Tests the binary, type-tree and pointer-remap transfers on small structures. Most cases write an
 * object to bytes, read it back through one or more readers and compare; others hand-craft the
 * bytes to show how counts larger than the data are refused. Pointers stored with the file option
 * pass through hooks, which a guard object installs for a test and clears afterwards. The tree
 * tests compare a full text dump, field indices and byte offsets, and the last tests tie the
 * fewest bytes an element can take to the largest count a reader accepts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "TransferTestTypes.h"

namespace
{
int32_t ReadInt32At(const std::vector<uint8_t>& bytes, const size_t offset)
{
    int32_t value;
    // memcpy permits an unaligned offset. The caller must make sure that four bytes are there.
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// Fake persistent manager: instance ID n <-> {m_FileID n / 100, m_PathID n % 100 + 1000}.
int32_t FakeLocalToInstance(const PPtrFileIdentifier& identifier)
{
    // Path 0 stands for null whatever the file. Otherwise {12, 1034} gives 12 * 100 + 34 = 1234.
    return identifier.m_PathID == 0 ? 0 : identifier.m_FileID * 100 + static_cast<int32_t>(identifier.m_PathID - 1000);
}

PPtrFileIdentifier FakeInstanceToLocal(const int32_t instanceID)
{
    // 1234 becomes {12, 1034}. Instance ID 0 becomes {0, 1000}, not path 0, though it still maps
    // back to 0.
    return {instanceID / 100, instanceID % 100 + 1000};
}

// Guard for the global hooks: they are cleared when it goes out of scope, even if an ASSERT leaves
// the test early.
class FakePersistentPointers
{
public:
    FakePersistentPointers() { SetPersistentPointerHooks({FakeLocalToInstance, FakeInstanceToLocal}); }
    ~FakePersistentPointers() { SetPersistentPointerHooks({}); }
};

// A container that remembers the sizes asked of it.
struct RecordingBuffer
{
    using value_type = int32_t;
    std::vector<int32_t> storage;
    size_t largestResize = 0;

    void resize(const size_t count)
    {
        // Keeps the largest request and not the last, so a big resize followed by a small one
        // still shows.
        largestResize = std::max(largestResize, count);
        storage.resize(count);
    }
    size_t size() const { return storage.size(); }
    int32_t* data() { return storage.data(); }
    auto begin() { return storage.begin(); }
    auto end() { return storage.end(); }
};

struct RecordingHolder
{
    RecordingBuffer m_Values;
    std::string m_Text;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(m_Values);
        TRANSFER(m_Text);
    }
};
} // namespace

TEST(BinaryTransferTests, EveryValueKindRoundTrips)
{
    AllKinds written = AllKinds::MakeSample();
    const std::vector<uint8_t> bytes = WriteBinary(written);

    // Blocks of 4 bytes are smaller than the 8-byte values, which therefore have to be put
    // together across block borders; with 4096 the whole sample lies in one block.
    for (const size_t blockSize : {size_t(4), size_t(16), size_t(256), size_t(4096)})
    {
        AllKinds read;
        // The end position must equal the byte count: a reader that skipped or added padding would
        // stop elsewhere.
        EXPECT_EQ(ReadBinary<BinaryReadTransfer>(bytes, read, kTransferOptionsNone, blockSize), bytes.size());
        EXPECT_TRUE(read == written) << "block size " << blockSize;
    }
}

TEST(BinaryTransferTests, OtherByteOrderReadsBackThroughTheSwappedReader)
{
    AllKinds written = AllKinds::MakeSample();
    const std::vector<uint8_t> native = WriteBinary(written);
    const std::vector<uint8_t> swapped = WriteBinary(written, kTransferOptionSwapBytes);
    ASSERT_EQ(native.size(), swapped.size());

    AllKinds read;
    EXPECT_EQ(ReadBinary<SwappedBinaryReadTransfer>(swapped, read, kTransferOptionSwapBytes), swapped.size());
    EXPECT_TRUE(read == written);

    // Scalars and counts are reversed; the characters of strings are not.
    EXPECT_EQ(ReadInt32At(swapped, 8), static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(-123456789))));
    const std::string text = "hello";
    const auto nativeText = std::search(native.begin(), native.end(), text.begin(), text.end());
    const auto swappedText = std::search(swapped.begin(), swapped.end(), text.begin(), text.end());
    ASSERT_NE(nativeText, native.end());
    EXPECT_EQ(nativeText - native.begin(), swappedText - swapped.begin());
    // The character count is stored in the 4 bytes just before the text.
    const size_t lengthAt = static_cast<size_t>(nativeText - native.begin()) - 4;
    EXPECT_EQ(ReadInt32At(native, lengthAt), 5);
    EXPECT_EQ(ReadInt32At(swapped, lengthAt), static_cast<int32_t>(__builtin_bswap32(5)));
}

TEST(BinaryTransferTests, PPtrWithoutFileOptionCarriesTheInstanceID)
{
    TestPPtr pointer{1234};
    const std::vector<uint8_t> bytes = WriteBinary(pointer);
    // 4 bytes of file ID and 8 of path ID. Without the file option the first slot holds the
    // instance ID and the rest is zero.
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(ReadInt32At(bytes, 0), 1234);
    EXPECT_EQ(ReadInt32At(bytes, 4), 0);
    EXPECT_EQ(ReadInt32At(bytes, 8), 0);

    TestPPtr read;
    ReadBinary<BinaryReadTransfer>(bytes, read);
    EXPECT_EQ(read.m_InstanceID, 1234);
}

TEST(BinaryTransferTests, PPtrWithFileOptionGoesThroughTheHooks)
{
    FakePersistentPointers hooks;
    TestPPtr pointer{1234};
    const std::vector<uint8_t> bytes = WriteBinary(pointer, kTransferOptionSerializedFile);
    // The hook splits 1234 into file 1234 / 100 = 12 and path 34 + 1000 = 1034. The path takes 8
    // bytes, of which the lower four are read at offset 4.
    EXPECT_EQ(ReadInt32At(bytes, 0), 12);
    EXPECT_EQ(ReadInt32At(bytes, 4), 1034);

    TestPPtr read;
    ReadBinary<BinaryReadTransfer>(bytes, read, kTransferOptionSerializedFile);
    EXPECT_EQ(read.m_InstanceID, 1234);
}

namespace
{
struct ByteArrayHolder
{
    dynamic_array<uint8_t> m_Bytes{MemoryLabel::TempAlloc};

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Bytes);
    }
};
} // namespace

TEST(BinaryTransferTests, PersistentPointerAndByteArrayTransfersKeepTheirStoredForm)
{
    // The guard's destructor clears whichever hooks are set by then, including the replacement
    // pair installed next.
    FakePersistentPointers hooks;
    // A null pointer written persistent is file 0 and path 0 (what the persistent manager answers
    // for it) and reads back null.
    SetPersistentPointerHooks({FakeLocalToInstance, [](const int32_t instanceID) {
                                   // FakeInstanceToLocal would turn 0 into path 1000, which is not
                                   // the all-zero form expected below, so null is answered
                                   // separately.
                                   return instanceID == 0 ? PPtrFileIdentifier{0, 0} : FakeInstanceToLocal(instanceID);
                               }});
    TestPPtr null;
    const std::vector<uint8_t> nullBytes = WriteBinary(null, kTransferOptionSerializedFile);
    ASSERT_EQ(nullBytes.size(), 12u);
    EXPECT_EQ(nullBytes, std::vector<uint8_t>(12, 0));
    // Starts at 77, so that the 0 checked afterwards must come from the read.
    TestPPtr readNull{77};
    ReadBinary<BinaryReadTransfer>(nullBytes, readNull, kTransferOptionSerializedFile);
    EXPECT_EQ(readNull.m_InstanceID, 0);

    // Data of the other byte order reads back the same pointer, with and without the file option.
    for (const uint32_t fileOption : {kTransferOptionsNone, kTransferOptionSerializedFile})
    {
        // The swap option is given to both the writer and the reader; the file option alone
        // decides whether the hooks take part.
        TestPPtr pointer{1234};
        const std::vector<uint8_t> swapped = WriteBinary(pointer, fileOption | kTransferOptionSwapBytes);
        TestPPtr read;
        ReadBinary<SwappedBinaryReadTransfer>(swapped, read, fileOption | kTransferOptionSwapBytes);
        EXPECT_EQ(read.m_InstanceID, 1234) << fileOption;
    }

    // An empty byte array writes only its count; a filled one its count and bytes.
    ByteArrayHolder empty;
    const std::vector<uint8_t> emptyBytes = WriteBinary(empty);
    EXPECT_EQ(emptyBytes, std::vector<uint8_t>(4, 0));
    ByteArrayHolder readEmpty;
    ReadBinary<BinaryReadTransfer>(emptyBytes, readEmpty);
    EXPECT_TRUE(readEmpty.m_Bytes.empty());
    ByteArrayHolder filled;
    for (const uint8_t value : {uint8_t(1), uint8_t(2), uint8_t(255)})
        filled.m_Bytes.push_back(value);
    const std::vector<uint8_t> filledBytes = WriteBinary(filled);
    // A little-endian count of 3 and then the bytes, 7 in all: a byte array is not padded unless
    // the caller aligns.
    EXPECT_EQ(filledBytes, (std::vector<uint8_t>{3, 0, 0, 0, 1, 2, 255}));
    ByteArrayHolder readFilled;
    ReadBinary<BinaryReadTransfer>(filledBytes, readFilled);
    EXPECT_EQ(std::vector<uint8_t>(readFilled.m_Bytes.begin(), readFilled.m_Bytes.end()),
              (std::vector<uint8_t>{1, 2, 255}));
}

TEST(BinaryTransferTests, CountBeyondTheRemainingBytesFailsWithoutAllocating)
{
    struct Case
    {
        int32_t count;
        uint32_t extraBytes;
    };
    // The claims are the largest int32, a negative count, one element too many (17 * 4 = 68 bytes
    // against 64) and a count with nothing behind it.
    for (const Case& testCase : {Case{0x7FFFFFFF, 64}, Case{-1, 64}, Case{17, 64}, Case{100000, 0}})
    {
        // A new capture per case, so the single message expected below belongs to this read alone.
        ErrorLogCapture log;
        std::vector<uint8_t> bytes(4 + testCase.extraBytes, 0);
        std::memcpy(bytes.data(), &testCase.count, 4);

        RecordingHolder holder;
        // Filled beforehand to show that a field after the failed count is emptied and does not
        // keep its old text.
        holder.m_Text = "keep";
        ReadBinary<BinaryReadTransfer>(bytes, holder);

        // Zero means the reader never asked the container for room, so the count was refused
        // before any allocation and not trimmed afterwards.
        EXPECT_EQ(holder.m_Values.largestResize, 0u) << testCase.count;
        EXPECT_EQ(holder.m_Values.size(), 0u);
        EXPECT_TRUE(holder.m_Text.empty());
        // The stream ends where the read's range ends: both tests fail, one message for the read.
        EXPECT_EQ(log.Count(CorruptedFileMessage("none")), 1u) << testCase.count;
    }
}

TEST(BinaryTransferTests, CorruptStringLengthAndBlobSizeReadAsEmpty)
{
    ErrorLogCapture log;
    // The string claims 0x40000000 characters, about a billion, with only 12 bytes behind the
    // length.
    std::vector<uint8_t> bytes(16, 0);
    const int32_t huge = 0x40000000;
    std::memcpy(bytes.data(), &huge, 4);

    std::string text = "old";
    // The transfer is driven by hand here, since the two fields are loose variables and not
    // members of a structure with a Transfer method.
    BinaryReadTransfer transfer;
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    transfer.Transfer(text, "m_Text");
    // A nonzero start shows that the header read sets the size to 0 once the stream has failed.
    uint32_t blobSize = 99;
    transfer.TransferTypelessDataHeader("m_Blob", blobSize);
    transfer.GetCachedReader().End();

    EXPECT_TRUE(text.empty());
    EXPECT_EQ(blobSize, 0u);
    // Two fields are read from the broken stream, yet the failure is reported once for the whole
    // read.
    EXPECT_EQ(log.Count(CorruptedFileMessage("none")), 1u);
}

TEST(TypeTreeBuildTransferTests, TreeOfTheTestClassMatchesTheGoldenDump)
{
    AllKinds object;
    TypeTree tree;
    BuildTypeTree(object, tree);

    // Columns follow DumpTypeTree. Sizes leave out padding, so TestInner shows 5, and -1 marks
    // content of variable length. The Align calls of the test types are visible in the flags:
    // m_UInt16 and m_Flag, the last fields before one, carry 0x4000, and the nodes around them
    // 0x8000. Adding or moving a field in AllKinds shifts the index of all later nodes.
    const char* golden = R"(AllKinds Base -1 0 0 1 0x8000
  bool m_Bool 1 1 0 1 0x0
  char m_Char 1 2 0 1 0x0
  SInt8 m_SInt8 1 3 0 1 0x0
  UInt8 m_UInt8 1 4 0 1 0x0
  SInt16 m_SInt16 2 5 0 1 0x0
  UInt16 m_UInt16 2 6 0 1 0x4000
  int m_SInt32 4 7 0 1 0x0
  unsigned int m_UInt32 4 8 0 1 0x0
  SInt64 m_SInt64 8 9 0 1 0x0
  UInt64 m_UInt64 8 10 0 1 0x0
  float m_Float 4 11 0 1 0x0
  double m_Double 8 12 0 1 0x0
  string m_Name -1 13 0 1 0x8000
    Array Array -1 14 1 1 0x4001
      int size 4 15 0 1 0x1
      char data 1 16 0 1 0x1
  vector m_Numbers -1 17 0 1 0x0
    Array Array -1 18 1 1 0x0
      int size 4 19 0 1 0x0
      int data 4 20 0 1 0x0
  vector m_Names -1 21 0 1 0x8000
    Array Array -1 22 1 1 0x8000
      int size 4 23 0 1 0x0
      string data -1 24 0 1 0x8000
        Array Array -1 25 1 1 0x4001
          int size 4 26 0 1 0x1
          char data 1 27 0 1 0x1
  vector m_Inners -1 28 0 1 0x8000
    Array Array -1 29 1 1 0x8000
      int size 4 30 0 1 0x0
      TestInner data 5 31 0 1 0x8000
        float m_X 4 32 0 1 0x0
        UInt8 m_Flag 1 33 0 1 0x4000
  TestInner m_Inner 5 34 0 1 0x8000
    float m_X 4 35 0 1 0x0
    UInt8 m_Flag 1 36 0 1 0x4000
  TypelessData m_Blob -1 37 1 1 0x4000
    int size 4 38 0 1 0x0
    UInt8 data 1 39 0 1 0x0
  StreamingInfo m_StreamData -1 40 0 1 0x8000
    unsigned int offset 4 41 0 1 0x0
    unsigned int size 4 42 0 1 0x0
    string path -1 43 0 1 0x8000
      Array Array -1 44 1 1 0x4001
        int size 4 45 0 1 0x1
        char data 1 46 0 1 0x1
  PPtr<Object> m_Target 12 47 0 1 0x0
    int m_FileID 4 48 0 1 0x1
    SInt64 m_PathID 8 49 0 1 0x1
  vector m_Targets -1 50 0 1 0x0
    Array Array -1 51 1 1 0x0
      int size 4 52 0 1 0x0
      PPtr<Object> data 12 53 0 1 0x0
        int m_FileID 4 54 0 1 0x1
        SInt64 m_PathID 8 55 0 1 0x1
)";
    EXPECT_EQ(DumpTypeTree(tree), golden);
}

namespace
{
struct Versioned
{
    int32_t m_A = 0;
    int32_t m_Hidden = 0;
    int32_t m_B = 0;

    static const char* GetTypeString() { return "Versioned"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Applies to the node that is open at this point, the root, which is why the version is
        // checked on node 0.
        transfer.SetVersion(3);
        TRANSFER(m_A);
        transfer.Transfer(m_Hidden, "m_Hidden", kMetaFlagNoIndex);
        TRANSFER(m_B);
    }
};
} // namespace

TEST(TypeTreeBuildTransferTests, ByteOffsetsVersionsAndNoIndexFields)
{
    Versioned object;
    TypeTree tree;
    BuildTypeTree(object, tree, kTransferOptionSkipNoIndexFields);
    const dynamic_array<TypeTreeNode>& nodes = tree.GetNodes();
    // The skipped field still has its node: the root and three fields make four.
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].m_Version, 3);
    // Only the numbering leaves m_Hidden out: it gets -1, and m_B gets 2 where it would otherwise
    // have 3.
    EXPECT_EQ(nodes[2].m_Index, -1);
    EXPECT_EQ(nodes[3].m_Index, 2);
    EXPECT_EQ(TypeTreeIterator(&tree, 1).GetByteOffset(), 0);
    EXPECT_EQ(TypeTreeIterator(&tree, 2).GetByteOffset(), -1);
    // Byte offsets describe the object in memory, so m_B lies at 8, behind two 4-byte integers,
    // although m_Hidden itself reports -1.
    EXPECT_EQ(TypeTreeIterator(&tree, 3).GetByteOffset(), 8);
    EXPECT_EQ(TypeTreeIterator(&tree, 0).GetByteOffset(), 0);
}

namespace
{
class RecordingFunctor : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(const int32_t instanceID, const uint32_t metaFlags) override
    {
        seen.push_back({instanceID, metaFlags});
        // Returns a changed ID, so a written-back pointer can be told from an untouched one.
        return instanceID + 1;
    }
    std::vector<std::pair<int32_t, uint32_t>> seen;
};

struct PointerHolder
{
    TestPPtr m_Plain;
    TestInner m_Data;
    std::vector<TestPPtr> m_List;
    TestPPtr m_Followed;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Plain);
        TRANSFER(m_Data);
        // The flag is given to the vector but is expected on each of its pointers, since the
        // functor is called per element.
        transfer.Transfer(m_List, "m_List", kMetaFlagHidden);
        transfer.Transfer(m_Followed, "m_Followed", kMetaFlagFollowReference);
    }
};
} // namespace

TEST(PPtrRemapTransferTests, FunctorSeesEveryPointerWithTheCombinedMetaFlags)
{
    for (const bool writeBack : {false, true})
    {
        PointerHolder holder;
        holder.m_Plain.m_InstanceID = 10;
        holder.m_List = {{20}, {30}};
        holder.m_Followed.m_InstanceID = 40;

        RecordingFunctor functor;
        // With writeBack false the functor still sees the pointers, but its answers are not
        // stored.
        PPtrRemapTransfer transfer(kTransferOptionsNone, &functor, writeBack);
        holder.Transfer(transfer);

        const std::vector<std::pair<int32_t, uint32_t>> expected = {
            {10, 0}, {20, kMetaFlagHidden}, {30, kMetaFlagHidden}, {40, kMetaFlagFollowReference}};
        // Pointers arrive in transfer order, and the float and byte inside m_Data cause no call.
        EXPECT_EQ(functor.seen, expected);
        // Flags added for a field are taken off again after it, so a following field would not
        // inherit them.
        EXPECT_EQ(transfer.GetMetaFlags(), 0u);
        const int32_t shift = writeBack ? 1 : 0;
        EXPECT_EQ(holder.m_Plain.m_InstanceID, 10 + shift);
        EXPECT_EQ(holder.m_List[1].m_InstanceID, 30 + shift);
        EXPECT_EQ(holder.m_Followed.m_InstanceID, 40 + shift);
    }
}

namespace
{
struct BoolHolder
{
    bool m_Flag = false;
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Flag);
    }
};
} // namespace

TEST(BinaryTransferTests, StoredBoolByteOtherThanZeroReadsTrue)
{
    for (const uint8_t byte : {uint8_t(0), uint8_t(1), uint8_t(2), uint8_t(0xFF)})
    {
        BoolHolder holder;
        // Starts as the opposite of the expected result, so a read that leaves the flag alone
        // fails for all four bytes.
        holder.m_Flag = byte == 0;
        ReadBinary<BinaryReadTransfer>({byte}, holder);
        EXPECT_EQ(holder.m_Flag, byte != 0) << int(byte);
    }
}

namespace
{
// The two arrays start with different memory labels, which shows after a read whether a label was
// replaced or kept.
struct EngineContainers
{
    dynamic_array<int32_t> m_Values{MemoryLabel::DynamicArray};
    dynamic_array<float> m_Kept{MemoryLabel::Animation};
    EngineString m_Name;
    std::vector<EngineString> m_Names;

    static const char* GetTypeString() { return "EngineContainers"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Values);
        TRANSFER(m_Kept);
        TRANSFER(m_Name);
        TRANSFER(m_Names);
    }
};
} // namespace

TEST(BinaryTransferTests, EngineArraysAndStringsRoundTripAndEmptyArraysTakeTheTransferLabel)
{
    EngineContainers written;
    for (int32_t i = 0; i < 100; ++i)
    {
        written.m_Values.push_back(i * 3);
    }
    written.m_Kept.push_back(1.5f);
    written.m_Name = "a name longer than the inline capacity of a labelled string";
    written.m_Names = {EngineString("x"), EngineString(""), EngineString("zz")};
    const std::vector<uint8_t> bytes = WriteBinary(written);
    TypeTree tree;
    BuildTypeTree(written, tree);

    for (const bool converting : {false, true})
    {
        EngineContainers read;
        // This element gives m_Kept storage of its own before the read, while m_Values has none.
        // Its 0.0 also differs from the 1.5 that is to be read.
        read.m_Kept.push_back(0.0f);
        if (converting)
        {
            // ReadConverted sets its transfer up with TempAlloc, which is the label expected below
            // for the converting case.
            ReadConverted(tree, bytes, read);
        }
        else
        {
            ReadBinary<BinaryReadTransfer>(bytes, read);
        }
        ASSERT_EQ(read.m_Values.size(), 100u);
        EXPECT_EQ(read.m_Values[99], 297);
        EXPECT_EQ(read.m_Kept[0], 1.5f);
        EXPECT_EQ(std::string_view(read.m_Name), std::string_view(written.m_Name));
        ASSERT_EQ(read.m_Names.size(), 3u);
        EXPECT_EQ(std::string_view(read.m_Names[2]), "zz");
        // The read gives its label to the array that had no storage; the other keeps its own.
        EXPECT_EQ(read.m_Values.get_memory_label(), converting ? MemoryLabel::TempAlloc : MemoryLabel::Serialization);
        EXPECT_EQ(read.m_Kept.get_memory_label(), MemoryLabel::Animation);
    }
}

namespace
{
// Twelve bytes at least in a stream, far more in memory.
struct WidePair
{
    // Only two integers and the count of m_Tail are certain to be stored, 4 + 4 + 4 = 12 bytes,
    // whereas each element in memory takes over 4096 because of m_Unserialized.
    int32_t m_First = 0;
    int32_t m_Second = 0;
    std::vector<uint8_t> m_Tail;
    char m_Unserialized[4096] = {};

    static const char* GetTypeString() { return "WidePair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_First);
        TRANSFER(m_Second);
        TRANSFER(m_Tail);
    }
};

struct WideHolder
{
    std::vector<WidePair> m_Pairs;

    static const char* GetTypeString() { return "WideHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Pairs);
    }
};

// Mixes a class, a pointer, a scalar and a string, to show that the minimum is summed through
// nested types.
struct NestedBound
{
    WidePair m_Pair;
    TestPPtr m_Pointer;
    float m_Value = 0.0f;
    std::string m_Name;

    static const char* GetTypeString() { return "NestedBound"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Pair);
        TRANSFER(m_Pointer);
        TRANSFER(m_Value);
        TRANSFER(m_Name);
    }
};
} // namespace

TEST(BinaryTransferTests, MinimumSerializedSizeSumsTheFieldsOfClassTypes)
{
    EXPECT_EQ(MinimumSerializedSize<int16_t>(), 2u);
    // An empty string still stores its 4-byte length.
    EXPECT_EQ(MinimumSerializedSize<std::string>(), 4u);
    EXPECT_EQ(MinimumSerializedSize<TestPPtr>(), 12u);
    EXPECT_EQ(MinimumSerializedSize<WidePair>(), 12u);
    // In field order: WidePair 12, pointer 12, float 4 and the length of the string 4, together
    // 32.
    EXPECT_EQ(MinimumSerializedSize<NestedBound>(), 12u + 12u + 4u + 4u);

    WidePair pair;
    TypeTree tree;
    BuildTypeTree(pair, tree);
    // The same minimum worked out from a stored tree, which is what a converting read has instead
    // of the class.
    EXPECT_EQ(MinimumStoredByteSize(tree.Root()), 12);
}

// A count is bounded by the bytes left over the element's fewest bytes, in
// every read kind, so a crafted count cannot make a reader allocate the bytes
// left times the element's size in memory.
TEST(BinaryTransferTests, ClassElementCountIsBoundedByTheElementsFewestBytes)
{
    // Stays empty; it only supplies the layout for the stored tree.
    WideHolder model;
    TypeTree storedTree;
    BuildTypeTree(model, storedTree);

    struct Case
    {
        int32_t count;
        size_t elementBytes; // bytes after the count
        size_t expectedSize;
    };
    // Five empty pairs take 60 bytes; ten claimed in 64 bytes cannot be there.
    for (const Case& testCase : {Case{5, 60, 5}, Case{10, 64, 0}, Case{64, 64, 0}})
    {
        // All bytes after the count are zero, so each 12-byte group reads as a pair with an empty
        // tail. 60 / 12 = 5 just admits the first case, while 64 / 12 also allows 5 and refuses
        // 10. A bound of one byte per element would let the count of 64 through.
        std::vector<uint8_t> bytes(4 + testCase.elementBytes, 0);
        std::memcpy(bytes.data(), &testCase.count, 4);
        std::vector<uint8_t> swapped = bytes;
        // Only the count needs reversing, as zeros are the same in either byte order.
        std::reverse(swapped.begin(), swapped.begin() + 4);

        ErrorLogCapture log;
        WideHolder binary;
        ReadBinary<BinaryReadTransfer>(bytes, binary);
        EXPECT_EQ(binary.m_Pairs.size(), testCase.expectedSize) << testCase.count;
        WideHolder other;
        ReadBinary<SwappedBinaryReadTransfer>(swapped, other, kTransferOptionSwapBytes);
        EXPECT_EQ(other.m_Pairs.size(), testCase.expectedSize) << testCase.count;
        WideHolder converted;
        ReadConverted(storedTree, bytes, converted);
        EXPECT_EQ(converted.m_Pairs.size(), testCase.expectedSize) << testCase.count;
        // The three reads share one capture: an accepted count must log nothing in any of them,
        // and a refused one must leave at least one message.
        EXPECT_EQ(log.Messages().empty(), testCase.expectedSize != 0) << testCase.count;
    }
}
