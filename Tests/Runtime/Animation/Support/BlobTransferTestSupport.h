/*
 * Round-trips one record through bytes in memory, so that a test can write a record and read it
 * back, either with its present layout or converted from a stored type tree. Each function sets
 * the blob allocator before the record's Transfer runs and ends the cached reader or writer after
 * it. The result holds only the written data, so the caller has to pass matching options to the
 * reading side.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Blob/Allocator.h"
#include "Runtime/Serialize/Blob/BlobTransfer.h"
#include "Tests/Runtime/Serialize/Support/SerializeTestSupport.h"

// Record-level transfers of blob records with the blob allocator in the transfer's slot.

template <class T>
std::vector<uint8_t> WriteBlobRecord(T& record, zivizad::memory::Allocator* const allocator,
                                     const uint32_t options = kTransferOptionsNone)
{
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    BinaryWriteTransfer transfer(options);
    SetTransferBlobAllocator(transfer, allocator);
    transfer.GetCachedWriter().Init(&cache);
    record.Transfer(transfer);
    // Ending the writer comes before the cache's length and blocks are used, so that the copy
    // covers the finished data.
    transfer.GetCachedWriter().End();

    std::vector<uint8_t> bytes(static_cast<size_t>(cache.GetFileLength()));
    MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    reader.DirectRead(bytes.data(), 0, bytes.size());
    return bytes;
}

// Reads with a binary kind; answers whether the read stayed inside the data.
template <class ReadTransfer, class T>
bool ReadBlobRecord(const std::vector<uint8_t>& bytes, T& record, zivizad::memory::Allocator* const allocator,
                    const uint32_t options = kTransferOptionsNone)
{
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    ReadTransfer transfer(options);
    SetTransferBlobAllocator(transfer, allocator);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    record.Transfer(transfer);
    // Taken while the reader is still active. It reports reads past the end, not wrong values.
    const bool inside = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().End();
    return inside;
}

// Reads data written with the layout of storedTree (root "Base").
template <class T>
void ReadBlobRecordConverted(const TypeTree& storedTree, const std::vector<uint8_t>& bytes, T& record,
                             zivizad::memory::Allocator* const allocator, const uint32_t options = kTransferOptionsNone)
{
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(storedTree.Root(), 0, bytes.size(), options, MemoryLabel::TempAlloc);
    SetTransferBlobAllocator(transfer, allocator);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    // The stored root wraps the record's fields, so this pair has to enclose the whole Transfer.
    // No bounds result is returned here.
    transfer.BeginTransfer(CommonString::kBase, SerializeTraits<T>::GetTypeString(), nullptr, true);
    record.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}
