/*
 * Turns RGBA32 pixels into DXT5 blocks, one 4 x 4 square at a time. EncodeDXT5Image gathers 16
 * texels, then has the alpha half and the colour half of the block written from the same copy.
 * Both halves work alike: find two end points, build the palette a decoder would derive from them,
 * and store the nearest entry's index for each texel. No state is kept between blocks.
 */
#include "Runtime/Graphics/Textures/Image/DxtEncoder.h"

#include <algorithm>
#include <cstring>

namespace
{
uint16_t PackRGB565(const int r, const int g, const int b)
{
    // Adding 127 rounds to the nearest step: red 128 gives 4095 / 255 = 16, and 255 gives 31.
    return uint16_t(((r * 31 + 127) / 255) << 11 | ((g * 63 + 127) / 255) << 5 | ((b * 31 + 127) / 255));
}

void UnpackRGB565(const uint16_t c, int rgb[3])
{
    const int r = (c >> 11) & 31;
    const int g = (c >> 5) & 63;
    const int b = c & 31;
    // Repeating the top bits below spreads the range fully, so 31 becomes 248 | 7 = 255 and 0
    // stays 0.
    rgb[0] = (r << 3) | (r >> 2);
    rgb[1] = (g << 2) | (g >> 4);
    rgb[2] = (b << 3) | (b >> 2);
}

// Eight alphas from a0 > a1: the two, then six steps between them.
void EncodeAlphaBlock(const uint8_t texels[16][4], uint8_t out[8])
{
    int low = 255;
    int high = 0;
    for (int i = 0; i < 16; ++i)
    {
        low = std::min<int>(low, texels[i][3]);
        high = std::max<int>(high, texels[i][3]);
    }
    if (high == low)
    {
        // The eight-alpha mode needs a0 > a1; every texel takes the end point
        // equal to the block's alpha.
        const bool zero = high == 0;
        // Alpha 200 stores 200 and 199 with all indices 0; alpha 0 stores 1 and 0 with each 3-bit
        // index 1, which picks the 0.
        out[0] = uint8_t(zero ? 1 : high);
        out[1] = uint8_t(zero ? 0 : high - 1);
        uint64_t bits = 0;
        for (int i = 0; zero && i < 16; ++i)
            bits |= uint64_t(1) << (3 * i);
        for (int b = 0; b < 6; ++b)
            out[2 + b] = uint8_t(bits >> (8 * b));
        return;
    }
    int palette[8];
    palette[0] = high;
    palette[1] = low;
    // Entries 2 to 7 run from high towards low: for 255 and 0, entry 2 is 1530 / 7 = 218 and entry
    // 7 is 255 / 7 = 36.
    for (int k = 1; k < 7; ++k)
        palette[k + 1] = ((7 - k) * high + k * low) / 7;
    uint64_t bits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        int bestError = 1 << 30;
        for (int k = 0; k < 8; ++k)
        {
            const int error = std::abs(int(texels[i][3]) - palette[k]);
            // The strict comparison keeps the lowest index on a tie.
            if (error < bestError)
            {
                bestError = error;
                best = k;
            }
        }
        // Sixteen 3-bit indices fill 48 bits, texel 0 lowest, written below as six bytes from the
        // low end.
        bits |= uint64_t(best) << (3 * i);
    }
    out[0] = uint8_t(high);
    out[1] = uint8_t(low);
    for (int b = 0; b < 6; ++b)
        out[2 + b] = uint8_t(bits >> (8 * b));
}

// Four colours from c0 and c1: the two, then the thirds between them.
void EncodeColorBlock(const uint8_t texels[16][4], uint8_t out[8])
{
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i)
    {
        for (int c = 0; c < 3; ++c)
        {
            low[c] = std::min<int>(low[c], texels[i][c]);
            high[c] = std::max<int>(high[c], texels[i][c]);
        }
    }
    // The box's diagonal that follows the colours: a channel falling while the
    // widest one rises takes its end points the other way round.
    int widest = 0;
    for (int c = 1; c < 3; ++c)
    {
        if (high[c] - low[c] > high[widest] - low[widest])
            widest = c;
    }
    // Holds sums, not averages; the covariance scales texels by 16 instead of dividing, so it
    // stays exact. Its size is at most 16 x 4080 x 4080, which fits an int.
    int mean[3] = {0, 0, 0};
    for (int i = 0; i < 16; ++i)
    {
        for (int c = 0; c < 3; ++c)
            mean[c] += texels[i][c];
    }
    for (int c = 0; c < 3; ++c)
    {
        if (c == widest)
            continue;
        int covariance = 0;
        for (int i = 0; i < 16; ++i)
            covariance += (16 * texels[i][c] - mean[c]) * (16 * texels[i][widest] - mean[widest]);
        // With red rising 0 to 255 as green falls 255 to 0, red is the widest and green swaps,
        // giving ends (255, 0) and (0, 255).
        if (covariance < 0)
            std::swap(low[c], high[c]);
    }
    uint16_t c0 = PackRGB565(high[0], high[1], high[2]);
    uint16_t c1 = PackRGB565(low[0], low[1], low[2]);
    // Equal ends are left alone: the four palette entries then coincide and every texel takes
    // index 0.
    if (c0 < c1)
        std::swap(c0, c1);
    int e0[3];
    int e1[3];
    // Errors are measured against the colours after 565 rounding, not the original box corners,
    // since those are what a decoder will see.
    UnpackRGB565(c0, e0);
    UnpackRGB565(c1, e1);
    int palette[4][3];
    for (int c = 0; c < 3; ++c)
    {
        palette[0][c] = e0[c];
        palette[1][c] = e1[c];
        palette[2][c] = (2 * e0[c] + e1[c]) / 3;
        palette[3][c] = (e0[c] + 2 * e1[c]) / 3;
    }
    uint32_t bits = 0;
    for (int i = 0; i < 16; ++i)
    {
        int best = 0;
        int bestError = 1 << 30;
        for (int k = 0; k < 4; ++k)
        {
            int error = 0;
            for (int c = 0; c < 3; ++c)
            {
                const int d = int(texels[i][c]) - palette[k][c];
                error += d * d;
            }
            if (error < bestError)
            {
                bestError = error;
                best = k;
            }
        }
        bits |= uint32_t(best) << (2 * i);
    }
    out[0] = uint8_t(c0);
    out[1] = uint8_t(c0 >> 8);
    out[2] = uint8_t(c1);
    out[3] = uint8_t(c1 >> 8);
    for (int b = 0; b < 4; ++b)
        out[4 + b] = uint8_t(bits >> (8 * b));
}
} // namespace

void EncodeDXT5Image(const uint8_t* const rgba, const int32_t width, const int32_t height, uint8_t* const blocks)
{
    if (rgba == nullptr || blocks == nullptr || width < 1 || height < 1)
        return;
    // Rounds up, so a width of 5 takes two blocks.
    const int32_t blocksWide = (width + 3) / 4;
    const int32_t blocksHigh = (height + 3) / 4;
    uint8_t texels[16][4];
    for (int32_t by = 0; by < blocksHigh; ++by)
    {
        for (int32_t bx = 0; bx < blocksWide; ++bx)
        {
            for (int32_t i = 0; i < 16; ++i)
            {
                // Clamping repeats the edge: at width 5 the second block reads column 4 four
                // times.
                const int32_t x = std::min(bx * 4 + i % 4, width - 1);
                const int32_t y = std::min(by * 4 + i / 4, height - 1);
                std::memcpy(texels[i], rgba + (size_t(y) * size_t(width) + size_t(x)) * 4, 4);
            }
            uint8_t* const block = blocks + (size_t(by) * size_t(blocksWide) + size_t(bx)) * 16;
            // DXT5 puts the 8 alpha bytes before the 8 colour bytes.
            EncodeAlphaBlock(texels, block);
            EncodeColorBlock(texels, block + 8);
        }
    }
}
