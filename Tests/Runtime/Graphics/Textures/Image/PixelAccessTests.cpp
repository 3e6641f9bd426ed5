/*
 * Checks reading, writing and decoding of pixels against fixed values or a decode of the whole
 * image. Tests on images build a PixelTestImage, which keeps the bytes together with the record
 * pointing at them, hand the record to the accessors and compare what comes back. Refused calls
 * show in the return value or a white colour, and often in the messages gathered by a LogCapture
 * created before the call. CoordinateImage, AstcQuadrants and EtcPatternImage have texels that
 * depend on their position, so that a read from the wrong place is noticed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "CompressedTestBlocks.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/LightmapDecode.h"
#include "Runtime/Graphics/Textures/Image/PixelAccess.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"
#include "Support/LogCapture.h"

namespace
{
// Pixels of an uncompressed or compressed image, with the record the
// accessors take.
struct PixelTestImage
{
    // The vector is moved in first and the record then takes its address and size, so bytes has to
    // stay declared before image.
    PixelTestImage(const int32_t width, const int32_t height, const TextureFormat format, std::vector<uint8_t> data)
        : bytes(std::move(data)), image{bytes.data(), bytes.size(), width, height, format}
    {
    }
    // Zero-filled, with one row of bytes for each row of pixels. That suits the uncompressed
    // formats it is used with here; block formats pass their data to the other constructor.
    PixelTestImage(const int32_t width, const int32_t height, const TextureFormat format)
        : PixelTestImage(width, height, format,
                         std::vector<uint8_t>(size_t(TextureFormatRowBytes(width, format)) * height, 0))
    {
    }

    std::vector<uint8_t> bytes;
    // Points into bytes. Moving the struct keeps the pointer valid, since the new vector takes
    // over the same buffer, but a copy would still point at the bytes of its source.
    PixelAccessImage image;
};

// An RGBA32 image whose pixel (x, y) is (x, y, 7, 255).
PixelTestImage CoordinateImage(const int32_t width, const int32_t height)
{
    PixelTestImage result(width, height, TextureFormat::RGBA32);
    for (int32_t y = 0; y < height; ++y)
    {
        for (int32_t x = 0; x < width; ++x)
        {
            // Rows follow each other without padding: in an image 4 wide, pixel (3, 1) starts at
            // byte (1 * 4 + 3) * 4 = 28.
            uint8_t* const p = result.bytes.data() + (size_t(y) * width + x) * 4;
            p[0] = uint8_t(x), p[1] = uint8_t(y), p[2] = 7, p[3] = 255;
        }
    }
    return result;
}

ColorRGBAf Bytes(const int r, const int g, const int b, const int a)
{
    return ColorRGBAf(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
}

// Four 6 x 6 constant ASTC blocks, red, green, blue and white.
PixelTestImage AstcQuadrants()
{
    std::vector<uint8_t> blocks;
    // Blocks go row by row: red covers x 0 to 5 and y 0 to 5, green lies to its right, blue below
    // it and white diagonally opposite.
    AppendAstcConstantBlock(blocks, 0xFFFF, 0, 0, 0xFFFF);
    AppendAstcConstantBlock(blocks, 0, 0xFFFF, 0, 0xFFFF);
    AppendAstcConstantBlock(blocks, 0, 0, 0xFFFF, 0xFFFF);
    AppendAstcConstantBlock(blocks, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
    return PixelTestImage(12, 12, TextureFormat::ASTC_RGBA_6x6, std::move(blocks));
}

// 8 x 8 ETC2 image of four differential blocks whose texels carry their
// index (i = 4x + y within the block) as a table-7 modifier pattern.
PixelTestImage EtcPatternImage()
{
    std::vector<uint8_t> blocks;
    for (int b = 0; b < 4; ++b)
    {
        // The first argument is 8, 12, 16 and 20 in turn, so a texel taken from the wrong block
        // can be told from the right one.
        uint64_t word = EtcDifferentialWord(uint32_t(8 + 4 * b), 0, 16, 0, 16, 0, 7, 7, false, true);
        // The stored index is i % 4, the row within the block: i = 6 is the texel x = 1, y = 2 and
        // gets index 2.
        for (int i = 0; i < 16; ++i)
            word = EtcWithIndex(word, i / 4, i % 4, i % 4);
        AppendEtcWord(blocks, word);
    }
    return PixelTestImage(8, 8, TextureFormat::ETC2_RGB, std::move(blocks));
}
} // namespace

TEST(PixelAccessTests, EdgeCases)
{
    struct Case
    {
        const char* name;
        std::function<void(LogCapture&)> check;
    };
    const Case cases[] = {
        {"repeat wraps x = -1 to the last column, clamp to the first",
         [](LogCapture&)
         {
             // The flag is true for clamp and false for repeat. Repeat has to work for negative
             // and for large coordinates: with 4 columns and 2 rows, x = -8 wraps to 0 and y = 5
             // wraps to 1.
             const PixelTestImage image = CoordinateImage(4, 2);
             EXPECT_EQ(GetImagePixel(image.image, false, -1, 1), Bytes(3, 1, 7, 255));
             EXPECT_EQ(GetImagePixel(image.image, true, -1, 1), Bytes(0, 1, 7, 255));
             EXPECT_EQ(GetImagePixel(image.image, false, -8, 5), Bytes(0, 1, 7, 255));
         }},
        {"DXT1 texels are white with the compressed-format error",
         [](LogCapture& log)
         {
             // One block of zeros would decode to black, so white can only come from the fallback
             // for a format that is not supported.
             const PixelTestImage image(4, 4, TextureFormat::DXT1, std::vector<uint8_t>(8, 0));
             EXPECT_EQ(GetImagePixel(image.image, true, 1, 1), ColorRGBAf(1, 1, 1, 1));
             EXPECT_NE(log.Text().find("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, "
                                       "Alpha8, RGBAFloat, RGBAHalf or one of supported compressed formats."),
                       std::string::npos);
         }},
        {"ASTC 6x6 at (7, 7) reads the block at (6, 6)",
         [](LogCapture&)
         {
             // Texel (7, 7) falls in block column 7 / 6 = 1 and row 1, the fourth block. Texel (5,
             // 7) is still in column 0, so it reads the third, blue one.
             const PixelTestImage image = AstcQuadrants();
             EXPECT_EQ(GetImagePixel(image.image, true, 7, 7), Bytes(255, 255, 255, 255));
             EXPECT_EQ(GetImagePixel(image.image, true, 5, 7), Bytes(0, 0, 255, 255));
         }},
        {"the right-edge message is formatted last",
         [](LogCapture& log)
         {
             const PixelTestImage image = CoordinateImage(4, 4);
             ColorRGBAf colors[8];
             // The rectangle breaks both limits, as -1 < 0 and -1 + 8 = 7 > 4, but only the
             // message for the right edge may appear.
             EXPECT_FALSE(GetImagePixels(image.image, -1, 0, 8, 1, colors));
             EXPECT_NE(log.Text().find("Texture rectangle is out of bounds (-1 + 8 > 4)"), std::string::npos)
                 << log.Text();
             EXPECT_EQ(log.Text().find("(-1 < 0)"), std::string::npos);
         }},
        {"SetImagePixels needs width x height colours",
         [](LogCapture& log)
         {
             PixelTestImage image = CoordinateImage(4, 4);
             // The call needs 2 * 3 = 6 colours and gets 5. The copy proves that it fails before
             // writing anything, not after the first five pixels.
             const std::vector<uint8_t> before = image.bytes;
             const std::vector<ColorRGBAf> colors(5, ColorRGBAf(1, 0, 0, 1));
             EXPECT_FALSE(SetImagePixels(image.image, 0, 0, 2, 3, 5, colors.data()));
             EXPECT_NE(log.Text().find("Array size must be at least width*height"), std::string::npos);
             EXPECT_EQ(image.bytes, before);
         }},
        {"SetImagePixels refuses BGRA32",
         [](LogCapture& log)
         {
             PixelTestImage image(2, 2, TextureFormat::BGRA32);
             // Four colours are enough for 2 x 2 pixels, so the size check cannot be the cause of
             // the refusal. The format itself can be read, and StorePixelFromColor32 stores it in
             // a later test.
             const std::vector<ColorRGBAf> colors(4, ColorRGBAf(1, 0, 0, 1));
             EXPECT_FALSE(SetImagePixels(image.image, 0, 0, 2, 2, 4, colors.data()));
             EXPECT_NE(log.Text().find("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or "
                                       "one of float formats"),
                       std::string::npos);
         }},
        {"RGB565 stores clamp each channel",
         [](LogCapture&)
         {
             uint8_t pixel[2] = {};
             StorePixelFromColor(pixel, ColorRGBAf(1.2f, 0.5f, -1.0f, 1.0f), TextureFormat::RGB565);
             // The low byte comes first. Red 1.2 is held at 31 and blue -1 at 0; green 0.5 * 63 =
             // 31.5 has to come out as 32, not 31.
             const uint32_t value = uint32_t(pixel[0] | (pixel[1] << 8));
             EXPECT_EQ(value >> 11, 31u);
             EXPECT_EQ((value >> 5) & 63, 32u);
             EXPECT_EQ(value & 31, 0u);
         }},
        {"RHalf 0x3800 loads as (0.5, 1, 1, 1)",
         [](LogCapture&)
         {
             const uint8_t pixel[2] = {0x00, 0x38};
             EXPECT_EQ(LoadPixelAsColor(pixel, TextureFormat::RHalf), ColorRGBAf(0.5f, 1, 1, 1));
         }},
        {"bilinear at (0, 0) is texel (0, 0)",
         [](LogCapture&)
         {
             const PixelTestImage image = CoordinateImage(4, 4);
             // A sampler with texel centres at half coordinates would blend neighbours in here.
             // The exact colour shows that coordinate 0 lands on the texel itself.
             EXPECT_EQ(GetImagePixelBilinear(image.image, false, 0.0f, 0.0f), Bytes(0, 0, 7, 255));
         }},
        {"RGBM decode parameters in linear space",
         [](LogCapture&) { EXPECT_EQ(LightmapDecodeParams(2, true), Vector4f(34.493244f, 2.2f, 0.0f, 0.0f)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps messages of earlier cases out of the searches, above
        // all where a message has to be absent.
        LogCapture log;
        c.check(log);
    }
}

TEST(PixelAccessTests, CompressedRectanglesMatchTheWholeImageDecode)
{
    const PixelTestImage etc = EtcPatternImage();
    std::vector<uint8_t> whole(8 * 8 * 4);
    ASSERT_TRUE(DecompressImage(TextureFormat::ETC2_RGB, 8, 8, etc.bytes.data(), etc.bytes.size(), 8, 8, whole.data()));

    // A rectangle across all four blocks, not aligned to them.
    ColorRGBA32 colors[5 * 3];
    // Columns 2 to 6 and rows 3 to 5 cross the block borders at x = 4 and y = 4, so pieces of
    // every block have to be put together.
    ASSERT_TRUE(GetImagePixels32(etc.image, 2, 3, 5, 3, colors));
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            // The rectangle's own offset is added before the row width of 8 is applied: x = 4, y =
            // 2 is texel (6, 5), at byte (5 * 8 + 6) * 4 = 184.
            const uint8_t* const expected = whole.data() + ((3 + y) * 8 + 2 + x) * 4;
            EXPECT_EQ(colors[y * 5 + x], ColorRGBA32(expected[0], expected[1], expected[2], expected[3])) << x << y;
        }
    }
    // Single texels and bilinear samples inside one block pick the same bytes.
    const uint8_t* const texel = whole.data() + (6 * 8 + 5) * 4;
    EXPECT_EQ(GetImagePixel(etc.image, true, 5, 6), Bytes(texel[0], texel[1], texel[2], texel[3]));
    // 5/8 and 6/8 are exact as floats and give 5 and 6 when multiplied by 8, so no share of a
    // neighbouring texel enters the result.
    EXPECT_EQ(GetImagePixelBilinear(etc.image, true, 5.0f / 8.0f, 6.0f / 8.0f),
              Bytes(texel[0], texel[1], texel[2], texel[3]));

    // PVRTC rectangles decode only as the whole image.
    std::vector<uint8_t> pvrtc;
    // PVRTC blends the colours of neighbouring blocks. With four equal blocks the blend is the
    // same red everywhere, so the expected value does not depend on it.
    for (int i = 0; i < 4; ++i)
        AppendPvrtcBlock(pvrtc, 0, PvrtcOpaqueColors(31, 0, 0, 31, 0, 0));
    const PixelTestImage pvrtcImage(8, 8, TextureFormat::PVRTC_RGB4, pvrtc);
    std::vector<ColorRGBAf> all(64);
    EXPECT_TRUE(GetImagePixels(pvrtcImage.image, 0, 0, 8, 8, all.data()));
    EXPECT_EQ(all[63], ColorRGBAf(1, 0, 0, 1));
    LogCapture log;
    // Even a rectangle that covers exactly one 4 x 4 block is refused.
    EXPECT_FALSE(GetImagePixels(pvrtcImage.image, 0, 0, 4, 4, all.data()));
}

TEST(PixelAccessTests, CompressedReadsStopAtTheData)
{
    // 8 x 8 ETC needs four blocks; two are there.
    PixelTestImage etc = EtcPatternImage();
    // Only the record is shortened; the vector still holds all 32 bytes. A reader that ignored
    // byteCount would therefore succeed, and the expectations below would catch it.
    etc.image.byteCount = 16;
    LogCapture log;
    ColorRGBA32 colors[4];
    EXPECT_TRUE(GetImagePixels32(etc.image, 0, 0, 2, 2, colors));
    // Texel (4, 4) belongs to the fourth block, bytes 24 to 31, beyond the 16 that count. The 2 x
    // 2 rectangle at the origin needs only the first 8.
    EXPECT_FALSE(GetImagePixels32(etc.image, 4, 4, 2, 2, colors));
    // A single read has no return value for failure, so it gives white, as for an unsupported
    // format.
    EXPECT_EQ(GetImagePixel(etc.image, true, 6, 6), ColorRGBAf(1, 1, 1, 1));
    EXPECT_FALSE(log.Entries().empty());
}

TEST(PixelAccessTests, StoresAndLoadsFollowEachLayout)
{
    struct Case
    {
        TextureFormat format;
        ColorRGBA32 stored;
        std::vector<uint8_t> bytes;
        // Differs from stored where the layout loses something: channels it lacks load as 255, and
        // 4 bits widen by repeating the digit, so 0x12 is kept as 1 and loads as 0x11.
        ColorRGBA32 loaded;
    };
    // Packed layouts are listed low byte first. RGB565 of (0xFF, 0x80, 0x08) has the fields 31, 32
    // and 1, giving the word 0xFC01; green 32 widens to (32 << 2) | (32 >> 4) = 0x82.
    const Case cases[] = {
        {TextureFormat::Alpha8, ColorRGBA32(1, 2, 3, 200), {200}, ColorRGBA32(255, 255, 255, 200)},
        {TextureFormat::ARGB4444,
         ColorRGBA32(0x12, 0x34, 0x56, 0x78),
         {0x35, 0x71},
         ColorRGBA32(0x11, 0x33, 0x55, 0x77)},
        {TextureFormat::RGBA4444,
         ColorRGBA32(0x12, 0x34, 0x56, 0x78),
         {0x57, 0x13},
         ColorRGBA32(0x11, 0x33, 0x55, 0x77)},
        {TextureFormat::RGB24, ColorRGBA32(1, 2, 3, 4), {1, 2, 3}, ColorRGBA32(1, 2, 3, 255)},
        {TextureFormat::BGR24, ColorRGBA32(1, 2, 3, 4), {3, 2, 1}, ColorRGBA32(1, 2, 3, 255)},
        {TextureFormat::ARGB32, ColorRGBA32(1, 2, 3, 4), {4, 1, 2, 3}, ColorRGBA32(1, 2, 3, 4)},
        {TextureFormat::BGRA32, ColorRGBA32(1, 2, 3, 4), {3, 2, 1, 4}, ColorRGBA32(1, 2, 3, 4)},
        {TextureFormat::ABGR32, ColorRGBA32(1, 2, 3, 4), {4, 3, 2, 1}, ColorRGBA32(1, 2, 3, 4)},
        // 565 widens by bit replication.
        {TextureFormat::RGB565, ColorRGBA32(0xFF, 0x80, 0x08, 9), {0x01, 0xFC}, ColorRGBA32(0xFF, 0x82, 0x08, 255)},
        // Channels become c x (1/255) in half layouts; 1/255 is 0x1C04.
        {TextureFormat::RHalf, ColorRGBA32(1, 0, 0, 0), {0x04, 0x1C}, ColorRGBA32(1, 255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> pixel(c.bytes.size(), 0);
        StorePixelFromColor32(pixel.data(), c.stored, c.format);
        EXPECT_EQ(pixel, c.bytes) << ToInt(c.format);
        // Loads from the expected bytes, not from the ones just stored, so that an error in the
        // store cannot cancel out one in the load.
        EXPECT_EQ(LoadPixelAsColor32(c.bytes.data(), c.format), c.loaded) << ToInt(c.format);
    }

    LogCapture log;
    uint8_t pixel[4] = {9, 9, 9, 9};
    // A format without a pixel store has to leave the destination alone and log the error.
    StorePixelFromColor32(pixel, ColorRGBA32(1, 2, 3, 4), TextureFormat::DXT5);
    EXPECT_EQ(pixel[0], 9);
    EXPECT_NE(log.Text().find("Unsupported texture format - needs to be ARGB32, RGBA32, RGB24, Alpha8 or one of "
                              "float formats"),
              std::string::npos);
}

TEST(PixelAccessTests, HalfStoresTruncate)
{
    // 1 + 3/4096 lies three quarters of the way to the next half: rounding
    // gives 0x3C01, the stores keep 0x3C00.
    EXPECT_EQ(FloatToHalfTruncating(1.000732421875f), 0x3C00);
    EXPECT_EQ(FloatToHalfTruncating(-2.0f), 0xC000);
    // 65536 is above the largest finite half, 65504, and becomes infinity. 1e-10 is below the
    // smallest one, 2^-24, and becomes zero.
    EXPECT_EQ(FloatToHalfTruncating(65536.0f), 0x7C00);
    EXPECT_EQ(FloatToHalfTruncating(1e-10f), 0x0000);
    uint8_t pixel[8] = {};
    StorePixelFromColor(pixel, ColorRGBAf(1.000732421875f, 0.5f, 0.0f, 1.0f), TextureFormat::RGBAHalf);
    EXPECT_EQ(pixel[0], 0x00);
    EXPECT_EQ(pixel[1], 0x3C);
    EXPECT_EQ(pixel[3], 0x38);
}

TEST(PixelAccessTests, SetImagePixelsWritesFloatLayoutsAsGiven)
{
    PixelTestImage image(2, 1, TextureFormat::RGFloat);
    // Values outside 0 to 1 have to survive, unlike in RGB565. The nines stand in channels that
    // RGFloat lacks and must not reach the bytes.
    const ColorRGBAf colors[2] = {ColorRGBAf(2.5f, -1.0f, 9, 9), ColorRGBAf(0.25f, 0.5f, 9, 9)};
    ASSERT_TRUE(SetImagePixels(image.image, 0, 0, 2, 1, 2, colors));
    float values[4];
    std::memcpy(values, image.bytes.data(), sizeof(values));
    EXPECT_EQ(values[0], 2.5f);
    EXPECT_EQ(values[1], -1.0f);
    EXPECT_EQ(values[2], 0.25f);
    EXPECT_EQ(values[3], 0.5f);

    // Out of bounds, also where the sum overflows.
    LogCapture log;
    // 1 + INT32_MAX does not fit in 32 bits and would pass as negative if it wrapped. The huge
    // colour count gets the call past the size check, so the bounds check has to stop it before
    // the two colours are overrun.
    EXPECT_FALSE(SetImagePixels(image.image, 1, 0, INT32_MAX, 1, INT64_MAX, colors));
    EXPECT_NE(log.Text().find("Texture rectangle is out of bounds"), std::string::npos);
}

TEST(PixelAccessTests, NormalMapUnpackRebuildsZ)
{
    // x in byte 3 and y in byte 1, both 128 (about 0): z is about 1.
    uint8_t pixels[8] = {0, 128, 0, 128, 0, 255, 0, 255};
    // Works in place, so x must be read from byte 3 before that byte is set to 255.
    UnpackNormalMapImage(ImageView(2, 1, 8, TextureFormat::RGBA32, pixels));
    EXPECT_EQ(pixels[0], 128);
    EXPECT_EQ(pixels[1], 128);
    // z is about 0.99998, and 0.99998 * 255 = 254.996 is cut to 254, not rounded to 255.
    EXPECT_EQ(pixels[2], 254);
    EXPECT_EQ(pixels[3], 255);
    // x = y = 1: no real square root, z is 0.
    EXPECT_EQ(pixels[4], 255);
    // z is stored without an offset: 0 gives byte 0, not the middle value 128 that stands for 0 in
    // x and y.
    EXPECT_EQ(pixels[6], 0);
}

TEST(PixelAccessTests, LightmapValuesDecodePerEncoding)
{
    EXPECT_EQ(LightmapDecodeValue(0, false, 0.25f), Vector4f(0.25f, 0.01f, 0, 0));
    EXPECT_EQ(LightmapDecodeValue(7, false, 0.25f), Vector4f(0.5f, 0.01f, 0, 0));
    // The factor here is 5, as 5 * 0.5 = 2.5. The linear-space parameter 34.493244 in EdgeCases is
    // 5 to the power 2.2.
    EXPECT_EQ(LightmapDecodeValue(5, false, 0.5f), Vector4f(2.5f, 1.0f, 0, 0));
    EXPECT_EQ(LightmapDecodeValue(0, true, 1.0f), Vector4f(1.0f, 0.01f, 0, 0));
    // The value is doubled to 0.02 first, which is low enough for the straight part of the sRGB
    // curve, a division by 12.92.
    EXPECT_EQ(LightmapDecodeValue(1, true, 0.01f), Vector4f(0.02f / 12.92f, 0.01f, 0, 0));
    EXPECT_EQ(LightmapDecodeValue(4, true, 0.3f), Vector4f(2.0f, 0.01f, -1.0f, 0));
    EXPECT_EQ(LightmapDecodeParams(1, false), Vector4f(2.0f, 0.01f, 0, 0));
    EXPECT_EQ(LightmapDecodeParams(9, true), Vector4f(1.0f, 0.01f, 0, 0));
}
