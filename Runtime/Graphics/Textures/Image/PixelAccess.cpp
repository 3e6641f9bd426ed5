/*
 * Converts single pixels between texture formats and the two colour types, and builds image reads,
 * writes and bilinear samples on top. The load and store functions switch on the format and trust
 * their pointer; the image functions check or fold coordinates, find the pixel in tightly packed
 * rows and then call them. Block-compressed images take another path: DecodeCompressedRegion
 * unpacks the blocks around a rectangle into a temporary RGBA buffer, which its caller copies from
 * and gives back through FreeDecodedRegion. Compressed images can be read this way but not
 * written.
 */
#include "Runtime/Graphics/Textures/Image/PixelAccess.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/FloatToHalf.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Textures/Image/HalfConversion.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"

namespace
{
constexpr const char* kStoreFormatError =
    "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of float formats";
constexpr const char* kLoadFormatError = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, "
                                         "Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats.";

// Reciprocals of the largest value of an 8, 4, 5 and 6 bit field, so a full field becomes 1.0 up
// to float rounding.
constexpr float kInverse255 = 1.0f / 255.0f;
constexpr float kInverse15 = 1.0f / 15.0f;
constexpr float kInverse31 = 1.0f / 31.0f;
constexpr float kInverse63 = 1.0f / 63.0f;

// Clamped float to an n-bit field; NaN gives 0.
uint32_t PixelFloatToBits(const float value, const uint32_t maximum)
{
    if (value > 1.0f)
        return maximum;
    // Written as a negated comparison because every comparison with NaN is false; value < 0.0f
    // would let NaN through to the integer conversion.
    if (!(value >= 0.0f))
        return 0;
    // Adding 0.5 rounds to nearest: 0.5 with a maximum of 31 is 15.5, becomes 16.0 and is stored
    // as 16, where plain truncation would give 15.
    return uint32_t(value * float(maximum) + 0.5f);
}

// Assembled from bytes, low byte first, so the result depends neither on the host's byte order nor
// on the alignment of the pointer.
uint16_t PixelRead16(const uint8_t* p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

void PixelWrite16(uint8_t* p, const uint32_t value)
{
    p[0] = uint8_t(value);
    p[1] = uint8_t(value >> 8);
}

// Copied with memcpy because pixel data need not be aligned for a float. The index counts
// channels, not bytes.
float PixelReadFloat(const uint8_t* p, const int index)
{
    float value;
    std::memcpy(&value, p + index * 4, 4);
    return value;
}

void PixelWriteFloat(uint8_t* p, const int index, const float value)
{
    std::memcpy(p + index * 4, &value, 4);
}

float PixelReadHalf(const uint8_t* p, const int index)
{
    // HalfToFloat hands back the bit pattern of a float, which is reinterpreted here, not
    // converted as a number.
    return std::bit_cast<float>(HalfToFloat(PixelRead16(p + index * 2)));
}

// How many channels a half or float layout holds (0 for other formats).
int PixelFloatChannelCount(const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::RHalf:
    case TextureFormat::RFloat:
        return 1;
    case TextureFormat::RGHalf:
    case TextureFormat::RGFloat:
        return 2;
    case TextureFormat::RGBFloat:
        return 3;
    case TextureFormat::RGBAHalf:
    case TextureFormat::RGBAFloat:
        return 4;
    // ARGBFloat also ends here. Its alpha comes first, which the shared r, g, b, a loops cannot
    // express, so it has cases of its own where it is handled.
    default:
        return 0;
    }
}

// ETC and ASTC images, whose single texels are read by decoding one block.
bool IsTexelDecodableFormat(const TextureFormat format)
{
    // The range test relies on the ETC2 values being contiguous in the enum; a format inserted
    // between them would count as decodable too.
    return format == TextureFormat::ETC_RGB4 ||
           (format >= TextureFormat::ETC2_RGB && format <= TextureFormat::ETC2_RGBA8) ||
           TextureFormatAstcBlockEdge(format) != 0;
}

// Kept apart from the texel-decodable formats because DecodeCompressedRegion unpacks these images
// as a whole, never by single blocks.
bool IsPvrtcAccessFormat(const TextureFormat format)
{
    return format >= TextureFormat::PVRTC_RGB2 && format <= TextureFormat::PVRTC_RGBA4;
}

// Folds a coordinate into 0 to size - 1, by clamping or by wrapping. An empty dimension gives 0,
// which is not a valid index, so callers rule out empty images first.
int32_t ApplyCoordinateMode(const int32_t coordinate, const int32_t size, const bool clamp)
{
    if (size <= 0)
        return 0;
    if (clamp)
        return std::clamp(coordinate, 0, size - 1);
    // Wrapping adds enough whole sizes to make a negative coordinate positive before the remainder
    // is taken. With size 4, -1 adds 4 and gives 3; -9 has the quotient -2, adds 12 and also gives
    // 3. The 64-bit type keeps the sum from overflowing at the lowest int.
    int64_t c = coordinate;
    if (c < 0)
        c += (1 - c / size) * int64_t(size);
    return int32_t(c % size);
}

// Rows of an uncompressed image are TextureFormatRowBytes(width) apart; the
// image must hold them all.
bool HasUncompressedRows(const PixelAccessImage& image)
{
    const int64_t rowBytes = TextureFormatRowBytes(image.width, image.format);
    return image.data != nullptr && rowBytes > 0 && image.height > 0 &&
           uint64_t(rowBytes) * uint64_t(image.height) <= image.byteCount;
}

// Does no checking: x and y must lie inside the image, and HasUncompressedRows must have held. The
// row offset is computed in 64 bits because large images exceed the int range.
const uint8_t* PixelAddress(const PixelAccessImage& image, const int32_t x, const int32_t y)
{
    return image.data + int64_t(y) * TextureFormatRowBytes(image.width, image.format) +
           int64_t(x) * TextureFormatBytesPerPixel(image.format);
}

bool CheckRectangle(const PixelAccessImage& image, const int32_t x, const int32_t y, const int32_t blockWidth,
                    const int32_t blockHeight)
{
    ErrorAndReturnValueIf(blockWidth <= 0 || blockHeight <= 0, "Width and height must be positive", false);
    // Each failed edge formats its message over the last; the last one is logged.
    char message[255] = {};
    if (x < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d < 0)", y);
    // Widened to 64 bits, since an x near the largest int plus the width would overflow and could
    // slip past the comparison.
    if (int64_t(x) + blockWidth > image.width)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", x, blockWidth,
                      image.width);
    if (int64_t(y) + blockHeight > image.height)
        std::snprintf(message, sizeof(message), "Texture rectangle is out of bounds (%d + %d > %d)", y, blockHeight,
                      image.height);
    ErrorAndReturnValueIf(message[0] != '\0', message, false);
    return true;
}

bool CanDecodeRectangle(const PixelAccessImage& image, const int32_t x, const int32_t y, const int32_t blockWidth,
                        const int32_t blockHeight)
{
    if (IsTexelDecodableFormat(image.format))
        return true;
    // PVRTC qualifies only when the rectangle is the entire image. A partial rectangle returns
    // false, and ReadImageRectangle then ends in the unsupported format error.
    return IsPvrtcAccessFormat(image.format) && x == 0 && y == 0 && blockWidth == image.width &&
           blockHeight == image.height;
}

// Narrower than what the load functions accept: RFloat or BGR24, for example, can be read one
// pixel at a time through GetImagePixel but not as a rectangle.
bool IsReadableUncompressedFormat(const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
    case TextureFormat::RGB24:
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::RGB565:
    case TextureFormat::BGRA32:
    case TextureFormat::RGBAHalf:
    case TextureFormat::RGBAFloat:
        return true;
    default:
        return false;
    }
}

// The shared walk of GetImagePixels and GetImagePixels32: Store(index, r, g,
// b, a bytes) for decoded blocks, Load(index, pixel) for uncompressed pixels.
template <class StoreDecoded, class LoadPixel>
bool ReadImageRectangle(const PixelAccessImage& image, const int32_t x, const int32_t y, const int32_t blockWidth,
                        const int32_t blockHeight, StoreDecoded storeDecoded, LoadPixel loadPixel)
{
    // The checks before either loop are the only ways to fail, so a false result means no output
    // element was written.
    if (!CheckRectangle(image, x, y, blockWidth, blockHeight))
        return false;

    if (IsCompressedTextureFormat(image.format) && CanDecodeRectangle(image, x, y, blockWidth, blockHeight))
    {
        DecodedRegion region = DecodeCompressedRegion(image, x, y, blockWidth, blockHeight);
        // A failed decode has already released its buffer, so there is nothing to free on this
        // path.
        if (region.pixels == nullptr)
            return false;
        for (int32_t row = 0; row < blockHeight; ++row)
        {
            // The region starts on a block boundary, so the rectangle sits at an offset within it.
            // For one texel at (6, 5) with 4x4 blocks the region starts at (4, 4) and is 4 wide,
            // so reading starts at (1 * 4 + 2) * 4 = byte 24.
            const uint8_t* source = region.pixels + (int64_t(y - region.y + row) * region.width + (x - region.x)) * 4;
            for (int32_t column = 0; column < blockWidth; ++column, source += 4)
                storeDecoded(int64_t(row) * blockWidth + column, source);
        }
        FreeDecodedRegion(region);
        return true;
    }

    ErrorAndReturnValueIf(!IsReadableUncompressedFormat(image.format), kLoadFormatError, false);
    ErrorAndReturnValueIf(!HasUncompressedRows(image), "Texture data is smaller than its size", false);
    // The output is packed by the rectangle's width, not the image's: in a rectangle 3 wide, row 1
    // starts at index 3.
    for (int32_t row = 0; row < blockHeight; ++row)
    {
        for (int32_t column = 0; column < blockWidth; ++column)
            loadPixel(int64_t(row) * blockWidth + column, PixelAddress(image, x + column, y + row));
    }
    return true;
}

int32_t FloorToPixel(const float value)
{
    const float floored = std::floor(value);
    // Converting a float outside the int range is undefined, so both ends saturate. 2147483520 is
    // the largest float below 2 to the 31st. The negated test also sends NaN to INT32_MIN.
    if (!(floored > -2147483520.0f))
        return INT32_MIN;
    if (floored > 2147483520.0f)
        return INT32_MAX;
    return int32_t(floored);
}
} // namespace

uint16_t FloatToHalfTruncating(const float value)
{
    FloatToHalfTables& tables = GetFloatToHalfTables();
    // The tables are filled on first use, so the check has to come before any lookup.
    if (!tables.initialized)
        InitFloatToHalfTables();
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    const uint32_t exponent = (bits >> 23) & 0xFF;
    // Sign, exponent and mantissa are handled separately: the table gives the half's base for the
    // exponent, the sign moves from bit 31 to bit 15, and the mantissa is shifted down with its
    // low bits dropped instead of rounded. For -1.0f (0xBF800000) the exponent is 127 and the
    // mantissa 0, which leaves base[127] with 0x8000 set.
    return uint16_t(tables.base[exponent] | ((bits >> 16) & 0x8000) | ((bits & 0x7FFFFF) >> tables.shift[exponent]));
}

void StorePixelFromColor32(uint8_t* p, const ColorRGBA32& color, const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
        p[0] = color.a;
        return;
    case TextureFormat::ARGB4444:
        // Keeps the top four bits of each byte. Alpha 255, red 255, green 128 and blue 0 pack to
        // 0xFF80, which PixelWrite16 stores as 0x80, 0xFF.
        PixelWrite16(p, ((color.a >> 4) << 12) | ((color.r >> 4) << 8) | ((color.g >> 4) << 4) | (color.b >> 4));
        return;
    case TextureFormat::RGBA4444:
        PixelWrite16(p, ((color.r >> 4) << 12) | ((color.g >> 4) << 8) | ((color.b >> 4) << 4) | (color.a >> 4));
        return;
    case TextureFormat::RGB24:
        p[0] = color.r, p[1] = color.g, p[2] = color.b;
        return;
    case TextureFormat::BGR24:
        p[0] = color.b, p[1] = color.g, p[2] = color.r;
        return;
    case TextureFormat::RGBA32:
        p[0] = color.r, p[1] = color.g, p[2] = color.b, p[3] = color.a;
        return;
    case TextureFormat::ARGB32:
        p[0] = color.a, p[1] = color.r, p[2] = color.g, p[3] = color.b;
        return;
    case TextureFormat::BGRA32:
        p[0] = color.b, p[1] = color.g, p[2] = color.r, p[3] = color.a;
        return;
    case TextureFormat::ABGR32:
        p[0] = color.a, p[1] = color.b, p[2] = color.g, p[3] = color.r;
        return;
    case TextureFormat::RGB565:
        // Green keeps six bits, red and blue five. Red 255, green 128 and blue 0 give 31, 32 and
        // 0, packed as 0xFC00.
        PixelWrite16(p, ((color.r >> 3) << 11) | ((color.g >> 2) << 5) | (color.b >> 3));
        return;
    default:
        break;
    }

    // What remains are half and float layouts, which take as many leading channels as they hold,
    // scaled to 0 to 1. For any other format the error is logged and the pixel stays untouched.
    const int channels = PixelFloatChannelCount(format);
    ErrorAndReturnIf(channels == 0, kStoreFormatError);
    const uint8_t bytes[4] = {color.r, color.g, color.b, color.a};
    for (int c = 0; c < channels; ++c)
    {
        const float value = float(bytes[c]) * kInverse255;
        if (IsHalfFormat(format))
            PixelWrite16(p + c * 2, FloatToHalfTruncating(value));
        else
            PixelWriteFloat(p, c, value);
    }
}

void StorePixelFromColor(uint8_t* p, const ColorRGBAf& color, const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
        p[0] = uint8_t(PixelFloatToBits(color.a, 255));
        return;
    case TextureFormat::ARGB4444:
    case TextureFormat::RGBA4444:
    {
        // Rounds straight from the float to four bits, so the result can differ from going through
        // bytes: 0.95 gives 14 here, while its byte 242 shifted down by StorePixelFromColor32
        // gives 15.
        const uint32_t r = PixelFloatToBits(color.r, 15);
        const uint32_t g = PixelFloatToBits(color.g, 15);
        const uint32_t b = PixelFloatToBits(color.b, 15);
        const uint32_t a = PixelFloatToBits(color.a, 15);
        PixelWrite16(p, format == TextureFormat::ARGB4444 ? (a << 12) | (r << 8) | (g << 4) | b
                                                          : (r << 12) | (g << 8) | (b << 4) | a);
        return;
    }
    case TextureFormat::RGB565:
        PixelWrite16(p, (PixelFloatToBits(color.r, 31) << 11) | (PixelFloatToBits(color.g, 63) << 5) |
                            PixelFloatToBits(color.b, 31));
        return;
    case TextureFormat::RGB24:
    case TextureFormat::BGR24:
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::BGRA32:
    case TextureFormat::ABGR32:
        // Quantised to bytes once and passed on, so that the channel order of the byte formats is
        // defined in a single place.
        StorePixelFromColor32(
            p,
            ColorRGBA32(uint8_t(PixelFloatToBits(color.r, 255)), uint8_t(PixelFloatToBits(color.g, 255)),
                        uint8_t(PixelFloatToBits(color.b, 255)), uint8_t(PixelFloatToBits(color.a, 255))),
            format);
        return;
    case TextureFormat::ARGBFloat:
        PixelWriteFloat(p, 0, color.a);
        PixelWriteFloat(p, 1, color.r);
        PixelWriteFloat(p, 2, color.g);
        PixelWriteFloat(p, 3, color.b);
        return;
    default:
        break;
    }

    const int channels = PixelFloatChannelCount(format);
    ErrorAndReturnIf(channels == 0, kStoreFormatError);
    // Stored without clamping, unlike the integer formats: values above 1 or below 0 go to the
    // float layouts as they are and to the half layouts through the table conversion.
    const float values[4] = {color.r, color.g, color.b, color.a};
    for (int c = 0; c < channels; ++c)
    {
        if (IsHalfFormat(format))
            PixelWrite16(p + c * 2, FloatToHalfTruncating(values[c]));
        else
            PixelWriteFloat(p, c, values[c]);
    }
}

// Shares work with LoadPixelAsColor in both directions: float layouts are loaded there and
// converted here, byte layouts the other way round. The two sets of formats must stay disjoint, or
// the calls would recurse without end.
ColorRGBA32 LoadPixelAsColor32(const uint8_t* p, const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
        // Only alpha is stored, so the colour reads as white.
        return ColorRGBA32(255, 255, 255, p[0]);
    case TextureFormat::ARGB4444:
    {
        // Multiplying by 17 repeats the four bits in both halves of the byte, so 15 becomes 255
        // and 8 becomes 136 (0x88). The full range is reached, which a shift by four would not do.
        const uint16_t v = PixelRead16(p);
        return ColorRGBA32(uint8_t(((v >> 8) & 15) * 17), uint8_t(((v >> 4) & 15) * 17), uint8_t((v & 15) * 17),
                           uint8_t((v >> 12) * 17));
    }
    case TextureFormat::RGBA4444:
    {
        const uint16_t v = PixelRead16(p);
        return ColorRGBA32(uint8_t((v >> 12) * 17), uint8_t(((v >> 8) & 15) * 17), uint8_t(((v >> 4) & 15) * 17),
                           uint8_t((v & 15) * 17));
    }
    case TextureFormat::RGB24:
        return ColorRGBA32(p[0], p[1], p[2], 255);
    case TextureFormat::BGR24:
        return ColorRGBA32(p[2], p[1], p[0], 255);
    case TextureFormat::RGBA32:
        return ColorRGBA32(p[0], p[1], p[2], p[3]);
    case TextureFormat::ARGB32:
        return ColorRGBA32(p[1], p[2], p[3], p[0]);
    case TextureFormat::BGRA32:
        return ColorRGBA32(p[2], p[1], p[0], p[3]);
    case TextureFormat::ABGR32:
        return ColorRGBA32(p[3], p[2], p[1], p[0]);
    case TextureFormat::RGB565:
    {
        const uint16_t v = PixelRead16(p);
        const uint32_t r = v >> 11;
        const uint32_t g = (v >> 5) & 63;
        const uint32_t b = v & 31;
        // The top bits are repeated in the freed low bits, so that 31 becomes 248 | 7 = 255 and 0
        // stays 0. A middle value of 16 becomes 128 | 4 = 132.
        return ColorRGBA32(uint8_t((r << 3) | (r >> 2)), uint8_t((g << 2) | (g >> 4)), uint8_t((b << 3) | (b >> 2)),
                           255);
    }
    case TextureFormat::ARGBFloat:
        return ColorRGBA32(LoadPixelAsColor(p, format));
    default:
        if (PixelFloatChannelCount(format) != 0)
            return ColorRGBA32(LoadPixelAsColor(p, format));
        // An unsupported format reads as transparent black after the error, whereas the image
        // functions below return white for the cases they reject themselves.
        ErrorString(kLoadFormatError);
        return ColorRGBA32(0, 0, 0, 0);
    }
}

ColorRGBAf LoadPixelAsColor(const uint8_t* p, const TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
    case TextureFormat::RGB24:
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::BGR24:
    case TextureFormat::BGRA32:
    {
        const ColorRGBA32 c = LoadPixelAsColor32(p, format);
        return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
    }
    case TextureFormat::ARGB4444:
    case TextureFormat::RGBA4444:
    {
        // Both layouts differ only in which field holds which channel, so the fields are split by
        // position, n3 being the top four bits, and assigned at the end.
        const uint16_t v = PixelRead16(p);
        const float n3 = float(v >> 12) * kInverse15;
        const float n2 = float((v >> 8) & 15) * kInverse15;
        const float n1 = float((v >> 4) & 15) * kInverse15;
        const float n0 = float(v & 15) * kInverse15;
        return format == TextureFormat::ARGB4444 ? ColorRGBAf(n2, n1, n0, n3) : ColorRGBAf(n3, n2, n1, n0);
    }
    case TextureFormat::RGB565:
    {
        const uint16_t v = PixelRead16(p);
        return ColorRGBAf(float(v >> 11) * kInverse31, float((v >> 5) & 63) * kInverse63, float(v & 31) * kInverse31,
                          1.0f);
    }
    case TextureFormat::RHalf:
        // Channels the layout does not hold read as 1, alpha included, so a stored 0.25 comes back
        // as (0.25, 1, 1, 1).
        return ColorRGBAf(PixelReadHalf(p, 0), 1.0f, 1.0f, 1.0f);
    case TextureFormat::RGHalf:
        return ColorRGBAf(PixelReadHalf(p, 0), PixelReadHalf(p, 1), 1.0f, 1.0f);
    case TextureFormat::RGBAHalf:
        return ColorRGBAf(PixelReadHalf(p, 0), PixelReadHalf(p, 1), PixelReadHalf(p, 2), PixelReadHalf(p, 3));
    case TextureFormat::RFloat:
        return ColorRGBAf(PixelReadFloat(p, 0), 1.0f, 1.0f, 1.0f);
    case TextureFormat::RGFloat:
        return ColorRGBAf(PixelReadFloat(p, 0), PixelReadFloat(p, 1), 1.0f, 1.0f);
    case TextureFormat::RGBFloat:
        return ColorRGBAf(PixelReadFloat(p, 0), PixelReadFloat(p, 1), PixelReadFloat(p, 2), 1.0f);
    case TextureFormat::RGBAFloat:
        return ColorRGBAf(PixelReadFloat(p, 0), PixelReadFloat(p, 1), PixelReadFloat(p, 2), PixelReadFloat(p, 3));
    case TextureFormat::ARGBFloat:
        return ColorRGBAf(PixelReadFloat(p, 1), PixelReadFloat(p, 2), PixelReadFloat(p, 3), PixelReadFloat(p, 0));
    default:
        ErrorString(kLoadFormatError);
        return ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f);
    }
}

// Checks neither the coordinates nor the view: the caller passes a view with pixels and a position
// inside it. Unlike the functions on PixelAccessImage, it takes the row address from the view.
ColorRGBAf ReadImagePixel(const ImageView& view, const int32_t x, const int32_t y)
{
    return LoadPixelAsColor(view.GetRow(y) + int64_t(x) * TextureFormatBytesPerPixel(view.GetFormat()),
                            view.GetFormat());
}

// The view is const but its pixels are written through GetRow. Coordinates outside the view are
// not skipped; they are clamped or wrapped and change a pixel inside it.
void SetImagePixel(const ImageView& view, int32_t x, int32_t y, const bool clamp, const ColorRGBAf& color)
{
    if (view.IsEmpty())
        return;
    if (x < 0 || x >= view.GetWidth())
        x = ApplyCoordinateMode(x, view.GetWidth(), clamp);
    if (y < 0 || y >= view.GetHeight())
        y = ApplyCoordinateMode(y, view.GetHeight(), clamp);
    StorePixelFromColor(view.GetRow(y) + int64_t(x) * TextureFormatBytesPerPixel(view.GetFormat()), color,
                        view.GetFormat());
}

// Falls back to white whenever there is nothing to read. Coordinates are folded first, so both the
// block decode and the address calculation below see positions inside the image.
ColorRGBAf GetImagePixel(const PixelAccessImage& image, const bool clamp, int32_t x, int32_t y)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return white;
    if (x < 0 || x >= image.width)
        x = ApplyCoordinateMode(x, image.width, clamp);
    if (y < 0 || y >= image.height)
        y = ApplyCoordinateMode(y, image.height, clamp);

    if (IsTexelDecodableFormat(image.format))
    {
        // Decodes the complete block around the texel on each call, so reading many texels is
        // cheaper through one rectangle. The colour is copied out before the buffer is released.
        DecodedRegion region = DecodeCompressedRegion(image, x, y, 1, 1);
        if (region.pixels == nullptr)
            return white;
        const uint8_t* const texel = region.pixels + (int64_t(y - region.y) * region.width + (x - region.x)) * 4;
        const ColorRGBAf color(texel[0] / 255.0f, texel[1] / 255.0f, texel[2] / 255.0f, texel[3] / 255.0f);
        FreeDecodedRegion(region);
        return color;
    }
    // PVRTC ends here as well, since reading one texel would mean unpacking the whole image.
    ErrorAndReturnValueIf(IsCompressedTextureFormat(image.format), kLoadFormatError, white);
    if (!HasUncompressedRows(image))
        return white;
    return LoadPixelAsColor(PixelAddress(image, x, y), image.format);
}

ColorRGBAf GetImagePixelBilinear(const PixelAccessImage& image, const bool clamp, const float u, const float v)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    // No half-texel shift is applied: with a width of 4, u = 0.5 gives x = 2.0 and returns texel 2
    // unblended, and u = 0.625 gives 2.5, an even mix of texels 2 and 3.
    const float x = u * float(image.width);
    const float y = v * float(image.height);
    const int32_t x0 = FloorToPixel(x);
    const int32_t y0 = FloorToPixel(y);
    const float fx = x - std::floor(x);
    const float fy = y - std::floor(y);

    ErrorAndReturnValueIf(IsCompressedTextureFormat(image.format) && !IsTexelDecodableFormat(image.format),
                          kLoadFormatError, white);

    ColorRGBAf texels[4];
    const bool footprintInside =
        x0 >= 0 && y0 >= 0 && int64_t(x0) + 2 <= image.width && int64_t(y0) + 2 <= image.height;
    // When all four texels lie inside a block-compressed image, one 2x2 read replaces four
    // separate decodes. Footprints over an edge need the coordinates folded, so they take the
    // single reads, as do uncompressed images and a failed 2x2 read.
    if (!(IsTexelDecodableFormat(image.format) && footprintInside && GetImagePixels(image, x0, y0, 2, 2, texels)))
    {
        // Coordinates one past the largest int wrap or clamp like any other.
        const int32_t x1 = x0 == INT32_MAX ? x0 : x0 + 1;
        const int32_t y1 = y0 == INT32_MAX ? y0 : y0 + 1;
        texels[0] = GetImagePixel(image, clamp, x0, y0);
        texels[1] = GetImagePixel(image, clamp, x1, y0);
        texels[2] = GetImagePixel(image, clamp, x0, y1);
        texels[3] = GetImagePixel(image, clamp, x1, y1);
    }

    // Blends along x within both rows, then along y between them; the arguments run (x0, y0), (x1,
    // y0), (x0, y1), (x1, y1), the order of texels. With fx = 0.25 and fy = 0, values 0 and 1 in
    // the first row give 0.25.
    const auto mix = [&](const float c00, const float c10, const float c01, const float c11)
    { return (c00 * (1.0f - fx) + c10 * fx) * (1.0f - fy) + (c01 * (1.0f - fx) + c11 * fx) * fy; };
    return ColorRGBAf(mix(texels[0].r, texels[1].r, texels[2].r, texels[3].r),
                      mix(texels[0].g, texels[1].g, texels[2].g, texels[3].g),
                      mix(texels[0].b, texels[1].b, texels[2].b, texels[3].b),
                      mix(texels[0].a, texels[1].a, texels[2].a, texels[3].a));
}

bool GetImagePixels(const PixelAccessImage& image, const int32_t x, const int32_t y, const int32_t blockWidth,
                    const int32_t blockHeight, ColorRGBAf* colors)
{
    // The array must have room for blockWidth * blockHeight colours. Decoded blocks arrive as RGBA
    // bytes whatever the image format, hence one callback without a format and one that captures
    // it.
    return ReadImageRectangle(
        image, x, y, blockWidth, blockHeight,
        [colors](const int64_t index, const uint8_t* rgba)
        { colors[index] = ColorRGBAf(rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f); },
        [colors, format = image.format](const int64_t index, const uint8_t* pixel)
        { colors[index] = LoadPixelAsColor(pixel, format); });
}

bool GetImagePixels32(const PixelAccessImage& image, const int32_t x, const int32_t y, const int32_t blockWidth,
                      const int32_t blockHeight, ColorRGBA32* colors)
{
    // Byte formats stay bytes all the way here, without the detour through floats that
    // GetImagePixels takes.
    return ReadImageRectangle(
        image, x, y, blockWidth, blockHeight,
        [colors](const int64_t index, const uint8_t* rgba)
        { colors[index] = ColorRGBA32(rgba[0], rgba[1], rgba[2], rgba[3]); },
        [colors, format = image.format](const int64_t index, const uint8_t* pixel)
        { colors[index] = LoadPixelAsColor32(pixel, format); });
}

bool SetImagePixels(const PixelAccessImage& image, const int32_t x, const int32_t y, const int32_t blockWidth,
                    const int32_t blockHeight, const int64_t colorCount, const ColorRGBAf* colors)
{
    ErrorAndReturnValueIf(IsCompressedTextureFormat(image.format), kStoreFormatError, false);
    ErrorAndReturnValueIf(blockWidth <= 0 || blockHeight <= 0, "Width and height must be positive", false);
    // Computed in 64 bits, so a huge rectangle cannot overflow to a small count and pass. Extra
    // colours are ignored.
    ErrorAndReturnValueIf(colorCount < int64_t(blockWidth) * blockHeight, "Array size must be at least width*height",
                          false);
    ErrorAndReturnValueIf(x < 0 || y < 0 || int64_t(x) + blockWidth > image.width ||
                              int64_t(y) + blockHeight > image.height,
                          "Texture rectangle is out of bounds", false);

    // Accepts fewer formats than StorePixelFromColor, BGRA32 being one it leaves out. Everything
    // let through has a case there, so the loop cannot stop on a format error halfway.
    switch (image.format)
    {
    case TextureFormat::Alpha8:
    case TextureFormat::RGB24:
    case TextureFormat::RGBA32:
    case TextureFormat::ARGB32:
    case TextureFormat::RGB565:
    case TextureFormat::RHalf:
    case TextureFormat::RGHalf:
    case TextureFormat::RGBAHalf:
    case TextureFormat::RFloat:
    case TextureFormat::RGFloat:
    case TextureFormat::RGBAFloat:
        break;
    default:
        ErrorString(kStoreFormatError);
        return false;
    }
    ErrorAndReturnValueIf(!HasUncompressedRows(image), "Texture data is smaller than its size", false);

    // Float layouts take the channels they have, unconverted, as the store does.
    for (int32_t row = 0; row < blockHeight; ++row)
    {
        for (int32_t column = 0; column < blockWidth; ++column)
        {
            // The image description gives read-only access to its data, so the caller must make
            // sure that the memory behind it is really writable.
            uint8_t* const pixel = const_cast<uint8_t*>(PixelAddress(image, x + column, y + row));
            StorePixelFromColor(pixel, colors[int64_t(row) * blockWidth + column], image.format);
        }
    }
    return true;
}

// The returned region covers whole blocks, so it can be larger than the request and even reach
// past the image's edge; callers subtract region.x and region.y to find their texels. Null pixels
// mean failure. Otherwise the caller owns the buffer.
DecodedRegion DecodeCompressedRegion(const PixelAccessImage& image, const int32_t x, const int32_t y,
                                     const int32_t width, const int32_t height)
{
    DecodedRegion region = {};
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 || width <= 0 || height <= 0 || x < 0 || y < 0 ||
        int64_t(x) + width > image.width || int64_t(y) + height > image.height)
    {
        ErrorString("Compressed texture region is outside the texture");
        return region;
    }

    if (IsPvrtcAccessFormat(image.format))
    {
        // x and y stay 0 and the size is the full image, whatever rectangle was asked for, so the
        // callers' offset calculation works unchanged.
        region.width = image.width;
        region.height = image.height;
        region.blockEdge = image.width;
        region.pixels =
            static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::TempAlloc, size_t(image.width) * size_t(image.height) * 4));
        if (!DecompressImage(image.format, image.width, image.height, image.data, image.byteCount, image.width,
                             image.height, region.pixels))
            FreeDecodedRegion(region);
        return region;
    }

    const int32_t astcEdge = TextureFormatAstcBlockEdge(image.format);
    // Formats without an ASTC block size use 4x4 blocks; the check below rejects those that are
    // not ETC.
    const int32_t edge = astcEdge != 0 ? astcEdge : 4;
    const int32_t blockBytes = TextureFormatBlockBytes(image.format);
    ErrorAndReturnValueIf(!IsTexelDecodableFormat(image.format) || blockBytes == 0, kLoadFormatError, region);

    // Start rounds down and end rounds up to block boundaries. With edge 4, x = 3 and width 2
    // touch two blocks: the region starts at 0 and is (3 + 2 - 0 + 3) / 4 * 4 = 8 wide.
    region.x = x - x % edge;
    region.y = y - y % edge;
    region.width = (x + width - region.x + edge - 1) / edge * edge;
    region.height = (y + height - region.y + edge - 1) / edge * edge;
    region.blockEdge = edge;
    region.pixels =
        static_cast<uint8_t*>(DEROZ_MALLOC(MemoryLabel::TempAlloc, size_t(region.width) * size_t(region.height) * 4));

    // Whole blocks a row, also when the width is not a multiple of the edge.
    const int64_t blockRowBytes = int64_t((image.width + edge - 1) / edge) * blockBytes;
    // Decodes one row of blocks at a time, because in the image these rows are blockRowBytes
    // apart, which is more than the region's own width when it covers only part of the image.
    for (int32_t row = 0; row < region.height / edge; ++row)
    {
        // An image 10 wide with edge 4 has 3 blocks a row; at 8 bytes each a row takes 24 bytes,
        // and the block at texel (4, 4) starts at 24 + 8 = 32.
        const int64_t offset = int64_t(region.y / edge + row) * blockRowBytes + int64_t(region.x / edge) * blockBytes;
        // Compared before subtracting, since the sizes are unsigned and an offset past the end
        // would wrap to a huge count.
        const size_t available = uint64_t(offset) < image.byteCount ? image.byteCount - size_t(offset) : 0;
        uint8_t* const target = region.pixels + int64_t(row) * edge * region.width * 4;
        if (available == 0 || !DecompressImage(image.format, region.width, edge, image.data + offset, available,
                                               region.width, edge, target))
        {
            if (available == 0)
                ErrorString("Compressed texture data is smaller than its size");
            // One failed row discards those already decoded, so a region is either complete or has
            // null pixels.
            FreeDecodedRegion(region);
            return region;
        }
    }
    return region;
}

void FreeDecodedRegion(DecodedRegion& region)
{
    if (region.pixels != nullptr)
        DEROZ_FREE(MemoryLabel::TempAlloc, region.pixels);
    // Nulling the pointer makes a second call harmless and doubles as the failure mark that
    // callers test. Position and size are left as they were.
    region.pixels = nullptr;
}

// Rebuilds a normal in place from two stored components, X in the fourth byte and Y in the second.
// Bytes are addressed by position for any format with 4 bytes per pixel; other formats and empty
// views are left alone.
void UnpackNormalMapImage(const ImageView& view)
{
    if (view.IsEmpty() || TextureFormatBytesPerPixel(view.GetFormat()) != 4)
        return;
    for (int32_t y = 0; y < view.GetHeight(); ++y)
    {
        uint8_t* p = view.GetRow(y);
        for (int32_t x = 0; x < view.GetWidth(); ++x, p += 4)
        {
            const float nx = p[3] / 255.0f * 2.0f - 1.0f;
            const float ny = p[1] / 255.0f * 2.0f - 1.0f;
            // The squared length left for Z in a unit normal. It turns negative when X and Y are
            // already too long, for example with both bytes at 255, and Z is then written as 0
            // instead of taking the root.
            const float squared = 1.0f - nx * nx - ny * ny;
            // X has to be moved before the fourth byte is overwritten with 255 below. Y already
            // sits in its final place.
            p[0] = p[3];
            p[2] = squared > 0.0f ? uint8_t(std::min(255.0f, std::sqrt(squared) * 255.0f)) : 0;
            p[3] = 255;
        }
    }
}
