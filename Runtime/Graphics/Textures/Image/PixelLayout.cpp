/*
 * Describes where the channels of an uncompressed pixel sit, as constant rows built at compile
 * time. Small constexpr helpers compute the masks, and one switch maps a format to its row or to
 * null. The two layout lookups differ in how they treat null: one substitutes a default row, the
 * other reports it. Nothing here is mutable, so returned references stay valid for the whole run
 * and no call order is needed.
 */
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"

namespace
{
constexpr PixelChannel kNone = {0, 0, 0};

constexpr PixelChannel Int(const int32_t bits, const int32_t shift)
{
    // The shift runs in 64 bits and is then narrowed, because a mask reaching bit 31 overflows a
    // signed int: Int(8, 24) gives 0xFF000000, stored as a negative int32_t.
    return {bits, shift, static_cast<int32_t>(((uint64_t(1) << bits) - 1) << shift)};
}

constexpr PixelChannel Component(const int32_t index)
{
    return {1, index, 1 << index};
}

// Alpha comes first, as in PixelLayout; all four channels share one type, so swapped arguments
// still compile.
constexpr PixelLayout IntLayout(const int32_t bytes, const PixelChannel alpha, const PixelChannel red,
                                const PixelChannel green, const PixelChannel blue)
{
    return {kPixelLayoutInteger, bytes, kNone, alpha, red, green, blue};
}

constexpr PixelLayout kAlpha8Layout = IntLayout(1, Int(8, 0), kNone, kNone, kNone);
// In the 16-bit rows the name reads from the high bits down: alpha fills bits 12 to 15 here. The
// 24- and 32-bit rows read in memory order instead, so kARGB32Layout has alpha at shift 0, the
// first byte.
constexpr PixelLayout kARGB4444Layout = IntLayout(2, Int(4, 12), Int(4, 8), Int(4, 4), Int(4, 0));
constexpr PixelLayout kRGB24Layout = IntLayout(3, kNone, Int(8, 0), Int(8, 8), Int(8, 16));
constexpr PixelLayout kRGBA32Layout = IntLayout(4, Int(8, 24), Int(8, 0), Int(8, 8), Int(8, 16));
constexpr PixelLayout kARGB32Layout = IntLayout(4, Int(8, 0), Int(8, 8), Int(8, 16), Int(8, 24));
constexpr PixelLayout kRGB565Layout = IntLayout(2, kNone, Int(5, 11), Int(6, 5), Int(5, 0));
constexpr PixelLayout kBGR24Layout = IntLayout(3, kNone, Int(8, 16), Int(8, 8), Int(8, 0));
constexpr PixelLayout kRGBA4444Layout = IntLayout(2, Int(4, 0), Int(4, 12), Int(4, 8), Int(4, 4));
constexpr PixelLayout kBGRA32Layout = IntLayout(4, Int(8, 24), Int(8, 16), Int(8, 8), Int(8, 0));
constexpr PixelLayout kABGR32Layout = IntLayout(4, Int(8, 0), Int(8, 24), Int(8, 16), Int(8, 8));

// Component indexes count floats, not bits: red, at index 1, starts at byte 4.
constexpr PixelLayout kARGBFloatLayout = {kPixelLayoutFloat, 16,           kNone,       Component(0),
                                          Component(1),      Component(2), Component(3)};
constexpr PixelLayout kRFloatLayout = {kPixelLayoutFloat, 4, kNone, kNone, Component(0), kNone, kNone};
constexpr PixelLayout kRGFloatLayout = {kPixelLayoutFloat, 8, kNone, kNone, Component(0), Component(1), kNone};
constexpr PixelLayout kRGBFloatLayout = {kPixelLayoutFloat, 12, kNone, kNone, Component(0), Component(1), Component(2)};
constexpr PixelLayout kRGBAFloatLayout = {kPixelLayoutFloat, 16,           kNone,       Component(3),
                                          Component(0),      Component(1), Component(2)};
constexpr PixelLayout kRHalf = {kPixelLayoutHalf, 2, kNone, kNone, Component(0), kNone, kNone};
constexpr PixelLayout kRGHalf = {kPixelLayoutHalf, 4, kNone, kNone, Component(0), Component(1), kNone};
constexpr PixelLayout kRGBAHalf = {kPixelLayoutHalf, 8, kNone, Component(3), Component(0), Component(1), Component(2)};

const PixelLayout* FindPixelLayout(const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
        return &kAlpha8Layout;
    case TextureFormat::ARGB4444:
        return &kARGB4444Layout;
    case TextureFormat::RGB24:
        return &kRGB24Layout;
    case TextureFormat::RGBA32:
        return &kRGBA32Layout;
    case TextureFormat::ARGB32:
        return &kARGB32Layout;
    case TextureFormat::ARGBFloat:
        return &kARGBFloatLayout;
    case TextureFormat::RGB565:
        return &kRGB565Layout;
    case TextureFormat::BGR24:
        return &kBGR24Layout;
    case TextureFormat::RGBA4444:
        return &kRGBA4444Layout;
    case TextureFormat::BGRA32:
        return &kBGRA32Layout;
    case TextureFormat::RHalf:
        return &kRHalf;
    case TextureFormat::RGHalf:
        return &kRGHalf;
    case TextureFormat::RGBAHalf:
        return &kRGBAHalf;
    case TextureFormat::RFloat:
        return &kRFloatLayout;
    case TextureFormat::RGFloat:
        return &kRGFloatLayout;
    case TextureFormat::RGBAFloat:
        return &kRGBAFloatLayout;
    case TextureFormat::RGBFloat:
        return &kRGBFloatLayout;
    case TextureFormat::ABGR32:
        return &kABGR32Layout;
    default:
        // Null keeps a format without a row distinct from RGBA32; a default row here would make
        // HasPixelLayout true for every format.
        return nullptr;
    }
}
} // namespace

const PixelLayout& GetPixelLayout(const TextureFormat format)
{
    const PixelLayout* const layout = FindPixelLayout(format);
    return layout != nullptr ? *layout : kRGBA32Layout;
}

bool HasPixelLayout(const TextureFormat format)
{
    return FindPixelLayout(format) != nullptr;
}

int32_t ImageBytesPerPixel(const TextureFormat format)
{
    // The 4 has to agree with bytesPerPixel in kABGR32Layout.
    return format == TextureFormat::ABGR32 ? 4 : TextureFormatBytesPerPixel(format);
}
