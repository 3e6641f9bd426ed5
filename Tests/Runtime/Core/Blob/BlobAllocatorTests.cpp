/*
 * Checks self-relative pointers and the allocator used for blobs. An OffsetPtr keeps the distance
 * from its own address to the target, so a block of memory holding both can be copied as raw bytes
 * and still work. The allocator test calls through the base interface.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Runtime/Core/Blob/OffsetPtr.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"

namespace
{
TEST(OffsetPtrTest, StoresTheDistanceFromItsOwnAddress)
{
    struct Record
    {
        float before[4];
        OffsetPtr<float> pointer;
        float after[4];
    } record{};

    EXPECT_TRUE(record.pointer.IsNull());
    EXPECT_EQ(record.pointer.Get(), nullptr);

    record.pointer.Set(&record.after[0]);
    // The pointer field takes 8 bytes, so the array behind it begins at +8. before[2] lies two
    // floats ahead of the field, at -8.
    EXPECT_EQ(record.pointer.GetOffset(), 8);
    EXPECT_EQ(record.pointer.Get(), &record.after[0]);

    record.pointer.Set(&record.before[2]);
    EXPECT_EQ(record.pointer.GetOffset(), -8);
    EXPECT_EQ(&record.pointer[1], &record.before[3]);

    // Offset 0 stands for null, so the field cannot refer to its own address.
    record.pointer.Set(nullptr);
    EXPECT_EQ(record.pointer.GetOffset(), 0);
}

TEST(OffsetPtrTest, ABlobCopiedWholeStillReachesItsOwnParts)
{
    struct Blob
    {
        OffsetPtr<uint32_t> values;
        uint32_t storage[2];
    };
    alignas(8) unsigned char first[sizeof(Blob)] = {};
    alignas(8) unsigned char second[sizeof(Blob)] = {};
    Blob* const original = reinterpret_cast<Blob*>(first);
    original->storage[0] = 7;
    original->storage[1] = 9;
    original->values.Set(original->storage);

    // The offset is copied unchanged, and from its new address it leads into second, not back into
    // first.
    std::memcpy(second, first, sizeof(Blob));
    const Blob* const copy = reinterpret_cast<const Blob*>(second);
    EXPECT_EQ(copy->values.Get(), copy->storage);
    EXPECT_EQ(copy->values[1], 9u);
}

TEST(ZivizadAllocatorTest, AllocatesAlignedLabelledStorageAndFreesNullAsNothing)
{
    zivizad::memory::ZivizadAllocator allocator(MemoryLabel::Audio);
    EXPECT_EQ(allocator.GetLabel(), MemoryLabel::Audio);

    zivizad::memory::Allocator& blobAllocator = allocator;
    for (const uint64_t alignment : {4u, 16u, 64u})
    {
        void* const block = blobAllocator.Allocate(12, alignment);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignment, 0u);
        std::memset(block, 0xAB, 12);
        blobAllocator.Free(block);
    }
    blobAllocator.Free(nullptr);
}
} // namespace
