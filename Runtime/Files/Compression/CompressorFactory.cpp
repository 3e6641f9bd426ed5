/*
 * Maps a compression type to a newly allocated codec and frees it through the matching delete
 * function; callers must check for null, the answer for a type with no implementation.
 */
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/Compression/Lz4Compressor.h"
#include "Runtime/Files/Compression/Lz4Decompressor.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"

ICompressor* CreateCompressor(const int32_t type, const MemoryLabel label)
{
    if (type == kCompressionLZ4)
        return NewWithLabel<Lz4Compressor>(label);
    return nullptr;
}

IDecompressor* CreateDecompressor(const int32_t type, const MemoryLabel label)
{
    switch (type)
    {
    case kCompressionLZMA:
        return NewWithLabel<LzmaDecompressor>(label);
    // LZ4HC differs from LZ4 in how the compressor searches for matches, not in the block format,
    // so one decoder reads both.
    case kCompressionLZ4:
    case kCompressionLZ4HC:
        return NewWithLabel<Lz4Decompressor>(label);
    default:
        return nullptr;
    }
}

void DeleteCompressor(ICompressor* compressor, const MemoryLabel label)
{
    DeleteWithLabel(compressor, label);
}

void DeleteDecompressor(IDecompressor* decompressor, const MemoryLabel label)
{
    DeleteWithLabel(decompressor, label);
}
