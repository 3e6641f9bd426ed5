/*
 * Runs the allocators and their mutex under real thread contention. Most tests go through
 * RunCrossThreadFrees, where producers allocate and stamp blocks, pass them through a Handoff, and
 * consumers verify the stamp and free them on another thread. After all threads have joined, each
 * such test expects no corruption and counters back at zero. The mutex test and the temporary
 * stack test start their own threads instead. The global environment has to set up the main
 * thread's memory before the tests run.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/AllocatorMutex.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/DerozDefaultAllocator.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/ThreadsafeLinearAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
constexpr int kThreads = 4;

class MemoryEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The main thread is marked before its memory is set up, and gtest runs this ahead of the
        // first test.
        Thread::SetCurrentThreadAsMainThread();
        InitializeMemoryForCurrentThread();
    }
};

// Registered during static initialization, so it is in place before the tests start. gtest takes
// ownership of the object and deletes it.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new MemoryEnvironment);

// Blocks handed from producer threads to consumer threads.
class Handoff
{
public:
    void Put(void* pointer)
    {
        // Besides guarding the vector, the lock orders the producer's writes to a block before the
        // consumer's reads of it.
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Pointers.push_back(pointer);
    }
    void* Take()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Null means empty at this moment, not finished; the caller has to decide whether more
        // blocks will come. Producers never put a null pointer in.
        if (m_Pointers.empty())
            return nullptr;
        void* const pointer = m_Pointers.back();
        m_Pointers.pop_back();
        return pointer;
    }

private:
    std::mutex m_Mutex;
    std::vector<void*> m_Pointers;
};

// Allocates on half the threads and frees on the other half.
template <class Allocate, class Free>
int RunCrossThreadFrees(Allocate allocate, Free free, const int perThread)
{
    Handoff handoff;
    std::atomic<int> produced{0};
    std::atomic<int> consumed{0};
    std::atomic<int> corrupt{0};
    std::vector<std::thread> threads;
    // Each round starts one producer and one consumer, so four threads make two pairs that all
    // share one Handoff.
    for (int t = 0; t < kThreads / 2; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                // Seeding with the thread number gives each producer its own repeatable sequence
                // of sizes.
                std::mt19937 random(static_cast<unsigned>(t));
                for (int i = 0; i < perThread; ++i)
                {
                    // Sizes run from 16 to 2015. The minimum of 16 keeps the last byte, which the
                    // consumer checks, clear of the size stored at the front.
                    const size_t size = 16 + random() % 2000;
                    unsigned char* const pointer = static_cast<unsigned char*>(allocate(size));
                    if (pointer == nullptr)
                    {
                        ++corrupt;
                        continue;
                    }
                    // The fill byte comes from the size: a block of 300 bytes is filled with 300 &
                    // 0xFF = 44, then its first bytes are overwritten with 300. The consumer reads
                    // 300 back and expects byte 299 to be 44, so it needs no side table.
                    std::memset(pointer, static_cast<int>(size & 0xFF), size);
                    std::memcpy(pointer, &size, sizeof(size));
                    handoff.Put(pointer);
                    ++produced;
                }
            });
        threads.emplace_back(
            [&]
            {
                // Failed allocations never reach the Handoff, so they are subtracted from the
                // target; without that the consumers would spin forever waiting for them.
                while (consumed.load() < (kThreads / 2) * perThread - corrupt.load())
                {
                    unsigned char* const pointer = static_cast<unsigned char*>(handoff.Take());
                    if (pointer == nullptr)
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    size_t size = 0;
                    std::memcpy(&size, pointer, sizeof(size));
                    if (pointer[size - 1] != static_cast<unsigned char>(size & 0xFF))
                        ++corrupt;
                    free(pointer);
                    ++consumed;
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    return corrupt.load();
}
} // namespace

TEST(ConcurrentAllocatorTests, LinearAllocatorBlocksFreedOnOtherThreadsAreReused)
{
    ThreadsafeLinearAllocator allocator(16 * 1024, 8, "ALLOC_TEMP_JOB");
    // Two producers request 10,000 blocks of about 1 KB on average, some 10 MB in all. That far
    // exceeds 8 * 16 KB, so the overflow and block counts below hold only if freed memory is used
    // again.
    const int corrupt = RunCrossThreadFrees([&](const size_t size) { return allocator.Allocate(size, 16); },
                                            [&](void* pointer) { allocator.Deallocate(pointer); }, 5000);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(allocator.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(allocator.GetOverflowCount(), 0);
    EXPECT_LE(allocator.GetBlockCount(), 8);
}

TEST(ConcurrentAllocatorTests, LockedHeapServesThreadsConcurrently)
{
    DynamicHeapAllocator<LowLevelAllocator> heap(1024 * 1024, 0, true, "ALLOC_TEST");
    const int corrupt = RunCrossThreadFrees([&](const size_t size) { return heap.Allocate(size, 16); },
                                            [&](void* pointer) { heap.Deallocate(pointer); }, 5000);
    EXPECT_EQ(corrupt, 0);
    // The heap is walked after the helper has joined its threads, so nothing changes it meanwhile.
    EXPECT_TRUE(heap.CheckIntegrity());
    EXPECT_EQ(heap.GetNumberOfAllocations(), 0);
    EXPECT_EQ(heap.GetReservedMemorySize(), 0u);
}

// Nested locks from several threads, with holders that sleep so that waiters
// have to block: every increment is made under exclusion.
TEST(ConcurrentAllocatorTests, AllocatorMutexIsRecursiveAndExclusive)
{
    AllocatorMutex mutex;
    int counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&mutex, &counter, t]
            {
                for (int i = 0; i < 2000; ++i)
                {
                    mutex.Lock();
                    // The second Lock would deadlock on a mutex that is not recursive, and both
                    // Unlocks are needed before another thread can enter.
                    mutex.Lock();
                    const int seen = counter;
                    // Each thread sleeps four times, at i = t, 500 + t, 1000 + t and 1500 + t. The
                    // sleep falls between reading and writing the counter, so a second thread
                    // inside the section would lose an increment and the total would miss 8000.
                    if (i % 500 == t)
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    counter = seen + 1;
                    mutex.Unlock();
                    mutex.Unlock();
                }
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * 2000);
}

TEST(ConcurrentAllocatorTests, DefaultAllocatorRegistryIsSharedSafely)
{
    // TryDeallocate must recognize each pointer although another thread registered it, and the
    // registry must hold no bookkeeping once the last block has gone.
    DerozDefaultAllocator<LowLevelAllocator> allocator("ALLOC_TEST");
    const int corrupt =
        RunCrossThreadFrees([&](const size_t size) { return allocator.Allocate(size, 16); },
                            [&](void* pointer) { EXPECT_TRUE(allocator.TryDeallocate(pointer)); }, 3000);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetBookKeepingMemorySize(), 0u);
}

TEST(ConcurrentAllocatorTests, JobTemporaryMemoryThroughTheManagerCrossesThreads)
{
    // These are plain std::threads that make no memory set-up call of their own, unlike the engine
    // threads used further down.
    const int corrupt = RunCrossThreadFrees(
        [](const size_t size) { return MallocWithLabel(size, 16, MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__); },
        [](void* pointer) { FreeWithLabel(pointer, MemoryLabel::TempJobAlloc); }, 3000);
    EXPECT_EQ(corrupt, 0);
    EXPECT_EQ(GetMemoryManager().GetAllocator(MemoryLabel::TempJobAlloc)->GetAllocatedMemorySize(), 0u);
}

namespace
{
std::atomic<int> s_WorkerFailures{0};

void* TemporaryStackWorker(void*)
{
    std::vector<void*> live;
    for (int i = 0; i < 2000; ++i)
    {
        // Sizes cycle through 16, 1016 and so on up to 6016 bytes. At most 21 blocks are live,
        // three full cycles, or 63,336 bytes.
        void* const pointer = MallocWithLabel(16 + (i % 7) * 1000, 16, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__);
        if (pointer == nullptr)
            ++s_WorkerFailures;
        live.push_back(pointer);
        if (live.size() > 20)
        {
            // Frees the oldest block first, the reverse of stack order, so the temporary allocator
            // must cope with holes below its newest block.
            FreeWithLabel(live.front(), MemoryLabel::TempAlloc);
            live.erase(live.begin());
        }
    }
    for (void* const pointer : live)
        FreeWithLabel(pointer, MemoryLabel::TempAlloc);
    // Called once this thread has freed its blocks and before it exits.
    GetMemoryManager().ThreadFrameMaintenance();
    return nullptr;
}
} // namespace

TEST(ConcurrentAllocatorTests, EngineThreadsEachUseTheirOwnTemporaryStack)
{
    Thread threads[kThreads];
    for (Thread& thread : threads)
        thread.Run(TemporaryStackWorker, nullptr);
    for (Thread& thread : threads)
        thread.WaitForExit();
    EXPECT_EQ(s_WorkerFailures.load(), 0);
    // Read on the main thread after the workers have exited, so none of their stacks may show up
    // in the 1 MB.
    EXPECT_EQ(GetMemoryManager().GetAllocator(MemoryLabel::TempAlloc)->GetReservedMemorySize(), 1024u * 1024);
}
