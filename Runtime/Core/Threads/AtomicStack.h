#pragma once

#include "Runtime/Core/Threads/Atomic128.h"

// Caller-owned node; the first word is the next pointer.
struct AtomicNode
{
    AtomicNode* next;
    void* data[3];

    // A dequeuer that is about to lose its swap may still read the payload of
    // a node that was already recycled; the accessors keep those word reads
    // and writes atomic (relaxed) so that the discarded copy is not a race.
    void* GetData(const int index) const { return __atomic_load_n(&data[index], __ATOMIC_RELAXED); }
    void SetData(const int index, void* value) { __atomic_store_n(&data[index], value, __ATOMIC_RELAXED); }
};

// Lock-free stack of caller-owned nodes. Every change swaps the top together
// with an incremented counter, so a node popped and pushed again between
// another thread's read and swap makes that swap fail (no ABA).
class alignas(16) AtomicStack
{
public:
    void Push(AtomicNode* node);
    // Pushes an already linked chain first..last.
    void PushAll(AtomicNode* first, AtomicNode* last);
    AtomicNode* Pop();
    AtomicNode* PopAll();
    bool IsEmpty() const { return __atomic_load_n(&m_Top.pointer, __ATOMIC_ACQUIRE) == nullptr; }

private:
    AtomicWord128 m_Top;
};

// A zeroed head, label Thread, alignment 16. Destroy frees the head, not the nodes.
AtomicStack* CreateAtomicStack();
void DestroyAtomicStack(AtomicStack* stack);
