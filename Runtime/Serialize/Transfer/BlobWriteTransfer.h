#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/ByteSwap.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

// An open block of the blob: where it starts, how far it is written, what it mirrors.
struct BlobBlockRecord
{
    int64_t blockOffset;
    int64_t position;
    const void* source;
    int64_t size;
};

// A pointer written by TransferPtr: its position P, its pointee's start T and the blob
// length at that moment; all 0xfffff for a null pointer.
struct BlobPtrRecord
{
    int64_t pointerPosition;
    int64_t targetPosition;
    int64_t blobLength;
};

// Lays a nested run-time structure out as one relocatable blob: every pointer is stored
// as the offset of its pointee from the pointer's own position, so a copy of the blob
// to any 16-aligned address needs no fixing up. Driven by the structures' Transfer
// functions; a pointee is laid out after everything already written.
class BlobWriteTransfer
{
public:
    // The blob's storage is 16-aligned, so that blobs copied to 16-aligned blocks keep every alignment.
    using Blob = dynamic_array<uint8_t, 16>;

    static constexpr int64_t kNullPointerRecord = 0xfffff;

    BlobWriteTransfer(Blob& blob, uint32_t flags, int32_t targetPlatform);

    uint32_t GetFlags() const { return m_Flags; }
    bool IsReading() const { return false; }
    bool IsWriting() const { return true; }
    BlobWriteTransfer& GetTransfer() { return *this; }
    int32_t GetTargetPlatform() const { return m_TargetPlatform; }
    bool HasWidePointers() const { return m_WidePointers; }
    size_t GetPointerSize() const { return m_WidePointers ? 8 : 4; }

    // Opens a block for a value of that size at the blob end rounded up to the alignment.
    void Push(int64_t size, const void* source, int64_t alignment);
    void Pop();
    // Aligns the top block's write position so that the absolute position is a multiple of mask + 1.
    void Align(int64_t mask);

    // A field: in its own block when a pointer is pending, else inline in the current block.
    template <class T>
    void Transfer(T& data, const char* = nullptr, uint32_t = kNoTransferMetaFlags)
    {
        if (m_PendingBlock)
        {
            Push(sizeof(T), &data, alignof(T));
            WriteValue(data);
            Pop();
            return;
        }
        Align(static_cast<int64_t>(alignof(T)) - 1);
        WriteValue(data);
    }

    // The pointee of a pending array pointer: one block for all elements.
    template <class T>
    void TransferArrayData(T* data, const size_t count)
    {
        Push(static_cast<int64_t>(count * sizeof(T)), data, alignof(T));
        for (size_t i = 0; i < count; ++i)
        {
            Align(static_cast<int64_t>(alignof(T)) - 1);
            WriteValue(data[i]);
        }
        Pop();
    }

    template <class T>
    void TransferBasicData(const T& data)
    {
        T value = data;
        if (m_Swap)
        {
            SwapEndianBytes(value);
        }
        WriteBytes(&value, sizeof(T));
    }

    void SetVersion(int) {}
    void AddMetaFlag(uint32_t) {}

    void TransferPtr(bool nonNull, BlobPtrRecord& record, int64_t alignment);
    void CompletePtr(const BlobPtrRecord& record, int64_t alignment);

private:
    template <class T>
    void WriteValue(T& data)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
        {
            TransferBasicData(data);
        }
        else
        {
            data.Transfer(*this);
        }
    }

    void WriteBytes(const void* bytes, size_t size);
    void WriteOffsetAt(int64_t position, int64_t offset);
    void ResizeBlob(int64_t size);

    uint32_t m_Flags;
    Blob& m_Blob;
    int32_t m_TargetPlatform;
    bool m_PendingBlock = true;
    bool m_WidePointers;
    bool m_Swap;
    dynamic_array<BlobBlockRecord> m_Blocks{MemoryLabel::Serialization};
};
