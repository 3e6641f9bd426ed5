/*
 * Checks what Blit writes into a destination view when it copies, scales or resamples byte, packed
 * 16-bit and float layouts. A test fills a source TestImage, blits it into a second one and
 * compares the outcome with hand-worked values, with the integer formula spelled out here, with
 * the same work split into separate blits, or with a direct call of the stb resampler. Where
 * pixels must stay as they are, the destination starts from a known fill that has to survive.
 * Pixels are compared exactly, so a change of rounding, step order or sampling position fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include <stb/stb_image_resize.h>

#include "ImageTestSupport.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Support/LogCapture.h"

namespace
{
constexpr TextureFormat kScalableFormats[] = {
    TextureFormat::Alpha8,   TextureFormat::RGB24,    TextureFormat::BGR24,  TextureFormat::RGBA32,
    TextureFormat::ARGB32,   TextureFormat::BGRA32,   TextureFormat::ABGR32, TextureFormat::RGB565,
    TextureFormat::ARGB4444, TextureFormat::RGBA4444,
};

// The bilinear weight range of a layout: 256 steps for byte channels, 32 for
// 5-6-5, 16 for 4-bit channels.
uint32_t WeightSteps(const TextureFormat format)
{
    // One count serves the whole pixel: green has 6 bits here but is weighted in the same 32 steps
    // as the 5-bit red and blue.
    if (format == TextureFormat::RGB565)
        return 32;
    if (format == TextureFormat::ARGB4444 || format == TextureFormat::RGBA4444)
        return 16;
    return 256;
}

// The index runs from 0 to 3 as alpha, red, green, blue, whatever the order in memory. The result
// points into the caller's layout and lives no longer than that. A channel the layout lacks has
// bits equal to 0, and callers skip it.
const PixelChannel* Channels(const PixelLayout& layout, int index)
{
    const PixelChannel* const channels[4] = {&layout.alpha, &layout.red, &layout.green, &layout.blue};
    return channels[index];
}

// The values must fill the image exactly, which is asserted before the copy so that it cannot
// overrun a buffer. A failure leaves this helper only; the calling test runs on with the image
// unwritten.
void WriteFloats(TestImage& image, const std::vector<float>& values)
{
    ASSERT_EQ(image.bytes.size(), values.size() * 4);
    std::memcpy(image.bytes.data(), values.data(), image.bytes.size());
}

std::vector<float> ReadFloats(const TestImage& image)
{
    std::vector<float> values(image.bytes.size() / 4);
    std::memcpy(values.data(), image.bytes.data(), image.bytes.size());
    return values;
}
} // namespace

// The common area is 2x4. Copy mode does not scale, so source columns 2 and 3 are dropped and
// destination rows 4 to 7 keep their fill.
TEST(ImageBlitterTests, CopyConvertsOnlyTheOverlap)
{
    TestImage source(4, 4, TextureFormat::ARGB32);
    source.Randomize(1);
    TestImage destination(2, 8, TextureFormat::RGB24, 0xEE);

    destination.view.Blit(source.view, kImageBlitCopy);

    for (int32_t y = 0; y < 8; ++y)
    {
        for (int32_t x = 0; x < 2; ++x)
        {
            const uint8_t* const out = destination.view.GetRow(y) + 3 * x;
            if (y < 4)
            {
                const uint8_t* const in = source.view.GetRow(y) + 4 * x;
                EXPECT_EQ(out[0], in[1]);
                EXPECT_EQ(out[1], in[2]);
                EXPECT_EQ(out[2], in[3]);
            }
            else
            {
                EXPECT_EQ(out[0] | out[1] << 8 | out[2] << 16, 0xEEEEEE) << x << "," << y;
            }
        }
    }
}

// 4x4 to 2x2 samples at 0.5 and 2.5: each channel is the truncated average of
// a 2x2 block. 2x2 to 4x4 keeps the top-left pixel and puts the last column at
// the largest weight short of the last input column. 3x1 to 5x1 ends exactly
// on the last source pixel.
TEST(ImageBlitterTests, BilinearScalingPerLayout)
{
    for (const TextureFormat format : kScalableFormats)
    {
        SCOPED_TRACE(ToInt(format));
        const PixelLayout& layout = GetPixelLayout(format);
        const uint32_t steps = WeightSteps(format);

        TestImage large(4, 4, format);
        large.Randomize(ToInt(format));
        TestImage small(2, 2, format);
        small.view.Blit(large.view, kImageBlitBilinear);
        for (int32_t y = 0; y < 2; ++y)
        {
            for (int32_t x = 0; x < 2; ++x)
            {
                for (int c = 0; c < 4; ++c)
                {
                    const PixelChannel& channel = *Channels(layout, c);
                    if (channel.bits == 0)
                        continue;
                    const uint32_t a = ChannelValue(large.Pixel(2 * x, 2 * y), channel);
                    const uint32_t b = ChannelValue(large.Pixel(2 * x + 1, 2 * y), channel);
                    const uint32_t d = ChannelValue(large.Pixel(2 * x, 2 * y + 1), channel);
                    const uint32_t e = ChannelValue(large.Pixel(2 * x + 1, 2 * y + 1), channel);
                    // Both weights are one half, and each row is truncated before the rows are
                    // combined. With 1 and 2 above 1 and 0, the rows give 1 and 0 and the result
                    // is 0, where dividing the sum of 4 by 4 would give 1.
                    EXPECT_EQ(ChannelValue(small.Pixel(x, y), channel), (((a + b) >> 1) + ((d + e) >> 1)) >> 1);
                }
            }
        }

        TestImage enlarged(4, 4, format);
        // The step is 65536 / 3 = 21845, so column 3 sits at 65535, just short of source column 1.
        // Column 0 therefore keeps a weight of 1 and column 1 gets steps - 1. Bytes 0 and 255 give
        // 255 x 255 / 256 = 254, not 255.
        enlarged.view.Blit(small.view, kImageBlitBilinear);
        EXPECT_EQ(enlarged.Pixel(0, 0), small.Pixel(0, 0));
        for (int c = 0; c < 4; ++c)
        {
            const PixelChannel& channel = *Channels(layout, c);
            if (channel.bits == 0)
                continue;
            const uint32_t a = ChannelValue(small.Pixel(0, 0), channel);
            const uint32_t b = ChannelValue(small.Pixel(1, 0), channel);
            EXPECT_EQ(ChannelValue(enlarged.Pixel(3, 0), channel), (a + b * (steps - 1)) / steps);
        }

        TestImage row(3, 1, format);
        row.Randomize(7);
        TestImage wide(5, 1, format);
        // The step is 2 x 65536 / 4 = 32768, half a pixel, so columns 0, 2 and 4 fall exactly on
        // source columns 0, 1 and 2 and must come through unblended.
        wide.view.Blit(row.view, kImageBlitBilinear);
        EXPECT_EQ(wide.Pixel(0, 0), row.Pixel(0, 0));
        EXPECT_EQ(wide.Pixel(2, 0), row.Pixel(1, 0));
        EXPECT_EQ(wide.Pixel(4, 0), row.Pixel(2, 0));
    }
}

// Every pixel of larger scalings against the formula written out: 16.16
// positions at pixel centres when shrinking and end to end when growing, and
// per channel (left x (N - wx) + right x wx) / N in each row, then the same
// between the rows, with N the layout's weight steps.
TEST(ImageBlitterTests, BilinearScalingMatchesTheFormula)
{
    struct Size
    {
        int32_t sourceWidth, sourceHeight, width, height;
    };
    const Size sizes[] = {{37, 23, 19, 11}, {13, 7, 29, 17}, {9, 9, 9, 4}, {1, 5, 6, 2}, {44, 10, 22, 5}};
    // Maps destination index i to a source position with 16 fraction bits, for source length s and
    // destination length d. From 37 to 19 the step is 2424832 / 19 = 127622 and the first position
    // 63811 - 32768 = 31043, about 0.47. The truncated step is multiplied by i, so its error grows
    // along the axis, and the expected pixels depend on that.
    const auto map = [](const int64_t s, const int64_t d, const int64_t i)
    {
        if (d < s)
            return uint32_t(((s << 16) / d) / 2 - 0x8000 + i * ((s << 16) / d));
        // Equal lengths land here too and give a step of exactly 65536, so each pixel maps to
        // itself. A source length of 1 gives step 0, and the maximum avoids a division by zero
        // when d is 1.
        return uint32_t(i * (((s << 16) - 0x10000) / std::max<int64_t>(d - 1, 1)));
    };
    for (const TextureFormat format : kScalableFormats)
    {
        const PixelLayout& layout = GetPixelLayout(format);
        const uint32_t steps = WeightSteps(format);
        // The shift that reduces a 16-bit fraction to a weight below steps: 8 for 256 steps, 11
        // for 32 and 12 for 16. It relies on the counts being powers of two.
        const uint32_t shift = 16 - std::countr_zero(steps);
        for (const Size& size : sizes)
        {
            SCOPED_TRACE(testing::Message() << ToInt(format) << ": " << size.sourceWidth << "x" << size.sourceHeight);
            TestImage source(size.sourceWidth, size.sourceHeight, format);
            source.Randomize(size.width);
            TestImage scaled(size.width, size.height, format);
            scaled.view.Blit(source.view, kImageBlitBilinear);
            for (int32_t y = 0; y < size.height; ++y)
            {
                const uint32_t py = map(size.sourceHeight, size.height, y);
                const int32_t y0 = int32_t(py >> 16);
                const int32_t y1 = std::min(y0 + 1, size.sourceHeight - 1);
                const uint32_t wy = (py & 0xFFFF) >> shift;
                for (int32_t x = 0; x < size.width; ++x)
                {
                    const uint32_t px = map(size.sourceWidth, size.width, x);
                    const int32_t x0 = int32_t(px >> 16);
                    const int32_t x1 = std::min(x0 + 1, size.sourceWidth - 1);
                    const uint32_t wx = (px & 0xFFFF) >> shift;
                    for (int c = 0; c < 4; ++c)
                    {
                        const PixelChannel& channel = *Channels(layout, c);
                        if (channel.bits == 0)
                            continue;
                        const auto value = [&](const int32_t sx, const int32_t sy)
                        { return ChannelValue(source.Pixel(sx, sy), channel); };
                        // Across first, then down, with a truncation after each blend. Swapping
                        // the axes or keeping the extra bits in between can change the lowest bit
                        // of the result.
                        const uint32_t upper = (value(x0, y0) * (steps - wx) + value(x1, y0) * wx) / steps;
                        const uint32_t lower = (value(x0, y1) * (steps - wx) + value(x1, y1) * wx) / steps;
                        ASSERT_EQ(ChannelValue(scaled.Pixel(x, y), channel),
                                  (upper * (steps - wy) + lower * wy) / steps)
                            << x << "," << y << " channel " << c;
                    }
                }
            }
        }
    }
}

TEST(ImageBlitterTests, NearestScalingTakesPixelCentres)
{
    TestImage source(4, 1, TextureFormat::RGB24);
    source.Randomize(3);
    TestImage destination(2, 1, TextureFormat::RGB24);
    // Going from 4 to 2, the centres of the destination pixels lie at 1.0 and 3.0 in the source.
    // Both fall on a border between two pixels and the right-hand one is taken, hence columns 1
    // and 3.
    destination.view.Blit(source.view, kImageBlitNearest);
    EXPECT_EQ(destination.Pixel(0, 0), source.Pixel(1, 0));
    EXPECT_EQ(destination.Pixel(1, 0), source.Pixel(3, 0));

    TestImage tall(1, 2, TextureFormat::Alpha8);
    tall.bytes = {10, 20};
    TestImage stretched(3, 4, TextureFormat::Alpha8);
    stretched.view.Blit(tall.view, kImageBlitNearest);
    EXPECT_EQ(stretched.bytes, (std::vector<uint8_t>{10, 10, 10, 10, 10, 10, 20, 20, 20, 20, 20, 20}));
}

// Scaling between different layouts runs in a working layout: the result is
// the same as converting and scaling in separate blits.
TEST(ImageBlitterTests, ScalingWithConversionMatchesSeparateSteps)
{
    struct Case
    {
        TextureFormat source;
        int32_t sourceWidth, sourceHeight;
        TextureFormat destination;
        int32_t destinationWidth, destinationHeight;
        int32_t mode;
        // The layout the scaling runs in.
        TextureFormat working;
    };
    // The working layout is the source's or the destination's in each case. It matters for
    // bilinear blends because truncation happens at that layout's channel width: averaging ARGB32
    // and then cutting to RGB565 can differ from cutting first and averaging 5-bit values.
    const Case cases[] = {
        {TextureFormat::ARGB32, 7, 9, TextureFormat::RGB565, 3, 4, kImageBlitBilinear, TextureFormat::ARGB32},
        {TextureFormat::RGB565, 5, 3, TextureFormat::RGBA32, 11, 8, kImageBlitBilinear, TextureFormat::RGBA32},
        {TextureFormat::RGBA4444, 6, 5, TextureFormat::ARGB4444, 4, 9, kImageBlitBilinear, TextureFormat::ARGB4444},
        {TextureFormat::RGB24, 8, 6, TextureFormat::BGRA32, 3, 2, kImageBlitNearest, TextureFormat::RGB24},
        {TextureFormat::RGB24, 3, 2, TextureFormat::Alpha8, 8, 6, kImageBlitNearest, TextureFormat::Alpha8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << ToInt(c.source) << " to " << ToInt(c.destination));
        TestImage source(c.sourceWidth, c.sourceHeight, c.source);
        source.Randomize(11);
        TestImage actual(c.destinationWidth, c.destinationHeight, c.destination);
        actual.view.Blit(source.view, c.mode);

        TestImage sourceInWorking(c.sourceWidth, c.sourceHeight, c.working);
        sourceInWorking.view.Blit(source.view, kImageBlitCopy);
        TestImage scaled(c.destinationWidth, c.destinationHeight, c.working);
        scaled.view.Blit(sourceInWorking.view, c.mode);
        TestImage expected(c.destinationWidth, c.destinationHeight, c.destination);
        expected.view.Blit(scaled.view, kImageBlitCopy);

        EXPECT_EQ(actual.bytes, expected.bytes);
    }
}

TEST(ImageBlitterTests, FloatScalingAndConversion)
{
    // Upscaling: first and last pixels coincide with the source's.
    TestImage source(2, 1, TextureFormat::RGBAFloat);
    WriteFloats(source, {0.0f, 1.0f, 2.0f, 4.0f, 1.0f, 3.0f, 4.0f, 8.0f});
    TestImage wide(3, 2, TextureFormat::RGBAFloat);
    // The mode asks for nearest, yet the middle pixel is the mean of its neighbours: these float
    // images are interpolated all the same. The columns sample 0, 0.5 and 1, and the only source
    // row serves both destination rows.
    wide.view.Blit(source.view, kImageBlitNearest);
    const std::vector<float> row = {0.0f, 1.0f, 2.0f, 4.0f, 0.5f, 2.0f, 3.0f, 6.0f, 1.0f, 3.0f, 4.0f, 8.0f};
    std::vector<float> expected = row;
    expected.insert(expected.end(), row.begin(), row.end());
    EXPECT_EQ(ReadFloats(wide), expected);

    // Float to 8-bit with scaling: scale in float, then convert.
    TestImage bytes(3, 2, TextureFormat::RGBA32);
    bytes.view.Blit(source.view, kImageBlitBilinear);
    // In float the middle pixel is 0.5, 2, 3 and 6. Half becomes 0x80 and values above 1 are
    // clamped to 0xFF; red is the lowest byte of the word.
    EXPECT_EQ(bytes.Pixel(1, 0), 0xFFFFFF80u);
    EXPECT_EQ(bytes.Pixel(0, 1), 0xFFFFFF00u);

    // 8-bit to float with scaling: convert, then scale.
    TestImage grey(2, 1, TextureFormat::RGB24);
    grey.bytes = {0, 0, 0, 255, 255, 255};
    TestImage floats(3, 1, TextureFormat::ARGBFloat);
    floats.view.Blit(grey.view, kImageBlitBilinear);
    // The bits are the float closest to 1 / 255. Results are compared exactly, so the expected
    // values multiply by this factor; dividing by 255 could differ in the last bit. Alpha comes
    // first in ARGBFloat and is full throughout, since RGB24 has none.
    const float full = 255 * std::bit_cast<float>(0x3B808081u);
    EXPECT_EQ(ReadFloats(floats), (std::vector<float>{full, 0.0f, 0.0f, 0.0f, full, full * 0.5f, full * 0.5f,
                                                      full * 0.5f, full, full, full, full}));

    // Without scaling, conversion between the families goes through ARGB32.
    TestImage argb(1, 1, TextureFormat::ARGB32);
    argb.bytes = {255, 0, 128, 255};
    TestImage half(1, 1, TextureFormat::RHalf);
    // The sizes are equal, so bilinear mode has nothing to scale and a half-float destination is
    // accepted. RHalf takes red, which is 0 here; RGFloat below takes red and the green of 128.
    half.view.Blit(argb.view, kImageBlitBilinear);
    EXPECT_EQ(half.Pixel(0, 0), 0u);
    TestImage rg(1, 1, TextureFormat::RGFloat);
    rg.view.Blit(argb.view, kImageBlitCopy);
    EXPECT_EQ(ReadFloats(rg), (std::vector<float>{0.0f, 128 * std::bit_cast<float>(0x3B808081u)}));
}

TEST(ImageBlitterTests, RefusedFloatScalesLeaveTheDestinationUntouched)
{
    struct Case
    {
        TextureFormat source;
        TextureFormat destination;
        const char* message;
    };
    // Scaling between float and byte images works when the float side has four float channels, as
    // in the test above. One or two channels and half floats are refused, and so are two
    // four-channel float layouts that differ in channel order.
    const Case cases[] = {
        {TextureFormat::RGBAHalf, TextureFormat::RGBAHalf,
         "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {TextureFormat::RGBAFloat, TextureFormat::ARGBFloat,
         "Bilinear floating-point blitter is not supported for different pixel formats"},
        {TextureFormat::RFloat, TextureFormat::ARGB32,
         "Bilinear floating-point blitter is only supported for RGBA float formats"},
        {TextureFormat::RGBA32, TextureFormat::RGFloat,
         "Bilinear floating-point blitter is only supported for RGBA float formats"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        TestImage source(4, 4, c.source);
        source.Randomize(5);
        TestImage destination(2, 3, c.destination, 0xAB);
        LogCapture capture;
        destination.view.Blit(source.view, kImageBlitBilinear);
        EXPECT_THAT(capture.Text(), testing::HasSubstr(c.message));
        EXPECT_EQ(destination.bytes, std::vector<uint8_t>(destination.bytes.size(), 0xAB));
    }
}

TEST(ImageBlitterTests, NothingHappensWithoutDataOrMode)
{
    TestImage source(4, 4, TextureFormat::RGBA32);
    source.Randomize(9);
    TestImage destination(4, 4, TextureFormat::RGBA32, 0x11);
    // Neither 4 nor -1 is a blit mode. These calls and the unconvertible ones below share one
    // destination, checked once after the last of them, so a stray write by any of them shows up.
    destination.view.Blit(source.view, 4);
    destination.view.Blit(source.view, -1);
    destination.view.Blit(ImageView(), kImageBlitCopy);
    // Format21 has no channel layout: nothing converts it.
    TestImage unconvertible(4, 4, TextureFormat::Format21, 0x22);
    destination.view.Blit(unconvertible.view, kImageBlitBilinear);
    destination.view.Blit(unconvertible.view, kImageBlitRescale);
    EXPECT_EQ(destination.bytes, std::vector<uint8_t>(destination.bytes.size(), 0x11));

    // Formats without a rescale layout in common (half floats) are not resampled.
    TestImage halfSource(4, 4, TextureFormat::RGBAHalf);
    TestImage halfDestination(2, 2, TextureFormat::RHalf, 0x33);
    halfDestination.view.Blit(halfSource.view, kImageBlitRescale);
    EXPECT_EQ(halfDestination.bytes, std::vector<uint8_t>(halfDestination.bytes.size(), 0x33));

    // The limit matches positions with 16 fraction bits in a signed 32-bit number: 32767 x 65536 =
    // 2147418112 still fits, while 40000 x 65536 does not.
    TestImage huge(40000, 1, TextureFormat::Alpha8);
    TestImage tiny(2, 1, TextureFormat::Alpha8, 0x44);
    LogCapture capture;
    tiny.view.Blit(huge.view, kImageBlitBilinear);
    EXPECT_THAT(capture.Text(), testing::HasSubstr("cannot scale images wider or taller than 32767 pixels"));
    EXPECT_EQ(tiny.bytes, std::vector<uint8_t>(2, 0x44));
}

// Mode 3 is the resampler called with the images' own pixels, sizes and
// strides: Mitchell on a shrinking axis, cubic B-spline otherwise, clamped
// edges, alpha not premultiplied.
TEST(ImageBlitterTests, RescaleEqualsTheResamplerCalledDirectly)
{
    struct Case
    {
        TextureFormat format;
        int32_t sourceWidth, sourceHeight, destinationWidth, destinationHeight;
        bool sRGB;
        stbir_datatype type;
        int channels;
        int alpha;
    };
    // The alpha column is the channel index handed to the resampler: 3 where alpha is last, 0
    // where it is first or the only channel. Colours are weighted by that channel, so a wrong
    // index would change them too.
    const Case cases[] = {
        {TextureFormat::RGBA32, 8, 8, 5, 3, false, STBIR_TYPE_UINT8, 4, 3},
        {TextureFormat::RGB24, 3, 3, 7, 5, false, STBIR_TYPE_UINT8, 3, STBIR_ALPHA_CHANNEL_NONE},
        {TextureFormat::ARGB32, 6, 4, 3, 9, false, STBIR_TYPE_UINT8, 4, 0},
        {TextureFormat::BGRA32, 9, 7, 4, 4, true, STBIR_TYPE_UINT8, 4, 3},
        {TextureFormat::Alpha8, 5, 5, 12, 2, false, STBIR_TYPE_UINT8, 1, 0},
        {TextureFormat::RGBAFloat, 4, 4, 9, 2, false, STBIR_TYPE_FLOAT, 4, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ToInt(c.format));
        TestImage source(c.sourceWidth, c.sourceHeight, c.format);
        source.Randomize(21);
        // Random bytes read as floats may be NaN, infinite or huge. Each float is replaced by its
        // own first byte scaled to the range 0 to 1, such as 51 becoming 0.2.
        if (c.type == STBIR_TYPE_FLOAT)
        {
            for (size_t i = 0; i < source.bytes.size() / 4; ++i)
            {
                const float value = float(source.bytes[4 * i]) / 255.0f;
                std::memcpy(&source.bytes[4 * i], &value, 4);
            }
        }
        TestImage actual(c.destinationWidth, c.destinationHeight, c.format);
        actual.view.Blit(source.view, c.sRGB, kImageBlitRescale);

        TestImage expected(c.destinationWidth, c.destinationHeight, c.format);
        const stbir_filter horizontal =
            c.destinationWidth < c.sourceWidth ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
        const stbir_filter vertical =
            c.destinationHeight < c.sourceHeight ? STBIR_FILTER_MITCHELL : STBIR_FILTER_CUBICBSPLINE;
        ASSERT_EQ(stbir_resize(source.view.GetData(), c.sourceWidth, c.sourceHeight, source.view.GetRowBytes(),
                               expected.view.GetData(), c.destinationWidth, c.destinationHeight,
                               expected.view.GetRowBytes(), c.type, c.channels, c.alpha, 0, STBIR_EDGE_CLAMP,
                               STBIR_EDGE_CLAMP, horizontal, vertical,
                               c.sRGB ? STBIR_COLORSPACE_SRGB : STBIR_COLORSPACE_LINEAR, nullptr),
                  1);
        EXPECT_EQ(actual.bytes, expected.bytes);
    }

    // Floats at unaligned addresses are resampled through an aligned copy.
    TestImage aligned(5, 3, TextureFormat::RGBFloat);
    aligned.Randomize(25);
    // Setting the high byte of each little-endian float to 0x3F clears the sign and fixes the
    // upper exponent bits, so the values are finite and lie from 0.5 to just under 2.
    for (size_t i = 0; i < aligned.bytes.size(); i += 4)
        aligned.bytes[i + 3] = 0x3F;
    // One spare byte in front moves the first float to an odd address. The view reuses the aligned
    // image's row size, so the pixel data are the same and only their address differs.
    std::vector<uint8_t> shifted(aligned.bytes.size() + 1);
    std::memcpy(shifted.data() + 1, aligned.bytes.data(), aligned.bytes.size());
    const ImageView unaligned(5, 3, aligned.view.GetRowBytes(), TextureFormat::RGBFloat, shifted.data() + 1);
    TestImage fromAligned(3, 7, TextureFormat::RGBFloat);
    fromAligned.view.Blit(aligned.view, kImageBlitRescale);
    TestImage fromUnaligned(3, 7, TextureFormat::RGBFloat);
    fromUnaligned.view.Blit(unaligned, kImageBlitRescale);
    EXPECT_EQ(fromUnaligned.bytes, fromAligned.bytes);

    // A layout the resampler lacks goes through the nearest one it has.
    TestImage source565(4, 4, TextureFormat::RGB565);
    source565.Randomize(23);
    TestImage actual565(7, 3, TextureFormat::RGB565);
    actual565.view.Blit(source565.view, kImageBlitRescale);
    TestImage source24(4, 4, TextureFormat::RGB24);
    source24.view.Blit(source565.view, kImageBlitCopy);
    TestImage resampled24(7, 3, TextureFormat::RGB24);
    resampled24.view.Blit(source24.view, kImageBlitRescale);
    TestImage expected565(7, 3, TextureFormat::RGB565);
    expected565.view.Blit(resampled24.view, kImageBlitCopy);
    EXPECT_EQ(actual565.bytes, expected565.bytes);
}
