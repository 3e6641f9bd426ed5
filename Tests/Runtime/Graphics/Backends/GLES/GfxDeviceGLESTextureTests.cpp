/*
 * Uploads small textures through the device and compares their texels, read back through a
 * framebuffer, with expected bytes; it also checks render targets and the context values that
 * follow from them. SetUp creates the device for every test. Clearing a format's support flag or
 * setting the swizzle mode before Upload steers how the data is converted, and ReadTexture then
 * shows whether the colours arrived in RGBA order. ReadTexture calls GL directly, so it ends by
 * making the device drop its remembered state.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "GfxDeviceGLESTestSupport.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureUploadGLES.h"
#include "Runtime/Graphics/Textures/Image/TextureDecompression.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"
#include "Tests/Support/LogCapture.h"

class GfxDeviceGLESTextureTest : public GfxDeviceGLESTestBase
{
protected:
    // The base SetUp goes first. Should the ASSERT fail, gtest skips the test body, so no test
    // runs without a device.
    void SetUp() override
    {
        GfxDeviceGLESTestBase::SetUp();
        ASSERT_TRUE(CreateDevice());
    }

    // The texels of level 0 of a 2D texture, read through a framebuffer.
    std::vector<uint8_t> ReadTexture(const TextureID texture, const int width, const int height)
    {
        const GLFunctionsGLES& gl = device->GetCallLayer().gl;
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GetGLTextureName(texture), 0);
        std::vector<uint8_t> texels(static_cast<size_t>(width) * height * 4);
        EXPECT_EQ(gl.glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
        gl.glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        // The calls above changed the framebuffer binding and the pack alignment without the
        // device knowing. Without this its record would be out of date and a later bind could be
        // skipped as unneeded.
        device->InvalidateState();
        return texels;
    }

    TextureID Upload(const TextureFormat format, const std::vector<uint8_t>& data, const int width, const int height,
                     const int mips = 1)
    {
        const TextureID texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, data.data(), data.size(), width, height, format, mips, 0,
                                kTexColorSpaceLinear, 0);
        return texture;
    }
};

TEST_F(GfxDeviceGLESTextureTest, AnUploadedTextureDrawsToItsGolden)
{
    // Red, green (bottom row), blue, white (top row).
    const std::vector<uint8_t> texels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const TextureID texture = Upload(TextureFormat::RGBA32, texels, 2, 2);
    // Nearest filtering keeps the four texels as four flat areas; a smoothing filter would blend
    // them at the edges.
    device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 0, 0.0f, false, kTexColorSpaceLinear,
                             kTexShadowSamplingNone);

    DrawTextureFullScreen(texture);
    EXPECT_TRUE(MatchesGoldenImage("gles-device-textured-quad", ReadBack(), 1));
    device->DeleteTexture(texture);
    EXPECT_EQ(FindGLTextureRecord(texture), nullptr);
}

TEST_F(GfxDeviceGLESTextureTest, ConvertedFormatsReadBackAsRGBA)
{
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> texel;
    };
    // One red texel with alpha 0x80 in each layout.
    const Case cases[] = {
        {TextureFormat::ARGB32, {0x80, 255, 0, 0}},
        {TextureFormat::RGBA32, {255, 0, 0, 0x80}},
        {TextureFormat::BGRA32, {0, 0, 255, 0x80}},
    };
    // With BGRA32 marked unsupported before the upload, the bytes have to be reordered on the way:
    // {0, 0, 255, 0x80} must come back as {255, 0, 0, 0x80}.
    GetGraphicsCaps().supportsTextureFormat[static_cast<int>(TextureFormat::BGRA32)] = 0;
    EXPECT_EQ(GetUploadFormatGLES(TextureFormat::BGRA32), TextureFormat::RGBA32);
    for (const Case& test : cases)
    {
        const TextureID texture = Upload(test.format, test.texel, 1, 1);
        EXPECT_EQ(ReadTexture(texture, 1, 1), (std::vector<uint8_t>{255, 0, 0, 0x80})) << static_cast<int>(test.format);
    }
}

TEST_F(GfxDeviceGLESTextureTest, BGR24KeepsRedAndBlueInPlaceAtEverySwizzleMode)
{
    // Two red texels in blue, green, red order, 3 bytes each. The format has no alpha, so each
    // reads back with 255.
    const std::vector<uint8_t> blueGreenRed = {0, 0, 255, 0, 0, 255};
    for (const int32_t mode : {0, 2})
    {
        GetGraphicsCaps().gles.textureSwizzleMode = mode;
        const TextureID texture = Upload(TextureFormat::BGR24, blueGreenRed, 2, 1);
        EXPECT_EQ(ReadTexture(texture, 2, 1), (std::vector<uint8_t>{255, 0, 0, 255, 255, 0, 0, 255})) << mode;
    }
}

TEST_F(GfxDeviceGLESTextureTest, AnUnsupportedCompressedFormatIsDecompressedWithItsFamilyWarning)
{
    // One ETC block: two sub-blocks of different base colours.
    const std::vector<uint8_t> block = {0x8F, 0x40, 0x1C, 0x00, 0xFF, 0x00, 0x00, 0xFF};
    std::vector<uint8_t> expected(4 * 4 * 4);
    // The expected texels come from the engine's own decoder, so the test shows that the device's
    // result matches it, not that the decoding itself is right.
    ASSERT_TRUE(DecompressImage(TextureFormat::ETC_RGB4, 4, 4, block.data(), block.size(), 4, 4, expected.data()));
    std::string warning;
    {
        // The inner scope ends this capture before the one for the upload starts, so each text
        // holds just its own output.
        LogCapture expectedConsole;
        PrintDecompressWarning(TextureFormat::ETC_RGB4);
        warning = expectedConsole.Text();
    }
    GetGraphicsCaps().supportsTextureFormat[static_cast<int>(TextureFormat::ETC_RGB4)] = 0;
    LogCapture console;
    const TextureID texture = Upload(TextureFormat::ETC_RGB4, block, 4, 4);
    EXPECT_EQ(console.Text(), warning);
    EXPECT_EQ(ReadTexture(texture, 4, 4), expected);

    // Data short of the block: the level is uploaded as zeros.
    const TextureID shortTexture =
        Upload(TextureFormat::ETC_RGB4, std::vector<uint8_t>(block.begin(), block.end() - 1), 4, 4);
    // Seven of the block's eight bytes were given; the 4 x 4 texels at 4 bytes each read back as
    // zero, alpha too.
    EXPECT_EQ(ReadTexture(shortTexture, 4, 4), std::vector<uint8_t>(4 * 4 * 4, 0));
}

TEST_F(GfxDeviceGLESTextureTest, DataShortOfALevelStopsTheUpload)
{
    // Level 0 of 2 x 2 RGBA32 is whole; level 1 is missing.
    LogCapture console;
    // Level 0 takes 2 x 2 x 4 = 16 bytes, all of the data; level 1 would need 4 more for its one
    // texel. Level 0 must keep its contents.
    const TextureID texture = Upload(TextureFormat::RGBA32, std::vector<uint8_t>(16, 7), 2, 2, 2);
    EXPECT_NE(console.Text().find("ends inside mip level 1"), std::string::npos) << console.Text();
    EXPECT_EQ(ReadTexture(texture, 2, 2), std::vector<uint8_t>(16, 7));
}

TEST_F(GfxDeviceGLESTextureTest, ContextValuesAnswerTheFramebufferCachesStateRecord)
{
    const TextureID texture = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(texture, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    device->SetRenderTargets(MakeRenderTargetSetup(color.object, nullptr));
    // The viewport and scissor numbers all differ from one another, so a swapped field would show
    // in the table below.
    device->SetViewport(RectInt{1, 2, 8, 9});
    device->SetScissorRect(RectInt{3, 4, 5, 6});
    const float clearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kGfxClearColor, clearColor, 1.0f, 0); // binds the pending target

    const int bound = device->QueryContextValue(0);
    EXPECT_GT(bound, 0);
    EXPECT_NE(bound, device->QueryContextValue(1)) << "a framebuffer of its own, not the back buffer's";
    // Pairs of index and answer. The viewport is at 2 to 5 and again at 12 to 15, the scissor at 6
    // to 9 and again at 16 to 19; indices 22 and -1 give -1.
    const int expected[][2] = {{2, 1},  {3, 2},  {4, 8},  {5, 9},  {6, 3},   {7, 4},  {8, 5},
                               {9, 6},  {10, 1}, {12, 1}, {13, 2}, {14, 8},  {15, 9}, {16, 3},
                               {17, 4}, {18, 5}, {19, 6}, {20, 1}, {22, -1}, {-1, -1}};
    for (const auto& [index, value] : expected)
        EXPECT_EQ(device->QueryContextValue(index), value) << index;
    EXPECT_EQ(device->QueryContextValue(11), bound) << "the pending framebuffer is the bound one";

    // The back buffer is set first, so the surface is no longer a current target when it is
    // destroyed.
    device->SetRenderTargets(
        MakeRenderTargetSetup(device->GetBackBufferColorSurface().object, device->GetBackBufferDepthSurface().object));
    device->DestroyRenderSurface(color);
}

TEST_F(GfxDeviceGLESTextureTest, TheSameTargetsTwiceChangeNoFramebufferUnlessForced)
{
    const TextureID texture = device->CreateTextureID();
    RenderSurfaceHandle color = device->CreateRenderColorSurface(texture, 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    RenderSurfaceHandle depth = device->CreateRenderDepthSurface(0, 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    RenderTargetSetup setup = {};
    setup.color[0] = color;
    setup.depth = depth;
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    // A reference to the live counter, so each check sees the switches made since the reset to 0.
    // The repeated setup leaves it at 1; the force flag takes it to 2 with the targets unchanged.
    int32_t& switches = device->GetFrameStats().counters.renderTargetSwitches;
    switches = 0;
    device->SetRenderTargets(setup);
    device->SetRenderTargets(setup);
    EXPECT_EQ(switches, 1);
    setup.flags = kRenderTargetForceSet;
    device->SetRenderTargets(setup);
    EXPECT_EQ(switches, 2);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), color);

    // A depth surface is no colour surface to resolve.
    LogCapture console;
    device->ResolveColorSurface(depth, color);
    EXPECT_NE(console.Text().find("RenderTexture: Resolving non-color surfaces."), std::string::npos);

    device->SetRenderTargets(
        MakeRenderTargetSetup(device->GetBackBufferColorSurface().object, device->GetBackBufferDepthSurface().object));
    device->DestroyRenderSurface(color);
    device->DestroyRenderSurface(depth);
}
