#include "Runtime/Objects/BaseObject/InstanceIDIndex.h"

#include "Runtime/Core/Memory/MemoryManager.h"

InstanceIDIndex::InstanceIDIndex()
{
    for (std::atomic<Middle*>& middle : m_Root)
        middle.store(nullptr, std::memory_order_relaxed);
}

InstanceIDIndex::~InstanceIDIndex()
{
    for (std::atomic<Middle*>& entry : m_Root)
    {
        Middle* const middle = entry.load(std::memory_order_relaxed);
        if (middle == nullptr)
            continue;
        for (std::atomic<Leaf*>& leaf : middle->leaves)
            DeleteWithLabel(leaf.load(std::memory_order_relaxed), MemoryLabel::BaseObject);
        DeleteWithLabel(middle, MemoryLabel::BaseObject);
    }
}

namespace
{
// The entry's node; with add, a new empty one when there is none (null when
// it cannot be allocated).
template <class Node>
Node* NodeAt(std::atomic<Node*>& entry, const bool add)
{
    Node* node = entry.load(std::memory_order_relaxed);
    if (node == nullptr && add)
    {
        node = NewWithLabel<Node>(MemoryLabel::BaseObject);
        if (node != nullptr)
            entry.store(node, std::memory_order_release);
    }
    return node;
}
} // namespace

bool InstanceIDIndex::set(const int32_t instanceID, Object* const object)
{
    const uint32_t key = Key(instanceID);
    const bool add = object != nullptr;
    Middle* const middle = NodeAt(m_Root[key >> kRootShift], add);
    if (middle == nullptr)
        return !add;
    Leaf* const leaf = NodeAt(middle->leaves[(key >> kLeafBits) & kMiddleMask], add);
    if (leaf == nullptr)
        return !add;
    leaf->objects[key & kLeafMask].store(object, std::memory_order_release);
    return true;
}

void InstanceIDIndex::clear(const int32_t instanceID)
{
    set(instanceID, nullptr);
}
