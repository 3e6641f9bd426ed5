/*
 * Checks how a MemoryPool divides bubbles into fixed-size blocks, reuses freed blocks and refuses
 * requests it cannot serve. Bubbles are made on demand, so some tests read the bubble count to see
 * whether a request led to one. The static pool test hands its pool to a registry, which the
 * cleanup pass empties.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <set>

#include "Runtime/Core/Containers/MemoryPool.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Support/LogCapture.h"

TEST(MemoryPoolTests, BlockAndBubbleSizesFollowTheRequest)
{
    struct Case
    {
        int blockSize;
        int bubbleSize;
        int expectedBlockSize;
        int expectedBubbleSize;
        int expectedBlocksPerBubble;
    };
    // Bubble size 1000 is raised to 4096 and block size 4 to 8. The block count rounds down: 4096
    // / 24 gives 170 and leaves 16 bytes unused.
    for (const Case& test : {Case{24, 1000, 24, 4096, 170}, Case{4, 4096, 8, 4096, 512},
                             Case{32, 32768, 32, 32768, 1024}, Case{24, 4096, 24, 4096, 170}})
    {
        MemoryPool pool(false, "TestPool", test.blockSize, test.bubbleSize, MemoryLabel::PoolAlloc);
        EXPECT_EQ(pool.GetBlockSize(), test.expectedBlockSize);
        EXPECT_EQ(pool.GetBubbleSize(), test.expectedBubbleSize);
        EXPECT_EQ(pool.GetBlocksPerBubble(), test.expectedBlocksPerBubble);
    }
}

TEST(MemoryPoolTests, BubblesAreCarvedInAddressOrderAndFreedBlocksComeBackLastInFirstOut)
{
    MemoryPool pool(false, "EventManager", 24, 4096, MemoryLabel::PoolAlloc, 16);
    char* const first = static_cast<char*>(pool.Allocate());
    char* const second = static_cast<char*>(pool.Allocate());
    EXPECT_EQ(second, first + 24);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);

    pool.Deallocate(first);
    pool.Deallocate(second);
    // The block freed last comes back first. A request below the block size, such as 10, still
    // takes a whole block.
    EXPECT_EQ(pool.Allocate(24), second);
    EXPECT_EQ(pool.Allocate(10), first);
    pool.Deallocate(nullptr);

    // 170 blocks per bubble: the 171st block takes a second bubble.
    std::set<void*> blocks = {first, second};
    // These 169 blocks join the two already held. The set would end up smaller than 171 if the
    // pool handed out a block twice.
    for (int i = 2; i < 171; ++i)
        blocks.insert(pool.Allocate());
    EXPECT_EQ(blocks.size(), 171u);
    EXPECT_EQ(pool.GetBubbleCount(), 2u);
}

TEST(MemoryPoolTests, OversizedRequestIsLoggedAndRefused)
{
    MemoryPool pool(false, "EventManager", 24, 4096, MemoryLabel::PoolAlloc, 16);
    LogCapture capture;
    EXPECT_EQ(pool.Allocate(25), nullptr);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_NE(capture.Entries()[0].text.find("requested larger amount than block size! requested: 25, blocksize: 24"),
              std::string::npos);
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
}

TEST(MemoryPoolTests, ExhaustedPoolWithoutNewBubblesAnswersNull)
{
    // Two blocks of 2048 fill a bubble of 4096, so a and b use it up and a third request would
    // need a new one.
    MemoryPool pool(false, "TestPool", 2048, 4096, MemoryLabel::PoolAlloc);
    pool.SetBubblesAllowed(false);
    EXPECT_EQ(pool.Allocate(), nullptr);
    pool.SetBubblesAllowed(true);
    void* const a = pool.Allocate();
    void* const b = pool.Allocate();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(b, nullptr);
    pool.SetBubblesAllowed(false);
    EXPECT_EQ(pool.Allocate(), nullptr);
}

TEST(MemoryPoolTests, StaticPoolsAreDestroyedByTheCleanupPass)
{
    MemoryPool::RegisterStaticMemoryPoolInitCleanup();
    ExecuteInitializeCallbacks();
    MemoryPool* const pool =
        NewWithLabel<MemoryPool>(MemoryLabel::PoolAlloc, false, "mempoolalloc", 32, 32768, MemoryLabel::PoolAlloc);
    EXPECT_NE(pool->Allocate(), nullptr);
    // From here the cleanup pass destroys the pool, so the test neither deletes it nor uses the
    // pointer again.
    MemoryPool::RegisterStaticMemoryPool(pool);
    EXPECT_EQ(MemoryPool::GetStaticMemoryPoolCount(), 1u);
    ExecuteCleanupCallbacks();
    EXPECT_EQ(MemoryPool::GetStaticMemoryPoolCount(), 0u);
}
