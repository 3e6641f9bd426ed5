#pragma once

#include <cstdint>

// The serialized-file format: a 20-byte big-endian header, a metadata block (types,
// object table, script types, external files) in the file's byte order, and the
// object data area. These rules are shared by the reader and the writer.

// Header words, in order: metadata size, file size, format version, data offset,
// then the endianness byte and three reserved bytes.
constexpr uint32_t kSerializedFileHeaderSize = 20;

constexpr int32_t kOldestSerializedFileVersion = 2;
constexpr int32_t kNewestSerializedFileVersion = 15;

// The only build target this player accepts, and the engine version that files
// without type trees must name.
constexpr int32_t kSerializedFileBuildTarget = 9;
constexpr const char kSerializedFileEngineVersion[] = "5.3.5p7";

// Option flags of an open file: every file carries the read flag; built-in resource
// files skip the engine version check and come out with every hide flag set.
constexpr uint32_t kSerializedFileReadOption = 0x100;
constexpr uint32_t kBuiltinResourceFileOption = 0x1000000;

// Limits of the nested type-tree encoding.
constexpr uint32_t kMaxStoredTypeTreeChildren = 5000;
constexpr int kMaxStoredTypeTreeDepth = 50;

// Size of one node record of the blob type-tree encoding.
constexpr uint32_t kStoredTypeTreeNodeSize = 24;

// Class IDs the reader rewrites or treats specially.
constexpr int32_t kMonoBehaviourClassID = 114;
constexpr int32_t kMonoScriptClassID = 115;
constexpr int32_t kBuiltinScriptClassID = 218;

// Version 9 moved the metadata from the end of the file to just after the header.
inline bool HasMetadataAfterHeader(const int32_t version)
{
    return version >= 9;
}

// Versions 10, 12 and later store type trees as blobs; the others nest their nodes.
inline bool UsesTypeTreeBlob(const int32_t version)
{
    return version == 10 || version >= 12;
}

inline bool HasEngineVersionString(const int32_t version)
{
    return version >= 7;
}

inline bool HasTargetPlatform(const int32_t version)
{
    return version >= 8;
}

// Versions 13 and later: the type-trees flag, script identity and type hashes.
inline bool HasTypeHashes(const int32_t version)
{
    return version >= 13;
}

// Versions 7 to 13 keep four unused bytes after the type list.
inline bool HasSkippedWordAfterTypes(const int32_t version)
{
    return version >= 7 && version <= 13;
}

// Versions 14 and later store local identifiers as 64-bit values at 4-aligned positions.
inline bool HasWideLocalIdentifiers(const int32_t version)
{
    return version >= 14;
}

// Versions 11 and later: a script type index per object and the script-type table.
inline bool HasScriptTypeIndices(const int32_t version)
{
    return version >= 11;
}

inline bool HasStrippedFlag(const int32_t version)
{
    return version >= 15;
}

// Versions 5 and later: GUID and type per external file, and a trailing string.
inline bool HasExternalGUIDs(const int32_t version)
{
    return version >= 5;
}

inline bool HasExternalExtraString(const int32_t version)
{
    return version >= 6;
}

// Old files keep script references inside the script objects' data.
inline bool NeedsScriptReferenceRecovery(const int32_t version)
{
    return version <= 10;
}
