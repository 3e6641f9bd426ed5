#pragma once

#include <cstdint>

// Options of one transfer, fixed at construction and readable by every transfer function.
enum TransferOptions : uint32_t
{
    kTransferOptionsNone = 0,
    // Persistent pointers are file-relative {m_FileID, m_PathID}, mapped through the
    // persistent-pointer hooks; without it m_FileID holds the instance ID itself.
    kTransferOptionSerializedFile = 0x1,
    // Type-tree builds: nodes carrying kMetaFlagNoIndex take no field index.
    kTransferOptionSkipNoIndexFields = 0x20,
    kTransferOptionSerializedFileRead = 0x100,
    // The data is in the other byte order: every scalar is swapped.
    kTransferOptionSwapBytes = 0x200,
    kTransferOptionTypeTreeForComparison = 0x2000,
    // Object cloning: components neither declare nor remap m_GameObject.
    kTransferOptionCloneObject = 0x4000,
    kTransferOptionThreadedObjectRead = 0x800000,
    kTransferOptionCollectReferences = 0x2000000,
    kTransferOptionCloneReadBack = 0x10000000,
};

// Per-field flags, stored in type-tree nodes and handed to the pointer walk.
enum TransferMetaFlags : uint32_t
{
    kNoTransferMetaFlags = 0,
    kMetaFlagHidden = 0x1,
    // Pointers the reference collector follows.
    kMetaFlagFollowReference = 0x40,
    // No field index under kTransferOptionSkipNoIndexFields.
    kMetaFlagNoIndex = 0x1000,
    // The stream is aligned to 4 bytes after this field.
    kMetaFlagAlignAfter = 0x4000,
    // Some child is aligned: the field's byte size cannot be used to skip it.
    kMetaFlagChildAligned = 0x8000,
    // Set by small value types (vectors, quaternions, float colours, box halves) on their own node.
    kMetaFlagValueType = 0x200000,
};
