#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class Object;

// Instance ID -> object, read without a lock beside the writers' lock: a
// three-level radix tree over the ID rotated right by one (IDs step by two,
// persistent ones up from 0, runtime ones down from -10, so each side fills
// its leaves densely). Writers (one at a time, under the instance-ID map's
// lock) add nodes and store entries with release order; a reader sees an
// entry only with the object's construction before it. Nodes are never
// freed while the index lives, so a reader never meets freed memory; a leaf
// whose last entry is cleared leaves the tree and serves the next range that
// needs one, so the leaves held follow the IDs in use, not every ID issued.
// A reader that reached a leaf before it moved checks the range the leaf
// serves when it finds an entry.
class InstanceIDIndex
{
public:
    InstanceIDIndex();
    ~InstanceIDIndex();
    InstanceIDIndex(const InstanceIDIndex&) = delete;
    InstanceIDIndex& operator=(const InstanceIDIndex&) = delete;

    // Null for an ID never set or cleared.
    Object* find(const int32_t instanceID) const
    {
        const uint32_t key = Key(instanceID);
        const Middle* const middle = m_Root[key >> kRootShift].load(std::memory_order_acquire);
        if (middle == nullptr)
            return nullptr;
        const Leaf* const leaf = middle->leaves[(key >> kLeafBits) & kMiddleMask].load(std::memory_order_acquire);
        if (leaf == nullptr)
            return nullptr;
        Object* const object = leaf->objects[key & kLeafMask].load(std::memory_order_acquire);
        // The entry's release store follows the store of the leaf's range.
        if (object == nullptr || leaf->range.load(std::memory_order_relaxed) != (key >> kLeafBits))
            return nullptr;
        return object;
    }

    // Writer side (one writer at a time). False when a node could not be
    // allocated (the entry is not set).
    bool set(int32_t instanceID, Object* object);
    void clear(int32_t instanceID);

    // Leaves held, in the tree or waiting for reuse.
    size_t leaf_count() const { return m_LeafCount; }

private:
    static constexpr uint32_t kLeafBits = 9;
    static constexpr uint32_t kMiddleBits = 11;
    static constexpr uint32_t kRootBits = 32 - kLeafBits - kMiddleBits;
    static constexpr uint32_t kRootShift = kLeafBits + kMiddleBits;
    static constexpr uint32_t kLeafMask = (1u << kLeafBits) - 1;
    static constexpr uint32_t kMiddleMask = (1u << kMiddleBits) - 1;

    // The range of a leaf out of the tree: no key's.
    static constexpr uint32_t kNoRange = UINT32_MAX;

    struct Leaf
    {
        std::atomic<Object*> objects[1u << kLeafBits]{};
        // The key's bits above the leaf's own, for the keys it serves.
        std::atomic<uint32_t> range{kNoRange};
        // Writer side: entries set, and the next leaf waiting for reuse.
        uint32_t entryCount = 0;
        Leaf* nextFree = nullptr;
    };
    struct Middle
    {
        std::atomic<Leaf*> leaves[1u << kMiddleBits]{};
    };

    static uint32_t Key(const int32_t instanceID)
    {
        const uint32_t bits = static_cast<uint32_t>(instanceID);
        return (bits >> 1) | (bits << 31);
    }

    Leaf* TakeLeaf(uint32_t range);

    std::atomic<Middle*> m_Root[1u << kRootBits];
    Leaf* m_FreeLeaves = nullptr;
    size_t m_LeafCount = 0;
};
