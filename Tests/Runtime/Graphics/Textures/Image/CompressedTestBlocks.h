#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

// Hand-built compressed blocks for decoder tests.

// Appends an ETC/EAC word as its 8 big-endian bytes.
inline void AppendEtcWord(std::vector<uint8_t>& bytes, const uint64_t word)
{
    for (int shift = 56; shift >= 0; shift -= 8)
        bytes.push_back(uint8_t(word >> shift));
}

// An ETC individual-mode block of one 4-bit colour in both sub-blocks, table
// 0, every texel index 0 (modifier +2).
inline uint64_t EtcFlatIndividualWord(const uint32_t r4, const uint32_t g4, const uint32_t b4)
{
    return (uint64_t(r4) << 60) | (uint64_t(r4) << 56) | (uint64_t(g4) << 52) | (uint64_t(g4) << 48) |
           (uint64_t(b4) << 44) | (uint64_t(b4) << 40);
}

// Sets the 2-bit index of texel (x, y) in an ETC colour word.
inline uint64_t EtcWithIndex(uint64_t word, const int x, const int y, const int index)
{
    const int i = 4 * x + y;
    word &= ~((uint64_t(1) << i) | (uint64_t(1) << (16 + i)));
    return word | (uint64_t(index & 1) << i) | (uint64_t(index >> 1) << (16 + i));
}

// A differential-mode word: 5-bit base, 3-bit signed deltas, tables, flip and
// the differential (or opaque) bit.
inline uint64_t EtcDifferentialWord(const uint32_t r5, const int dr, const uint32_t g5, const int dg, const uint32_t b5,
                                    const int db, const uint32_t table1, const uint32_t table2, const bool flip,
                                    const bool diffBit)
{
    return (uint64_t(r5) << 59) | (uint64_t(dr & 7) << 56) | (uint64_t(g5) << 51) | (uint64_t(dg & 7) << 48) |
           (uint64_t(b5) << 43) | (uint64_t(db & 7) << 40) | (uint64_t(table1) << 37) | (uint64_t(table2) << 34) |
           (uint64_t(diffBit) << 33) | (uint64_t(flip) << 32);
}

// An ASTC void-extent block: one 16-bit UNORM colour over the whole block.
inline void AppendAstcConstantBlock(std::vector<uint8_t>& bytes, const uint16_t r, const uint16_t g, const uint16_t b,
                                    const uint16_t a)
{
    const uint8_t header[8] = {0xFC, 0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    bytes.insert(bytes.end(), header, header + 8);
    for (const uint16_t channel : {r, g, b, a})
    {
        bytes.push_back(uint8_t(channel));
        bytes.push_back(uint8_t(channel >> 8));
    }
}

// A PVRTC block: modulation word and colour word, little-endian.
inline void AppendPvrtcBlock(std::vector<uint8_t>& bytes, const uint32_t modulation, const uint32_t color)
{
    for (const uint32_t word : {modulation, color})
    {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(uint8_t(word >> shift));
    }
}

// A PVRTC colour word with both colours opaque: A (5-bit red and green, 4-bit
// blue) and B (5-5-5); the modulation-mode bit is 0.
inline uint32_t PvrtcOpaqueColors(const uint32_t ar, const uint32_t ag, const uint32_t ab4, const uint32_t br,
                                  const uint32_t bg, const uint32_t bb)
{
    return 0x80000000u | (br << 26) | (bg << 21) | (bb << 16) | 0x8000u | (ar << 10) | (ag << 5) | (ab4 << 1);
}
