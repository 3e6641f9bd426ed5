/*
 * Drives the main screen's connection through surface rebuilds and frames, then checks the
 * textures, drawables and present calls that result. The fixture first installs process-wide state
 * (device profile, Metal device, surface API, callbacks) and then creates the window and the
 * connection that use it. A test requests a surface with recreateSurface(), and a frame runs
 * through StartFrameRendering(), present() and endFrameRendering() in that order. TearDown undoes
 * the global state and compares the count of live Metal objects, so a texture or drawable left
 * behind fails the test that leaked it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Deroz/CVTextureCache.h"
#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Deroz/DisplaySurfaceMTL.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/Metal/Metal.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GpuProgram.h"

namespace
{
// Namespace storage because the callbacks in SetUp capture nothing and so cannot reach the
// fixture. SetUp resets both values, which keeps one test's counts out of the next.
int gMetalDetachCalls = 0;
// -1 means the resolve callback has not run; no blit count can equal it.
int gBlitsWhenResolved = -1;

// The main screen's connection over a 1280 x 720 view, on the Metal
// stand-in.
class DisplaySurfaceMTLTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeviceProfile profile = GetDefaultDeviceProfile();
        profile.screenWidth = 1280.0;
        profile.screenHeight = 720.0;
        // At scale 1.0 points and pixels are the same number, so the 1280 x 720 view gives the
        // 1280-wide system buffer the tests expect.
        profile.screenScale = 1.0;
        SetDeviceProfile(profile);
        PlatformScreens::Reset();
        // Taken before the device is made, so the device counts as a live object too and must be
        // gone before TearDown compares.
        m_LiveBefore = GetLiveMetalObjectCount();
        m_Device = NewWithLabel<MTLDevice>(MemoryLabel::GfxDevice);
        SetDisplayMetalDevice(m_Device);
        SetDisplaySurfaceAPIOverride(GetDisplaySurfaceAPIMetal(), 4);
        MarkMetalMsaaSupported();
        gMetalDetachCalls = 0;
        gBlitsWhenResolved = -1;
        SetDetachCamerasFromDisplayCallback([](RenderSurfaceBase*, RenderSurfaceBase*) { ++gMetalDetachCalls; });
        SetFrameResolvedCallback([]() { gBlitsWhenResolved = GetMetalSystemBlitCount(); });
        m_Window = NewWithLabel<UIWindow>(MemoryLabel::Default, CGRect{{0, 0}, {1280, 720}});
        m_View = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {1280, 720}});
        m_Window->addSubview(m_View);
        main()->createWithWindowAndView(m_Window, m_View);
    }
    void TearDown() override
    {
        // The connection goes first, while the window and the Metal device it was built on still
        // exist. The live count below is read only once the buffer and the device have been
        // released as well.
        DisplayManager::Destroy();
        UIView::Destroy(m_Window);
        // Still null in tests that never call NewFrameCommandBuffer().
        MTLObject::Release(m_Buffer);
        MTLObject::Release(m_Device);
        SetDisplayMetalDevice(nullptr);
        SetCurrentMetalCommandBuffer(nullptr);
        // Every texture, drawable, queue and layer was released.
        EXPECT_EQ(GetLiveMetalObjectCount(), m_LiveBefore);
        PlatformScreens::Reset();
        NSNotificationCenter::Reset();
        SetDisplaySurfaceAPIOverride(nullptr, 0);
        SetDisplayMultisamplingSupported(false);
        SetDetachCamerasFromDisplayCallback(nullptr);
        SetFrameResolvedCallback(nullptr);
        SetDeviceProfile(GetDefaultDeviceProfile());
    }

    static DisplayConnection* main() { return DisplayManager::Instance()->mainDisplay(); }
    // The cast is unchecked: it holds because SetUp overrides the surface API with Metal before
    // the connection is created.
    static DerozDisplaySurfaceMTL& surface() { return *static_cast<DerozDisplaySurfaceMTL*>(main()->surface()); }
    static const RenderSurfaceMTL& engine(RenderSurfaceBase* surface)
    {
        return *static_cast<RenderSurfaceMTL*>(surface);
    }

    // Makes a new command buffer current and releases the previous one; the fixture keeps the
    // reference until the next call or TearDown. The queue belongs to the surface, so
    // recreateSurface() has to come first.
    MTLCommandBuffer* NewFrameCommandBuffer()
    {
        MTLObject::Release(m_Buffer);
        m_Buffer = surface().commandQueue->commandBuffer();
        SetCurrentMetalCommandBuffer(m_Buffer);
        return m_Buffer;
    }

    int m_LiveBefore = 0;
    MTLDevice* m_Device = nullptr;
    MTLCommandBuffer* m_Buffer = nullptr;
    UIWindow* m_Window = nullptr;
    UIView* m_View = nullptr;
};

TEST_F(DisplaySurfaceMTLTest, MultisampledTargetTexturesAndEngineSurfaces)
{
    // The fields used here are, in order, sample count, width, height, sRGB, no depth and stencil,
    // and video texture cache. This asks for 4 samples at 640 x 360 with depth and stencil
    // declined.
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{4, 640, 360, 0, 1, 0}));
    const DerozDisplaySurfaceMTL& record = surface();
    const CAMetalLayer& layer = *record.layer;
    EXPECT_EQ(layer.pixelFormat(), MTLPixelFormatBGRA8Unorm);
    // Metal lets a framebuffer-only drawable texture serve as a render attachment and little else;
    // false keeps it open to other uses.
    EXPECT_FALSE(layer.framebufferOnly);
    EXPECT_TRUE(layer.drawsAsynchronously);
    EXPECT_FALSE(layer.presentsWithTransaction);
    EXPECT_EQ(layer.backgroundColor[3], 1.0F);
    EXPECT_EQ(layer.device(), m_Device);
    // 80 is the raw value of MTLPixelFormatBGRA8Unorm, so the record agrees with the layer's
    // format above.
    EXPECT_EQ(record.colorFormat, 80U);

    ASSERT_NE(record.targetColorTexture, nullptr);
    EXPECT_STREQ(record.targetColorTexture->label(), "targetColorRT");
    EXPECT_EQ(record.targetColorTexture->width(), 640U);
    ASSERT_NE(record.targetAAColorTexture, nullptr);
    EXPECT_STREQ(record.targetAAColorTexture->label(), "targetAAColorRT");
    EXPECT_EQ(record.targetAAColorTexture->descriptor().textureType, MTLTextureType2DMultisample);
    EXPECT_EQ(record.targetAAColorTexture->sampleCount(), 4U);
    // Depth and stencil exist whatever noDepthAndStencil says.
    ASSERT_NE(record.depthTexture, nullptr);
    EXPECT_EQ(record.depthTexture->pixelFormat(), MTLPixelFormatDepth32Float);
    // Metal requires the attachments of one pass to share a sample count, so depth follows the 4
    // samples of the colour texture.
    EXPECT_EQ(record.depthTexture->sampleCount(), 4U);
    EXPECT_EQ(record.stencilTexture->pixelFormat(), MTLPixelFormatStencil8);

    // Rendering goes to the multisampled texture; the single-sample one rides along as the second
    // texture, the place for the resolved picture.
    EXPECT_EQ(engine(record.renderColorBuffer).texture, record.targetAAColorTexture);
    EXPECT_EQ(engine(record.renderColorBuffer).secondTexture, record.targetColorTexture);
    EXPECT_EQ(engine(record.renderDepthBuffer).texture, record.depthTexture);
    ASSERT_NE(record.systemColorBuffer, nullptr);
    // The system buffer has the width of the screen, 1280, and not the 640 that was requested for
    // the target.
    EXPECT_EQ(record.systemColorBuffer->width, 1280);
}

TEST_F(DisplaySurfaceMTLTest, SameRequestBetweenFramesReconfiguresTheLayerOnly)
{
    main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 0, 0, 0});
    // An unchanged count shows that no texture was made at all. The pointer comparison alone would
    // miss a new texture that landed at the old address.
    const int made = m_Device->texturesMade();
    MTLTexture* const target = surface().targetColorTexture;

    // sRGB alone: the layer takes the format at once, the target keeps its
    // own until its next rebuild.
    main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 1, 0, 0});
    EXPECT_EQ(m_Device->texturesMade(), made);
    EXPECT_EQ(surface().targetColorTexture, target);
    EXPECT_EQ(surface().layer->pixelFormat(), MTLPixelFormatBGRA8Unorm_sRGB);
    EXPECT_EQ(target->pixelFormat(), MTLPixelFormatBGRA8Unorm);
}

TEST_F(DisplaySurfaceMTLTest, FrameAcquiresPresentsAndReleasesTheDrawable)
{
    main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 0, 0, 0});
    // Made current before the frame starts, so that present() schedules the drawable on this
    // buffer, where presentCount() can see it.
    MTLCommandBuffer* const buffer = NewFrameCommandBuffer();
    StartFrameRendering();
    ASSERT_NE(surface().drawable, nullptr);
    MTLTexture* const drawableTexture = surface().systemColorTexture;
    ASSERT_NE(drawableTexture, nullptr);
    EXPECT_EQ(drawableTexture->width(), 1280U);
    // The engine's system surface is pointed at the texture of the drawable just acquired.
    EXPECT_EQ(engine(surface().systemColorBuffer).texture, drawableTexture);

    // The copy to the screen comes before the render delegate hears of it.
    DisplayManager::Instance()->present();
    // Equal only if the callback ran after the last copy: called earlier, it would have stored a
    // smaller count. The check for at least 1 rules out a match of 0 with 0.
    EXPECT_EQ(gBlitsWhenResolved, GetMetalSystemBlitCount());
    EXPECT_GE(GetMetalSystemBlitCount(), 1);
    ASSERT_EQ(buffer->presentCount(), 1);
    EXPECT_EQ(buffer->presentedDrawable(0)->texture(), drawableTexture);

    DisplayManager::Instance()->endFrameRendering();
    // Both fields are cleared together, so a texture from a finished frame cannot be used in the
    // next one.
    EXPECT_EQ(surface().drawable, nullptr);
    EXPECT_EQ(surface().systemColorTexture, nullptr);
}

TEST_F(DisplaySurfaceMTLTest, MissingDrawablesKeepOrDetach)
{
    // Zero width and height stand for the screen's own size, which needs no separate target.
    main()->recreateSurface(RenderingSurfaceParams{0, 0, 0, 0, 0, 0});
    // Screen-sized: the engine renders into the drawable's texture itself.
    StartFrameRendering();
    MTLTexture* const first = surface().systemColorTexture;
    EXPECT_EQ(engine(surface().renderColorBuffer).texture, first);
    DisplayManager::Instance()->endFrameRendering();

    // No drawable: the surfaces keep their state, nothing is presented.
    surface().layer->setDrawablesUnavailable(true);
    MTLCommandBuffer* const buffer = NewFrameCommandBuffer();
    StartFrameRendering();
    EXPECT_EQ(surface().drawable, nullptr);
    DisplayManager::Instance()->present();
    EXPECT_EQ(buffer->presentCount(), 0);
    // A missing drawable skips the frame but does not detach cameras, unlike the case below.
    EXPECT_EQ(gMetalDetachCalls, 0);

    // A drawable without a texture detaches the display's cameras.
    surface().layer->setDrawablesUnavailable(false);
    // Availability has to be restored first, or there would again be no drawable at all instead of
    // one lacking a texture.
    surface().layer->setDrawablesWithoutTexture(true);
    StartFrameRendering();
    EXPECT_EQ(gMetalDetachCalls, 1);
    DisplayManager::Instance()->endFrameRendering();
}

TEST_F(DisplaySurfaceMTLTest, TheTargetComesFromTheVideoTextureCacheUnlessItFails)
{
    // At the screen's size too: the cache asks for a target of its own.
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{0, 1280, 720, 0, 0, 1}));
    ASSERT_NE(surface().cvTextureCacheTexture, nullptr);
    EXPECT_EQ(static_cast<const CVMetalTextureCache*>(surface().cvTextureCache)->device(), m_Device);
    EXPECT_TRUE(static_cast<const CVPixelBuffer*>(surface().cvPixelBuffer)->attributes().metalCompatibility);
    // The target is the very texture behind the cache's entry, not a copy of it.
    EXPECT_EQ(surface().targetColorTexture, GetMetalTextureFromCVTextureCache(surface().cvTextureCacheTexture));
    EXPECT_EQ(surface().targetColorTexture->pixelFormat(), MTLPixelFormatBGRA8Unorm);
    EXPECT_EQ(surface().targetColorTexture->width(), 1280U);

    // The forced status is global. It is set back straight after the call and before
    // ASSERT_TRUE(made), since a failing ASSERT leaves the test at once and later tests would
    // inherit the error.
    SetTextureCacheCreateStatusForTests(-6660);
    testing::internal::CaptureStdout();
    const bool made = main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 0, 0, 1});
    const std::string printed = testing::internal::GetCapturedStdout();
    SetTextureCacheCreateStatusForTests(kCVReturnSuccess);
    ASSERT_TRUE(made);
    EXPECT_NE(printed.find("Error at CVOpenGLESTextureCacheCreate: -6660"), std::string::npos);
    // A failed cache does not fail the rebuild: the cache stays null and the target becomes an
    // ordinary texture, recognisable by its label.
    EXPECT_EQ(surface().cvTextureCache, nullptr);
    ASSERT_NE(surface().targetColorTexture, nullptr);
    EXPECT_STREQ(surface().targetColorTexture->label(), "targetColorRT");
}

TEST_F(DisplaySurfaceMTLTest, TheMetalDeviceRendersIntoTheDrawableAndCommitsItsFrame)
{
    // An off-screen target of another size: the present copies it over.
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 0, 0, 0}));
    // The hooks, the factory and the API query are in place before CreateGfxDevice(), which needs
    // them to arrive at the Metal device looked up next.
    InstallMetalPlatformHooks();
    RegisterGfxDeviceMetal();
    SetSelectedRenderingAPIQuery([] { return int(kRenderingAPIMetal); });
    ASSERT_NE(CreateGfxDevice(0), nullptr);
    GfxDeviceMetal* const device = FindGfxDeviceMetal();
    ASSERT_NE(device, nullptr);

    StartMetalFrame(surface().renderColorBuffer, surface().renderDepthBuffer);
    device->BeginFrame();
    ASSERT_NE(surface().drawable, nullptr);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    device->Clear(kGfxClearAll, black, 1.0f, 0);
    // The clear lands in the 640 x 360 target; the drawable's texture is written later, by the
    // present.
    EXPECT_EQ(device->GetEncoder()->passDescriptor().colorAttachments[0].texture, surface().targetColorTexture);
    device->EndFrame();
    device->PresentFrame();
    MTLCommandBuffer* const frame = device->GetCurrentCommandBuffer();
    // Retained so that the checks after present() can still read the buffer if the device lets go
    // of it.
    MTLObject::Retain(frame);

    DisplayManager::Instance()->present();
    ASSERT_EQ(frame->presentCount(), 1);
    EXPECT_EQ(frame->presentedDrawable(0)->texture(), surface().systemColorTexture);
    EXPECT_TRUE(frame->committed());
    EXPECT_EQ(device->GetLastCompletedFrame(), device->GetFrameNumber());
    // Encoder 0 is the pass with the clear, encoder 1 the copy to the screen.
    ASSERT_EQ(frame->encoderCount(), 2);
    const MTLRenderCommandEncoder* const blit = static_cast<const MTLRenderCommandEncoder*>(frame->encoder(1));
    EXPECT_EQ(blit->passDescriptor().colorAttachments[0].texture, surface().systemColorTexture);
    // In Metal primitive type 3 is a triangle, so 6 indices make two triangles, one quad, drawn as
    // 1 instance. Index 4 means that four other calls on the encoder precede the draw.
    EXPECT_EQ(blit->describeCalls()[4], "drawIndexedPrimitives:indexCount:indexType:indexBuffer:indexBufferOffset:"
                                        "instanceCount: [] 3 6 0 0 1");
    MTLObject::Release(frame);

    DisplayManager::Instance()->endFrameRendering();
    // The device goes before the factories and hooks it was created through, and before TearDown
    // counts live Metal objects.
    ResetGfxDeviceForTests();
    RegisterGfxBackendFactory(kGfxBackendMetal, nullptr);
    RegisterGpuProgramFactory(kGfxBackendMetal, nullptr);
    SetSelectedRenderingAPIQuery(nullptr);
    SetMetalPlatformHooks(MetalPlatformHooks{});
}
} // namespace
