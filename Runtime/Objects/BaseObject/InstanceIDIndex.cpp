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

bool InstanceIDIndex::set(const int32_t instanceID, Object* const object)
{
    const uint32_t key = Key(instanceID);
    std::atomic<Middle*>& middleEntry = m_Root[key >> kRootShift];
    Middle* middle = middleEntry.load(std::memory_order_relaxed);
    if (middle == nullptr)
    {
        if (object == nullptr)
            return true;
        middle = NewWithLabel<Middle>(MemoryLabel::BaseObject);
        if (middle == nullptr)
            return false;
        middleEntry.store(middle, std::memory_order_release);
    }
    std::atomic<Leaf*>& leafEntry = middle->leaves[(key >> kLeafBits) & kMiddleMask];
    Leaf* leaf = leafEntry.load(std::memory_order_relaxed);
    if (leaf == nullptr)
    {
        if (object == nullptr)
            return true;
        leaf = NewWithLabel<Leaf>(MemoryLabel::BaseObject);
        if (leaf == nullptr)
            return false;
        leafEntry.store(leaf, std::memory_order_release);
    }
    leaf->objects[key & kLeafMask].store(object, std::memory_order_release);
    return true;
}

void InstanceIDIndex::clear(const int32_t instanceID)
{
    set(instanceID, nullptr);
}
