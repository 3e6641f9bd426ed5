/*
 * Keeps a stack of open blocks over one growing byte buffer; values land in the top block at its
 * own write position. TransferPtr stores the offset to a pointee and leaves a block pending, which
 * the next Transfer or TransferArrayData opens through Push. Pop then returns to the enclosing
 * block, which continues where it stopped.
 */
#include "Runtime/Serialize/Transfer/BlobWriteTransfer.h"

namespace
{
// The mask works only for powers of two: 13 aligned to 8 gives 20 & ~7 = 16, and 16 stays 16.
int64_t AlignUp(const int64_t value, const int64_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

bool IsWidePointerPlatform(const int32_t targetPlatform)
{
    return targetPlatform == -2 || targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25;
}
} // namespace

BlobWriteTransfer::BlobWriteTransfer(Blob& blob, const uint32_t flags, const int32_t targetPlatform)
    : m_Flags(flags), m_Blob(blob), m_TargetPlatform(targetPlatform),
      m_WidePointers(IsWidePointerPlatform(targetPlatform)), m_Swap((flags & kTransferOptionSwapBytes) != 0)
{
}

void BlobWriteTransfer::Push(const int64_t size, const void* source, const int64_t alignment)
{
    const int64_t offset = AlignUp(static_cast<int64_t>(m_Blob.size()), alignment);
    m_Blocks.push_back({offset, 0, source, size});
    ResizeBlob(offset + size);
    // The pending block is now open, so the fields of its value go inline.
    m_PendingBlock = false;
}

void BlobWriteTransfer::Pop()
{
    // The blob keeps its length, so later pointees land after this block.
    m_Blocks.pop_back();
}

void BlobWriteTransfer::Align(const int64_t mask)
{
    BlobBlockRecord& top = m_Blocks.back();
    // Rounds the absolute position, as the block may start at a lower alignment: offset 4,
    // position 2 and mask 7 give 8 - 4 = 4.
    top.position = AlignUp(top.blockOffset + top.position, mask + 1) - top.blockOffset;
}

void BlobWriteTransfer::ResizeBlob(const int64_t size)
{
    if (static_cast<int64_t>(m_Blob.size()) < size)
    {
        m_Blob.resize_initialized(static_cast<size_t>(size), 0);
    }
}

void BlobWriteTransfer::WriteBytes(const void* bytes, const size_t size)
{
    BlobBlockRecord& top = m_Blocks.back();
    const int64_t at = top.blockOffset + top.position;
    ResizeBlob(at + static_cast<int64_t>(size));
    std::memcpy(m_Blob.data() + at, bytes, size);
    top.position += static_cast<int64_t>(size);
}

void BlobWriteTransfer::WriteOffsetAt(const int64_t position, const int64_t offset)
{
    ResizeBlob(position + static_cast<int64_t>(GetPointerSize()));
    if (m_WidePointers)
    {
        int64_t value = offset;
        if (m_Swap)
        {
            SwapEndianBytes(value);
        }
        std::memcpy(m_Blob.data() + position, &value, sizeof(value));
        return;
    }
    int32_t value = static_cast<int32_t>(offset);
    if (m_Swap)
    {
        SwapEndianBytes(value);
    }
    std::memcpy(m_Blob.data() + position, &value, sizeof(value));
}

void BlobWriteTransfer::TransferPtr(const bool nonNull, BlobPtrRecord& record, const int64_t alignment)
{
    m_PendingBlock = nonNull;
    BlobBlockRecord& top = m_Blocks.back();
    const int64_t pointer = top.blockOffset + top.position;
    // Push derives the same target from the blob length, so the pointee must be opened with this
    // alignment before anything else grows the blob. With the pointer at 8, 20 bytes in the blob
    // and alignment 16, the target is 32 and the stored offset 24.
    const int64_t target = AlignUp(static_cast<int64_t>(m_Blob.size()), alignment);
    WriteOffsetAt(pointer, nonNull ? target - pointer : 0);
    if (nonNull)
    {
        record = {pointer, target, static_cast<int64_t>(m_Blob.size())};
    }
    else
    {
        record = {kNullPointerRecord, kNullPointerRecord, kNullPointerRecord};
    }
    top.position += static_cast<int64_t>(GetPointerSize());
}

void BlobWriteTransfer::CompletePtr(const BlobPtrRecord&, int64_t)
{
    // De-duplication of pointees is never turned on: every pointee keeps its own copy.
}
