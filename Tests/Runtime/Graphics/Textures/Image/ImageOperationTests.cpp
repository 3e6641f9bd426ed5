/*
 * Checks the operations around a blit: views over pixel memory with their construction, clearing,
 * flipping and clipping, then mip chains, edge padding and block copies, and last the images that
 * own their buffer. A test runs an operation on small images and compares the bytes with
 * hand-worked values or with the same result reached through Blit. Fill bytes such as 0xEE show
 * which memory was left alone. In the pixel constants the first byte in memory is the lowest byte
 * of the number.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

#include "ImageTestSupport.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Graphics/Textures/Image/ImageOperations.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Support/LogCapture.h"

// A shape that cannot be viewed gives an empty view, so IsEmpty is what a caller has to test. Here
// that covers two refused formats, one of them block-compressed, a zero or negative size, and a
// null pointer.
TEST(ImageViewTests, ConstructionKeepsDataOnlyForViewableShapes)
{
    uint8_t pixels[64] = {};
    EXPECT_FALSE(ImageView(2, 2, 8, TextureFormat::RGBA32, pixels).IsEmpty());
    EXPECT_FALSE(ImageView(2, 2, 8, TextureFormat::ABGR32, pixels).IsEmpty());
    EXPECT_TRUE(ImageView(2, 2, 4, TextureFormat::Format9, pixels).IsEmpty());
    EXPECT_TRUE(ImageView(2, 2, 8, TextureFormat::DXT1, pixels).IsEmpty());
    EXPECT_TRUE(ImageView(0, 2, 0, TextureFormat::RGBA32, pixels).IsEmpty());
    EXPECT_TRUE(ImageView(2, -1, 8, TextureFormat::RGBA32, pixels).IsEmpty());
    EXPECT_TRUE(ImageView(2, 2, 8, TextureFormat::RGBA32, nullptr).IsEmpty());
}

TEST(ImageViewTests, ClearWritesTheChosenChannels)
{
    struct Case
    {
        TextureFormat format;
        uint32_t initial;
        ColorRGBA32 color;
        int32_t flags;
        uint32_t expected;
    };
    // Channels keep their top bits. For RGB565, red 255 gives 31 << 11 = 0xF800, green 128 gives
    // 32 << 5 = 0x0400 and blue gives 0, together 0xFC00. In ARGB32 alpha is the lowest byte, so
    // clearing colour alone leaves the final 09.
    const Case cases[] = {
        {TextureFormat::RGB565, 0x0000, ColorRGBA32(255, 128, 0, 255), kImageClearColor, 0xFC00},
        // No alpha in the layout: alpha alone changes nothing.
        {TextureFormat::RGB565, 0x1234, ColorRGBA32(255, 128, 0, 255), kImageClearAlpha, 0x1234},
        {TextureFormat::ARGB4444, 0x0ABC, ColorRGBA32(1, 2, 3, 0xF0), kImageClearAlpha, 0xFABC},
        {TextureFormat::RGBA4444, 0x0000, ColorRGBA32(0xFF, 0x80, 0x40, 0x10), kImageClearColor | kImageClearAlpha,
         0xF841},
        {TextureFormat::RGB24, 0x000000, ColorRGBA32(10, 20, 30, 40), kImageClearColor | kImageClearAlpha, 0x1E140A},
        {TextureFormat::ARGB32, 0x09090909, ColorRGBA32(1, 2, 3, 4), kImageClearColor, 0x03020109},
        {TextureFormat::ABGR32, 0x00000000, ColorRGBA32(1, 2, 3, 4), kImageClearColor | kImageClearAlpha, 0x01020304},
        {TextureFormat::Alpha8, 0x55, ColorRGBA32(1, 2, 3, 77), kImageClearColor, 0x55},
        {TextureFormat::Alpha8, 0x55, ColorRGBA32(1, 2, 3, 77), kImageClearAlpha, 77},
        // No channel layout: nothing to write (and never 4-byte pixels over 2-byte ones).
        {TextureFormat::Format21, 0x1234, ColorRGBA32(1, 2, 3, 4), kImageClearColor | kImageClearAlpha, 0x1234},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(ToInt(c.format));
        TestImage image(3, 2, c.format);
        const int32_t size = ImageBytesPerPixel(c.format);
        for (size_t offset = 0; offset < image.bytes.size(); offset += size)
            std::memcpy(&image.bytes[offset], &c.initial, size);
        image.view.Clear(c.color, c.flags);
        for (int32_t y = 0; y < 2; ++y)
        {
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(image.Pixel(x, y), c.expected);
        }
    }
}

TEST(ImageViewTests, ClearRefusesFloatImages)
{
    TestImage image(2, 2, TextureFormat::RGBAFloat, 0x5A);
    LogCapture capture;
    image.view.Clear(ColorRGBA32(1, 2, 3, 4), kImageClearColor | kImageClearAlpha);
    EXPECT_THAT(capture.Text(), testing::HasSubstr("Clearing float images not supported in player"));
    EXPECT_EQ(image.bytes, std::vector<uint8_t>(image.bytes.size(), 0x5A));
}

TEST(ImageViewTests, FlipRowsReversesRows)
{
    TestImage image(3, 3, TextureFormat::RGB24);
    image.Randomize(2);
    const std::vector<uint8_t> before = image.bytes;
    image.view.FlipRows();
    // Only the order of the rows changes, not the bytes within them. Rows are 9 bytes, so row 0
    // moves to offset 18, and the middle row of an odd count stays.
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 9, image.bytes.begin() + 18));
    EXPECT_TRUE(std::equal(before.begin() + 9, before.begin() + 18, image.bytes.begin() + 9));
    EXPECT_TRUE(std::equal(before.begin() + 18, before.end(), image.bytes.begin()));

    TestImage half(1, 4, TextureFormat::RHalf);
    half.bytes = {1, 2, 3, 4, 5, 6, 7, 8};
    half.view.FlipRows();
    EXPECT_EQ(half.bytes, (std::vector<uint8_t>{7, 8, 5, 6, 3, 4, 1, 2}));
}

TEST(ImageViewTests, SubViewClipsToTheView)
{
    TestImage image(4, 4, TextureFormat::RGBA32);
    const ImageView& view = image.view;

    // A negative origin is moved to 0 while the size is kept, so the result is 3x3 and not the 2x1
    // part that would overlap. A caller that wants the overlap must reduce the size itself.
    const ImageView negative = view.SubView(-1, -2, 3, 3);
    EXPECT_EQ(negative.GetData(), view.GetData());
    EXPECT_EQ(negative.GetWidth(), 3);
    EXPECT_EQ(negative.GetHeight(), 3);
    EXPECT_EQ(negative.GetRowBytes(), 16);

    const ImageView corner = view.SubView(3, 3, 5, 5);
    EXPECT_EQ(corner.GetData(), view.GetData() + 3 * 16 + 3 * 4);
    EXPECT_EQ(corner.GetWidth(), 1);
    EXPECT_EQ(corner.GetHeight(), 1);

    EXPECT_TRUE(view.SubView(5, 0, 2, 2).IsEmpty());
    EXPECT_TRUE(view.SubView(0, 0, -1, 2).IsEmpty());
    const ImageView fromEmpty = ImageView(0, 0, 0, TextureFormat::RGB24, nullptr).SubView(0, 0, 1, 1);
    EXPECT_TRUE(fromEmpty.IsEmpty());
    EXPECT_EQ(fromEmpty.GetFormat(), TextureFormat::RGB24);
}

TEST(ImageViewTests, BlitAtPlacesAndClips)
{
    TestImage source(4, 2, TextureFormat::ARGB32);
    source.Randomize(4);
    TestImage destination(3, 3, TextureFormat::ARGB32, 0x77);

    // Two columns left and one row up: the source's third column onward lands
    // in the first columns of the destination's rows 1 and 2.
    destination.view.BlitAt(-2, 1, source.view);
    for (int32_t y = 0; y < 3; ++y)
    {
        for (int32_t x = 0; x < 3; ++x)
        {
            // Source columns 2 and 3 land in columns 0 and 1, so destination (0, 1) holds source
            // (2, 0). Column 2 and row 0 get nothing and keep the fill.
            const bool covered = y >= 1 && x < 2;
            EXPECT_EQ(destination.Pixel(x, y), covered ? source.Pixel(x + 2, y - 1) : 0x77777777u) << x << "," << y;
        }
    }

    TestImage converted(2, 2, TextureFormat::BGRA32, 0);
    converted.view.BlitAt(1, 1, source.view);
    // Just one source pixel fits at (1, 1). BGRA32 holds the bytes of ARGB32 in reverse, so the
    // expected word is the byte-swapped one.
    EXPECT_EQ(converted.Pixel(1, 1), __builtin_bswap32(source.Pixel(0, 0)));
    EXPECT_EQ(converted.Pixel(0, 0), 0u);
    converted.view.BlitAt(2, 0, source.view);
    converted.view.BlitAt(0, -2, source.view);
    EXPECT_EQ(converted.Pixel(0, 0), 0u);
}

TEST(ImageOperationTests, GenerateMipLevelsHalvesEachLevel)
{
    // 8x4, 4x2, 2x1 and 1x1 one after another.
    std::vector<uint8_t> chain((32 + 8 + 2 + 1) * 4, 0xEE);
    std::mt19937 random(6);
    for (size_t i = 0; i < 32 * 4; ++i)
        chain[i] = static_cast<uint8_t>(random());
    // The caller supplies level 0 and room for the rest; the smaller levels are written behind it.
    // They start at bytes 128, 160 and 168, after 32, 8 and 2 pixels of 4 bytes.
    GenerateMipLevels(chain.data(), 8, 4, 1, TextureFormat::RGBA32);

    TestImage level0(8, 4, TextureFormat::RGBA32);
    std::memcpy(level0.bytes.data(), chain.data(), 128);
    // Each level is scaled from the one before, not from level 0. Truncation at each step can make
    // the two differ, so the order of these blits matters.
    TestImage level1(4, 2, TextureFormat::RGBA32);
    level1.view.Blit(level0.view, kImageBlitBilinear);
    TestImage level2(2, 1, TextureFormat::RGBA32);
    level2.view.Blit(level1.view, kImageBlitBilinear);
    TestImage level3(1, 1, TextureFormat::RGBA32);
    level3.view.Blit(level2.view, kImageBlitBilinear);
    EXPECT_TRUE(std::equal(level1.bytes.begin(), level1.bytes.end(), chain.begin() + 128));
    EXPECT_TRUE(std::equal(level2.bytes.begin(), level2.bytes.end(), chain.begin() + 160));
    EXPECT_TRUE(std::equal(level3.bytes.begin(), level3.bytes.end(), chain.begin() + 168));

    // Volumes average two scaled slices byte by byte; the odd third slice is
    // not used.
    std::vector<uint8_t> volume = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 0xEE};
    // The next level of 2x2x3 is one pixel, at byte 12. The slices reduce to (15 + 35) / 2 = 25
    // and (55 + 75) / 2 = 65, and their mean is 45.
    GenerateMipLevels(volume.data(), 2, 2, 3, TextureFormat::Alpha8);
    const uint8_t slice0 = ((10 + 20) / 2 + (30 + 40) / 2) / 2;
    const uint8_t slice1 = ((50 + 60) / 2 + (70 + 80) / 2) / 2;
    EXPECT_EQ(volume[12], (slice0 + slice1) / 2);
}

TEST(ImageOperationTests, PadImageEdgesRepeatsTheLastColumnAndRow)
{
    TestImage image(4, 3, TextureFormat::Alpha8, 0);
    image.bytes[0] = 1;
    image.bytes[1] = 2;
    image.bytes[4] = 3;
    image.bytes[5] = 4;
    // The used area is 2x2. Columns 2 and 3 repeat column 1 of their row, and row 2 repeats the
    // widened row 1, so the corner gets 4.
    PadImageEdges(image.view, 2, 2);
    EXPECT_EQ(image.bytes, (std::vector<uint8_t>{1, 2, 2, 2, 3, 4, 4, 4, 3, 4, 4, 4}));

    TestImage untouched(3, 3, TextureFormat::RGB565, 0x21);
    PadImageEdges(untouched.view, 0, 2);
    PadImageEdges(untouched.view, 2, 0);
    // A used area past the view's edges is the whole view.
    PadImageEdges(untouched.view, 9, 9);
    EXPECT_EQ(untouched.bytes, std::vector<uint8_t>(untouched.bytes.size(), 0x21));
}

TEST(ImageOperationTests, CopyCompressedImagePadded)
{
    // DXT1 8x4 (two blocks of 8 bytes) into 12x8 (three blocks by two rows).
    std::vector<uint8_t> source(16);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i + 1);
    std::vector<uint8_t> destination(48, 0xEE);
    // The last argument decides about blocks the source does not reach: true zeroes them, false
    // leaves them as they were. Both source blocks fit in the first 24-byte row of the
    // destination.
    EXPECT_TRUE(CopyCompressedImagePadded(TextureFormat::DXT1, source.data(), 8, 4, destination.data(), 12, 8, true));
    std::vector<uint8_t> expected(48, 0);
    std::copy(source.begin(), source.end(), expected.begin());
    EXPECT_EQ(destination, expected);

    std::fill(destination.begin(), destination.end(), 0xEE);
    EXPECT_TRUE(CopyCompressedImagePadded(TextureFormat::DXT1, source.data(), 8, 4, destination.data(), 12, 8, false));
    expected.assign(48, 0xEE);
    std::copy(source.begin(), source.end(), expected.begin());
    EXPECT_EQ(destination, expected);

    // A 6x6 ETC2 image is stored in 18 bytes, not in the 32 of its blocks: the
    // copy reads and writes only what each image holds.
    std::vector<uint8_t> small(18, 0x42);
    std::vector<uint8_t> larger(32, 0xEE);
    // 6 x 6 pixels at 4 bits are 18 bytes, while 2x2 blocks of 8 bytes would be 32. A copy by
    // whole block rows would read 14 bytes past the source.
    EXPECT_TRUE(CopyCompressedImagePadded(TextureFormat::ETC2_RGB, small.data(), 6, 6, larger.data(), 8, 8, true));
    expected.assign(32, 0);
    std::fill(expected.begin(), expected.begin() + 18, 0x42);
    EXPECT_EQ(larger, expected);

    // ASTC 10x10 blocks: 12x12 (2x2 blocks) into 24x12 (3x2 blocks).
    std::vector<uint8_t> astc(64, 0x11);
    std::vector<uint8_t> astcPadded(96, 0xEE);
    EXPECT_TRUE(
        CopyCompressedImagePadded(TextureFormat::ASTC_RGB_10x10, astc.data(), 12, 12, astcPadded.data(), 24, 12, true));
    expected.assign(96, 0);
    // A source row is 2 x 16 = 32 bytes and a destination row 48, so the second row starts at 48
    // and the third block of each row is zero.
    std::fill(expected.begin(), expected.begin() + 32, 0x11);
    std::fill(expected.begin() + 48, expected.begin() + 80, 0x11);
    EXPECT_EQ(astcPadded, expected);

    // Refused, nothing written: a smaller destination, layouts without block rows.
    std::vector<uint8_t> target(64, 0xEE);
    EXPECT_FALSE(CopyCompressedImagePadded(TextureFormat::DXT5, target.data(), 8, 8, target.data(), 4, 8, true));
    EXPECT_FALSE(CopyCompressedImagePadded(TextureFormat::PVRTC_RGB4, target.data(), 8, 8, target.data(), 8, 8, true));
    EXPECT_FALSE(CopyCompressedImagePadded(TextureFormat::RGBA32, target.data(), 2, 2, target.data(), 4, 4, true));
    EXPECT_EQ(target, std::vector<uint8_t>(64, 0xEE));
}

TEST(OwnedImageTests, AllocationAndShape)
{
    OwnedImage image(3, 5, TextureFormat::RGB24);
    ASSERT_FALSE(image.IsEmpty());
    // Rows are packed: 3 x 3 = 9 bytes, with no rounding up to a multiple of 4. Only the start of
    // the buffer is aligned to 16, not each row.
    EXPECT_EQ(image.GetRowBytes(), 9);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(image.GetData()) % 16, 0u);
    // The padding after the last row is there.
    std::memset(image.GetData(), 1, 9 * 5 + ImageDataPaddingBytes);

    EXPECT_EQ(OwnedImage(2, 2, TextureFormat::ABGR32).GetRowBytes(), 8);
    EXPECT_TRUE(OwnedImage(2, 2, TextureFormat::Format9).IsEmpty());
    EXPECT_TRUE(OwnedImage(0, 2, TextureFormat::RGBA32).IsEmpty());
    // A row of 2^30 four-float pixels does not fit the 32-bit row size.
    EXPECT_TRUE(OwnedImage(1 << 30, 1, TextureFormat::RGBAFloat).IsEmpty());
}

TEST(OwnedImageTests, ReformatKeepsALargeEnoughBuffer)
{
    OwnedImage image(4, 4, TextureFormat::RGBA32);
    uint8_t* const buffer = image.GetData();

    // With false as the last argument a buffer that is large enough stays in use, so the pointer
    // is unchanged while shape, format and row size are new.
    image.Reformat(2, 2, TextureFormat::RGB24, false);
    EXPECT_EQ(image.GetData(), buffer);
    EXPECT_EQ(image.GetRowBytes(), 6);
    EXPECT_EQ(image.GetFormat(), TextureFormat::RGB24);

    // Exact: 2 x 6 + 3 bytes differ from 1 x 4 + 4.
    image.Reformat(1, 1, TextureFormat::RGBA32, true);
    EXPECT_NE(image.GetData(), nullptr);
    EXPECT_EQ(image.GetWidth(), 1);

    image.Reformat(64, 64, TextureFormat::RGBA32, false);
    ASSERT_FALSE(image.IsEmpty());
    std::memset(image.GetData(), 0, 64 * 64 * 4);

    image.Reformat(4, 4, TextureFormat::Format9, false);
    EXPECT_TRUE(image.IsEmpty());
}

TEST(OwnedImageTests, CopyFromAndResize)
{
    TestImage source(3, 2, TextureFormat::ARGB32);
    source.Randomize(8);

    OwnedImage copy;
    copy.CopyFrom(source.view, false);
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_EQ(copy.GetFormat(), TextureFormat::ARGB32);
    EXPECT_EQ(std::memcmp(copy.GetData(), source.bytes.data(), source.bytes.size()), 0);

    // Copying an image onto itself must keep its pixels; freeing or overwriting the buffer before
    // reading it would lose them.
    copy.CopyFrom(copy, false);
    EXPECT_EQ(std::memcmp(copy.GetData(), source.bytes.data(), source.bytes.size()), 0);

    // A part of the image itself, copied before its buffer is replaced.
    const ImageView part = copy.SubView(1, 1, 2, 1);
    // The view points into the buffer that this call replaces, so it must not be used afterwards.
    // The result is compared with the source instead: row 1 from byte 4, two pixels.
    copy.CopyFrom(part, true);
    EXPECT_EQ(copy.GetWidth(), 2);
    EXPECT_EQ(std::memcmp(copy.GetData(), source.view.GetRow(1) + 4, 8), 0);

    OwnedImage resized;
    resized.CopyFrom(source.view, false);
    resized.Resize(6, 4, TextureFormat::RGBA32, kImageBlitNearest);
    EXPECT_EQ(resized.GetWidth(), 6);
    uint32_t pixel;
    std::memcpy(&pixel, resized.GetRow(3) + 5 * 4, 4);
    // Doubling both axes with nearest sampling puts source (2, 1) at (5, 3). ARGB32 has alpha in
    // the low byte; rotating right by 8 moves it to the top, which is the RGBA32 order.
    EXPECT_EQ(pixel, std::rotr(source.Pixel(2, 1), 8));
}
