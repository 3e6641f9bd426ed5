/*
 * Tests the two temporary allocators directly, on local instances with small fixed sizes. The
 * stack allocator is checked for out-of-order frees, overflow to another label and growth during
 * frame maintenance; the linear one for its block rotation, frame slots and the tag stored before
 * each allocation. Overflow from the stack goes through the global memory manager, so that must be
 * running. Exact byte counts are asserted throughout, so a change to header size, rounding or tag
 * layout will show up here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Core/Memory/DerozDefaultAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Support/LogCapture.h"

namespace
{
constexpr size_t kWorkerStackSize = 64 * 1024;
constexpr int kJobBlockSize = 256 * 1024;
// Together with the block size this caps the linear allocator's blocks at 64 times 256 KB, or 16
// MB.
constexpr int kJobMaxBlocks = 64;

// Reads the eight bytes directly in front of an allocation. As the tests below unpack it, bits 0
// to 7 hold the block index, bit 8 marks overflow, bits 9 to 31 hold a distance, bits 32 to 59 a
// live or freed marker, and the top four bits the frame slot. Copying with memcpy avoids reading
// through a wrongly typed pointer.
uint64_t ReadTag(const void* pointer)
{
    uint64_t tag = 0;
    std::memcpy(&tag, static_cast<const char*>(pointer) - 8, sizeof(tag));
    return tag;
}

// Counts log entries that contain the text, so a message repeated within one entry counts once.
size_t CountMessages(const LogCapture& capture, const std::string& message)
{
    size_t count = 0;
    for (const LogCapture::Entry& entry : capture.Entries())
        count += entry.text.find(message) != std::string::npos ? 1 : 0;
    return count;
}
} // namespace

TEST(StackAllocatorTests, OutOfOrderFreesEmptyTheStackOnceTheBottomIsFreed)
{
    StackAllocator stack(kWorkerStackSize, MemoryLabel::TempOverflow, "ALLOC_TEMP_THREAD");
    void* const a = stack.Allocate(100, 16);
    void* const b = stack.Allocate(200, 16);
    void* const c = stack.Allocate(300, 32);
    ASSERT_TRUE(stack.InBlock(a) && stack.InBlock(b) && stack.InBlock(c));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(c) % 32, 0u);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 600u);
    // Three allocations at 16 bytes each; this overhead is kept apart from the 600 bytes
    // requested.
    EXPECT_EQ(stack.GetBookKeepingMemorySize(), 48u);

    // b lies beneath c, so its space cannot be reused yet. It is reclaimed when c, the top, is
    // freed.
    stack.Deallocate(b);
    EXPECT_TRUE(stack.Contains(c));
    stack.Deallocate(c);
    EXPECT_FALSE(stack.IsEmpty());
    // b went with c; the next allocation reuses the space right after a.
    void* const d = stack.Allocate(16, 16);
    // The 100 bytes of a round up to 112, and the next 16 hold d's bookkeeping, so d starts 128
    // bytes after a.
    EXPECT_EQ(static_cast<char*>(d), static_cast<char*>(a) + 112 + 16);
    stack.Deallocate(d);
    stack.Deallocate(a);
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetNumberOfAllocations(), 0);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);
    // The peak is the 600 bytes of a, b and c together. Freeing does not lower it, and a with d
    // came to just 116.
    EXPECT_EQ(stack.GetPeakAllocatedMemorySize(), 600u);
}

TEST(StackAllocatorTests, OverflowGoesToTheOverflowLabelAndGrowsTheBlockLater)
{
    StackAllocator stack(kWorkerStackSize, MemoryLabel::TempOverflow, "ALLOC_TEMP_THREAD");
    // Larger than the whole 64 KB block, so it is taken from the allocator of the overflow label
    // given to the constructor.
    void* const big = stack.Allocate(100 * 1024, 16);
    ASSERT_NE(big, nullptr);
    EXPECT_FALSE(stack.InBlock(big));
    EXPECT_TRUE(GetMemoryManager().GetAllocator(MemoryLabel::TempOverflow)->Contains(big));
    // Contains covers overflow blocks as well, while InBlock is limited to the stack's own memory.
    EXPECT_TRUE(stack.Contains(big));
    EXPECT_GE(stack.GetOverflowBytes(), 100u * 1024);
    EXPECT_EQ(stack.GetAllocatedMemorySize(), 0u);

    // Nothing changes while overflow memory is live.
    stack.FrameMaintenance(false);
    EXPECT_EQ(stack.GetBlockSize(), kWorkerStackSize);

    stack.Deallocate(big);
    EXPECT_EQ(stack.GetOverflowBytes(), 0u);
    stack.FrameMaintenance(false);
    // 256 KB is the first doubling of 64 KB that exceeds the old block plus the 100 KB overflow;
    // 128 KB would fall short of that 164 KB.
    EXPECT_EQ(stack.GetBlockSize(), 256u * 1024);
    EXPECT_EQ(stack.GetReservedMemorySize(), 256u * 1024);
    // Maintenance also clears the recorded peak, so one burst does not make the block grow again
    // on the next call.
    EXPECT_EQ(stack.GetPeakOverflowBytes(), 0u);

    void* const fits = stack.Allocate(100 * 1024, 16);
    EXPECT_TRUE(stack.InBlock(fits));
    stack.Deallocate(fits);
}

TEST(StackAllocatorTests, GrowthSeriesDoublesToOneMegabyteThenAddsMegabytes)
{
    StackAllocator stack(1024 * 1024, MemoryLabel::TempOverflow, "ALLOC_TEMP_THREAD");
    void* const big = stack.Allocate(1536 * 1024, 16);
    stack.Deallocate(big);
    stack.FrameMaintenance(true);
    // The 1 MB block and the 1.5 MB overflow come to 2.5 MB, and the next whole megabyte is 3.
    EXPECT_EQ(stack.GetBlockSize(), 3u * 1024 * 1024);
}

TEST(StackAllocatorTests, ReallocateKeepsTheTopInPlaceAndMovesAGrowingInnerBlock)
{
    StackAllocator stack(kWorkerStackSize, MemoryLabel::TempOverflow, "ALLOC_TEMP_THREAD");
    char* const inner = static_cast<char*>(stack.Allocate(64, 16));
    std::memcpy(inner, "inner", 6);
    char* const top = static_cast<char*>(stack.Allocate(64, 16));

    // Nothing lies above the top allocation, so it can grow without moving.
    EXPECT_EQ(stack.Reallocate(top, 4000, 16), top);
    EXPECT_EQ(stack.GetPtrSize(top), 4000u);
    // Shrinking an inner block keeps its address; growing it to 128 below cannot, because top sits
    // right after it.
    EXPECT_EQ(stack.Reallocate(inner, 32, 16), inner);

    char* const moved = static_cast<char*>(stack.Reallocate(inner, 128, 16));
    EXPECT_NE(moved, inner);
    // Placed after the grown top, not over it.
    EXPECT_GE(moved, top + 4000);
    EXPECT_STREQ(moved, "inner");
    EXPECT_TRUE(stack.InBlock(moved));

    // A top that cannot grow in the block moves to the overflow allocator.
    char* const overflowed = static_cast<char*>(stack.Reallocate(moved, 200 * 1024, 16));
    ASSERT_NE(overflowed, nullptr);
    EXPECT_FALSE(stack.InBlock(overflowed));
    EXPECT_STREQ(overflowed, "inner");
    stack.Deallocate(overflowed);
    stack.Deallocate(top);
    // inner is never freed by hand. An empty stack shows that each move released the block it left
    // behind.
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_EQ(stack.GetOverflowBytes(), 0u);
}

TEST(StackAllocatorTests, SetBlockSizeRequiresAnEmptyStack)
{
    StackAllocator stack(kWorkerStackSize, MemoryLabel::TempOverflow, "ALLOC_TEMP_THREAD");
    void* const pointer = stack.Allocate(16, 16);
    // Live allocations sit inside the block, so replacing it would leave their pointers dangling.
    // The call refuses and reports false.
    EXPECT_FALSE(stack.SetBlockSize(262144));
    stack.Deallocate(pointer);
    EXPECT_TRUE(stack.SetBlockSize(262144));
    EXPECT_EQ(stack.GetReservedMemorySize(), 262144u);
}

TEST(ThreadsafeLinearAllocatorTests, AllocationsCarrySizeAndTag)
{
    ThreadsafeLinearAllocator allocator(kJobBlockSize, kJobMaxBlocks, "ALLOC_TEMP_JOB");
    EXPECT_EQ(allocator.GetBlockCount(), 1);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 262144u);

    void* const pointer = allocator.Allocate(100, 64);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % 64, 0u);
    EXPECT_EQ(allocator.GetPtrSize(pointer), 100u);
    const uint64_t tag = ReadTag(pointer);
    EXPECT_EQ(tag & 0xFF, 0u);
    EXPECT_EQ((tag >> 8) & 1, 0u);
    const uint64_t distance = (tag >> 9) & ((1u << 23) - 1);
    // The distance covers at least the 16 bytes in front of the pointer and at most the alignment
    // plus 15, here 79.
    EXPECT_GE(distance, 16u);
    EXPECT_LE(distance, 64u + 15);
    EXPECT_EQ((tag >> 32) & 0xFFFFFFF, 0xD06F00Du);
    EXPECT_EQ(tag >> 60, 0u);
    EXPECT_TRUE(allocator.Contains(pointer));
    // The full padded request is charged, 179 bytes for 100, whatever part of the padding the
    // alignment really used.
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 100u + 64 + 15);
    EXPECT_EQ(allocator.GetFrameLiveCount(0), 1);

    allocator.Deallocate(pointer);
    // Freeing swaps the live marker for another value, which is how a second free can be
    // recognised. The tag is still readable because the allocator keeps the block itself.
    EXPECT_EQ((ReadTag(pointer) >> 32) & 0xFFFFFFF, 0xDCDCDCDu);
    EXPECT_EQ(allocator.GetFrameLiveCount(0), 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

TEST(ThreadsafeLinearAllocatorTests, ForeignPointerOrDoubleFreeIsLoggedOnceAndIgnored)
{
    ThreadsafeLinearAllocator allocator(kJobBlockSize, kJobMaxBlocks, "ALLOC_TEMP_JOB");
    DerozDefaultAllocator<LowLevelAllocator> other("ALLOC_OTHER");
    void* const foreign = other.Allocate(64, 16);
    void* const pointer = allocator.Allocate(64, 16);

    LogCapture capture;
    allocator.Deallocate(foreign);
    EXPECT_EQ(CountMessages(capture, "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"),
              1u);
    allocator.Deallocate(pointer);
    // A double free. The log was not cleared, so the total of two below is one for the foreign
    // pointer and one for this.
    allocator.Deallocate(pointer);
    EXPECT_EQ(CountMessages(capture, "Invalid memory pointer was detected in ThreadsafeLinearAllocator::Deallocate!"),
              2u);
    // The rejected frees must not lower the count, which would otherwise go below zero.
    EXPECT_EQ(allocator.GetFrameLiveCount(0), 0);
    other.Deallocate(foreign);
}

TEST(ThreadsafeLinearAllocatorTests, FullBlocksOverflowUntilABlockEmpties)
{
    ThreadsafeLinearAllocator allocator(kJobBlockSize, kJobMaxBlocks, "ALLOC_TEMP_JOB");
    std::vector<void*> blocks;
    for (int i = 0; i < kJobMaxBlocks; ++i)
        blocks.push_back(allocator.Allocate(200000, 16));
    EXPECT_EQ(allocator.GetBlockCount(), kJobMaxBlocks);
    for (int i = 0; i < kJobMaxBlocks; ++i)
        EXPECT_EQ(ReadTag(blocks[i]) & 0xFF, static_cast<uint64_t>(i));

    void* const overflow = allocator.Allocate(200000, 16);
    EXPECT_EQ((ReadTag(overflow) >> 8) & 1, 1u);
    // -1 means that no block can take further allocations.
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), -1);
    EXPECT_EQ(allocator.GetOverflowCount(), 1);
    EXPECT_TRUE(allocator.Contains(overflow));

    // Emptying block 5 makes it current again.
    allocator.Deallocate(blocks[5]);
    EXPECT_EQ(allocator.GetCurrentBlockIndex(), 5);
    void* const reused = allocator.Allocate(1000, 16);
    EXPECT_EQ(ReadTag(reused) & 0xFF, 5u);

    allocator.Deallocate(overflow);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);
    allocator.Deallocate(reused);
    for (int i = 0; i < kJobMaxBlocks; ++i)
    {
        // The allocation in block 5 was already freed above, and freeing it again would be logged
        // as invalid.
        if (i != 5)
            allocator.Deallocate(blocks[i]);
    }
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    // Emptied blocks stay reserved for reuse, so all 64 still count.
    EXPECT_EQ(allocator.GetReservedMemorySize(), 64u * 262144);
}

TEST(ThreadsafeLinearAllocatorTests, RequestsNearTheBlockSizeAlwaysOverflow)
{
    ThreadsafeLinearAllocator allocator(kJobBlockSize, kJobMaxBlocks, "ALLOC_TEMP_JOB");
    struct Case
    {
        size_t size;
        bool overflows;
    };
    // Each request is charged its size plus 16 for alignment and 15 more. 262112 comes to 262143
    // and fits; 262113 comes to exactly 262144 and already overflows, even with an empty block.
    for (const Case& test : {Case{262144 - 16 - 15 - 1, false}, Case{262144 - 16 - 15, true}, Case{300000, true}})
    {
        void* const pointer = allocator.Allocate(test.size, 16);
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(((ReadTag(pointer) >> 8) & 1) == 1, test.overflows) << test.size;
        allocator.Deallocate(pointer);
    }
}

TEST(ThreadsafeLinearAllocatorTests, FrameMaintenanceRotatesSlotsAndReportsLeaksAtCleanup)
{
    ThreadsafeLinearAllocator allocator(kJobBlockSize, kJobMaxBlocks, "ALLOC_TEMP_JOB");
    void* const first = allocator.Allocate(32, 16);
    // first stays live across this step on purpose, so that there is a leak to report later.
    allocator.FrameMaintenance(false);
    EXPECT_EQ(allocator.GetFrameSlot(), 1);
    void* const second = allocator.Allocate(32, 16);
    EXPECT_EQ(ReadTag(second) >> 60, 1u);
    EXPECT_EQ(allocator.GetFrameLiveCount(1), 1);
    allocator.Deallocate(second);

    LogCapture capture;
    // Passing true asks for the leak check, and first is still live. The call also moves on one
    // slot, from 1 to 2, and the next one reaches 3.
    allocator.FrameMaintenance(true);
    EXPECT_EQ(CountMessages(
                  capture,
                  "There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance"),
              1u);
    allocator.Deallocate(first);
    capture.Clear();
    allocator.FrameMaintenance(true);
    EXPECT_TRUE(capture.Entries().empty());

    // Slot 3 wraps round to 0 and resets the slot before the current one.
    allocator.FrameMaintenance(false);
    EXPECT_EQ(allocator.GetFrameSlot(), 0);
}

TEST(ThreadsafeLinearAllocatorTests, ReallocateKeepsABlockThatIsLargeEnough)
{
    ThreadsafeLinearAllocator allocator(kJobBlockSize, kJobMaxBlocks, "ALLOC_TEMP_JOB");
    char* const pointer = static_cast<char*>(allocator.Allocate(64, 16));
    std::memcpy(pointer, "job", 4);
    // The smaller size fits in the existing 64 bytes, so the same pointer comes back.
    EXPECT_EQ(allocator.Reallocate(pointer, 32, 16), pointer);
    char* const moved = static_cast<char*>(allocator.Reallocate(pointer, 4096, 16));
    EXPECT_NE(moved, pointer);
    EXPECT_STREQ(moved, "job");
    // Growing copies to a new place and frees the old one, so the old tag carries the freed marker
    // and pointer must not be freed again.
    EXPECT_EQ((ReadTag(pointer) >> 32) & 0xFFFFFFF, 0xDCDCDCDu);
    allocator.Deallocate(moved);
}
