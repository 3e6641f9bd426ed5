/*
 * Reads and writes the archive container's headers, block tables and directories, field by field,
 * through a FileAccessor. A reader starts with ReadArchiveSignature, which leaves the stream at
 * the version field and sets the flags that the next step depends on. The signature then selects
 * ReadCurrentHeader, ReadOldHeader or ReadArchiveOrRawHeader, and they fill the same header, block
 * and node structures whatever the layout. Stored counts are checked against the bytes left in the
 * stream before memory is sized by them. The layout readers return an ArchiveReadResult, so a
 * stream that ended early can be told from one that is not understood.
 */
#include "Runtime/Files/Archive/ArchiveStorageFormat.h"

#include <cstring>

#include "Runtime/Files/FileSystem/FileAccessor.h"

const char* const kArchiveSignatureFS = "DerozFS";
const char* const kArchiveSignatureWeb = "DerozWeb";
const char* const kArchiveSignatureRaw = "DerozRaw";
const char* const kArchiveSignatureArchive = "DerozArchive";

namespace
{
// The longest signature ("DerozArchive"); anything longer is not one.
constexpr size_t kMaxSignatureLength = 12;
// Minimum file sizes of the repeated records, for bounding counts by the
// bytes that are really there.
constexpr uint64_t kStorageBlockSize = 10;
// 8 + 8 + 4 bytes of numbers and the NUL of the path.
constexpr uint64_t kMinNodeSize = 21;   // offset, size, flags, empty path
// The NUL of the name and two 4-byte numbers.
constexpr uint64_t kMinOldNodeSize = 9; // empty name, offset, size
// A 4-byte compressed size followed by a 4-byte uncompressed size.
constexpr uint64_t kOldLevelSize = 8;
// 8 bytes in the first table, then 8 + 4 + 4 in the second.
constexpr uint64_t kIntermediateBlockEntrySize = 24; // one running uncompressed and one compressed entry

// Treats a short read as a failure, so callers never work with a half-filled buffer.
bool ReadExactly(FileAccessor& stream, void* buffer, const uint64_t size)
{
    uint64_t count = 0;
    return stream.Read(size, buffer, &count) && count == size;
}

// A partial write counts as a failure too, but the bytes that did go out stay in the stream.
bool WriteExactly(FileAccessor& stream, const void* data, const uint64_t size)
{
    uint64_t count = 0;
    return stream.Write(size, data, &count) && count == size;
}

// Leaves value as it was when the read fails. Bytes 01 02 give 258.
bool ReadBigEndianUInt16(FileAccessor& stream, uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadExactly(stream, bytes, 2))
        return false;
    value = static_cast<uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

// Writes the low width bytes of value, highest first; width must be 1 to 8 to fit the buffer.
// Value 258 with width 4 goes out as 00 00 01 02, and bits above the width are dropped.
bool WriteBigEndian(FileAccessor& stream, const uint64_t value, const int width)
{
    uint8_t bytes[8];
    for (int i = 0; i < width; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    return WriteExactly(stream, bytes, static_cast<uint64_t>(width));
}

// Bytes left between the stream's position and its end.
uint64_t RemainingBytes(FileAccessor& stream)
{
    const uint64_t size = stream.Size();
    const uint64_t position = stream.Position();
    // A position at or past the end gives 0 instead of wrapping to a huge count, which would
    // defeat the bounds built on it.
    return size > position ? size - position : 0;
}

bool Skip(FileAccessor& stream, const int64_t bytes)
{
    return stream.Seek(bytes, kFileSeekCurrent);
}

// Nodes of older directories are serialized files when the extension of
// their name is empty, "assets" or "sharedAssets" (case-sensitive).
uint32_t OldNodeFlags(const EngineString& name)
{
    // Looks at the part after the last slash, so a dot in a folder name does not count.
    // "a.b/level0" has no extension and is flagged, "x/y.assets" is flagged, and "x/y.resource"
    // gets 0. A name that ends in a dot also has an empty extension.
    const std::string_view view(name);
    const size_t slash = view.rfind('/');
    const std::string_view lastComponent = slash == std::string_view::npos ? view : view.substr(slash + 1);
    const size_t dot = lastComponent.rfind('.');
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : lastComponent.substr(dot + 1);
    return extension.empty() || extension == "assets" || extension == "sharedAssets" ? uint32_t(kNodeIsSerializedFile)
                                                                                     : 0u;
}

int32_t ReadNodes(FileAccessor& stream, ArchiveDirectory& directory)
{
    uint32_t nodeCount = 0;
    if (!ReadBigEndianUInt32(stream, nodeCount))
        return kArchiveReadShort;
    // Bounds the reserve below: with 42 bytes left at most 2 nodes can follow, so a larger count
    // is reported as short before anything is allocated.
    if (nodeCount > RemainingBytes(stream) / kMinNodeSize)
        return kArchiveReadShort;

    directory.clear();
    directory.reserve(nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        ArchiveNode node{};
        if (!ReadBigEndianUInt64(stream, node.offset) || !ReadBigEndianUInt64(stream, node.size) ||
            !ReadBigEndianUInt32(stream, node.flags) || !ReadCString(stream, node.path))
            return kArchiveReadShort;
        // The cast moves the path into the vector, as std::move would.
        directory.push_back(static_cast<ArchiveNode&&>(node));
    }
    return kArchiveReadOk;
}

// The intermediate layout after its signature.
int32_t ReadIntermediateLayout(FileAccessor& stream, ArchiveStorageHeader& header, ArchiveBlocksInfo& blocksInfo,
                               ArchiveDirectory& directory)
{
    // The signature is followed by the absolute position of the real header. It is checked against
    // INT64_MAX because Seek takes a signed offset.
    uint64_t headerPosition = 0;
    if (!ReadBigEndianUInt64(stream, headerPosition) || headerPosition > static_cast<uint64_t>(INT64_MAX) ||
        !stream.Seek(static_cast<int64_t>(headerPosition), kFileSeekBegin))
        return kArchiveReadShort;

    if (!ReadBigEndianUInt32(stream, header.version))
        return kArchiveReadShort;
    if (header.version != 5)
        return kArchiveReadUnknown;

    // Counted from headerPosition, not from the file start. The sum below cannot wrap:
    // headerPosition is at most INT64_MAX and this adds less than 2^32.
    uint32_t directoryOffset = 0;
    if (!ReadCString(stream, header.playerVersion) || !ReadCString(stream, header.engineRevision) ||
        !Skip(stream, 16 + 8) || !ReadBigEndianUInt32(stream, directoryOffset) ||
        headerPosition + directoryOffset > static_cast<uint64_t>(INT64_MAX) ||
        !stream.Seek(static_cast<int64_t>(headerPosition + directoryOffset), kFileSeekBegin))
        return kArchiveReadShort;

    // Kept until the end of the function, where it goes into the header's size fields.
    uint32_t dataOffset = 0;
    if (!ReadBigEndianUInt32(stream, dataOffset))
        return kArchiveReadShort;
    const int32_t nodes = ReadNodes(stream, directory);
    if (nodes != kArchiveReadOk)
        return nodes;

    uint32_t blockCount = 0;
    if (!ReadBigEndianUInt32(stream, blockCount))
        return kArchiveReadShort;
    blocksInfo.blocks.clear();
    // The tables hold one entry more than there are blocks, hence the >= in the bound: 72 bytes
    // left are 3 entries, enough for 2 blocks. With no blocks the tables are not read at all.
    if (blockCount > 0)
    {
        // n + 1 running positions of each kind.
        if (blockCount >= RemainingBytes(stream) / kIntermediateBlockEntrySize)
            return kArchiveReadShort;
        blocksInfo.blocks.resize_initialized(blockCount, StorageBlock{});
        uint64_t previous = 0;
        // Block sizes are the differences of neighbouring positions: 0, 100, 250 describe blocks
        // of 100 and 150 bytes.
        for (uint32_t i = 0; i <= blockCount; ++i)
        {
            uint64_t end = 0;
            if (!ReadBigEndianUInt64(stream, end))
                return kArchiveReadShort;
            if (i > 0)
            {
                // A falling position would wrap in the subtraction, and a step above 32 bits would
                // not fit the size field.
                if (end < previous || end - previous > UINT32_MAX)
                    return kArchiveReadUnknown;
                blocksInfo.blocks[i - 1].uncompressedSize = static_cast<uint32_t>(end - previous);
            }
            previous = end;
        }
        // The second table gives compressed sizes the same way. Entry i also carries the type and
        // streamed value of block i, while its size only comes out at entry i + 1; the last entry
        // therefore serves for its position alone.
        for (uint32_t i = 0; i <= blockCount; ++i)
        {
            uint64_t position = 0;
            uint32_t type = 0;
            uint32_t streamed = 0;
            if (!ReadBigEndianUInt64(stream, position) || !ReadBigEndianUInt32(stream, type) ||
                !ReadBigEndianUInt32(stream, streamed))
                return kArchiveReadShort;
            if (i > 0)
            {
                if (position < previous || position - previous > UINT32_MAX)
                    return kArchiveReadUnknown;
                blocksInfo.blocks[i - 1].compressedSize = static_cast<uint32_t>(position - previous);
            }
            // Only the low bit of streamed counts. Type 3 with streamed 1 becomes 0x43.
            if (i < blockCount)
                blocksInfo.blocks[i].flags =
                    static_cast<uint16_t>((type & kBlockCompressionMask) | ((streamed & 1) != 0 ? kBlockStreamed : 0));
            previous = position;
        }
    }

    // GetDataOffset returns this field for layouts other than the current one, so the data offset
    // has to be stored here.
    header.compressedBlocksInfoSize = dataOffset;
    header.uncompressedBlocksInfoSize = dataOffset;
    header.flags = kDirectoryInBlocksInfo;
    return kArchiveReadOk;
}
} // namespace

// Starts as an empty current-layout header. A size of 0 stands for unknown, and the flags must
// start at 0 because ReadArchiveSignature and ReadCurrentHeader keep some of the bits they find.
ArchiveStorageHeader::ArchiveStorageHeader()
    : signature(kArchiveSignatureFS), version(kArchiveCurrentVersion), playerVersion("5.x.x"),
      engineRevision("5.3.5p7"), size(0), compressedBlocksInfoSize(0), uncompressedBlocksInfoSize(0), flags(0)
{
}

uint64_t ArchiveStorageHeader::GetHeaderSize() const
{
    // The web-signature form reserves one spare byte after the flags.
    const uint64_t strings = playerVersion.size() + engineRevision.size();
    // 8 characters of the web signature, the 27 fixed bytes below and the spare byte. The length
    // is fixed here because ReadArchiveSignature replaces the signature string of such files with
    // the shorter current one.
    if ((flags & kWebSignatureHeader) != 0)
        return 36 + strings;
    // 27 is three string NULs, the 4-byte version, the 8-byte size and three 4-byte fields. With
    // the default strings the header takes 27 + 7 + 5 + 7 = 46 bytes.
    return 27 + signature.size() + strings;
}

uint64_t ArchiveStorageHeader::GetBlocksInfoOffset() const
{
    if ((flags & kBlocksInfoAtFileEnd) == 0)
        return GetHeaderSize();
    // Without this check the subtraction below would wrap for an unknown or too small size.
    if (size == 0 || size < compressedBlocksInfoSize)
        return kArchiveOffsetUnreachable;
    // A 1000-byte file with 100 bytes of blocks info has it at 900.
    return size - compressedBlocksInfoSize;
}

uint64_t ArchiveStorageHeader::GetDataOffset() const
{
    // Older layouts keep their data offset in the blocks-info size field.
    if (!IsCurrentLayout())
        return compressedBlocksInfoSize;
    // The data follows the header directly when the blocks info is at the file end, and follows
    // the blocks info otherwise.
    const uint64_t headerSize = GetHeaderSize();
    return (flags & kBlocksInfoAtFileEnd) != 0 ? headerSize : headerSize + compressedBlocksInfoSize;
}

uint64_t ArchiveStorageHeader::GetBytesNeededToStart() const
{
    if (!IsCurrentLayout())
        return GetDataOffset();
    // For a blocks info at the file end the sum below equals the file size, so the whole file is
    // needed first.
    const uint64_t blocksInfoOffset = GetBlocksInfoOffset();
    if (blocksInfoOffset == kArchiveOffsetUnreachable)
        return 0;
    return blocksInfoOffset + compressedBlocksInfoSize;
}

void ArchiveStorageHeader::SetWebSignature()
{
    // The flag has to go with the string, since GetHeaderSize decides by the flag.
    signature = kArchiveSignatureWeb;
    flags |= kWebSignatureHeader;
}

uint64_t GetBlocksInfoSize(const uint64_t blockCount)
{
    // 16 hash bytes and the 4-byte count, then 10 bytes a block, as WriteBlocksInfo lays them out:
    // 3 blocks take 50 bytes.
    return 20 + kStorageBlockSize * blockCount;
}

uint64_t GetDirectoryInfoSize(const ArchiveDirectory& directory)
{
    // The 4-byte count. kMinNodeSize already includes the path's NUL, so a node with a 5-character
    // path adds 26.
    uint64_t size = 4;
    for (const ArchiveNode& node : directory)
        size += kMinNodeSize + node.path.size();
    return size;
}

uint64_t GetMaxDecompressedSize(const int32_t compressionType, const uint64_t compressedSize)
{
    // The factors are upper bounds used to refuse impossible claims, not estimates. Callers pass
    // 32-bit sizes, which cannot overflow the 64-bit products.
    switch (compressionType)
    {
    case kCompressionNone:
        return compressedSize;
    case kCompressionLZ4:
    // 10 input bytes allow up to 2614 bytes of output.
    case kCompressionLZ4HC:
        // An LZ4 sequence adds at most 255 bytes of match length per input byte.
        return compressedSize * 255 + 64;
    case kCompressionLZMA:
        // The range coder spends at least ~0.022 bits on a saturated bit, and
        // a 273-byte repeat needs about 12 of them: under 8,300 bytes per input
        // byte, with room to spare.
        return compressedSize * 16384 + 4096;
    // With a limit of 0, a block of an unlisted type fails the check as soon as it claims any
    // output.
    default:
        return 0;
    }
}

bool ReadBigEndianUInt32(FileAccessor& stream, uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadExactly(stream, bytes, 4))
        return false;
    // The casts come before the shifts because a uint8_t would otherwise be promoted to int, where
    // a shift by 24 can reach the sign bit.
    value = (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
    return true;
}

bool ReadBigEndianUInt64(FileAccessor& stream, uint64_t& value)
{
    uint32_t high = 0;
    uint32_t low = 0;
    // The high half comes first in the file. value is left alone unless both halves were read.
    if (!ReadBigEndianUInt32(stream, high) || !ReadBigEndianUInt32(stream, low))
        return false;
    value = (uint64_t(high) << 32) | low;
    return true;
}

bool ReadCString(FileAccessor& stream, EngineString& text, const size_t maxLength)
{
    // Reads one byte at a time so that the stream stops right after the NUL, where the next field
    // begins. On failure text keeps what was read, and ReadArchiveSignature relies on that.
    text.clear();
    for (;;)
    {
        char character = 0;
        if (!ReadExactly(stream, &character, 1))
            return false;
        if (character == '\0')
            return true;
        // Checked after the NUL test, so a text of exactly maxLength characters is accepted if its
        // NUL follows.
        if (text.size() >= maxLength)
            return false;
        text.push_back(character);
    }
}

bool WriteCString(FileAccessor& stream, const char* text)
{
    // The added 1 writes the NUL that ReadCString looks for.
    return WriteExactly(stream, text, std::strlen(text) + 1);
}

bool IsArchiveFileSignature(FileAccessor& stream)
{
    // Moves the stream past the bytes it reads and does not go back; a caller that wants to parse
    // the header next has to seek first.
    EngineString signature;
    if (!ReadCString(stream, signature, kMaxSignatureLength))
        return false;
    return signature == kArchiveSignatureFS || signature == kArchiveSignatureWeb || signature == kArchiveSignatureRaw ||
           signature == kArchiveSignatureArchive;
}

int32_t ReadArchiveSignature(FileAccessor& stream, ArchiveStorageHeader& header)
{
    // The length of the partial text tells the two failures apart: at the limit it is not taken
    // for a signature, below it the stream gave out.
    if (!ReadCString(stream, header.signature, kMaxSignatureLength))
        return header.signature.size() >= kMaxSignatureLength ? kArchiveReadUnknown : kArchiveReadShort;

    if (header.signature == kArchiveSignatureFS)
        return kArchiveReadOk;
    // Two layouts share this signature, so the version that follows is looked at before deciding
    // which one it is.
    if (header.signature == kArchiveSignatureWeb)
    {
        // Version 6 under the web signature is the current layout.
        const uint64_t position = stream.Position();
        uint32_t version = 0;
        if (!ReadBigEndianUInt32(stream, version))
            return kArchiveReadShort;
        if (version == kArchiveCurrentVersion)
        {
            // From here on the file counts as current layout, and the flag is what remains of its
            // web form.
            header.signature = kArchiveSignatureFS;
            header.flags |= kWebSignatureHeader;
        }
        // Goes back before the version because both ReadCurrentHeader and ReadOldHeader read it
        // themselves.
        if (!stream.Seek(static_cast<int64_t>(position), kFileSeekBegin))
            return kArchiveReadShort;
        // Clears the compression type (0x3F) and the directory bit (0x40) but keeps the web flag
        // set above.
        header.flags &= ~uint32_t(0x7F);
        return kArchiveReadOk;
    }
    if (header.signature == kArchiveSignatureArchive || header.signature == kArchiveSignatureRaw)
    {
        header.flags = (header.flags & ~uint32_t(0x7F)) | kDirectoryInBlocksInfo;
        return kArchiveReadOk;
    }
    return kArchiveReadUnknown;
}

int32_t ReadCurrentHeader(FileAccessor& stream, ArchiveStorageHeader& header)
{
    // Needs ReadArchiveSignature to have run first, which also turns the web form of version 6
    // into this signature.
    if (!header.IsCurrentLayout())
        return kArchiveReadUnknown;
    if (!ReadBigEndianUInt32(stream, header.version))
        return kArchiveReadShort;
    if (header.version > kArchiveCurrentVersion)
        return kArchiveReadUnknown;
    if (!ReadCString(stream, header.playerVersion) || !ReadCString(stream, header.engineRevision) ||
        !ReadBigEndianUInt64(stream, header.size) || !ReadBigEndianUInt32(stream, header.compressedBlocksInfoSize) ||
        !ReadBigEndianUInt32(stream, header.uncompressedBlocksInfoSize))
        return kArchiveReadShort;
    // Compressed blocks info is never accepted as larger than its plain form.
    if (header.compressedBlocksInfoSize > header.uncompressedBlocksInfoSize)
        return kArchiveReadUnknown;

    // The web-signature form is known from the signature even where the
    // stored flags lack it; header sizes depend on it.
    const uint32_t webFlag = header.flags & kWebSignatureHeader;
    if (!ReadBigEndianUInt32(stream, header.flags))
        return kArchiveReadShort;
    // The read above replaced all the flags, so the bit saved before it is put back.
    header.flags |= webFlag;
    return kArchiveReadOk;
}

int32_t ReadOldHeader(FileAccessor& stream, ArchiveStorageHeader& header, ArchiveBlocksInfo& blocksInfo)
{
    // The signature must have been read already; the stream is then at the version.
    if (!header.IsOldLayout())
        return kArchiveReadUnknown;

    uint32_t levelsBeforeStreaming = 0;
    uint32_t levelCount = 0;
    uint32_t headerSize = 0;
    if (!ReadBigEndianUInt32(stream, header.version) || !ReadCString(stream, header.playerVersion) ||
        !ReadCString(stream, header.engineRevision))
        return kArchiveReadShort;
    // Hash and CRC (version 4 on), then the minimum streamed byte count.
    if ((header.version >= 4 && !Skip(stream, 16 + 4)) || !Skip(stream, 4) ||
        !ReadBigEndianUInt32(stream, headerSize) || !ReadBigEndianUInt32(stream, levelsBeforeStreaming) ||
        !ReadBigEndianUInt32(stream, levelCount))
        return kArchiveReadShort;
    // The count is bounded by the bytes left at 8 bytes a level, which also keeps the skip
    // distance below small.
    if (levelsBeforeStreaming > levelCount || levelCount > RemainingBytes(stream) / kOldLevelSize)
        return kArchiveReadShort;
    // Without a level there is no data region to describe.
    if (levelCount == 0)
        return kArchiveReadUnknown;

    // Only the last level counts: it gives the sizes of the whole data region.
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    // levelCount is at least 1 here, so the subtraction cannot wrap. With 3 levels 16 bytes are
    // skipped and the third pair is read.
    if (!Skip(stream, static_cast<int64_t>(kOldLevelSize * (levelCount - 1))) ||
        !ReadBigEndianUInt32(stream, compressedSize) || !ReadBigEndianUInt32(stream, uncompressedSize))
        return kArchiveReadShort;

    // Stays 0 below version 2, and a header size of 0 means unknown to the code that uses it.
    uint32_t completeFileSize = 0;
    if (header.version >= 2 && !ReadBigEndianUInt32(stream, completeFileSize))
        return kArchiveReadShort;
    if (header.version >= 3 && !Skip(stream, 4))
        return kArchiveReadShort;

    header.size = completeFileSize;
    // The old header's size is also where its data begins, and GetDataOffset takes it from this
    // field.
    header.compressedBlocksInfoSize = headerSize;
    header.uncompressedBlocksInfoSize = headerSize;
    header.flags = 0;

    // The signature alone decides the codec, as the old header stores no compression type here.
    const bool lzma = header.HasSignature(kArchiveSignatureWeb);
    blocksInfo.blocks.clear();
    blocksInfo.blocks.push_back(StorageBlock{
        uncompressedSize, compressedSize,
        static_cast<uint16_t>(uint32_t(kBlockStreamed) | uint32_t(lzma ? kCompressionLZMA : kCompressionNone))});
    return kArchiveReadOk;
}

int32_t ReadArchiveOrRawHeader(FileAccessor& stream, const uint64_t base, ArchiveStorageHeader& header,
                               ArchiveBlocksInfo& blocksInfo, ArchiveDirectory& directory)
{
    // The intermediate layout ignores base, since its header position is absolute.
    if (header.HasSignature(kArchiveSignatureArchive))
        return ReadIntermediateLayout(stream, header, blocksInfo, directory);
    if (!header.HasSignature(kArchiveSignatureRaw))
        return kArchiveReadUnknown;

    const int32_t result = ReadOldHeader(stream, header, blocksInfo);
    if (result != kArchiveReadOk)
        return result;
    // Raw archives keep the directory at the start of the stored data, so it can be read from the
    // file at once. A sum smaller than base means that the addition wrapped.
    const uint64_t dataOffset = base + header.GetDataOffset();
    if (dataOffset < base || dataOffset > static_cast<uint64_t>(INT64_MAX) ||
        !stream.Seek(static_cast<int64_t>(dataOffset), kFileSeekBegin))
        return kArchiveReadShort;
    return ReadOldDirectory(stream, directory);
}

int32_t ReadBlocksInfo(FileAccessor& stream, ArchiveBlocksInfo& blocksInfo)
{
    uint32_t blockCount = 0;
    if (!ReadExactly(stream, blocksInfo.hash, sizeof(blocksInfo.hash)) || !ReadBigEndianUInt32(stream, blockCount))
        return kArchiveReadShort;
    // Checked before the resize, so that a made-up count cannot cause a large allocation.
    if (blockCount > RemainingBytes(stream) / kStorageBlockSize)
        return kArchiveReadShort;

    // The elements start without values; the loop must fill every field of each block.
    blocksInfo.blocks.resize_uninitialized(blockCount);
    for (StorageBlock& block : blocksInfo.blocks)
    {
        if (!ReadBigEndianUInt32(stream, block.uncompressedSize) ||
            !ReadBigEndianUInt32(stream, block.compressedSize) || !ReadBigEndianUInt16(stream, block.flags))
        {
            // Drops the blocks that were not filled in, so no caller sees uninitialized sizes.
            blocksInfo.blocks.clear();
            return kArchiveReadShort;
        }
    }
    return kArchiveReadOk;
}

int32_t ReadDirectoryInfo(FileAccessor& stream, const ArchiveStorageHeader& header, ArchiveDirectory& directory)
{
    if (header.IsOldLayout())
        return ReadOldDirectory(stream, directory);
    // This layout has its nodes read by ReadArchiveOrRawHeader, together with the header.
    if (header.HasSignature(kArchiveSignatureArchive))
        return kArchiveReadUnknown;
    return ReadNodes(stream, directory);
}

int32_t ReadOldDirectory(FileAccessor& stream, ArchiveDirectory& directory)
{
    uint32_t nodeCount = 0;
    if (!ReadBigEndianUInt32(stream, nodeCount))
        return kArchiveReadShort;
    // Old nodes need at least 9 bytes, so 40 bytes left allow a count of 4 at most.
    if (nodeCount > RemainingBytes(stream) / kMinOldNodeSize)
        return kArchiveReadShort;

    directory.clear();
    directory.reserve(nodeCount);
    for (uint32_t i = 0; i < nodeCount; ++i)
    {
        ArchiveNode node{};
        uint32_t offset = 0;
        uint32_t size = 0;
        if (!ReadCString(stream, node.path) || !ReadBigEndianUInt32(stream, offset) ||
            !ReadBigEndianUInt32(stream, size))
        {
            // A partly read directory is discarded whole, unlike a shorter but complete one.
            directory.clear();
            return kArchiveReadShort;
        }
        node.offset = offset;
        node.size = size;
        // The old format stores no flags, so they are derived from the name.
        node.flags = OldNodeFlags(node.path);
        directory.push_back(static_cast<ArchiveNode&&>(node));
    }
    return kArchiveReadOk;
}

bool WriteArchiveHeader(FileAccessor& stream, const ArchiveStorageHeader& header)
{
    // Has to keep the field order and widths that ReadArchiveSignature and ReadCurrentHeader
    // expect. The chain stops at the first failed write and leaves what was written before it in
    // the stream.
    return WriteCString(stream, header.signature.c_str()) && WriteBigEndian(stream, header.version, 4) &&
           WriteCString(stream, header.playerVersion.c_str()) && WriteCString(stream, header.engineRevision.c_str()) &&
           WriteBigEndian(stream, header.size, 8) && WriteBigEndian(stream, header.compressedBlocksInfoSize, 4) &&
           WriteBigEndian(stream, header.uncompressedBlocksInfoSize, 4) && WriteBigEndian(stream, header.flags, 4);
}

bool WriteBlocksInfo(FileAccessor& stream, const ArchiveBlocksInfo& blocksInfo)
{
    // The hash is written as the caller left it; nothing here computes it.
    if (!WriteExactly(stream, blocksInfo.hash, sizeof(blocksInfo.hash)) ||
        !WriteBigEndian(stream, blocksInfo.blocks.size(), 4))
        return false;
    for (const StorageBlock& block : blocksInfo.blocks)
    {
        if (!WriteBigEndian(stream, block.uncompressedSize, 4) || !WriteBigEndian(stream, block.compressedSize, 4) ||
            !WriteBigEndian(stream, block.flags, 2))
            return false;
    }
    return true;
}

bool WriteDirectoryInfo(FileAccessor& stream, const ArchiveDirectory& directory)
{
    if (!WriteBigEndian(stream, directory.size(), 4))
        return false;
    for (const ArchiveNode& node : directory)
    {
        // The same field order as in ReadNodes, with the path last.
        if (!WriteBigEndian(stream, node.offset, 8) || !WriteBigEndian(stream, node.size, 8) ||
            !WriteBigEndian(stream, node.flags, 4) || !WriteCString(stream, node.path.c_str()))
            return false;
    }
    return true;
}
