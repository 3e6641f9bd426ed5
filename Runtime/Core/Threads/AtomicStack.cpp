#include "Runtime/Core/Threads/AtomicStack.h"

#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

// Node links are read by threads racing to pop the same top; those reads are
// atomic so that a losing reader sees a whole pointer and its swap fails.
static AtomicNode* LoadNext(const AtomicNode* node)
{
    return __atomic_load_n(&node->next, __ATOMIC_RELAXED);
}

static void StoreNext(AtomicNode* node, AtomicNode* next)
{
    __atomic_store_n(&node->next, next, __ATOMIC_RELAXED);
}

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    AtomicWord128 top = AtomicLoad128(&m_Top);
    for (;;)
    {
        StoreNext(last, static_cast<AtomicNode*>(top.pointer));
        if (CompareAndSwap128(&m_Top, top, AtomicWord128{first, top.counter + 1}))
            return;
    }
}

AtomicNode* AtomicStack::Pop()
{
    AtomicWord128 top = AtomicLoad128(&m_Top);
    for (;;)
    {
        AtomicNode* const node = static_cast<AtomicNode*>(top.pointer);
        if (node == nullptr)
            return nullptr;
        if (CompareAndSwap128(&m_Top, top, AtomicWord128{LoadNext(node), top.counter + 1}))
            return node;
    }
}

AtomicNode* AtomicStack::PopAll()
{
    AtomicWord128 top = AtomicLoad128(&m_Top);
    for (;;)
    {
        if (top.pointer == nullptr)
            return nullptr;
        if (CompareAndSwap128(&m_Top, top, AtomicWord128{nullptr, top.counter + 1}))
            return static_cast<AtomicNode*>(top.pointer);
    }
}

bool AtomicStack::IsEmpty() const
{
    return __atomic_load_n(&m_Top.pointer, __ATOMIC_ACQUIRE) == nullptr;
}

AtomicStack* CreateAtomicStack()
{
    void* const memory = DEROZ_MALLOC_ALIGNED(MemoryLabel::Thread, sizeof(AtomicStack), 16);
    if (memory == nullptr)
        return nullptr;
    // Value-initialisation zeroes the head.
    return new (memory) AtomicStack();
}

void DestroyAtomicStack(AtomicStack* stack)
{
    if (stack == nullptr)
        return;
    stack->~AtomicStack();
    DEROZ_FREE(MemoryLabel::Thread, stack);
}
