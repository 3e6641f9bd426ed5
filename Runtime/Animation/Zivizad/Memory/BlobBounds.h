#pragma once

#include <cstdint>

namespace zivizad::memory
{
// Whether count elements of elementSize bytes from first lie inside [begin, end) at the
// elements' alignment, the product taken in 64 bits so that a huge count cannot wrap into
// range. An empty array is inside whatever its pointer.
inline bool IsArrayInsideBlob(const void* const first, const uint64_t count, const uint64_t elementSize,
                              const uint64_t alignment, const void* const begin, const void* const end)
{
    if (count == 0)
    {
        return true;
    }
    const uintptr_t address = reinterpret_cast<uintptr_t>(first);
    const uintptr_t low = reinterpret_cast<uintptr_t>(begin);
    const uintptr_t high = reinterpret_cast<uintptr_t>(end);
    if (first == nullptr || address < low || address > high || elementSize == 0 || address % alignment != 0)
    {
        return false;
    }
    return count <= (high - address) / elementSize;
}

template <class T>
bool IsArrayInsideBlob(const T* const first, const uint64_t count, const void* const begin, const void* const end)
{
    return IsArrayInsideBlob(first, count, sizeof(T), alignof(T), begin, end);
}

template <class T>
bool IsRecordInsideBlob(const T* const record, const void* const begin, const void* const end)
{
    return record != nullptr && IsArrayInsideBlob(record, 1, begin, end);
}

// One contiguous extent [begin, end) of blob storage.
struct BlobRange
{
    const void* begin;
    const void* end;
};

// The extents a blob lies in: one for a blob built in place, one per allocator block for a
// blob read from a stream. Every array and record must lie wholly inside one of them.
struct BlobRanges
{
    const BlobRange* ranges;
    uint64_t count;
};

template <class T>
bool IsArrayInsideBlob(const T* const first, const uint64_t count, const BlobRanges blob)
{
    if (count == 0)
    {
        return true;
    }
    for (uint64_t i = 0; i < blob.count; ++i)
    {
        if (IsArrayInsideBlob(first, count, blob.ranges[i].begin, blob.ranges[i].end))
        {
            return true;
        }
    }
    return false;
}

template <class T>
bool IsRecordInsideBlob(const T* const record, const BlobRanges blob)
{
    return record != nullptr && IsArrayInsideBlob(record, 1, blob);
}
} // namespace zivizad::memory
