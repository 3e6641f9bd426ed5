/*
 * Runs the real GLES display surface code against a headless device and checks the results by
 * reading pixels back. A test asks the main connection to recreate its surface, clears the render
 * target through the engine's device, prepares or presents the frame, and then reads the screen
 * framebuffer. Further tests cover external screens, the presenter callback and textures made from
 * video frames. The device and the display connection share GL context state, so helpers that use
 * raw GL run in a context scope and set the device's active context again afterwards.
 */
#include <gtest/gtest.h>

#include <GLES3/gl3.h>

#include <string>
#include <utility>
#include <vector>

#include "Classes/Deroz/CVTextureCache.h"
#include "Classes/Deroz/DisplayGlueGLES.h"
#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Deroz/DisplaySurfaceGLES.h"
#include "Platform/CoreVideo/CoreVideo.h"
#include "Platform/GLContext/GLContext.h"
#include "Platform/GLContext/PlatformGLContext.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceFactoryGLES.h"
#include "Runtime/Graphics/Backends/GLES/GraphicsCapsInitGLES.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A plain function because the rendering API query is installed as a function pointer.
int SelectedES3()
{
    return 3;
}

// The GLES device over the headless main display, and the main screen's
// display connection over a 1280 x 720 view.
class DisplaySurfaceGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: capabilities and the name table are prepared before the device is
        // created, and the device must exist before its current context can be made the master
        // context on which the display surfaces rely.
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        FastPropertyName::InitializeNameTable();
        SetMainDisplaySize(16, 16);
        RegisterGfxDeviceGLES();
        SetSelectedRenderingAPIQuery(&SelectedES3);
        m_Device = CreateGfxDevice(0);
        ASSERT_NE(m_Device, nullptr);
        SetGLESMasterContext(GetCurrentGLContext(), 3);
        SetDisplaySurfaceAPIOverride(GetDisplaySurfaceAPI(3), 3);
        InitRenderingGLES();

        DeviceProfile profile = GetDefaultDeviceProfile();
        profile.screenWidth = 1280.0;
        profile.screenHeight = 720.0;
        profile.screenScale = 1.0;
        SetDeviceProfile(profile);
        PlatformScreens::Reset();
        m_Window = NewWithLabel<UIWindow>(MemoryLabel::Default, CGRect{{0, 0}, {1280, 720}});
        m_View = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {1280, 720}});
        m_Window->addSubview(m_View);
        // Instance() is used without a preceding Initialize(), here and again after Destroy() in a
        // later test.
        main()->createWithWindowAndView(m_Window, m_View);
    }
    void TearDown() override
    {
        // The displays release their GL objects while the device and its context still exist, so
        // they go first; the device and the platform context follow further down.
        DisplayManager::Destroy();
        // A failed assertion in SetUp returns before the window is made, yet TearDown still runs.
        // The view needs no destruction of its own, as it is a subview of the window.
        if (m_Window != nullptr)
            UIView::Destroy(m_Window);
        PlatformScreens::Reset();
        NSNotificationCenter::Reset();
        SetDisplaySurfaceAPIOverride(nullptr, 0);
        SetDisplayGLESFlags(false, false, false);
        SetGLESMasterContext(nullptr, 0);
        ResetGfxDeviceForTests();
        ShutdownPlatformGLContext();
        RegisterGfxBackendFactory(kGfxBackendGL, nullptr);
        SetSelectedRenderingAPIQuery(nullptr);
        FastPropertyName::CleanupNameTable();
        ResetGraphicsCapsForTests();
        ResetGraphicsCapsGLESPointerForTests();
        SetDeviceProfile(GetDefaultDeviceProfile());
    }

    static DisplayConnection* main() { return DisplayManager::Instance()->mainDisplay(); }
    // Dereferences the connection's surface, so it may be used only after a successful
    // recreateSurface(). Each call looks the surface up anew, which matters after the manager was
    // destroyed.
    static DerozDisplaySurfaceGLES& surface() { return *static_cast<DerozDisplaySurfaceGLES*>(main()->surface()); }

    // Clears the engine's render target of the display, as a camera would.
    void ClearDisplay(const float color[4])
    {
        // The display may have a context of its own, so it is made current for the clear, and the
        // scope ends with the function.
        ScopedEAGLContext scope(surface().context);
        RenderTargetSetup setup{};
        setup.color[0] = RenderSurfaceHandle(surface().renderColorBuffer);
        setup.depth = RenderSurfaceHandle(surface().renderDepthBuffer);
        setup.colorCount = 1;
        setup.cubemapFace = -1;
        m_Device->SetRenderTargets(setup);
        m_Device->Clear(7, color, 1.0F, 0);
    }

    // The screen buffer's pixels.
    std::vector<uint8_t> ReadSystemBuffer()
    {
        ScopedEAGLContext scope(surface().context);
        // Four bytes for each RGBA pixel. The multiplication is done in size_t, so large sizes do
        // not overflow an int.
        std::vector<uint8_t> pixels(static_cast<size_t>(surface().systemWidth) * surface().systemHeight * 4);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, surface().systemFramebuffer);
        glReadPixels(0, 0, static_cast<GLsizei>(surface().systemWidth), static_cast<GLsizei>(surface().systemHeight),
                     GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        // The framebuffer was bound with raw GL, unknown to the device; setting its active context
        // again keeps later engine rendering from relying on an outdated binding.
        m_Device->SetActiveContext(GetCurrentEAGLContext());
        return pixels;
    }

    GfxDevice* m_Device = nullptr;
    UIWindow* m_Window = nullptr;
    UIView* m_View = nullptr;
};

TEST_F(DisplaySurfaceGLESTest, MultisampledSmallTargetIsResolvedAndCopiedToTheScreen)
{
    // 4 samples at 640 x 360 on a 1280 x 720 screen need every stage: a multisampled buffer, a
    // resolved target and a scaled copy to the screen.
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{4, 640, 360, 0, 0, 0}));
    EXPECT_NE(surface().msaaFramebuffer, 0U);
    EXPECT_NE(surface().targetFramebuffer, 0U);
    ASSERT_NE(surface().resolvedColorBuffer, nullptr);
    ASSERT_NE(surface().systemColorBuffer, nullptr);
    EXPECT_EQ(surface().renderColorBuffer->samples, 4);

    const float color[4] = {0.0F, 1.0F, 0.0F, 1.0F};
    ClearDisplay(color);
    PreparePresentGLES(&surface());
    GlesSurfacePresent(&surface());

    const std::vector<uint8_t> pixels = ReadSystemBuffer();
    size_t wrong = 0;
    // Counting the wrong pixels gives one failure for the frame instead of one for each of its
    // 921,600 pixels.
    for (size_t i = 0; i < pixels.size(); i += 4)
        wrong += (pixels[i] != 0 || pixels[i + 1] != 255 || pixels[i + 2] != 0 || pixels[i + 3] != 255) ? 1 : 0;
    EXPECT_EQ(wrong, 0U);
}

TEST_F(DisplaySurfaceGLESTest, ScreenSizedTargetRendersStraightIntoTheScreen)
{
    // Same size as the screen and no multisampling: no target or multisample framebuffer is
    // needed, and the engine's color buffer stands for the screen buffer itself.
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{0, 1280, 720, 0, 0, 0}));
    EXPECT_EQ(surface().targetFramebuffer, 0U);
    EXPECT_EQ(surface().msaaFramebuffer, 0U);
    EXPECT_EQ(surface().systemColorBuffer, nullptr);
    EXPECT_EQ(surface().systemDepthBuffer, nullptr);
    EXPECT_NE(surface().depthRenderbuffer, 0U);

    const float color[4] = {1.0F, 0.0F, 0.0F, 1.0F};
    ClearDisplay(color);
    PreparePresentGLES(&surface());
    const std::vector<uint8_t> pixels = ReadSystemBuffer();
    EXPECT_EQ(pixels[0], 255);
    // The last pixel starts at size - 4, so size - 3 is its green byte. Together with the first
    // pixel's red byte this samples both ends of the buffer.
    EXPECT_EQ(pixels[pixels.size() - 3], 0);

    // Without depth and stencil: a depth surface without storage, no depth
    // attachment anywhere.
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 0, 1, 0}));
    EXPECT_EQ(surface().depthRenderbuffer, 0U);
    // The depth surface object still exists, so the engine has something to bind; the flag marks
    // that no storage lies behind it.
    EXPECT_NE(surface().renderDepthBuffer->flags & kSurfaceCreateFailed, 0);
    ScopedEAGLContext scope(surface().context);
    // Both framebuffers are checked, because at 640 x 360 the target is separate from the screen
    // buffer.
    for (const uint32_t framebuffer : {surface().systemFramebuffer, surface().targetFramebuffer})
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        GLint type = -1;
        glGetFramebufferAttachmentParameteriv(GL_READ_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        EXPECT_EQ(type, GL_NONE);
    }
    m_Device->SetActiveContext(GetCurrentEAGLContext());
}

TEST_F(DisplaySurfaceGLESTest, MainDisplaySurfaceIsTheDeviceBackBufferUntilItGoes)
{
    // Rendered at half size: the device's back buffer is the record's target
    // and present copies it to the screen buffer.
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 0, 0, 0}));
    EXPECT_EQ(surface().context, GetGLESMasterContext());
    // Rebuilding the display's surface does not by itself update the device. This call hands over
    // the new color and depth surfaces as its back buffer.
    ASSERT_TRUE(RecreateMainRenderSurfaces(surface().renderColorBuffer, surface().renderDepthBuffer));
    EXPECT_EQ(GetMainDisplayShellFramebuffer(), surface().targetFramebuffer);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object->width, 640);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object->height, 360);
    BeginMainDisplayFrame(surface().renderColorBuffer, surface().renderDepthBuffer);

    // What renders to the back buffer (a camera without a target) lands on
    // the screen.
    RenderTargetSetup setup{};
    // Uses the device's back buffer rather than the display's own surfaces, to show that both lead
    // to the same pixels.
    setup.color[0] = m_Device->GetBackBufferColorSurface();
    setup.depth = m_Device->GetBackBufferDepthSurface();
    setup.colorCount = 1;
    setup.cubemapFace = -1;
    m_Device->SetRenderTargets(setup);
    const float color[4] = {0.0F, 0.0F, 1.0F, 1.0F};
    m_Device->Clear(7, color, 1.0F, 0);
    PreparePresentGLES(&surface());
    const std::vector<uint8_t> pixels = ReadSystemBuffer();
    size_t wrong = 0;
    for (size_t i = 0; i < pixels.size(); i += 4)
        wrong += (pixels[i] != 0 || pixels[i + 1] != 0 || pixels[i + 2] != 255) ? 1 : 0;
    EXPECT_EQ(wrong, 0U);

    // A rebuild at the screen's size moves the back buffer onto the screen
    // buffer; the old target's framebuffer is no longer the device's.
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{0, 1280, 720, 0, 0, 0}));
    // Between the rebuild and the next RecreateMainRenderSurfaces() the shell framebuffer is 0, so
    // the device never keeps the name of a deleted target.
    EXPECT_EQ(GetMainDisplayShellFramebuffer(), 0U);
    ASSERT_TRUE(RecreateMainRenderSurfaces(surface().renderColorBuffer, surface().renderDepthBuffer));
    EXPECT_EQ(GetMainDisplayShellFramebuffer(), surface().systemFramebuffer);
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object->width, 1280);

    // The display going away hands the device its own surface back and leaves
    // the device's context alone.
    DisplayManager::Destroy();
    EXPECT_EQ(GetMainDisplayShellFramebuffer(), 0U);
    // 16 is the main display size given in SetUp, so the device is back on the surface it had
    // before any display was attached.
    EXPECT_EQ(m_Device->GetBackBufferColorSurface().object->width, 16);
    EXPECT_EQ(GetCurrentGLContext(), GetGLESMasterContext());
    // With the display gone there are no surfaces to hand over, and null buffers are answered with
    // false.
    EXPECT_FALSE(RecreateMainRenderSurfaces(nullptr, nullptr));
}

// What a window run's presenter was handed.
struct PresentedFrames
{
    int count = 0;
    int width = 0;
    int height = 0;
    // Only the first pixel's four bytes. They are copied because the presenter is handed a bare
    // pointer to the frame.
    std::vector<uint8_t> first;
};

TEST_F(DisplaySurfaceGLESTest, APresenterIsHandedTheMainDisplaysFramesOnly)
{
    PresentedFrames frames;
    // The callback cannot capture, so the record travels as user data. frames is a local, which is
    // why the presenter must be removed before the test ends.
    SetMainScreenFramePresenter(
        [](void* userData, const uint8_t* rgba, const int width, const int height)
        {
            PresentedFrames& seen = *static_cast<PresentedFrames*>(userData);
            ++seen.count;
            seen.width = width;
            seen.height = height;
            seen.first.assign(rgba, rgba + 4);
        },
        &frames);
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 0, 0, 0}));
    const float color[4] = {1.0F, 1.0F, 0.0F, 1.0F};
    ClearDisplay(color);
    DisplayManager::Instance()->present();
    EXPECT_EQ(frames.count, 1);
    // The presenter gets the screen buffer, 1280 x 720, and not the 640 x 360 target the frame was
    // rendered into.
    EXPECT_EQ(frames.width, 1280);
    EXPECT_EQ(frames.height, 720);
    EXPECT_EQ(frames.first, (std::vector<uint8_t>{255, 255, 0, 255}));

    // An external screen presents headless.
    PlatformScreen* const external = PlatformScreens::connect(320, 240);
    int width = 0;
    int height = 0;
    // Asking for the size is what gives the external screen its surface; without it the next
    // present would have no second display to draw.
    GetDisplaySize(external, &width, &height);
    DisplayManager::Instance()->present();
    // Two displays present here but the count rises by one, from 1 to 2, so the external frame was
    // not handed over.
    EXPECT_EQ(frames.count, 2);
    SetMainScreenFramePresenter(nullptr, nullptr);
    DisplayManager::Instance()->present();
    EXPECT_EQ(frames.count, 2);
}

TEST_F(DisplaySurfaceGLESTest, ActivatingAnExternalScreenKeepsTheDeviceContextCurrent)
{
    GLContext* const master = GetCurrentGLContext();
    PlatformScreen* const external = PlatformScreens::connect(800, 600);
    int width = 0;
    int height = 0;
    // Activation creates a context and buffers for the external screen, which makes another
    // context current along the way; the master must be current again on return.
    GetDisplaySize(external, &width, &height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(GetCurrentGLContext(), master);
    DisplayConnection* const connection = DisplayManager::Instance()->display(external);
    ASSERT_NE(connection->surface(), nullptr);
    EXPECT_NE(static_cast<DerozDisplaySurfaceGLES*>(connection->surface())->systemFramebuffer, 0U);
    // One entry is the device's own context and the other the external screen's. After the
    // disconnect the count returns to 1.
    EXPECT_EQ(GetDisplayDeviceContextCountGLES(), 2);
    // Disconnecting destroys its context and buffers, and the device forgets
    // the context; the device's own stays current.
    PlatformScreens::disconnect(1);
    EXPECT_EQ(GetCurrentGLContext(), master);
    EXPECT_EQ(GetDisplayDeviceContextCountGLES(), 1);
}

TEST_F(DisplaySurfaceGLESTest, DestroyingTwiceReleasesOnceAndIncompleteBuffersAreReported)
{
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{4, 640, 360, 0, 0, 0}));
    DerozDisplaySurfaceGLES& record = surface();
    // The second call finds the handles already cleared to 0 or null, so repeating a destroy or
    // release is harmless. The reference stays usable throughout, because only the buffers go and
    // not the record.
    GlesSurfaceDestroyTargetBuffers(&record);
    GlesSurfaceDestroyTargetBuffers(&record);
    GlesSurfaceReleaseEngineSurfaces(&record);
    GlesSurfaceReleaseEngineSurfaces(&record);
    EXPECT_EQ(record.targetColorTexture, 0U);
    EXPECT_EQ(record.renderColorBuffer, nullptr);
    EXPECT_EQ(record.resolvedColorBuffer, nullptr);

    // A view without pixels gives a screen buffer that cannot be complete.
    const int before = GetIncompleteDisplayFramebufferCount();
    // The requested size of 0 x 0 follows the view, so an empty view leads to an empty screen
    // buffer. recreateSurface() then returns false, and the failure is both counted and logged.
    m_View->setBounds(CGRect{{0, 0}, {0, 0}});
    LogCapture log;
    EXPECT_FALSE(main()->recreateSurface(RenderingSurfaceParams{0, 0, 0, 0, 0, 0}));
    EXPECT_GT(GetIncompleteDisplayFramebufferCount(), before);
    EXPECT_NE(log.Text().find("Display system framebuffer of 0 x 0 is not complete"), std::string::npos);
}

// A BGRA frame of the given size whose every pixel differs.
CMSampleBuffer* MakeFrame(const uint32_t width, const uint32_t height, const uint8_t seed)
{
    CVPixelBuffer* const image = CreateVideoPixelBuffer(width, height);
    uint8_t* const bytes = image->baseAddress();
    // The values wrap at 256 when cast to a byte. With seed 0 the first pixel is 0, 7, 14, 21 and
    // the next 28, 35, 42, 49; a different seed shifts all bytes, so an outdated frame would be
    // noticed.
    for (uint32_t i = 0; i < width * height * 4; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + seed);
    CMSampleBuffer* const sample = NewWithLabel<CMSampleBuffer>(MemoryLabel::Default, image, 0.0);
    // Drops only the reference from creation. The image lives on through the sample, whose
    // imageBuffer() is read later; the caller must release the sample.
    CVObject::Release(image);
    return sample;
}

// The texture's pixels as BGRA bytes.
std::vector<uint8_t> ReadTextureAsBGRA(const uint32_t texture, const int width, const int height)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // The read binding is left at 0 and not restored to what it was, so a caller that needs
    // another framebuffer must bind it again.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    // GL was asked for RGBA, while the frames are stored as BGRA, so red and blue trade places in
    // each pixel.
    for (size_t i = 0; i < pixels.size(); i += 4)
        std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

TEST_F(DisplaySurfaceGLESTest, VideoFramesBecomeTexturesFlushingFromTheSecondFrameOn)
{
    // The cache and its textures belong to the main display's context, which has to stay current
    // for the whole test.
    ScopedEAGLContext scope(GetMainDisplayEAGLContext());
    CMVideoSampling sampling;
    VideoSamplingInit(&sampling);
    ASSERT_NE(sampling.cvTextureCache, nullptr);
    const auto* const cache = static_cast<CVOpenGLESTextureCache*>(sampling.cvTextureCache);
    // Before the first frame there is no texture, and the sampling reports 0.
    EXPECT_EQ(VideoSamplingCurrentTexture(&sampling), 0U);

    GLuint bound = 0;
    glGenTextures(1, &bound);
    // A texture of the caller's own is bound so that the loop can tell whether taking a frame
    // disturbs the binding.
    glBindTexture(GL_TEXTURE_2D, bound);
    for (int frame = 0; frame < 3; ++frame)
    {
        CMSampleBuffer* const sample = MakeFrame(5, 3, static_cast<uint8_t>(frame));
        int width = 0;
        int height = 0;
        const uintptr_t texture = VideoSamplingTakeFrame(&sampling, sample, &width, &height);
        ASSERT_NE(texture, 0U);
        EXPECT_EQ(texture, VideoSamplingCurrentTexture(&sampling));
        EXPECT_EQ(width, 5);
        EXPECT_EQ(height, 3);
        // The first frame has nothing earlier to flush, so the counts for the three frames are 0,
        // 1 and 2.
        EXPECT_EQ(cache->flushCount(), frame);

        // Linear, clamped, and the caller's binding back in place.
        GLint value = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
        EXPECT_EQ(static_cast<GLuint>(value), bound);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        for (const GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER})
        {
            glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
            EXPECT_EQ(value, GL_LINEAR);
        }
        for (const GLenum parameter : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T})
        {
            glGetTexParameteriv(GL_TEXTURE_2D, parameter, &value);
            EXPECT_EQ(value, GL_CLAMP_TO_EDGE);
        }
        glBindTexture(GL_TEXTURE_2D, bound);

        const uint8_t* const bytes = sample->imageBuffer()->baseAddress();
        // The 5 x 3 frame is 60 bytes with no gap between rows. The odd width would reveal a wrong
        // row length, which would shift the second and third rows.
        EXPECT_EQ(ReadTextureAsBGRA(static_cast<uint32_t>(texture), width, height),
                  std::vector<uint8_t>(bytes, bytes + 5 * 3 * 4));
        // Releases the test's own reference only; the sampling still has its current frame's
        // texture until the next frame or VideoSamplingRelease().
        CVObject::Release(sample);
    }
    glDeleteTextures(1, &bound);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    VideoSamplingRelease(&sampling);
    EXPECT_EQ(sampling.cvTextureCache, nullptr);
    EXPECT_EQ(sampling.cvTextureCacheTexture, nullptr);
    EXPECT_EQ(sampling.cvImageBuffer, nullptr);
    m_Device->SetActiveContext(GetCurrentEAGLContext());
}

TEST_F(DisplaySurfaceGLESTest, ReleasingASamplingWithoutFramesReleasesOnlyItsCache)
{
    CMVideoSampling sampling;
    VideoSamplingInit(&sampling);
    auto* const cache = static_cast<CVOpenGLESTextureCache*>(sampling.cvTextureCache);
    ASSERT_NE(cache, nullptr);
    // An extra reference keeps the cache readable after the sampling has let go of it. A remaining
    // count of 1 then proves that it was released exactly once.
    CVObject::Retain(cache);
    VideoSamplingRelease(&sampling);
    EXPECT_EQ(cache->referenceCount(), 1);
    EXPECT_EQ(cache->flushCount(), 0);
    CVObject::Release(cache);
}

TEST_F(DisplaySurfaceGLESTest, TheTargetComesFromTheVideoTextureCacheUnlessItFails)
{
    // The cache's pixel buffer backs the target and is drawn to the screen.
    ASSERT_TRUE(main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 0, 0, 1}));
    ASSERT_NE(surface().cvTextureCache, nullptr);
    ASSERT_NE(surface().cvTextureCacheTexture, nullptr);
    const auto* const pixelBuffer = static_cast<CVPixelBuffer*>(surface().cvPixelBuffer);
    ASSERT_NE(pixelBuffer, nullptr);
    EXPECT_EQ(pixelBuffer->width(), 640U);
    EXPECT_TRUE(pixelBuffer->attributes().openGLESCompatibility);
    // The target's GL name is the cache's texture, not a separately generated one, so rendering
    // writes into the pixel buffer.
    EXPECT_EQ(surface().targetColorTexture, GetGLTextureFromCVTextureCache(surface().cvTextureCacheTexture));
    const float color[4] = {0.0F, 0.0F, 1.0F, 1.0F};
    ClearDisplay(color);
    PreparePresentGLES(&surface());
    // Index 2 is the first pixel's blue byte, matching the blue clear color.
    EXPECT_EQ(ReadSystemBuffer()[2], 255);

    // The cache goes with the surface.
    auto* const cache = static_cast<CVObject*>(surface().cvTextureCache);
    // Held beyond Destroy() in order to count the references that are left; 1 means that just this
    // one remains.
    CVObject::Retain(cache);
    DisplayManager::Destroy();
    EXPECT_EQ(cache->referenceCount(), 1);
    CVObject::Release(cache);
    // Destroying the manager also removed its main connection, so the window and view, which the
    // test still owns, are attached to a new one.
    main()->createWithWindowAndView(m_Window, m_View);

    // Makes the creation of the cache fail with this status. It is a global setting, so it is put
    // back to success before the first assertion that could leave the test early.
    SetTextureCacheCreateStatusForTests(-6660);
    testing::internal::CaptureStdout();
    const bool made = main()->recreateSurface(RenderingSurfaceParams{0, 640, 360, 0, 0, 1});
    const std::string printed = testing::internal::GetCapturedStdout();
    SetTextureCacheCreateStatusForTests(kCVReturnSuccess);
    ASSERT_TRUE(made);
    EXPECT_NE(printed.find("Error at CVOpenGLESTextureCacheCreate: -6660"), std::string::npos);
    EXPECT_EQ(surface().cvTextureCache, nullptr);
    // The surface is still made when the cache fails: an ordinary texture takes its place as the
    // target, and the same blue frame reaches the screen.
    EXPECT_NE(surface().targetColorTexture, 0U);
    ClearDisplay(color);
    PreparePresentGLES(&surface());
    EXPECT_EQ(ReadSystemBuffer()[2], 255);
}
} // namespace
