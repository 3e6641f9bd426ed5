#pragma once

#include "Runtime/Files/Compression/Compressor.h"

// LZ4 block compression with bounded output. No stream mode: LZ4 blocks of
// archives are always compressed whole.
class Lz4Compressor final : public ICompressor
{
public:
    int32_t GetCompressionType() const override;
    uint32_t GetMaxCompressedSize(uint32_t size) const override;
    // The level is ignored (default speed). False when the data does not fit.
    bool Compress(const void* source, uint32_t sourceSize, void* destination, uint32_t* destinationSize,
                  int32_t level) override;
    bool BeginStream(void** state, int32_t level) override;
    void EndStream(void* state) override;
    bool CompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                        uint32_t* destinationSize, bool final) override;
};
