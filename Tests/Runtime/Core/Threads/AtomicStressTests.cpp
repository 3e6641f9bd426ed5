#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"

namespace
{

constexpr int kProducers = 4;
constexpr int kConsumers = 4;
constexpr int kItemsPerProducer = 20000;

// Sum of every value a producer hands out, for the checksum comparison.
uint64_t ExpectedChecksum()
{
    uint64_t sum = 0;
    for (int producer = 0; producer < kProducers; ++producer)
        for (int item = 0; item < kItemsPerProducer; ++item)
            sum += static_cast<uint64_t>(producer) * 1000003u + static_cast<uint64_t>(item) + 1;
    return sum;
}

} // namespace

// Producers push values through nodes popped from a shared free stack, so
// every node is recycled many times under contention (the ABA case).
TEST(AtomicStressTests, StackWithRecycledNodesKeepsEveryValue)
{
    AtomicStack* const work = CreateAtomicStack();
    AtomicStack* const freeNodes = CreateAtomicStack();
    constexpr int kNodeCount = 64;
    std::vector<AtomicNode> nodes(kNodeCount);
    for (AtomicNode& node : nodes)
        freeNodes->Push(&node);

    std::atomic<int> producersDone{0};
    std::atomic<uint64_t> consumedSum{0};
    std::atomic<int> consumedCount{0};

    std::vector<std::thread> threads;
    for (int producer = 0; producer < kProducers; ++producer)
    {
        threads.emplace_back([&, producer] {
            for (int item = 0; item < kItemsPerProducer; ++item)
            {
                AtomicNode* node;
                while ((node = freeNodes->Pop()) == nullptr)
                    std::this_thread::yield();
                const uint64_t value = static_cast<uint64_t>(producer) * 1000003u + static_cast<uint64_t>(item) + 1;
                node->SetData(0, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
                work->Push(node);
            }
            producersDone.fetch_add(1);
        });
    }
    for (int consumer = 0; consumer < kConsumers; ++consumer)
    {
        threads.emplace_back([&] {
            for (;;)
            {
                AtomicNode* const node = work->Pop();
                if (node == nullptr)
                {
                    if (producersDone.load() == kProducers && work->IsEmpty())
                        return;
                    std::this_thread::yield();
                    continue;
                }
                consumedSum.fetch_add(reinterpret_cast<uintptr_t>(node->GetData(0)));
                consumedCount.fetch_add(1);
                freeNodes->Push(node);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(consumedCount.load(), kProducers * kItemsPerProducer);
    EXPECT_EQ(consumedSum.load(), ExpectedChecksum());
    int freeCount = 0;
    while (freeNodes->Pop() != nullptr)
        ++freeCount;
    EXPECT_EQ(freeCount, kNodeCount);
    DestroyAtomicStack(work);
    DestroyAtomicStack(freeNodes);
}

// Queue nodes travel: a dequeuer gets back a different node than the one the
// element was enqueued with, and recycles it through a free stack.
TEST(AtomicStressTests, QueueDeliversEveryValueOnceInProducerOrder)
{
    AtomicQueue* const queue = CreateAtomicQueue();
    AtomicStack* const freeNodes = CreateAtomicStack();
    constexpr int kNodeCount = 256;
    std::vector<AtomicNode*> allocated;
    for (int i = 0; i < kNodeCount; ++i)
    {
        auto* const node = static_cast<AtomicNode*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::Thread, sizeof(AtomicNode), 16));
        freeNodes->Push(node);
    }

    std::atomic<int> producersDone{0};
    std::atomic<uint64_t> consumedSum{0};
    std::atomic<int> consumedCount{0};
    std::atomic<int> orderViolations{0};

    std::vector<std::thread> threads;
    for (int producer = 0; producer < kProducers; ++producer)
    {
        threads.emplace_back([&, producer] {
            for (int item = 0; item < kItemsPerProducer; ++item)
            {
                AtomicNode* node;
                while ((node = freeNodes->Pop()) == nullptr)
                    std::this_thread::yield();
                const uint64_t value = static_cast<uint64_t>(producer) * 1000003u + static_cast<uint64_t>(item) + 1;
                node->SetData(0, reinterpret_cast<void*>(static_cast<uintptr_t>(value)));
                node->SetData(1, reinterpret_cast<void*>(static_cast<uintptr_t>(producer)));
                node->SetData(2, reinterpret_cast<void*>(static_cast<uintptr_t>(item)));
                queue->Enqueue(node);
            }
            producersDone.fetch_add(1);
        });
    }
    for (int consumer = 0; consumer < kConsumers; ++consumer)
    {
        threads.emplace_back([&] {
            // Per consumer, items of one producer arrive in increasing order.
            int lastItem[kProducers];
            for (int& last : lastItem)
                last = -1;
            for (;;)
            {
                AtomicNode* const node = queue->Dequeue();
                if (node == nullptr)
                {
                    if (producersDone.load() == kProducers && queue->IsEmpty())
                        return;
                    std::this_thread::yield();
                    continue;
                }
                const int producer = static_cast<int>(reinterpret_cast<uintptr_t>(node->GetData(1)));
                const int item = static_cast<int>(reinterpret_cast<uintptr_t>(node->GetData(2)));
                if (item <= lastItem[producer])
                    orderViolations.fetch_add(1);
                lastItem[producer] = item;
                consumedSum.fetch_add(reinterpret_cast<uintptr_t>(node->GetData(0)));
                consumedCount.fetch_add(1);
                freeNodes->Push(node);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(consumedCount.load(), kProducers * kItemsPerProducer);
    EXPECT_EQ(consumedSum.load(), ExpectedChecksum());
    EXPECT_EQ(orderViolations.load(), 0);

    int freeCount = 0;
    while (AtomicNode* const node = freeNodes->Pop())
    {
        DEROZ_FREE(MemoryLabel::Thread, node);
        ++freeCount;
    }
    // One node is the queue's dummy; the queue's own first dummy joined the pool.
    EXPECT_EQ(freeCount, kNodeCount);
    DestroyAtomicQueue(queue);
    DestroyAtomicStack(freeNodes);
}
