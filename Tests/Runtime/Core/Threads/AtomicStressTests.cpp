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

uint64_t ValueOf(const int producer, const int item)
{
    return static_cast<uint64_t>(producer) * 1000003u + static_cast<uint64_t>(item) + 1;
}

// Sum of every value a producer hands out, for the checksum comparison.
uint64_t ExpectedChecksum()
{
    uint64_t sum = 0;
    for (int producer = 0; producer < kProducers; ++producer)
        for (int item = 0; item < kItemsPerProducer; ++item)
            sum += ValueOf(producer, item);
    return sum;
}

void* AsPointer(const uint64_t value)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(value));
}

int AsInt(void* pointer)
{
    return static_cast<int>(reinterpret_cast<uintptr_t>(pointer));
}

struct StressResult
{
    uint64_t consumedSum;
    int consumedCount;
    int orderViolations;
};

// Producers take nodes from the shared free stack, fill in (value, producer,
// item) and hand them on; consumers take them off, check that each producer's
// items arrive in increasing order, and give the nodes back to the free stack.
// Every node is recycled many times under contention (the ABA case).
template <class Hand, class Take, class IsEmpty>
StressResult RunProducersAndConsumers(AtomicStack* freeNodes, Hand hand, Take take, IsEmpty isEmpty)
{
    std::atomic<int> producersDone{0};
    std::atomic<uint64_t> consumedSum{0};
    std::atomic<int> consumedCount{0};
    std::atomic<int> orderViolations{0};

    std::vector<std::thread> threads;
    for (int producer = 0; producer < kProducers; ++producer)
    {
        threads.emplace_back(
            [&, producer]
            {
                for (int item = 0; item < kItemsPerProducer; ++item)
                {
                    AtomicNode* node;
                    while ((node = freeNodes->Pop()) == nullptr)
                        std::this_thread::yield();
                    node->SetData(0, AsPointer(ValueOf(producer, item)));
                    node->SetData(1, AsPointer(static_cast<uint64_t>(producer)));
                    node->SetData(2, AsPointer(static_cast<uint64_t>(item)));
                    hand(node);
                }
                producersDone.fetch_add(1);
            });
    }
    for (int consumer = 0; consumer < kConsumers; ++consumer)
    {
        threads.emplace_back(
            [&]
            {
                int lastItem[kProducers];
                for (int& last : lastItem)
                    last = -1;
                for (;;)
                {
                    AtomicNode* const node = take();
                    if (node == nullptr)
                    {
                        if (producersDone.load() == kProducers && isEmpty())
                            return;
                        std::this_thread::yield();
                        continue;
                    }
                    const int producer = AsInt(node->GetData(1));
                    const int item = AsInt(node->GetData(2));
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
    return StressResult{consumedSum.load(), consumedCount.load(), orderViolations.load()};
}

} // namespace

TEST(AtomicStressTests, StackWithRecycledNodesKeepsEveryValue)
{
    AtomicStack* const work = CreateAtomicStack();
    AtomicStack* const freeNodes = CreateAtomicStack();
    constexpr int kNodeCount = 64;
    std::vector<AtomicNode> nodes(kNodeCount);
    for (AtomicNode& node : nodes)
        freeNodes->Push(&node);

    // A stack gives no order guarantee, so only the values are checked.
    const StressResult result = RunProducersAndConsumers(
        freeNodes, [&](AtomicNode* node) { work->Push(node); }, [&] { return work->Pop(); },
        [&] { return work->IsEmpty(); });

    EXPECT_EQ(result.consumedCount, kProducers * kItemsPerProducer);
    EXPECT_EQ(result.consumedSum, ExpectedChecksum());
    int freeCount = 0;
    while (freeNodes->Pop() != nullptr)
        ++freeCount;
    EXPECT_EQ(freeCount, kNodeCount);
    DestroyAtomicStack(work);
    DestroyAtomicStack(freeNodes);
}

// Queue nodes travel: a dequeuer gets back a different node than the one the
// element was enqueued with, and recycles it through the free stack.
TEST(AtomicStressTests, QueueDeliversEveryValueOnceInProducerOrder)
{
    AtomicQueue* const queue = CreateAtomicQueue();
    AtomicStack* const freeNodes = CreateAtomicStack();
    constexpr int kNodeCount = 256;
    for (int i = 0; i < kNodeCount; ++i)
    {
        auto* const node = static_cast<AtomicNode*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::Thread, sizeof(AtomicNode), 16));
        freeNodes->Push(node);
    }

    const StressResult result = RunProducersAndConsumers(
        freeNodes, [&](AtomicNode* node) { queue->Enqueue(node); }, [&] { return queue->Dequeue(); },
        [&] { return queue->IsEmpty(); });

    EXPECT_EQ(result.consumedCount, kProducers * kItemsPerProducer);
    EXPECT_EQ(result.consumedSum, ExpectedChecksum());
    EXPECT_EQ(result.orderViolations, 0);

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
