/*
 * Checks the conversion of pixel rows between formats and the float and half conversions.
 * FindRowConverter gives a direct function for a pair of formats or null; MakeRowConverter also
 * covers pairs without one by taking two steps. Convert runs such a converter over a RowJob, which
 * carries the source, the destination and the pixel count. Fixed values pin down rounding and
 * missing channels, and a comparison with the route through ARGB32 holds the direct functions to
 * the same results.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "Runtime/Graphics/Textures/Image/HalfConversion.h"
#include "Runtime/Graphics/Textures/Image/PixelLayout.h"
#include "Runtime/Graphics/Textures/Image/RowConverter.h"

namespace
{
// Both pair loops run over this list, so a new entry also changes the count of direct converters
// expected below.
constexpr TextureFormat kEightBitFormats[] = {
    TextureFormat::Luminance8, TextureFormat::Alpha8, TextureFormat::RGB565, TextureFormat::RGB24,
    TextureFormat::ARGB4444,   TextureFormat::ARGB32, TextureFormat::BGR24,  TextureFormat::ABGR32,
    TextureFormat::RGBA4444,   TextureFormat::BGRA32, TextureFormat::RGBA32,
};

// Luminance8 is answered here and is not passed on to ImageBytesPerPixel.
int32_t RowBytesPerPixel(const TextureFormat format)
{
    return format == TextureFormat::Luminance8 ? 1 : ImageBytesPerPixel(format);
}

std::vector<uint8_t> Convert(const TextureFormat source, const TextureFormat destination,
                             const std::vector<uint8_t>& pixels)
{
    // The input has to hold whole pixels; the division would drop a partial one at the end.
    const uint64_t count = pixels.size() / RowBytesPerPixel(source);
    std::vector<uint8_t> out(count * RowBytesPerPixel(destination));
    RowConverter converter = MakeRowConverter(source, destination);
    EXPECT_TRUE(converter.IsValid());
    // Starts zeroed, so the fields that are not set below hold zero.
    RowJob job = {};
    job.destination = out.data();
    job.source = pixels.data();
    job.count = count;
    RunRowConverter(converter, job);
    return out;
}

// Lays the values out as they are in memory, so on a little-endian machine 0x8F0F becomes the
// bytes 0F 8F.
template <typename T>
std::vector<uint8_t> Bytes(std::initializer_list<T> values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(T));
    std::memcpy(bytes.data(), values.begin(), bytes.size());
    return bytes;
}

uint32_t FloatBits(const float value)
{
    return std::bit_cast<uint32_t>(value);
}
} // namespace

TEST(RowConverterTests, ConversionValues)
{
    struct Case
    {
        const char* name;
        TextureFormat source;
        std::vector<uint8_t> input;
        TextureFormat destination;
        std::vector<uint8_t> expected;
    };
    // Worked values: 0x0841 has the 565 fields 1, 2 and 1, and each widens to 8. In ARGB4444 the
    // bytes 255, 200, 100, 15 keep their upper halves F, C, 6, 0. White turns into grey 254
    // because its three weights, 76, 149 and 29, are cut separately. Float 0.5 gives 127.5 and
    // rounds to 128, NaN gives 0, and channels missing from a float source count as 1. The 8-bit
    // to float results are products, not quotients by 255, as the comparison is exact to the last
    // bit.
    const Case cases[] = {
        {"565 white", TextureFormat::RGB565, Bytes<uint16_t>({0xFFFF}), TextureFormat::ARGB32, {255, 255, 255, 255}},
        {"565 widening", TextureFormat::RGB565, Bytes<uint16_t>({0x0841}), TextureFormat::ARGB32, {255, 8, 8, 8}},
        {"4444 to 565", TextureFormat::ARGB4444, Bytes<uint16_t>({0x8F0F}), TextureFormat::RGB565,
         Bytes<uint16_t>({0xF81F})},
        {"32 to 4444 truncates",
         TextureFormat::ARGB32,
         {255, 200, 100, 15},
         TextureFormat::ARGB4444,
         Bytes<uint16_t>({0xFC60})},
        {"alpha to colour", TextureFormat::Alpha8, {128}, TextureFormat::RGB24, {0, 0, 0}},
        {"alpha kept", TextureFormat::RGBA32, {1, 2, 3, 77}, TextureFormat::Alpha8, {77}},
        {"grey of white", TextureFormat::RGB24, {255, 255, 255}, TextureFormat::Luminance8, {254}},
        {"grey to 565",
         TextureFormat::Luminance8,
         {200},
         TextureFormat::RGB565,
         Bytes<uint16_t>({(25 << 11) | (50 << 5) | 25})},
        {"opaque alpha", TextureFormat::RGB565, Bytes<uint16_t>({0}), TextureFormat::RGBA4444,
         Bytes<uint16_t>({0x000F})},
        {"reorder", TextureFormat::ARGB32, {1, 2, 3, 4}, TextureFormat::RGBA32, {2, 3, 4, 1}},
        {"two steps", TextureFormat::BGR24, {3, 2, 1}, TextureFormat::ABGR32, {255, 3, 2, 1}},
        {"float missing channels",
         TextureFormat::RFloat,
         Bytes<float>({0.5f}),
         TextureFormat::ARGB32,
         {255, 128, 255, 255}},
        {"float clamps",
         TextureFormat::RGBAFloat,
         Bytes<float>({-1.0f, 2.0f, NAN, 0.2f}),
         TextureFormat::RGBA32,
         {0, 255, 0, 51}},
        {"float to half", TextureFormat::RFloat, Bytes<float>({0.25f}), TextureFormat::RGBAHalf,
         Bytes<uint16_t>({0x3400, 0x3C00, 0x3C00, 0x3C00})},
        {"half reorders", TextureFormat::RGBAHalf, Bytes<uint16_t>({0x3C00, 0x4000, 0x3800, 0x0000}),
         TextureFormat::ARGBFloat, Bytes<float>({0.0f, 1.0f, 2.0f, 0.5f})},
        {"8-bit to float",
         TextureFormat::RGB24,
         {255, 0, 51},
         TextureFormat::RGBAFloat,
         Bytes<float>({255 * std::bit_cast<float>(0x3B808081u), 0.0f, 51 * std::bit_cast<float>(0x3B808081u), 1.0f})},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Convert(c.source, c.destination, c.input), c.expected);
    }
}

TEST(RowConverterTests, ConvertersExistForEverySlottedPair)
{
    int directCount = 0;
    for (const TextureFormat source : kEightBitFormats)
    {
        for (const TextureFormat destination : kEightBitFormats)
        {
            // Counted before equal formats are skipped, so a direct function from a format to
            // itself would be part of the 37.
            if (FindRowConverter(source, destination, kRowConvert) != nullptr)
                ++directCount;
            if (source == destination)
                continue;
            const RowConverter converter = MakeRowConverter(source, destination);
            EXPECT_TRUE(converter.IsValid());
            // Two steps are used exactly when there is no direct function.
            EXPECT_EQ(converter.IsTwoStep(), FindRowConverter(source, destination, kRowConvert) == nullptr);
        }
    }
    EXPECT_EQ(directCount, 37);
    // An unsupported source gives an invalid converter even when the destination is an ordinary
    // format, so IsValid has to be checked before running one.
    EXPECT_FALSE(MakeRowConverter(TextureFormat::Format21, TextureFormat::ARGB32).IsValid());
    EXPECT_FALSE(MakeRowConverter(TextureFormat::DXT1, TextureFormat::RGBAFloat).IsValid());
}

// Every direct converter gives exactly what the route through ARGB32 gives:
// every input of 8- and 16-bit layouts, random ones of 24- and 32-bit layouts.
TEST(RowConverterTests, DirectConvertersEqualTheRouteThroughARGB32)
{
    // The fixed seed gives the same input in every run, so a failure can be repeated.
    std::mt19937 random(41);
    for (const TextureFormat source : kEightBitFormats)
    {
        for (const TextureFormat destination : kEightBitFormats)
        {
            const RowFunction direct = FindRowConverter(source, destination, kRowConvert);
            // With ARGB32 at either end the route would contain the direct function itself and the
            // comparison would prove nothing.
            if (direct == nullptr || source == TextureFormat::ARGB32 || destination == TextureFormat::ARGB32)
                continue;
            SCOPED_TRACE(testing::Message() << ToInt(source) << " to " << ToInt(destination));

            const int32_t sourceBytes = RowBytesPerPixel(source);
            // One byte gives 256 inputs and two bytes 65536, which is every possible pixel. Wider
            // layouts get 65536 random ones.
            const uint64_t count = sourceBytes <= 2 ? (uint64_t(1) << (8 * sourceBytes)) : 65536;
            std::vector<uint8_t> input(count * sourceBytes);
            if (sourceBytes <= 2)
            {
                for (uint64_t i = 0; i < count; ++i)
                    std::memcpy(&input[i * sourceBytes], &i, sourceBytes);
            }
            else
            {
                for (uint8_t& byte : input)
                    byte = static_cast<uint8_t>(random());
            }

            std::vector<uint8_t> expected(count * RowBytesPerPixel(destination));
            std::vector<uint8_t> argb(count * 4);
            RowJob job = {};
            job.count = count;
            job.source = input.data();
            job.destination = argb.data();
            // Called without a null check: the test relies on a direct function to ARGB32 for this
            // source, and on one from ARGB32 to the destination below.
            FindRowConverter(source, TextureFormat::ARGB32, kRowConvert)(job);
            job.source = argb.data();
            job.destination = expected.data();
            FindRowConverter(TextureFormat::ARGB32, destination, kRowConvert)(job);

            std::vector<uint8_t> actual(expected.size());
            // The job still points at the intermediate and expected buffers, so both pointers are
            // set again; otherwise expected would be overwritten.
            job.source = input.data();
            job.destination = actual.data();
            direct(job);
            EXPECT_EQ(actual, expected);
        }
    }
}

TEST(RowConverterTests, GreyTableWeights)
{
    const LumaTable& table = GetLumaTable();
    // The weights fit 0.299, 0.587 and 0.114 times the value, cut to whole numbers: 255 * 0.299 =
    // 76.2 gives 76 and 10 * 0.299 = 2.99 gives 2.
    EXPECT_EQ(table.weights[255][0], 76);
    EXPECT_EQ(table.weights[255][1], 149);
    EXPECT_EQ(table.weights[255][2], 29);
    EXPECT_EQ(table.weights[255][3], 0);
    EXPECT_EQ(table.weights[10][0], 2);
}

TEST(HalfConversionTests, FloatToHalfValues)
{
    struct Case
    {
        // Kept as bits, so that NaN payloads and the sign of zero reach the function unchanged.
        uint32_t floatBits;
        uint16_t half;
    };
    // Ties go up, not to even: 65520 lies midway between 65504 and 65536 and becomes infinity, and
    // 2^-25, half the smallest half, becomes 0x0001. 0x1.ffcp-15 is 1023.5 steps of 2^-24 and
    // rounds to 1024, the first normal half. Negative values too small for a half, and -0.0, lose
    // their sign.
    const Case cases[] = {
        {FloatBits(1.0f), 0x3C00},
        {FloatBits(65504.0f), 0x7BFF},
        {FloatBits(65519.0f), 0x7BFF},
        // Rounding carries into the exponent and overflows.
        {FloatBits(65520.0f), 0x7C00},
        {FloatBits(1e6f), 0x7C00},
        {FloatBits(-2.0f), 0xC000},
        {FloatBits(1e-10f), 0x0000},
        {FloatBits(-1e-10f), 0x0000},
        {FloatBits(-0.0f), 0x0000},
        {FloatBits(0x1p-24f), 0x0001},
        {FloatBits(0x1p-25f), 0x0001},
        {FloatBits(-0x1p-20f), 0x8010},
        {FloatBits(0x1.ffcp-15f), 0x0400},
        {FloatBits(1.0f + 0x1p-11f), 0x3C01},
        {0x7F800000u, 0x7C00},
        {0xFF800000u, 0xFC00},
        {0x7FC00000u, 0x7E00},
        // A NaN with only low payload bits stays a NaN.
        {0x7F800001u, 0x7E00},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::hex << c.floatBits);
        EXPECT_EQ(FloatToHalf(c.floatBits), c.half);
    }
    EXPECT_EQ(HalfToFloat(0x0001), FloatBits(0x1p-24f));
    // In this direction the sign of zero is kept.
    EXPECT_EQ(HalfToFloat(0x8000), FloatBits(-0.0f));
    EXPECT_EQ(HalfToFloat(0xFC00), 0xFF800000u);
}

TEST(HalfConversionTests, EveryFiniteHalfSurvivesTheRoundTrip)
{
    // The counter is wider than a half because a 16-bit one would wrap to 0 and never reach the
    // limit.
    for (uint32_t half = 1; half < 0x10000; ++half)
    {
        // Infinities and NaNs are left out, as many NaNs share one result. 0x8000 becomes -0.0,
        // which comes back as 0x0000.
        if ((half & 0x7C00) == 0x7C00 || half == 0x8000)
            continue;
        ASSERT_EQ(FloatToHalf(HalfToFloat(static_cast<uint16_t>(half))), half) << std::hex << half;
    }
}
