/*
 * Answers what kind of format a number stands for and how many bytes its images take. Yes-or-no
 * questions read 64-bit masks and pixel sizes read a table, both indexed by format number, so a
 * new format has to be entered in each that applies. The size functions build on each other: a
 * full chain counts its levels, a chain adds up its levels, and ImageByteSize measures one level
 * by blocks, bits or row bytes. There is no mutable state, so calls may come in any order.
 */
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

#include <algorithm>
#include <bit>
#include <initializer_list>

namespace
{
// The position is the format number, so entries cannot be reordered. RGBFloat, 23, reads 12: three
// 4-byte floats. A 0 means no size per pixel, and row sizes computed from it are 0 as well.
constexpr int32_t kBytesPerPixel[kTextureFormatTableSize] = {
    0,  1, 2, 3,  4, 4, 16, 2, 3, 2, // 0 to 9
    0,  0, 0, 2,  4, 2, 4,  8, 4, 8, // 10 to 19
    16, 2, 0, 12,                    // 20 to 23
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 24 to 33
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 34 to 43
    0,  0, 0, 0,  0, 0, 0,  0, 0, 0, // 44 to 53
    0,  0, 0, 0,  0, 0, 0,  0,       // 54 to 61
};

// A set of format numbers 0 to 63 as a bit mask.
constexpr uint64_t Range(const int first, const int last)
{
    // Both ends are included: Range(1, 3) gives binary 1110. The 1 is widened before the shift
    // because the format numbers go past the width of an int.
    uint64_t mask = 0;
    for (int i = first; i <= last; ++i)
        mask |= uint64_t(1) << i;
    return mask;
}

constexpr uint64_t Bits(std::initializer_list<int> formats)
{
    uint64_t mask = 0;
    for (const int format : formats)
        mask |= uint64_t(1) << format;
    return mask;
}

// Membership in another set does not imply this one: RGBFloat (23) and the Crunch formats (28, 29)
// appear in sets below but not here.
constexpr uint64_t kValidSet = Range(1, 22) | Range(30, 36) | Range(41, 61);
constexpr uint64_t kCompressedSet = Range(10, 12) | Range(28, 36) | Range(41, 59);
// DecompressImage sends every format in this set that is neither ETC nor PVRTC to the ASTC
// decoder, so a number added here needs its own branch there.
constexpr uint64_t kDecodableSet = Range(30, 34) | Range(45, 59);
constexpr uint64_t kAlphaSet = Bits({1, 2, 4, 5, 6, 9, 11, 12, 13, 14, 17, 20, 31, 33, 36, 46, 47}) | Range(54, 59);
constexpr uint64_t kHalfSet = Range(15, 17);
constexpr uint64_t kFloatSet = Bits({6, 18, 19, 20, 23});
constexpr uint64_t kViewableSet = Range(1, 8) | Range(13, 21) | Bits({23});
// ASTC 4x4 is left out on purpose of the lookup: ASTC block sizes come from
// TextureFormatAstcBlockEdge instead.
constexpr uint64_t kFourByFourSet = Range(10, 12) | Range(34, 36) | Range(41, 47);
constexpr uint64_t kEightByteBlockSet = Bits({10, 34, 35, 41, 42, 45, 46});

bool InSet(const uint64_t set, const TextureFormat format)
{
    const int32_t value = ToInt(format);
    // The range test must come first, as a shift by 64 or more is undefined. It also keeps the
    // internal layouts, 1000 and up, out of every set.
    return value >= 0 && value < 64 && ((set >> value) & 1) != 0;
}

int64_t DivideRoundUp(const int64_t value, const int64_t divisor)
{
    return (value + divisor - 1) / divisor;
}
} // namespace

int32_t TextureFormatBytesPerPixel(const TextureFormat format)
{
    const int32_t value = ToInt(format);
    return value >= 0 && value < kTextureFormatTableSize ? kBytesPerPixel[value] : 0;
}

int64_t TextureFormatRowBytes(const int32_t width, const TextureFormat format)
{
    return int64_t(width) * TextureFormatBytesPerPixel(format);
}

bool IsValidTextureFormat(const TextureFormat format)
{
    return InSet(kValidSet, format);
}

bool IsCompressedTextureFormat(const TextureFormat format)
{
    return InSet(kCompressedSet, format);
}

bool IsDecodableTextureFormat(const TextureFormat format)
{
    return InSet(kDecodableSet, format);
}

bool HasAlphaTextureFormat(const TextureFormat format)
{
    return InSet(kAlphaSet, format);
}

bool IsHalfFormat(const TextureFormat format)
{
    return InSet(kHalfSet, format);
}

bool IsFloatFormat(const TextureFormat format)
{
    return InSet(kFloatSet, format);
}

bool IsViewableImageFormat(const TextureFormat format)
{
    // ABGR32 is number 1000, which no mask can hold, so it is compared by name.
    return format == TextureFormat::ABGR32 || InSet(kViewableSet, format);
}

int32_t TextureFormatBlockSize(const TextureFormat format)
{
    return InSet(kFourByFourSet, format) ? 4 : 1;
}

int32_t TextureFormatAstcBlockEdge(const TextureFormat format)
{
    // Serves both ASTC runs, which must list the same edges in the same order: ASTC_RGBA_8x8 is 57
    // - 54 = 3, and entry 3 is 8.
    static constexpr int32_t kEdges[6] = {4, 5, 6, 8, 10, 12};
    const int32_t value = ToInt(format);
    if (value >= ToInt(TextureFormat::ASTC_RGB_4x4) && value <= ToInt(TextureFormat::ASTC_RGB_12x12))
        return kEdges[value - ToInt(TextureFormat::ASTC_RGB_4x4)];
    if (value >= ToInt(TextureFormat::ASTC_RGBA_4x4) && value <= ToInt(TextureFormat::ASTC_RGBA_12x12))
        return kEdges[value - ToInt(TextureFormat::ASTC_RGBA_4x4)];
    return 0;
}

int32_t TextureFormatBlockBytes(const TextureFormat format)
{
    // Tested first because these formats are also in the 4x4 set, which would answer 16.
    if (InSet(kEightByteBlockSet, format))
        return 8;
    return InSet(kFourByFourSet, format) || TextureFormatAstcBlockEdge(format) != 0 ? 16 : 0;
}

int32_t TextureFormatMinimumSize(const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::PVRTC_RGB2:
    case TextureFormat::PVRTC_RGBA2:
        return 16;
    case TextureFormat::PVRTC_RGB4:
    case TextureFormat::PVRTC_RGBA4:
        return 8;
    default:
        return InSet(kFourByFourSet, format) ? 4 : 1;
    }
}

int64_t ImageByteSize(const int32_t width, const int32_t height, const TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;

    const int64_t w = width;
    const int64_t h = height;
    const int64_t blocks = DivideRoundUp(w, 4) * DivideRoundUp(h, 4);
    switch (format)
    {
    case TextureFormat::DXT3:
    case TextureFormat::DXT5:
    case TextureFormat::ATC_RGBA8:
        return blocks * 16;
    case TextureFormat::DXT1:
    case TextureFormat::ATC_RGB4:
        return blocks * 8;
    case TextureFormat::PVRTC_RGB2:
    case TextureFormat::PVRTC_RGBA2:
        // Counts bits, then rounds up to bytes. Width counts as at least 16 and height as at least
        // 8, so a 4 x 4 level takes 8 x 32 bits, 32 bytes.
        return (std::max<int64_t>(h, 8) * (w < 16 ? 32 : 2 * w) + 7) / 8;
    case TextureFormat::PVRTC_RGB4:
    case TextureFormat::PVRTC_RGBA4:
        return (std::max<int64_t>(h, 8) * (w < 8 ? 32 : 4 * w) + 7) / 8;
    // 4 bits per pixel over at least 4 x 4 pixels, not rounded up to whole
    // blocks: stored levels of these sizes exist, so readers bound themselves.
    case TextureFormat::ETC_RGB4:
    case TextureFormat::EAC_R:
    case TextureFormat::EAC_R_SIGNED:
    case TextureFormat::ETC2_RGB:
    case TextureFormat::ETC2_RGBA1:
        return (std::max<int64_t>(h, 4) * (w < 4 ? 16 : 4 * w) + 7) / 8;
    case TextureFormat::Format21:
        return w * h * 2;
    case TextureFormat::EAC_RG:
    case TextureFormat::EAC_RG_SIGNED:
    case TextureFormat::ETC2_RGBA8:
        // The same unrounded rule at 8 bits per pixel: 6 x 6 gives 36 bytes, although its four
        // whole blocks would take 64.
        return ((w < 4 ? 32 : 8 * w) * std::max<int64_t>(h, 4) + 7) / 8;
    default:
        break;
    }

    // ASTC does round up to whole blocks, so this equals what CompressedImageSourceBytes asks for.
    if (const int32_t edge = TextureFormatAstcBlockEdge(format); edge != 0)
        return DivideRoundUp(w, edge) * DivideRoundUp(h, edge) * 16;
    // Formats with a 0 in the pixel table, and numbers outside it, measure 0 here rather than
    // failing.
    return h * TextureFormatRowBytes(width, format);
}

int32_t MipLevelCount3D(const int32_t width, const int32_t height, const int32_t depth)
{
    const int32_t largest = std::max({width, height, depth});
    if (largest <= 0)
        return 0;
    // The longest side sets the count: 8 x 2 x 1 gives 4 levels, with longest sides 8, 4, 2 and 1.
    return std::bit_width(static_cast<uint32_t>(largest));
}

int64_t MipChainByteSize(const int32_t width, const int32_t height, const TextureFormat format,
                         const int32_t levelCount)
{
    if (width <= 0 || height <= 0 || levelCount <= 0)
        return 0;

    // Counts come from texture files: once both sides reach 1 every further
    // level has the same size, so the tail is a product, not a loop.
    int64_t total = 0;
    int32_t level = 0;
    for (; level < levelCount && level < 32; ++level)
    {
        const int32_t levelWidth = std::max(1, width >> level);
        const int32_t levelHeight = std::max(1, height >> level);
        total += ImageByteSize(levelWidth, levelHeight, format);
        if (levelWidth == 1 && levelHeight == 1)
        {
            // The break skips the loop's own increment, so the 1 x 1 level just added is counted
            // here; otherwise the product below would add it again.
            ++level;
            break;
        }
    }
    // Five levels of a 4 x 4 RGBA32 image: the loop adds 64 + 16 + 4 and ends with level at 3,
    // then two more levels of 4 bytes make 92.
    return total + int64_t(levelCount - level) * ImageByteSize(1, 1, format);
}

int64_t FullMipChainByteSize(const int32_t width, const int32_t height, const TextureFormat format)
{
    return MipChainByteSize(width, height, format, MipLevelCount3D(width, height, 1));
}
