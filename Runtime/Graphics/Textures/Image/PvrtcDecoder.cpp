#include "Runtime/Graphics/Textures/Image/PvrtcDecoder.h"

#include <algorithm>
#include <iterator>

// PVRTC1. A block is 8 bytes, little-endian: the modulation word, then the
// colour word. Colour word: bit 31 opaque flag of colour B and B in bits 16
// to 30 (5-5-5 opaque, or 3-bit alpha and 4-4-4); bit 15 opaque flag of
// colour A and A in bits 1 to 14 (5-5-4 opaque, or 3-bit alpha and 4-4-3);
// bit 0 the modulation mode. Colours A and B of the four blocks around a
// pixel are interpolated bilinearly between block centres, then mixed by
// the pixel's modulation weight (0 to 8 eighths of B).
namespace
{
struct PvrtcColor
{
    // 5-bit colour channels and a 4-bit alpha.
    int r, g, b, a;
};

struct PvrtcBlock
{
    PvrtcColor colorA;
    PvrtcColor colorB;
    // Modulation weight of B in eighths per pixel (x + y x block width);
    // 2 bits per pixel stores only the pixels it has, the mode says how to
    // fill the others.
    int8_t weights[32];
    bool stored[32];
    // 4 bpp: the pixels in punch-through mode whose alpha is 0.
    bool punchThrough[32];
    // 2 bpp: 0 direct 1-bit weights, 1 average of four neighbours, 2 of the
    // horizontal pair, 3 of the vertical pair.
    int mode;
};

constexpr int kPvrtcWeights[4] = {0, 3, 5, 8};

inline uint32_t PvrtcReadWord(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

PvrtcColor PvrtcUnpackColorA(const uint32_t word)
{
    if (word & 0x8000)
        return {int((word >> 10) & 31), int((word >> 5) & 31), int((word & 0x1E) | ((word >> 4) & 1)), 15};
    const int r4 = int((word >> 8) & 15);
    const int g4 = int((word >> 4) & 15);
    const int b3 = int((word >> 1) & 7);
    return {(r4 << 1) | (r4 >> 3), (g4 << 1) | (g4 >> 3), (b3 << 2) | (b3 >> 1), int((word >> 12) & 7) << 1};
}

PvrtcColor PvrtcUnpackColorB(const uint32_t word)
{
    if (word & 0x80000000u)
        return {int((word >> 26) & 31), int((word >> 21) & 31), int((word >> 16) & 31), 15};
    const int r4 = int((word >> 24) & 15);
    const int g4 = int((word >> 20) & 15);
    const int b4 = int((word >> 16) & 15);
    return {(r4 << 1) | (r4 >> 3), (g4 << 1) | (g4 >> 3), (b4 << 1) | (b4 >> 3), int((word >> 28) & 7) << 1};
}

void PvrtcUnpackBlock(const uint8_t* bytes, const bool twoBitsPerPixel, PvrtcBlock& block)
{
    uint32_t modulation = PvrtcReadWord(bytes);
    const uint32_t color = PvrtcReadWord(bytes + 4);
    block.colorA = PvrtcUnpackColorA(color);
    block.colorB = PvrtcUnpackColorB(color);
    std::fill(std::begin(block.punchThrough), std::end(block.punchThrough), false);

    if (!twoBitsPerPixel)
    {
        const bool punchThroughMode = (color & 1) != 0;
        for (int i = 0; i < 16; ++i)
        {
            const uint32_t bits = modulation & 3;
            modulation >>= 2;
            block.stored[i] = true;
            if (punchThroughMode)
            {
                block.weights[i] = int8_t(bits == 0 ? 0 : (bits == 3 ? 8 : 4));
                block.punchThrough[i] = bits == 2;
            }
            else
            {
                block.weights[i] = int8_t(kPvrtcWeights[bits]);
            }
        }
        block.mode = 0;
        return;
    }

    if ((color & 1) == 0)
    {
        for (int i = 0; i < 32; ++i)
        {
            block.weights[i] = int8_t((modulation & 1) != 0 ? 8 : 0);
            block.stored[i] = true;
            modulation >>= 1;
        }
        block.mode = 0;
        return;
    }

    // Interpolated modulation: 2-bit weights for the pixels where x + y is
    // even. Bit 0 set chooses one-axis interpolation, and then the centre
    // pixel's low bit (bit 20) says which axis; both borrowed bits take the
    // value of their pixel's high bit.
    block.mode = 1;
    if (modulation & 1)
    {
        block.mode = (modulation & (1u << 20)) != 0 ? 3 : 2;
        modulation = (modulation & ~(1u << 20)) | ((modulation >> 1) & (1u << 20));
    }
    modulation = (modulation & ~1u) | ((modulation >> 1) & 1u);
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 8; ++x)
        {
            const int i = y * 8 + x;
            block.stored[i] = ((x ^ y) & 1) == 0;
            block.weights[i] = 0;
            if (block.stored[i])
            {
                block.weights[i] = int8_t(kPvrtcWeights[modulation & 3]);
                modulation >>= 2;
            }
        }
    }
}

// Morton index of block (x, y): the low bits interleaved with y first, the
// longer axis's remaining high bits above them.
uint32_t PvrtcTwiddleIndex(const uint32_t x, const uint32_t y, const uint32_t blocksAcross, const uint32_t blocksDown)
{
    const uint32_t shorter = std::min(blocksAcross, blocksDown);
    uint32_t index = 0;
    int shift = 0;
    for (uint32_t bit = 1; bit < shorter; bit <<= 1, ++shift)
    {
        if (y & bit)
            index |= 1u << (2 * shift);
        if (x & bit)
            index |= 1u << (2 * shift + 1);
    }
    const uint32_t rest = (blocksAcross > blocksDown ? x : y) >> shift;
    return index | (rest << (2 * shift));
}

inline int PvrtcWrap(const int value, const int count)
{
    // Counts are powers of two.
    return value & (count - 1);
}

inline int PvrtcExpand5(const int weighted, const int weightShift)
{
    // weighted = channel x total weight (2^weightShift); the 5-bit value
    // widened to 8 bits as (v << 3) | (v >> 2) would be for whole values.
    return (weighted >> (weightShift + 2)) + (weighted >> (weightShift - 3));
}

inline int PvrtcExpand4(const int weighted, const int weightShift)
{
    return (weighted >> weightShift) + (weighted >> (weightShift - 4));
}

class PvrtcImageDecoder
{
public:
    PvrtcImageDecoder(const uint8_t* source, const PvrtcLayout layout, const bool twoBitsPerPixel)
        : m_Source(source), m_Layout(layout), m_TwoBitsPerPixel(twoBitsPerPixel), m_BlockWidth(twoBitsPerPixel ? 8 : 4),
          m_WeightShift(twoBitsPerPixel ? 5 : 4)
    {
    }

    void Decode(const int32_t width, const int32_t height, const int32_t destinationWidth, uint8_t* destination)
    {
        const int halfWidth = m_BlockWidth / 2;
        for (int32_t y = 0; y < height; ++y)
        {
            uint8_t* row = destination + int64_t(y) * destinationWidth * 4;
            const int relativeY = y - 2 + 4 * m_Layout.blocksDown;
            const int top = relativeY / 4;
            const int fy = relativeY % 4;
            for (int32_t x = 0; x < width; ++x)
            {
                const int relativeX = x - halfWidth + m_BlockWidth * m_Layout.blocksAcross;
                const int left = relativeX / m_BlockWidth;
                const int fx = relativeX % m_BlockWidth;
                Neighbourhood(left, top);
                DecodePixel(x, y, fx, fy, row + int64_t(x) * 4);
            }
        }
    }

private:
    const PvrtcBlock& Block(const int blockX, const int blockY)
    {
        const int x = PvrtcWrap(blockX, m_Layout.blocksAcross);
        const int y = PvrtcWrap(blockY, m_Layout.blocksDown);
        return m_Cache[(y & 1) * 2 + (x & 1)];
    }

    // Makes the blocks (left, top) to (left + 1, top + 1) current; the cache
    // keeps them while the next pixels use the same four.
    void Neighbourhood(const int left, const int top)
    {
        const int x0 = PvrtcWrap(left, m_Layout.blocksAcross);
        const int y0 = PvrtcWrap(top, m_Layout.blocksDown);
        if (m_HaveCache && x0 == m_CacheLeft && y0 == m_CacheTop)
            return;
        for (int dy = 0; dy < 2; ++dy)
        {
            for (int dx = 0; dx < 2; ++dx)
            {
                const int x = PvrtcWrap(x0 + dx, m_Layout.blocksAcross);
                const int y = PvrtcWrap(y0 + dy, m_Layout.blocksDown);
                const uint32_t index = PvrtcTwiddleIndex(uint32_t(x), uint32_t(y), uint32_t(m_Layout.blocksAcross),
                                                         uint32_t(m_Layout.blocksDown));
                PvrtcUnpackBlock(m_Source + size_t(index) * 8, m_TwoBitsPerPixel, m_Cache[(y & 1) * 2 + (x & 1)]);
            }
        }
        m_CacheLeft = x0;
        m_CacheTop = y0;
        m_HaveCache = true;
    }

    // The stored weight of image pixel (x, y), from whichever cached block holds it.
    int StoredWeight(const int x, const int y)
    {
        const int blockX = (x + m_BlockWidth * m_Layout.blocksAcross) / m_BlockWidth;
        const int blockY = (y + 4 * m_Layout.blocksDown) / 4;
        const int localX = (x + m_BlockWidth * m_Layout.blocksAcross) % m_BlockWidth;
        const int localY = (y + 4 * m_Layout.blocksDown) % 4;
        return Block(blockX, blockY).weights[localY * m_BlockWidth + localX];
    }

    int Weight(const int x, const int y, bool& punchThrough)
    {
        const int blockX = x / m_BlockWidth;
        const int blockY = y / 4;
        const PvrtcBlock& block = Block(blockX, blockY);
        const int local = (y % 4) * m_BlockWidth + x % m_BlockWidth;
        punchThrough = block.punchThrough[local];
        if (block.mode == 0 || block.stored[local])
            return block.weights[local];
        // Neighbours of a pixel not stored are stored pixels; they may lie
        // in the next block, which is always one of the four cached ones.
        switch (block.mode)
        {
        case 1:
            return (StoredWeight(x - 1, y) + StoredWeight(x + 1, y) + StoredWeight(x, y - 1) + StoredWeight(x, y + 1) +
                    2) /
                   4;
        case 2:
            return (StoredWeight(x - 1, y) + StoredWeight(x + 1, y) + 1) / 2;
        default:
            return (StoredWeight(x, y - 1) + StoredWeight(x, y + 1) + 1) / 2;
        }
    }

    void DecodePixel(const int x, const int y, const int fx, const int fy, uint8_t* out)
    {
        const int left = PvrtcWrap(m_CacheLeft, m_Layout.blocksAcross);
        const int top = PvrtcWrap(m_CacheTop, m_Layout.blocksDown);
        const PvrtcBlock& p = Block(left, top);
        const PvrtcBlock& q = Block(left + 1, top);
        const PvrtcBlock& r = Block(left, top + 1);
        const PvrtcBlock& s = Block(left + 1, top + 1);
        const int wp = (m_BlockWidth - fx) * (4 - fy);
        const int wq = fx * (4 - fy);
        const int wr = (m_BlockWidth - fx) * fy;
        const int ws = fx * fy;

        const auto blend = [&](const PvrtcColor PvrtcBlock::*color, int channel[4])
        {
            channel[0] = PvrtcExpand5(wp * (p.*color).r + wq * (q.*color).r + wr * (r.*color).r + ws * (s.*color).r,
                                      m_WeightShift);
            channel[1] = PvrtcExpand5(wp * (p.*color).g + wq * (q.*color).g + wr * (r.*color).g + ws * (s.*color).g,
                                      m_WeightShift);
            channel[2] = PvrtcExpand5(wp * (p.*color).b + wq * (q.*color).b + wr * (r.*color).b + ws * (s.*color).b,
                                      m_WeightShift);
            channel[3] = PvrtcExpand4(wp * (p.*color).a + wq * (q.*color).a + wr * (r.*color).a + ws * (s.*color).a,
                                      m_WeightShift);
        };
        int a[4];
        int b[4];
        blend(&PvrtcBlock::colorA, a);
        blend(&PvrtcBlock::colorB, b);

        // The pixel's own weight, in image coordinates made non-negative.
        bool punchThrough = false;
        const int weight = Weight(x + m_BlockWidth * m_Layout.blocksAcross, y + 4 * m_Layout.blocksDown, punchThrough);
        for (int c = 0; c < 4; ++c)
            out[c] = uint8_t((a[c] * (8 - weight) + b[c] * weight) / 8);
        if (punchThrough)
            out[3] = 0;
    }

    const uint8_t* m_Source;
    PvrtcLayout m_Layout;
    bool m_TwoBitsPerPixel;
    int m_BlockWidth;
    int m_WeightShift;
    PvrtcBlock m_Cache[4];
    int m_CacheLeft = 0;
    int m_CacheTop = 0;
    bool m_HaveCache = false;
};
} // namespace

PvrtcLayout GetPvrtcLayout(const int32_t width, const int32_t height, const bool twoBitsPerPixel)
{
    return {std::max(2, width / (twoBitsPerPixel ? 8 : 4)), std::max(2, height / 4)};
}

void DecodePvrtcImage(const int32_t width, const int32_t height, const bool twoBitsPerPixel, const uint8_t* source,
                      const int32_t destinationWidth, uint8_t* destination)
{
    PvrtcImageDecoder decoder(source, GetPvrtcLayout(width, height, twoBitsPerPixel), twoBitsPerPixel);
    decoder.Decode(width, height, destinationWidth, destination);
}
