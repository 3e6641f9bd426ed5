/*
 * Checks the memory layer below the animation records: where the in-place and chained allocators
 * put each request, and how the Create and Destroy functions use an allocator. The allocator tests
 * compare returned addresses with the buffer or block they must come from. The record tests
 * describe their values through ConstantOfTypes, then either move a created array byte for byte or
 * compare the order of allocations with the order of frees. A record is destroyed with the
 * allocator that created it; the array placed in a stack buffer is not destroyed at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Blob/ChainedAllocator.h"
#include "Runtime/Core/Blob/InPlaceAllocator.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tests/Support/CountingAllocator.h"

using namespace zivizad;
using zivizad::math::float4;

namespace
{
// The caller owns the result and has to pass it to DestroyValueArrayConstant with the same
// allocator. Types index the counter table below, so each must be under 16.
ValueArrayConstant* ConstantOfTypes(const std::vector<uint32_t>& types, memory::Allocator& allocator)
{
    ValueArrayConstant* const constant =
        CreateValueArrayConstant(kFloatValue, static_cast<uint32_t>(types.size()), allocator);
    uint32_t perType[16] = {};
    for (size_t i = 0; i < types.size(); ++i)
    {
        // Indices count within a section, not along the list: float, int, float gives 0, 0, 1.
        // Triggers draw from the bool counter, so a bool followed by a trigger gets 0 and 1, while
        // m_Type still tells them apart.
        const uint32_t section = types[i] == kTriggerValue ? kBoolValue : types[i];
        constant->m_Values[i].m_Type = types[i];
        constant->m_Values[i].m_Index = perType[section]++;
    }
    return constant;
}
} // namespace

TEST(ZivizadMemoryTests, InPlaceAllocatorHandsOutItsBufferFrontToBack)
{
    alignas(16) uint8_t buffer[64];
    memory::InPlaceAllocator allocator(buffer, sizeof(buffer));

    // The first request takes bytes 0 to 39. The second rounds 40 up to 48 and ends at 64, so the
    // buffer is full, and the refused byte must not move the cursor.
    EXPECT_EQ(allocator.Allocate(40, 16), buffer);
    EXPECT_EQ(allocator.Allocate(16, 16), buffer + 48);
    EXPECT_EQ(allocator.Allocate(1, 1), nullptr);
    EXPECT_EQ(allocator.GetCursor(), buffer + 64);

    memory::InPlaceAllocator exact(buffer, sizeof(buffer));
    EXPECT_EQ(exact.Allocate(63, 1), buffer);
    EXPECT_EQ(exact.Allocate(1, 1), buffer + 63); // the last byte fits
    // An empty request at the very end still succeeds: it returns the end pointer, not null.
    EXPECT_EQ(exact.Allocate(0, 1), buffer + 64);

    memory::InPlaceAllocator huge(buffer, sizeof(buffer));
    // Adding this size to the cursor wraps to 9 bytes before the buffer, which a plain comparison
    // with the end would accept.
    EXPECT_EQ(huge.Allocate(UINT64_MAX - 8, 1), nullptr);
    EXPECT_EQ(huge.GetCursor(), buffer);
}

TEST(ZivizadMemoryTests, ChainedAllocatorChainsBlocksAndFreesThemTogether)
{
    memory::ChainedAllocator chain(256);
    EXPECT_EQ(chain.GetBlockCount(), 0);

    // Larger than a block: a block of its own, and the next small request stays in it.
    uint8_t* const large = static_cast<uint8_t*>(chain.Allocate(300, 16));
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(large) % 16, 0u);
    // 315 is 300 plus 15, the most padding a 16-byte alignment can need. The 12 bytes requested
    // next fit behind the 300 as long as alignment used at most 3 of those 15.
    EXPECT_EQ(chain.GetLastBlockCapacity(), 315u);
    uint8_t* const small = static_cast<uint8_t*>(chain.Allocate(12, 1));
    EXPECT_EQ(small, large + 300);
    EXPECT_EQ(chain.GetBlockCount(), 2);

    chain.Reserve(1000);
    EXPECT_EQ(chain.GetBlockCount(), 3);
    EXPECT_EQ(chain.GetLastBlockCapacity(), 1000u);
    // Reserving nothing must not chain an empty block.
    chain.Reserve(0);
    EXPECT_EQ(chain.GetBlockCount(), 3);

    chain.Reset();
    EXPECT_EQ(chain.GetBlockCount(), 0);
    EXPECT_EQ(chain.GetBlockSize(), 256u);
    // A first reservation takes exactly its size, not the block size.
    chain.Reserve(40);
    EXPECT_EQ(chain.GetLastBlockCapacity(), 40u);
}

TEST(ZivizadMemoryTests, ChainedAllocatorServesRandomRequestsAlignedAndApart)
{
    memory::ChainedAllocator chain(4096);
    // The fixed seed repeats the same requests in each run. Sizes range from 0 to 699, and an
    // empty request must return an aligned, non-null pointer as well.
    std::mt19937 random(7);
    const uint64_t alignments[] = {1, 4, 8, 16};
    struct Block
    {
        uint8_t* data;
        uint32_t size;
        uint8_t fill;
    };
    std::vector<Block> blocks;
    for (int i = 0; i < 10000; ++i)
    {
        const uint32_t size = random() % 700;
        const uint64_t alignment = alignments[random() % 4];
        uint8_t* const data = static_cast<uint8_t*>(chain.Allocate(size, alignment));
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(data) % alignment, 0u);
        const uint8_t fill = static_cast<uint8_t>(i);
        std::memset(data, fill, size); // AddressSanitizer checks every byte lies in a block
        blocks.push_back({data, size, fill});
    }
    // Reading back waits until all writes are done, so that a later block overlapping an earlier
    // one has already spoiled its fill. Fills repeat every 256 requests, so blocks a multiple of
    // 256 apart cannot be told from each other.
    for (const Block& block : blocks)
    {
        for (uint32_t b = 0; b < block.size; ++b)
        {
            ASSERT_EQ(block.data[b], block.fill);
        }
    }
}

TEST(ZivizadMemoryTests, AValueArrayCopiedByteForByteReadsTheSameElsewhere)
{
    // Both buffers share the 16-byte alignment, so whatever is aligned in the first stays aligned
    // at the same offset in the second.
    alignas(16) uint8_t first[1024] = {};
    alignas(16) uint8_t second[1024] = {};
    memory::ZivizadAllocator heap(MemoryLabel::Animation);
    ValueArrayConstant* const constant =
        ConstantOfTypes({kFloatValue, kPositionValue, kQuaternionValue, kIntValue}, heap);

    memory::InPlaceAllocator inPlace(first, sizeof(first));
    ValueArray* const values = CreateValueArray(*constant, inPlace);
    // The root has to sit at the very front, because the copy is later read by casting the start
    // of the second buffer.
    ASSERT_EQ(reinterpret_cast<uint8_t*>(values), first);
    values->m_FloatValues[0] = 2.5f;
    values->m_PositionValues[0] = float4{1, 2, 3, 0};
    values->m_IntValues[0] = 42;

    std::memcpy(second, first, sizeof(first));
    // Wiping the source exposes any reference that still points into the old buffer: it would read
    // 0xCD bytes instead of the copied values.
    std::memset(first, 0xCD, sizeof(first));
    const ValueArray& moved = *reinterpret_cast<const ValueArray*>(second);
    EXPECT_EQ(moved.m_FloatValues[0], 2.5f);
    EXPECT_EQ(moved.m_PositionValues[0].y, 2.0f);
    // Nothing above writes the quaternion, so this w of 1 comes from CreateValueArray itself.
    EXPECT_EQ(moved.m_QuaternionValues[0].w, 1.0f);
    EXPECT_EQ(moved.m_IntValues[0], 42);
    EXPECT_TRUE(moved.m_BoolValues.IsNull()); // null stays null
    EXPECT_TRUE(moved.m_ScaleValues.IsNull());
    DestroyValueArrayConstant(constant, heap);
}

TEST(ZivizadMemoryTests, CreatesAllocateRootFirstAndDestroysFreeEachBlockOnceRootLast)
{
    CountingAllocator counting;
    ValueArrayConstant* const constant =
        ConstantOfTypes({kBoolValue, kIntValue, kFloatValue, kPositionValue, kQuaternionValue, kScaleValue}, counting);
    // The count is taken here because check clears the list on each call.
    const size_t constantBlocks = counting.allocated.size();
    EXPECT_EQ(constantBlocks, 2u);

    // ASSERT_EQ returns from the lambda only, so a failed check does not stop the ones after it.
    const auto check = [&counting](const auto create, const auto destroy, const size_t expectedBlocks)
    {
        counting.allocated.clear();
        counting.freed.clear();
        auto* const record = create();
        ASSERT_EQ(counting.allocated.size(), expectedBlocks);
        EXPECT_EQ(counting.allocated.front(), static_cast<void*>(record)); // the root first
        destroy(record);
        ASSERT_EQ(counting.freed.size(), expectedBlocks);
        // Arrays in field order, then the root.
        std::vector<void*> expected(counting.allocated.begin() + 1, counting.allocated.end());
        // Blocks allocated as root, a, b must be freed as a, b, root. The arrays are reached
        // through the root, so it has to outlive them.
        expected.push_back(counting.allocated.front());
        EXPECT_EQ(counting.freed, expected);
    };
    check([&] { return CreateValueArray(*constant, counting); },
          [&](ValueArray* values) { DestroyValueArray(values, counting); }, 7);
    check([&] { return CreateValueArrayMask(*constant, counting); },
          [&](ValueArrayMask* mask) { DestroyValueArrayMask(mask, counting); }, 6);
    check([&] { return CreateValueArrayWeight(*constant, counting); },
          [&](ValueArrayWeight* weights) { DestroyValueArrayWeight(weights, counting); }, 6);
    Clip clip{};
    clip.m_StreamedClip.curveCount = 3;
    check([&] { return CreateClipMemory(clip, 3, counting); },
          [&](ClipMemory* clipMemory) { DestroyClipMemory(clipMemory, counting); }, 2);
    check([&] { return CreateClipOutput(clip, counting); },
          [&](ClipOutput* output) { DestroyClipOutput(output, counting); }, 2);

    // The constant is still alive here; its own blocks are released only after the null calls have
    // been judged.
    counting.freed.clear();
    DestroyValueArray(nullptr, counting);
    DestroyValueArrayMask(nullptr, counting);
    DestroyValueArrayWeight(nullptr, counting);
    DestroyValueArrayConstant(nullptr, counting);
    DestroyClipMemory(nullptr, counting);
    DestroyClipOutput(nullptr, counting);
    EXPECT_TRUE(counting.freed.empty());
    DestroyValueArrayConstant(constant, counting);
}
