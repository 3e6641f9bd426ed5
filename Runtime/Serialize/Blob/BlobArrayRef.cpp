/*
 * Moves a counted array of 4-byte elements between a blob and the binary and type-tree streams.
 * Each read bounds the stored count, lets Resize provide zeroed storage, then fills it. After
 * Resize the loops go by *count, not by the stored number, because a failed allocation turns it
 * into 0.
 */
#include "Runtime/Serialize/Blob/BlobArrayRef.h"

#include <cstring>
#include <type_traits>

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/CommonString.h"

namespace
{
template <class T>
constexpr const char* ElementTypeName()
{
    if constexpr (std::is_same_v<T, float>)
    {
        return "float";
    }
    else
    {
        return "unsigned int";
    }
}

// A stored count is taken only when its elements fit in what is left of the stream;
// otherwise the read is marked corrupted and the array reads as empty.
template <class ReadTransfer>
uint32_t ReadBoundedCount(ReadTransfer& transfer, const uint32_t elementSize)
{
    int32_t count = 0;
    transfer.TransferBasicData(count);
    // A negative count turns into a huge one here: -1 becomes 0xFFFFFFFF, which the kMaxCount test
    // below refuses.
    const uint32_t stored = static_cast<uint32_t>(count);
    CachedReader& reader = transfer.GetCachedReader();
    if (stored == 0 || reader.IsOutOfBounds())
    {
        return 0;
    }
    if (stored > BlobArrayRef<float>::kMaxCount)
    {
        reader.MarkCorrupted();
        return 0;
    }
    return reader.CheckAvailable(static_cast<uint64_t>(stored) * elementSize) ? stored : 0;
}

// Without storage for a stored count the elements are passed over, so that the
// fields after the array still read from their own bytes.
void SkipUnstoredElements(CachedReader& reader, const uint32_t stored, const uint32_t kept, const uint32_t elementSize)
{
    // kept is either stored or 0, so this case means the allocation failed: 3 stored floats are
    // then passed over as 12 bytes.
    if (kept == 0 && stored != 0)
    {
        reader.Skip(static_cast<uint64_t>(stored) * elementSize);
    }
}
} // namespace

template <class T>
void BlobArrayRef<T>::Resize(const uint32_t n)
{
    *count = n;
    // Cleared before allocating, so both early returns below leave a null pointer beside a count
    // of 0.
    data->Set(nullptr);
    if (n == 0)
    {
        return;
    }

    void* const block = allocator != nullptr ? allocator->Allocate(static_cast<uint64_t>(n) * sizeof(T), 4) : nullptr;
    if (block == nullptr)
    {
        *count = 0;
        return;
    }
    // Elements that a type-tree read finds absent or cannot convert keep this zero.
    std::memset(block, 0, static_cast<size_t>(n) * sizeof(T));
    data->Set(static_cast<T*>(block));
}

template <class T>
void BlobArrayRef<T>::Transfer(BinaryReadTransfer& transfer)
{
    const uint32_t stored = ReadBoundedCount(transfer, sizeof(T));
    Resize(stored);
    // Has to follow Resize, since *count tells whether storage was obtained.
    SkipUnstoredElements(transfer.GetCachedReader(), stored, *count, sizeof(T));
    if (*count != 0)
    {
        transfer.ReadDirect(data->Get(), static_cast<size_t>(*count) * sizeof(T));
    }
}

template <class T>
void BlobArrayRef<T>::Transfer(SwappedBinaryReadTransfer& transfer)
{
    const uint32_t stored = ReadBoundedCount(transfer, sizeof(T));
    Resize(stored);
    SkipUnstoredElements(transfer.GetCachedReader(), stored, *count, sizeof(T));
    T* const elements = data->Get();
    for (uint32_t i = 0; i < *count; ++i)
    {
        // Read as an integer so that the byte order is put right on raw bits; memcpy then gives a
        // float those exact bits without a numeric conversion.
        uint32_t bits = 0;
        transfer.TransferBasicData(bits);
        std::memcpy(&elements[i], &bits, sizeof(T));
    }
}

template <class T>
void BlobArrayRef<T>::Transfer(BinaryWriteTransfer& transfer)
{
    // A count without storage (never made by a read) is written as an empty array.
    const T* const elements = data->Get();
    // The count and the loop both use this value, so the stream never announces elements that do
    // not follow.
    const uint32_t written = elements != nullptr ? *count : 0;
    transfer.TransferBasicData(static_cast<int32_t>(written));
    for (uint32_t i = 0; i < written; ++i)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &elements[i], sizeof(T));
        transfer.TransferBasicData(bits);
    }
}

template <class T>
void BlobArrayRef<T>::Transfer(TypeTreeReadTransfer& transfer)
{
    // Without a stored "size" the count keeps the field's current value.
    int32_t stored = static_cast<int32_t>(*count);
    if (transfer.BeginArrayTransfer(CommonString::kArray, CommonString::kArray, stored) ==
        TypeTreeReadTransfer::kFieldAbsent)
    {
        // Nothing was opened, so there is no EndArrayTransfer, and the existing array stays as it
        // was.
        return;
    }
    Resize(static_cast<uint32_t>(transfer.BoundOpenArrayCount(stored)));

    T* const elements = data->Get();
    const uint32_t n = *count;
    if (n != 0)
    {
        const char* const elementType = ElementTypeName<T>();
        // Opens one element to learn whether the stored layout matches T; the answer picks the
        // fast or the per-element path.
        const int probe = transfer.BeginTransfer(CommonString::kData, elementType, nullptr, false);
        // The probe already opened an element, so the index is put back for the loops to begin at
        // element 0.
        transfer.ResetOpenArrayElementIndex();
        if (probe == TypeTreeReadTransfer::kFieldPresentFixedLayout)
        {
            // Matching fixed-size elements lie back to back: read each at its computed position.
            const int64_t first = transfer.GetCurrentFrame().startPosition;
            // The step comes from the stored node: with first at 100 and a size of 4, element 2 is
            // read at 108.
            const int64_t elementSize = transfer.GetCurrentFrame().node.GetNode().m_ByteSize;
            for (uint32_t i = 0; i < n; ++i)
            {
                transfer.PositionFixedElement(first + static_cast<int64_t>(i) * elementSize);
                uint32_t bits = 0;
                transfer.TransferBasicData(bits);
                std::memcpy(&elements[i], &bits, sizeof(T));
            }
            // The probe's transfer stayed open for the whole loop and is closed once, not per
            // element.
            transfer.EndTransfer();
        }
        else
        {
            // An absent probe opened nothing; any other result must be closed before the loop
            // opens elements itself.
            if (probe != TypeTreeReadTransfer::kFieldAbsent)
            {
                transfer.EndTransfer();
            }
            for (uint32_t i = 0; i < n; ++i)
            {
                ConversionFunction converter = nullptr;
                const int result = transfer.BeginTransfer(CommonString::kData, elementType, &converter, false);
                if (result == TypeTreeReadTransfer::kFieldAbsent)
                {
                    continue;
                }
                // A positive result reads the bits directly; otherwise the converter, if one was
                // found, writes the element from its stored type.
                if (result > 0)
                {
                    uint32_t bits = 0;
                    transfer.TransferBasicData(bits);
                    std::memcpy(&elements[i], &bits, sizeof(T));
                }
                else if (converter != nullptr)
                {
                    converter(&elements[i], transfer);
                }
                // Pairs with each BeginTransfer that found the element, even when no converter was
                // available and nothing was read.
                transfer.EndTransfer();
            }
        }
    }
    // Also reached with a count of 0, because the array itself was opened.
    transfer.EndArrayTransfer();
}

// The member bodies are visible only in this source, so each element type needs a line here. A
// further type would also need its own name in ElementTypeName, which answers "unsigned int" for
// everything but float.
template struct BlobArrayRef<float>;
template struct BlobArrayRef<uint32_t>;
