/*
 * Compresses one whole block per call through the LZ4 library and keeps no state between calls;
 * the stream methods only report failure.
 */
#include "Runtime/Files/Compression/Lz4Compressor.h"

#include <lz4.h>

#include "Runtime/Files/Compression/CompressionType.h"

namespace
{
// LZ4's own input limit (LZ4_MAX_INPUT_SIZE).
constexpr uint32_t kMaxLz4InputSize = 0x7E000000;
constexpr uint32_t kMaxLz4BufferSize = 0x7FFFFFFF;
} // namespace

int32_t Lz4Compressor::GetCompressionType() const
{
    return kCompressionLZ4;
}

uint32_t Lz4Compressor::GetMaxCompressedSize(const uint32_t size) const
{
    // Worst case for incompressible data: 65536 bytes need 65536 + 257 + 16 = 65809 bytes of room.
    return size > kMaxLz4InputSize ? 0 : size + size / 255 + 16;
}

bool Lz4Compressor::Compress(const void* source, const uint32_t sourceSize, void* destination,
                             uint32_t* destinationSize, int32_t)
{
    // LZ4 takes both sizes as int, so larger values would turn negative in the casts.
    if (sourceSize >= kMaxLz4BufferSize || *destinationSize >= kMaxLz4BufferSize)
        return false;
    const int written = LZ4_compress_fast(static_cast<const char*>(source), static_cast<char*>(destination),
                                          static_cast<int>(sourceSize), static_cast<int>(*destinationSize), 1);
    *destinationSize = written > 0 ? static_cast<uint32_t>(written) : 0;
    // LZ4 returns 0 when the result does not fit the room given.
    return written > 0;
}

bool Lz4Compressor::BeginStream(void**, int32_t)
{
    return false;
}

void Lz4Compressor::EndStream(void*)
{
}

bool Lz4Compressor::CompressStream(void*, const void*, uint32_t*, void*, uint32_t*, bool)
{
    return false;
}
