#pragma once

#include "Runtime/Files/Compression/Compressor.h"

// Bounds-checked LZ4 block decompression; serves LZ4 and LZ4HC blocks alike.
class Lz4Decompressor final : public IDecompressor
{
public:
    int32_t GetCompressionType() const override;
    // Decodes exactly *sourceSize bytes (left unchanged) into at most
    // *destinationSize bytes.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) override;
    bool BeginStream(void** state) override;
    void EndStream(void* state) override;
    bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, bool final) override;
};
