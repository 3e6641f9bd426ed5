/*
 * Keeps a hash table and its lock-free index in step: a successful insert or erase changes both,
 * and an insert that fails in the index is undone in the table.
 */
#include "Runtime/Objects/BaseObject/InstanceIDToObjectMap.h"

// The table's size argument counts items: ask for as many as fit below half
// of the requested (power-of-two) bucket count.
InstanceIDToObjectMap::InstanceIDToObjectMap(const size_t bucketCount)
    : m_Table(bucketCount > 32 ? bucketCount / 2 - 1 : 15)
{
    // dense_hash_map needs its empty key before the first insert and its deleted key before the
    // first erase, so neither value can serve as an ID.
    m_Table.set_empty_key(kEmptyKey);
    m_Table.set_deleted_key(kDeletedKey);
}

bool InstanceIDToObjectMap::insert(const int32_t instanceID, Object* object)
{
    if (instanceID == 0 || instanceID == kEmptyKey || instanceID == kDeletedKey)
        return false;
    const auto inserted = m_Table.insert(std::make_pair(instanceID, object));
    if (!inserted.second)
        return false;
    if (m_Index.set(instanceID, object))
        return true;
    m_Table.erase(inserted.first);
    return false;
}

bool InstanceIDToObjectMap::erase(const int32_t instanceID)
{
    if (instanceID == kEmptyKey || instanceID == kDeletedKey)
        return false;
    if (m_Table.erase(instanceID) == 0)
        return false;
    m_Index.clear(instanceID);
    // Raised after the index entry is cleared, so a look-up that reads the new count can no longer
    // find the erased object.
    m_Erasures.fetch_add(1, std::memory_order_release);
    return true;
}

bool InstanceIDToObjectMap::erase(const int32_t instanceID, const Object* object)
{
    if (instanceID == kEmptyKey || instanceID == kDeletedKey)
        return false;
    const auto found = m_Table.find(instanceID);
    if (found == m_Table.end() || found->second != object)
        return false;
    m_Table.erase(found);
    m_Index.clear(instanceID);
    m_Erasures.fetch_add(1, std::memory_order_release);
    return true;
}
