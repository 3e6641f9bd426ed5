/*
 * Checks Texture2D from creation through loading, pixel access and upload to the dropping of its
 * CPU pixels. Textures come from fixture helpers, and a recording device keeps its calls as text,
 * so a test clears the record, acts, and then searches the arguments. Stored files are crafted
 * with StoredTexture2D, written to bytes and read back through the real transfer classes. Device
 * capabilities, the current device and the once-logged registry are shared state, so tests that
 * depend on them set them first.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Textures/Image/OwnedImage.h"
#include "Runtime/Graphics/Textures/Image/PngEncoder.h"
#include "Runtime/Objects/LoggedLines.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Textures/DxtTestDecode.h"
#include "Tests/Runtime/Graphics/Textures/StoredTextureLayouts.h"
#include "Tests/Runtime/Graphics/Textures/TextureTestSupport.h"

namespace
{
using Texture2DTests = TextureFixture;

// Searches for a part of the text, so a test need not repeat the values or names a message may
// carry around it.
bool LogHas(const LogCapture& log, const std::string& text)
{
    return log.Text().find(text) != std::string::npos;
}

TEST_F(Texture2DTests, DeviceSizeAndUploadsFollowNonPowerOfTwoSupport)
{
    struct Case
    {
        int npot, width, height, flags;
        TextureFormat format;
        int glWidth, glHeight, wrapAfter;
        size_t uploads;
    };
    // Sides are rounded up to powers of two where needed: 100 becomes 128, and 48 x 20 becomes 64
    // x 32. Two uploads mean a rescaled and a padded copy; 64 x 32 already fits and needs one,
    // even without any support.
    const Case cases[] = {
        // Restricted support: mips need powers of two, a plain texture is clamped instead.
        {1, 100, 100, Texture2D::kInitMipChain, TextureFormat::ARGB32, 128, 128, 0, 2},
        {1, 100, 100, 0, TextureFormat::ARGB32, 100, 100, 1, 1},
        // 30 is no multiple of the 4-texel block: a rescaled and a padded copy.
        {2, 30, 30, 0, TextureFormat::DXT1, 32, 32, 0, 2},
        {0, 64, 32, Texture2D::kInitMipChain, TextureFormat::RGB24, 64, 32, 0, 1},
        {0, 48, 20, 0, TextureFormat::RGB24, 64, 32, 0, 2},
    };
    for (const Case& c : cases)
    {
        // Set before the texture is made, because the device size is checked right after creation,
        // ahead of any upload.
        GetGraphicsCaps().npotSupport = c.npot;
        Texture2D& texture = MakePatterned(c.width, c.height, c.format, c.flags);
        EXPECT_EQ(texture.GetGLWidth(), c.glWidth);
        EXPECT_EQ(texture.GetGLHeight(), c.glHeight);
        device.ClearCalls();
        texture.UploadTexture(false);
        EXPECT_EQ(texture.GetSettings().m_WrapMode, c.wrapAfter) << c.width;
        const std::vector<std::string> uploads = Uploads();
        ASSERT_EQ(uploads.size(), c.uploads) << c.width << "x" << c.height;
        // The commas on both sides make the search match whole arguments, so 32 is not found
        // inside 132.
        const std::string size = ", " + std::to_string(c.glWidth) + ", " + std::to_string(c.glHeight) + ", ";
        for (const std::string& upload : uploads)
            EXPECT_NE(upload.find(size), std::string::npos) << upload;
        if (c.uploads == 2)
        {
            EXPECT_EQ(texture.GetPaddedTextureID(), texture.GetSecondTextureID());
            // The padded copy is uploaded second and under the second texture ID, so the order of
            // the two calls matters here.
            EXPECT_NE(uploads[1].find("(" + std::to_string(texture.GetSecondTextureID()) + ", "), std::string::npos);
            // The rescaled copy of a compressed texture is RGBA32.
            if (IsCompressedTextureFormat(c.format))
            {
                EXPECT_NE(uploads[0].find(size + "4, "), std::string::npos) << uploads[0];
            }
        }
    }
}

TEST_F(Texture2DTests, InitTextureRefusalsKeepTheOldStorage)
{
    struct Case
    {
        int width;
        TextureFormat format;
        const char* message;
    };
    const Case cases[] = {
        {16385, TextureFormat::ARGB32, "Texture has out of range width / height"},
        {-1, TextureFormat::ARGB32, "Texture has out of range width / height"},
        {16, TextureFormat(0), "TextureFormat is invalid!"},
        {16, TextureFormat(25), "TextureFormat is invalid!"},
    };
    Texture2D& texture = MakePatterned(8, 8, TextureFormat::RGB24);
    // The same texture goes through all the refusals, and its bytes are compared after each one.
    // InitTexture therefore has to check its arguments before it gives up the old storage.
    const std::vector<uint8_t> before = TextureBytes(texture);
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(texture.InitTexture(c.width, 16, c.format, 0, 1, -1));
        EXPECT_EQ(LoggedLines(log), std::vector<std::string>{c.message});
        EXPECT_EQ(TextureBytes(texture), before);
    }
    // A mip count beyond the chain falls back to one level.
    ASSERT_TRUE(texture.InitTexture(16, 16, TextureFormat::ARGB32, 0, 1, 9));
    EXPECT_EQ(texture.CountMipmaps(), 1);
    ASSERT_TRUE(texture.InitTexture(16, 16, TextureFormat::ARGB32, Texture2D::kInitMipChain, 1, -1));
    // With -1 the flag decides the count: 16, 8, 4, 2 and 1 make five levels. The 9 above went
    // past that and gave one level, not the nearest valid five.
    EXPECT_EQ(texture.CountMipmaps(), 5);
}

TEST_F(Texture2DTests, ReadabilityDecidesWhetherTheCpuPixelsOutliveTheUpload)
{
    Texture2D& readable = MakePatterned(16, 16, TextureFormat::ARGB32);
    readable.UploadTexture(false);
    EXPECT_NE(readable.GetTextureData(), nullptr);
    EXPECT_TRUE(readable.IsUploaded());
    EXPECT_NE(Uploads().back().find(", 19, "), std::string::npos) << Uploads().back();

    Texture2D& hidden = MakePatterned(16, 16, TextureFormat::ARGB32);
    hidden.SetIsReadable(false);
    hidden.UploadTexture(false);
    // The pixels are dropped once the device has them, which leaves a second upload with nothing
    // to send; it logs that instead of reading freed memory.
    EXPECT_EQ(hidden.GetTextureData(), nullptr);
    LogCapture log;
    hidden.UploadTexture(false);
    EXPECT_EQ(LoggedLines(log), std::vector<std::string>{"No texture data available to upload"});

    // Pixel reads of the hidden texture: white, and the reason once (the
    // once-logged registry made).
    RegisterLoggingInitCleanup();
    ExecuteInitializeCallbacks();
    // A reason logged earlier would stay muted, so the registry is emptied before the count of one
    // is checked.
    ClearOnceLoggedMessages();
    log.Clear();
    const ColorRGBAf first = hidden.GetPixel(0, 1, 1);
    hidden.GetPixel(0, 2, 2);
    EXPECT_EQ(first.r, 1.0f);
    EXPECT_EQ(first.a, 1.0f);
    ASSERT_EQ(log.Entries().size(), 1u) << log.Text();
    EXPECT_TRUE(LogHas(log, "is not readable, the texture memory can not be accessed from scripts"));
    // Empties the capture but not the once-logged registry, so a reason already given stays silent
    // for the write below.
    log.Clear();
    hidden.SetPixels(0, 0, 0, 4, 0, nullptr, 0, 0);
    EXPECT_TRUE(log.Entries().empty());
}

// Headless tools and tests load textures without a device: the upload
// waits, the pixels stay.
TEST_F(Texture2DTests, WithoutADeviceNothingIsUploadedAndThePixelsStay)
{
    Texture2D& texture = MakePatterned(4, 4, TextureFormat::ARGB32);
    // Nothing between here and the restore can end the test early, so a failure cannot leave later
    // code without a device.
    SetGfxDevice(nullptr);
    texture.UploadTexture(false);
    texture.Apply(false, false);
    SetGfxDevice(&device);
    EXPECT_FALSE(texture.IsUploaded());
    EXPECT_NE(texture.GetTextureData(), nullptr);
    EXPECT_TRUE(Uploads().empty());
}

TEST_F(Texture2DTests, RoundTripsThroughEveryKind)
{
    // An 8 x 4 texture halves to 4 x 2, 2 x 1 and 1 x 1, hence the four levels expected of each
    // copy.
    Texture2D& source = MakePatterned(8, 4, TextureFormat::RGB565, Texture2D::kInitMipChain);
    source.SetName("bricks");
    source.GetSettings().m_MipBias = 0.5f;
    source.SetLightmapFormat(2);

    Texture2D& binary = Make<Texture2D>();
    // One copy is read back directly and the other goes through the type tree, so both reading
    // paths must give the same fields and pixels.
    ReadBinary<BinaryReadTransfer>(WriteBinary(source), binary);
    Texture2D& converted = Make<Texture2D>();
    TypeTreeRoundTrip(source, converted);
    for (Texture2D* copy : {&binary, &converted})
    {
        EXPECT_STREQ(copy->GetName(), "bricks");
        EXPECT_EQ(copy->GetDataWidth(), 8);
        EXPECT_EQ(copy->CountMipmaps(), 4);
        EXPECT_EQ(copy->GetLightmapFormat(), 2);
        EXPECT_EQ(copy->GetSettings().m_MipBias, 0.5f);
        EXPECT_EQ(TextureBytes(*copy), TextureBytes(source));
    }

    // The remap walk leaves the pixels alone.
    PPtrRemapTransfer remap(kTransferOptionsNone, nullptr, false);
    binary.TransferPPtrRemap(remap);
    EXPECT_EQ(TextureBytes(binary), TextureBytes(source));
}

// Reads files of the other byte order and checks that pixel data is reversed word by word, with
// the word size set by the format. A word of 1 byte marks formats whose data must come through
// unchanged.
TEST_F(Texture2DTests, ByteSwappedFilesSwapTexelsByFormat)
{
    struct Case
    {
        TextureFormat format;
        int wordBytes;
    };
    const Case cases[] = {{TextureFormat::ARGB4444, 2},  {TextureFormat::RGB565, 2}, {TextureFormat::RGBA4444, 2},
                          {TextureFormat::ARGBFloat, 4}, {TextureFormat::ARGB32, 1}, {TextureFormat::DXT1, 1}};
    for (const Case& c : cases)
    {
        StoredTexture2D stored;
        stored.swapped = true;
        stored.format = ToInt(c.format);
        stored.imageSize = int32_t(ImageByteSize(4, 4, c.format));
        stored.bytes.resize(size_t(stored.imageSize));
        // Each byte gets its own index as value, so any misplaced byte shows. The largest sample,
        // 4 x 4 texels of four floats, has 256 bytes, which just fits without repeats.
        for (size_t i = 0; i < stored.bytes.size(); ++i)
            stored.bytes[i] = uint8_t(i);
        // A value that changes when reversed: left unswapped, 1 would be read as 0x01000000.
        stored.settings.m_WrapMode = 1;

        Texture2D& texture = Make<Texture2D>();
        ReadBinary<SwappedBinaryReadTransfer>(WriteBinary(stored), texture);
        ASSERT_NE(texture.GetTextureData(), nullptr) << ToInt(c.format);
        EXPECT_EQ(texture.GetSettings().m_WrapMode, 1);
        const std::vector<uint8_t> bytes = TextureBytes(texture);
        for (size_t i = 0; i < stored.bytes.size(); ++i)
        {
            // Finds the start of the word and mirrors the position inside it. For byte 5 in 4-byte
            // words the start is 4 and the mirrored place 4 + (4 - 1 - 1) = 6; with 1-byte words
            // the index stays the same.
            const size_t word = i / c.wordBytes * c.wordBytes;
            const size_t swapped = word + (c.wordBytes - 1 - i % c.wordBytes);
            ASSERT_EQ(bytes[i], stored.bytes[swapped]) << ToInt(c.format) << " byte " << i;
        }
    }
}

TEST_F(Texture2DTests, Version1MipFlagMeansTheFullChainOfTheDeviceSize)
{
    StoredTexture2D stored;
    stored.version = 1;
    stored.mipMap = true;
    stored.width = 64;
    stored.height = 32;
    // The size has to cover the whole chain, since a stored image size that disagrees with the
    // sides and levels is refused.
    stored.imageSize = int32_t(FullMipChainByteSize(64, 32, TextureFormat::ARGB32));
    stored.bytes.assign(size_t(stored.imageSize), 0x33);
    Texture2D& texture = Make<Texture2D>();
    ReadStoredLayout(stored, texture);
    // The longer side decides: 64, 32, 16, 8, 4, 2 and 1 make seven levels, with the shorter side
    // staying at 1 once it gets there. The file itself holds only a flag.
    EXPECT_EQ(texture.CountMipmaps(), 7);
    EXPECT_EQ(TextureBytes(texture), stored.bytes);
}

// Changes one aspect of a valid stored texture at a time and expects the matching message. Unlike
// a refused InitTexture, a refused file does not keep the old pixels: the texture ends up with no
// data, no size and no stream path.
TEST_F(Texture2DTests, CraftedFilesAreRefusedAndLeaveAnEmptyTexture)
{
    struct Case
    {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*craft)(StoredTexture2D&);
        const char* message;
    };
    // The image count is large enough to overflow: 2^28 images of 64 bytes are 2^34 bytes, which a
    // 32-bit product would turn into 0. The stream samples clear the inline bytes so that the path
    // is what gets judged, and the missing one has neither bytes nor path.
    const Case cases[] = {
        {"count", [](StoredTexture2D& s) { s.storedByteCount = 32, s.bytes.resize(32); },
         "image data size does not match"},
        {"side", [](StoredTexture2D& s) { s.width = 16385; }, "out of range width / height"},
        {"negative", [](StoredTexture2D& s) { s.height = -4; }, "out of range width / height"},
        {"format", [](StoredTexture2D& s) { s.format = 26; }, "invalid texture format"},
        {"image size", [](StoredTexture2D& s) { s.imageSize = 1 << 20; }, "image size does not match"},
        {"image count", [](StoredTexture2D& s) { s.imageCount = 1 << 28; }, "image count out of range"},
        {"missing", [](StoredTexture2D& s) { s.storedByteCount = 0, s.bytes.clear(); }, "image data missing"},
        {"stream", [](StoredTexture2D& s) { s.bytes.clear(), s.storedByteCount = 0, s.streamPath = "../x"; },
         "streamed data path lies outside the data folder"},
        {"absolute", [](StoredTexture2D& s) { s.bytes.clear(), s.storedByteCount = 0, s.streamPath = "/etc/x"; },
         "streamed data path lies outside the data folder"},
    };
    for (const Case& c : cases)
    {
        StoredTexture2D stored;
        c.craft(stored);
        // Starts with real 8 x 8 pixels, so the checks below prove that reading the bad file
        // removed them.
        Texture2D& texture = MakePatterned(8, 8, TextureFormat::ARGB32);
        LogCapture log;
        ReadBinary<BinaryReadTransfer>(WriteBinary(stored), texture);
        EXPECT_TRUE(LogHas(log, c.message)) << c.what << ": " << log.Text();
        EXPECT_EQ(texture.GetTextureData(), nullptr) << c.what;
        EXPECT_EQ(texture.GetDataWidth(), 0) << c.what;
        EXPECT_TRUE(texture.GetStreamData().path.empty()) << c.what;
        // Has no check of its own: uploading the emptied texture only has to return without a
        // crash.
        texture.UploadTexture(false);
    }
}

TEST_F(Texture2DTests, StreamedTextureHoldsAnEmptyBlockUntilItsBytesArrive)
{
    StoredTexture2D stored;
    // No inline bytes, but a path and a size: this is what sets a streamed texture apart from the
    // refused file whose image data is missing.
    stored.bytes.clear();
    stored.storedByteCount = 0;
    stored.readable = false;
    stored.streamPath = "Data/sharedassets0.resS";
    stored.streamSize = 64;
    Texture2D& texture = Make<Texture2D>();
    ReadBinary<BinaryReadTransfer>(WriteBinary(stored), texture);
    // The block exists with size 0, so a null check alone does not tell whether the pixels have
    // arrived.
    ASSERT_NE(texture.GetTextureData(), nullptr);
    EXPECT_EQ(texture.GetTextureData()->GetDataSize(), 0u);
    EXPECT_EQ(texture.GetStreamData().path, "Data/sharedassets0.resS");
    device.ClearCalls();
    texture.PostLoadSetup(0);
    // Setup after loading must not send the empty block to the device, as there are no pixels in
    // it yet.
    EXPECT_TRUE(Uploads().empty());
}

TEST_F(Texture2DTests, ReadPixelsClipsTheRectangleAndChecksTheFormat)
{
    struct Case
    {
        TextureFormat format;
        int sourceX, width, destinationX;
        const char* readback; // "" when nothing is read
    };
    // The texture is 256 wide, so from column 100 only 156 of the 300 columns fit. Starting at
    // -10, 40 of 50 columns remain and the destination stays at 0. At -60 the whole rectangle lies
    // left of the source, so nothing is read and nothing logged.
    const Case cases[] = {
        {TextureFormat::ARGB32, 0, 300, 100, "ReadbackImage(ptr, 0, 0, 156, 4, 100, 0)"},
        {TextureFormat::RGB24, -10, 50, 0, "ReadbackImage(ptr, 0, 0, 40, 4, 0, 0)"},
        {TextureFormat::ARGB32, -60, 50, 0, ""},
        {TextureFormat::RGBA32, 0, 8, 0, ""},
    };
    for (const Case& c : cases)
    {
        Texture2D& texture = MakePatterned(256, 4, c.format);
        device.ClearCalls();
        LogCapture log;
        texture.ReadPixels(0, c.sourceX, 0, c.width, 4, c.destinationX, 0, false, false);
        const std::vector<std::string> reads = device.CallsNamed("ReadbackImage");
        // An empty string stands for no call at all, so it becomes an empty list and not a list
        // with one empty entry.
        const std::vector<std::string> expected =
            c.readback[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.readback};
        EXPECT_EQ(reads, expected);
        EXPECT_EQ(LogHas(log, "Unsupported texture format for ReadPixels - needs to be ARGB32, RGB24, RGBAFloat or "
                              "RGBAHalf"),
                  c.format == TextureFormat::RGBA32);
    }

    Texture2D& texture = MakePatterned(16, 16, TextureFormat::ARGB32);
    LogCapture log;
    // Column 16 is the first one past a 16-wide texture. The next two calls give a negative width
    // and an image index of 1 where only 0 exists.
    texture.ReadPixels(0, 0, 0, 4, 4, 16, 0, false, false);
    texture.ReadPixels(0, 0, 0, -4, 4, 0, 0, false, false);
    texture.ReadPixels(1, 0, 0, 4, 4, 0, 0, false, false);
    EXPECT_TRUE(LogHas(log, "Trying to read pixels out of bounds"));
    EXPECT_TRUE(LogHas(log, "Negative read pixels rectangle width|height"));
    EXPECT_TRUE(LogHas(log, "ReadPixels called on undefined image 1 (valid values are 0 - 0"));
}

TEST_F(Texture2DTests, PixelAccessChecksLevelsImagesAndBufferSizes)
{
    // PVRTC levels are decoded at 16 x 16 at least.
    Texture2D& pvrtc = MakePatterned(16, 16, TextureFormat::PVRTC_RGB2, Texture2D::kInitMipChain);
    std::vector<ColorRGBA32> buffer(256);
    LogCapture log;
    // Level 2 of a 16 x 16 texture is only 4 x 4, yet the buffer must hold 16 x 16 = 256 colours.
    // 255 is one short and 256 is the least that passes.
    EXPECT_FALSE(pvrtc.GetPixels32(2, buffer.data(), 255));
    EXPECT_EQ(
        LoggedLines(log),
        std::vector<std::string>{"GetPixels32 failed: insufficent pixel buffer size (255), must be at least 16 x 16"});
    EXPECT_TRUE(pvrtc.GetPixels32(2, buffer.data(), 256));

    Texture2D& texture = MakePatterned(4, 4, TextureFormat::ARGB32, Texture2D::kInitMipChain);
    std::vector<ColorRGBAf> colors(16);
    log.Clear();
    // A 4 x 4 texture has levels 0 to 2, so 3 is the first invalid one. The exact list compared
    // below also fixes the order and number of the messages.
    EXPECT_FALSE(texture.GetPixels(0, 0, 1, 1, 3, colors.data(), 0));
    EXPECT_FALSE(texture.GetPixels(0, 0, 1, 1, 0, colors.data(), 1));
    texture.SetPixel(2, 0, 0, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(
        LoggedLines(log),
        (std::vector<std::string>{"Invalid mip level", "GetPixels called on an undefined image (valid values are 0 - 0",
                                  "SetPixel called on an undefined image (valid values are 0 - 0"}));

    // Written pixels read back, and the mip rebuild averages them.
    std::vector<ColorRGBAf> red(16, ColorRGBAf(1, 0, 0, 1));
    texture.SetPixels(0, 0, 4, 4, 16, red.data(), 0, 0);
    // SetPixels wrote level 0 only; the smaller levels take up the new colour through this call.
    texture.RebuildMipMap();
    // Reads the single texel of level 2, which depends on all sixteen texels of level 0. The
    // average of equal reds is exactly red, so no tolerance is needed.
    const ColorRGBAf rebuilt = [&]
    {
        ColorRGBAf pixel;
        EXPECT_TRUE(texture.GetPixels(0, 0, 1, 1, 2, &pixel, 0));
        return pixel;
    }();
    EXPECT_EQ(rebuilt.r, 1.0f);
    EXPECT_EQ(rebuilt.g, 0.0f);
}

TEST_F(Texture2DTests, ApplyOfACompressedTextureSkipsTheMipRebuild)
{
    Texture2D& texture = MakePatterned(16, 16, TextureFormat::DXT1, Texture2D::kInitMipChain);
    LogCapture log;
    device.ClearCalls();
    // Asks for a mip rebuild that a DXT1 texture cannot have. The request is passed over without a
    // message, and the upload still happens.
    texture.Apply(true, false);
    EXPECT_TRUE(log.Entries().empty()) << log.Text();
    EXPECT_EQ(Uploads().size(), 1u);

    // The second argument gives up the CPU pixels after the upload.
    texture.Apply(false, true);
    EXPECT_EQ(texture.GetTextureData(), nullptr);
    EXPECT_TRUE(texture.IsMadeUnreadable());
    device.ClearCalls();
    // With no CPU pixels left, a reload would have nothing to send. The pair must therefore leave
    // the device copy alone, and the record stays empty.
    texture.UnloadFromDevice(false);
    texture.ReloadToDevice();
    EXPECT_TRUE(device.Calls().empty());
}

TEST_F(Texture2DTests, LoadImageIntoTextureAndApplyUploadsTheDecodedPng)
{
    OwnedImage image(8, 8, TextureFormat::RGBA32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // Red follows the column and green the row, so swapped axes or a flipped image would
            // show. The largest value is 7 * 30 = 210, which fits a byte.
            const uint8_t pixel[4] = {uint8_t(x * 30), uint8_t(y * 30), 7, 255};
            std::memcpy(image.GetRow(y) + x * 4, pixel, 4);
        }
    dynamic_array<uint8_t> png(MemoryLabel::TempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(image, png));

    Texture2D& texture = MakePatterned(4, 4, TextureFormat::RGB24, Texture2D::kInitMipChain);
    ASSERT_TRUE(LoadImageIntoTextureAndApply(texture, png.data(), png.size(), false, false));
    // The texture started as 4 x 4 RGB24, so loading replaces both its format and its size, and
    // the mip chain grows to the four levels of 8 x 8.
    EXPECT_EQ(texture.GetTextureFormat(), TextureFormat::ARGB32);
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_NE(Uploads()[0].find(", 8, 8, 5, 4, "), std::string::npos) << Uploads()[0];
    // Column 3 and row 5 give 3 * 30 = 90 and 5 * 30 = 150. An upside-down image would give row 2
    // and a green of 60.
    const ColorRGBAf pixel = texture.GetPixel(0, 3, 5);
    EXPECT_NEAR(pixel.r, 90.0f / 255.0f, 1e-4f);
    EXPECT_NEAR(pixel.g, 150.0f / 255.0f, 1e-4f);
}
TEST_F(Texture2DTests, ACompressedLoadOnAnS3tcDeviceAppliesDxt5WithItsWholeMipChain)
{
    OwnedImage image(64, 64, TextureFormat::RGBA32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // Smooth ramps suit block compression, and the peaks of 4 * 63 = 252 and 2 * 63 + 63 =
            // 189 stay within a byte.
            const uint8_t pixel[4] = {uint8_t(x * 4), uint8_t(x * 2 + y), 90, 255};
            std::memcpy(image.GetRow(y) + x * 4, pixel, 4);
        }
    dynamic_array<uint8_t> png(MemoryLabel::TempAlloc);
    ASSERT_TRUE(EncodeImageToPNG(image, png));

    GraphicsCaps& caps = GetGraphicsCaps();
    const bool s3tc = caps.hasS3TC;
    caps.hasS3TC = true;
    Texture2D& texture = MakePatterned(4, 4, TextureFormat::RGB24, Texture2D::kInitMipChain);
    const bool loaded = LoadImageIntoTextureAndApply(texture, png.data(), png.size(), true, false);
    // Restored before the fatal assertion, which would otherwise leave the test with the shared
    // capability still changed.
    caps.hasS3TC = s3tc;
    ASSERT_TRUE(loaded);
    EXPECT_EQ(texture.GetTextureFormat(), TextureFormat::DXT5);
    EXPECT_EQ(texture.CountMipmaps(), 7);
    ASSERT_EQ(Uploads().size(), 1u);
    EXPECT_NE(Uploads()[0].find(", 64, 64, 12, 7, "), std::string::npos) << Uploads()[0];

    // Level 0 and the 1 x 1 level decode back close to what they stand for.
    size_t bytes = 0;
    const uint8_t* const blocks = texture.GetWritableImageData(bytes);
    ASSERT_NE(blocks, nullptr);
    ASSERT_EQ(int64_t(bytes), FullMipChainByteSize(64, 64, TextureFormat::DXT5));
    // Decodes the blocks again to compare colours, because the compressed bytes themselves are not
    // predictable. The compression loses detail, hence the tolerance of 8.
    const std::vector<uint8_t> level0 = DecodeDXT5ForTest(blocks, 64, 64);
    // These texels lie in row 0, so green is just twice the column: column 17 should give about 68
    // red and 34 green.
    for (const int x : {0, 17, 63})
    {
        EXPECT_NEAR(level0[size_t(x) * 4], x * 4, 8) << x;
        EXPECT_NEAR(level0[size_t(x) * 4 + 1], x * 2, 8) << x;
        EXPECT_NEAR(level0[size_t(x) * 4 + 2], 90, 8) << x;
    }
    // The size of the first six levels, 0 to 5, is also the offset of level 6, the 1 x 1 one.
    const std::vector<uint8_t> last =
        DecodeDXT5ForTest(blocks + MipChainByteSize(64, 64, TextureFormat::DXT5, 6), 1, 1);
    // The last texel averages the whole image: the mean column and row are 31.5, so red is 4 *
    // 31.5 = 126 and green 3 * 31.5 = 94.5.
    EXPECT_NEAR(last[0], 126, 8);
    EXPECT_NEAR(last[1], 94, 8);
    EXPECT_EQ(last[3], 255);
}

// A failed load still changes the texture: it takes on an 8 x 8 RGB24 error image and uploads it.
// The false result is thus the caller's sign of failure, not the state of the texture.
TEST_F(Texture2DTests, UndecodableBytesApplyTheErrorImageAndReportTheFailure)
{
    const uint8_t gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    Texture2D& texture = MakePatterned(4, 4, TextureFormat::ARGB32, Texture2D::kInitMipChain);
    EXPECT_FALSE(LoadImageIntoTextureAndApply(texture, gif, sizeof(gif), false, true));
    EXPECT_EQ(texture.GetTextureFormat(), TextureFormat::RGB24);
    EXPECT_EQ(texture.GetDataWidth(), 8);
    ASSERT_EQ(Uploads().size(), 1u) << "the error image reaches the device";
    EXPECT_NE(Uploads()[0].find(", 8, 8, "), std::string::npos) << Uploads()[0];
    // The request to make the texture unreadable, the last argument of the load, is honoured for
    // the error image too.
    EXPECT_FALSE(texture.GetIsReadable());
}

} // namespace
