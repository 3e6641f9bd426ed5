/*
 * Expands each block on its own: its endpoints give a palette of alphas and one of colours, and
 * the index bits then pick one entry of each per pixel. Blocks are read in row order and the
 * output is tightly packed, with no padding between rows.
 */
#pragma once

#include <cstdint>
#include <vector>

// Decodes DXT5 blocks (rows of 4 x 4 blocks, 16 bytes each) into RGBA32 rows
// of width x 4 bytes: what a device's sampler reads back.
inline std::vector<uint8_t> DecodeDXT5ForTest(const uint8_t* blocks, const int32_t width, const int32_t height)
{
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    const int32_t blocksWide = (width + 3) / 4;
    for (int32_t by = 0; by < (height + 3) / 4; ++by)
    {
        for (int32_t bx = 0; bx < blocksWide; ++bx)
        {
            const uint8_t* const block = blocks + (size_t(by) * size_t(blocksWide) + size_t(bx)) * 16;
            int alphas[8] = {block[0], block[1]};
            // Entries 2 to 7 step from the first alpha towards the second: with 255 and 0, k = 1
            // gives 6 * 255 / 7 = 218.
            for (int k = 1; k < 7; ++k)
                alphas[k + 1] = block[0] > block[1] ? ((7 - k) * block[0] + k * block[1]) / 7 : 0;
            uint64_t alphaBits = 0;
            // Sixteen 3-bit indices fill 48 bits, so the bytes are widened before shifts of up to
            // 40.
            for (int b = 0; b < 6; ++b)
                alphaBits |= uint64_t(block[2 + b]) << (8 * b);
            int colours[4][3];
            for (int e = 0; e < 2; ++e)
            {
                const int c = block[8 + 2 * e] | block[9 + 2 * e] << 8;
                // The top bits are repeated below, so that 31 becomes 248 | 7 = 255 and not 248.
                colours[e][0] = ((c >> 11) & 31) << 3 | ((c >> 11) & 31) >> 2;
                colours[e][1] = ((c >> 5) & 63) << 2 | ((c >> 5) & 63) >> 4;
                colours[e][2] = (c & 31) << 3 | (c & 31) >> 2;
            }
            for (int c = 0; c < 3; ++c)
            {
                colours[2][c] = (2 * colours[0][c] + colours[1][c]) / 3;
                colours[3][c] = (colours[0][c] + 2 * colours[1][c]) / 3;
            }
            const uint32_t colourBits = block[12] | block[13] << 8 | block[14] << 16 | uint32_t(block[15]) << 24;
            for (int i = 0; i < 16; ++i)
            {
                const int32_t x = bx * 4 + i % 4;
                const int32_t y = by * 4 + i / 4;
                // Blocks on the right and top edges may reach past the image: at width 6 the
                // second block covers x = 4 to 7, and 6 and 7 are dropped.
                if (x >= width || y >= height)
                    continue;
                uint8_t* const out = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
                const int* const colour = colours[(colourBits >> (2 * i)) & 3];
                out[0] = uint8_t(colour[0]);
                out[1] = uint8_t(colour[1]);
                out[2] = uint8_t(colour[2]);
                out[3] = uint8_t(alphas[(alphaBits >> (3 * i)) & 7]);
            }
        }
    }
    return rgba;
}
