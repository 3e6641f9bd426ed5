#pragma once

#include <cstdint>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/OffsetPtr.h"

class BinaryReadTransfer;
class SwappedBinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeReadTransfer;

// One transfer of one blob array: a UInt32 count and an offset pointer to that many
// 4-byte elements (float or UInt32), both inside the blob's own record. Reads take the
// array's storage from the allocator and never release what the offset pointer held
// before: read storage belongs to the allocator's owner.
//
// Stored form: the count, then the elements back to back (binary kinds); a field with
// an "Array" child of "size" and "data" elements (type trees).
template <class T>
struct BlobArrayRef
{
    static_assert(sizeof(T) == 4, "blob array elements are 4 bytes");

    // The largest count whose bytes fit a signed 32-bit size.
    static constexpr uint32_t kMaxCount = 0x1FFFFFFF;

    OffsetPtr<T>* data;
    uint32_t* count;
    zivizad::memory::Allocator* allocator;

    // Zero-filled storage for n elements; count 0 and a null pointer when n is 0 or the
    // allocator has nothing, so the count always describes the storage.
    void Resize(uint32_t n);

    void Transfer(BinaryReadTransfer& transfer);
    void Transfer(SwappedBinaryReadTransfer& transfer);
    void Transfer(BinaryWriteTransfer& transfer);
    void Transfer(TypeTreeReadTransfer& transfer);
};

extern template struct BlobArrayRef<float>;
extern template struct BlobArrayRef<uint32_t>;
