/*
 * Turns the bytes of one cache file into the pixels and header fields of one texture output.
 * DecodeFile drives it: ParseHeader reads the fixed 20-byte header, ExpectedImageSize tells how
 * large the image has to be, and only when both agree is memory allocated and the LZ4 data behind
 * the header expanded. Memory comes from the caller's functions, so nothing here depends on an
 * allocator or on the system.
 */
#include <cstring>

#include <lz4.h>

#include "Runtime/Graphics/Shaders/Procedural/SubstanceData.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

// The cache file format alone (no files, no system): what reads outside bytes.

namespace
{
// Copying through memcpy allows any alignment of the source bytes. The value is taken in the
// host's byte order, so it is little-endian only on a little-endian host.
template <class T>
T ReadLittleEndian(const uint8_t* const bytes)
{
    T value;
    std::memcpy(&value, bytes, sizeof(T));
    return value;
}
} // namespace

int32_t ResolvedMipCount(const int32_t width, const int32_t height, const int32_t mipCount)
{
    // A stored count of zero means that the count is derived from the size; any other value is
    // passed on unchanged.
    return mipCount != 0 ? mipCount : MipLevelCount3D(width, height, 1);
}

namespace ProceduralCacheFile
{
bool ParseHeader(const uint8_t* const bytes, const size_t available, const uint64_t fileSize, Header& header)
{
    // The length is tested first, because the magic and the fields below read up to byte 19.
    if (available < kHeaderSize || ReadLittleEndian<uint32_t>(bytes) != kMagic)
        return false;
    header.width = ReadLittleEndian<uint16_t>(bytes + 4);
    header.height = ReadLittleEndian<uint16_t>(bytes + 6);
    header.kitFormat = bytes[8];
    header.extra = bytes[9];
    header.mipCount = bytes[10];
    header.reserved = bytes[11];
    header.compressedSize = ReadLittleEndian<uint32_t>(bytes + 12);
    header.uncompressedSize = ReadLittleEndian<uint32_t>(bytes + 16);
    // The sum is made in 64 bits, so a compressed size near the 32-bit limit cannot wrap. A
    // compressed size of 100 needs a file of exactly 120 bytes.
    return fileSize == uint64_t(header.compressedSize) + kHeaderSize;
}

uint64_t ExpectedImageSize(const Header& header, const int32_t wantedFormat)
{
    const int32_t mips = ResolvedMipCount(header.width, header.height, header.mipCount);
    const int64_t size = MipChainByteSize(header.width, header.height, TextureFormat(wantedFormat), mips);
    // A size of zero or less becomes 0, which no header matches in DecodeFile, since an
    // uncompressed size of 0 was refused before.
    return size > 0 ? uint64_t(size) : 0;
}

bool DecodeFile(const uint8_t* const bytes, const size_t size, const int32_t wantedFormat, SubstanceOutput& output,
                void* (*const allocate)(size_t size, size_t alignment), void (*const free)(void* memory))
{
    Header header;
    if (!ParseHeader(bytes, size, size, header) || header.compressedSize == 0 || header.uncompressedSize == 0)
        return false;
    // The image must be exactly what its texture is uploaded from.
    if (header.uncompressedSize != ExpectedImageSize(header, wantedFormat) ||
        header.compressedSize > uint32_t(LZ4_MAX_INPUT_SIZE) || header.uncompressedSize > uint32_t(LZ4_MAX_INPUT_SIZE))
        return false;
    // Both sizes are now within LZ4_MAX_INPUT_SIZE, so the casts to int below keep their values.
    void* const pixels = allocate(header.uncompressedSize, 16);
    if (pixels == nullptr)
        return false;
    const int decoded =
        LZ4_decompress_safe(reinterpret_cast<const char*>(bytes + kHeaderSize), static_cast<char*>(pixels),
                            int(header.compressedSize), int(header.uncompressedSize));
    // LZ4 returns a negative number for malformed data and the byte count otherwise, so an image
    // that comes out too short is refused as well.
    if (decoded != int(header.uncompressedSize))
    {
        free(pixels);
        return false;
    }
    // The output is written only after full success; a failed call leaves it as it was. From here
    // the caller owns the pixels.
    output.pixels = pixels;
    output.width = header.width;
    output.height = header.height;
    output.kitFormat = header.kitFormat;
    output.extra = header.extra;
    output.mipCount = header.mipCount;
    output.reserved = header.reserved;
    return true;
}
} // namespace ProceduralCacheFile
