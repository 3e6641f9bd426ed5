#pragma once

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

// One-shot and incremental compression of byte buffers. Sizes are in/out:
// room on the way in, bytes produced (or consumed) on the way out. Nothing is
// logged here; callers decide what a failure means.
class ICompressor
{
public:
    virtual ~ICompressor() = default;

    virtual int32_t GetCompressionType() const = 0;
    // Output room that always suffices for size input bytes (0: too large).
    virtual uint32_t GetMaxCompressedSize(uint32_t size) const = 0;
    virtual bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize,
                          int32_t level) = 0;
    // Creates or resets *state.
    virtual bool BeginStream(void** state, int32_t level) = 0;
    virtual void EndStream(void* state) = 0;
    virtual bool CompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                uint32_t* destinationSize, bool final) = 0;
};

class IDecompressor
{
public:
    virtual ~IDecompressor() = default;

    virtual int32_t GetCompressionType() const = 0;
    virtual bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) = 0;
    // Creates or resets *state.
    virtual bool BeginStream(void** state) = 0;
    virtual void EndStream(void* state) = 0;
    virtual bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                                  uint32_t* destinationSize, bool final) = 0;
};

// The implementation for a CompressionType, allocated with the label, or null
// when this engine has none (compressors: LZ4 only; decompressors: LZMA, LZ4
// and LZ4HC). The caller owns it: DeleteCompressor / DeleteDecompressor with
// the same label.
ICompressor* CreateCompressor(int32_t type, MemoryLabel label);
IDecompressor* CreateDecompressor(int32_t type, MemoryLabel label);
void DeleteCompressor(ICompressor* compressor, MemoryLabel label);
void DeleteDecompressor(IDecompressor* decompressor, MemoryLabel label);
