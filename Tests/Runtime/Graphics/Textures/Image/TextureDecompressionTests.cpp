/*
 * Decodes small hand-built ETC, PVRTC and ASTC blocks with DecompressImage and compares single
 * pixels with RGBA values worked out from the block bits. The output goes into a DecodeTarget
 * prefilled with a known byte, which makes writes outside the image, or by a refused decode,
 * visible. Refusals are also checked for whether they log, and the last tests compare the exact
 * text of the warning and error lines. A LogCapture has to be created before the call whose output
 * it is to collect.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CompressedTestBlocks.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"
#include "Support/LogCapture.h"

namespace
{
// The destination of a decode, with guard bytes after it that must survive.
struct DecodeTarget
{
    // The fill must be the value later given to GuardIntact; both default to 0xAB. The width is
    // widened to size_t before multiplying, so the product is not formed in 32 bits.
    DecodeTarget(const int32_t width, const int32_t height, const uint8_t fill = 0xAB)
        : width(width), height(height), bytes(size_t(width) * height * 4 + kGuardBytes, fill)
    {
    }

    // Rows are packed at the destination's width, which may exceed that of the decoded image.
    // There is no range check: x and y must lie inside the target.
    const uint8_t* Pixel(const int32_t x, const int32_t y) const { return bytes.data() + (size_t(y) * width + x) * 4; }
    bool GuardIntact(const uint8_t fill = 0xAB) const
    {
        for (size_t i = bytes.size() - kGuardBytes; i < bytes.size(); ++i)
        {
            if (bytes[i] != fill)
                return false;
        }
        return true;
    }
    // Covers the guard bytes as well as the pixels, so one call shows that nothing at all was
    // written.
    bool AllEqual(const uint8_t value) const
    {
        for (const uint8_t byte : bytes)
        {
            if (byte != value)
                return false;
        }
        return true;
    }

    static constexpr size_t kGuardBytes = 64;
    int32_t width;
    int32_t height;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> PixelBytes(const uint8_t r, const uint8_t g, const uint8_t b, const uint8_t a)
{
    return {r, g, b, a};
}

// Returns a copy of the four channels, so that EXPECT_EQ compares values rather than pointers and
// prints all of them on failure.
std::vector<uint8_t> PixelAt(const DecodeTarget& target, const int32_t x, const int32_t y)
{
    const uint8_t* const p = target.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}
} // namespace

TEST(TextureDecompressionTests, Etc6x6DecodesFourBlocksAndClipsTheLastColumnsAndRows)
{
    // Four flat blocks of different colours; each decodes to 17 x nibble + 2.
    std::vector<uint8_t> source;
    // ETC blocks are stored row by row: top left, top right, bottom left, bottom right.
    AppendEtcWord(source, EtcFlatIndividualWord(1, 2, 3));
    AppendEtcWord(source, EtcFlatIndividualWord(4, 5, 6));
    AppendEtcWord(source, EtcFlatIndividualWord(7, 8, 9));
    AppendEtcWord(source, EtcFlatIndividualWord(10, 11, 12));

    DecodeTarget target(6, 6);
    // 6 is not a multiple of 4, so the right and lower blocks are cut to 2 columns and 2 rows.
    // Writing them whole would run into the next row or past the last one.
    ASSERT_TRUE(
        DecompressImage(TextureFormat::ETC2_RGB, 6, 6, source.data(), source.size(), 6, 6, target.bytes.data()));
    EXPECT_TRUE(target.GuardIntact());
    for (int32_t y = 0; y < 6; ++y)
    {
        for (int32_t x = 0; x < 6; ++x)
        {
            // Pixel (5, 1) falls in block 1, whose base is 4, giving 4 x 17 + 2 = 70, then 87 and
            // 104.
            const int block = (y / 4) * 2 + x / 4;
            const uint8_t base = uint8_t(3 * block + 1);
            EXPECT_EQ(PixelAt(target, x, y), PixelBytes(uint8_t(base * 17 + 2), uint8_t((base + 1) * 17 + 2),
                                                        uint8_t((base + 2) * 17 + 2), 255))
                << x << ", " << y;
        }
    }
}

TEST(TextureDecompressionTests, EtcModesDecodeTheirTexels)
{
    struct Case
    {
        const char* name;
        TextureFormat format;
        // One 64-bit colour block, the whole source of a 4 x 4 image.
        uint64_t word;
        int x, y;
        std::vector<uint8_t> expected;
    };
    // The 5-bit bases 10, 20 and 30 widen to 82, 165 and 247 by repeating their top 3 bits at the
    // bottom. Adding 17 gives 99, 182 and 264, and the last is clamped to 255.
    const uint64_t diffBase = EtcDifferentialWord(10, 0, 20, 0, 30, 0, 1, 1, false, true);
    // Differs from diffBase only in the last argument, which decides whether ETC2_RGBA1 reads the
    // block as opaque or as punch-through.
    const uint64_t punchBase = EtcDifferentialWord(10, 0, 20, 0, 30, 0, 1, 1, false, false);
    const Case cases[] = {
        // Differential: 5-bit base widened, table 1 index 1 adds 17.
        {"differential", TextureFormat::ETC2_RGB, EtcWithIndex(diffBase, 1, 2, 1), 1, 2, {99, 182, 255, 255}},
        // The second sub-block (x >= 2) takes base + delta: 10 - 1 = 9 -> 74, index 3 subtracts 17.
        {"differential delta",
         TextureFormat::ETC2_RGB,
         EtcWithIndex(EtcDifferentialWord(10, -1, 20, 0, 30, 0, 1, 1, false, true), 3, 0, 3),
         3,
         0,
         {57, 148, 230, 255}},
        // Punch-through, not opaque: index 2 is transparent black, index 0 the bare base colour.
        {"punch-through index 2", TextureFormat::ETC2_RGBA1, EtcWithIndex(punchBase, 0, 0, 2), 0, 0, {0, 0, 0, 0}},
        {"punch-through index 0", TextureFormat::ETC2_RGBA1, punchBase, 2, 3, {82, 165, 247, 255}},
        {"punch-through index 1",
         TextureFormat::ETC2_RGBA1,
         EtcWithIndex(punchBase, 1, 1, 1),
         1,
         1,
         {99, 182, 255, 255}},
        // Opaque punch-through blocks keep index 2 as a colour.
        {"punch-through opaque", TextureFormat::ETC2_RGBA1, EtcWithIndex(diffBase, 0, 0, 2), 0, 0, {77, 160, 242, 255}},
        // Red overflow (31 + 3) selects the T mode: index 0 is the first
        // 4-bit colour, whose red is bits 60-59 and 57-56.
        {"T mode",
         TextureFormat::ETC2_RGB,
         (uint64_t(0x1F) << 59) | (uint64_t(3) << 56) | (uint64_t(1) << 33),
         0,
         0,
         {255, 0, 0, 255}},
    };
    // In the T mode word, bit 33 turns on the differential reading, without which red could not
    // overflow. The value 31 also sets bits 60-59 and the 3 sets bits 57-56, so the 4-bit red is
    // 15 and widens to 15 x 17 = 255.
    for (const Case& c : cases)
    {
        std::vector<uint8_t> source;
        AppendEtcWord(source, c.word);
        DecodeTarget target(4, 4);
        ASSERT_TRUE(DecompressImage(c.format, 4, 4, source.data(), source.size(), 4, 4, target.bytes.data())) << c.name;
        EXPECT_EQ(PixelAt(target, c.x, c.y), c.expected) << c.name;
    }
}

TEST(TextureDecompressionTests, Etc2Rgba8TakesAlphaFromTheFirstWord)
{
    // Base 100, multiplier 2, table 0: index 7 adds 14 x 2 = 28 at texel (2, 1);
    // every other index 0 gives 100 - 3 x 2 = 94.
    const int texel = 4 * 2 + 1;
    // Texels are numbered down the columns, so (2, 1) is texel 4 x 2 + 1 = 9. The 3-bit index of
    // texel 0 starts at bit 45, and that of texel 9 at 45 - 27 = 18. The table number in bits
    // 51-48 stays 0.
    const uint64_t alpha = (uint64_t(100) << 56) | (uint64_t(2) << 52) | (uint64_t(7) << (45 - 3 * texel));
    std::vector<uint8_t> source;
    // The alpha word must come before the colour word in the 16-byte block. The colour word is
    // flat and gives 17 x 1 + 2 = 19 in each channel.
    AppendEtcWord(source, alpha);
    AppendEtcWord(source, EtcFlatIndividualWord(1, 1, 1));

    DecodeTarget target(4, 4);
    ASSERT_TRUE(
        DecompressImage(TextureFormat::ETC2_RGBA8, 4, 4, source.data(), source.size(), 4, 4, target.bytes.data()));
    EXPECT_EQ(PixelAt(target, 2, 1), PixelBytes(19, 19, 19, 128));
    EXPECT_EQ(PixelAt(target, 0, 0), PixelBytes(19, 19, 19, 94));
}

TEST(TextureDecompressionTests, PvrtcSmallestImageIsTwoByTwoBlocks)
{
    // Every block flat: colour A equals colour B, so every pixel is that colour.
    std::vector<uint8_t> source;
    // 4 x 4 pixels at 4 bits would be 8 bytes, but the format needs at least 2 x 2 blocks of 8
    // bytes, hence 32. Blue of colour A has only 4 bits: 8 widens to 17, the 5-bit blue given for
    // colour B, so the two colours match and the modulation bits make no difference.
    for (int i = 0; i < 4; ++i)
        AppendPvrtcBlock(source, 0x6C6C6C6Cu, PvrtcOpaqueColors(31, 8, 8, 31, 8, 17));
    ASSERT_EQ(source.size(), 32u);

    DecodeTarget target(4, 4);
    {
        LogCapture log;
        // 24 bytes are one block short, so the decode must be refused before it writes a pixel.
        EXPECT_FALSE(DecompressImage(TextureFormat::PVRTC_RGB4, 4, 4, source.data(), 24, 4, 4, target.bytes.data()));
        EXPECT_TRUE(target.AllEqual(0xAB));
    }
    ASSERT_TRUE(
        DecompressImage(TextureFormat::PVRTC_RGB4, 4, 4, source.data(), source.size(), 4, 4, target.bytes.data()));
    // The four blocks span 8 x 8 pixels, of which only the 4 x 4 of the image may reach the
    // target.
    EXPECT_TRUE(target.GuardIntact());
    for (int32_t y = 0; y < 4; ++y)
    {
        // The 5-bit channels 31, 8 and 17 widen to 255, 66 and 140.
        for (int32_t x = 0; x < 4; ++x)
            EXPECT_EQ(PixelAt(target, x, y), PixelBytes(255, 66, 140, 255)) << x << ", " << y;
    }
}

TEST(TextureDecompressionTests, PvrtcInterpolatesBetweenBlockCentresWithWrapAround)
{
    // 8 x 8 at 4 bits per pixel: 2 x 2 blocks in Morton order (y in the low
    // bit): block (0, 0) red, (0, 1) green, (1, 0) blue, (1, 1) black.
    std::vector<uint8_t> source;
    // A modulation word of 0 picks colour A for every pixel, so the output shows the interpolation
    // of the A colours alone.
    AppendPvrtcBlock(source, 0, PvrtcOpaqueColors(31, 0, 0, 31, 0, 0));
    AppendPvrtcBlock(source, 0, PvrtcOpaqueColors(0, 31, 0, 0, 31, 0));
    AppendPvrtcBlock(source, 0, PvrtcOpaqueColors(0, 0, 15, 0, 0, 31));
    AppendPvrtcBlock(source, 0, PvrtcOpaqueColors(0, 0, 0, 0, 0, 0));

    DecodeTarget target(8, 8);
    ASSERT_TRUE(
        DecompressImage(TextureFormat::PVRTC_RGB4, 8, 8, source.data(), source.size(), 8, 8, target.bytes.data()));
    // Block centres carry their block's colour A exactly.
    EXPECT_EQ(PixelAt(target, 2, 2), PixelBytes(255, 0, 0, 255));
    // A block's centre is at 4 x block + 2 on each axis. The second block appended is the one
    // below the first, so green is at (2, 6); row-major order would put it at (6, 2).
    EXPECT_EQ(PixelAt(target, 2, 6), PixelBytes(0, 255, 0, 255));
    // The fourth block is black, so in the corner pixel checked below each channel has one bright
    // block out of four: 255 / 4, rounded down, is 63.
    EXPECT_EQ(PixelAt(target, 6, 2), PixelBytes(0, 0, 255, 255));
    // The corner pixel lies midway between all four centres (wrapping round
    // both edges): a quarter of each.
    EXPECT_EQ(PixelAt(target, 0, 0), PixelBytes(63, 63, 63, 255));
}

TEST(TextureDecompressionTests, PvrtcPunchThroughModulationClearsAlpha)
{
    // Modulation-mode bit set: 2-bit value 2 mixes A and B half and half with alpha 0.
    std::vector<uint8_t> source;
    // 0xAA is the bit pair 10 repeated, so all pixels have modulation value 2. The low bit of the
    // colour word is the mode bit. Colour A is black and B white, which makes the mix 127.
    for (int i = 0; i < 4; ++i)
        AppendPvrtcBlock(source, 0xAAAAAAAAu, PvrtcOpaqueColors(0, 0, 0, 31, 31, 31) | 1u);
    DecodeTarget target(4, 4);
    ASSERT_TRUE(
        DecompressImage(TextureFormat::PVRTC_RGBA4, 4, 4, source.data(), source.size(), 4, 4, target.bytes.data()));
    EXPECT_EQ(PixelAt(target, 1, 1), PixelBytes(127, 127, 127, 0));
}

TEST(TextureDecompressionTests, AstcBlocksLandInRowMajorOrderAtTheDestinationStride)
{
    // 7 x 7 at 6 x 6: 2 x 2 constant blocks, into a 9 x 8 destination.
    std::vector<uint8_t> source;
    // Channels are 16-bit, in the order red, green, blue, alpha; 0xFFFF decodes to 255. The fourth
    // block is white with alpha 0, so that alpha can be told apart from the colours.
    AppendAstcConstantBlock(source, 0xFFFF, 0, 0, 0xFFFF);
    AppendAstcConstantBlock(source, 0, 0xFFFF, 0, 0xFFFF);
    AppendAstcConstantBlock(source, 0, 0, 0xFFFF, 0xFFFF);
    AppendAstcConstantBlock(source, 0xFFFF, 0xFFFF, 0xFFFF, 0);

    DecodeTarget target(9, 8);
    // The destination is wider than the image, so rows are 9 x 4 = 36 bytes apart, not 28. The
    // second block column and row add just one pixel each, because 7 = 6 + 1.
    ASSERT_TRUE(
        DecompressImage(TextureFormat::ASTC_RGBA_6x6, 7, 7, source.data(), source.size(), 9, 8, target.bytes.data()));
    // The four pixels sit on both sides of the block edge between 5 and 6, where a wrong block
    // size or order would show.
    EXPECT_EQ(PixelAt(target, 5, 5), PixelBytes(255, 0, 0, 255));
    EXPECT_EQ(PixelAt(target, 6, 0), PixelBytes(0, 255, 0, 255));
    EXPECT_EQ(PixelAt(target, 0, 6), PixelBytes(0, 0, 255, 255));
    EXPECT_EQ(PixelAt(target, 6, 6), PixelBytes(255, 255, 255, 0));
    // Columns 7 and 8 and row 7 lie outside the image: untouched.
    EXPECT_EQ(PixelAt(target, 7, 0), PixelBytes(0xAB, 0xAB, 0xAB, 0xAB));
    EXPECT_EQ(PixelAt(target, 0, 7), PixelBytes(0xAB, 0xAB, 0xAB, 0xAB));
    EXPECT_TRUE(target.GuardIntact());

    // The same image decoded to its own width goes straight into the destination.
    DecodeTarget exact(7, 7);
    ASSERT_TRUE(
        DecompressImage(TextureFormat::ASTC_RGB_6x6, 7, 7, source.data(), source.size(), 7, 7, exact.bytes.data()));
    // The RGB variant still writes the alpha stored in the block, 0, and does not replace it with
    // 255.
    EXPECT_EQ(PixelAt(exact, 6, 6), PixelBytes(255, 255, 255, 0));
    EXPECT_TRUE(exact.GuardIntact());
}

TEST(TextureDecompressionTests, RefusedDecodesWriteNothing)
{
    // The vector is larger than any size claimed below, so the cases with a short source fail on
    // the size passed in, not on the real memory.
    std::vector<uint8_t> source(4096, 0x5A);
    struct Case
    {
        const char* name;
        TextureFormat format;
        int32_t width, height;
        size_t sourceSize;
        int32_t destinationWidth, destinationHeight;
        // Whether the refusal has to leave a log entry: a format without a decoder is a quiet
        // false, while bad sizes are reported.
        bool logs;
    };
    // The short sources are below what whole blocks need: ETC2_RGBA8 at 8 x 4 takes 2 x 16 = 32
    // bytes and is given 31; ASTC 12 x 12 at 13 pixels wide takes two blocks, 32 bytes, and is
    // given 16. The later cases claim the full 4096 bytes, so that the dimensions are what gets
    // them refused.
    const Case cases[] = {
        // Formats without a decoder: false, silently.
        {"DXT5", TextureFormat::DXT5, 4, 4, 16, 4, 4, false},
        {"EAC_R", TextureFormat::EAC_R, 4, 4, 8, 4, 4, false},
        {"ATC", TextureFormat::ATC_RGBA8, 4, 4, 16, 4, 4, false},
        {"uncompressed", TextureFormat::RGBA32, 4, 4, 64, 4, 4, false},
        // 6 x 6 needs four 8-byte blocks; 18 bytes is what its 4 bits per pixel round to.
        {"ETC blocks past the source", TextureFormat::ETC2_RGB, 6, 6, 18, 6, 6, true},
        {"ETC2_RGBA8 blocks past the source", TextureFormat::ETC2_RGBA8, 8, 4, 31, 8, 4, true},
        {"ASTC blocks past the source", TextureFormat::ASTC_RGB_12x12, 13, 12, 16, 13, 12, true},
        {"PVRTC width not a power of two", TextureFormat::PVRTC_RGB4, 12, 8, 4096, 12, 8, true},
        {"PVRTC height not a power of two", TextureFormat::PVRTC_RGBA2, 16, 24, 4096, 16, 24, true},
        {"destination narrower", TextureFormat::ETC2_RGB, 8, 8, 4096, 4, 8, true},
        {"destination shorter", TextureFormat::ASTC_RGB_4x4, 8, 8, 4096, 8, 4, true},
        {"empty image", TextureFormat::ETC2_RGB, 0, 4, 4096, 4, 4, true},
    };
    for (const Case& c : cases)
    {
        // Larger than each destination size in the table, so a write that should not happen lands
        // in the vector and is seen by AllEqual.
        DecodeTarget target(32, 32);
        LogCapture log;
        EXPECT_FALSE(DecompressImage(c.format, c.width, c.height, source.data(), c.sourceSize, c.destinationWidth,
                                     c.destinationHeight, target.bytes.data()))
            << c.name;
        EXPECT_TRUE(target.AllEqual(0xAB)) << c.name;
        // Compares presence only; the wording of the message is left open.
        EXPECT_EQ(!log.Entries().empty(), c.logs) << c.name << ": " << log.Text();
    }
}

TEST(TextureDecompressionTests, WarningLineNamesTheFormatFamily)
{
    struct Case
    {
        // A plain number, so that values belonging to no format family can be listed too.
        int32_t format;
        const char* line;
    };
    // Most families are tested at the first and last number of their range, where a limit off by
    // one would name the neighbour: 44 is EAC and 45 ETC2, 47 is ETC2 and 48 ASTC. The numbers 22
    // and 60 fit no family and are printed themselves.
    const Case cases[] = {
        {10, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {12, "WARNING: DXT texture format is not supported, decompressing texture\n"},
        {28, "WARNING: Crunch texture format is not supported, decompressing texture\n"},
        {30, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {33, "WARNING: PVRTC texture format is not supported, decompressing texture\n"},
        {34, "WARNING: ETC texture format is not supported, decompressing texture\n"},
        {36, "WARNING: ATC texture format is not supported, decompressing texture\n"},
        {41, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {44, "WARNING: EAC texture format is not supported, decompressing texture\n"},
        {45, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {47, "WARNING: ETC2 texture format is not supported, decompressing texture\n"},
        {48, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {59, "WARNING: ASTC texture format is not supported, decompressing texture\n"},
        {22, "WARNING: Compressed texture format (22) is not supported, decompressing texture\n"},
        {60, "WARNING: Compressed texture format (60) is not supported, decompressing texture\n"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        PrintDecompressWarning(static_cast<TextureFormat>(c.format));
        // Compares the whole captured text, so a missing newline or a second line fails as well.
        EXPECT_EQ(log.Text(), c.line) << c.format;
    }
}

TEST(TextureDecompressionTests, AstcKitErrorHookPrintsFileAndLine)
{
    LogCapture log;
    // Calls the hook directly, so no real codec failure is needed to see its line.
    AstcKitErrorHook("kit.cpp", 42);
    EXPECT_EQ(log.Text(), "ASTCenc: Internal error: File=kit.cpp Line=42\n");
}
