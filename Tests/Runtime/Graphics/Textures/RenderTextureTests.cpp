/*
 * Checks render textures against a recording device: descriptor setters, creation, activation,
 * resolves, pixel grabs, deletion and device reload. Most tests change a capability or a
 * descriptor, act on a texture from MakeRT, and then compare the device's recorded calls, its
 * frame statistics or the captured log with exact expectations. Activation creates the surfaces of
 * a texture that has none, so several tests never call Create.
 */
#include <string>
#include <vector>

#include "RenderTextureTestSupport.h"
#include "Support/LogCapture.h"

namespace
{
// Looks for the text anywhere in the captured log, so it tells that a message came but not how
// often. Tests that care about the number go through Entries().
bool RTLogHas(const LogCapture& log, const std::string& text)
{
    return log.Text().find(text) != std::string::npos;
}
} // namespace

TEST_F(RenderTextureFixture, AntiAliasingSetterAcceptsOnlyPowersOfTwoUpToEight)
{
    struct Case
    {
        int samples;
        int stored;
        bool logged;
    };
    // A refused count is not rounded to a neighbour: 3, 16 and 0 all leave 1, the value MakeRT
    // set.
    const Case cases[] = {{3, 1, true}, {16, 1, true}, {0, 1, true}, {8, 8, false}, {2, 2, false}};
    for (const Case& c : cases)
    {
        RenderTexture& texture = MakeRT(64, 64);
        LogCapture log;
        texture.SetAntiAliasing(c.samples);
        EXPECT_EQ(c.stored, texture.GetAntiAliasing()) << c.samples;
        EXPECT_EQ(c.logged, RTLogHas(log, "Invalid antiAliasing value (must be 1, 2, 4 or 8)")) << c.samples;
    }
}

// A level read where no device exists (a headless load) makes its render
// textures without texture IDs, as it makes every other texture.
TEST_F(RenderTextureFixture, ARenderTextureMadeWithoutADeviceTakesNoTextureIDs)
{
    SetGfxDevice(nullptr);
    RenderTexture& texture = Make<RenderTexture>();
    EXPECT_EQ(TextureID(0), texture.GetTextureID());
    EXPECT_EQ(TextureID(0), texture.GetDepthTextureID());
    // The texture is destroyed while there is still no device, so its destruction is covered as
    // well. The device is put back afterwards for the fixture's tear-down.
    DestroyObjectNow(&texture);
    SetGfxDevice(&device);
}

TEST_F(RenderTextureFixture, SettersOnACreatedTextureLogAndKeepTheDescriptor)
{
    RenderTexture& texture = MakeRT(64, 32);
    // From here on the texture owns surfaces that match its descriptor, so each setter below must
    // log its own message and change nothing.
    ASSERT_TRUE(texture.Create());
    LogCapture log;
    texture.SetWidth(128);
    texture.SetHeight(16);
    texture.SetAntiAliasing(4);
    texture.SetColorFormat(2);
    texture.SetDepthFormat(0);
    EXPECT_EQ(64, texture.GetWidth());
    EXPECT_EQ(32, texture.GetHeight());
    EXPECT_EQ(1, texture.GetAntiAliasing());
    EXPECT_EQ(0, texture.GetColorFormat());
    EXPECT_EQ(2, texture.GetDepthFormat());
    EXPECT_TRUE(RTLogHas(log, "Setting width of already created render texture is not supported!"));
    EXPECT_TRUE(RTLogHas(log, "Setting height of already created render texture is not supported!"));
    EXPECT_TRUE(RTLogHas(log, "Setting anti-aliasing of already created render texture is not supported!"));
    EXPECT_TRUE(RTLogHas(log, "Setting color format of already created render texture is not supported!"));
    EXPECT_TRUE(RTLogHas(log, "Setting depth format of already created render texture is not supported!"));

    // Releasing the surfaces unlocks the descriptor again.
    texture.Release();
    texture.SetWidth(128);
    EXPECT_EQ(128, texture.GetWidth());
}

TEST_F(RenderTextureFixture, CreateValidatesAndShrinksAgainstTheDevice)
{
    GetGraphicsCaps().maxRenderTextureSize = 512;
    struct Case
    {
        int width;
        int height;
        bool created;
        int finalWidth;
        int finalHeight;
        const char* message;
    };
    // With a limit of 512, 1024 x 256 is halved once to 512 x 128. 4096 x 8 becomes 512 x 4 and
    // not 512 x 1, so the short side does not follow the long one below 4. 1000 x 300 is refused
    // and keeps its size.
    const Case cases[] = {
        {1000, 300, false, 1000, 300, "RenderTexture.Create failed: requested size is too large."},
        {1024, 256, true, 512, 128, nullptr},
        {4096, 8, true, 512, 4, nullptr},
        {0, 64, false, 0, 64, "RenderTexture.Create failed: width & height must be larger than 0"},
    };
    for (const Case& c : cases)
    {
        // MakeRT starts from a valid 64 x 64, and the size under test is then set through the
        // public setters.
        RenderTexture& texture = MakeRT(64, 64);
        texture.SetWidth(c.width);
        texture.SetHeight(c.height);
        LogCapture log;
        EXPECT_EQ(c.created, texture.Create()) << c.width << "x" << c.height;
        EXPECT_EQ(c.created, texture.IsCreated());
        EXPECT_EQ(c.finalWidth, texture.GetWidth());
        EXPECT_EQ(c.finalHeight, texture.GetHeight());
        if (c.message != nullptr)
        {
            EXPECT_TRUE(RTLogHas(log, c.message)) << log.Text();
        }
    }
}

TEST_F(RenderTextureFixture, NonSquareCubeFailsBeforeAnyCapabilityCheck)
{
    // Format support and the size limit are spoiled on purpose, so later checks would fail too.
    // Exactly one log entry, about the cube's shape, then proves which check ran first.
    GetGraphicsCaps().supportsRenderTextureFormat[0] = 0;
    GetGraphicsCaps().maxRenderTextureSize = 16;
    RenderTexture& texture = MakeRT(128, 128, 0, 2, 1, kTexDimCube);
    texture.SetHeight(64);
    LogCapture log;
    EXPECT_FALSE(texture.Create());
    EXPECT_TRUE(
        RTLogHas(log, "RenderTexture.Create failed: cube maps must be power of two and width must match height"));
    EXPECT_EQ(1u, log.Entries().size());
    // The refusal comes before any colour surface is requested from the device.
    EXPECT_EQ(0u, device.CountCalls("CreateRenderColorSurface"));
}

TEST_F(RenderTextureFixture, DepthTextureWithoutDepthBufferGetsSixteenBits)
{
    GetGraphicsCaps().hasDepthRenderTextureAsDepthTexture = true;
    // Colour format 1 is the one treated as a depth texture here, as the log message shows, and it
    // is asked for with depth format 0.
    RenderTexture& texture = MakeRT(256, 256, 1, 0);
    LogCapture log;
    ASSERT_TRUE(texture.Create());
    EXPECT_TRUE(RTLogHas(log, "RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                              "Changing to a 16 bit depth buffer."));
    // The change is written back to the descriptor, so the texture reports the depth format it
    // really got.
    EXPECT_EQ(1, texture.GetDepthFormat());
    // The depth surface carries the texture; the colour surface none.
    EXPECT_EQ("CreateRenderDepthSurface(" + std::to_string(texture.GetTextureID()) + ", 256, 256, 1, 2, 1, 0)",
              device.CallsNamed("CreateRenderDepthSurface").at(0));
    EXPECT_EQ("CreateRenderColorSurface(0, 256, 256, 1, 1, 2, 1, 192)",
              device.CallsNamed("CreateRenderColorSurface").at(0));
}

TEST_F(RenderTextureFixture, MultisampledTextureCountsItsMemoryAndResolvesIntoASecondSurface)
{
    RenderTexture& texture = MakeRT(256, 256, 0, 2, 4);
    // 2097152 is 32 bytes for each of the 256 x 256 pixels. The same figure must be added to the
    // device's statistics on Create and taken off again on Release.
    EXPECT_EQ(2097152, texture.GetRuntimeMemorySize());
    const int64_t before = device.GetFrameStats().renderTextureMemory;
    ASSERT_TRUE(texture.Create());
    EXPECT_EQ(before + 2097152, device.GetFrameStats().renderTextureMemory);
    const std::vector<std::string> colors = device.CallsNamed("CreateRenderColorSurface");
    // The first colour surface has 4 samples and texture ID 0. The second has 1 sample and carries
    // the texture's ID, so sampling the texture reads the resolved picture.
    ASSERT_EQ(2u, colors.size());
    EXPECT_EQ("CreateRenderColorSurface(0, 256, 256, 4, 1, 2, 0, 128)", colors[0]);
    EXPECT_EQ("CreateRenderColorSurface(" + std::to_string(texture.GetTextureID()) + ", 256, 256, 1, 1, 2, 0, 640)",
              colors[1]);
    EXPECT_TRUE(texture.GetResolvedColorSurfaceHandle().IsValid());

    texture.Release();
    EXPECT_EQ(before, device.GetFrameStats().renderTextureMemory);
    // Two colour surfaces and one depth surface.
    EXPECT_EQ(3u, device.CountCalls("DestroyRenderSurface"));
    EXPECT_FALSE(texture.IsCreated());
}

TEST_F(RenderTextureFixture, SampleCountFallsToWhatFormatAndDepthAllow)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    // Eight samples are requested. The colour mask allows 1 and 2, the depth mask 1, 2 and 4, so 2
    // is the highest count that both share; it shows as the fourth value of the recorded call.
    caps.sampleCountMask[0] = 0x06;      // 1 and 2 samples
    caps.depthSampleCountMask[2] = 0x16; // 1, 2 and 4
    RenderTexture& texture = MakeRT(64, 64, 0, 2, 8);
    ASSERT_TRUE(texture.Create());
    EXPECT_EQ("CreateRenderColorSurface(0, 64, 64, 2, 1, 2, 0, 128)",
              device.CallsNamed("CreateRenderColorSurface").at(0));
}

TEST_F(RenderTextureFixture, SurfaceMapAnswersTheActiveTexture)
{
    RenderTexture& texture = MakeRT(64, 64);
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    // The texture was never created explicitly; activation makes its surfaces.
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, 0));
    EXPECT_EQ(&texture, RenderTexture::GetActive(0));
    // The map finds the texture by its depth surface as well as by its colour surface.
    EXPECT_EQ(&texture, FindRenderTextureForSurface(texture.GetDepthSurfaceHandle()));

    LogCapture log;
    texture.ReleaseChecked();
    EXPECT_TRUE(RTLogHas(log, "Releasing render texture that is set to be RenderTexture.active!"));
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    // Releasing the active texture logs the message but still goes ahead, with the back buffer
    // bound in its place.
    EXPECT_TRUE(device.GetCurrentRenderTargets().color[0].object->backBuffer);
}

TEST_F(RenderTextureFixture, VolumeTextureIsRefusedOnceAndThePreviousTargetStays)
{
    // Both volume capabilities are switched on, so the refusal cannot be put down to missing
    // device support.
    GetGraphicsCaps().has3DTextures = true;
    GetGraphicsCaps().hasRenderTo3DTexture = true;
    RenderTexture& previous = MakeRT(32, 32);
    ASSERT_TRUE(RenderTexture::SetActive(&previous, 0, -1, 0));
    RenderTexture& volume = MakeRT(16, 16, 0, 0, 1, kTexDim3D);
    LogCapture log;
    EXPECT_FALSE(RenderTexture::SetActive(&volume, 0, -1, 0));
    EXPECT_FALSE(RenderTexture::SetActive(&volume, 0, -1, 0));
    int messages = 0;
    // Adds 1 for each log entry that holds the message. Two failed activations must give a total
    // of 1, so the second refusal is silent.
    for (const LogCapture::Entry& entry : log.Entries())
        messages += entry.text.find("3D RenderTexture cannot be set as active render target") != std::string::npos;
    EXPECT_EQ(1, messages);
    EXPECT_EQ(&previous, RenderTexture::GetActive(0));
}

TEST_F(RenderTextureFixture, BackBufferBindsMipZeroWithItsViewportAndNoFlip)
{
    // Static, so the lambda below can use it without a capture and still convert to a plain
    // function pointer.
    static const RectInt kCameraRect(10, 20, 300, 200);
    SetRenderTextureCameraHooks(RenderTextureCameraHooks{[](RectInt& rect)
                                                         {
                                                             rect = kCameraRect;
                                                             return true;
                                                         },
                                                         nullptr, nullptr, nullptr});
    // Mip level 3 is requested, but the back buffer has a single level and 0 must be bound. The
    // viewport comes from the camera hook.
    ASSERT_TRUE(RenderTexture::SetActive(nullptr, 3, 0, 0));
    // The hooks are removed before the texture half, so the camera rectangle cannot affect its
    // viewports.
    SetRenderTextureCameraHooks(RenderTextureCameraHooks{});
    EXPECT_EQ(0, device.GetCurrentRenderTargets().mipLevel);
    EXPECT_EQ(device.GetBackBufferColorSurface(), device.GetCurrentRenderTargets().color[0]);
    EXPECT_EQ("SetViewport((10 20 300 200))", device.CallsNamed("SetViewport").back());
    EXPECT_FALSE(device.GetInvertProjectionMatrix());

    // A mipmapped texture: the level is clamped to the chain and the viewport halves.
    RenderTexture& texture = MakeRT(64, 32);
    texture.SetMipMap(true);
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 9, -1, 0));
    // A 64 x 32 texture has levels 0 to 6, so a request for 9 ends at 6. There the width is 64 >>
    // 6 = 1 and the height 32 >> 6 = 0, which is why the viewport below is 1 by 0.
    EXPECT_EQ(6, device.GetCurrentRenderTargets().mipLevel);
    EXPECT_EQ("SetViewport((0 0 1 0))", device.CallsNamed("SetViewport").back());
    EXPECT_TRUE(device.GetInvertProjectionMatrix());
    // Level 1 would call for a 32 x 16 viewport; with the keep flag the last recorded one has to
    // stay.
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 1, -1, kActivateKeepViewport));
    EXPECT_EQ("SetViewport((0 0 1 0))", device.CallsNamed("SetViewport").back());
}

TEST_F(RenderTextureFixture, LeavingAMultisampledTargetResolvesIt)
{
    RenderTexture& texture = MakeRT(128, 128, 0, 2, 4);
    struct Step
    {
        RenderTexture* target;
        uint32_t flags;
        // A running total since the start of the test, not the number of resolves in this step.
        size_t resolvesAfter;
    };
    // Rebinding with equal flags counts as staying on the target. In the last step the texture is
    // the same but the flags differ, which is treated as leaving it and resolves a second time.
    const Step steps[] = {
        {&texture, 0, 0}, // bound
        {nullptr, 0, 1},  // left for the back buffer
        {&texture, 0, 1}, // bound again
        {&texture, 0, 1}, // the same target: stays unresolved
        {&texture, kActivateDontCareDepth, 2},
    };
    for (const Step& step : steps)
    {
        ASSERT_TRUE(RenderTexture::SetActive(step.target, 0, -1, step.flags));
        EXPECT_EQ(step.resolvesAfter, device.CountCalls("ResolveColorSurface"));
    }
}

TEST_F(RenderTextureFixture, GrabPixelsClipsToTheTexture)
{
    RenderTexture& texture = MakeRT(64, 64);
    const int switches = device.GetFrameStats().counters.renderTargetSwitches;
    // The range from x = -10 to 90 is cut to the texture's 0 to 64, and the 50 rows fit, so the
    // device is asked for 64 x 50 at 0, 0.
    texture.GrabPixels(-10, 0, 100, 50);
    EXPECT_EQ("GrabIntoRenderTexture(surface, surface, 0, 0, 64, 50)",
              device.CallsNamed("GrabIntoRenderTexture").at(0));
    EXPECT_EQ(switches + 1, device.GetFrameStats().counters.renderTargetSwitches);

    // Clipped away entirely: nothing reaches the device.
    texture.GrabPixels(-100, 0, 50, 50);
    texture.GrabPixels(0, -60, 10, 50);
    EXPECT_EQ(1u, device.CountCalls("GrabIntoRenderTexture"));
}

TEST_F(RenderTextureFixture, TexelSizeSignFollowsTheFlip)
{
    RenderTexture& texture = MakeRT(64, 32);
    texture.FixTexelSizeSign(false);
    // The repeated call shows that the sign is set and not toggled: a second flip would give +1 /
    // 32.
    texture.FixTexelSizeSign(false);
    EXPECT_FLOAT_EQ(-1.0f / 32.0f, texture.GetTexelSizeY());
    texture.FixTexelSizeSign(true);
    EXPECT_FLOAT_EQ(1.0f / 32.0f, texture.GetTexelSizeY());

    // With this capability the value stays positive even when the argument asks for the negative
    // sign.
    GetGraphicsCaps().keepsTexelSizeSign = true;
    texture.FixTexelSizeSign(false);
    EXPECT_FLOAT_EQ(1.0f / 32.0f, texture.GetTexelSizeY());
}

TEST_F(RenderTextureFixture, DeletingAnActiveTextureBindsTheBackBufferAndLeavesTheList)
{
    RenderTexture& texture = MakeRT(64, 64);
    ASSERT_TRUE(RenderTexture::SetActive(&texture, 0, -1, 0));
    // The handle is copied first, because the texture reference is dead after DestroyObjectNow and
    // the map lookup still needs the surface.
    const RenderSurfaceHandle color = texture.GetColorSurfaceHandle();
    DestroyObjectNow(&texture);
    EXPECT_EQ(nullptr, FindRenderTextureForSurface(color));
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    EXPECT_TRUE(RenderTexture::GetRenderTextures().empty());
}

TEST_F(RenderTextureFixture, DeviceReloadReleasesEveryRenderTextureToBeMadeAgainOnUse)
{
    // The fixture makes the pool and map itself; the class start-up installs
    // the reload hooks (undone by the class clean-up at tear-down).
    RenderTexture::InitializeClass();
    RenderTexture& active = MakeRT(64, 64);
    RenderTexture& other = MakeRT(32, 32);
    ASSERT_TRUE(other.Create());
    // Activating creates the surfaces of the first texture, so the reload meets two created
    // textures, one bound and one not.
    ASSERT_TRUE(RenderTexture::SetActive(&active, 0, -1, 0));
    device.ClearCalls();

    ReloadDeviceResources(kReloadRenderTextures);
    EXPECT_FALSE(active.IsCreated());
    EXPECT_FALSE(other.IsCreated());
    EXPECT_EQ(nullptr, RenderTexture::GetActive(0));
    EXPECT_FALSE(active.GetColorSurfaceHandle().IsValid());
    // Released, not forgotten: the next activation makes the surfaces again.
    ASSERT_TRUE(RenderTexture::SetActive(&active, 0, -1, 0));
    EXPECT_TRUE(active.IsCreated());
    // Ends with the back buffer bound, so the tear-down does not meet an active render texture.
    RenderTexture::SetActive(nullptr, 0, -1, 0);
}
