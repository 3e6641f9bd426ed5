/*
 * Runs PNG and JPEG bytes through LoadImageIntoTexture, the two decoders and the PNG encoder, and
 * checks the pixels that come out. Most inputs are built in memory by the test writers, and some
 * are then patched at fixed header offsets to make them damaged or oversized. A fake target stands
 * in for the texture and records what the loader did to it. Textures keep the file's top row last,
 * so tests look for it at height - 1; a refused file must leave the 8 x 8 error image behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "DxtTestDecode.h"
#include "FakeImageTarget.h"
#include "ImageFileWriters.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Graphics/Textures/Image/ImageDecoder.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Runtime/Graphics/Textures/Image/PngEncoder.h"
#include "Runtime/Graphics/Textures/ImageLoading.h"
#include "Support/LogCapture.h"

namespace
{
// Size and format are checked first, so the row compare stays within 8 pixels of 3 bytes. Going
// row by row keeps any padding after those 24 bytes out of the result.
bool HoldsErrorImage(const FakeImageTarget& target)
{
    const ImageView error = GetErrorImage();
    if (target.image.GetWidth() != 8 || target.image.GetHeight() != 8 ||
        target.image.GetFormat() != TextureFormat::RGB24)
        return false;
    for (int32_t y = 0; y < 8; ++y)
    {
        if (std::memcmp(target.image.GetRow(y), error.GetRow(y), 24) != 0)
            return false;
    }
    return true;
}

// Builds a pixel in ARGB32 byte order, alpha first, to compare with FakeImageTarget::Pixel. The
// int parameters let callers pass plain literals without narrowing casts.
std::vector<uint8_t> Argb(const int a, const int r, const int g, const int b)
{
    return {uint8_t(a), uint8_t(r), uint8_t(g), uint8_t(b)};
}

// A 2 x 2 RGB PNG: top row red, green; bottom row blue, white.
std::vector<uint8_t> SmallRgbPng()
{
    return WriteTestPng(2, 2, {}, {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}});
}
} // namespace

TEST(ImageLoadingTests, ErrorImageIsTheRedQuestionMark)
{
    const ImageView error = GetErrorImage();
    // The table reads upside down because row 0 is the bottom of the picture: the dot of the
    // question mark comes first and its curve last.
    const char* const rows[8] = {"...XX...", "...XX...", "........", "...XX...",
                                 "....XX..", ".XX..XX.", ".XX..XX.", "..XXXX.."};
    for (int32_t y = 0; y < 8; ++y)
    {
        for (int32_t x = 0; x < 8; ++x)
        {
            const uint8_t* const p = error.GetRow(y) + x * 3;
            const bool red = rows[y][x] == 'X';
            // Red is 255 for both colours, since the mark is (255, 0, 0) on white (255, 255, 255).
            // Only green and blue tell them apart.
            EXPECT_EQ(p[0], 255);
            EXPECT_EQ(p[1], red ? 0 : 255) << x << ", " << y;
            EXPECT_EQ(p[2], red ? 0 : 255);
        }
    }
}

TEST(ImageLoadingTests, PngVariantsLoadAsArgbWithTheFileTopRowLast)
{
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        // Expected ARGB of the file's top-left and top-right pixels.
        std::vector<uint8_t> topLeft;
        std::vector<uint8_t> topRight;
    };
    TestPngOptions grey1;
    grey1.colorType = PNG_COLOR_TYPE_GRAY;
    grey1.bitDepth = 1;
    TestPngOptions palette;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.palette = {{10, 20, 30}, {40, 50, 60}};
    // One alpha per palette entry: entry 0 is fully transparent and entry 1 has alpha 200. The
    // image uses index 0 for both pixels, and its colour 10, 20, 30 must survive under alpha 0.
    palette.paletteAlpha = {0, 200};
    TestPngOptions deep;
    deep.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    deep.bitDepth = 16;
    TestPngOptions interlaced;
    interlaced.interlaced = true;
    TestPngOptions linearGamma;
    linearGamma.gamma = 1.0;

    std::vector<uint8_t> brokenCrc = SmallRgbPng();
    // The signature takes 8 bytes, the chunk length and type 8 more and the IHDR data 13, so the
    // checksum starts at 8 + 8 + 13 = 29. The loader is expected to accept the mismatch.
    brokenCrc[29] ^= 0xFF; // the IHDR chunk's checksum

    // At 9 x 9 the image reaches past a single 8 x 8 Adam7 tile. Red follows x and green follows
    // y, so a misplaced pixel shows: the top-right one, x = 8, must be 160, 0, 7.
    std::vector<std::vector<uint8_t>> interlacedRows;
    for (int y = 0; y < 9; ++y)
    {
        std::vector<uint8_t> row;
        for (int x = 0; x < 9; ++x)
            row.insert(row.end(), {uint8_t(x * 20), uint8_t(y * 20), 7});
        interlacedRows.push_back(row);
    }

    // In the 1-bit case 0x81 sets only the first and last of eight pixels. In the 16-bit case the
    // low byte comes first, so 0x11, 0xAA is the sample 0xAA11; the expected 0xAA is its high
    // byte, where rescaling by 255 / 65535 would round to 0xA9.
    const Case cases[] = {
        {"grey 1-bit", WriteTestPng(8, 1, grey1, {{0x81}}), Argb(255, 255, 255, 255), Argb(255, 255, 255, 255)},
        {"palette with transparency", WriteTestPng(2, 1, palette, {{0x00, 0x00}}), Argb(0, 10, 20, 30),
         Argb(0, 10, 20, 30)},
        {"16-bit", WriteTestPng(1, 1, deep, {{0x11, 0xAA, 0x22, 0xBB, 0x33, 0xCC, 0x44, 0xDD}}),
         Argb(0xDD, 0xAA, 0xBB, 0xCC), Argb(0xDD, 0xAA, 0xBB, 0xCC)},
        {"interlaced", WriteTestPng(9, 9, interlaced, interlacedRows), Argb(255, 0, 0, 7), Argb(255, 160, 0, 7)},
        // Gamma 1.0 against the screen's 2.0: 64 becomes about sqrt(64 / 255) x 255.
        {"gamma chunk", WriteTestPng(1, 1, linearGamma, {{64, 0, 255}}), Argb(255, 128, 0, 255),
         Argb(255, 128, 0, 255)},
        {"broken checksum", brokenCrc, Argb(255, 255, 0, 0), Argb(255, 0, 255, 0)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeImageTarget target;
        // The fourth argument asks for compression and the fifth makes the texture unreadable
        // afterwards; both are off here.
        ASSERT_TRUE(LoadImageIntoTexture(target, c.bytes.data(), c.bytes.size(), false, false));
        ASSERT_EQ(target.image.GetFormat(), TextureFormat::ARGB32);
        // The file's top row is the last row of the texture. In the one-pixel-wide cases both
        // checks below read the same pixel.
        const int32_t top = target.image.GetHeight() - 1;
        EXPECT_EQ(target.Pixel(0, top), c.topLeft);
        EXPECT_EQ(target.Pixel(target.image.GetWidth() - 1, top), c.topRight);
        EXPECT_EQ(target.unshareCalls, 1);
    }

    // The grey pixels between the set bits are black, and opaque.
    TestPngOptions grey;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    grey.bitDepth = 1;
    const std::vector<uint8_t> greyBytes = WriteTestPng(8, 1, grey, {{0x81}});
    FakeImageTarget greyTarget;
    ASSERT_TRUE(LoadImageIntoTexture(greyTarget, greyBytes.data(), greyBytes.size(), false, false));
    // Pixel 3 falls on a zero bit of 0x81.
    EXPECT_EQ(greyTarget.Pixel(3, 0), Argb(255, 0, 0, 0));
}

TEST(ImageLoadingTests, JpegLoadsAsRgb24IncludingProgressiveAndTruncatedFiles)
{
    // A single flat colour loses almost nothing in JPEG compression, so the decoded pixel can be
    // held to within 2 of the source.
    std::vector<uint8_t> rgb(16 * 16 * 3);
    for (size_t i = 0; i < rgb.size(); i += 3)
        rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 50;
    const std::vector<uint8_t> baseline = WriteTestJpeg(16, 16, rgb, false);
    const std::vector<uint8_t> progressive = WriteTestJpeg(16, 16, rgb, true);
    // Cut in the middle of the scan data, after the start-of-scan marker.
    size_t scanStart = 0;
    // Stops at the first 0xFF 0xDA pair. Zero can mean "not found" because a JPEG begins with 0xFF
    // 0xD8, so the marker is never at offset 0.
    for (size_t i = 0; i + 1 < baseline.size() && scanStart == 0; ++i)
        scanStart = baseline[i] == 0xFF && baseline[i + 1] == 0xDA ? i : 0;
    ASSERT_NE(scanStart, 0u);
    // The cut lies halfway between the scan marker and the end of the file, which leaves the
    // headers whole and part of the coded pixels gone.
    const std::vector<uint8_t> truncated(baseline.begin(), baseline.begin() + (scanStart + baseline.size()) / 2);

    for (const std::vector<uint8_t>* bytes : {&baseline, &progressive, &truncated})
    {
        FakeImageTarget target;
        LogCapture log;
        ASSERT_TRUE(LoadImageIntoTexture(target, bytes->data(), bytes->size(), false, false));
        ASSERT_EQ(target.image.GetFormat(), TextureFormat::RGB24);
        ASSERT_EQ(target.image.GetWidth(), 16);
        ASSERT_EQ(target.image.GetHeight(), 16);
        // The cut file only has to load with the right size and format; its pixel values are not
        // checked.
        if (bytes != &truncated)
        {
            const std::vector<uint8_t> pixel = target.Pixel(7, 7);
            EXPECT_NEAR(pixel[0], 200, 2);
            EXPECT_NEAR(pixel[1], 100, 2);
            EXPECT_NEAR(pixel[2], 50, 2);
        }
    }
}

TEST(ImageLoadingTests, UndecodableBytesLeaveTheErrorImageAndFail)
{
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    std::vector<uint8_t> wideJpeg = WriteTestJpeg(16, 8, std::vector<uint8_t>(16 * 8 * 3, 9), false);
    // The frame header's width (after 0xFF 0xC0, length, precision, height).
    for (size_t i = 0; i + 8 < wideJpeg.size(); ++i)
    {
        if (wideJpeg[i] == 0xFF && wideJpeg[i + 1] == 0xC0)
        {
            // The width is stored high byte first: 20000 is 0x4E20, so the bytes become 0x4E and
            // 0x20. Only the header changes; the coded data is still that of a 16 x 8 image.
            wideJpeg[i + 7] = uint8_t(20000 >> 8);
            wideJpeg[i + 8] = uint8_t(20000 & 0xFF);
            break;
        }
    }
    std::vector<uint8_t> widePng = WriteTestPng(1, 10, {}, std::vector<std::vector<uint8_t>>(10, {1, 2, 3}));
    // In a PNG the width is the big-endian word at offset 16, after the 8-byte signature and the
    // IHDR length and type. The header checksum is left stale, but the broken checksum case above
    // shows that this alone does not refuse a file.
    widePng[16] = 0, widePng[17] = 0, widePng[18] = uint8_t(20000 >> 8), widePng[19] = uint8_t(20000 & 0xFF);

    // After the header, a suggested-palette chunk that claims 1.9 GB.
    std::vector<uint8_t> claimingPng = SmallRgbPng();
    const uint8_t claim[] = {0x73, 0x73, 0x73, 0x73, 's', 'P', 'L', 'T', 0x73, 0x73, 0x73, 0x73};
    // Offset 33 is the first byte after IHDR: 8 for the signature, then 4 length, 4 type, 13 data
    // and 4 checksum. The claimed length has only four bytes of its own data behind it before the
    // real chunks follow.
    claimingPng.insert(claimingPng.begin() + 33, std::begin(claim), std::end(claim));

    // Holds raw pointers and owns nothing, so the vectors and the array they point into must stay
    // alive and unchanged until the loop ends.
    struct Case
    {
        const char* name;
        const uint8_t* bytes;
        size_t size;
    };
    const std::vector<uint8_t> png = SmallRgbPng();
    // The first two cases separate the inputs: a valid pointer with size 0, and a null pointer
    // with a non-zero size.
    const Case cases[] = {
        {"empty", png.data(), 0},
        {"null", nullptr, 10},
        {"GIF", gif, sizeof(gif)},
        {"20000 x 8 JPEG", wideJpeg.data(), wideJpeg.size()},
        {"20000 x 10 PNG", widePng.data(), widePng.size()},
        {"PNG signature only", png.data(), 8},
        {"PNG chunk claiming 1.9 GB", claimingPng.data(), claimingPng.size()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeImageTarget target;
        // The target starts as 4 x 4 ARGB32, so finding the 8 x 8 RGB24 error image proves that
        // the failed load replaced the old contents.
        target.InitTexture(4, 4, TextureFormat::ARGB32, 0, 1, -1);
        LogCapture log;
        EXPECT_FALSE(LoadImageIntoTexture(target, c.bytes, c.size, false, true));
        EXPECT_TRUE(HoldsErrorImage(target));
        EXPECT_FALSE(target.readable) << "the error image is made unreadable as a loaded image would be";
        // The pointer identifies the JPEG case, the only one whose log text is checked.
        if (c.bytes == wideJpeg.data())
        {
            EXPECT_NE(log.Text().find("Texture has out of range width / height"), std::string::npos) << log.Text();
        }
    }
}

// A 16384 x 16384 header (a 1 GiB texture) over a few dozen bytes: refused
// at the header, before the loader allocates any pixels.
TEST(ImageLoadingTests, APngHeaderLargerThanItsDataCanInflateToIsRefused)
{
    std::vector<uint8_t> huge = WriteTestPng(1, 1, {}, {{1, 2, 3}});
    // Offsets 16 and 20 are the big-endian width and height. Setting the third byte to 0x40 gives
    // 0x4000, which is 16384.
    for (const size_t side : {size_t(16), size_t(20)})
        huge[side] = 0, huge[side + 1] = 0, huge[side + 2] = 0x40, huge[side + 3] = 0;
    LogCapture log;
    PngDecoder decoder;
    decoder.SetSourceMemory(huge.data(), huge.size());
    // No Decode call is needed: the decoder already reports failure after being given the source,
    // and a failed decoder answers 0 for its width.
    EXPECT_TRUE(decoder.IsFailed());
    EXPECT_EQ(decoder.GetWidth(), 0);
    EXPECT_NE(log.Text().find("PNG image of 16384 x 16384 pixels cannot be held in the "), std::string::npos)
        << log.Text();

    // The same bytes through the whole loader must end in the error image, like the other refused
    // files.
    FakeImageTarget target;
    target.InitTexture(4, 4, TextureFormat::ARGB32, 0, 1, -1);
    EXPECT_FALSE(LoadImageIntoTexture(target, huge.data(), huge.size(), false, true));
    EXPECT_TRUE(HoldsErrorImage(target));
}

TEST(ImageLoadingTests, MakeUnreadableHidesALoadedTexture)
{
    const std::vector<uint8_t> png = SmallRgbPng();
    FakeImageTarget target;
    // Asks for both compression and an unreadable texture. The fake target's s3tc flag is left at
    // its default.
    ASSERT_TRUE(LoadImageIntoTexture(target, png.data(), png.size(), true, true));
    EXPECT_FALSE(target.readable);
    // Compression has no CPU compressor: the pixels stay uncompressed.
    EXPECT_EQ(target.image.GetFormat(), TextureFormat::ARGB32);
}

TEST(ImageLoadingTests, DecodersRefuseSmallDestinationsAndStayFailed)
{
    const std::vector<uint8_t> png = SmallRgbPng();
    PngDecoder decoder;
    decoder.SetSourceMemory(png.data(), png.size());
    ASSERT_EQ(decoder.GetWidth(), 2);
    std::vector<uint8_t> pixels(2 * 2 * 4, 0xAB);
    LogCapture log;
    // Two rows of 8 bytes need 16 bytes, and the size given is 15. The refusal has to come before
    // any write, which the 0xAB fill shows at the end.
    EXPECT_FALSE(decoder.Decode(pixels.data(), pixels.size() - 1, 8, false, TextureFormat::RGBA32));
    EXPECT_TRUE(decoder.IsFailed());
    EXPECT_EQ(decoder.GetWidth(), 0);
    // The buffer is now large enough, yet the call must still fail: one refused Decode leaves the
    // decoder failed for good.
    EXPECT_FALSE(decoder.Decode(pixels.data(), pixels.size(), 8, false, TextureFormat::RGBA32));
    EXPECT_EQ(pixels, std::vector<uint8_t>(16, 0xAB));

    JpegDecoder jpeg;
    const std::vector<uint8_t> bytes = WriteTestJpeg(8, 8, std::vector<uint8_t>(8 * 8 * 3, 1), false);
    jpeg.SetSourceMemory(bytes.data(), bytes.size());
    ASSERT_EQ(jpeg.GetHeight(), 8);
    std::vector<uint8_t> rgb(8 * 8 * 3);
    // Here the buffer size is right but the row stride is not: 8 RGB pixels need 24 bytes and the
    // stride is 16.
    EXPECT_FALSE(jpeg.Decode(rgb.data(), rgb.size(), 8 * 2, false, TextureFormat::RGB24));
    EXPECT_TRUE(jpeg.IsFailed());
}

TEST(ImageLoadingTests, EncodedPngStoresTheLastViewRowFirstAndRoundTrips)
{
    // 2 x 2 RGB565: row 0 red and green, row 1 blue and white.
    const uint16_t pixels565[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};
    // The stride is in bytes: two 16-bit pixels make 4.
    ImageView view(2, 2, 4, TextureFormat::RGB565, const_cast<uint16_t*>(pixels565));
    dynamic_array<uint8_t> encoded(MemoryLabel::TempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(view, encoded));

    png_image image = {};
    // The simplified libpng API needs a zeroed struct with its version set before the first call.
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_memory(&image, encoded.data(), encoded.size()));
    // Before the format is overwritten it describes the file itself: RGB565 has no alpha, so the
    // PNG must be stored as colour without an alpha channel.
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_ALPHA, 0u);
    EXPECT_EQ(image.format & PNG_FORMAT_FLAG_COLOR, PNG_FORMAT_FLAG_COLOR);
    image.format = PNG_FORMAT_RGB;
    uint8_t rgb[12];
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb, 6, nullptr));
    // Blue and white come first: the view's row 1 is the file's top row, followed by row 0 with
    // red and green.
    const uint8_t expected[12] = {0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255, 0};
    EXPECT_EQ(std::memcmp(rgb, expected, 12), 0);

    // RGBA32 out, ARGB32 back in: the same pixels.
    OwnedImage source(5, 3, TextureFormat::RGBA32);
    // The fixed seed gives the same bytes on each run. A row is 5 pixels of 4 bytes, hence the 20
    // in the loop.
    std::mt19937 random(5);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 20; ++x)
            source.GetRow(y)[x] = uint8_t(random());
    ASSERT_TRUE(EncodeImageToPNG(source, encoded));
    FakeImageTarget target;
    ASSERT_TRUE(LoadImageIntoTexture(target, encoded.data(), encoded.size(), false, false));
    for (int32_t y = 0; y < 3; ++y)
    {
        for (int32_t x = 0; x < 5; ++x)
        {
            const uint8_t* const p = source.GetRow(y) + x * 4;
            // Encoding turns the rows over and loading turns them back, so y matches on both
            // sides. Only the channel order differs, RGBA in the source and ARGB in the target.
            EXPECT_EQ(target.Pixel(x, y), Argb(p[3], p[0], p[1], p[2])) << x << ", " << y;
        }
    }
}

namespace
{
// A smooth 64 x 64 RGBA PNG: colours that change together along x, alpha falling
// along y.
std::vector<uint8_t> GradientPng()
{
    std::vector<std::vector<uint8_t>> rows(64);
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 64; ++x)
        {
            // No channel wraps for x and y up to 63: the extremes are 252, 229, 61 and 66. A wrap
            // would put a hard edge into the gradient, which block compression handles badly.
            const uint8_t pixel[4] = {uint8_t(x * 4), uint8_t(40 + x * 2 + y), uint8_t(250 - x * 3),
                                      uint8_t(255 - y * 3)};
            rows[size_t(y)].insert(rows[size_t(y)].end(), pixel, pixel + 4);
        }
    }
    TestPngOptions options;
    options.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    return WriteTestPng(64, 64, options, rows);
}
} // namespace

TEST(ImageLoadingTests, ACompressedLoadEncodesDxt5WhereTheDeviceTakesItAndLoadsUnchangedElsewhere)
{
    const std::vector<uint8_t> png = GradientPng();
    // The uncompressed load is the reference for both the byte-for-byte compares and the DXT5
    // error measure below.
    FakeImageTarget plain;
    ASSERT_TRUE(LoadImageIntoTexture(plain, png.data(), png.size(), false, false));
    ASSERT_EQ(plain.GetTextureFormat(), TextureFormat::ARGB32);

    // Asked to compress without S3TC, or S3TC without the ask: the same ARGB32 bytes.
    for (const bool s3tc : {false, true})
    {
        FakeImageTarget target;
        target.s3tc = s3tc;
        // Passing !s3tc as the compression request gives the two mixed cases: asked without
        // support, and support without being asked.
        ASSERT_TRUE(LoadImageIntoTexture(target, png.data(), png.size(), !s3tc, false));
        ASSERT_EQ(target.GetTextureFormat(), TextureFormat::ARGB32);
        for (int32_t y = 0; y < 64; ++y)
            ASSERT_EQ(std::memcmp(target.image.GetRow(y), plain.image.GetRow(y), 64 * 4), 0) << y;
    }

    FakeImageTarget compressed;
    compressed.s3tc = true;
    ASSERT_TRUE(LoadImageIntoTexture(compressed, png.data(), png.size(), true, false));
    ASSERT_EQ(compressed.GetTextureFormat(), TextureFormat::DXT5);
    // DXT5 stores each 4 x 4 block in 16 bytes, and 64 x 64 pixels make 16 x 16 blocks: 4096
    // bytes.
    ASSERT_EQ(compressed.compressed.size(), 16u * 16u * 16u);
    const std::vector<uint8_t> decoded = DecodeDXT5ForTest(compressed.compressed.data(), 64, 64);
    int worst = 0;
    for (int32_t y = 0; y < 64; ++y)
    {
        for (int32_t x = 0; x < 64; ++x)
        {
            const std::vector<uint8_t> argb = plain.Pixel(x, y);
            const uint8_t* const rgba = decoded.data() + (size_t(y) * 64 + size_t(x)) * 4;
            // The decoded block data is RGBA and the reference ARGB, so colour channel c is
            // compared with c + 1, and alpha at 3 with alpha at 0.
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(rgba[c]) - int(argb[size_t(c) + 1])));
            worst = std::max(worst, std::abs(int(rgba[3]) - int(argb[0])));
        }
    }
    // The gradient differs from top to bottom, with alpha running from 255 to 66, so rows in the
    // wrong order would go far past this limit too.
    EXPECT_LE(worst, 8) << "the file's rows in the texture's order, within 8 per channel";
}
