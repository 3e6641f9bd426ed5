#pragma once

#include <cstdint>
#include <type_traits>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

enum PixelLayoutKind : int32_t
{
    kPixelLayoutInteger = 1,
    kPixelLayoutFloat = 256,
    kPixelLayoutHalf = 65536,
};

// One channel of a layout. Integer layouts: bit count, shift of the lowest
// bit inside the little-endian pixel word, and mask. Float and half layouts:
// 1 when present, component index, and 1 << index. Absent: all zero.
struct PixelChannel
{
    int32_t bits;
    int32_t shift;
    int32_t mask;
};

// The channel layout of an uncompressed format: 17 signed 32-bit integers.
// The luminance entry is empty in every row.
struct PixelLayout
{
    int32_t kind;
    int32_t bytesPerPixel;
    PixelChannel luminance;
    PixelChannel alpha;
    PixelChannel red;
    PixelChannel green;
    PixelChannel blue;
};

static_assert(sizeof(PixelLayout) == 17 * sizeof(int32_t));
static_assert(std::is_trivial_v<PixelLayout> && std::is_standard_layout_v<PixelLayout>);

// The layout row of the format; formats without one (compressed, Format9,
// Format21, Luminance8) get the RGBA32 row.
const PixelLayout& GetPixelLayout(TextureFormat format);

// True when the format has a layout row of its own.
bool HasPixelLayout(TextureFormat format);

// Bytes of one pixel of an image in the format: the table entry, and 4 for
// the internal ABGR32 layout.
int32_t ImageBytesPerPixel(TextureFormat format);
