/*
 * Keeps two maps that mirror each other, identity to instance ID and back, and changes them
 * together. Lookups in either direction try the contiguous range first, so while it is set it
 * hides stored entries that it covers. The removal functions work on the maps alone.
 */
#include "Runtime/Serialize/Persistent/InstanceIDRemapper.h"

#include <climits>

bool InstanceIDRemapper::InContiguousRange(const SerializedObjectIdentifier& identifier) const
{
    // Only identifiers the range was made for: any other local identifier of the file
    // would land on an ID the remapper hands out once the range is gone.
    if (identifier.serializedFileIndex != m_RangeFileIndex || m_RangeFileIndex == -1 ||
        identifier.localIdentifierInFile < 0)
    {
        return false;
    }
    // With a range of 100 to 108 the limit is 4, so local identifiers 0 to 4 map to 100, 102, 104,
    // 106 and 108, and 5 goes to the maps. The subtraction is done in 64 bits so that it cannot
    // overflow.
    return identifier.localIdentifierInFile <= (static_cast<int64_t>(m_RangeLast) - m_RangeFirst) / 2;
}

int32_t InstanceIDRemapper::IdentifierToInstanceID(const SerializedObjectIdentifier& identifier)
{
    if (identifier.serializedFileIndex == -1)
    {
        return 0;
    }
    if (InContiguousRange(identifier))
    {
        return m_RangeFirst + static_cast<int32_t>(2 * identifier.localIdentifierInFile);
    }
    // One descent finds the identity or where it goes; a new ID is the largest so far
    // and usually goes at the end of the other map.
    const auto found = m_IdentifierToID.lower_bound(identifier);
    if (found != m_IdentifierToID.end() && !(identifier < found->first))
    {
        return found->second;
    }
    // When adding 2 would overflow, the answer is 0 and neither map changes.
    if (m_HighestInstanceID > INT_MAX - 2)
    {
        return 0;
    }
    m_HighestInstanceID += 2;
    // The hints only save a search; a wrong one would cost time, not correctness.
    m_IdentifierToID.emplace_hint(found, identifier, m_HighestInstanceID);
    m_IDToIdentifier.emplace_hint(m_IDToIdentifier.end(), m_HighestInstanceID, identifier);
    return m_HighestInstanceID;
}

// File index -1 needs no test here: it is never in range and never stored, so the answer is 0.
int32_t InstanceIDRemapper::FindInstanceID(const SerializedObjectIdentifier& identifier) const
{
    if (InContiguousRange(identifier))
    {
        return m_RangeFirst + static_cast<int32_t>(2 * identifier.localIdentifierInFile);
    }
    const auto found = m_IdentifierToID.find(identifier);
    return found != m_IdentifierToID.end() ? found->second : 0;
}

bool InstanceIDRemapper::InstanceIDToIdentifier(const int32_t instanceID, SerializedObjectIdentifier& identifier) const
{
    if (m_RangeFileIndex != -1 && instanceID >= m_RangeFirst && instanceID <= m_RangeLast)
    {
        identifier =
            SerializedObjectIdentifier{m_RangeFileIndex, (static_cast<int64_t>(instanceID) - m_RangeFirst) / 2};
        return true;
    }
    const auto found = m_IDToIdentifier.find(instanceID);
    if (found == m_IDToIdentifier.end())
    {
        identifier = SerializedObjectIdentifier{-1, 0};
        return false;
    }
    identifier = found->second;
    return true;
}

// An ID known only through the contiguous range has no stored entry, and the call then does
// nothing.
void InstanceIDRemapper::Remove(const int32_t instanceID)
{
    const auto found = m_IDToIdentifier.find(instanceID);
    if (found == m_IDToIdentifier.end())
    {
        return;
    }
    // The identity is read from the entry in the other map, so that entry has to be erased second.
    m_IdentifierToID.erase(found->second);
    m_IDToIdentifier.erase(found);
}

bool InstanceIDRemapper::RemoveFile(const int32_t fileIndex)
{
    // Identities sort by file first, so the smallest possible local identifier leads to the file's
    // first entry and the rest follow it directly.
    auto it = m_IdentifierToID.lower_bound(SerializedObjectIdentifier{fileIndex, INT64_MIN});
    bool removed = false;
    while (it != m_IdentifierToID.end() && it->first.serializedFileIndex == fileIndex)
    {
        // Uses the ID held by the entry, so it must come before the entry is erased.
        m_IDToIdentifier.erase(it->second);
        it = m_IdentifierToID.erase(it);
        removed = true;
    }
    return removed;
}

// Replaces any earlier range and leaves the maps alone. A file index of -1 switches the range off.
void InstanceIDRemapper::SetContiguousRange(const int32_t firstInstanceID, const int32_t lastInstanceID,
                                            const int32_t fileIndex)
{
    m_RangeFirst = firstInstanceID;
    m_RangeLast = lastInstanceID;
    m_RangeFileIndex = fileIndex;
}
