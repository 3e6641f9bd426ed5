// Compressed-texture decoding with the format, the image and destination
// sizes and the blocks taken from the input: byte 0 the format, bytes 1-4 the
// width and height, byte 5 how much larger (or smaller) the destination is;
// the rest are the blocks, in a buffer of exactly their size.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"

namespace
{
constexpr size_t kCompressedFuzzHeaderBytes = 6;

int32_t CompressedFuzzSide(const uint8_t low, const uint8_t high)
{
    // 0 to 130: past two 64-texel PVRTC blocks and the largest ASTC blocks.
    return int32_t((uint32_t(low) | (uint32_t(high) << 8)) % 131);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    if (size < kCompressedFuzzHeaderBytes)
        return 0;
    // Every format number, and a few that are not formats.
    const TextureFormat format = static_cast<TextureFormat>(int32_t(data[0] % 66) - 2);
    const int32_t width = CompressedFuzzSide(data[1], data[2]);
    const int32_t height = CompressedFuzzSide(data[3], data[4]);
    // Low bits: extra columns and rows; the top bit takes one away instead.
    const int32_t slack = data[5] & 0x7;
    const int32_t sign = (data[5] & 0x80) != 0 ? -1 : 1;
    const int32_t destinationWidth = width + sign * (slack & 0x3);
    const int32_t destinationHeight = height + sign * (slack >> 2);

    const std::vector<uint8_t> blocks(data + kCompressedFuzzHeaderBytes, data + size);
    std::vector<uint8_t> destination;
    if (destinationWidth > 0 && destinationHeight > 0)
        destination.resize(size_t(destinationWidth) * size_t(destinationHeight) * 4, 0xAB);
    const std::vector<uint8_t> untouched = destination;

    const bool decoded =
        DecompressImage(format, width, height, blocks.empty() ? nullptr : blocks.data(), blocks.size(),
                        destinationWidth, destinationHeight, destination.empty() ? nullptr : destination.data());
    // A decode needs every block; a refused one writes nothing.
    if (decoded && uint64_t(CompressedImageSourceBytes(format, width, height)) > blocks.size())
        __builtin_trap();
    if (!decoded && destination != untouched)
        __builtin_trap();
    return 0;
}
