/*
 * Compares what the runtime reports about each texture format number with values written out by
 * hand. A constant table holds one row per number with pixel size, block data and a string of
 * flags; FlagsOf turns the separate yes/no queries into such a string, so one comparison covers
 * them all. Two further tests check byte sizes of images and mip chains, including empty and very
 * large ones, and the bit layout of the channels. Adding or changing a format means changing its
 * table row too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Graphics/Textures/Image/PixelLayout.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

namespace
{
// Flags: V valid asset format, C block-compressed, D decodable on the CPU,
// A has alpha, H half, F float, W viewable by an image.
struct FormatRow
{
    // A raw number, cast in the test, so that rows can also cover numbers that are not valid
    // formats, such as 24.
    int32_t format;
    int32_t bytesPerPixel;
    // The letters must stand in the order in which FlagsOf appends them, V C D A H F W, because
    // the strings are compared whole.
    const char* flags;
    // Stays 1 for ASTC and PVRTC although they are compressed; the ASTC edge has its own query,
    // TextureFormatAstcBlockEdge.
    int32_t blockSize;
    // 0 for uncompressed formats, and also for the PVRTC and Crunch rows.
    int32_t blockBytes;
    // Smallest width the format can store: 16 for PVRTC at 2 bits per pixel, 8 at 4 bits, 4 for
    // the formats with 4 x 4 blocks.
    int32_t minimumSize;
};

// The flags are independent of each other: 23 can be viewed but is no valid asset format, 28 is
// compressed but not valid, and 22 is valid but has neither a pixel size nor a view.
constexpr FormatRow kFormatTable[] = {
    {0, 0, "", 1, 0, 1},       {1, 1, "VAW", 1, 0, 1},    {2, 2, "VAW", 1, 0, 1},    {3, 3, "VW", 1, 0, 1},
    {4, 4, "VAW", 1, 0, 1},    {5, 4, "VAW", 1, 0, 1},    {6, 16, "VAFW", 1, 0, 1},  {7, 2, "VW", 1, 0, 1},
    {8, 3, "VW", 1, 0, 1},     {9, 2, "VA", 1, 0, 1},     {10, 0, "VC", 4, 8, 4},    {11, 0, "VCA", 4, 16, 4},
    {12, 0, "VCA", 4, 16, 4},  {13, 2, "VAW", 1, 0, 1},   {14, 4, "VAW", 1, 0, 1},   {15, 2, "VHW", 1, 0, 1},
    {16, 4, "VHW", 1, 0, 1},   {17, 8, "VAHW", 1, 0, 1},  {18, 4, "VFW", 1, 0, 1},   {19, 8, "VFW", 1, 0, 1},
    {20, 16, "VAFW", 1, 0, 1}, {21, 2, "VW", 1, 0, 1},    {22, 0, "V", 1, 0, 1},     {23, 12, "FW", 1, 0, 1},
    {24, 0, "", 1, 0, 1},      {25, 0, "", 1, 0, 1},      {26, 0, "", 1, 0, 1},      {27, 0, "", 1, 0, 1},
    {28, 0, "C", 1, 0, 1},     {29, 0, "C", 1, 0, 1},     {30, 0, "VCD", 1, 0, 16},  {31, 0, "VCDA", 1, 0, 16},
    {32, 0, "VCD", 1, 0, 8},   {33, 0, "VCDA", 1, 0, 8},  {34, 0, "VCD", 4, 8, 4},   {35, 0, "VC", 4, 8, 4},
    {36, 0, "VCA", 4, 16, 4},  {37, 0, "", 1, 0, 1},      {38, 0, "", 1, 0, 1},      {39, 0, "", 1, 0, 1},
    {40, 0, "", 1, 0, 1},      {41, 0, "VC", 4, 8, 4},    {42, 0, "VC", 4, 8, 4},    {43, 0, "VC", 4, 16, 4},
    {44, 0, "VC", 4, 16, 4},   {45, 0, "VCD", 4, 8, 4},   {46, 0, "VCDA", 4, 8, 4},  {47, 0, "VCDA", 4, 16, 4},
    {48, 0, "VCD", 1, 16, 1},  {49, 0, "VCD", 1, 16, 1},  {50, 0, "VCD", 1, 16, 1},  {51, 0, "VCD", 1, 16, 1},
    {52, 0, "VCD", 1, 16, 1},  {53, 0, "VCD", 1, 16, 1},  {54, 0, "VCDA", 1, 16, 1}, {55, 0, "VCDA", 1, 16, 1},
    {56, 0, "VCDA", 1, 16, 1}, {57, 0, "VCDA", 1, 16, 1}, {58, 0, "VCDA", 1, 16, 1}, {59, 0, "VCDA", 1, 16, 1},
    {60, 0, "V", 1, 0, 1},     {61, 0, "V", 1, 0, 1},     {1000, 0, "W", 1, 0, 1},   {1001, 0, "", 1, 0, 1},
};

std::string FlagsOf(const TextureFormat format)
{
    std::string flags;
    if (IsValidTextureFormat(format))
        flags += 'V';
    if (IsCompressedTextureFormat(format))
        flags += 'C';
    if (IsDecodableTextureFormat(format))
        flags += 'D';
    if (HasAlphaTextureFormat(format))
        flags += 'A';
    if (IsHalfFormat(format))
        flags += 'H';
    if (IsFloatFormat(format))
        flags += 'F';
    if (IsViewableImageFormat(format))
        flags += 'W';
    return flags;
}

bool SameLayout(const PixelLayout& a, const PixelLayout& b)
{
    // A byte comparison, which relies on PixelLayout having no padding. LayoutRows reads the
    // struct the same way, as consecutive 32-bit integers.
    return std::memcmp(&a, &b, sizeof(PixelLayout)) == 0;
}
} // namespace

TEST(TextureFormatTests, PerFormatFactsMatchTheTable)
{
    for (const FormatRow& row : kFormatTable)
    {
        const TextureFormat format = static_cast<TextureFormat>(row.format);
        // Adds the format number to each failure in this pass, since the checks below do not name
        // it.
        SCOPED_TRACE(row.format);
        EXPECT_EQ(TextureFormatBytesPerPixel(format), row.bytesPerPixel);
        EXPECT_EQ(FlagsOf(format), row.flags);
        EXPECT_EQ(TextureFormatBlockSize(format), row.blockSize);
        EXPECT_EQ(TextureFormatBlockBytes(format), row.blockBytes);
        EXPECT_EQ(TextureFormatMinimumSize(format), row.minimumSize);
        // Compressed blocks leave no room for a pixel size.
        if (IsCompressedTextureFormat(format))
        {
            EXPECT_EQ(TextureFormatBytesPerPixel(format), 0);
        }
    }
    EXPECT_EQ(TextureFormatAstcBlockEdge(TextureFormat::ASTC_RGB_10x10), 10);
    EXPECT_EQ(TextureFormatAstcBlockEdge(TextureFormat::ASTC_RGBA_5x5), 5);
    // Formats outside ASTC have no such edge and give 0.
    EXPECT_EQ(TextureFormatAstcBlockEdge(TextureFormat::ETC2_RGB), 0);
    // Negative numbers must give 0 as well, like other unknown formats.
    EXPECT_EQ(TextureFormatBytesPerPixel(static_cast<TextureFormat>(-1)), 0);
    EXPECT_EQ(ImageBytesPerPixel(TextureFormat::ABGR32), 4);
}

TEST(TextureFormatTests, ImageAndMipChainSizes)
{
    struct SizeCase
    {
        int32_t width;
        int32_t height;
        TextureFormat format;
        int64_t bytes;
    };
    // Formats with 4 x 4 DXT blocks round up to whole blocks: 5 x 5 in DXT5 is 2 x 2 blocks of 16
    // bytes, 64. PVRTC raises small sides to its minimum first: 1 x 1 becomes 8 x 8 at 4 bits or
    // 16 x 8 at 2 bits, 32 bytes either way. A zero or negative side gives 0.
    const SizeCase cases[] = {
        {1, 1, TextureFormat::DXT1, 8},
        {5, 5, TextureFormat::DXT5, 64},
        {1, 1, TextureFormat::PVRTC_RGB4, 32},
        {1, 1, TextureFormat::PVRTC_RGB2, 32},
        {32, 8, TextureFormat::PVRTC_RGBA2, 64},
        {2, 2, TextureFormat::ETC_RGB4, 8},
        // Not rounded up to the 32 bytes of four whole blocks.
        {6, 6, TextureFormat::ETC2_RGB, 18},
        {6, 6, TextureFormat::EAC_RG, 36},
        {12, 12, TextureFormat::ASTC_RGB_10x10, 64},
        {3, 3, TextureFormat::Format21, 18},
        {3, 2, TextureFormat::RGB24, 18},
        {0, 4, TextureFormat::RGBA32, 0},
        {4, -1, TextureFormat::DXT1, 0},
        // 64-bit: a wrapped 32-bit product would be 0.
        {16384, 16384, TextureFormat::RGBAFloat, int64_t(4) << 30},
    };
    for (const SizeCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " format " << ToInt(c.format));
        EXPECT_EQ(ImageByteSize(c.width, c.height, c.format), c.bytes);
    }

    // The largest side decides: 256 halves eight times to reach 1, which makes 9 levels. Halving
    // rounds down, so 255 gives 8, and a depth of 64 counts just as a width would.
    EXPECT_EQ(MipLevelCount3D(256, 128, 1), 9);
    EXPECT_EQ(MipLevelCount3D(255, 1, 1), 8);
    EXPECT_EQ(MipLevelCount3D(1, 1, 64), 7);
    EXPECT_EQ(MipLevelCount3D(0, 0, 0), 0);

    // 64 + 16 + 4 bytes for 4 x 4, 2 x 2 and 1 x 1. No levels, or an empty image, give 0.
    EXPECT_EQ(MipChainByteSize(4, 4, TextureFormat::RGBA32, 3), 84);
    EXPECT_EQ(MipChainByteSize(4, 4, TextureFormat::RGBA32, 0), 0);
    EXPECT_EQ(MipChainByteSize(0, 4, TextureFormat::RGBA32, 3), 0);
    EXPECT_EQ(FullMipChainByteSize(4, 4, TextureFormat::RGBA32), 84);
    // 8 x 8 is four blocks of 8 bytes; the 4 x 4, 2 x 2 and 1 x 1 levels still take one whole
    // block each.
    EXPECT_EQ(FullMipChainByteSize(8, 8, TextureFormat::DXT1), 8 * 4 + 8 + 8 + 8);
    // Level counts from files past the 1 x 1 level: each further level is 1 x 1.
    EXPECT_EQ(MipChainByteSize(4, 4, TextureFormat::RGBA32, 1 << 30), 64 + 16 + int64_t(4) * ((1 << 30) - 2));
}

TEST(TextureFormatTests, LayoutRows)
{
    const PixelLayout argb32 = GetPixelLayout(TextureFormat::ARGB32);
    // The second integer is the bytes per pixel. From the sixth on come alpha, red, green and
    // blue, each as bit count, shift and mask. Alpha is the first byte in memory, hence shift 0
    // when the pixel is read as a little-endian integer.
    const int32_t expectedArgb32[17] = {
        1, 4, 0, 0, 0, 8, 0, 0xFF, 8, 8, 0xFF00, 8, 16, 0xFF0000, 8, 24, int32_t(0xFF000000u)};
    EXPECT_EQ(std::memcmp(&argb32, expectedArgb32, sizeof(expectedArgb32)), 0);

    const PixelLayout rgb565 = GetPixelLayout(TextureFormat::RGB565);
    // No alpha: its three values are 0. Green has 6 bits, one more than red and blue.
    const int32_t expectedRgb565[17] = {1, 2, 0, 0, 0, 0, 0, 0, 5, 11, 0xF800, 6, 5, 0x07E0, 5, 0, 0x001F};
    EXPECT_EQ(std::memcmp(&rgb565, expectedRgb565, sizeof(expectedRgb565)), 0);

    const PixelLayout rgbaHalf = GetPixelLayout(TextureFormat::RGBAHalf);
    // For half floats the shift is the channel's position in the pixel and the mask is 1 shifted
    // by it: alpha is channel 3 with mask 8, not a range of bits.
    const int32_t expectedRgbaHalf[17] = {65536, 8, 0, 0, 0, 1, 3, 8, 1, 0, 1, 1, 1, 2, 1, 2, 4};
    EXPECT_EQ(std::memcmp(&rgbaHalf, expectedRgbaHalf, sizeof(expectedRgbaHalf)), 0);

    EXPECT_EQ(GetPixelLayout(TextureFormat::ABGR32).red.shift, 24);
    EXPECT_EQ(GetPixelLayout(TextureFormat::RGBA4444).alpha.mask, 0x000F);
    EXPECT_EQ(GetPixelLayout(TextureFormat::ARGBFloat).kind, kPixelLayoutFloat);
    // Formats without a row of their own read the RGBA32 row.
    for (const TextureFormat format :
         {TextureFormat::DXT1, TextureFormat::Format9, TextureFormat::Format21, TextureFormat::Luminance8})
    {
        // The fallback row looks like a real answer, so HasPixelLayout is what tells the two
        // apart.
        EXPECT_TRUE(SameLayout(GetPixelLayout(format), GetPixelLayout(TextureFormat::RGBA32)));
        EXPECT_FALSE(HasPixelLayout(format));
    }
}
