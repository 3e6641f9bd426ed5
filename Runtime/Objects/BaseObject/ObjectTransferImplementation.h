#pragma once

// Included only by the source files of serializable classes: it pulls in every
// transfer kind.

#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

// Defines the overrides declared by DECLARE_OBJECT_TRANSFERS. The binary and
// remapping kinds walk the fields as they are; the two type-tree kinds open
// the root node "Base" with the class's type name and version around them.
// The member template is instantiated for every kind, so subclasses in other
// source files can call their base's Transfer.
#define IMPLEMENT_OBJECT_TRANSFERS(ClassName, TypeName, Version)                                                       \
    template void ClassName::Transfer(BinaryWriteTransfer& transfer);                                                  \
    template void ClassName::Transfer(BinaryReadTransfer& transfer);                                                   \
    template void ClassName::Transfer(SwappedBinaryReadTransfer& transfer);                                            \
    template void ClassName::Transfer(PPtrRemapTransfer& transfer);                                                    \
    template void ClassName::Transfer(TypeTreeBuildTransfer& transfer);                                                \
    template void ClassName::Transfer(TypeTreeReadTransfer& transfer);                                                 \
    void ClassName::TransferBinaryWrite(BinaryWriteTransfer& transfer)                                                 \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::TransferBinaryRead(BinaryReadTransfer& transfer)                                                   \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer)                                     \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::TransferPPtrRemap(PPtrRemapTransfer& transfer)                                                     \
    {                                                                                                                  \
        Transfer(transfer);                                                                                            \
    }                                                                                                                  \
    void ClassName::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)                                             \
    {                                                                                                                  \
        transfer.BeginTransfer(CommonString::kBase, TypeName, this, kNoTransferMetaFlags);                             \
        transfer.SetVersion(Version);                                                                                  \
        Transfer(transfer);                                                                                            \
        transfer.EndTransfer();                                                                                        \
    }                                                                                                                  \
    void ClassName::TransferTypeTreeRead(TypeTreeReadTransfer& transfer)                                               \
    {                                                                                                                  \
        if (transfer.BeginTransfer(CommonString::kBase, TypeName, nullptr, true) ==                                    \
            TypeTreeReadTransfer::kFieldAbsent)                                                                        \
            return;                                                                                                    \
        transfer.SetVersion(Version);                                                                                  \
        Transfer(transfer);                                                                                            \
        transfer.EndTransfer();                                                                                        \
    }
