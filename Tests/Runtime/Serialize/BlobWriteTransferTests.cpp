/*
 * Checks the blob that BlobWriteTransfer builds: alignment, zero fill, relative pointers and the
 * pointer size per platform. Node opens a pointer with TransferPtr, writes the pointee at the end
 * of the blob and closes it with CompletePtr, then goes on with its own next field. It also leaves
 * its last values record in a global for the tests to inspect. Offsets count from the pointer's
 * own position, so a byte copy of the blob still resolves.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "Runtime/Serialize/Transfer/BlobWriteTransfer.h"

namespace
{
// A relative pointer as blobs hold it: the pointee's offset from the pointer itself.
template <class T>
struct OffsetPointer
{
    int64_t offset = 0;
    T* pointee = nullptr;
    uint32_t count = 0;
};

struct Leaf
{
    float m_Weight = 0.0f;
    int32_t m_Id = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Weight);
        TRANSFER(m_Id);
    }
};

BlobPtrRecord gLastValuesRecord = {};

// In-blob layout: count (4), padding (4), pointer to leaf (8), pointer to values (8), tag (4).
struct Node
{
    uint32_t m_Count = 0;
    Leaf* m_Leaf = nullptr;
    int32_t* m_Values = nullptr;
    int32_t m_Tag = 0;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_Count);

        // Moves the position from 4 to 8 for the first 8-byte pointer; the second then starts at
        // 16 without padding.
        transfer.Align(7);
        BlobPtrRecord leafRecord;
        // The pointee is written between TransferPtr and CompletePtr, with the record linking the
        // two calls. Both also run for a null pointer, which still takes up its slot.
        transfer.TransferPtr(m_Leaf != nullptr, leafRecord, alignof(Leaf));
        if (m_Leaf != nullptr)
        {
            transfer.Transfer(*m_Leaf, "data");
        }
        transfer.CompletePtr(leafRecord, alignof(Leaf));

        BlobPtrRecord valuesRecord;
        transfer.TransferPtr(m_Values != nullptr, valuesRecord, alignof(int32_t));
        if (m_Values != nullptr)
        {
            // m_Count must not exceed the number of values behind the pointer, since it sets how
            // many are read from there.
            transfer.TransferArrayData(m_Values, m_Count);
        }
        transfer.CompletePtr(valuesRecord, alignof(int32_t));
        gLastValuesRecord = valuesRecord;

        TRANSFER(m_Tag);
    }
};

int64_t ReadPointerAt(const uint8_t* blob, const size_t position)
{
    int64_t offset;
    // The result is relative, so add it to position to get the target. memcpy also copes with
    // positions not aligned for int64_t.
    std::memcpy(&offset, blob + position, 8);
    return offset;
}

template <class T>
T ReadAt(const uint8_t* blob, const size_t position)
{
    T value;
    std::memcpy(&value, blob + position, sizeof(T));
    return value;
}
} // namespace

TEST(BlobWriteTransferTests, PushAlignsTheBlockAndZeroFillsTheGap)
{
    BlobWriteTransfer::Blob blob(20, 0xEE, MemoryLabel::Animation);
    BlobWriteTransfer transfer(blob, 0, -2);
    transfer.Push(8, nullptr, 16);
    // 20 rounds up to 32 for alignment 16, and the 8-byte block ends at 40. The loop covers the
    // gap as well as the block.
    ASSERT_EQ(blob.size(), 40u);
    for (size_t i = 20; i < 40; ++i)
    {
        EXPECT_EQ(blob[i], 0) << i;
    }
    int32_t value = 5;
    transfer.Transfer(value);
    EXPECT_EQ(ReadAt<int32_t>(blob.data(), 32), 5);
    transfer.Pop();
}

TEST(BlobWriteTransferTests, NestedStructureWithPointersIsRelocatable)
{
    Leaf leaf{0.75f, 42};
    int32_t values[3] = {10, 20, 30};
    Node root;
    root.m_Count = 3;
    root.m_Leaf = &leaf;
    root.m_Values = values;
    root.m_Tag = -7;

    BlobWriteTransfer::Blob blob(MemoryLabel::Animation);
    BlobWriteTransfer transfer(blob, 0, -2);
    // ReadPointerAt takes 8 bytes and the positions below assume pointers of that size, so the
    // test stops here otherwise.
    ASSERT_TRUE(transfer.HasWidePointers());
    transfer.Transfer(root);

    // Root: count at 0, leaf pointer at 8, values pointer at 16, tag at 24.
    EXPECT_EQ(ReadAt<uint32_t>(blob.data(), 0), 3u);
    EXPECT_EQ(ReadAt<int32_t>(blob.data(), 24), -7);
    // The values pointer was written when the blob ended after the leaf (32 + 8 = 40): T = 40, P = 16.
    EXPECT_EQ(gLastValuesRecord.pointerPosition, 16);
    EXPECT_EQ(gLastValuesRecord.targetPosition, 40);
    EXPECT_EQ(ReadPointerAt(blob.data(), 16), 40 - 16);

    // A copy at another 16-aligned address resolves every pointer.
    void* copy = std::aligned_alloc(16, (blob.size() + 15) / 16 * 16);
    std::memcpy(copy, blob.data(), blob.size());
    const uint8_t* base = static_cast<const uint8_t*>(copy);
    // Pointer position plus stored offset gives the target: 8 + 24 = 32, right behind the root.
    // The values resolve to 16 + 24 = 40.
    const uint8_t* leafCopy = base + 8 + ReadPointerAt(base, 8);
    EXPECT_EQ(ReadAt<float>(leafCopy, 0), 0.75f);
    EXPECT_EQ(ReadAt<int32_t>(leafCopy, 4), 42);
    const uint8_t* valuesCopy = base + 16 + ReadPointerAt(base, 16);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(ReadAt<int32_t>(valuesCopy, static_cast<size_t>(i) * 4), values[i]);
    }
    std::free(copy);
}

TEST(BlobWriteTransferTests, NullPointerLeavesZeroAndWritesNoPointee)
{
    Node root;
    root.m_Tag = 1;
    BlobWriteTransfer::Blob blob(MemoryLabel::Animation);
    BlobWriteTransfer transfer(blob, 0, -2);
    transfer.Transfer(root);

    // Nothing is appended behind the root, so the blob holds just Node, including its tail
    // padding.
    EXPECT_EQ(blob.size(), sizeof(Node));
    EXPECT_EQ(ReadPointerAt(blob.data(), 8), 0);
    EXPECT_EQ(ReadPointerAt(blob.data(), 16), 0);
    EXPECT_EQ(gLastValuesRecord.pointerPosition, BlobWriteTransfer::kNullPointerRecord);
}

TEST(BlobWriteTransferTests, NarrowPointerPlatformsWriteFourByteOffsets)
{
    for (const int32_t platform : {-2, 19, 24, 25, 9, 0})
    {
        BlobWriteTransfer::Blob blob(MemoryLabel::Animation);
        BlobWriteTransfer transfer(blob, 0, platform);
        // Of the values listed, 9 and 0 get 4-byte pointers and the other four get 8-byte ones.
        const bool wide = platform == -2 || platform == 19 || platform == 24 || platform == 25;
        EXPECT_EQ(transfer.GetPointerSize(), wide ? 8u : 4u) << platform;
    }
}
