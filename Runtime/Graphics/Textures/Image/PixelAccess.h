#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

class ImageView;
struct ColorRGBA32;
struct ColorRGBAf;

// Format-aware reads and writes of single pixels and rectangles of a
// texture's CPU image; the texture classes check readability and choose the
// level. Arrays are row-major, block width entries a row, rows in memory
// order (row 0 is the image's first row). Errors are logged; a refused call
// changes nothing and returns false (white for single reads).

// One level of a texture's pixels: uncompressed rows of
// TextureFormatRowBytes(width), or compressed blocks. byteCount bounds every
// read, so that block offsets computed from the size never leave the data.
struct PixelAccessImage
{
    uint8_t* data;
    size_t byteCount;
    int32_t width;
    int32_t height;
    TextureFormat format;
};

// One pixel (p points at it) from 8-bit or float channels.
void StorePixelFromColor32(uint8_t* p, const ColorRGBA32& color, TextureFormat format);
void StorePixelFromColor(uint8_t* p, const ColorRGBAf& color, TextureFormat format);
ColorRGBA32 LoadPixelAsColor32(const uint8_t* p, TextureFormat format);
ColorRGBAf LoadPixelAsColor(const uint8_t* p, TextureFormat format);

// Half conversion of the pixel stores: drops the extra mantissa bits.
uint16_t FloatToHalfTruncating(float value);

// No coordinate checks.
ColorRGBAf ReadImagePixel(const ImageView& view, int32_t x, int32_t y);
// Outside coordinates are clamped to the edge, or wrapped when clamp is false.
void SetImagePixel(const ImageView& view, int32_t x, int32_t y, bool clamp, const ColorRGBAf& color);

ColorRGBAf GetImagePixel(const PixelAccessImage& image, bool clamp, int32_t x, int32_t y);
// Bilinear between the four texels around (u x width, v x height); no
// half-texel shift.
ColorRGBAf GetImagePixelBilinear(const PixelAccessImage& image, bool clamp, float u, float v);
bool GetImagePixels(const PixelAccessImage& image, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                    ColorRGBAf* colors);
bool GetImagePixels32(const PixelAccessImage& image, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                      ColorRGBA32* colors);
bool SetImagePixels(const PixelAccessImage& image, int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                    int64_t colorCount, const ColorRGBAf* colors);

// The blocks covering a rectangle of a compressed image, decoded to RGBA32.
struct DecodedRegion
{
    // width x height x 4 bytes under MemoryLabel::TempAlloc; the caller
    // frees it with FreeDecodedRegion.
    uint8_t* pixels;
    // The image pixel at the region's first byte (block-aligned).
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    // Block edge used: 4, the ASTC edge, or the image width for PVRTC (whose
    // whole image is decoded).
    int32_t blockEdge;
};

// Decodes the blocks under (x, y, width, height), which must lie inside the
// image. Null pixels (and an error) when the format has no decoder or the
// data is short.
DecodedRegion DecodeCompressedRegion(const PixelAccessImage& image, int32_t x, int32_t y, int32_t width,
                                     int32_t height);
void FreeDecodedRegion(DecodedRegion& region);

// Rebuilds a three-component normal from a two-channel one (x in byte 3, y in
// byte 1) in every pixel of a 4-byte image.
void UnpackNormalMapImage(const ImageView& view);
