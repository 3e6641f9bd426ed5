#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Objects/BaseObject/InstanceIDIndex.h"

class Object;

// Robert Jenkins' 32-bit integer hash.
struct InstanceIDHash
{
    size_t operator()(const int32_t instanceID) const
    {
        uint32_t a = static_cast<uint32_t>(instanceID);
        a = (a + 0x7ED55D16u) + (a << 12);
        a = (a ^ 0xC761C23Cu) ^ (a >> 19);
        a = (a + 0x165667B1u) + (a << 5);
        a = (a + 0xD3A2646Cu) ^ (a << 9);
        a = (a + 0xFD7046C5u) + (a << 3);
        a = (a ^ 0xB55A4F09u) ^ (a >> 16);
        return a;
    }
};

// Instance ID -> live object. Open addressing: empty key -1, deleted key -2;
// grows at half full, shrinks below a fifth, never under 32 buckets. Its
// entries are mirrored in an index that find reads: find may run without the
// writers' lock, while the table (its iteration and size) needs it.
class InstanceIDToObjectMap
{
public:
    using Table = google::dense_hash_map<int32_t, Object*, InstanceIDHash, std::equal_to<int32_t>,
                                         STLLabelAllocator<std::pair<const int32_t, Object*>, MemoryLabel::BaseObject>>;
    using const_iterator = Table::const_iterator;

    static constexpr int32_t kEmptyKey = -1;
    static constexpr int32_t kDeletedKey = -2;

    explicit InstanceIDToObjectMap(size_t bucketCount);

    Object* find(const int32_t instanceID) const { return m_Index.find(instanceID); }
    // False, leaving the map unchanged, when the ID is already present or is a reserved key.
    bool insert(int32_t instanceID, Object* object);
    bool erase(int32_t instanceID);
    // Erases the ID only while it maps to this object, in one probe.
    bool erase(int32_t instanceID, const Object* object);
    // Advanced after every erase: an answer of find stays right while it is unchanged.
    uint64_t erase_count() const { return m_Erasures.load(std::memory_order_acquire); }
    // The count itself, for readers that keep its address.
    const std::atomic<uint64_t>& erase_counter() const { return m_Erasures; }
    size_t size() const { return m_Table.size(); }
    size_t bucket_count() const { return m_Table.bucket_count(); }
    const_iterator begin() const { return m_Table.begin(); }
    const_iterator end() const { return m_Table.end(); }

private:
    Table m_Table;
    InstanceIDIndex m_Index;
    std::atomic<uint64_t> m_Erasures{0};
};
