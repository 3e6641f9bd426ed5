#pragma once

#include <cstdint>

// The pixel layout of every texture, image and pixel buffer. The numbers are
// stored in asset files; 24 to 27 and 37 to 40 are free. Values from 1000 up
// are layouts internal to the image code that never reach assets or scripts.
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    ARGBFloat = 6,
    RGB565 = 7,
    BGR24 = 8,
    Format9 = 9,
    DXT1 = 10,
    DXT3 = 11,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    RHalf = 15,
    RGHalf = 16,
    RGBAHalf = 17,
    RFloat = 18,
    RGFloat = 19,
    RGBAFloat = 20,
    Format21 = 21,
    Format22 = 22,
    RGBFloat = 23,
    CrunchFormat28 = 28,
    CrunchFormat29 = 29,
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    EAC_R = 41,
    EAC_R_SIGNED = 42,
    EAC_RG = 43,
    EAC_RG_SIGNED = 44,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_RGB_4x4 = 48,
    ASTC_RGB_5x5 = 49,
    ASTC_RGB_6x6 = 50,
    ASTC_RGB_8x8 = 51,
    ASTC_RGB_10x10 = 52,
    ASTC_RGB_12x12 = 53,
    ASTC_RGBA_4x4 = 54,
    ASTC_RGBA_5x5 = 55,
    ASTC_RGBA_6x6 = 56,
    ASTC_RGBA_8x8 = 57,
    ASTC_RGBA_10x10 = 58,
    ASTC_RGBA_12x12 = 59,
    Format60 = 60,
    Format61 = 61,

    // Internal: bytes A, B, G, R.
    ABGR32 = 1000,
    // Internal: 8-bit grey, only ever a row-conversion layout.
    Luminance8 = 1001,
};

// Formats 0 to 61 have a row in the per-format tables.
constexpr int32_t kTextureFormatTableSize = 62;

// Image allocations of the image code carry this many spare bytes after the last row.
constexpr int32_t ImageDataPaddingBytes = 16;

constexpr int32_t ToInt(const TextureFormat format)
{
    return static_cast<int32_t>(format);
}

// Bytes of one pixel; 0 for compressed, free and size-less numbers and for
// the internal layouts.
int32_t TextureFormatBytesPerPixel(TextureFormat format);
// Width x bytes per pixel, unaligned.
int64_t TextureFormatRowBytes(int32_t width, TextureFormat format);

bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
// Compressed formats whose blocks the CPU decoders understand.
bool IsDecodableTextureFormat(TextureFormat format);
bool HasAlphaTextureFormat(TextureFormat format);
bool IsHalfFormat(TextureFormat format);
bool IsFloatFormat(TextureFormat format);
// Formats an image view can hold pixels of.
bool IsViewableImageFormat(TextureFormat format);

// 4 for the 4x4-block formats, 1 for every other format (PVRTC and ASTC too).
int32_t TextureFormatBlockSize(TextureFormat format);
// Block edge of an ASTC format; 0 for every other format.
int32_t TextureFormatAstcBlockEdge(TextureFormat format);
// Bytes of one block of a 4x4-block or ASTC format (8 or 16); 0 otherwise.
int32_t TextureFormatBlockBytes(TextureFormat format);
// Smallest width and height at which an image of the format is stored and decoded.
int32_t TextureFormatMinimumSize(TextureFormat format);

// Sizes are 64-bit: a 16384 x 16384 RGBAFloat level alone is 4 GiB.
int64_t ImageByteSize(int32_t width, int32_t height, TextureFormat format);
int32_t MipLevelCount3D(int32_t width, int32_t height, int32_t depth);
int64_t MipChainByteSize(int32_t width, int32_t height, TextureFormat format, int32_t levelCount);
int64_t FullMipChainByteSize(int32_t width, int32_t height, TextureFormat format);
