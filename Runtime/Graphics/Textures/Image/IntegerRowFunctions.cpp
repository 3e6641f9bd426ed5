// Row converters of the 8-bit family. Every converter unpacks a pixel into
// 8-bit A, R, G, B and packs it again: widening replicates the top bits,
// narrowing truncates, so a direct converter gives exactly what the route
// through ARGB32 gives. The reorderings between 32-bit layouts are single
// word operations.

#include <bit>
#include <cstring>

#include "Runtime/Graphics/Textures/Image/RowFunctionTables.h"

// Unpack and Pack number bytes from the lowest bits up, while two- and four-byte pixels are copied
// to and from memory as native words. The two agree only on a little-endian machine.
static_assert(std::endian::native == std::endian::little, "pixel words are little-endian");

namespace
{
// The values index both kEightBitSlotBytes and the converter table, so a new slot needs a byte
// size there, a case in EightBitSlot and its own branch in Unpack and Pack.
enum Slot : int32_t
{
    kLuminance8 = 1,
    kAlpha8 = 2,
    kRGB565 = 3,
    kRGB24 = 4,
    kARGB4444 = 6,
    kARGB32 = 7,
    kBGR24 = 8,
    kABGR32 = 9,
    kRGBA4444 = 10,
    kBGRA32 = 11,
    kRGBA32 = 12,
};

// Pixel size by slot number; the zeros stand at 0 and 5, which have no named slot.
constexpr int32_t kEightBitSlotBytes[kEightBitSlotCount] = {0, 1, 1, 2, 3, 0, 2, 4, 3, 4, 2, 4, 4};

// Each product is cut to a whole number on its own, before the three are added. White therefore
// gives 76 + 149 + 29 = 254, not 255, and a sum can never exceed one byte.
constexpr LumaTable BuildLumaTable()
{
    LumaTable table{};
    for (int v = 0; v < 256; ++v)
    {
        table.weights[v][0] = static_cast<uint8_t>(static_cast<float>(v) * 0.299f);
        table.weights[v][1] = static_cast<uint8_t>(static_cast<float>(v) * 0.587f);
        table.weights[v][2] = static_cast<uint8_t>(static_cast<float>(v) * 0.114f);
        table.weights[v][3] = 0;
    }
    return table;
}

constexpr LumaTable kLumaTable = BuildLumaTable();

// One pixel between formats. Each field holds 0 to 255; Pack relies on that when it shifts without
// masking and when it indexes the luma table.
struct Argb
{
    uint32_t a;
    uint32_t r;
    uint32_t g;
    uint32_t b;
};

// Goes through memcpy or single bytes because a pixel's address need not be aligned. Narrow pixels
// come back with their upper bits zero, which Unpack counts on.
template <int Bytes>
inline uint32_t LoadPixel(const uint8_t* pixel)
{
    if constexpr (Bytes == 1)
        return pixel[0];
    else if constexpr (Bytes == 2)
    {
        uint16_t value;
        std::memcpy(&value, pixel, 2);
        return value;
    }
    else if constexpr (Bytes == 3)
        return uint32_t(pixel[0]) | (uint32_t(pixel[1]) << 8) | (uint32_t(pixel[2]) << 16);
    else
    {
        uint32_t value;
        std::memcpy(&value, pixel, 4);
        return value;
    }
}

template <int Bytes>
inline void StorePixel(uint8_t* pixel, const uint32_t value)
{
    if constexpr (Bytes == 1)
        pixel[0] = static_cast<uint8_t>(value);
    else if constexpr (Bytes == 2)
    {
        const uint16_t half = static_cast<uint16_t>(value);
        std::memcpy(pixel, &half, 2);
    }
    else if constexpr (Bytes == 3)
    {
        // Three separate bytes are stored, since a four-byte write would spill into the next
        // pixel.
        pixel[0] = static_cast<uint8_t>(value);
        pixel[1] = static_cast<uint8_t>(value >> 8);
        pixel[2] = static_cast<uint8_t>(value >> 16);
    }
    else
        std::memcpy(pixel, &value, 4);
}

inline uint32_t Widen4(const uint32_t v)
{
    // Multiplying by 17 repeats the four bits: 0xA becomes 0xAA, and 0xF becomes 255.
    return v * 17;
}
inline uint32_t Widen5(const uint32_t v)
{
    // The top three bits refill the low end, so 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132.
    return (v << 3) | (v >> 2);
}
inline uint32_t Widen6(const uint32_t v)
{
    // Here the top two bits are repeated: 63 gives 252 | 3 = 255 and 33 gives 132 | 2 = 134.
    return (v << 2) | (v >> 4);
}

// Byte k of a little-endian word.
inline uint32_t Byte(const uint32_t word, const int k)
{
    return (word >> (8 * k)) & 0xFF;
}

// Formats without alpha come out opaque, and an alpha-only pixel comes out with black colour. The
// final branch serves kRGBA32, so a slot without a branch of its own would be read as that.
template <int S>
inline Argb Unpack(const uint32_t p)
{
    if constexpr (S == kLuminance8)
        return {255, p, p, p};
    else if constexpr (S == kAlpha8)
        return {p, 0, 0, 0};
    else if constexpr (S == kRGB565)
        return {255, Widen5(p >> 11), Widen6((p >> 5) & 0x3F), Widen5(p & 0x1F)};
    else if constexpr (S == kRGB24)
        return {255, Byte(p, 0), Byte(p, 1), Byte(p, 2)};
    else if constexpr (S == kARGB4444)
        return {Widen4(p >> 12), Widen4((p >> 8) & 0xF), Widen4((p >> 4) & 0xF), Widen4(p & 0xF)};
    else if constexpr (S == kARGB32)
        return {Byte(p, 0), Byte(p, 1), Byte(p, 2), Byte(p, 3)};
    else if constexpr (S == kBGR24)
        return {255, Byte(p, 2), Byte(p, 1), Byte(p, 0)};
    else if constexpr (S == kABGR32)
        return {Byte(p, 0), Byte(p, 3), Byte(p, 2), Byte(p, 1)};
    else if constexpr (S == kRGBA4444)
        return {Widen4(p & 0xF), Widen4(p >> 12), Widen4((p >> 8) & 0xF), Widen4((p >> 4) & 0xF)};
    else if constexpr (S == kBGRA32)
        return {Byte(p, 3), Byte(p, 2), Byte(p, 1), Byte(p, 0)};
    else
        return {Byte(p, 3), Byte(p, 0), Byte(p, 1), Byte(p, 2)};
}

// The inverse of Unpack, except for what the target cannot hold. Red 200, green 100 and blue 50
// become 25, 25 and 6 in RGB565, or 0xCB26, and the alpha is dropped.
template <int D>
inline uint32_t Pack(const Argb c)
{
    if constexpr (D == kLuminance8)
        return uint32_t(kLumaTable.weights[c.r][0]) + kLumaTable.weights[c.g][1] + kLumaTable.weights[c.b][2];
    else if constexpr (D == kAlpha8)
        return c.a;
    else if constexpr (D == kRGB565)
        return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
    else if constexpr (D == kRGB24)
        return c.r | (c.g << 8) | (c.b << 16);
    else if constexpr (D == kARGB4444)
        return ((c.a >> 4) << 12) | ((c.r >> 4) << 8) | ((c.g >> 4) << 4) | (c.b >> 4);
    else if constexpr (D == kARGB32)
        return c.a | (c.r << 8) | (c.g << 16) | (c.b << 24);
    else if constexpr (D == kBGR24)
        return c.b | (c.g << 8) | (c.r << 16);
    else if constexpr (D == kABGR32)
        return c.a | (c.b << 8) | (c.g << 16) | (c.r << 24);
    else if constexpr (D == kRGBA4444)
        return ((c.r >> 4) << 12) | ((c.g >> 4) << 8) | ((c.b >> 4) << 4) | (c.a >> 4);
    else if constexpr (D == kBGRA32)
        return c.b | (c.g << 8) | (c.r << 16) | (c.a << 24);
    else
        return c.r | (c.g << 8) | (c.b << 16) | (c.a << 24);
}

// The slots are template arguments, so pixel sizes and branches are settled at compile time and
// each pair gets its own plain loop.
template <int S, int D>
void ConvertRow(const RowJob& job)
{
    constexpr int kSourceBytes = kEightBitSlotBytes[S];
    constexpr int kDestinationBytes = kEightBitSlotBytes[D];
    const uint8_t* source = job.source;
    uint8_t* destination = job.destination;
    for (uint64_t i = 0; i < job.count; ++i)
    {
        StorePixel<kDestinationBytes>(destination, Pack<D>(Unpack<S>(LoadPixel<kSourceBytes>(source))));
        source += kSourceBytes;
        destination += kDestinationBytes;
    }
}

// Reorderings of whole 32-bit words.
enum WordOp
{
    kReverseBytes,
    kRotateLeft8,
    kRotateRight8,
    kSwapBytes1And3,
};

// Word is a single uint32_t or a vector of four, on which the same operators act lane by lane. For
// bytes 11 22 33 44 in memory, reversing gives 44 33 22 11, rotating left gives 44 11 22 33,
// rotating right gives 22 33 44 11, and the swap gives 11 44 33 22.
template <WordOp Op, typename Word>
inline Word Reorder(const Word p)
{
    if constexpr (Op == kReverseBytes)
        return (p << 24) | ((p << 8) & 0x00FF0000u) | ((p >> 8) & 0x0000FF00u) | (p >> 24);
    else if constexpr (Op == kRotateLeft8)
        return (p << 8) | (p >> 24);
    else if constexpr (Op == kRotateRight8)
        return (p >> 8) | (p << 24);
    else
        return (p & 0x00FF00FFu) | ((p & 0x0000FF00u) << 16) | ((p >> 16) & 0x0000FF00u);
}

// Four words at a time in a vector register, then one at a time.
typedef uint32_t Words4 __attribute__((vector_size(16)));

// Each group is read completely before it is written, so converting a row onto itself gives the
// right result.
template <WordOp Op>
void ReorderRow(const RowJob& job)
{
    const uint8_t* const source = job.source;
    uint8_t* const destination = job.destination;
    const uint64_t count = job.count;
    uint64_t i = 0;
    // Ten pixels take two vector steps for 0 to 7, and the loop below handles 8 and 9. A count
    // under 4 uses only that second loop.
    for (; i + 4 <= count; i += 4)
    {
        Words4 words;
        std::memcpy(&words, source + 4 * i, 16);
        words = Reorder<Op>(words);
        std::memcpy(destination + 4 * i, &words, 16);
    }
    for (; i < count; ++i)
    {
        uint32_t word;
        std::memcpy(&word, source + 4 * i, 4);
        word = Reorder<Op>(word);
        std::memcpy(destination + 4 * i, &word, 4);
    }
}

struct DirectConverter
{
    int32_t source;
    int32_t destination;
    RowFunction function;
};

// Takes the slot numbers and the function from the same template arguments, so an entry cannot
// name one pair and convert another.
template <int S, int D>
constexpr DirectConverter Direct()
{
    return {S, D, &ConvertRow<S, D>};
}

// Every other slot has an entry both to and from ARGB32, so a pair missing here can still be
// converted in two steps through it.
constexpr DirectConverter kDirectConverters[] = {
    Direct<kLuminance8, kRGB565>(),
    Direct<kLuminance8, kRGB24>(),
    Direct<kLuminance8, kARGB4444>(),
    Direct<kLuminance8, kARGB32>(),
    Direct<kAlpha8, kARGB32>(),
    Direct<kRGB565, kLuminance8>(),
    Direct<kRGB565, kRGB24>(),
    Direct<kRGB565, kARGB4444>(),
    Direct<kRGB565, kARGB32>(),
    Direct<kRGB565, kBGR24>(),
    Direct<kRGB24, kLuminance8>(),
    Direct<kRGB24, kRGB565>(),
    Direct<kRGB24, kARGB4444>(),
    Direct<kRGB24, kARGB32>(),
    Direct<kARGB4444, kLuminance8>(),
    Direct<kARGB4444, kRGB565>(),
    Direct<kARGB4444, kRGB24>(),
    Direct<kARGB4444, kARGB32>(),
    Direct<kARGB4444, kABGR32>(),
    Direct<kARGB32, kLuminance8>(),
    Direct<kARGB32, kAlpha8>(),
    Direct<kARGB32, kRGB565>(),
    Direct<kARGB32, kRGB24>(),
    Direct<kARGB32, kARGB4444>(),
    Direct<kARGB32, kBGR24>(),
    {kARGB32, kABGR32, &ReorderRow<kSwapBytes1And3>},
    Direct<kARGB32, kRGBA4444>(),
    {kARGB32, kBGRA32, &ReorderRow<kReverseBytes>},
    {kARGB32, kRGBA32, &ReorderRow<kRotateRight8>},
    Direct<kBGR24, kARGB32>(),
    {kABGR32, kARGB32, &ReorderRow<kSwapBytes1And3>},
    Direct<kRGBA4444, kARGB32>(),
    Direct<kRGBA4444, kABGR32>(),
    {kBGRA32, kARGB32, &ReorderRow<kReverseBytes>},
    {kBGRA32, kABGR32, &ReorderRow<kRotateLeft8>},
    {kRGBA32, kARGB32, &ReorderRow<kRotateLeft8>},
    {kRGBA32, kABGR32, &ReorderRow<kReverseBytes>},
};

// Adding or removing an entry must be matched by a change here, which makes an accidental loss a
// compile error.
static_assert(sizeof(kDirectConverters) / sizeof(kDirectConverters[0]) == 37);

struct ConverterTable
{
    RowFunction cells[kEightBitSlotCount][kEightBitSlotCount];
};

// Cells start out null and only listed pairs are filled. If a pair were listed twice, the later
// entry would win.
constexpr ConverterTable BuildConverterTable()
{
    ConverterTable table{};
    for (const DirectConverter& converter : kDirectConverters)
        table.cells[converter.source][converter.destination] = converter.function;
    return table;
}

constexpr ConverterTable kConverterTable = BuildConverterTable();
} // namespace

// Hands out the very table that Pack uses, so luminance computed elsewhere from it can round the
// same way.
const LumaTable& GetLumaTable()
{
    return kLumaTable;
}

// Formats outside the family give -1, which EightBitConverter accepts and answers with null, so
// the result can be passed on unchecked.
int32_t EightBitSlot(const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Luminance8:
        return kLuminance8;
    case TextureFormat::Alpha8:
        return kAlpha8;
    case TextureFormat::RGB565:
        return kRGB565;
    case TextureFormat::RGB24:
        return kRGB24;
    case TextureFormat::ARGB4444:
        return kARGB4444;
    case TextureFormat::ARGB32:
        return kARGB32;
    case TextureFormat::BGR24:
        return kBGR24;
    case TextureFormat::ABGR32:
        return kABGR32;
    case TextureFormat::RGBA4444:
        return kRGBA4444;
    case TextureFormat::BGRA32:
        return kBGRA32;
    case TextureFormat::RGBA32:
        return kRGBA32;
    default:
        return -1;
    }
}

RowFunction EightBitConverter(const int32_t sourceSlot, const int32_t destinationSlot)
{
    if (sourceSlot < 0 || sourceSlot >= kEightBitSlotCount || destinationSlot < 0 ||
        destinationSlot >= kEightBitSlotCount)
        return nullptr;
    // Null also comes back for valid slots without a direct converter, such as Alpha8 to RGB24 or
    // a format to itself, so callers must test the result.
    return kConverterTable.cells[sourceSlot][destinationSlot];
}
