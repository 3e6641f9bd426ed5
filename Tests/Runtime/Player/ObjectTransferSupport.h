/*
 * Helpers for serialisation tests: they write an object to a flat byte vector, read such bytes
 * back directly or by way of a stored type tree, and build that tree from an object. A typical
 * round trip writes one object, builds its tree and reads both into a second object.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"

// The six transfer kinds driven through an object's virtual transfer functions.

inline std::vector<uint8_t> WriteObject(Object& object, const uint32_t options = kTransferOptionsNone)
{
    BlockMemoryCacheWriter cache(MemoryLabel::TempAlloc);
    BinaryWriteTransfer transfer(options);
    transfer.GetCachedWriter().Init(&cache);
    object.TransferBinaryWrite(transfer);
    // The writer is ended before the length is asked for, so the byte vector is sized for the
    // complete output.
    transfer.GetCachedWriter().End();

    std::vector<uint8_t> bytes(static_cast<size_t>(cache.GetFileLength()));
    MemoryCacherReadBlocks reader(cache.GetBlocks(), cache.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
    reader.DirectRead(bytes.data(), 0, bytes.size());
    return bytes;
}

// Answers the position the read ended at.
template <class ReadTransfer>
uint64_t ReadObject(const std::vector<uint8_t>& bytes, Object& object)
{
    // The blocks and the cacher are declared before the transfer, so they are destroyed after the
    // reader that uses them.
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    ReadTransfer transfer(kTransferOptionsNone);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    // Each virtual function takes its own transfer type. With if constexpr the branch not chosen
    // is dropped, whereas with a plain if both would have to compile.
    if constexpr (std::is_same_v<ReadTransfer, SwappedBinaryReadTransfer>)
        object.TransferSwappedBinaryRead(transfer);
    else
        object.TransferBinaryRead(transfer);
    // A caller can compare this with bytes.size() to notice a read that consumed too little or too
    // much.
    return transfer.GetCachedReader().End();
}

inline void BuildObjectTypeTree(Object& object, TypeTree& tree)
{
    TypeTreeBuildTransfer transfer(tree, kTransferOptionsNone);
    object.TransferTypeTreeBuild(transfer);
}

// storedTree describes the layout of the bytes, which may differ from the layout the object has
// now. The tree must belong to these bytes, as the transfer takes its starting point from the
// tree's root.
inline void ReadObjectConverted(const TypeTree& storedTree, const std::vector<uint8_t>& bytes, Object& object,
                                const uint32_t options = kTransferOptionsNone)
{
    TestBlocks blocks(bytes, 256);
    MemoryCacherReadBlocks cacher = blocks.MakeCacher();
    TypeTreeReadTransfer transfer;
    transfer.Setup(storedTree.Root(), 0, bytes.size(), options, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, bytes.size());
    object.TransferTypeTreeRead(transfer);
    transfer.GetCachedReader().End();
}
