#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Files/Compression/CompressionType.h"
#include "Runtime/Files/Compression/Compressor.h"
#include "Runtime/Files/Compression/Lz4Compressor.h"
#include "Runtime/Files/Compression/Lz4Decompressor.h"
#include "Runtime/Files/Compression/LzmaDecompressor.h"

namespace
{
template <typename T>
T* NewCompressionObject(const MemoryLabel label)
{
    return new (NewWithLabel(sizeof(T), label, 16, __FILE__, __LINE__)) T();
}
} // namespace

ICompressor* CreateCompressor(const int32_t type, const MemoryLabel label)
{
    if (type == kCompressionLZ4)
        return NewCompressionObject<Lz4Compressor>(label);
    return nullptr;
}

IDecompressor* CreateDecompressor(const int32_t type, const MemoryLabel label)
{
    switch (type)
    {
    case kCompressionLZMA:
        return NewCompressionObject<LzmaDecompressor>(label);
    case kCompressionLZ4:
    case kCompressionLZ4HC:
        return NewCompressionObject<Lz4Decompressor>(label);
    default:
        return nullptr;
    }
}

void DeleteCompressor(ICompressor* compressor, const MemoryLabel label)
{
    if (compressor == nullptr)
        return;
    compressor->~ICompressor();
    DeleteWithLabel(compressor, label);
}

void DeleteDecompressor(IDecompressor* decompressor, const MemoryLabel label)
{
    if (decompressor == nullptr)
        return;
    decompressor->~IDecompressor();
    DeleteWithLabel(decompressor, label);
}
