#pragma once

#include <cstdint>
#include <map>

#include "Runtime/Core/Memory/STLLabelAllocator.h"

// The identity of a persistent object: the file's index in the persistent manager and
// the object's local identifier in that file.
struct SerializedObjectIdentifier
{
    int32_t serializedFileIndex = -1;
    int64_t localIdentifierInFile = 0;

    bool operator<(const SerializedObjectIdentifier& other) const
    {
        if (serializedFileIndex != other.serializedFileIndex)
        {
            return serializedFileIndex < other.serializedFileIndex;
        }
        return localIdentifierInFile < other.localIdentifierInFile;
    }
    bool operator==(const SerializedObjectIdentifier& other) const = default;
};

// Maps identities to persistent instance IDs (positive, even, handed out in steps of 2)
// and back. During a whole-file load one file's identities may instead map
// arithmetically into a contiguous range (first + 2 x local identifier) that is not
// stored in the maps. Guarded by the persistent manager's main mutex.
class InstanceIDRemapper
{
public:
    InstanceIDRemapper() = default;

    // 0 for file index -1; allocates an ID for a new identity.
    int32_t IdentifierToInstanceID(const SerializedObjectIdentifier& identifier);
    // The ID already mapped to the identity, else 0; never allocates.
    int32_t FindInstanceID(const SerializedObjectIdentifier& identifier) const;
    // False (identity {-1, 0}) for an unknown ID.
    bool InstanceIDToIdentifier(int32_t instanceID, SerializedObjectIdentifier& identifier) const;

    // Forgets one ID in both directions.
    void Remove(int32_t instanceID);
    // Forgets every identity of the file; true when there was one.
    bool RemoveFile(int32_t fileIndex);
    // Calls visit(instance ID) for every mapped identity of the file.
    template <class Visit>
    void ForEachInstanceIDOfFile(int32_t fileIndex, Visit visit) const
    {
        for (auto it = m_IdentifierToID.lower_bound(SerializedObjectIdentifier{fileIndex, INT64_MIN});
             it != m_IdentifierToID.end() && it->first.serializedFileIndex == fileIndex; ++it)
        {
            visit(it->second);
        }
    }

    int32_t GetHighestInstanceID() const { return m_HighestInstanceID; }
    void SetHighestInstanceID(const int32_t instanceID) { m_HighestInstanceID = instanceID; }

    void SetContiguousRange(int32_t firstInstanceID, int32_t lastInstanceID, int32_t fileIndex);
    void ClearContiguousRange() { SetContiguousRange(0, 0, -1); }
    bool HasContiguousRange() const { return m_RangeFileIndex != -1; }

private:
    using IdentifierToID =
        std::map<SerializedObjectIdentifier, int32_t, std::less<SerializedObjectIdentifier>,
                 STLLabelAllocator<std::pair<const SerializedObjectIdentifier, int32_t>, MemoryLabel::Serialization>>;
    using IDToIdentifier =
        std::map<int32_t, SerializedObjectIdentifier, std::less<int32_t>,
                 STLLabelAllocator<std::pair<const int32_t, SerializedObjectIdentifier>, MemoryLabel::Serialization>>;

    bool InContiguousRange(const SerializedObjectIdentifier& identifier) const;

    IdentifierToID m_IdentifierToID;
    IDToIdentifier m_IDToIdentifier;
    int32_t m_HighestInstanceID = 0;
    int32_t m_RangeFirst = 0;
    int32_t m_RangeLast = 0;
    int32_t m_RangeFileIndex = -1;
};
