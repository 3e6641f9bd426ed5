/*
 * Exercises the stack and the queue from a single thread, checking order, emptiness and node
 * ownership. The stack hands back the very nodes it was given, so its tests can keep them in local
 * variables. The queue answers with a different node than the one enqueued, so its nodes come from
 * the allocator and are freed by the test or with the queue.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/AtomicQueue.h"
#include "Runtime/Core/Threads/AtomicStack.h"

TEST(AtomicStackTests, PopsInReverseOrderOfPushes)
{
    AtomicStack* const stack = CreateAtomicStack();
    AtomicNode nodes[3] = {};
    EXPECT_TRUE(stack->IsEmpty());
    for (AtomicNode& node : nodes)
        stack->Push(&node);
    EXPECT_FALSE(stack->IsEmpty());
    EXPECT_EQ(stack->Pop(), &nodes[2]);
    EXPECT_EQ(stack->Pop(), &nodes[1]);
    EXPECT_EQ(stack->Pop(), &nodes[0]);
    EXPECT_EQ(stack->Pop(), nullptr);
    EXPECT_TRUE(stack->IsEmpty());
    DestroyAtomicStack(stack);
}

TEST(AtomicStackTests, PopAllReturnsAPushedChainInLinkOrder)
{
    AtomicStack* const stack = CreateAtomicStack();
    AtomicNode nodes[3] = {};
    nodes[0].next = &nodes[1];
    nodes[1].next = &nodes[2];
    AtomicNode below = {};
    stack->Push(&below);
    // Takes the first and last node of a chain that is already linked. The chain lands on top of
    // the earlier node, so the last link must then lead to it.
    stack->PushAll(&nodes[0], &nodes[2]);

    AtomicNode* const chain = stack->PopAll();
    ASSERT_EQ(chain, &nodes[0]);
    EXPECT_EQ(chain->next, &nodes[1]);
    EXPECT_EQ(chain->next->next, &nodes[2]);
    EXPECT_EQ(chain->next->next->next, &below);
    EXPECT_TRUE(stack->IsEmpty());
    EXPECT_EQ(stack->PopAll(), nullptr);
    DestroyAtomicStack(stack);
}

namespace
{

// Queue nodes are interchangeable with the queue's own dummy, so tests take
// them from the same allocator.
AtomicNode* NewNode(const intptr_t payload)
{
    // The allocated memory is raw, so the link and all three data slots are assigned before the
    // node is used.
    AtomicNode* const node =
        static_cast<AtomicNode*>(DEROZ_MALLOC_ALIGNED(MemoryLabel::Thread, sizeof(AtomicNode), 16));
    *node = AtomicNode{nullptr, {reinterpret_cast<void*>(payload), nullptr, nullptr}};
    return node;
}

void FreeNode(AtomicNode* node)
{
    DEROZ_FREE(MemoryLabel::Thread, node);
}

} // namespace

TEST(AtomicQueueTests, DequeueAnswersTheFormerDummyCarryingThePayload)
{
    AtomicQueue* const queue = CreateAtomicQueue();
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);

    AtomicNode* const element = NewNode(0x11);
    element->data[1] = reinterpret_cast<void*>(0x22);
    element->data[2] = reinterpret_cast<void*>(0x33);
    queue->Enqueue(element);
    EXPECT_FALSE(queue->IsEmpty());

    AtomicNode* const answered = queue->Dequeue();
    ASSERT_NE(answered, nullptr);
    EXPECT_NE(answered, element); // the element's node is now the dummy
    EXPECT_EQ(answered->data[0], reinterpret_cast<void*>(0x11));
    EXPECT_EQ(answered->data[1], reinterpret_cast<void*>(0x22));
    EXPECT_EQ(answered->data[2], reinterpret_cast<void*>(0x33));
    EXPECT_TRUE(queue->IsEmpty());
    EXPECT_EQ(queue->Dequeue(), nullptr);

    // A dequeued node belongs to the caller, even though the test did not allocate this one
    // itself.
    FreeNode(answered);
    DestroyAtomicQueue(queue); // frees the element's node, now the dummy
}

TEST(AtomicQueueTests, EnqueueAllKeepsFifoOrder)
{
    AtomicQueue* const queue = CreateAtomicQueue();
    AtomicNode* nodes[4];
    for (int i = 0; i < 4; ++i)
        nodes[i] = NewNode(i + 1);
    queue->Enqueue(nodes[0]);
    // The links must be in place before the call, which receives just the two ends of the chain.
    nodes[1]->next = nodes[2];
    nodes[2]->next = nodes[3];
    queue->EnqueueAll(nodes[1], nodes[3]);

    for (intptr_t expected = 1; expected <= 4; ++expected)
    {
        AtomicNode* const node = queue->Dequeue();
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->data[0], reinterpret_cast<void*>(expected));
        // The four nodes freed here are the queue's first dummy and nodes[0] to nodes[2]. nodes[3]
        // stays behind as the dummy and goes with the queue.
        FreeNode(node);
    }
    EXPECT_EQ(queue->Dequeue(), nullptr);
    DestroyAtomicQueue(queue);
}
