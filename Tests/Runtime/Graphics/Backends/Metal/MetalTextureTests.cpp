/*
 * Checks how the Metal device turns texture and surface requests into Metal textures, and which
 * capabilities it reports. Most tests go from a texture identifier through the device's record to
 * the Metal texture, whose format, levels and write counters show what an upload did. Binding and
 * pass tests read the encoder instead, so they need an open pass first. The capability tests
 * either read what the fixture's start-up filled in or initialize the shared capabilities from a
 * device of their own, and then have to reset them.
 */
#include <cstring>

#include "Runtime/Graphics/Backends/Metal/MetalTestSupport.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Runtime/Graphics/Textures/Image/TextureFormat.h"

namespace
{
using MetalTextureTest = MetalDeviceTest;

// Returns null both when the device has no record for the identifier and when the record holds no
// texture yet.
const MTLTexture* TextureOf(GfxDeviceMetal& device, const TextureID texture)
{
    const MetalTextureRecord* const record = device.FindTextureRecord(texture);
    return record != nullptr ? record->texture : nullptr;
}

TEST_F(MetalTextureTest, UploadsChooseFormatsAndLevels)
{
    // One upload and what it should produce; size serves as both width and height.
    struct Case
    {
        TextureFormat format;
        TextureDimension dimension;
        int size;
        int mips;
        TextureColorSpace colorSpace;
        MTLPixelFormat expectedFormat;
        uint32_t expectedLevels;
        bool warns;
    };
    // A 64 texel chain of 7 levels runs 64, 32, 16, 8, 4, 2, 1. ETC2 is expected to keep 5 of
    // them, down to 4, and PVRTC 3, down to 16. Formats that end up as RGBA8 keep the whole chain.
    // An sRGB request changes the pixel format for RGBA32 but not for RGBAHalf or the decompressed
    // DXT5.
    const Case cases[] = {
        {TextureFormat::DXT5, kTexDim2D, 256, 9, kTexColorSpaceSRGB, MTLPixelFormatRGBA8Unorm, 9, true},
        {TextureFormat::ETC2_RGB, kTexDim2D, 64, 7, kTexColorSpaceLinear, MTLPixelFormatETC2_RGB8, 5, false},
        {TextureFormat::PVRTC_RGB4, kTexDimCube, 64, 7, kTexColorSpaceLinear, MTLPixelFormatPVRTC_RGB_4BPP, 3, false},
        {TextureFormat::RGBA32, kTexDim2D, 16, 1, kTexColorSpaceSRGB, MTLPixelFormatRGBA8Unorm_sRGB, 1, false},
        {TextureFormat::RGBAHalf, kTexDim2D, 16, 1, kTexColorSpaceSRGB, MTLPixelFormatRGBA16Float, 1, false},
        {TextureFormat::RGB24, kTexDim2D, 8, 4, kTexColorSpaceLinear, MTLPixelFormatRGBA8Unorm, 4, false},
    };
    for (const Case& c : cases)
    {
        // The first case logs the DXT warning; without clearing, every later case would find it
        // too.
        s_Console.clear();
        const TextureID texture = m_Device->CreateTextureID();
        const int faces = c.dimension == kTexDimCube ? 6 : 1;
        // Sized in the source format, before any conversion. A cube's six faces lie one after
        // another, each faceBytes long.
        const size_t faceBytes = size_t(MipChainByteSize(c.size, c.size, c.format, c.mips));
        std::vector<uint8_t> data(faceBytes * faces, 0x40);
        if (c.dimension == kTexDimCube)
            m_Device->UploadTextureCube(texture, data.data(), data.size(), faceBytes, c.size, c.format, c.mips, 0,
                                        c.colorSpace);
        else
            m_Device->UploadTexture2D(texture, c.dimension, data.data(), data.size(), c.size, c.size, c.format, c.mips,
                                      0, c.colorSpace, 0);
        const MTLTexture* const made = TextureOf(*m_Device, texture);
        ASSERT_NE(made, nullptr) << ToInt(c.format);
        EXPECT_EQ(made->pixelFormat(), c.expectedFormat) << ToInt(c.format);
        EXPECT_EQ(made->mipmapLevelCount(), c.expectedLevels) << ToInt(c.format);
        // One write per kept level and face: the PVRTC cube needs 3 x 6 = 18, the ETC2 texture 5.
        EXPECT_EQ(made->replaceCount(), int(c.expectedLevels) * faces) << ToInt(c.format);
        EXPECT_EQ(made->refusedWrites(), 0);
        // Comparing with the flag checks both ways: the warning must appear for DXT5 and must be
        // absent for the rest.
        EXPECT_EQ(ConsoleText().find("WARNING: DXT texture format is not supported, decompressing texture\n") !=
                      std::string::npos,
                  c.warns);
        m_Device->DeleteTexture(texture);
    }
    // A conversion reaches the texture: RGB24 texels gain an opaque alpha.
    const TextureID texture = m_Device->CreateTextureID();
    const uint8_t rgb[3] = {10, 20, 30};
    m_Device->UploadTexture2D(texture, kTexDim2D, rgb, 3, 1, 1, TextureFormat::RGB24, 1, 0, kTexColorSpaceLinear, 0);
    // The source has three bytes per texel but the stored texel has four, so four are compared.
    const uint8_t* const texel = TextureOf(*m_Device, texture)->levelBytes(0, 0);
    EXPECT_EQ(std::vector<uint8_t>(texel, texel + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
    m_Device->DeleteTexture(texture);
}

TEST_F(MetalTextureTest, ReuploadsWriteInPlaceUnlessTheShapeChanges)
{
    const TextureID texture = m_Device->CreateTextureID();
    std::vector<uint8_t> data(64 * 64 * 4, 1);
    m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), data.size(), 64, 64, TextureFormat::RGBA32, 1, 0,
                              kTexColorSpaceLinear, 0);
    const MTLTexture* const first = TextureOf(*m_Device, texture);
    // The count backs up the pointer comparison, since a new texture could be placed at the
    // address of a released one.
    const int made = s_Device->texturesMade();
    m_Device->UploadTexture2D(texture, kTexDim2D, data.data(), data.size(), 64, 64, TextureFormat::RGBA32, 1, 0,
                              kTexColorSpaceLinear, 0);
    EXPECT_EQ(TextureOf(*m_Device, texture), first);
    EXPECT_EQ(s_Device->texturesMade(), made);
    // One write from the first upload and one from the second, both into the same texture.
    EXPECT_EQ(first->replaceCount(), 2);
    // A larger upload never writes past the old texture: it gets a new one.
    std::vector<uint8_t> larger(128 * 128 * 4, 2);
    m_Device->UploadTexture2D(texture, kTexDim2D, larger.data(), larger.size(), 128, 128, TextureFormat::RGBA32, 1, 0,
                              kTexColorSpaceLinear, 0);
    EXPECT_EQ(s_Device->texturesMade(), made + 1);
    EXPECT_EQ(TextureOf(*m_Device, texture)->width(), 128u);
    EXPECT_EQ(TextureOf(*m_Device, texture)->refusedWrites(), 0);
    // Data shorter than its levels writes what it covers, nothing past it.
    m_Device->UploadTexture2D(texture, kTexDim2D, larger.data(), 100, 128, 128, TextureFormat::RGBA32, 1, 0,
                              kTexColorSpaceLinear, 0);
    // A row of 128 RGBA32 texels takes 512 bytes, so 100 bytes do not cover even one. The count
    // stays at the single write of the full 128 x 128 upload.
    EXPECT_EQ(TextureOf(*m_Device, texture)->replaceCount(), 1);
    m_Device->DeleteTexture(texture);
}

TEST_F(MetalTextureTest, ReadbackReadsTheFlippedRegion)
{
    RenderSurfaceHandle surface =
        m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 100, 100, 1, 1, kTexDim2D, kRTFormatDefault, 0);
    ASSERT_TRUE(surface.IsValid());
    MTLTexture* const texture = AsMetal(surface.object)->texture;
    ASSERT_NE(texture, nullptr);
    // Metal row r (top first) holds the value r in every byte.
    std::vector<uint8_t> rows(100 * 100 * 4);
    // A row is 100 texels of 4 bytes, 400 in all, and row numbers up to 99 fit in a byte.
    for (int row = 0; row < 100; ++row)
        std::memset(rows.data() + row * 400, row, 400);
    texture->replaceRegion(MTLRegion{{0, 0, 0}, {100, 100, 1}}, 0, rows.data(), 400);

    // ReadbackImage takes no surface argument and reads from the current target, so the surface
    // has to be bound first.
    m_Device->SetRenderTargets(SetupFor(surface.object, nullptr));
    std::vector<uint8_t> pixels(10 * 10 * 4, 0);
    ImageView image(10, 10, 40, TextureFormat::RGBA32, pixels.data());
    ASSERT_TRUE(m_Device->ReadbackImage(image, 0, 0, 10, 10, 0, 0));
    // Bottom-up: image row 0 is the picture's bottom, Metal row 99.
    EXPECT_EQ(pixels[0], 99);
    // Byte 360 starts image row 9, which is Metal row 99 - 9 = 90.
    EXPECT_EQ(pixels[9 * 40], 90);
    // The readback ends the pass but leaves a current command buffer, so the frame can go on
    // recording.
    EXPECT_FALSE(m_Device->IsPassOpen());
    EXPECT_NE(Buffer(), nullptr);
    // The back surfaces are bound again before the destroy, so the device is not left with a
    // destroyed surface as its target.
    m_Device->SetRenderTargets(SetupFor(m_BackColor, m_BackDepth));
    m_Device->DestroyRenderSurface(surface);
}

TEST_F(MetalTextureTest, BindingAnIdentifierWithoutATextureKeepsTheEntry)
{
    const TextureID texture = m_Device->CreateTextureID();
    MTLTextureDescriptor descriptor;
    MTLTexture* const object = s_Device->newTexture(descriptor);
    m_Device->SetTextureObject(texture, object);
    // The test gives up its own reference here, yet the texture is bound afterwards, so the
    // identifier must hold one too.
    MTLObject::Release(object);
    // Opens a pass, so that there is an encoder to record the bindings.
    m_Device->EnsurePass();
    const GfxTextureBinding bound{3, 3, texture};
    m_Device->SetTextures(kShaderFragment, 1, &bound);
    const GfxTextureBinding missing{3, 3, m_Device->CreateTextureID()};
    m_Device->SetTextures(kShaderFragment, 1, &missing);
    EXPECT_EQ(m_Device->GetBoundTexture(kShaderFragment, 3), texture);
    m_Device->SetTextures(kShaderFragment, 1, &bound);
    // Three SetTextures calls give one encoder call. The first binds, the second has no texture to
    // bind, and the third finds slot 3 unchanged. Had the second cleared the entry, the third
    // would have bound again and the count would be 2.
    EXPECT_EQ(Calls("setFragmentTexture:").size(), 1u);
    m_Device->DeleteTexture(texture);
}

TEST_F(MetalTextureTest, SurfacesMakeTheirTextures)
{
    RenderSurfaceHandle color = m_Device->CreateRenderColorSurface(m_Device->CreateTextureID(), 64, 32, 4, 1, kTexDim2D,
                                                                   kRTFormatARGB32, kSurfaceMetalMipMaps);
    RenderSurfaceHandle depth =
        m_Device->CreateRenderDepthSurface(m_Device->CreateTextureID(), 64, 32, 4, kTexDim2D, kDepthFormat24, 0);
    const RenderSurfaceMetal* const colorRecord = AsMetal(color.object);
    const RenderSurfaceMetal* const depthRecord = AsMetal(depth.object);
    ASSERT_NE(colorRecord->texture, nullptr);
    EXPECT_EQ(colorRecord->texture->textureType(), MTLTextureType2DMultisample);
    EXPECT_EQ(colorRecord->texture->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(colorRecord->texture->mipmapLevelCount(), 7u);
    // secondTexture has two roles: the single-sampled resolve target of a multisampled colour
    // surface, and the separate stencil texture of a depth surface.
    ASSERT_NE(colorRecord->secondTexture, nullptr);
    EXPECT_EQ(colorRecord->secondTexture->sampleCount(), 1u);
    EXPECT_EQ(depthRecord->texture->pixelFormat(), MTLPixelFormatDepth32Float);
    ASSERT_NE(depthRecord->secondTexture, nullptr);
    EXPECT_EQ(depthRecord->secondTexture->pixelFormat(), MTLPixelFormatStencil8);
    EXPECT_EQ(m_Device->GetNativeTexturePointer(color.object->textureID), colorRecord->texture);

    // A multisampled pass resolves into the single-sampled texture.
    m_Device->SetRenderTargets(SetupFor(color.object, depth.object));
    m_Device->EnsurePass();
    // The descriptor is a reference into the encoder, so it is examined before the targets change
    // again.
    const MTLRenderPassDescriptor& pass = Encoder()->passDescriptor();
    EXPECT_EQ(pass.colorAttachments[0].storeAction, MTLStoreActionMultisampleResolve);
    EXPECT_EQ(pass.colorAttachments[0].resolveTexture, colorRecord->secondTexture);
    // Depth is not kept after the pass; only the resolved colour is.
    EXPECT_EQ(pass.depthAttachment.storeAction, MTLStoreActionDontCare);
    m_Device->SetRenderTargets(SetupFor(m_BackColor, m_BackDepth));
    m_Device->DestroyRenderSurface(color);
    m_Device->DestroyRenderSurface(depth);
}

// The base SetUp asks for the profile while creating the device, so s_Profile counts only if it is
// set before then. The test below leaves it at its defaults.
class MetalCapsTest : public MetalDeviceTest
{
protected:
    MTLDeviceProfile Profile() const override { return s_Profile; }
    static inline MTLDeviceProfile s_Profile;
};

TEST_F(MetalCapsTest, FixedValuesAndTheDefaultProfile)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(caps.shaderLevel, 30);
    EXPECT_TRUE(caps.hasNativeQuad);
    EXPECT_STREQ(caps.vendorText, "Apple");
    EXPECT_STREQ(caps.versionText, "Metal");
    // This is the entry behind the upload test's DXT5 case, where the data is decompressed to
    // RGBA8 with a warning.
    EXPECT_EQ(caps.supportsTextureFormat[ToInt(TextureFormat::DXT5)], 0);
    EXPECT_EQ(caps.supportsTextureFormat[ToInt(TextureFormat::ETC2_RGB)], 1);
    EXPECT_EQ(caps.supportsRenderTextureFormat[kRTFormatA2R10G10B10], 1);
    // The default format has no support entry of its own, yet surfaces can be asked for with it,
    // as the readback test does.
    EXPECT_EQ(caps.supportsRenderTextureFormat[kRTFormatDefault], 0);
    EXPECT_NE(ConsoleText().find("Initializing Metal device caps: Metal Stand-in GPU\n"), std::string::npos);
}

TEST(MetalCapsProfileTest, MemoryAndSampleCountsComeFromTheDevice)
{
    struct Case
    {
        int memoryMB;
        bool responds;
        float videoMB;
        uint32_t mask;
    };
    // Video memory is no fixed share of physical memory: 1024 MB gives a quarter, 1500 MB gives
    // 512. With one bit per sample count, 20 is (1 << 2) | (1 << 4), and 276 adds 1 << 8 on the
    // device that can be asked about sample counts.
    for (const Case& c : {Case{1024, false, 256.0f, 20}, Case{1500, true, 512.0f, 276}})
    {
        // The capabilities are global, so each case starts from a reset, and a last reset after
        // the loop leaves nothing for later tests.
        ResetGraphicsCapsForTests();
        MTLDevice* const device = NewWithLabel<MTLDevice>(MemoryLabel::GfxDevice);
        MTLDeviceProfile profile;
        profile.physicalMemoryMB = c.memoryMB;
        profile.respondsToSupportsTextureSampleCount = c.responds;
        device->setProfile(profile);
        // No fixture collects the console here, so this callback drops the start-up lines and is
        // removed straight after.
        SetConsoleOutputCallback([](int, const char*, va_list) { return 0; });
        InitializeMetalCaps(*device);
        SetConsoleOutputCallback(nullptr);
        const GraphicsCaps& caps = GetGraphicsCaps();
        EXPECT_EQ(caps.videoMemoryMB, c.videoMB);
        EXPECT_EQ(caps.sampleCountMask[kRTFormatARGB32], c.mask);
        EXPECT_EQ(caps.sampleCountMaskSRGB[kRTFormatRInt], c.mask);
        EXPECT_EQ(caps.depthSampleCountMask[kDepthFormat24], c.mask);
        MTLObject::Release(device);
    }
    ResetGraphicsCapsForTests();
}
} // namespace
