#pragma once

#include "Runtime/Core/Threads/Atomic128.h"
#include "Runtime/Core/Threads/AtomicStack.h"

// Lock-free multi-producer multi-consumer queue of 32-byte nodes that always
// holds one dummy node. Dequeue answers a node carrying the payload of the
// element it took; the element's own node becomes the new dummy, so nodes are
// interchangeable and the node answered is the caller's to reuse or free.
class alignas(16) AtomicQueue
{
public:
    void Enqueue(AtomicNode* node);
    void EnqueueAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Dequeue();
    bool IsEmpty() const;

private:
    friend AtomicQueue* CreateAtomicQueue();
    friend void DestroyAtomicQueue(AtomicQueue* queue);

    AtomicWord128 m_Head;
    AtomicNode* m_Tail;
};

// The queue record and one dummy node, both label Thread, alignment 16.
AtomicQueue* CreateAtomicQueue();
// Frees the dummy node and the record.
void DestroyAtomicQueue(AtomicQueue* queue);
