#pragma once

#include <atomic>
#include <cstdint>

class Object;

// Instance ID -> object, read without a lock beside the writers' lock: a
// three-level radix tree over the ID rotated right by one (IDs step by two,
// persistent ones up from 0, runtime ones down from -10, so each side fills
// its leaves densely). Writers (one at a time, under the instance-ID map's
// lock) add nodes and store entries with release order; a reader sees an
// entry only with the object's construction before it. Nodes are kept until
// the index goes, so a reader never meets freed memory.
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
        return leaf->objects[key & kLeafMask].load(std::memory_order_acquire);
    }

    // Writer side (one writer at a time). False when a node could not be
    // allocated (the entry is not set).
    bool set(int32_t instanceID, Object* object);
    void clear(int32_t instanceID);

private:
    static constexpr uint32_t kLeafBits = 9;
    static constexpr uint32_t kMiddleBits = 11;
    static constexpr uint32_t kRootBits = 32 - kLeafBits - kMiddleBits;
    static constexpr uint32_t kRootShift = kLeafBits + kMiddleBits;
    static constexpr uint32_t kLeafMask = (1u << kLeafBits) - 1;
    static constexpr uint32_t kMiddleMask = (1u << kMiddleBits) - 1;

    struct Leaf
    {
        std::atomic<Object*> objects[1u << kLeafBits]{};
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

    std::atomic<Middle*> m_Root[1u << kRootBits];
};
