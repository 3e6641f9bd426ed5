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

// The read kind a fuzz input picks: 0 binary, 1 byte-swapped binary, any other
// the converting reader over the object's own type tree, first edited by
// editTree when one is given (an older layout), its bytes swapped when asked.
template <class Stored>
void ReadStoredKind(Stored& stored, const int kind, const bool swapTypeTreeBytes, MemoryCacherReadBlocks& cacher,
                    const size_t size, void (*editTree)(TypeTree& tree) = nullptr)
{
    if (kind == 0)
    {
        ReadBinaryKind<BinaryReadTransfer>(stored, cacher, size);
        return;
    }
    if (kind == 1)
    {
        ReadBinaryKind<SwappedBinaryReadTransfer>(stored, cacher, size);
        return;
    }
    TypeTree tree;
    BuildStoredTypeTree<Stored>(tree);
    if (editTree != nullptr)
        editTree(tree);
    ReadTypeTreeKind(stored, tree, cacher, size, swapTypeTreeBytes);
}
