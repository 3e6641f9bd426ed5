#include <gtest/gtest.h>

#include <memory>

#include "GLESTestSupport.h"
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfacesGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/RecordingGfxDevice.h"

// Render-surface storage, grabs and readback over the GL spy.
class GLRenderSurfaceTest : public SpyCallLayerTest
{
protected:
    void Start(const GLESLevel level)
    {
        InitLayer(level);
        CreateDeviceTextureMap();
        context = std::make_unique<ContextDataGLES>(layer);
        context->framebufferCache.InitBackBuffer(nullptr, nullptr, 0);
        surfaceDevice =
            std::make_unique<SurfaceDeviceGLES>(SurfaceDeviceGLES{layer, context->framebufferCache, device, state});
        spy.ClearCalls();
    }
    ~GLRenderSurfaceTest() override
    {
        for (const TextureID id : textureIds)
            EraseGLTextureRecord(id);
    }

    RenderSurfaceGLES* Surface(const TextureID id, const GLFormatIndex format, const int32_t samples = 1)
    {
        RenderSurfaceGLES& surface = *surfaces.emplace_back(std::make_unique<RenderSurfaceGLES>());
        surface = {};
        surface.textureID = id;
        surface.width = 64;
        surface.height = 32;
        surface.samples = samples;
        surface.dimension = kTexDim2D;
        surface.colorSurface = true;
        if (id != 0)
            textureIds.push_back(id);
        CreateColorSurfaceGLES(*surfaceDevice, &surface, format);
        return &surface;
    }
    void RenderInto(RenderSurfaceGLES* surface)
    {
        context->framebufferCache.SetRenderTargets(MakeRenderTargetSetup(surface, nullptr));
        context->framebufferCache.FlushPending();
        spy.ClearCalls();
    }

    RecordingGfxDevice device;
    DeviceStateGLES state;
    std::unique_ptr<ContextDataGLES> context;
    std::unique_ptr<SurfaceDeviceGLES> surfaceDevice;
    std::vector<std::unique_ptr<RenderSurfaceGLES>> surfaces;
    std::vector<TextureID> textureIds;
};

TEST_F(GLRenderSurfaceTest, SampleCountsAreCappedAndSeparateStencilIsMadeWithoutPackedDepthStencil)
{
    spy.integers[GL_MAX_SAMPLES] = 4;
    Start(kGLESLevelES3);
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.hasMultisampleRenderbuffers = true;
    layer.gl.glRenderbufferStorageMultisample =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC>(GLSpy::FakeOf("glRenderbufferStorageMultisample"));
    ASSERT_EQ(caps.gles.maxAASamples, 4);
    const RenderSurfaceGLES* const color = Surface(0, kGLFormatRGBA8, 8);
    EXPECT_EQ(color->samples, 4);
    EXPECT_TRUE(spy.Called("glRenderbufferStorageMultisample", {GL_RENDERBUFFER, 4, GL_RGBA8, 64, 32}));
    EXPECT_EQ(color->secondRenderbuffer, 0u);

    caps.hasDepthStencilAttachment = true;
    caps.gles.hasPackedDepthStencil = false;
    caps.hasStencil = true;
    spy.ClearCalls();
    const RenderSurfaceGLES* const depth = Surface(0, kGLFormatDepth24Stencil8);
    EXPECT_NE(depth->secondRenderbuffer, 0u);
    EXPECT_TRUE(spy.Called("glRenderbufferStorage", {GL_RENDERBUFFER, GL_STENCIL_INDEX8, 64, 32}));

    // Texture surfaces get a texture and bilinear clamped sampling.
    spy.ClearCalls();
    const RenderSurfaceGLES* const texture = Surface(40, kGLFormatRGBA8);
    EXPECT_NE(GetGLTextureName(texture->textureID), 0u);
    EXPECT_EQ(texture->renderbuffer, 0u);
    EXPECT_TRUE(spy.Called("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR}));
}

TEST_F(GLRenderSurfaceTest, GrabsCopyWhenTheChannelsAllowElseBlitElseRefuse)
{
    Start(kGLESLevelES3);
    GraphicsCaps& caps = GetGraphicsCaps();
    // Single-sampled targets: no resolve comes first (multisampled grabs run
    // on a real context).
    caps.hasMultisampleRenderbuffers = false;
    struct Case
    {
        const char* name;
        GLFormatIndex destination;
        bool desktop;
        bool blit;
        const char* glCall;
    };
    const Case cases[] = {
        {"RGBA8 to R8 at ES", kGLFormatR8, false, true, "glCopyTexSubImage2D"},
        {"RGBA8 to RG16F on desktop GL", kGLFormatRG16F, true, true, "glCopyTexSubImage2D"},
        {"RGBA8 to RG16F at ES", kGLFormatRG16F, false, true, "glBlitFramebuffer"},
        {"RGBA8 to RG16F without blits", kGLFormatRG16F, false, false, nullptr},
    };
    RenderSurfaceGLES* const source = Surface(0, kGLFormatRGBA8);
    TextureID next = 50;
    for (const Case& c : cases)
    {
        RenderSurfaceGLES* const destination = Surface(next++, c.destination);
        RenderInto(source);
        caps.gles.isDesktop = c.desktop;
        caps.gles.hasBlitFramebuffer = c.blit;
        LogCapture capture;
        GrabIntoRenderTextureGLES(*surfaceDevice, destination, 4, 2, 16, 8);
        for (const char* call : {"glCopyTexSubImage2D", "glBlitFramebuffer", "glReadPixels"})
            EXPECT_EQ(spy.Count(call), c.glCall != nullptr && std::string(call) == c.glCall ? 1u : 0u)
                << c.name << ": " << call;
        if (c.glCall == nullptr)
        {
            EXPECT_NE(capture.Text().find("Unsupported render texture format :20"), std::string::npos) << c.name;
        }
    }

    // A copy lands at the destination's origin from the rectangle.
    RenderSurfaceGLES* const destination = Surface(next++, kGLFormatR8);
    RenderInto(source);
    caps.gles.isDesktop = false;
    GrabIntoRenderTextureGLES(*surfaceDevice, destination, 4, 2, 16, 8);
    EXPECT_TRUE(spy.Called("glCopyTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 4, 2, 16, 8}));
    // ... into the destination's texture, bound on the active unit.
    EXPECT_EQ(layer.GetBoundTexture(layer.GetActiveTextureUnit()), GetGLTextureName(destination->textureID));

    // A back-buffer destination is ignored.
    spy.ClearCalls();
    destination->backBuffer = true;
    GrabIntoRenderTextureGLES(*surfaceDevice, destination, 0, 0, 4, 4);
    EXPECT_EQ(spy.calls.size(), 0u);
}

TEST_F(GLRenderSurfaceTest, ReadbackReadsStraightOnlyWhenTheLayoutsAgree)
{
    Start(kGLESLevelES2);
    GetGraphicsCaps().gles.hasImplementationReadFormat = false;
    RenderSurfaceGLES* const source = Surface(0, kGLFormatRGBA8);
    std::vector<uint8_t> rgb(64 * 32 * 3, 0);
    RenderInto(source);
    ASSERT_TRUE(ReadbackImageGLES(*surfaceDevice, ImageView(64, 32, 64 * 3, TextureFormat::RGB24, rgb.data()), 0, 0, 64,
                                  32, 0, 0));
    std::vector<GLSpyCall> reads = spy.CallsNamed("glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].args[4], static_cast<uint64_t>(GL_RGBA));
    EXPECT_EQ(reads[0].args[5], static_cast<uint64_t>(GL_UNSIGNED_BYTE));
    EXPECT_NE(reads[0].args[6], reinterpret_cast<uint64_t>(rgb.data()));

    std::vector<uint8_t> rgba(64 * 32 * 4, 0);
    spy.ClearCalls();
    ASSERT_TRUE(ReadbackImageGLES(*surfaceDevice, ImageView(64, 32, 64 * 4, TextureFormat::RGBA32, rgba.data()), 0, 0,
                                  64, 32, 0, 0));
    reads = spy.CallsNamed("glReadPixels");
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0].args[6], reinterpret_cast<uint64_t>(rgba.data()));

    // Unsupported image formats and regions outside the image read nothing.
    spy.ClearCalls();
    LogCapture capture;
    EXPECT_FALSE(ReadbackImageGLES(*surfaceDevice, ImageView(64, 32, 64 * 4, TextureFormat::BGRA32, rgba.data()), 0, 0,
                                   64, 32, 0, 0));
    EXPECT_FALSE(ReadbackImageGLES(*surfaceDevice, ImageView(64, 32, 64 * 4, TextureFormat::RGBA32, rgba.data()), 0, 0,
                                   64, 32, 1, 0));
    EXPECT_EQ(spy.Count("glReadPixels"), 0u);
}
