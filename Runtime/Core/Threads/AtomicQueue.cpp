/*
 * Implements a lock-free linked queue in which producers swap the tail and consumers swap the
 * head. Enqueue hands a one-node chain to EnqueueAll; Dequeue steps one link past the dummy and
 * moves that payload back into the old dummy, which it gives out. CreateAtomicQueue installs the
 * first dummy, which both ends rely on from the first call.
 */
#include "Runtime/Core/Threads/AtomicQueue.h"

#include "Runtime/Core/Memory/MemoryManager.h"

static_assert(sizeof(AtomicNode) == 32, "queue nodes are 32 bytes: next pointer and three payload words");

void AtomicQueue::Enqueue(AtomicNode* node)
{
    EnqueueAll(node, node);
}

void AtomicQueue::EnqueueAll(AtomicNode* first, AtomicNode* last)
{
    __atomic_store_n(&last->next, nullptr, __ATOMIC_RELAXED);
    // Until the store below links the chain, consumers still see the list end at previous, so
    // Dequeue and IsEmpty can report an empty queue although the tail has moved.
    AtomicNode* const previous = __atomic_exchange_n(&m_Tail, last, __ATOMIC_ACQ_REL);
    __atomic_store_n(&previous->next, first, __ATOMIC_RELEASE);
}

AtomicNode* AtomicQueue::Dequeue()
{
    AtomicWord128 head = AtomicPeek128(&m_Head);
    for (;;)
    {
        AtomicNode* const dummy = static_cast<AtomicNode*>(head.pointer);
        AtomicNode* const next = __atomic_load_n(&dummy->next, __ATOMIC_ACQUIRE);
        if (next == nullptr)
            return nullptr;

        // A copy taken by a dequeuer that then loses its swap is discarded.
        void* payload[3];
        // Copied before the swap: once the head moves, next is the dummy, and another consumer may
        // overwrite its payload and give it away.
        for (int i = 0; i < 3; ++i)
            payload[i] = next->GetData(i);
        if (CompareAndSwap128(&m_Head, head, AtomicWord128{next, head.counter + 1}))
        {
            for (int i = 0; i < 3; ++i)
                dummy->SetData(i, payload[i]);
            return dummy;
        }
    }
}

bool AtomicQueue::IsEmpty() const
{
    const AtomicNode* const head = static_cast<const AtomicNode*>(__atomic_load_n(&m_Head.pointer, __ATOMIC_ACQUIRE));
    return __atomic_load_n(&head->next, __ATOMIC_ACQUIRE) == nullptr;
}

AtomicQueue* CreateAtomicQueue()
{
    AtomicQueue* const queue = NewWithLabel<AtomicQueue>(MemoryLabel::Thread);
    AtomicNode* const dummy = NewWithLabel<AtomicNode>(MemoryLabel::Thread);
    if (queue == nullptr || dummy == nullptr)
    {
        DeleteWithLabel(queue, MemoryLabel::Thread);
        DeleteWithLabel(dummy, MemoryLabel::Thread);
        return nullptr;
    }
    queue->m_Head = AtomicWord128{dummy, 0};
    queue->m_Tail = dummy;
    return queue;
}

void DestroyAtomicQueue(AtomicQueue* queue)
{
    if (queue == nullptr)
        return;
    // The head is always the dummy; it equals the tail once the queue is empty.
    // Nodes still queued belong to their callers and are left alone.
    DEROZ_FREE(MemoryLabel::Thread, queue->m_Head.pointer);
    DeleteWithLabel(queue, MemoryLabel::Thread);
}
