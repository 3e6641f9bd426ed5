/*
 * Renders, resolves, grabs and reads back colour surfaces on a live GL context and checks the
 * resulting pixels. The fixture ties a recording device, a framebuffer cache and a surface device
 * together; its helpers create surfaces, draw a half-covered target and read pixels through the
 * framebuffer the cache supplies. The tests compare those bytes with a golden image, a reference
 * resolve or a constant colour. The cache lives inside the context data, so surfaces have to be
 * destroyed before that is released.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GLESLiveContextTest.h"
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/DeviceStateGLES.h"
#include "Runtime/Graphics/Backends/GLES/RenderSurfacesGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Runtime/Graphics/Textures/Image/ImageView.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/RecordingGfxDevice.h"

// The recording device with its viewport reaching GL through the framebuffer
// cache, as the GL device's does.
class ViewportForwardingGfxDevice : public RecordingGfxDevice
{
public:
    void SetViewport(const RectInt& rect) override
    {
        RecordingGfxDevice::SetViewport(rect);
        if (framebuffers != nullptr)
            framebuffers->SetViewport(rect);
    }

    // Not owned. Null until SetUp has built the context data, and cleared again in TearDown before
    // the cache is freed, which is why SetViewport checks it.
    FramebufferCacheGLES* framebuffers = nullptr;
};

// Render surfaces on a real context: Mesa renders 4x multisampled targets,
// resolves and reads them back.
class GLESSurfaceTest : public GLESLiveContextTest
{
protected:
    static constexpr int kSize = 16;

    void SetUp() override
    {
        GLESLiveContextTest::SetUp();
        // A fatal failure in the base SetUp ends only that function, so it has to be tested here
        // before the layer is used.
        if (HasFatalFailure())
            return;
        CreateDeviceTextureMap();
        contextData = std::make_unique<ContextDataGLES>(layer);
        contextData->framebufferCache.InitBackBuffer(nullptr, nullptr, 0);
        device.framebuffers = &contextData->framebufferCache;
        surfaceDevice =
            std::make_unique<SurfaceDeviceGLES>(SurfaceDeviceGLES{layer, contextData->framebufferCache, device, state});
        layer.SetCullMode(0);
    }
    void TearDown() override
    {
        for (auto& surface : surfaces)
            contextData->framebufferCache.DestroySurface(surface.get(), nullptr);
        if (program != 0)
            layer.DeleteProgram(program);
        device.framebuffers = nullptr;
        contextData.reset();
        GLESLiveContextTest::TearDown();
    }

    FramebufferCacheGLES& cache() { return contextData->framebufferCache; }

    // Colour surface: a texture when textured, else a renderbuffer.
    RenderSurfaceGLES* Surface(const bool textured, const int32_t samples, const int32_t width = kSize,
                               const int32_t height = kSize)
    {
        // Each surface has its own heap block, so the returned pointer stays valid when the vector
        // grows.
        RenderSurfaceGLES& surface = *surfaces.emplace_back(std::make_unique<RenderSurfaceGLES>());
        surface = {};
        surface.textureID = textured ? device.CreateTextureID() : 0;
        surface.width = width;
        surface.height = height;
        surface.samples = samples;
        surface.dimension = kTexDim2D;
        surface.colorSurface = true;
        CreateColorSurfaceGLES(*surfaceDevice, &surface, kGLFormatRGBA8);
        return &surface;
    }

    // Red lower-left half triangle over a blue clear: the diagonal edge shows
    // the multisampling.
    void DrawDiagonal(RenderSurfaceGLES* target)
    {
        cache().SetRenderTargets(MakeRenderTargetSetup(target, nullptr));
        const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        // SetRenderTargets only notes the switch. Clear carries it out, so the draw below, which
        // goes straight to the call layer, lands in this target.
        cache().Clear(1, blue, 1.0f, 0);
        if (program == 0)
        {
            uint32_t vertex = layer.CreateShader(0, "#version 300 es\nlayout(location = 0) in vec2 p;\n"
                                                    "void main() { gl_Position = vec4(p, 0.0, 1.0); }\n");
            uint32_t fragment = layer.CreateShader(4, "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                                                      "void main() { c = vec4(1.0, 0.0, 0.0, 1.0); }\n");
            program = layer.CreateGraphicsProgram(vertex, 0, 0, 0, fragment);
            layer.LinkProgram(program);
            ASSERT_TRUE(layer.CheckProgram(program));
            layer.DeleteShader(vertex);
            layer.DeleteShader(fragment);
        }
        layer.UseProgram(program, false);
        // The long side runs from the lower right to the upper left corner. In a 16 x 16 target it
        // cuts the pixels with x + y = 15, such as (7, 8), in half; pixels below it turn red and
        // those above stay blue.
        static const float corners[] = {-1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f};
        layer.SetVertexAttrib(0, 0, kGLAttribFloat, 2, kGLVertexFloat, 0, corners);
        layer.DrawArrays(kPrimitiveTriangles, 0, 3, 1);
        layer.DisableVertexAttrib(0);
    }

    // The pixels of a colour surface, read through its framebuffer.
    GoldenImage ReadSurface(RenderSurfaceGLES* surface)
    {
        const uint32_t framebuffer = cache().GetFramebufferForColor(surface);
        // The read binding is saved and put back, so reading a surface does not change what a
        // later operation finds bound.
        const uint32_t readBinding = layer.GetBoundFramebuffer(1);
        layer.BindFramebuffer(1, framebuffer);
        GoldenImage image(surface->width, surface->height);
        layer.gl.glReadPixels(0, 0, surface->width, surface->height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
        layer.BindFramebuffer(1, readBinding);
        return image;
    }

    ViewportForwardingGfxDevice device;
    DeviceStateGLES state;
    std::unique_ptr<ContextDataGLES> contextData;
    std::unique_ptr<SurfaceDeviceGLES> surfaceDevice;
    std::vector<std::unique_ptr<RenderSurfaceGLES>> surfaces;
    uint32_t program = 0;
};

TEST_F(GLESSurfaceTest, MultisampledTargetResolvesToItsGolden)
{
    ASSERT_TRUE(GetGraphicsCaps().hasMultisampleRenderbuffers);
    RenderSurfaceGLES* const multisampled = Surface(false, 4);
    ASSERT_EQ(multisampled->samples, 4);
    RenderSurfaceGLES* const resolved = Surface(true, 1);
    DrawDiagonal(multisampled);
    ResolveColorSurfaceGLES(*surfaceDevice, resolved, multisampled);
    const GoldenImage image = ReadSurface(resolved);
    EXPECT_TRUE(MatchesGoldenImage("msaa-resolve-16x16", image));
    // Edge pixels mix red and blue: the samples were averaged.
    bool mixed = false;
    for (int i = 0; i < kSize * kSize; ++i)
    {
        // Four bytes per pixel, red at 0 and blue at 2. Without averaging a pixel would be pure
        // red or pure blue, so a single one with both channels strictly between 0 and 255 is
        // enough.
        const uint8_t* const pixel = &image.rgba[static_cast<size_t>(i) * 4];
        mixed = mixed || (pixel[0] > 0 && pixel[0] < 255 && pixel[2] > 0 && pixel[2] < 255);
    }
    EXPECT_TRUE(mixed);
}

TEST_F(GLESSurfaceTest, WholeTargetGrabsResolveDirectlyAndRectanglesThroughATemporary)
{
    RenderSurfaceGLES* const multisampled = Surface(false, 4);
    RenderSurfaceGLES* const reference = Surface(true, 1);
    DrawDiagonal(multisampled);
    ResolveColorSurfaceGLES(*surfaceDevice, reference, multisampled);
    const GoldenImage expected = ReadSurface(reference);

    // Both targets are made before ClearCalls because Surface itself calls CreateTextureID, which
    // would spoil the counts below.
    RenderSurfaceGLES* const whole = Surface(true, 1);
    RenderSurfaceGLES* const part = Surface(true, 1, 8, 4);
    // The grab takes no source argument: it reads the current target, so the switch to the
    // multisampled surface is flushed first.
    cache().SetRenderTargets(MakeRenderTargetSetup(multisampled, nullptr));
    cache().FlushPending();
    device.ClearCalls();
    GrabIntoRenderTextureGLES(*surfaceDevice, whole, 0, 0, kSize, kSize);
    EXPECT_EQ(device.CountCalls("CreateTextureID"), 0u);
    EXPECT_EQ(ReadSurface(whole).rgba, expected.rgba);

    GrabIntoRenderTextureGLES(*surfaceDevice, part, 4, 6, 8, 4);
    EXPECT_EQ(device.CountCalls("CreateTextureID"), 1u);
    const GoldenImage grabbed = ReadSurface(part);
    // Pixel (0, 0) of the part matches (4, 6) of the reference and (7, 3) matches (11, 9), a
    // region the diagonal crosses, for example at (8, 7). A difference of one step per channel is
    // allowed.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(grabbed.Pixel(x, y)[c], expected.Pixel(x + 4, y + 6)[c], 1) << x << "," << y;
}

TEST_F(GLESSurfaceTest, ReadbackConvertsIntoTheImageRectangle)
{
    RenderSurfaceGLES* const target = Surface(true, 1);
    cache().SetRenderTargets(MakeRenderTargetSetup(target, nullptr));
    // 128 / 255 is stored as exactly 128 in an 8-bit channel, so the readback can be compared
    // without a tolerance.
    const float orange[4] = {1.0f, 128.0f / 255.0f, 0.0f, 1.0f};
    cache().Clear(1, orange, 1.0f, 0);

    // 4 x 2 pixels into a 6 x 3 RGB24 image at (1, 1); the rest stays.
    std::vector<uint8_t> rgb(6 * 3 * 3, 0xEE);
    ASSERT_TRUE(
        ReadbackImageGLES(*surfaceDevice, ImageView(6, 3, 18, TextureFormat::RGB24, rgb.data()), 2, 2, 4, 2, 1, 1));
    for (int y = 0; y < 3; ++y)
    {
        for (int x = 0; x < 6; ++x)
        {
            // Rows are 18 bytes apart and pixels 3, so the first written pixel, (1, 1), starts at
            // byte 21.
            const uint8_t* const pixel = &rgb[static_cast<size_t>(y * 18 + x * 3)];
            const bool inside = x >= 1 && x < 5 && y >= 1;
            const std::vector<uint8_t> want =
                inside ? std::vector<uint8_t>{255, 128, 0} : std::vector<uint8_t>{0xEE, 0xEE, 0xEE};
            EXPECT_EQ(std::vector<uint8_t>(pixel, pixel + 3), want) << x << "," << y;
        }
    }
}
