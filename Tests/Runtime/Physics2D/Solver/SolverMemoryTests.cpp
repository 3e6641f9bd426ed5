/*
 * Checks the physics solver's allocators, its growable stack and its small matrix solvers, then a
 * whole world built on top of them. The heap tests share one method: read the global Physics2D
 * allocation counter, do the work, release it, and expect the counter back at its starting value.
 * Because only differences are compared, blocks held elsewhere do not disturb the result. Where
 * the baseline is read therefore matters: whatever is allocated before it is not counted against
 * the code under test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Physics2D/Solver/SolverBlockAllocator.h"
#include "Runtime/Physics2D/Solver/SolverChainShape.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "Runtime/Physics2D/Solver/SolverGrowableStack.h"
#include "Runtime/Physics2D/Solver/SolverMath.h"
#include "Runtime/Physics2D/Solver/SolverStackAllocator.h"
#include "SolverTestSupport.h"

namespace
{
bool IsAligned16(const void* pointer)
{
    // The mask keeps the low four address bits, so an address ending in 0x28 leaves 8 and fails. A
    // null pointer normally passes, so this check does not show that an allocation succeeded.
    return (reinterpret_cast<uintptr_t>(pointer) & 15u) == 0;
}
} // namespace

TEST(SolverBlockAllocatorTests, RequestSizesMapToTheSmallestClassThatHoldsThem)
{
    struct Case
    {
        int32_t size;
        int32_t blockSize;
    };
    // The pairs sit on both sides of class limits: 16 stays in the 16-byte class while 17 moves up
    // to 32. 640 is the largest class, and 641 yields 0, meaning that no class holds it.
    const Case cases[] = {{1, 16},    {16, 16},   {17, 32},   {64, 64},   {65, 96},   {200, 224},
                          {257, 320}, {449, 512}, {513, 640}, {600, 640}, {640, 640}, {641, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(SolverBlockAllocator::GetSizeClassBlockSize(c.size), c.blockSize) << "size " << c.size;

    // Blocks of one class come from one chunk; a different class takes another.
    SolverBlockAllocator allocator;
    // Requests of 1 and 16 bytes both map to the 16-byte class, so the second block must lie
    // exactly 16 bytes after the first in the same chunk.
    void* const a = allocator.Allocate(1);
    void* const b = allocator.Allocate(16);
    EXPECT_EQ(allocator.GetChunkCount(), 1);
    EXPECT_EQ(static_cast<char*>(b) - static_cast<char*>(a), 16);
    void* const c = allocator.Allocate(17);
    EXPECT_EQ(allocator.GetChunkCount(), 2);
    EXPECT_TRUE(IsAligned16(a) && IsAligned16(b) && IsAligned16(c));
    EXPECT_EQ(allocator.Allocate(0), nullptr);

    // A freed block is the next one handed out in its class.
    allocator.Free(a, 1);
    // 9 bytes round up to the same 16-byte class as the 1-byte block just freed, so the same
    // address must return although the two sizes differ.
    EXPECT_EQ(allocator.Allocate(9), a);
}

TEST(SolverBlockAllocatorTests, LargeRequestsGoToTheHeapAndComeBackWithTheirSize)
{
    SolverBlockAllocator allocator;
    // Read after the allocator is constructed, so anything its constructor allocates is already in
    // the baseline and the difference of one belongs to the large request alone.
    const int32_t before = Physics2DAllocationCount();
    void* const big = allocator.Allocate(641);
    EXPECT_EQ(Physics2DAllocationCount(), before + 1);
    EXPECT_EQ(allocator.GetChunkCount(), 0);
    EXPECT_TRUE(IsAligned16(big));
    std::memset(big, 0xAB, 641);
    allocator.Free(big, 641);
    EXPECT_EQ(Physics2DAllocationCount(), before);
}

TEST(SolverBlockAllocatorTests, TheChunkArrayGrowsBy128WithoutLosingChunks)
{
    SolverBlockAllocator allocator;
    EXPECT_EQ(allocator.GetChunkCapacity(), 128);

    // One 640-byte class block per chunk is 25 blocks per chunk; take one
    // block of every chunk and mark it with its chunk number.
    const int32_t blocksPerChunk = SolverBlockAllocator::kChunkSize / 640;
    std::vector<int32_t*> marked;
    // 129 is one more than the initial capacity of 128, so the last round forces the chunk array
    // to grow to 256.
    for (int32_t chunk = 0; chunk < 129; ++chunk)
    {
        for (int32_t i = 0; i < blocksPerChunk; ++i)
        {
            int32_t* const block = static_cast<int32_t*>(allocator.Allocate(640));
            ASSERT_NE(block, nullptr);
            // The allocator starts empty and nothing is freed, so every 25th request opens a new
            // chunk and i == 0 is its first block.
            if (i == 0)
            {
                *block = chunk;
                marked.push_back(block);
            }
        }
    }
    EXPECT_EQ(allocator.GetChunkCount(), 129);
    EXPECT_EQ(allocator.GetChunkCapacity(), 256);
    // The pointers were stored before the growth. Reading the numbers back through them shows that
    // growing the array left the chunks in place with their contents.
    for (int32_t chunk = 0; chunk < 129; ++chunk)
        EXPECT_EQ(*marked[chunk], chunk);
}

TEST(SolverStackAllocatorTests, OversizedBlocksSpillToTheHeapAndFreesRestoreTheArena)
{
    SolverStackAllocator stack;
    void* const small1 = stack.Allocate(10);
    EXPECT_EQ(stack.GetArenaOffset(), 16); // rounded to 16 bytes

    const int32_t heapBefore = Physics2DAllocationCount();
    // 102401 is 100 * 1024 + 1. The request must cost one heap allocation and leave the arena
    // offset at 16, so the next small block directly follows small1.
    void* const big = stack.Allocate(102401);
    EXPECT_EQ(Physics2DAllocationCount(), heapBefore + 1);
    EXPECT_EQ(stack.GetArenaOffset(), 16);

    // A later small request still fits the arena.
    void* const small2 = stack.Allocate(100);
    EXPECT_EQ(static_cast<char*>(small2) - static_cast<char*>(small1), 16);
    EXPECT_EQ(stack.GetArenaOffset(), 16 + 112);
    for (void* const block : {small1, big, small2})
        EXPECT_TRUE(IsAligned16(block));

    // Blocks go back in the reverse order of their allocation, with the heap block between two
    // arena blocks, so the free path has to tell the two kinds apart.
    stack.Free(small2);
    stack.Free(big);
    EXPECT_EQ(Physics2DAllocationCount(), heapBefore);
    stack.Free(small1);
    EXPECT_EQ(stack.GetArenaOffset(), 0);
    EXPECT_EQ(stack.GetAllocatedBytes(), 0);
    EXPECT_EQ(stack.GetEntryCount(), 0);
}

TEST(SolverStackAllocatorTests, EveryBlockIsSixteenByteAligned)
{
    SolverStackAllocator stack;
    std::vector<void*> blocks;
    // None of these sizes is a multiple of 16, so a single unrounded request would misalign the
    // block after it.
    for (const int32_t size : {1, 3, 7, 12, 24, 40, 8, 5, 100, 33})
    {
        void* const block = stack.Allocate(size);
        EXPECT_TRUE(IsAligned16(block)) << "size " << size;
        std::memset(block, 0x5A, static_cast<size_t>(size));
        blocks.push_back(block);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it)
        stack.Free(*it);
    EXPECT_EQ(stack.GetArenaOffset(), 0);
}

TEST(SolverGrowableStackTests, DeepWalksSpillToTheHeapAndGiveItBack)
{
    const int32_t before = Physics2DAllocationCount();
    {
        // The inline storage belongs to the caller and is declared before the stack, so it is
        // destroyed after it.
        SolverGrowableStack::InlineEntries entries;
        SolverGrowableStack stack(entries);
        for (int32_t i = 0; i < 1000; ++i)
            stack.Push(i * 3);
        EXPECT_EQ(stack.GetCount(), 1000);
        // A difference of one, not two, shows that the 512-entry block was released once its
        // contents had moved to the 1024-entry one.
        EXPECT_EQ(Physics2DAllocationCount(), before + 1); // 256 -> 512 -> 1024, one block at a time
        for (int32_t i = 999; i >= 0; --i)
            ASSERT_EQ(stack.Pop(), i * 3);
    }
    EXPECT_EQ(Physics2DAllocationCount(), before);
}

TEST(SolverMathTests, SingularSystemsSolveToZero)
{
    // The vectors are columns, and the determinant is 1 * 4 - 2 * 2 = 0. Solve and GetInverse must
    // answer with zeros here instead of dividing by it.
    const SolverMat22 singular(SolverVec2(1.0f, 2.0f), SolverVec2(2.0f, 4.0f));
    const SolverVec2 x = singular.Solve(SolverVec2(3.0f, 5.0f));
    EXPECT_EQ(x.x, 0.0f);
    EXPECT_EQ(x.y, 0.0f);
    const SolverMat22 inverse = singular.GetInverse();
    EXPECT_EQ(inverse.ex.x, 0.0f);
    EXPECT_EQ(inverse.ey.y, 0.0f);

    // A regular system is solved exactly.
    const SolverMat22 regular(SolverVec2(2.0f, 0.0f), SolverVec2(1.0f, 4.0f));
    const SolverVec2 y = regular.Solve(SolverVec2(4.0f, 8.0f));
    EXPECT_FLOAT_EQ(y.x, 1.0f);
    EXPECT_FLOAT_EQ(y.y, 2.0f);

    // The matrix is symmetric, as GetSymInverse33 requires, and its determinant is 18. The same
    // system can therefore be solved directly and through the inverse, and both answers compared.
    SolverMat33 m(SolverVec3(4.0f, 1.0f, 0.0f), SolverVec3(1.0f, 3.0f, 1.0f), SolverVec3(0.0f, 1.0f, 2.0f));
    const SolverVec3 b(1.0f, 2.0f, 3.0f);
    const SolverVec3 z = m.Solve33(b);
    const SolverVec3 back = SolverMul(m, z);
    EXPECT_NEAR(back.x, b.x, 1e-5f);
    EXPECT_NEAR(back.y, b.y, 1e-5f);
    EXPECT_NEAR(back.z, b.z, 1e-5f);
    SolverMat33 symInverse;
    m.GetSymInverse33(&symInverse);
    const SolverVec3 w = SolverMul(symInverse, b);
    EXPECT_NEAR(w.x, z.x, 1e-5f);
    EXPECT_NEAR(w.y, z.y, 1e-5f);
    EXPECT_NEAR(w.z, z.z, 1e-5f);

    const SolverMat33 zero(SolverVec3(0, 0, 0), SolverVec3(0, 0, 0), SolverVec3(0, 0, 0));
    const SolverVec3 none = zero.Solve33(b);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
}

TEST(SolverWorldMemoryTests, DestroyingAWorldReturnsEveryPhysics2DBlock)
{
    const int32_t countBefore = Physics2DAllocationCount();
    const size_t bytesBefore = Physics2DAllocatedBytes();
    {
        SolverWorldFixture fixture;
        PlainBodyOwner owner;
        // Bodies stand one unit apart in 20 columns and 15 rows. Boxes of half size 0.6 and
        // circles of radius 0.7 overlap their neighbours, which yields the many contacts expected
        // below.
        for (int i = 0; i < 300; ++i)
        {
            SolverBody* const body =
                fixture.AddBody(i % 3 == 0 ? kSolverStaticBody : kSolverDynamicBody,
                                SolverVec2(static_cast<float>(i % 20), static_cast<float>(i / 20)), 0.0f, &owner);
            if (i % 2 == 0)
                fixture.AddBox(body, 0.6f, 0.6f);
            else
                fixture.AddCircle(body, 0.7f);
        }
        // A chain owns a heap array of its own.
        const SolverVec2 points[] = {{-5.0f, -1.0f}, {0.0f, -1.5f}, {5.0f, -1.0f}, {10.0f, 0.0f}};
        SolverChainShape chain;
        chain.CreateChain(points, 4);
        SolverFixtureDef definition;
        definition.shape = &chain;
        fixture.AddBody(kSolverStaticBody, SolverVec2(0.0f, 0.0f))->CreateFixture(&definition, true);

        fixture.FindAndCollide();
        EXPECT_GT(fixture.world->GetContactCount(), 100);
        // Without this check the final comparison could pass trivially, with nothing ever
        // allocated from the counted heap.
        EXPECT_GT(Physics2DAllocationCount(), countBefore);
    }
    // Read after the closing brace, when the world and the local chain are both destroyed.
    // Comparing bytes as well as the count also catches a block returned with the wrong size.
    EXPECT_EQ(Physics2DAllocationCount(), countBefore);
    EXPECT_EQ(Physics2DAllocatedBytes(), bytesBefore);
}
