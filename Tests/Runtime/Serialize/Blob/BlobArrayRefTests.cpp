/*
 * Checks how BlobArrayRef reads and writes a counted, relative-pointer array through binary,
 * byte-swapped and type-tree transfers. A holder binds its own count and pointer to the reference,
 * so a read fills the holder in place, with storage from a RecordingAllocator whose request list
 * shows what was asked for. The m_After field stored behind the array shows whether the stream
 * position is right afterwards. Type-tree tests go through StoreAndRead, which writes one layout
 * and reads it as another. The allocator frees its blocks in its destructor, so it has to outlive
 * the holders it serves.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/OffsetPtr.h"
#include "Runtime/Serialize/Blob/BlobArrayRef.h"
#include "Runtime/Serialize/Transfer/ConverterRegistry.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
// Hands out blocks pre-filled with garbage (to show the read zero-fills them), records
// every request and frees its blocks when it goes; refuses everything when asked to.
class RecordingAllocator final : public zivizad::memory::Allocator
{
public:
    struct Request
    {
        uint64_t size;
        uint64_t alignment;
    };

    explicit RecordingAllocator(const bool refuse = false) : m_Refuse(refuse) {}
    ~RecordingAllocator()
    {
        for (void* const block : m_Blocks)
        {
            std::free(block);
        }
    }

    void* Allocate(const uint64_t size, const uint64_t alignment) override
    {
        // Logged before the refusal check, so refused requests are counted too.
        requests.push_back(Request{size, alignment});
        if (m_Refuse)
        {
            return nullptr;
        }
        // The size is rounded up to a multiple of the alignment for aligned_alloc: at alignment 4,
        // 12 stays 12 and 10 would become 12.
        void* const block = std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
        std::memset(block, 0xCD, size);
        m_Blocks.push_back(block);
        return block;
    }
    // Does nothing because the destructor frees the blocks; freeing here as well would release
    // them twice.
    void Free(void*) override {}

    std::vector<Request> requests;

private:
    bool m_Refuse;
    std::vector<void*> m_Blocks;
};

// A blob array followed by a plain field, read and written through BlobArrayRef.
template <class T>
struct BlobHolder
{
    uint32_t count = 0;
    // Holds a distance from its own address, so a byte copy of the holder elsewhere would no
    // longer reach the array.
    OffsetPtr<T> data;
    int32_t m_After = 0;
    zivizad::memory::Allocator* allocator = nullptr;

    static const char* GetTypeString() { return "BlobHolder"; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        BlobArrayRef<T> ref{&data, &count, allocator};
        if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
        {
            // The type-tree read first has to find the array's node by name and type. If it is
            // absent, the reference is not used, so count and data keep their values, and
            // EndTransfer is skipped because no node was entered.
            if (transfer.BeginTransfer("m_Values", "vector", nullptr, false) != TypeTreeReadTransfer::kFieldAbsent)
            {
                ref.Transfer(transfer);
                transfer.EndTransfer();
            }
        }
        else
        {
            // Binary streams carry no field names, so the array is taken from the current position
            // and the order of the calls decides what is read.
            ref.Transfer(transfer);
        }
        TRANSFER(m_After);
    }

    std::vector<T> Values() const
    {
        // Tests the pointer before indexing, so a null array gives an empty vector whatever count
        // says.
        return data.IsNull() ? std::vector<T>() : std::vector<T>(&data[0], &data[0] + count);
    }
};

template <class T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values)
{
    std::vector<uint8_t> bytes;
    for (const T value : values)
    {
        // Copies the value in the host's byte order: Bytes<int32_t>({0, 5}) gives 8 bytes that a
        // read without swapping takes back as 0 and 5.
        const uint8_t* const raw = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
    return bytes;
}

TEST(BlobArrayRefTest, BinaryReadsAndWritesAsACountAndItsElements)
{
    RecordingAllocator allocator;
    BlobHolder<float> holder;
    holder.allocator = &allocator;

    // Empty: count 0, null, nothing allocated; written as exactly the zero count.
    ReadBinary<BinaryReadTransfer>(Bytes<int32_t>({0, 5}), holder);
    EXPECT_EQ(holder.count, 0u);
    EXPECT_TRUE(holder.data.IsNull());
    EXPECT_TRUE(allocator.requests.empty());
    EXPECT_EQ(holder.m_After, 5);
    EXPECT_EQ(WriteBinary(holder), Bytes<int32_t>({0, 5}));

    // Three elements: 12 bytes aligned 4, the offset the distance from the pointer itself.
    std::vector<uint8_t> stored = Bytes<uint32_t>({3});
    const std::vector<uint8_t> elements = Bytes<float>({1.5f, -2.0f, 8.25f});
    stored.insert(stored.end(), elements.begin(), elements.end());
    const std::vector<uint8_t> after = Bytes<int32_t>({-9});
    stored.insert(stored.end(), after.begin(), after.end());

    // The stream is 4 + 12 + 4 = 20 bytes. The empty read above requested nothing, so the single
    // request checked below belongs to this read.
    ReadBinary<BinaryReadTransfer>(stored, holder, kTransferOptionsNone, 8);
    ASSERT_EQ(allocator.requests.size(), 1u);
    EXPECT_EQ(allocator.requests[0].size, 12u);
    EXPECT_EQ(allocator.requests[0].alignment, 4u);
    EXPECT_EQ(holder.Values(), (std::vector<float>{1.5f, -2.0f, 8.25f}));
    EXPECT_EQ(holder.data.GetOffset(),
              reinterpret_cast<intptr_t>(holder.data.Get()) - reinterpret_cast<intptr_t>(&holder.data));
    EXPECT_EQ(holder.m_After, -9);
    EXPECT_EQ(WriteBinary(holder), stored);
}

TEST(BlobArrayRefTest, SwappedReadReversesTheCountAndEachElement)
{
    RecordingAllocator allocator;
    BlobHolder<float> holder;
    holder.allocator = &allocator;
    // Most significant byte first: a count of 2, then 0x3F800000 and 0x40000000, which are 1.0f
    // and 2.0f, then 7.
    const std::vector<uint8_t> stored = {0x00, 0x00, 0x00, 0x02, 0x3F, 0x80, 0x00, 0x00,
                                         0x40, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x07};
    ReadBinary<SwappedBinaryReadTransfer>(stored, holder, kTransferOptionSwapBytes);
    EXPECT_EQ(holder.Values(), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(holder.m_After, 7);

    BlobHolder<uint32_t> words;
    words.allocator = &allocator;
    // The data ends with the one element, so m_After is not checked here.
    ReadBinary<SwappedBinaryReadTransfer>({0, 0, 0, 1, 0x12, 0x34, 0x56, 0x78}, words, kTransferOptionSwapBytes);
    EXPECT_EQ(words.Values(), (std::vector<uint32_t>{0x12345678u}));
}

// A stored count is only believed when its elements fit in the bytes left; otherwise
// the read reports the corrupted file and the array is empty, nothing allocated.
TEST(BlobArrayRefTest, ACountBeyondTheDataIsRefusedBeforeAnythingIsAllocated)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> native;
    };
    // The first case claims 5 * 4 = 20 bytes with 8 left. 0x1FFFFFFF elements need 0x7FFFFFFC
    // bytes, which still fits a signed 32-bit size, while 0x20000000 need 0x80000000, which does
    // not. For 0xFFFFFFFF the byte size would wrap in 32 bits.
    const Case cases[] = {
        {"two elements stored, five claimed", Bytes<uint32_t>({5, 1, 2})},
        {"the largest count", Bytes<uint32_t>({0x1FFFFFFF, 1})},
        {"above the largest count", Bytes<uint32_t>({0x20000000, 1})},
        {"all bits", Bytes<uint32_t>({0xFFFFFFFF, 1})},
        {"a stream cut inside the count", {3, 0}},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.what);
        for (const bool swapped : {false, true})
        {
            std::vector<uint8_t> bytes = test.native;
            // Reverses whole 4-byte words so that the swapped read sees the same numbers: on a
            // little-endian host 05 00 00 00 becomes 00 00 00 05. The two-byte case has no whole
            // word and stays unchanged.
            for (size_t i = 0; swapped && i + 4 <= bytes.size(); i += 4)
            {
                std::swap(bytes[i], bytes[i + 3]);
                std::swap(bytes[i + 1], bytes[i + 2]);
            }
            // Fresh for each run, so an empty request list speaks for this run alone.
            RecordingAllocator allocator;
            BlobHolder<uint32_t> holder;
            holder.allocator = &allocator;
            ErrorLogCapture errors;
            if (swapped)
            {
                ReadBinary<SwappedBinaryReadTransfer>(bytes, holder, kTransferOptionSwapBytes);
            }
            else
            {
                ReadBinary<BinaryReadTransfer>(bytes, holder);
            }
            EXPECT_EQ(holder.count, 0u);
            EXPECT_TRUE(holder.data.IsNull());
            EXPECT_TRUE(allocator.requests.empty());
            EXPECT_FALSE(errors.Messages().empty());
        }
    }
}

TEST(BlobArrayRefTest, WithoutStorageTheArrayIsEmptyAndTheNextFieldStillReads)
{
    RecordingAllocator refusing(true);
    for (zivizad::memory::Allocator* const allocator :
         {static_cast<zivizad::memory::Allocator*>(&refusing), static_cast<zivizad::memory::Allocator*>(nullptr)})
    {
        BlobHolder<float> holder;
        holder.allocator = allocator;
        std::vector<uint8_t> stored = Bytes<uint32_t>({2});
        const std::vector<uint8_t> rest = Bytes<float>({1.0f, 2.0f});
        stored.insert(stored.end(), rest.begin(), rest.end());
        const std::vector<uint8_t> after = Bytes<int32_t>({42});
        stored.insert(stored.end(), after.begin(), after.end());

        ReadBinary<BinaryReadTransfer>(stored, holder);
        EXPECT_EQ(holder.count, 0u);
        EXPECT_TRUE(holder.data.IsNull());
        // The two stored elements must be skipped even though there is nowhere to put them;
        // otherwise m_After would take the bits of 1.0f instead of 42.
        EXPECT_EQ(holder.m_After, 42);
    }
    // The one request is the refused one from the first pass; the second pass has no allocator to
    // ask.
    EXPECT_EQ(refusing.requests.size(), 1u);
}

// Stored layouts for the converting read.
template <class Element>
struct StoredVector
{
    std::vector<Element> m_Values;
    int32_t m_After = 0;
    // Same type name as the holder that reads the data back, so the roots agree and the layouts
    // differ in their fields.
    static const char* GetTypeString() { return "BlobHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Values);
        TRANSFER(m_After);
    }
};

struct StoredWithoutArray
{
    // Shares the array's field name but is a plain integer, so looking for a vector of that name
    // finds no array.
    int32_t m_Values = 0;
    int32_t m_After = 0;
    static const char* GetTypeString() { return "BlobHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Values);
        TRANSFER(m_After);
    }
};

// Stores data with one layout and reads it with the holder's, the allocator as user data.
template <class Stored, class Holder>
void StoreAndRead(Stored& stored, Holder& holder, const uint32_t options = kTransferOptionsNone)
{
    TypeTree tree;
    // The tree describes the layout that was written, not the holder's; the reader uses it to find
    // the holder's fields in the bytes.
    BuildTypeTree(stored, tree);
    const std::vector<uint8_t> bytes = WriteBinary(stored, options);
    TestBlocks blocks(bytes, 16);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, bytes.size(), options, MemoryLabel::TempAlloc);
    // NamedHolder passes no allocator in its transfer call, so its read depends on this user data.
    transfer.SetUserData(holder.allocator);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    // The root has to be entered before its fields and left before the reader ends. The cacher is
    // passed by pointer, so it must live until then.
    transfer.BeginTransfer(CommonString::kBase, Holder::GetTypeString(), nullptr, true);
    holder.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}

TEST(BlobArrayRefTest, TypeTreeReadTakesMatchingElementsInBothByteOrders)
{
    for (const uint32_t options : {kTransferOptionsNone, kTransferOptionSwapBytes})
    {
        RecordingAllocator allocator;
        StoredVector<float> stored{{0.5f, 3.0f, -1.0f}, 11};
        BlobHolder<float> holder;
        holder.allocator = &allocator;
        StoreAndRead(stored, holder, options);
        EXPECT_EQ(holder.Values(), stored.m_Values);
        EXPECT_EQ(holder.m_After, 11);
        ASSERT_EQ(allocator.requests.size(), 1u);
        EXPECT_EQ(allocator.requests[0].size, 12u);

        StoredVector<uint32_t> storedWords{{}, 3};
        BlobHolder<uint32_t> empty;
        empty.allocator = &allocator;
        StoreAndRead(storedWords, empty, options);
        EXPECT_EQ(empty.count, 0u);
        EXPECT_TRUE(empty.data.IsNull());
        // Still the one request from the array above, as zero elements ask for no storage.
        EXPECT_EQ(allocator.requests.size(), 1u);
    }
}

TEST(BlobArrayRefTest, TypeTreeReadConvertsOtherElementTypesOrLeavesThemZero)
{
    // Must come before the reads, because the stored int32 elements need a converter to become
    // floats. That -3 arrives as -3.0f shows a conversion by value, not a copy of the bits.
    RegisterNumericConverters();
    RecordingAllocator allocator;

    StoredVector<int32_t> integers{{-3, 0, 70000}, 1};
    BlobHolder<float> floats;
    floats.allocator = &allocator;
    StoreAndRead(integers, floats);
    EXPECT_EQ(floats.Values(), (std::vector<float>{-3.0f, 0.0f, 70000.0f}));

    StoredVector<double> doubles{{2.5, 4.0}, 1};
    BlobHolder<uint32_t> words;
    words.allocator = &allocator;
    StoreAndRead(doubles, words);
    // The doubles are not converted, but the array still gets its two elements. The allocator
    // filled the block with 0xCD, so the zeros come from the read. m_After then shows that the 16
    // stored bytes were passed over.
    EXPECT_EQ(words.Values(), (std::vector<uint32_t>{0u, 0u}));
    EXPECT_EQ(words.m_After, 1);
}

TEST(BlobArrayRefTest, TypeTreeReadWithoutAnArrayNodeKeepsTheArray)
{
    RecordingAllocator allocator;
    float kept[2] = {4.0f, 5.0f};
    BlobHolder<float> holder;
    holder.allocator = &allocator;
    holder.count = 2;
    // Points at a local array that the allocator did not hand out, so finding the same pointer
    // afterwards proves the read left it alone.
    holder.data.Set(kept);

    StoredWithoutArray stored{9, 6};
    StoreAndRead(stored, holder);
    EXPECT_EQ(holder.count, 2u);
    EXPECT_EQ(holder.data.Get(), kept);
    EXPECT_EQ(holder.m_After, 6);
    EXPECT_TRUE(allocator.requests.empty());
}

// A UInt32 blob array read by its field name alone.
struct NamedHolder
{
    uint32_t count = 0;
    OffsetPtr<uint32_t> data;
    zivizad::memory::Allocator* allocator = nullptr;
    static const char* GetTypeString() { return "BlobHolder"; }
    // Gives a field name but no type, whereas BlobHolder also asks for a "vector".
    void Transfer(TypeTreeReadTransfer& transfer) { transfer.TransferNamedBlobArray(data, "m_Values", count); }
};

// A list stored under a type name of its own, its elements directly under it.
struct IndexList
{
    std::vector<uint32_t> indices;
    static const char* GetTypeString() { return "IndexList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(indices);
    }
};

struct StoredIndexList
{
    IndexList m_Values;
    static const char* GetTypeString() { return "BlobHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Values);
    }
};

struct StoredRenamed
{
    // With no field called m_Values, the named lookup has nothing to match.
    int32_t m_Other = 0;
    static const char* GetTypeString() { return "BlobHolder"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Other);
    }
};

TEST(BlobArrayRefTest, NamedReadMatchesTheFieldWhateverTypeItWasStoredWith)
{
    RecordingAllocator allocator;
    StoredIndexList stored{{{7u, 8u, 9u}}};
    NamedHolder holder;
    holder.allocator = &allocator;
    StoreAndRead(stored, holder);
    ASSERT_EQ(holder.count, 3u);
    EXPECT_EQ(holder.data[0], 7u);
    EXPECT_EQ(holder.data[2], 9u);

    // Absent field: the array keeps its values.
    NamedHolder absent;
    absent.allocator = &allocator;
    // A count of 1 beside a null pointer serves as a marker: a read that reset the array would
    // turn it into 0.
    absent.count = 1;
    StoredRenamed renamed;
    StoreAndRead(renamed, absent);
    EXPECT_EQ(absent.count, 1u);
    EXPECT_TRUE(absent.data.IsNull());
    EXPECT_EQ(allocator.requests.size(), 1u);
}
} // namespace
