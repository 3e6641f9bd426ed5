/*
 * Drives the Metal device through passes and frames and checks its state together with the encoder
 * calls that the test Metal layer records. SetRenderTargets chooses the surfaces, Clear or
 * EnsurePass opens the pass on them, and EndPass closes it and returns to the back buffer. The
 * fixture supplies the device, an open frame and the back buffer's colour and depth surfaces.
 * Surfaces made inside a test belong to that test, which releases their textures and then deletes
 * the surface itself.
 */
#include "Runtime/Graphics/Backends/Metal/MetalTestSupport.h"

namespace
{
using MetalPassTest = MetalDeviceTest;

// Creation gives null, not a half-working device, both when the system has no Metal device and
// when a device exists but a needed class is missing.
TEST(MetalCreationTest, UnavailableWithoutAMetalDeviceOrAClass)
{
    struct Case
    {
        bool device;
        const char* hiddenClass;
    };
    for (const Case& c : {Case{false, nullptr}, Case{true, "MTLRenderPassStencilAttachmentDescriptor"}})
    {
        ResetGfxDeviceForTests();
        // The hook below is a lambda without captures, so it can reach the device only through
        // static storage. The initialiser runs once, and the assignment after it is what gives
        // each round its own device.
        static MTLDevice* device = nullptr;
        device = c.device ? NewWithLabel<MTLDevice>(MemoryLabel::GfxDevice) : nullptr;
        MetalPlatformHooks hooks = {};
        hooks.getMetalDevice = [] { return device; };
        SetMetalPlatformHooks(hooks);
        if (c.hiddenClass != nullptr)
            SetMetalBundleClassHidden(c.hiddenClass, true);
        EXPECT_EQ(CreateGfxDeviceMetal(kGfxRendererMetal), nullptr);
        EXPECT_EQ(CreateGfxDeviceMetal(kGfxRendererOpenGLES3x), nullptr);
        if (c.hiddenClass != nullptr)
            SetMetalBundleClassHidden(c.hiddenClass, false);
        MTLObject::Release(device);
        // The hooks are global and the one set above would go on returning the device that was
        // just released.
        SetMetalPlatformHooks(MetalPlatformHooks{});
    }
}

TEST_F(MetalPassTest, CreationLogsTheScreenSizeAndFillsTheCaps)
{
    EXPECT_NE(ConsoleText().find("Init: screen size 200x100\n"), std::string::npos);
    EXPECT_STREQ(GetGraphicsCaps().rendererText, "Metal Stand-in GPU");
    EXPECT_EQ(m_Device->GetRenderer(), kGfxRendererMetal);
    EXPECT_TRUE(m_Device->IsThreadable());
}

// With no pass open, a clear draws nothing and becomes the load action of the pass it opens.
// Although only colour is asked for, the first pass also clears depth and stencil, because their
// clears were still pending. Without a pending clear the old depth has to be loaded, or a colour
// clear would destroy it.
TEST_F(MetalPassTest, ColourClearWithoutAPassLoadsDepthUnlessItsLoadActionIsPending)
{
    const float red[4] = {1, 0, 0, 1};
    // The frame start marked the back buffer's depth with a pending clear.
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    ASSERT_TRUE(m_Device->IsPassOpen());
    const MTLRenderPassDescriptor& first = Encoder()->passDescriptor();
    EXPECT_EQ(first.colorAttachments[0].loadAction, MTLLoadActionClear);
    EXPECT_EQ(first.colorAttachments[0].clearColor.red, 1.0);
    EXPECT_EQ(first.depthAttachment.loadAction, MTLLoadActionClear);
    EXPECT_EQ(first.stencilAttachment.loadAction, MTLLoadActionClear);

    // Another target without pending actions: depth loads.
    RenderSurfaceMetal* const depth = MakeBackSurface(false);
    // MakeBackSurface marks what it makes as a back buffer, so the flag is taken off to get an
    // ordinary target.
    depth->backBuffer = false;
    // The first pass is still open at this point. The change of target ends it, so the next clear
    // opens a new pass with load actions of its own.
    m_Device->SetRenderTargets(SetupFor(m_BackColor, depth));
    m_Device->Clear(kGfxClearColor, red, 1.0f, 0);
    const MTLRenderPassDescriptor& second = Encoder()->passDescriptor();
    EXPECT_EQ(second.depthAttachment.loadAction, MTLLoadActionLoad);
    EXPECT_EQ(second.depthAttachment.storeAction, MTLStoreActionStore);
    // The pass is closed before its depth texture is released and the surface deleted.
    m_Device->EndPass();
    MTLObject::Release(depth->texture);
    MTLObject::Release(depth->secondTexture);
    DeleteWithLabel(depth, MemoryLabel::GfxDevice);
}

TEST_F(MetalPassTest, ClearWithAnOpenPassDrawsAQuad)
{
    static int quads = 0;
    // The counter is static because the hook cannot capture, so it keeps its value when the test
    // is repeated in one process and has to be set back.
    quads = 0;
    // Starting from the current hooks keeps the ones the fixture installed; only the quad hook is
    // replaced.
    MetalPlatformHooks hooks = GetMetalPlatformHooks();
    hooks.clearWithQuad = [](uint32_t, const float*) { ++quads; };
    SetMetalPlatformHooks(hooks);
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    // The first clear opened the pass and needed no quad. This one finds it open, and load actions
    // apply only at a pass's start, so it has to draw, and the encoder count stays at 1.
    m_Device->Clear(kGfxClearColor, black, 1.0f, 0);
    EXPECT_EQ(quads, 1);
    EXPECT_EQ(Buffer()->encoderCount(), 1);
}

// On the back buffer the rectangle is measured from the other edge: height 200, y 0 and height 50
// give 200 - (0 + 50) = 150. A texture keeps y as it is, and GetViewport returns the caller's
// unflipped rectangle for both.
TEST_F(MetalPassTest, ViewportFlipsOnTheBackBufferOnly)
{
    RenderSurfaceMetal* const texture = MakeBackSurface(true);
    texture->backBuffer = false;
    texture->height = 200;
    m_BackColor->height = 200;
    struct Case
    {
        RenderSurfaceMetal* target;
        RectInt expected;
    };
    for (const Case& c : {Case{m_BackColor, RectInt(0, 150, 100, 50)}, Case{texture, RectInt(0, 0, 100, 50)}})
    {
        m_Device->SetRenderTargets(SetupFor(c.target, nullptr));
        m_Device->SetViewport(RectInt(0, 0, 100, 50));
        const RectInt& metal = m_Device->GetMetalViewport();
        EXPECT_EQ(metal.y, c.expected.y);
        EXPECT_EQ(metal.height, c.expected.height);
        EXPECT_EQ(m_Device->GetViewport().y, 0);
    }
    // A rectangle reaching past the top keeps its part inside.
    m_Device->SetRenderTargets(SetupFor(m_BackColor, nullptr));
    // The rectangle spans 180 to 230 on a target 200 high. Flipped, it would start at -30; it is
    // cut to start at 0, and the 20 rows from 180 to 200 remain.
    m_Device->SetScissorRect(RectInt(0, 180, 10, 50));
    EXPECT_EQ(m_Device->GetMetalScissor().y, 0);
    EXPECT_EQ(m_Device->GetMetalScissor().height, 20);

    // With a pass open the encoder gets the rectangle at once.
    m_Device->SetViewport(RectInt(0, 0, 100, 50));
    m_Device->EnsurePass();
    m_Device->SetViewport(RectInt(0, 0, 100, 50));
    EXPECT_EQ(Calls("setViewport:").back(), "setViewport: 0 150 100 50 0 1");
    m_Device->EndPass();
    MTLObject::Release(texture->texture);
    DeleteWithLabel(texture, MemoryLabel::GfxDevice);
}

TEST_F(MetalPassTest, TheSameSetupTwiceCountsOneSwitch)
{
    RenderSurfaceMetal* const texture = MakeBackSurface(true);
    texture->backBuffer = false;
    const int before = m_Device->GetFrameStats().counters.renderTargetSwitches;
    RenderTargetSetup setup = SetupFor(texture, nullptr);
    m_Device->SetRenderTargets(setup);
    // Only the surfaces decide whether a setup counts as a switch, so the second call with a new
    // load action leaves the counter alone.
    setup.colorLoadAction[0] = kLoadActionClear; // actions alone make no change
    m_Device->SetRenderTargets(setup);
    EXPECT_EQ(m_Device->GetFrameStats().counters.renderTargetSwitches, before + 1);
    MTLObject::Release(texture->texture);
    DeleteWithLabel(texture, MemoryLabel::GfxDevice);
}

TEST_F(MetalPassTest, MipLevelsSizeViewportAndScissorAndDisableScissorTakesLevelZero)
{
    RenderSurfaceMetal* const texture = MakeBackSurface(true);
    texture->backBuffer = false;
    texture->width = 256;
    texture->height = 128;
    // Level 2 of 256x128 is 256 >> 2 by 128 >> 2, so 64x32, and both rectangles are set to it
    // without a call of their own.
    m_Device->SetRenderTargets(SetupFor(texture, nullptr, 2));
    EXPECT_EQ(m_Device->GetViewport().width, 64);
    EXPECT_EQ(m_Device->GetViewport().height, 32);
    EXPECT_EQ(m_Device->GetScissorRect().width, 64);
    EXPECT_EQ(m_Device->GetScissorRect().height, 32);

    m_Device->SetRenderTargets(SetupFor(texture, nullptr, 1));
    // Level 1 would be 128x64, but the scissor is set to the full 256x128 of level zero.
    m_Device->DisableScissor();
    EXPECT_EQ(m_Device->GetScissorRect().width, 256);
    EXPECT_EQ(m_Device->GetScissorRect().height, 128);
    EXPECT_FALSE(m_Device->IsScissorEnabled());
    MTLObject::Release(texture->texture);
    DeleteWithLabel(texture, MemoryLabel::GfxDevice);
}

TEST_F(MetalPassTest, PassEndRegeneratesAutomaticMipsAndFallsBackToTheBackBuffer)
{
    RenderSurfaceMetal* const texture = MakeBackSurface(true);
    texture->backBuffer = false;
    // The label makes the texture recognisable in the recorded call text.
    texture->texture->setLabel("mipped");
    // The first round has mip levels without the automatic flag and must not regenerate them; the
    // second has both flags. That is why exactly one call is expected after the loop.
    for (const int flags : {int(kSurfaceMetalMipMaps), kSurfaceMetalMipMaps | kSurfaceMetalAutoMips})
    {
        texture->flags = flags;
        // The target has to be set again in each round, because ending the pass returned the
        // device to the back buffer.
        m_Device->SetRenderTargets(SetupFor(texture, nullptr));
        m_Device->EnsurePass();
        m_Device->EndPass();
        EXPECT_EQ(m_Device->GetActiveRenderColorSurface(0).object, m_Device->GetBackBufferColorSurface().object);
    }
    EXPECT_EQ(Calls("generateMipmapsForTexture:"), std::vector<std::string>{"generateMipmapsForTexture: [mipped]"});
    MTLObject::Release(texture->texture);
    DeleteWithLabel(texture, MemoryLabel::GfxDevice);
}

// A frame counts as completed once its command buffer has been committed and has finished, not
// when EndFrame is called. After the commit there is no current buffer until the next frame
// starts.
TEST_F(MetalPassTest, FramesCountCompletedCommandBuffers)
{
    const uint32_t first = m_Device->GetFrameNumber();
    m_Device->PresentFrame();
    m_Device->EndFrame();
    CommitFrame();
    EXPECT_EQ(m_Device->GetLastCompletedFrame(), first);
    EXPECT_EQ(Buffer(), nullptr);
    RunFrame();
    EXPECT_EQ(m_Device->GetFrameNumber(), first + 1);
    EXPECT_EQ(m_Device->GetLastCompletedFrame(), first + 1);
    // A frame is opened again so that the test ends in the state it began in.
    StartMetalFrame(m_BackColor, m_BackDepth);
    m_Device->BeginFrame();
}

TEST_F(MetalPassTest, FinalBlitDrawsTheSourceIntoTheTarget)
{
    const TextureID source = m_Device->CreateTextureID();
    MTLTextureDescriptor descriptor;
    MTLTexture* const sourceTexture = s_Device->newTexture(descriptor);
    sourceTexture->setLabel("source");
    m_Device->SetTextureObject(source, sourceTexture);
    PrepareFinalBlit(m_BackColor);
    // The second call must find the pipeline of the first, so only one is ever made.
    PrepareFinalBlit(m_BackColor);
    EXPECT_EQ(s_Device->pipelinesMade(), 1);
    DrawFinalBlit(source);
    EXPECT_EQ(Calls("drawIndexedPrimitives:").size(), 1u);
    EXPECT_EQ(Calls("setFragmentTexture:"), std::vector<std::string>{"setFragmentTexture:atIndex: [source] 0"});
    // This ID has no texture object behind it, so the blit is skipped and the draw count stays at
    // 1.
    DrawFinalBlit(m_Device->CreateTextureID());
    EXPECT_EQ(Calls("drawIndexedPrimitives:").size(), 1u);
    m_Device->DeleteTexture(source);
    // Deleting the ID does not replace this call: the test made the texture and releases its own
    // reference.
    MTLObject::Release(sourceTexture);
}
} // namespace
