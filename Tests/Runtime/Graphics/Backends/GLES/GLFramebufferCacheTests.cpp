/*
 * Checks which GL calls the framebuffer cache issues, and when, by running it over a spy in place
 * of a driver. SetRenderTargets and the viewport requests that follow it are only noted;
 * FlushPending or Clear then binds the framebuffer and applies them. Framebuffers are looked up by
 * a key made from the setup, and they go when a texture they use is destroyed. Load and store
 * actions kept on a surface steer automatic clears and invalidation as its target is entered and
 * left.
 */
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "GLESTestSupport.h"
#include "Runtime/Graphics/Backends/GLES/ContextTableGLES.h"
#include "Runtime/Graphics/Backends/GLES/FramebufferCacheGLES.h"
#include "Runtime/Graphics/Backends/GLES/TextureRecordGLES.h"
#include "Runtime/Graphics/Device/DeviceTextureMap.h"
#include "Tests/Support/LogCapture.h"

// The framebuffer cache over the GL spy: which GL calls reach the driver.
class GLFramebufferCacheTest : public SpyCallLayerTest
{
protected:
    GLFramebufferCacheTest()
    {
        InitLayer(kGLESLevelES3);
        CreateDeviceTextureMap();
        context = std::make_unique<ContextDataGLES>(layer);
        cache().InitBackBuffer(nullptr, nullptr, 0);
        spy.ClearCalls();
    }
    ~GLFramebufferCacheTest() override
    {
        // The texture records sit outside the fixture and would outlast it; a later test reusing
        // id 20 would find the old one. An id whose surface was destroyed during the test is
        // erased a second time here.
        for (const TextureID id : textureIds)
            EraseGLTextureRecord(id);
    }

    FramebufferCacheGLES& cache() { return context->framebufferCache; }

    // A colour surface with a GL texture (named 500 + id) under the identifier.
    RenderSurfaceGLES* ColorSurface(const TextureID id, const int32_t width = 64, const int32_t height = 32)
    {
        RenderSurfaceGLES& surface = *surfaces.emplace_back(std::make_unique<RenderSurfaceGLES>());
        surface = {};
        surface.textureID = id;
        surface.width = width;
        surface.height = height;
        surface.samples = 1;
        surface.dimension = kTexDim2D;
        surface.colorSurface = true;
        surface.formatIndex = kGLFormatRGBA8;
        // No GL texture is made; the record alone gives the cache a name to attach, 520 for id 20.
        FindOrCreateGLTextureRecord(id)->texture = 500 + id;
        textureIds.push_back(id);
        return &surface;
    }
    RenderSurfaceGLES* DepthSurface(const uint32_t renderbuffer)
    {
        RenderSurfaceGLES& surface = *surfaces.emplace_back(std::make_unique<RenderSurfaceGLES>());
        surface = {};
        surface.width = 64;
        surface.height = 32;
        surface.samples = 1;
        surface.dimension = kTexDim2D;
        surface.renderbuffer = renderbuffer;
        surface.formatIndex = kGLFormatDepth24Stencil8;
        return &surface;
    }
    static RenderTargetSetup Setup(RenderSurfaceBase* color, RenderSurfaceBase* depth = nullptr, const int mip = 0)
    {
        RenderTargetSetup setup = MakeRenderTargetSetup(color, depth);
        setup.mipLevel = mip;
        return setup;
    }

    // Destroyed before the call layer it was built on, because a derived class's members go before
    // its base.
    std::unique_ptr<ContextDataGLES> context;
    std::vector<std::unique_ptr<RenderSurfaceGLES>> surfaces;
    std::vector<TextureID> textureIds;
};

TEST_F(GLFramebufferCacheTest, FramebuffersAreSharedByEqualKeysOnly)
{
    RenderSurfaceGLES* const color = ColorSurface(20);
    const uint32_t level0 = cache().GetFramebuffer(Setup(color, nullptr, 0));
    const uint32_t level1 = cache().GetFramebuffer(Setup(color, nullptr, 1));
    EXPECT_NE(level0, level1);
    EXPECT_EQ(cache().GetFramebuffer(Setup(color, nullptr, 0)), level0);
    // The third request repeats the first key and reuses its framebuffer, so two mips make two
    // objects.
    EXPECT_EQ(spy.Count("glGenFramebuffers"), 2u);
    EXPECT_TRUE(spy.Called("glFramebufferTexture2D", {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 520, 1}));

    // Depth-only rendering: the only colour surface has no buffer.
    RenderSurfaceGLES* const placeholder = ColorSurface(21);
    // The flag marks a surface without a buffer, so the key leaves it out and only depth is
    // attached.
    placeholder->flags = kSurfaceCreateFailed;
    RenderSurfaceGLES* const depth = DepthSurface(77);
    EXPECT_EQ(FramebufferKeyGLES::FromSetup(Setup(placeholder, depth)).colorCount, 0u);
    EXPECT_EQ(FramebufferKeyGLES::FromSetup(Setup(placeholder, depth)).hasDepth, 1u);
    spy.ClearCalls();
    cache().GetFramebuffer(Setup(placeholder, depth));
    EXPECT_TRUE(spy.Called("glFramebufferRenderbuffer", {GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 77}));
    EXPECT_FALSE(spy.Called("glFramebufferTexture2D", {GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0}));
}

TEST_F(GLFramebufferCacheTest, EmptyColorSurfaceBecomesTheBackBuffer)
{
    // A width of 0 is enough to make the surface empty, although its height is 32. The swap shows
    // in the pending setup, before any flush.
    RenderSurfaceGLES* const empty = ColorSurface(20, 0, 32);
    cache().SetRenderTargets(Setup(empty));
    EXPECT_EQ(cache().GetPendingSetup().color[0].object, cache().GetBackBufferColor());
    RenderSurfaceGLES* const color = ColorSurface(21);
    cache().SetRenderTargets(Setup(color));
    EXPECT_EQ(cache().GetPendingSetup().color[0].object, color);
}

TEST_F(GLFramebufferCacheTest, DeferredViewportsReachGLOnceAtTheFlush)
{
    RenderSurfaceGLES* const color = ColorSurface(20);
    cache().SetRenderTargets(Setup(color));
    cache().SetViewport(RectInt(0, 0, 16, 16));
    cache().SetViewport(RectInt(2, 2, 8, 8));
    EXPECT_EQ(spy.Count("glViewport"), 0u);
    // The framebuffer exists (made on request) but is not bound yet.
    const uint32_t framebuffer = cache().FindFramebuffer(Setup(color));
    EXPECT_NE(framebuffer, GLCallLayerGLES::kNone);
    EXPECT_NE(layer.GetBoundFramebuffer(0), framebuffer);

    // The flush sends only the last of the two rectangles, (2, 2, 8, 8). The scissor covers the
    // whole 64 x 32 surface, not the viewport.
    cache().FlushPending();
    ASSERT_EQ(spy.Count("glViewport"), 1u);
    EXPECT_TRUE(spy.Called("glViewport", {2, 2, 8, 8}));
    EXPECT_TRUE(spy.Called("glScissor", {0, 0, 64, 32}));
    EXPECT_FALSE(cache().IsDeferred());
    EXPECT_EQ(layer.GetBoundFramebuffer(0), framebuffer);

    // Bound now: requests apply at once, equal ones not again.
    cache().SetViewport(RectInt(2, 2, 8, 8));
    EXPECT_EQ(spy.Count("glViewport"), 1u);
    cache().SetViewport(RectInt(0, 0, 64, 32));
    EXPECT_EQ(spy.Count("glViewport"), 2u);
    cache().FlushPending();
    EXPECT_EQ(spy.Count("glViewport"), 2u);
}

TEST_F(GLFramebufferCacheTest, DestroyingATextureDeletesEveryFramebufferUsingItAndKeepsTheBoundOne)
{
    RenderSurfaceGLES* const doomed = ColorSurface(20);
    RenderSurfaceGLES* const other = ColorSurface(21);
    RenderSurfaceGLES* const depth = DepthSurface(77);
    // Three keys with the same texture: mip 0, mip 1, and mip 0 with depth.
    cache().GetFramebuffer(Setup(doomed));
    cache().GetFramebuffer(Setup(doomed, nullptr, 1));
    cache().GetFramebuffer(Setup(doomed, depth));
    // Another target is bound, so deleting those three framebuffers must leave the current binding
    // alone and log nothing.
    cache().SetRenderTargets(Setup(other));
    cache().FlushPending();
    const uint32_t bound = layer.GetBoundFramebuffer(0);
    const size_t before = cache().GetFramebufferCount();
    spy.ClearCalls();

    LogCapture capture;
    cache().DestroySurface(doomed, nullptr);
    EXPECT_EQ(spy.Count("glDeleteFramebuffers"), 3u);
    EXPECT_EQ(cache().GetFramebufferCount(), before - 3);
    EXPECT_EQ(layer.GetBoundFramebuffer(0), bound);
    EXPECT_EQ(cache().GetBoundFramebuffer(), bound);
    EXPECT_TRUE(spy.Called("glDeleteTextures", {1, 520}));
    EXPECT_EQ(FindGLTextureRecord(20), nullptr);
    EXPECT_EQ(capture.Text(), "");

    // Destroying the active target falls back to the main one and says so.
    cache().DestroySurface(other, nullptr);
    EXPECT_NE(capture.Text().find("RenderTexture warning: Destroying active render texture. Switching to main "
                                  "context."),
              std::string::npos);
    EXPECT_EQ(cache().GetCurrentSetup().color[0].object, cache().GetBackBufferColor());
}

TEST_F(GLFramebufferCacheTest, TileBasedLoadActionClearsToOpaqueBlackUnlessAFullClearComesFirst)
{
    // Turned on for the automatic clear. The base fixture resets the capabilities before and after
    // the test, so the setting does not leak into others.
    GetGraphicsCaps().gles.usePowerVRMaliWorkarounds = true;
    const auto clearColors = [&]
    {
        std::vector<std::vector<float>> colors;
        for (const GLSpyCall& call : spy.CallsNamed("glClearColor"))
        {
            std::vector<float> color;
            // The spy keeps arguments as 64-bit integers, with a float's bit pattern in the low 32
            // bits, so 0x3F800000 reads back as 1.0.
            for (const uint64_t bits : call.args)
                color.push_back(std::bit_cast<float>(static_cast<uint32_t>(bits)));
            colors.push_back(color);
        }
        return colors;
    };

    RenderSurfaceGLES* const color = ColorSurface(20);
    color->loadAction = kLoadActionDontCare;
    cache().SetRenderTargets(Setup(color));
    cache().FlushPending();
    EXPECT_EQ(clearColors(), (std::vector<std::vector<float>>{{0.0f, 0.0f, 0.0f, 1.0f}}));
    // The action is used up by the flush, which is why the test sets it again before each further
    // round.
    EXPECT_EQ(color->loadAction, 0);

    // A clear request over the whole viewport replaces the automatic clear.
    spy.ClearCalls();
    color->loadAction = kLoadActionDontCare;
    cache().SetRenderTargets(Setup(ColorSurface(21)));
    cache().SetRenderTargets(Setup(color));
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // There is no flush after SetRenderTargets, so the request arrives while the automatic clear
    // is still outstanding and can take its place; the black would be overwritten at once anyway.
    cache().Clear(1, red, 1.0f, 0);
    EXPECT_EQ(clearColors(), (std::vector<std::vector<float>>{{1.0f, 0.0f, 0.0f, 1.0f}}));

    // A partial clear does not: the automatic clear runs first.
    spy.ClearCalls();
    color->loadAction = kLoadActionDontCare;
    cache().SetRenderTargets(Setup(color));
    // An 8 x 8 viewport covers only part of the 64 x 32 surface, so the request cannot stand in
    // for the automatic clear. Black has to come first, or it would wipe out the red.
    cache().SetViewport(RectInt(0, 0, 8, 8));
    cache().Clear(1, red, 1.0f, 0);
    EXPECT_EQ(clearColors(), (std::vector<std::vector<float>>{{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f}}));
}

TEST_F(GLFramebufferCacheTest, DiscardedContentsAreInvalidatedWhenTheTargetIsLeft)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.gles.hasInvalidateFramebuffer = true;
    caps.isTileBasedGPU = true;
    RenderSurfaceGLES* const color = ColorSurface(20);
    cache().SetRenderTargets(Setup(color));
    cache().FlushPending();
    cache().DiscardContents(color);
    EXPECT_EQ(SurfaceStoreAction(*color), kStoreActionResolve);
    EXPECT_EQ(color->loadAction, kLoadActionDontCare);
    spy.ClearCalls();
    // glInvalidateFramebuffer acts on the bound framebuffer, so it has to go out while the old
    // target is still bound. SetRenderTargets does this at once, without waiting for the flush.
    cache().SetRenderTargets(Setup(ColorSurface(21)));
    EXPECT_TRUE(spy.Called("glInvalidateFramebuffer", {GL_FRAMEBUFFER, 1, GL_COLOR_ATTACHMENT0}));
    // The store action is reset once it has been used, so one discard counts for one departure
    // from the target.
    EXPECT_EQ(SurfaceStoreAction(*color), 0);
}
