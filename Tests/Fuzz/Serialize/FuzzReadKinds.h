#pragma once

#include <cstddef>

#include "Runtime/Files/Streams/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"
#include "Runtime/Serialize/TypeTrees/TypeTree.h"

// A stored object read from fuzzed bytes through each read kind: the two binary kinds,
// and the converting reader over a type tree (the object's own, possibly edited).

template <class ReadTransfer, class Stored>
void ReadBinaryKind(Stored& stored, MemoryCacherReadBlocks& cacher, const size_t size)
{
    ReadTransfer transfer(kTransferOptionsNone, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, size);
    stored.Transfer(transfer);
    transfer.GetCachedReader().End();
}

template <class Stored>
void BuildStoredTypeTree(TypeTree& tree)
{
    Stored layout;
    TypeTreeBuildTransfer build(tree, kTransferOptionsNone, &layout, 0);
    build.BeginTransfer(CommonString::kBase, Stored::GetTypeString(), &layout, kNoTransferMetaFlags);
    layout.Transfer(build);
    build.EndTransfer();
}

template <class Stored>
void ReadTypeTreeKind(Stored& stored, const TypeTree& tree, MemoryCacherReadBlocks& cacher, const size_t size,
                      const bool swapBytes)
{
    TypeTreeReadTransfer transfer;
    transfer.Setup(tree.Root(), 0, size, swapBytes ? kTransferOptionSwapBytes : 0, MemoryLabel::TempAlloc);
    transfer.GetCachedReader().Init(&cacher, 0, size);
    transfer.BeginTransfer(CommonString::kBase, Stored::GetTypeString(), nullptr, true);
    stored.Transfer(transfer);
    transfer.EndTransfer();
    transfer.GetCachedReader().End();
}
