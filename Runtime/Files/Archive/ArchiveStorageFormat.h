#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Files/Compression/CompressionType.h"

class FileAccessor;

// The archive container: a header, a blocks info (block table, optionally the
// directory of nodes), and a data region of blocks stored or compressed one
// by one. Every integer is big-endian, every string NUL-terminated, and
// nothing is padded (except the one spare byte of the web-signature header).
extern const char* const kArchiveSignatureFS;      // "DerozFS": current layout, the only one written
extern const char* const kArchiveSignatureWeb;     // "DerozWeb": one LZMA stream (or DerozFS v6, flag 0x100)
extern const char* const kArchiveSignatureRaw;     // "DerozRaw": stored data
extern const char* const kArchiveSignatureArchive; // "DerozArchive": intermediate layout, version 5

constexpr uint32_t kArchiveCurrentVersion = 6;

enum ArchiveHeaderFlags : uint32_t
{
    kBlocksInfoCompressionMask = 0x3F,
    kDirectoryInBlocksInfo = 0x40,
    kBlocksInfoAtFileEnd = 0x80,
    kWebSignatureHeader = 0x100,
};

enum StorageBlockFlags : uint16_t
{
    kBlockCompressionMask = 0x3F,
    kBlockStreamed = 0x40,
};

enum ArchiveNodeFlags : uint32_t
{
    kNodeIsDirectory = 1,
    kNodeIsSerializedFile = 4,
};

// Results of the layout readers.
enum ArchiveReadResult : int32_t
{
    kArchiveReadOk = 0,
    kArchiveReadShort = 1,    // a read came back short or failed
    kArchiveReadUnknown = -1, // not a layout (or not values) this engine understands
};

struct ArchiveStorageHeader
{
    ArchiveStorageHeader();

    // Bytes before the first section, as every offset computation uses it.
    uint64_t GetHeaderSize() const;
    // kArchiveOffsetUnreachable when the blocks info sits at the end of a
    // file whose size is unknown (0) or smaller than the blocks info.
    uint64_t GetBlocksInfoOffset() const;
    uint64_t GetDataOffset() const;
    // Leading file bytes needed before a reader can be built; 0 = not known.
    uint64_t GetBytesNeededToStart() const;
    void SetWebSignature();

    bool HasSignature(const char* name) const { return signature == name; }
    bool IsCurrentLayout() const { return HasSignature(kArchiveSignatureFS); }
    bool IsOldLayout() const { return HasSignature(kArchiveSignatureWeb) || HasSignature(kArchiveSignatureRaw); }

    EngineString signature;
    uint32_t version;
    EngineString playerVersion;
    EngineString engineRevision;
    uint64_t size;
    uint32_t compressedBlocksInfoSize;
    uint32_t uncompressedBlocksInfoSize;
    uint32_t flags;
};

constexpr uint64_t kArchiveOffsetUnreachable = ~uint64_t(0);

struct StorageBlock
{
    uint32_t uncompressedSize;
    uint32_t compressedSize;
    uint16_t flags;

    int32_t GetCompressionType() const { return flags & kBlockCompressionMask; }
    bool IsStreamed() const { return (flags & kBlockStreamed) != 0; }
};

struct ArchiveBlocksInfo
{
    uint8_t hash[16] = {};
    dynamic_array<StorageBlock> blocks{MemoryLabel::File};
};

struct ArchiveNode
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    EngineString path;
};

using ArchiveDirectory = std::vector<ArchiveNode, STLLabelAllocator<ArchiveNode, MemoryLabel::File>>;

// File sizes used for planning: the blocks info without directory, and the
// directory.
uint64_t GetBlocksInfoSize(uint64_t blockCount);
uint64_t GetDirectoryInfoSize(const ArchiveDirectory& directory);

// The most bytes a block (or blocks info) of a compression type can decode
// to from compressedSize bytes; larger claims are corrupt.
uint64_t GetMaxDecompressedSize(int32_t compressionType, uint64_t compressedSize);

bool ReadBigEndianUInt32(FileAccessor& stream, uint32_t& value);
bool ReadBigEndianUInt64(FileAccessor& stream, uint64_t& value);
// Reads up to and including a NUL; false when the data (or maxLength
// characters) ends first.
bool ReadCString(FileAccessor& stream, EngineString& text, size_t maxLength = SIZE_MAX);
bool WriteCString(FileAccessor& stream, const char* text);

// Whether the stream begins with one of the four signatures.
bool IsArchiveFileSignature(FileAccessor& stream);
int32_t ReadArchiveSignature(FileAccessor& stream, ArchiveStorageHeader& header);
int32_t ReadCurrentHeader(FileAccessor& stream, ArchiveStorageHeader& header);
// The older web/raw header; its data region becomes one streamed block.
int32_t ReadOldHeader(FileAccessor& stream, ArchiveStorageHeader& header, ArchiveBlocksInfo& blocksInfo);
// The intermediate layout, or a raw archive with its directory. Positions of
// the intermediate layout are absolute; a raw directory is read at base plus
// the data offset.
int32_t ReadArchiveOrRawHeader(FileAccessor& stream, uint64_t base, ArchiveStorageHeader& header,
                               ArchiveBlocksInfo& blocksInfo, ArchiveDirectory& directory);
int32_t ReadBlocksInfo(FileAccessor& stream, ArchiveBlocksInfo& blocksInfo);
int32_t ReadDirectoryInfo(FileAccessor& stream, const ArchiveStorageHeader& header, ArchiveDirectory& directory);
int32_t ReadOldDirectory(FileAccessor& stream, ArchiveDirectory& directory);

bool WriteArchiveHeader(FileAccessor& stream, const ArchiveStorageHeader& header);
bool WriteBlocksInfo(FileAccessor& stream, const ArchiveBlocksInfo& blocksInfo);
bool WriteDirectoryInfo(FileAccessor& stream, const ArchiveDirectory& directory);
