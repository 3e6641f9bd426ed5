// PNG bytes from the input through the decoder: the header, then (for images
// the fuzzer can afford) the pixels in a format and row order the input's
// length picks, into a buffer of exactly the rows the decoder may write.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Textures/Image/ImageDecoder.h"

namespace
{
// Larger images only exercise the header: their pixels would be memory, not coverage.
constexpr int64_t kMaxFuzzedPngPixels = 1 << 22;
constexpr TextureFormat kPngFuzzFormats[] = {TextureFormat::ARGB32, TextureFormat::RGBA32, TextureFormat::BGRA32,
                                             TextureFormat::RGB24};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const size_t size)
{
    PngDecoder decoder;
    decoder.SetSourceMemory(data, size);
    if (decoder.IsFailed())
        return 0;
    const int32_t width = decoder.GetWidth();
    const int32_t height = decoder.GetHeight();
    if (width <= 0 || height <= 0 || int64_t(width) * height > kMaxFuzzedPngPixels)
        return 0;

    const TextureFormat format = kPngFuzzFormats[size % 4];
    const bool flip = (size / 4) % 2 != 0;
    const int32_t rowBytes = width * 4 + int32_t(size % 3);
    std::vector<uint8_t> pixels(size_t(rowBytes) * size_t(height - 1) + size_t(width) * 4);
    decoder.Decode(pixels.data(), pixels.size(), rowBytes, flip, format);
    return 0;
}
