/*
 * Cleans up rendered GI images on the CPU by reordering channels, filling uncovered texels from
 * their neighbours and halving the size. Dilation and averaging depend on alpha being the fourth
 * byte, so ARGB data has to go through ConvertARGBToRGBA first. Strides count pixels, not bytes.
 */
#include "Runtime/GI/GIImageProcessing.h"

#include <cstring>
#include <utility>

void ConvertARGBToRGBA(uint8_t* const pixels, const int32_t width, const int32_t height)
{
    const int64_t count = int64_t(width) * height;
    for (int64_t i = 0; i < count; ++i)
    {
        uint8_t* const pixel = pixels + i * 4;
        // Saved first, since the shift below overwrites byte 0.
        const uint8_t alpha = pixel[0];
        pixel[0] = pixel[1];
        pixel[1] = pixel[2];
        pixel[2] = pixel[3];
        pixel[3] = alpha;
    }
}

namespace
{
constexpr float kInverse255 = 1.0f / 255.0f;

// The alpha-weighted average of the covered neighbours of (x, y) inside the
// image; false when none counts.
bool AverageNeighbours(const uint8_t* const source, const int32_t x, const int32_t y, const int32_t width,
                       const int32_t height, const int32_t stride, const int32_t* const clusterMap, uint8_t* const out)
{
    // Without a map each texel counts as cluster 0, so no neighbour is excluded.
    const int32_t own = clusterMap != nullptr ? clusterMap[int64_t(y) * stride + x] : 0;
    float weight = 0.0f;
    float sum[3] = {0.0f, 0.0f, 0.0f};
    int32_t count = 0;
    // The 3 x 3 window is cut off at the image's borders; a corner texel sees only a 2 x 2 block.
    const int32_t top = y > 0 ? y - 1 : 0;
    const int32_t bottom = y + 1 < height ? y + 1 : y;
    const int32_t left = x > 0 ? x - 1 : 0;
    const int32_t right = x + 1 < width ? x + 1 : x;
    for (int32_t ny = top; ny <= bottom; ++ny)
    {
        const int64_t row = int64_t(ny) * stride;
        for (int32_t nx = left; nx <= right; ++nx)
        {
            const uint8_t* const neighbour = source + (row + nx) * 4;
            if (neighbour[3] == 0 || (clusterMap != nullptr && clusterMap[row + nx] != own))
                continue;
            const float alpha = float(neighbour[3]) * kInverse255;
            ++count;
            weight += alpha;
            for (int c = 0; c < 3; ++c)
                sum[c] += float(neighbour[c]) * kInverse255 * alpha;
        }
    }
    // Each counted neighbour has an alpha of at least 1/255, so a non-zero count also rules out a
    // division by zero below.
    if (count == 0)
        return false;
    // Colour is divided by the summed alpha, but alpha by the count. Red 255 at alpha 255 and red
    // 0 at alpha 100 give red 183 and alpha 177, both truncated.
    for (int c = 0; c < 3; ++c)
        out[c] = uint8_t(sum[c] / weight * 255.0f);
    out[3] = uint8_t(weight / float(count) * 255.0f);
    return true;
}
} // namespace

// Reads only the source and writes only the destination, so texels filled in this pass do not feed
// others; coverage grows by one texel per pass.
void DilateGIImage(uint8_t*& source, uint8_t*& destination, const int32_t width, const int32_t height,
                   const int32_t stride, const int32_t* const clusterMap)
{
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* const sourceRow = source + int64_t(y) * stride * 4;
        uint8_t* const destinationRow = destination + int64_t(y) * stride * 4;
        for (int32_t x = 0; x < width; ++x)
        {
            const uint8_t* const pixel = sourceRow + x * 4;
            if (pixel[3] != 0)
            {
                std::memcpy(destinationRow + x * 4, pixel, 4);
                continue;
            }
            uint8_t averaged[4];
            if (AverageNeighbours(source, x, y, width, height, stride, clusterMap, averaged))
                std::memcpy(destinationRow + x * 4, averaged, 4);
        }
    }
    // The parameters are references, so the caller's own pointers are exchanged: the result is in
    // source, ready for another pass.
    std::swap(source, destination);
}

void DownsampleGIImage(uint8_t* const pixels, int32_t& width, int32_t& height, const int32_t stride)
{
    const int32_t halfWidth = width / 2;
    const int32_t halfHeight = height / 2;
    uint8_t* out = pixels;
    for (int32_t y = 0; y < halfHeight; ++y)
    {
        const uint8_t* const upper = pixels + int64_t(y) * 2 * stride * 4;
        const uint8_t* const lower = upper + int64_t(stride) * 4;
        for (int32_t x = 0; x < halfWidth; ++x)
        {
            const uint8_t* const a = upper + x * 8;
            const uint8_t* const b = lower + x * 8;
            uint8_t result[4];
            // Summed in 32 bits, as four bytes can reach 1020. The shift truncates: 10, 11, 11, 11
            // add up to 43 and give 10.
            for (int c = 0; c < 4; ++c)
                result[c] = uint8_t((uint32_t(a[c]) + a[c + 4] + b[c] + b[c + 4]) >> 2);
            // Rows already read lie at or after the output position.
            std::memcpy(out, result, 4);
            out += 4;
        }
    }
    // The result is packed, so its stride is now the new width and no longer the stride passed in.
    width = halfWidth;
    height = halfHeight;
}
