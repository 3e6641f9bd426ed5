/*
 * Decodes one whole LZ4 block per call and keeps no state between calls; the stream methods only
 * report failure.
 */
#include "Runtime/Files/Compression/Lz4Decompressor.h"

#include <lz4.h>

#include "Runtime/Files/Compression/CompressionType.h"

namespace
{
constexpr uint32_t kMaxLz4DecodeBufferSize = 0x7FFFFFFE;
} // namespace

int32_t Lz4Decompressor::GetCompressionType() const
{
    // Also the answer for an instance created for LZ4HC.
    return kCompressionLZ4;
}

bool Lz4Decompressor::Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize)
{
    // Keeps both sizes within int, which LZ4 takes.
    if (*sourceSize > kMaxLz4DecodeBufferSize || *destinationSize > kMaxLz4DecodeBufferSize)
        return false;
    const int produced = LZ4_decompress_safe(static_cast<const char*>(source), static_cast<char*>(destination),
                                             static_cast<int>(*sourceSize), static_cast<int>(*destinationSize));
    *destinationSize = produced > 0 ? static_cast<uint32_t>(produced) : 0;
    // Malformed input gives a negative result; a block that decodes to no bytes also counts as
    // failure.
    return produced > 0;
}

bool Lz4Decompressor::BeginStream(void**)
{
    return false;
}

void Lz4Decompressor::EndStream(void*)
{
}

bool Lz4Decompressor::DecompressStream(void*, const void*, uint32_t*, void*, uint32_t*, bool)
{
    return false;
}
