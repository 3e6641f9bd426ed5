#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Core/Blob/BlobArray.h"
#include "Runtime/Core/Blob/OffsetPtr.h"
#include "Runtime/Serialize/Transfer/MinimumSerializedSize.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"
#include "Runtime/Serialize/TypeTrees/CommonString.h"

class BinaryReadTransfer;
class SwappedBinaryReadTransfer;
class BinaryWriteTransfer;
class TypeTreeBuildTransfer;
class TypeTreeReadTransfer;
class PPtrRemapTransfer;

// Transfers of blob records: plain structures allocated from their owner's allocator and
// linked by offset pointers. The owner stores its allocator in the transfer's user data
// (SetTransferBlobAllocator) before it transfers a blob; every array and record a read
// creates, and every record a write must create for a null offset pointer, comes from it.
//
// Stored forms: an offset pointer is a node "OffsetPtr" whose one child "data" is the
// target, with no presence marker in the stream; a blob array is a "vector" (count, then
// the elements); a staticvector is a "staticvector" (count, then the elements) of which a
// read keeps the first N. Records are created value-initialised, so a record's default
// member initialisers are its initial contents.
//
// Reads from outside data: a count is taken only when that many elements of the type's
// fewest serialized bytes fit in what is left of the read (otherwise the read is marked
// corrupted and the array is empty); a null allocation leaves the field empty and reads
// past its stored data.
namespace blob
{
template <class TransferFunction>
inline constexpr bool kIsBinaryRead =
    std::is_same_v<TransferFunction, BinaryReadTransfer> || std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>;
template <class TransferFunction>
inline constexpr bool kIsSwappedRead = std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>;
template <class TransferFunction>
inline constexpr bool kIsTypeTreeRead = std::is_same_v<TransferFunction, TypeTreeReadTransfer>;
template <class TransferFunction>
inline constexpr bool kIsTypeTreeBuild = std::is_same_v<TransferFunction, TypeTreeBuildTransfer>;
template <class TransferFunction>
inline constexpr bool kIsBinaryWrite = std::is_same_v<TransferFunction, BinaryWriteTransfer>;
template <class TransferFunction>
inline constexpr bool kIsReading = kIsBinaryRead<TransferFunction> || kIsTypeTreeRead<TransferFunction>;

template <class TransferFunction>
zivizad::memory::Allocator* GetAllocator(TransferFunction& transfer)
{
    if constexpr (requires { transfer.GetUserData(); })
    {
        return static_cast<zivizad::memory::Allocator*>(transfer.GetUserData());
    }
    else
    {
        return nullptr;
    }
}

// count value-initialised elements, or null for a count of 0 or when the allocator has
// nothing (or is missing).
template <class T>
T* NewElements(zivizad::memory::Allocator* const allocator, const uint32_t count)
{
    if (count == 0 || allocator == nullptr)
    {
        return nullptr;
    }
    void* const block = allocator->Allocate(static_cast<uint64_t>(count) * sizeof(T), alignof(T));
    if (block == nullptr)
    {
        return nullptr;
    }
    std::memset(block, 0, static_cast<size_t>(count) * sizeof(T));
    T* const elements = static_cast<T*>(block);
    for (uint32_t i = 0; i < count; ++i)
    {
        new (&elements[i]) T();
    }
    return elements;
}

// Native-order reads copy arrays of plain scalars as one block.
template <class T>
inline constexpr bool kIsBlockCopied = SerializeTraits<T>::kIsBasicType && !std::is_same_v<T, bool>;

// The bytes that bound a stored count per element: the element's fewest stored bytes, and
// at least half its size in memory, so that no array takes more than twice the bytes the
// data has left.
template <class T>
uint64_t BoundingBytes()
{
    return std::max<uint64_t>(MinimumSerializedSize<T>(), (sizeof(T) + 1) / 2);
}

// A stored count, bounded by what is left of a binary read.
template <class T, class TransferFunction>
uint32_t ReadBoundedCount(TransferFunction& transfer)
{
    int32_t stored = 0;
    transfer.TransferBasicData(stored);
    const uint32_t count = static_cast<uint32_t>(stored);
    if (count == 0 || transfer.GetCachedReader().IsOutOfBounds())
    {
        return 0;
    }
    return transfer.GetCachedReader().CheckAvailable(static_cast<uint64_t>(count) * BoundingBytes<T>()) ? count : 0;
}

// What is left of a read from its current place on; for the converting reader, whose
// fields are not read in order, the whole range. Bounds what a stored size may reserve.
template <class TransferFunction>
uint64_t BytesLeftToRead(TransferFunction& transfer)
{
    auto& reader = transfer.GetCachedReader();
    if constexpr (kIsBinaryRead<TransferFunction>)
    {
        return reader.GetRangeEnd() > reader.GetPosition() ? reader.GetRangeEnd() - reader.GetPosition() : 0;
    }
    else
    {
        return reader.GetRangeEnd();
    }
}

// Reads count stored elements into nothing, so that the next field reads from its place.
template <class T, class TransferFunction>
void SkipElements(TransferFunction& transfer, const uint64_t count)
{
    if constexpr (kIsBlockCopied<T> || std::is_same_v<T, bool>)
    {
        transfer.GetCachedReader().Skip(count * sizeof(T));
    }
    else
    {
        for (uint64_t i = 0; i < count && !transfer.GetCachedReader().IsOutOfBounds(); ++i)
        {
            T scratch{};
            transfer.Transfer(scratch, CommonString::kData);
        }
    }
}

template <class T, class TransferFunction>
void TransferElements(TransferFunction& transfer, T* const elements, const uint32_t count)
{
    if constexpr (kIsBinaryRead<TransferFunction> && !kIsSwappedRead<TransferFunction> && kIsBlockCopied<T>)
    {
        transfer.ReadDirect(elements, static_cast<size_t>(count) * sizeof(T));
    }
    else if constexpr (kIsBinaryWrite<TransferFunction> && kIsBlockCopied<T>)
    {
        if (!(transfer.GetFlags() & kTransferOptionSwapBytes))
        {
            transfer.GetCachedWriter().Write(elements, static_cast<size_t>(count) * sizeof(T));
            return;
        }
        for (uint32_t i = 0; i < count; ++i)
        {
            transfer.Transfer(elements[i], CommonString::kData);
        }
    }
    else
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            transfer.Transfer(elements[i], CommonString::kData);
        }
    }
}
} // namespace blob

template <class TransferFunction>
void SetTransferBlobAllocator(TransferFunction& transfer, zivizad::memory::Allocator* const allocator)
{
    if constexpr (requires { transfer.SetUserData(nullptr); })
    {
        transfer.SetUserData(allocator);
    }
}

// A blob array held as a count field and an offset pointer field. With alignElements the
// stream is aligned right after the elements, inside the field ("Array" carries the flag).
template <class TransferFunction, class T>
void TransferBlobArray(TransferFunction& transfer, const char* const name, uint32_t& count, OffsetPtr<T>& data,
                       const uint32_t metaFlags = kNoTransferMetaFlags, const bool alignElements = false)
{
    if constexpr (blob::kIsTypeTreeBuild<TransferFunction>)
    {
        transfer.BeginTransfer(name, CommonString::kVector, &count, metaFlags);
        transfer.BeginArrayTransfer(CommonString::kArray, CommonString::kArray, nullptr, kNoTransferMetaFlags);
        T element{};
        transfer.Transfer(element, CommonString::kData);
        transfer.EndArrayTransfer();
        if (alignElements)
        {
            transfer.Align();
        }
        transfer.EndTransfer();
    }
    else if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
    {
        // A field the stored layout lacks keeps the array it has.
        if (transfer.BeginTransfer(name, CommonString::kVector, nullptr, true) == TransferFunction::kFieldAbsent)
        {
            return;
        }
        int32_t stored = static_cast<int32_t>(count);
        if (transfer.BeginArrayTransfer(CommonString::kArray, CommonString::kArray, stored) !=
            TransferFunction::kFieldAbsent)
        {
            uint32_t bounded = static_cast<uint32_t>(transfer.BoundOpenArrayCount(stored));
            // The stored layout bounded the count; memory is bounded as in the binary reads.
            if (static_cast<uint64_t>(bounded) * ((sizeof(T) + 1) / 2) > blob::BytesLeftToRead(transfer))
            {
                bounded = 0;
            }
            T* const elements = blob::NewElements<T>(blob::GetAllocator(transfer), bounded);
            count = elements != nullptr ? bounded : 0;
            data.Set(elements);
            blob::TransferElements(transfer, elements, count);
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (blob::kIsBinaryRead<TransferFunction>)
    {
        const uint32_t stored = blob::ReadBoundedCount<T>(transfer);
        T* elements = nullptr;
        if constexpr (!blob::kIsSwappedRead<TransferFunction> && blob::kIsBlockCopied<T>)
        {
            // The block read writes every byte (zeros past the data): no fill first.
            zivizad::memory::Allocator* const allocator = blob::GetAllocator(transfer);
            elements = stored != 0 && allocator != nullptr
                           ? static_cast<T*>(allocator->Allocate(static_cast<uint64_t>(stored) * sizeof(T), alignof(T)))
                           : nullptr;
        }
        else
        {
            elements = blob::NewElements<T>(blob::GetAllocator(transfer), stored);
        }
        count = elements != nullptr ? stored : 0;
        data.Set(elements);
        if (elements == nullptr)
        {
            blob::SkipElements<T>(transfer, stored);
        }
        else
        {
            blob::TransferElements(transfer, elements, count);
        }
        if (alignElements)
        {
            transfer.Align();
        }
    }
    else if constexpr (blob::kIsBinaryWrite<TransferFunction>)
    {
        // A count without storage is written as an empty array.
        T* const elements = data.Get();
        const uint32_t written = elements != nullptr ? count : 0;
        transfer.TransferBasicData(static_cast<int32_t>(written));
        blob::TransferElements(transfer, elements, written);
        if (alignElements)
        {
            transfer.Align();
        }
    }
    else
    {
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            blob::TransferElements(transfer, data.Get(), data.IsNull() ? 0 : count);
        }
    }
}

template <class TransferFunction, class T>
void TransferBlobArray(TransferFunction& transfer, const char* const name, BlobArray<T>& array,
                       const uint32_t metaFlags = kNoTransferMetaFlags, const bool alignElements = false)
{
    TransferBlobArray(transfer, name, array.m_Size, array.m_Data, metaFlags, alignElements);
}

// A fixed-capacity array: writers write N and all N elements; readers keep the first
// min(count, N) and pass over the surplus in one seek (its elements have a fixed size).
template <class TransferFunction, class T, size_t N>
void TransferStaticVector(TransferFunction& transfer, const char* const name, staticvector<T, N>& vector)
{
    constexpr const char* kTypeName = "staticvector";
    if constexpr (blob::kIsTypeTreeBuild<TransferFunction>)
    {
        transfer.BeginTransfer(name, kTypeName, &vector, kNoTransferMetaFlags);
        transfer.BeginArrayTransfer(CommonString::kArray, CommonString::kArray, nullptr, kNoTransferMetaFlags);
        transfer.Transfer(vector[0], CommonString::kData);
        transfer.EndArrayTransfer();
        transfer.EndTransfer();
    }
    else if constexpr (blob::kIsTypeTreeRead<TransferFunction>)
    {
        if (transfer.BeginTransfer(name, kTypeName, nullptr, true) == TransferFunction::kFieldAbsent)
        {
            return;
        }
        int32_t stored = 0;
        if (transfer.BeginArrayTransfer(CommonString::kArray, CommonString::kArray, stored) !=
            TransferFunction::kFieldAbsent)
        {
            const uint32_t bounded = static_cast<uint32_t>(transfer.BoundOpenArrayCount(stored));
            blob::TransferElements(transfer, vector.begin(), std::min<uint32_t>(bounded, N));
            transfer.EndArrayTransfer();
        }
        transfer.EndTransfer();
    }
    else if constexpr (blob::kIsBinaryRead<TransferFunction>)
    {
        int32_t storedCount = 0;
        transfer.TransferBasicData(storedCount);
        const uint32_t stored = static_cast<uint32_t>(storedCount);
        const uint32_t kept = std::min<uint32_t>(stored, N);
        blob::TransferElements(transfer, vector.begin(), kept);
        if (stored > kept)
        {
            const uint64_t surplus = static_cast<uint64_t>(stored - kept) * MinimumSerializedSize<T>();
            if (transfer.GetCachedReader().CheckAvailable(surplus))
            {
                transfer.GetCachedReader().Skip(surplus);
            }
        }
    }
    else if constexpr (blob::kIsBinaryWrite<TransferFunction>)
    {
        transfer.TransferBasicData(static_cast<int32_t>(N));
        blob::TransferElements(transfer, vector.begin(), static_cast<uint32_t>(N));
    }
    else
    {
        if constexpr (!SerializeTraits<T>::kIsBasicType)
        {
            blob::TransferElements(transfer, vector.begin(), static_cast<uint32_t>(N));
        }
    }
}

// An offset pointer to one record. Readers and the writer create a missing target with
// its initial contents first (the writer keeps it: the stream always holds the target's
// fields); a reader whose allocator has nothing reads the stored fields into a scratch
// record and leaves the pointer null. A target that exists is read over in place.
template <class T>
struct SerializeTraits<OffsetPtr<T>>
{
    static const char* GetTypeString() { return "OffsetPtr"; }
    static constexpr bool kIsBasicType = false;
    static constexpr bool kAnyTypeInConvertingRead = false;

    template <class TransferFunction>
    static void Transfer(OffsetPtr<T>& pointer, TransferFunction& transfer)
    {
        if constexpr (blob::kIsTypeTreeBuild<TransferFunction>)
        {
            T target{};
            transfer.Transfer(target, CommonString::kData);
        }
        else if constexpr (blob::kIsReading<TransferFunction> || blob::kIsBinaryWrite<TransferFunction>)
        {
            if (pointer.IsNull())
            {
                pointer.Set(blob::NewElements<T>(blob::GetAllocator(transfer), 1));
            }
            if (pointer.IsNull())
            {
                T scratch{};
                transfer.Transfer(scratch, CommonString::kData);
                return;
            }
            transfer.Transfer(*pointer, CommonString::kData);
        }
        else
        {
            if (!pointer.IsNull())
            {
                transfer.Transfer(*pointer, CommonString::kData);
            }
        }
    }
};

// The transfer kinds of a record's member template, instantiated in the record's source.
#define DEROZ_INSTANTIATE_RECORD_TRANSFERS(Record)                                                                     \
    template void Record::Transfer(BinaryWriteTransfer& transfer);                                                     \
    template void Record::Transfer(BinaryReadTransfer& transfer);                                                      \
    template void Record::Transfer(SwappedBinaryReadTransfer& transfer);                                               \
    template void Record::Transfer(PPtrRemapTransfer& transfer);                                                       \
    template void Record::Transfer(TypeTreeBuildTransfer& transfer);                                                   \
    template void Record::Transfer(TypeTreeReadTransfer& transfer);
