#include "Runtime/Graphics/Textures/Image/EtcDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

// ETC1/ETC2 colour blocks and EAC alpha blocks, as laid out by the OpenGL ES
// 3.0 compressed formats. Each 8-byte block is one big-endian 64-bit word;
// texel (x, y) of a block (x the column) has index i = 4x + y: colour index
// bits at i (low) and 16 + i (high), alpha index bits at 45 - 3i. Bit 33 is
// the differential (punch-through: opaque) bit, bit 32 the flip bit; the T and
// H modes reuse bit 32 for their distance index.
static_assert(std::endian::native == std::endian::little, "texels are packed as little-endian words");

namespace
{
// Modifiers of the individual and differential modes: small and large
// positive, then their negatives, by index (high bit << 1 | low bit).
constexpr int kEtcModifiers[8][4] = {
    {2, 8, -2, -8},     {5, 17, -5, -17},   {9, 29, -9, -29},     {13, 42, -13, -42},
    {18, 60, -18, -60}, {24, 80, -24, -80}, {33, 106, -33, -106}, {47, 183, -47, -183},
};

// Distances of the T and H modes.
constexpr int kEtcDistances[8] = {3, 6, 11, 16, 23, 32, 41, 64};

constexpr int kEacModifiers[16][8] = {
    {-3, -6, -9, -15, 2, 5, 8, 14}, {-3, -7, -10, -13, 2, 6, 9, 12}, {-2, -5, -8, -13, 1, 4, 7, 12},
    {-2, -4, -6, -13, 1, 3, 5, 12}, {-3, -6, -8, -12, 2, 5, 7, 11},  {-3, -7, -9, -11, 2, 6, 8, 10},
    {-4, -7, -8, -11, 3, 6, 7, 10}, {-3, -5, -8, -11, 2, 4, 7, 10},  {-2, -6, -8, -10, 1, 5, 7, 9},
    {-2, -5, -8, -10, 1, 4, 7, 9},  {-2, -4, -8, -10, 1, 3, 7, 9},   {-2, -5, -7, -10, 1, 4, 6, 9},
    {-3, -4, -7, -10, 2, 3, 6, 9},  {-1, -2, -3, -10, 0, 1, 2, 9},   {-4, -6, -8, -9, 3, 5, 7, 8},
    {-3, -5, -7, -9, 2, 4, 6, 8},
};

inline uint64_t EtcReadWord(const uint8_t* bytes)
{
    uint64_t word = 0;
    for (int i = 0; i < 8; ++i)
        word = (word << 8) | bytes[i];
    return word;
}

inline uint32_t EtcBits(const uint64_t word, const int lowBit, const int count)
{
    return uint32_t(word >> lowBit) & ((1u << count) - 1u);
}

inline uint8_t EtcClamp255(const int value)
{
    return uint8_t(value < 0 ? 0 : (value > 255 ? 255 : value));
}

inline int EtcExtend4(const uint32_t value)
{
    return int((value << 4) | value);
}

inline int EtcExtend5(const uint32_t value)
{
    return int((value << 3) | (value >> 2));
}

inline int EtcExtend6(const uint32_t value)
{
    return int((value << 2) | (value >> 4));
}

inline int EtcExtend7(const uint32_t value)
{
    return int((value << 1) | (value >> 6));
}

// A texel as it lies in memory: bytes r, g, b, a on this little-endian engine.
inline uint32_t EtcPack(const int r, const int g, const int b, const uint32_t a)
{
    return uint32_t(EtcClamp255(r)) | (uint32_t(EtcClamp255(g)) << 8) | (uint32_t(EtcClamp255(b)) << 16) | (a << 24);
}

// The 2-bit colour indices of the 16 texels, by i = 4x + y: low bits in the
// word's bits 0-15, high bits in 16-31.
inline int EtcIndexOf(const uint32_t indexBits, const int i)
{
    return int((((indexBits >> (16 + i)) & 1u) << 1) | ((indexBits >> i) & 1u));
}

// Writes the 16 texels of one colour block (row-major, alpha 255 or, with
// punch-through, 0 for transparent texels). With punch-through the
// differential bit is the opaque flag and the individual mode does not exist.
// Each mode first works out its few possible texels, then every texel picks
// one by its index.
void DecodeEtcColorBlock(const uint64_t word, const bool punchThrough, uint32_t* texels)
{
    const bool differential = punchThrough || EtcBits(word, 33, 1) != 0;
    const bool transparentIndex2 = punchThrough && EtcBits(word, 33, 1) == 0;
    const uint32_t indexBits = uint32_t(word);

    if (differential)
    {
        const int red = int(EtcBits(word, 59, 5)) + (int(EtcBits(word, 56, 3) << 29) >> 29);
        const int green = int(EtcBits(word, 51, 5)) + (int(EtcBits(word, 48, 3) << 29) >> 29);
        const int blue = int(EtcBits(word, 43, 5)) + (int(EtcBits(word, 40, 3) << 29) >> 29);

        if (red < 0 || red > 31 || green < 0 || green > 31)
        {
            uint32_t paint[4];
            if (red < 0 || red > 31)
            {
                // T mode: one colour, and a second one moved by +-distance.
                const int c0[3] = {EtcExtend4((EtcBits(word, 59, 2) << 2) | EtcBits(word, 56, 2)),
                                   EtcExtend4(EtcBits(word, 52, 4)), EtcExtend4(EtcBits(word, 48, 4))};
                const int c1[3] = {EtcExtend4(EtcBits(word, 44, 4)), EtcExtend4(EtcBits(word, 40, 4)),
                                   EtcExtend4(EtcBits(word, 36, 4))};
                const int distance = kEtcDistances[(EtcBits(word, 34, 2) << 1) | EtcBits(word, 32, 1)];
                paint[0] = EtcPack(c0[0], c0[1], c0[2], 255);
                paint[1] = EtcPack(c1[0] + distance, c1[1] + distance, c1[2] + distance, 255);
                paint[2] = EtcPack(c1[0], c1[1], c1[2], 255);
                paint[3] = EtcPack(c1[0] - distance, c1[1] - distance, c1[2] - distance, 255);
            }
            else
            {
                // H mode: two colours, each moved by +-distance; the order of
                // the colours gives the distance index's lowest bit.
                const uint32_t r0 = EtcBits(word, 59, 4);
                const uint32_t g0 = (EtcBits(word, 56, 3) << 1) | EtcBits(word, 52, 1);
                const uint32_t b0 = (EtcBits(word, 51, 1) << 3) | EtcBits(word, 47, 3);
                const uint32_t r1 = EtcBits(word, 43, 4);
                const uint32_t g1 = EtcBits(word, 39, 4);
                const uint32_t b1 = EtcBits(word, 35, 4);
                const uint32_t order = ((r0 << 8) | (g0 << 4) | b0) >= ((r1 << 8) | (g1 << 4) | b1) ? 1u : 0u;
                const int distance = kEtcDistances[(EtcBits(word, 34, 1) << 2) | (EtcBits(word, 32, 1) << 1) | order];
                const int c0[3] = {EtcExtend4(r0), EtcExtend4(g0), EtcExtend4(b0)};
                const int c1[3] = {EtcExtend4(r1), EtcExtend4(g1), EtcExtend4(b1)};
                paint[0] = EtcPack(c0[0] + distance, c0[1] + distance, c0[2] + distance, 255);
                paint[1] = EtcPack(c0[0] - distance, c0[1] - distance, c0[2] - distance, 255);
                paint[2] = EtcPack(c1[0] + distance, c1[1] + distance, c1[2] + distance, 255);
                paint[3] = EtcPack(c1[0] - distance, c1[1] - distance, c1[2] - distance, 255);
            }
            if (transparentIndex2)
                paint[2] = 0;

            for (int y = 0; y < 4; ++y)
            {
                for (int x = 0; x < 4; ++x)
                    texels[y * 4 + x] = paint[EtcIndexOf(indexBits, 4 * x + y)];
            }
            return;
        }

        if (blue < 0 || blue > 31)
        {
            // Planar mode: colours at the origin, the right and the bottom,
            // extrapolated over the block; always opaque.
            const int ro = EtcExtend6(EtcBits(word, 57, 6));
            const int go = EtcExtend7((EtcBits(word, 56, 1) << 6) | EtcBits(word, 49, 6));
            const int bo = EtcExtend6((EtcBits(word, 48, 1) << 5) | (EtcBits(word, 43, 2) << 3) | EtcBits(word, 39, 3));
            const int rh = EtcExtend6((EtcBits(word, 34, 5) << 1) | EtcBits(word, 32, 1));
            const int gh = EtcExtend7(EtcBits(word, 25, 7));
            const int bh = EtcExtend6(EtcBits(word, 19, 6));
            const int rv = EtcExtend6(EtcBits(word, 13, 6));
            const int gv = EtcExtend7(EtcBits(word, 6, 7));
            const int bv = EtcExtend6(EtcBits(word, 0, 6));
            for (int y = 0; y < 4; ++y)
            {
                for (int x = 0; x < 4; ++x)
                {
                    texels[y * 4 + x] = EtcPack((x * (rh - ro) + y * (rv - ro) + 4 * ro + 2) >> 2,
                                                (x * (gh - go) + y * (gv - go) + 4 * go + 2) >> 2,
                                                (x * (bh - bo) + y * (bv - bo) + 4 * bo + 2) >> 2, 255);
                }
            }
            return;
        }
    }

    // Individual or differential mode: two sub-blocks, side by side (flip 0)
    // or one above the other (flip 1), each with a base colour and a table.
    int base[2][3];
    if (differential)
    {
        const uint32_t r = EtcBits(word, 59, 5);
        const uint32_t g = EtcBits(word, 51, 5);
        const uint32_t b = EtcBits(word, 43, 5);
        base[0][0] = EtcExtend5(r);
        base[0][1] = EtcExtend5(g);
        base[0][2] = EtcExtend5(b);
        base[1][0] = EtcExtend5(uint32_t(int(r) + (int(EtcBits(word, 56, 3) << 29) >> 29)));
        base[1][1] = EtcExtend5(uint32_t(int(g) + (int(EtcBits(word, 48, 3) << 29) >> 29)));
        base[1][2] = EtcExtend5(uint32_t(int(b) + (int(EtcBits(word, 40, 3) << 29) >> 29)));
    }
    else
    {
        base[0][0] = EtcExtend4(EtcBits(word, 60, 4));
        base[1][0] = EtcExtend4(EtcBits(word, 56, 4));
        base[0][1] = EtcExtend4(EtcBits(word, 52, 4));
        base[1][1] = EtcExtend4(EtcBits(word, 48, 4));
        base[0][2] = EtcExtend4(EtcBits(word, 44, 4));
        base[1][2] = EtcExtend4(EtcBits(word, 40, 4));
    }
    const uint32_t tables[2] = {EtcBits(word, 37, 3), EtcBits(word, 34, 3)};
    uint32_t palette[2][4];
    for (int sub = 0; sub < 2; ++sub)
    {
        for (int index = 0; index < 4; ++index)
        {
            const int modifier = kEtcModifiers[tables[sub]][index];
            palette[sub][index] =
                EtcPack(base[sub][0] + modifier, base[sub][1] + modifier, base[sub][2] + modifier, 255);
        }
        if (transparentIndex2)
        {
            // Index 0 is the bare base colour, index 2 transparent black.
            palette[sub][0] = EtcPack(base[sub][0], base[sub][1], base[sub][2], 255);
            palette[sub][2] = 0;
        }
    }

    if (EtcBits(word, 32, 1) != 0)
    {
        // Flipped: the top two rows are sub-block 0.
        for (int y = 0; y < 4; ++y)
        {
            const uint32_t* const colors = palette[y >> 1];
            for (int x = 0; x < 4; ++x)
                texels[y * 4 + x] = colors[EtcIndexOf(indexBits, 4 * x + y)];
        }
    }
    else
    {
        for (int y = 0; y < 4; ++y)
        {
            for (int x = 0; x < 4; ++x)
                texels[y * 4 + x] = palette[x >> 1][EtcIndexOf(indexBits, 4 * x + y)];
        }
    }
}

// Replaces the alpha bytes of the 16 texels with the block's: base +
// modifier x multiplier, one of 8 values picked by each texel's 3-bit index.
void DecodeEacAlphaBlock(const uint64_t word, uint32_t* texels)
{
    const int base = int(EtcBits(word, 56, 8));
    const int multiplier = int(EtcBits(word, 52, 4));
    const int* const modifiers = kEacModifiers[EtcBits(word, 48, 4)];
    uint32_t alphas[8];
    for (int j = 0; j < 8; ++j)
        alphas[j] = uint32_t(EtcClamp255(base + modifiers[j] * multiplier)) << 24;
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            uint32_t& texel = texels[y * 4 + x];
            texel = (texel & 0x00FFFFFFu) | alphas[EtcBits(word, 45 - 3 * (4 * x + y), 3)];
        }
    }
}

void DecodeEtcBlockTexels(const TextureFormat format, const uint8_t* block, uint32_t* texels)
{
    switch (format)
    {
    case TextureFormat::ETC2_RGBA8:
        DecodeEtcColorBlock(EtcReadWord(block + 8), false, texels);
        DecodeEacAlphaBlock(EtcReadWord(block), texels);
        break;
    case TextureFormat::ETC2_RGBA1:
        DecodeEtcColorBlock(EtcReadWord(block), true, texels);
        break;
    default:
        DecodeEtcColorBlock(EtcReadWord(block), false, texels);
        break;
    }
}
} // namespace

void DecodeEtcBlock(const TextureFormat format, const uint8_t* block, uint8_t* rgba)
{
    uint32_t texels[16];
    DecodeEtcBlockTexels(format, block, texels);
    std::memcpy(rgba, texels, sizeof(texels));
}

void DecodeEtcImage(const TextureFormat format, const int32_t width, const int32_t height, const uint8_t* source,
                    const int32_t destinationWidth, const int32_t destinationHeight, uint8_t* destination)
{
    const int32_t blockBytes = format == TextureFormat::ETC2_RGBA8 ? 16 : 8;
    const int32_t blocksAcross = (width + 3) / 4;
    const int32_t blocksDown = (height + 3) / 4;
    const int64_t destinationRowBytes = int64_t(destinationWidth) * 4;

    uint32_t texels[16];
    for (int32_t blockY = 0; blockY < blocksDown; ++blockY)
    {
        const int32_t rows = std::min(4, destinationHeight - blockY * 4);
        for (int32_t blockX = 0; blockX < blocksAcross; ++blockX)
        {
            DecodeEtcBlockTexels(format, source, texels);
            source += blockBytes;

            const int32_t columns = std::min(4, destinationWidth - blockX * 4);
            uint8_t* const target = destination + int64_t(blockY) * 4 * destinationRowBytes + int64_t(blockX) * 16;
            for (int32_t y = 0; y < rows; ++y)
                std::memcpy(target + y * destinationRowBytes, texels + y * 4, size_t(columns) * 4);
        }
    }
}

void DecodeETCImage(uint8_t* const destination, const uint8_t* source, const int32_t width, const int32_t height,
                    const int32_t destinationWidth, const int32_t destinationHeight)
{
    const int32_t blocksAcross = (width + 3) / 4;
    const int32_t blocksDown = (height + 3) / 4;
    const int64_t destinationRowBytes = int64_t(destinationWidth) * 4;

    uint32_t texels[16];
    for (int32_t blockY = 0; blockY < blocksDown; ++blockY)
    {
        const int32_t rows = std::min(4, destinationHeight - blockY * 4);
        for (int32_t blockX = 0; blockX < blocksAcross; ++blockX)
        {
            const int32_t columns = std::min(4, destinationWidth - blockX * 4);
            const uint8_t* const block = source;
            source += 8;
            if (rows <= 0 || columns <= 0)
                continue;
            DecodeEtcColorBlock(EtcReadWord(block), false, texels);
            uint8_t* const target = destination + int64_t(blockY) * 4 * destinationRowBytes + int64_t(blockX) * 16;
            for (int32_t y = 0; y < rows; ++y)
            {
                uint8_t* const row = target + y * destinationRowBytes;
                for (int32_t x = 0; x < columns; ++x)
                {
                    const uint32_t texel = texels[y * 4 + x];
                    row[x * 4 + 0] = uint8_t(texel);
                    row[x * 4 + 1] = uint8_t(texel >> 8);
                    row[x * 4 + 2] = uint8_t(texel >> 16);
                }
            }
        }
    }
}
