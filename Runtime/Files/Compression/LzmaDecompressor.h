#pragma once

#include "Runtime/Files/Compression/Compressor.h"

// LZMA data as archives store it: 5 property bytes, then the raw stream (no
// size field). The stream state keeps the decoder's dictionary between calls,
// so a stream can be decoded window by window.
class LzmaDecompressor final : public IDecompressor
{
public:
    static constexpr uint32_t kPropertiesSize = 5;

    int32_t GetCompressionType() const override;
    // *sourceSize becomes the bytes consumed (properties included). A stream
    // that ends early yields fewer bytes; callers check the count.
    bool Decompress(const void* source, uint32_t* sourceSize, void* destination, uint32_t* destinationSize) override;
    bool BeginStream(void** state) override;
    void EndStream(void* state) override;
    // The first call takes the properties from the front of the source.
    bool DecompressStream(void* state, const void* source, uint32_t* sourceSize, void* destination,
                          uint32_t* destinationSize, bool final) override;
};
