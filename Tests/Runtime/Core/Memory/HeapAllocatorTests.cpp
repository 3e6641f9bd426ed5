/*
 * Checks the single-threaded behaviour of the heap layers: the pooled heap, the TLSF pool beneath
 * it, the default allocator with its pointer registry, a label allocator and the low-level system
 * calls. Tests allocate, free and reallocate, then compare sizes, counters, pool counts and header
 * bytes with exact values. Many keep one small block alive, because a pool returns to the system
 * with its last live block. System refusals and captured logs drive the failure paths. Most tests
 * end by freeing everything and expecting the counters at zero.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Core/Memory/AddressPoisoning.h"
#include "Runtime/Core/Memory/DerozDefaultAllocator.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/PointerRegistry.h"
#include "Runtime/Core/Memory/TlsfPool.h"
#include "Support/LogCapture.h"
#include "SystemHeapRefusal.h"

namespace
{
using HeapAllocator = DynamicHeapAllocator<LowLevelAllocator>;
using DefaultAllocator = DerozDefaultAllocator<LowLevelAllocator>;

// A quarter of this, 262,144 bytes, divides pooled requests from big blocks, and the sizes in the
// tests are picked around that border.
constexpr size_t kPoolSize = 1024 * 1024;
} // namespace

TEST(DynamicHeapAllocatorTests, SmallRequestIsRoundedAndServedFromAPool)
{
    HeapAllocator heap(kPoolSize, 0, true, "ALLOC_TEST");
    // 100 rounds up to the next multiple of 16, 112, and the allocated counter uses the rounded
    // size.
    void* const pointer = heap.Allocate(100, 16);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % 16, 0u);
    EXPECT_EQ(heap.GetPtrSize(pointer), 112u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 112u);
    // A pool counts as reserved in full as soon as it exists, however little of it is in use.
    EXPECT_EQ(heap.GetReservedMemorySize(), kPoolSize);
    EXPECT_EQ(heap.GetPoolCount(), 1);
    EXPECT_TRUE(heap.Contains(pointer));

    // The last block of a pool takes the whole pool back to the system.
    heap.Deallocate(pointer);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
}

// With the address checker, a freed pool block is off-limits whether it
// waits in its class's cache or went back to the pool, from its first byte;
// handing it out again (or moving a block on reallocation) opens it.
TEST(DynamicHeapAllocatorTests, FreedPoolBlocksAreOffLimitsToTheAddressChecker)
{
#if !defined(DEROZ_ADDRESS_POISONING)
    GTEST_SKIP() << "built without the address checker";
#else
    HeapAllocator heap(kPoolSize, 0, true, "ALLOC_TEST");
    // Stays live to the end, so freeing the other two blocks does not release the pool and its
    // memory can still be examined.
    void* const keeper = heap.Allocate(40, 16);
    auto* const cached = static_cast<uint8_t*>(heap.Allocate(100, 16));
    auto* const returned = static_cast<uint8_t*>(heap.Allocate(8000, 16));
    ASSERT_NE(keeper, nullptr);
    ASSERT_NE(cached, nullptr);
    ASSERT_NE(returned, nullptr);
    // Read while the block is live, since its size is needed below to find the last byte after the
    // free.
    const size_t returnedSize = heap.GetPtrSize(returned);
    heap.Deallocate(cached);
    heap.Deallocate(returned);
    for (const uint8_t* const block : {cached, returned})
    {
        EXPECT_TRUE(IsBlockPoisoned(block));
        EXPECT_TRUE(IsBlockPoisoned(block + 64));
    }
    EXPECT_TRUE(IsBlockPoisoned(returned + returnedSize - 1));
    // The read runs in a child process, which the address checker ends with this message; the
    // parent's heap goes on unharmed. volatile keeps the compiler from dropping the unused read.
    EXPECT_DEATH({ [[maybe_unused]] volatile uint8_t read = cached[8]; }, "use-after-poison");
    EXPECT_TRUE(heap.CheckIntegrity());

    // Served again, from the cache and from the pool (split from the freed block).
    auto* const again = static_cast<uint8_t*>(heap.Allocate(100, 16));
    auto* const split = static_cast<uint8_t*>(heap.Allocate(3000, 16));
    ASSERT_EQ(again, cached);
    ASSERT_NE(split, nullptr);
    // Writing the full usable size shows that the whole block was opened again, not just the 100
    // bytes requested.
    std::memset(again, 1, heap.GetPtrSize(again));
    std::memset(split, 2, heap.GetPtrSize(split));

    // Moved by a reallocation: the new block holds the bytes, the old one is closed.
    auto* const grown = static_cast<uint8_t*>(heap.Reallocate(again, 200000, 16));
    // 200,000 bytes is still under a quarter of the pool, so the block moves between pool blocks
    // and does not become a big block.
    ASSERT_NE(grown, nullptr);
    ASSERT_NE(grown, again);
    // Index 99 is the last byte of the original 100-byte request.
    EXPECT_EQ(grown[99], 1);
    EXPECT_TRUE(IsBlockPoisoned(again));
    std::memset(grown, 3, 200000);
    heap.Deallocate(grown);
    heap.Deallocate(split);
    EXPECT_TRUE(heap.CheckIntegrity());
    heap.Deallocate(keeper);
    EXPECT_EQ(heap.GetPoolCount(), 0);
#endif
}

// A freed small block serves the next request of its size class; the pool's
// last live block takes the waiting blocks back with it.
TEST(DynamicHeapAllocatorTests, FreedSmallBlockServesTheNextRequestOfItsClass)
{
    HeapAllocator heap(kPoolSize, 0, true, "ALLOC_TEST");
    void* const first = heap.Allocate(100, 16);
    void* const second = heap.Allocate(3000, 16);
    void* const keeper = heap.Allocate(40, 16);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(keeper, nullptr);
    // Taken before the free, so that the total can be compared once the same block is served
    // again.
    const size_t secondSize = heap.GetPtrSize(second);
    heap.Deallocate(first);
    heap.Deallocate(second);
    // Blocks waiting in the cache count as free: only the keeper remains in the size and in the
    // number of allocations.
    EXPECT_EQ(heap.GetAllocatedMemorySize(), heap.GetPtrSize(keeper));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1);
    EXPECT_TRUE(heap.CheckIntegrity());

    // Getting the same addresses back shows that each request was met by the block waiting in its
    // own size class.
    EXPECT_EQ(heap.Allocate(100, 16), first);
    EXPECT_EQ(heap.Allocate(3000, 16), second);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 112u + secondSize + heap.GetPtrSize(keeper));
    heap.Deallocate(first);
    // A stricter alignment than the cache keeps is served by the pool.
    void* const aligned = heap.Allocate(100, 64);
    ASSERT_NE(aligned, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    heap.Deallocate(aligned);
    heap.Deallocate(second);
    EXPECT_EQ(heap.GetPoolCount(), 1);

    // The keeper is the last live block, so the pool goes even though freed blocks may still be
    // waiting in it.
    heap.Deallocate(keeper);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
}

TEST(DynamicHeapAllocatorTests, RequestAboveAQuarterPoolBecomesABigBlockWithHeader)
{
    HeapAllocator heap(kPoolSize, 0, true, "ALLOC_TEST");
    void* const pointer = heap.Allocate(300000, 16);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(heap.GetPoolCount(), 0);
    EXPECT_EQ(heap.GetPtrSize(pointer), 300000u);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 300000u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 300000u);
    // Room to align to 16 takes up to 15 bytes and the header takes 8. These 23 bytes count as
    // bookkeeping and are left out of the reserved size.
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 15u + 8u);
    EXPECT_TRUE(heap.Contains(pointer));
    // A big block is recognized by its exact start address; a pointer into its middle does not
    // count.
    EXPECT_FALSE(heap.Contains(static_cast<char*>(pointer) + 16));

    std::memset(pointer, 0x5C, 300000);
    void* const grown = heap.Reallocate(pointer, 400000, 16);
    ASSERT_NE(grown, nullptr);
    // Byte 299,999 is the last one of the old block, so the copy must have covered the full
    // length.
    EXPECT_EQ(static_cast<unsigned char*>(grown)[299999], 0x5C);
    heap.Deallocate(grown);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
}

TEST(DynamicHeapAllocatorTests, RefusedBigBlockProbesFourTimesThenReportsOutOfMemory)
{
    HeapAllocator heap(kPoolSize, 0, true, "ALLOC_TEST");
    LogCapture capture;
    // Comes after the heap and the log capture, so it is destroyed before them and the system heap
    // works again when they clean up.
    SystemHeapRefusal refusal(0);

    // Static because the pause callback captures nothing and so cannot reach an ordinary local. It
    // keeps its contents between runs, hence the clear.
    static std::vector<double> pauses;
    pauses.clear();
    LowLevelAllocator::SetPauseFunction([](const double seconds) { pauses.push_back(seconds); });
    EXPECT_EQ(heap.Allocate(300000, 16), nullptr);
    // Removed before the assertions, since a failing ASSERT returns early and would leave the
    // callback installed for later tests.
    LowLevelAllocator::SetPauseFunction(nullptr);

    // Four probe messages followed by the final out of memory message.
    ASSERT_EQ(capture.Entries().size(), 5u);
    for (int probe = 1; probe <= 4; ++probe)
    {
        EXPECT_EQ(capture.Entries()[probe - 1].text,
                  "DynamicHeapAllocator allocation probe " + std::to_string(probe) +
                      " failed - Could not get memory for large allocation 300000.\n");
    }
    EXPECT_EQ(capture.Entries()[4].text,
              "DynamicHeapAllocator out of memory - Could not get memory for large allocation 300000!\n");
    // Growing pauses between the probes.
    ASSERT_EQ(pauses.size(), 4u);
    // The pauses are 0.05, 0.10, 0.15 and 0.20 seconds. They are recorded and not slept, so the
    // test takes no half second.
    for (size_t probe = 0; probe < pauses.size(); ++probe)
        EXPECT_DOUBLE_EQ(pauses[probe], 0.05 * static_cast<double>(probe + 1));
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
}

TEST(DynamicHeapAllocatorTests, SizeClassOverflowIsReportedAndFails)
{
    HeapAllocator heap(kPoolSize, 0, true, "ALLOC_TEST");
    LogCapture capture;
    // Rounding this size up to a multiple of 16 would wrap around to 0, so the request must be
    // refused before a tiny block is handed out for it.
    EXPECT_EQ(heap.Allocate(SIZE_MAX - 8, 16), nullptr);
    EXPECT_NE(capture.Text().find("Size overflow in allocator."), std::string::npos);
}

TEST(DynamicHeapAllocatorTests, ReallocateInPoolKeepsContentsAndCounters)
{
    HeapAllocator heap(kPoolSize, 0, true, "ALLOC_TEST");
    char* const pointer = static_cast<char*>(heap.Allocate(40, 16));
    ASSERT_NE(pointer, nullptr);
    // Copies the 40 digits without a terminator, which is why memcmp and not a string comparison
    // checks them.
    std::memcpy(pointer, "0123456789012345678901234567890123456789", 40);
    char* const grown = static_cast<char*>(heap.Reallocate(pointer, 5000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_EQ(std::memcmp(grown, "0123456789012345678901234567890123456789", 40), 0);
    // The counter equals the new block alone, so the old block's size must have been taken off.
    EXPECT_EQ(heap.GetAllocatedMemorySize(), heap.GetPtrSize(grown));
    EXPECT_GE(heap.GetPtrSize(grown), 5000u);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 1);
    heap.Deallocate(grown);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
}

// Two full pools; room made in the first, by a free or by shrinking a block in
// place, serves the next request that the last pool refuses, without a new pool.
TEST(DynamicHeapAllocatorTests, RoomMadeInAFullPoolServesTheNextRequest)
{
    // Just below the quarter-pool limit of 256 KB. Four such blocks take 960 KB of a 1 MB pool, so
    // eight of them fill two pools, and the rest of each is too small for the 120 KB asked for
    // next.
    constexpr size_t kBlock = 240 * 1024;
    for (const bool byShrinking : {false, true})
    {
        SCOPED_TRACE(byShrinking ? "shrinking" : "freeing");
        HeapAllocator heap(kPoolSize, 0, true, "ALLOC_TEST");
        std::vector<void*> blocks;
        for (int i = 0; i < 8; ++i)
        {
            blocks.push_back(heap.Allocate(kBlock, 16));
            ASSERT_NE(blocks.back(), nullptr);
        }
        ASSERT_EQ(heap.GetPoolCount(), 2);
        // Both pools refuse half a block now.
        void* const third = heap.Allocate(kBlock / 2, 16);
        ASSERT_EQ(heap.GetPoolCount(), 3);
        // Freeing its only block releases the third pool, so the next request starts again from
        // two pools.
        heap.Deallocate(third);
        ASSERT_EQ(heap.GetPoolCount(), 2);

        // Block 1 lies in the first pool, not the last. Shrinking must return the same address and
        // give the tail back to the pool; freeing gives back all 240 KB.
        if (byShrinking)
            ASSERT_EQ(heap.Reallocate(blocks[1], 64, 16), blocks[1]);
        else
            heap.Deallocate(blocks[1]);
        void* const again = heap.Allocate(kBlock / 2, 16);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(heap.GetPoolCount(), 2);
        EXPECT_TRUE(heap.CheckIntegrity());
        heap.Deallocate(again);
        for (size_t i = 0; i < blocks.size(); ++i)
        {
            // Block 1 was already freed in the freeing round, so it is skipped there; after
            // shrinking it is still live and has to be released.
            if (i != 1 || byShrinking)
                heap.Deallocate(blocks[i]);
        }
        EXPECT_EQ(heap.GetPoolCount(), 0);
    }
}

// A million random allocate, reallocate and free operations over sizes from
// a few bytes to big blocks, with the contents of every live block checked.
TEST(DynamicHeapAllocatorTests, RandomizedOperationsKeepTheHeapConsistent)
{
    HeapAllocator heap(kPoolSize, 0, false, "ALLOC_TEST");
    struct Block
    {
        unsigned char* pointer;
        size_t size;
        unsigned char fill;
    };
    std::vector<Block> live;
    // A fixed seed makes a failing run repeatable.
    std::mt19937_64 random(12345);
    const auto randomSize = [&random]() -> size_t
    {
        // 70% of sizes are 1 to 256 bytes, 29.5% are 257 to 16,256, and 0.5% are 200,000 to
        // 399,999. The last range straddles the quarter-pool limit, so it yields both pool blocks
        // and big blocks.
        const uint64_t kind = random() % 1000;
        if (kind < 700)
            return 1 + random() % 256;
        if (kind < 995)
            return 257 + random() % 16000;
        return 200000 + random() % 200000;
    };
    // Marks the ends and the middle of a block; enough to catch overlaps and
    // lost contents without touching every byte.
    const auto fillBlock = [](unsigned char* pointer, const size_t size, const unsigned char fill)
    {
        // Blocks shorter than 16 bytes are filled whole: with size 5 both writes cover bytes 0 to
        // 4, so neither runs outside the block.
        const size_t edge = std::min<size_t>(size, 16);
        std::memset(pointer, fill, edge);
        std::memset(pointer + size - edge, fill, edge);
        pointer[size / 2] = fill;
    };
    const auto check = [](const Block& block)
    {
        return block.pointer[0] == block.fill && block.pointer[block.size - 1] == block.fill &&
               block.pointer[block.size / 2] == block.fill;
    };

    constexpr int kOperations = 1000000;
    // Failures are counted and compared once at the end, which keeps a million iterations cheap
    // and the output short.
    int failures = 0;
    for (int operation = 0; operation < kOperations; ++operation)
    {
        // Choices 0 to 4 allocate, 5 and 6 reallocate, 7 to 9 free. With 4,000 live blocks, 0 to 4
        // fall through to reallocation, and with none live any choice allocates.
        const uint64_t choice = random() % 10;
        if (live.empty() || (choice < 5 && live.size() < 4000))
        {
            const size_t size = randomSize();
            // Gives 16, 32 or 64.
            const int alignment = 16 << (random() % 3);
            unsigned char* const pointer = static_cast<unsigned char*>(heap.Allocate(size, alignment));
            if (pointer == nullptr || reinterpret_cast<uintptr_t>(pointer) % alignment != 0)
            {
                ++failures;
                continue;
            }
            const unsigned char fill = static_cast<unsigned char>(random());
            fillBlock(pointer, size, fill);
            live.push_back({pointer, size, fill});
            continue;
        }
        const size_t index = random() % live.size();
        Block& block = live[index];
        if (!check(block))
            ++failures;
        if (choice < 7)
        {
            const size_t size = randomSize();
            // The old last byte can be checked only if the block did not shrink below it;
            // otherwise the first byte has to do.
            unsigned char* const pointer = static_cast<unsigned char*>(heap.Reallocate(block.pointer, size, 16));
            if (pointer == nullptr || pointer[0] != block.fill ||
                (size >= block.size && pointer[block.size - 1] != block.fill))
            {
                ++failures;
                continue;
            }
            // The marks move with the size, so the block is stamped again at its new end and
            // middle with the same fill value.
            fillBlock(pointer, size, block.fill);
            block.pointer = pointer;
            block.size = size;
            continue;
        }
        heap.Deallocate(block.pointer);
        // Fills the gap with the last entry, so removal takes constant time; the order of live
        // blocks does not matter.
        block = live.back();
        live.pop_back();
        // Reached only when a free falls on a multiple of 50,000, because walking the whole heap
        // is too slow for each step. The check after the loop covers the final state.
        if (operation % 50000 == 0 && !heap.CheckIntegrity())
            ++failures;
    }
    EXPECT_TRUE(heap.CheckIntegrity());
    // The heap's own count must agree with the test's list before the remaining blocks are freed.
    EXPECT_EQ(heap.GetNumberOfAllocations(), static_cast<int32_t>(live.size()));
    for (const Block& block : live)
    {
        if (!check(block))
            ++failures;
        heap.Deallocate(block.pointer);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
    EXPECT_EQ(heap.GetBookKeepingMemorySize(), 0u);
    EXPECT_EQ(heap.GetPoolCount(), 0);
}

TEST(TlsfPoolTests, TooSmallAreaPrintsTheMinimumAndYieldsNoPool)
{
    EXPECT_EQ(Tlsf::MinimumPoolSize(), 6576u);
    // One byte short of the minimum, to test the exact border.
    std::vector<unsigned char> memory(6575);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Tlsf::Create(memory.data(), memory.size()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "tlsf_create: Pool size must be at least 6576 bytes.\n");
}

TEST(TlsfPoolTests, AlignedAllocationsSplitAndMergeBackIntoOneBlock)
{
    std::vector<unsigned char> memory(64 * 1024);
    void* const pool = Tlsf::Create(memory.data(), memory.size());
    ASSERT_NE(pool, nullptr);
    std::vector<void*> blocks;
    for (const size_t alignment : {8u, 16u, 64u, 256u, 1024u})
    {
        void* const pointer = Tlsf::AllocateAligned(pool, alignment, 100);
        ASSERT_NE(pointer, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % alignment, 0u);
        // 100 rounds up to 104, the next multiple of 8, and the block may be larger.
        EXPECT_GE(Tlsf::BlockSize(pointer), 104u);
        blocks.push_back(pointer);
    }
    EXPECT_EQ(Tlsf::Check(pool), 0);
    for (void* const pointer : blocks)
        Tlsf::Free(pool, pointer);
    // After the frees, a walk finds no used block and a single free one, so all the pieces split
    // off for alignment have merged again.
    size_t used = 0;
    size_t free = 0;
    EXPECT_EQ(Tlsf::WalkPool(pool, &used, &free), 0);
    EXPECT_EQ(used, 0u);
    EXPECT_EQ(free, 1u);
    EXPECT_EQ(Tlsf::AllocateAligned(pool, 16, 0), nullptr);
}

TEST(DerozDefaultAllocatorTests, AlignedBlockHasPadHeaderAndRegistration)
{
    DefaultAllocator allocator("ALLOC_TEST");
    unsigned char* const pointer = static_cast<unsigned char*>(allocator.Allocate(100, 64));
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pointer) % 64, 0u);

    // The 8 bytes before the block hold the size shifted left by one with a flag in the lowest
    // bit: 100 with the flag set is stored as 201.
    uint64_t header = 0;
    std::memcpy(&header, pointer - 8, sizeof(header));
    EXPECT_EQ(header >> 1, 100u);
    EXPECT_EQ(header & 1, 1u);
    // The pad's length sits in its last 4 bytes, directly before the header. With a pad of 24, the
    // system block starts 32 bytes before the pointer, bytes 0 to 19 hold 0xAA and bytes 20 to 23
    // hold the length.
    int32_t padLength = 0;
    std::memcpy(&padLength, pointer - 12, sizeof(padLength));
    ASSERT_GE(padLength, 8);
    const unsigned char* const systemBlock = pointer - 8 - padLength;
    for (int i = 0; i < padLength - 4; ++i)
        EXPECT_EQ(systemBlock[i], 0xAA);

    EXPECT_TRUE(allocator.Contains(pointer));
    EXPECT_FALSE(allocator.Contains(pointer + 16));
    EXPECT_EQ(allocator.GetPtrSize(pointer), 100u);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 100u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 123u);
    allocator.Deallocate(pointer);
    EXPECT_FALSE(allocator.Contains(pointer));
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 0u);
}

TEST(DerozDefaultAllocatorTests, BookKeepingFallsBackOnceRegistryTablesEmpty)
{
    DefaultAllocator allocator("ALLOC_TEST");
    // Stays live during the loop, so the registry tables on its path persist and give the baseline
    // to return to.
    void* const first = allocator.Allocate(32, 16);
    const size_t bookKeeping = allocator.GetBookKeepingMemorySize();
    std::vector<void*> blocks;
    for (int i = 0; i < 200; ++i)
        blocks.push_back(allocator.Allocate(16 + i * 64, 16));
    EXPECT_GT(allocator.GetBookKeepingMemorySize(), bookKeeping);
    for (void* const pointer : blocks)
        allocator.Deallocate(pointer);
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), bookKeeping);
    allocator.Deallocate(first);
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), 0u);
}

TEST(DerozDefaultAllocatorTests, ReallocateMovesContentsAndRegistration)
{
    DefaultAllocator allocator("ALLOC_TEST");
    char* const pointer = static_cast<char*>(allocator.Allocate(16, 16));
    // Fifteen characters plus the terminator fill the 16-byte block exactly.
    std::memcpy(pointer, "fifteen chars!!", 16);
    char* const grown = static_cast<char*>(allocator.Reallocate(pointer, 100000, 32));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "fifteen chars!!");
    EXPECT_EQ(reinterpret_cast<uintptr_t>(grown) % 32, 0u);
    EXPECT_TRUE(allocator.Contains(grown));
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 100000u);

    // A refusal leaves the old block valid and registered.
    {
        // The inner scope ends the refusal, so the checks and the free that follow run with the
        // system heap working again.
        SystemHeapRefusal refusal(0);
        EXPECT_EQ(allocator.Reallocate(grown, 200000, 16), nullptr);
    }
    EXPECT_TRUE(allocator.Contains(grown));
    EXPECT_STREQ(grown, "fifteen chars!!");
    allocator.Deallocate(grown);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
}

// Addresses spread over the whole 48-bit space, in more than five distinct
// 4 GB regions, are all answered exactly.
TEST(PointerRegistryTests, CoversTheWhole48BitAddressSpace)
{
    PointerRegistry registry;
    // The values are mere keys and are never dereferenced. All are multiples of 16, as the
    // registry requires.
    const std::vector<uintptr_t> addresses = {0x10,           0x7fff0000,     0x100000000,    0x500000010,
                                              0x5555deadbee0, 0x7f00aabbccd0, 0x7ffffffffff0, 0x123400000000,
                                              0x200000000000, 0x0000ffff00000};
    for (const uintptr_t address : addresses)
        ASSERT_TRUE(registry.Add(reinterpret_cast<void*>(address)));
    for (const uintptr_t address : addresses)
    {
        EXPECT_TRUE(registry.Contains(reinterpret_cast<void*>(address)));
        EXPECT_FALSE(registry.Contains(reinterpret_cast<void*>(address + 16)));
        // Flipping bit 40 changes only the high part of the address, so a registry that dropped
        // the upper bits would wrongly answer yes.
        EXPECT_FALSE(registry.Contains(reinterpret_cast<void*>(address ^ (uintptr_t(1) << 40))));
    }
    // The first address past 48 bits is refused, and so is 0x1008 below, which is not a multiple
    // of 16.
    EXPECT_FALSE(registry.Add(reinterpret_cast<void*>(uintptr_t(1) << 48)));
    EXPECT_FALSE(registry.Add(reinterpret_cast<void*>(0x1008)));
    for (const uintptr_t address : addresses)
        registry.Remove(reinterpret_cast<void*>(address));
    EXPECT_EQ(registry.GetBookKeepingBytes(), 0u);
}

TEST(PointerRegistryTests, TableSizesMatchTheirLevels)
{
    PointerRegistry registry;
    ASSERT_TRUE(registry.Add(reinterpret_cast<void*>(0x10)));
    // 2,056 + 1,032 + 1,032 + 264 + 136 bytes.
    EXPECT_EQ(registry.GetBookKeepingBytes(), 4520u);
    // 0x20 shares the tables built for 0x10, so the bookkeeping does not grow, and it stays until
    // the second address is removed as well.
    ASSERT_TRUE(registry.Add(reinterpret_cast<void*>(0x20)));
    EXPECT_EQ(registry.GetBookKeepingBytes(), 4520u);
    registry.Remove(reinterpret_cast<void*>(0x10));
    EXPECT_TRUE(registry.Contains(reinterpret_cast<void*>(0x20)));
    registry.Remove(reinterpret_cast<void*>(0x20));
    EXPECT_EQ(registry.GetBookKeepingBytes(), 0u);
}

TEST(IphoneNewLabelAllocatorTests, KeepsNoCountersAndOwnsOnlyItsBlocks)
{
    IphoneNewLabelAllocator allocator("IOS new_delete");
    HeapAllocator heap(kPoolSize, 0, true, "ALLOC_TEST");
    void* const pointer = allocator.Allocate(64, 16);
    void* const foreign = heap.Allocate(64, 16);
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(allocator.Contains(pointer));
    EXPECT_GE(allocator.GetPtrSize(pointer), 64u);
    // A pool block inside another allocator's memory is never asked about.
    EXPECT_FALSE(allocator.Contains(foreign));
    // A refusal must leave the block untouched, since its own heap still frees it at the end.
    EXPECT_FALSE(allocator.TryDeallocate(foreign));
    // The counters read 0 while a 64-byte block is live, so they cannot be used to find leaks
    // here.
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetPeakAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetReservedMemorySize(), 0u);
    EXPECT_TRUE(allocator.TryDeallocate(pointer));
    heap.Deallocate(foreign);
}

TEST(LowLevelAllocatorTests, CallocRefusesAnOverflowingProduct)
{
    LogCapture capture;
    // The product is about twice what size_t can hold, so it must be refused before the
    // multiplication wraps.
    EXPECT_EQ(LowLevelAllocator::Calloc(SIZE_MAX / 2, 4), nullptr);
    EXPECT_NE(capture.Text().find("Overflow in memory allocator."), std::string::npos);
    void* const zeroed = LowLevelAllocator::Calloc(4, 8);
    ASSERT_NE(zeroed, nullptr);
    // Index 3 is the last 8 bytes of the 32, so zeroing must reach the end of the block.
    EXPECT_EQ(static_cast<uint64_t*>(zeroed)[3], 0u);
    LowLevelAllocator::Free(zeroed);
}
