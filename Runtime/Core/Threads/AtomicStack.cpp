#include "Runtime/Core/Threads/AtomicStack.h"

#include "Runtime/Core/Memory/MemoryManager.h"

// Node links are read by threads racing to pop the same top, and a node can
// move between stacks and queues while a losing reader still follows its link.
// Release/acquire on the link makes the node it names visible to that reader
// (free on x86-64), and its swap then fails.
static AtomicNode* LoadNext(const AtomicNode* node)
{
    return __atomic_load_n(&node->next, __ATOMIC_ACQUIRE);
}

static void StoreNext(AtomicNode* node, AtomicNode* next)
{
    __atomic_store_n(&node->next, next, __ATOMIC_RELEASE);
}

void AtomicStack::Push(AtomicNode* node)
{
    PushAll(node, node);
}

void AtomicStack::PushAll(AtomicNode* first, AtomicNode* last)
{
    AtomicWord128 top = AtomicPeek128(&m_Top);
    for (;;)
    {
        StoreNext(last, static_cast<AtomicNode*>(top.pointer));
        if (CompareAndSwap128(&m_Top, top, AtomicWord128{first, top.counter + 1}))
            return;
    }
}

AtomicNode* AtomicStack::Pop()
{
    AtomicWord128 top = AtomicPeek128(&m_Top);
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
    AtomicWord128 top = AtomicPeek128(&m_Top);
    for (;;)
    {
        if (top.pointer == nullptr)
            return nullptr;
        if (CompareAndSwap128(&m_Top, top, AtomicWord128{nullptr, top.counter + 1}))
            return static_cast<AtomicNode*>(top.pointer);
    }
}

AtomicStack* CreateAtomicStack()
{
    // Value-initialisation zeroes the head.
    return NewWithLabel<AtomicStack>(MemoryLabel::Thread);
}

void DestroyAtomicStack(AtomicStack* stack)
{
    DeleteWithLabel(stack, MemoryLabel::Thread);
}
