/*
 * Maintains the writer's half of the radix tree. Setting an entry creates the middle node and the
 * leaf on its path when they are missing. Clearing the last entry of a leaf moves that leaf to a
 * free list, from which the next new range is served. Middle nodes stay in place until the index
 * is destroyed.
 */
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
    // Leaves on the free list can no longer be reached from the root, so the walk above has not
    // deleted them.
    while (m_FreeLeaves != nullptr)
    {
        Leaf* const leaf = m_FreeLeaves;
        m_FreeLeaves = leaf->nextFree;
        DeleteWithLabel(leaf, MemoryLabel::BaseObject);
    }
}

// A leaf for the keys of a range: one that left the tree (all its entries
// clear) when there is one, else a new one; null when none can be allocated.
InstanceIDIndex::Leaf* InstanceIDIndex::TakeLeaf(const uint32_t range)
{
    Leaf* leaf = m_FreeLeaves;
    if (leaf != nullptr)
        m_FreeLeaves = leaf->nextFree;
    else
    {
        leaf = NewWithLabel<Leaf>(MemoryLabel::BaseObject);
        if (leaf == nullptr)
            return nullptr;
        ++m_LeafCount;
    }
    leaf->nextFree = nullptr;
    leaf->entryCount = 0;
    leaf->range.store(range, std::memory_order_relaxed);
    return leaf;
}

bool InstanceIDIndex::set(const int32_t instanceID, Object* const object)
{
    if (object == nullptr)
    {
        clear(instanceID);
        return true;
    }
    // With 9 leaf bits and 11 middle bits, ID 1026 becomes key 513: root slot 0, middle slot 1,
    // leaf entry 1.
    const uint32_t key = Key(instanceID);
    std::atomic<Middle*>& middleEntry = m_Root[key >> kRootShift];
    Middle* middle = middleEntry.load(std::memory_order_relaxed);
    if (middle == nullptr)
    {
        middle = NewWithLabel<Middle>(MemoryLabel::BaseObject);
        if (middle == nullptr)
            return false;
        middleEntry.store(middle, std::memory_order_release);
    }
    std::atomic<Leaf*>& leafEntry = middle->leaves[(key >> kLeafBits) & kMiddleMask];
    Leaf* leaf = leafEntry.load(std::memory_order_relaxed);
    if (leaf == nullptr)
    {
        leaf = TakeLeaf(key >> kLeafBits);
        if (leaf == nullptr)
            return false;
        // Stored only after TakeLeaf has filled in the leaf, so a reader that acquires the pointer
        // also sees the range it serves.
        leafEntry.store(leaf, std::memory_order_release);
    }
    std::atomic<Object*>& entry = leaf->objects[key & kLeafMask];
    // Overwriting a set entry leaves the count alone: it must equal the number of non-null
    // entries, because clear retires the leaf at zero.
    if (entry.load(std::memory_order_relaxed) == nullptr)
        ++leaf->entryCount;
    entry.store(object, std::memory_order_release);
    return true;
}

void InstanceIDIndex::clear(const int32_t instanceID)
{
    const uint32_t key = Key(instanceID);
    Middle* const middle = m_Root[key >> kRootShift].load(std::memory_order_relaxed);
    if (middle == nullptr)
        return;
    std::atomic<Leaf*>& leafEntry = middle->leaves[(key >> kLeafBits) & kMiddleMask];
    Leaf* const leaf = leafEntry.load(std::memory_order_relaxed);
    if (leaf == nullptr)
        return;
    std::atomic<Object*>& entry = leaf->objects[key & kLeafMask];
    if (entry.load(std::memory_order_relaxed) == nullptr)
        return;
    entry.store(nullptr, std::memory_order_release);
    // An entry that was already clear has returned above, so the count goes down once per entry
    // set.
    if (--leaf->entryCount != 0)
        return;
    // Every entry is clear: the leaf leaves the tree and waits for reuse.
    leafEntry.store(nullptr, std::memory_order_relaxed);
    leaf->nextFree = m_FreeLeaves;
    m_FreeLeaves = leaf;
}
