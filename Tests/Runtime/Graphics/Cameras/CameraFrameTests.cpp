#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Cameras/CameraServices.h"
#include "Runtime/Graphics/Shaders/ShaderKeywords.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Tests/Runtime/Graphics/Cameras/CameraTestSupport.h"

namespace
{
// Returns the entries of one camera with its name cut off, so "main event 20" becomes "event 20".
// The space added to the name keeps "main" from also matching a camera called "main2".
std::vector<std::string> JournalFor(const std::string& name)
{
    std::vector<std::string> found;
    for (const std::string& entry : CameraJournal::entries)
        if (entry.rfind(name + " ", 0) == 0)
            found.push_back(entry.substr(name.size() + 1));
    return found;
}

// Collapses runs of entries from the same camera into one name. A camera whose steps were
// interleaved with another's would be listed twice, so a comparison with the plain order also
// proves that the cameras ran one after the other. Names are cut at the first space, so cameras
// used with this need one-word names.
std::vector<std::string> CameraOrder()
{
    std::vector<std::string> order;
    for (const std::string& entry : CameraJournal::entries)
    {
        const std::string name = entry.substr(0, entry.find(' '));
        if (order.empty() || order.back() != name)
            order.push_back(name);
    }
    return order;
}

int LinearColorSpace()
{
    return 1;
}

int GammaColorSpace()
{
    return 0;
}

class CameraFrameTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        ResetPlayerLoopHooks();
        InstallCameraRenderStepHooks();
        // Pins gamma space so that clear colours reach the device unconverted unless a test
        // switches the query.
        SetActiveColorSpaceQuery(&GammaColorSpace);
    }
    void TearDown() override
    {
        SetActiveColorSpaceQuery(nullptr);
        ResetPlayerLoopHooks();
        CameraTest::TearDown();
    }

    // The render step of one frame, then its end.
    void Frame()
    {
        // Cleared at the start and not at the end, so that the journal can still be read after the
        // frame.
        CameraJournal::entries.clear();
        PlayerRender();
        GetPlayerLoopHooks().endDeviceFrame();
    }
};

const std::vector<std::string> kFullCameraSequence = {
    "OnPreCull",    "FireOnPreCull",    "cull",   "OnPreRender", "FireOnPreRender", "render loop",
    "OnPostRender", "FireOnPostRender", "flares", "gui layer",   "event 20",
};
} // namespace

TEST_F(CameraFrameTest, OffscreenCamerasRenderFirstThenOnscreenByDepthWithEveryCallback)
{
    MakeCamera("overlay", 1.0f);
    MakeCamera("main", 0.0f);
    // Depth 5 is the highest of the three, so by depth alone this camera would come last. It comes
    // first because it draws into a texture.
    Camera& offscreen = MakeCamera("offscreen", 5.0f);
    RenderTexture& texture = MakeTexture(256, 128);
    offscreen.SetTargetTexture(&texture);
    ASSERT_EQ(GetRenderManager().GetOffscreenCameras().size(), 1u);

    Frame();
    EXPECT_EQ(CameraOrder(), (std::vector<std::string>{"offscreen", "main", "overlay"}));
    for (const char* name : {"offscreen", "main", "overlay"})
        EXPECT_EQ(JournalFor(name), kFullCameraSequence) << name;
    // The device frame is begun once, before any camera, and ended by the frame's end.
    const std::vector<std::string>& calls = device.Calls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(device.CountCalls("BeginFrame"), 1u);
    EXPECT_EQ(device.CountCalls("EndFrame"), 1u);
    EXPECT_EQ(calls.back(), "EndFrame()");
    // The off-screen camera's viewport is its texture, the others the screen.
    const std::vector<std::string> viewports = device.CallsNamed("SetViewport");
    const auto offscreenViewport = std::find(viewports.begin(), viewports.end(), "SetViewport((0 0 256 128))");
    ASSERT_NE(offscreenViewport, viewports.end());
    // The search starts at the off-screen viewport, so a screen viewport set before it would not
    // count.
    EXPECT_NE(std::find(offscreenViewport, viewports.end(), "SetViewport((0 0 1000 500))"), viewports.end());
}

TEST_F(CameraFrameTest, ACameraDisabledInOnPreCullIsSkippedAndBackTheNextFrame)
{
    Camera& main = MakeCamera("main");
    MakeCamera("other", 1.0f);
    // The hook is a plain function pointer and can't capture, so it finds its camera by name.
    CameraJournal::onPreCull = [](Camera& camera)
    {
        if (std::string(camera.GetGameObject().GetName()) == "main")
            camera.SetEnabled(false);
    };
    Frame();
    // The camera is dropped after the message and the managed callback have both gone out, but
    // before its cull.
    EXPECT_EQ(JournalFor("main"), (std::vector<std::string>{"OnPreCull", "FireOnPreCull"}));
    EXPECT_EQ(JournalFor("other"), kFullCameraSequence);
    // The removal made during the pass applied at its end.
    EXPECT_EQ(GetRenderManager().GetOnscreenCameras().size(), 1u);

    // The hook has to go first, or the camera would switch itself off again in the next frame.
    CameraJournal::onPreCull = nullptr;
    main.SetEnabled(true);
    Frame();
    EXPECT_EQ(CameraOrder(), (std::vector<std::string>{"main", "other"}));
    EXPECT_EQ(JournalFor("main"), kFullCameraSequence);
}

TEST_F(CameraFrameTest, ClearMasksFollowTheClearFlagsAndLinearBackgroundsAreConverted)
{
    const uint32_t flags[] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
    {
        // The loop index is the depth, so the cameras clear in the order of the flags.
        Camera& camera = MakeCamera(("clear" + std::to_string(flags[i])).c_str(), float(i));
        camera.SetClearFlags(flags[i]);
        camera.SetBackgroundColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 0.25f));
    }
    Frame();
    std::vector<std::string> masks;
    for (const std::string& call : device.CallsNamed("Clear"))
        masks.push_back(call.substr(6, call.find(',') - 6));
    // Four cameras give three clears: flags 1 and 2 give mask 7, flag 3 gives 6, and flag 4 issues
    // no clear.
    EXPECT_EQ(masks, (std::vector<std::string>{"7", "7", "6"}));
    EXPECT_NE(device.CallsNamed("Clear")[0].find("0.5, 0.5, 0.5, 0.25"), std::string::npos);

    SetActiveColorSpaceQuery(&LinearColorSpace);
    // Without this, index 0 below would still be the clear from the gamma frame.
    device.ClearCalls();
    Frame();
    const std::string linear = device.CallsNamed("Clear")[0];
    // 0.5 converts to ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214041. The alpha of 0.25 is not
    // converted.
    EXPECT_NE(linear.find("0.214041"), std::string::npos) << linear;
    EXPECT_NE(linear.find("0.25, 1"), std::string::npos) << linear;

    struct Case
    {
        float gamma;
        float linear;
    };
    // One case for each branch of the curve: 0.04 lies on the straight part near black and is
    // divided by 12.92, 0.5 is on the power curve, 1 maps to itself, and 2 is above the normal
    // range, where a plain power of 2.2 gives about 4.59.
    const Case cases[] = {{0.04f, 0.04f / 12.92f}, {0.5f, 0.2140411f}, {1.0f, 1.0f}, {2.0f, std::pow(2.0f, 2.2f)}};
    for (const Case& c : cases)
        EXPECT_NEAR(CameraClearColor(ColorRGBAf(c.gamma, c.gamma, c.gamma, 0.5f), true).g, c.linear, 1e-5f);
}

TEST_F(CameraFrameTest, CameraShaderValuesDescribeTheCamera)
{
    Camera& camera = MakeCamera("main");
    TransformOf(camera.GetGameObject()).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    camera.SetNear(0.5f);
    camera.SetFar(100.0f);
    Frame();
    const BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    const auto vector = [&values](const char* name)
    {
        // An unknown name fails the expectation and yields a zero vector, so the test goes on
        // without reading a value at index -1.
        int index = -1;
        EXPECT_TRUE(BuiltinShaderParamNames::FindVector(name, index)) << name;
        return index >= 0 ? values.GetVector(index) : Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    };
    const Vector4f position = vector("_WorldSpaceCameraPos");
    EXPECT_EQ(position, Vector4f(1.0f, 2.0f, 3.0f, 0.0f));
    const Vector4f projection = vector("_ProjectionParams");
    EXPECT_FLOAT_EQ(projection.x, 1.0f);
    EXPECT_NEAR(projection.y, 0.5f, 1e-5f);
    EXPECT_NEAR(projection.z, 100.0f, 1e-3f);
    // The last component is 1 / far, here 1 / 100.
    EXPECT_NEAR(projection.w, 0.01f, 1e-6f);
    // Width and height, then 1 + 1 / width and 1 + 1 / height: 1 + 1 / 1000 = 1.001 and 1 + 1 /
    // 500 = 1.002.
    EXPECT_EQ(vector("_ScreenParams"), Vector4f(1000.0f, 500.0f, 1.001f, 1.002f));
    const Vector4f zBuffer = vector("_ZBufferParams");
    // Far / near is 100 / 0.5 = 200, so x is 1 - 200 = -199 and y is 200. The w component is y /
    // far = 200 / 100 = 2.
    EXPECT_NEAR(zBuffer.x, 1.0f - 200.0f, 1e-2f);
    EXPECT_NEAR(zBuffer.y, 200.0f, 1e-2f);
    EXPECT_NEAR(zBuffer.w, 2.0f, 1e-4f);
    const Vector4f ortho = vector("deroz_OrthoParams");
    // The half height is 5, and the half width is that times the screen's aspect of 2. The zero in
    // w marks a perspective camera.
    EXPECT_FLOAT_EQ(ortho.x, 10.0f);
    EXPECT_FLOAT_EQ(ortho.y, 5.0f);
    EXPECT_FLOAT_EQ(ortho.w, 0.0f);
    int matrixIndex = -1;
    ASSERT_TRUE(BuiltinShaderParamNames::FindMatrix("deroz_CameraProjection", matrixIndex));
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(values.GetMatrix(matrixIndex)[i], camera.GetProjectionMatrix()[i]);
    ASSERT_TRUE(BuiltinShaderParamNames::FindMatrix("_WorldToCamera", matrixIndex));
    // Camera space looks down +z here: the camera's position maps to the origin.
    EXPECT_NEAR(values.GetMatrix(matrixIndex).MultiplyPoint3(Vector3f(1.0f, 2.0f, 3.0f)).z, 0.0f, 1e-5f);
    // A point one unit further along the world's +z comes out at depth +1, which fixes the sign of
    // the axis.
    EXPECT_NEAR(values.GetMatrix(matrixIndex).MultiplyPoint3(Vector3f(1.0f, 2.0f, 4.0f)).z, 1.0f, 1e-5f);
}

TEST_F(CameraFrameTest, AReplacementRenderSendsNoMessagesButFiresTheLastEvent)
{
    Camera& camera = MakeCamera("scripted");
    // Disabled, so it renders just when the script call asks for it.
    camera.SetEnabled(false);
    Shader* const shader = static_cast<Shader*>(
        Object::CreateByClassID(Shader::kClassID, 0, MemoryLabel::Shader, CreationMode::RegisterNow));
    camera.StandaloneRender(0, shader, "RenderType");
    // With a replacement shader the pre-cull pair still goes out, but the pre-render and
    // post-render pairs, the flares and the GUI layer are left out.
    EXPECT_EQ(JournalFor("scripted"),
              (std::vector<std::string>{"OnPreCull", "FireOnPreCull", "cull", "render loop", "event 20"}));

    // StandaloneRender does not pass through Frame(), so the journal has to be emptied by hand.
    CameraJournal::entries.clear();
    camera.StandaloneRender(0, nullptr, nullptr);
    EXPECT_EQ(JournalFor("scripted"), kFullCameraSequence) << "a disabled camera still renders from a script";
    EXPECT_EQ(device.CountCalls("BeginFrame"), device.CountCalls("EndFrame"));
}

TEST_F(CameraFrameTest, RecursiveCullsAndNestedRendersAreRefusedWithTheirTexts)
{
    Camera& camera = MakeCamera("main");
    CameraJournal::onCullScene = [](Camera& self)
    {
        CameraCullOutput nested;
        self.Cull(nested);
        EXPECT_FALSE(nested.valid);
    };
    CameraJournal::onRenderLoop = [](Camera& self)
    {
        CameraCullOutput results;
        // Marked valid so that an unusable cull result can't be the reason the nested render is
        // refused.
        results.valid = true;
        ShaderPassContext context;
        self.Render(results, context, nullptr, 0);
    };
    LogCapture log;
    Frame();
    EXPECT_NE(log.Text().find("Recursive culling with the same camera is not possible."), std::string::npos);
    EXPECT_NE(log.Text().find("Attempting to render from a camera that is currently rendering. Create a copy of the "
                              "camera (Camera.CopyFrom) if you wish to do this."),
              std::string::npos);
    EXPECT_EQ(JournalFor("main"), kFullCameraSequence) << "the outer cull and render go on";
    // The refused inner calls must not leave the camera marked as busy, or it would refuse the
    // next frame too.
    EXPECT_FALSE(camera.IsRendering());
    EXPECT_FALSE(camera.IsCulling());
}

TEST_F(CameraFrameTest, DeferredFallsBackToForwardWhereItCannotRun)
{
    Camera& camera = MakeCamera("main");
    GraphicsCaps& caps = GetGraphicsCaps();
    struct Case
    {
        int requested;
        bool deferredShading;
        bool prePass;
        bool orthographic;
        bool oblique;
        int expected;
    };
    // Path 3 needs deferred shading support and a perspective, non-oblique projection; otherwise
    // it drops to 1, not to 2, even where the pre-pass loop exists. Path 2 needs the pre-pass loop
    // and also drops to 1. Path 0 is kept as requested.
    const Case cases[] = {
        {3, false, true, false, false, 1},  {3, true, false, false, false, 3}, {3, true, true, true, false, 1},
        {3, true, true, false, true, 1},    {2, false, true, false, false, 2}, {2, false, false, false, false, 1},
        {0, false, false, false, false, 0},
    };
    for (const Case& c : cases)
    {
        caps.hasDeferredShading = c.deferredShading;
        caps.hasPrePassRenderLoop = c.prePass;
        // Drops the custom matrix an earlier case may have set, so the oblique case does not leak
        // into the ones after it.
        camera.ResetProjectionMatrix();
        camera.SetOrthographic(c.orthographic);
        camera.SetRenderingPath(c.requested);
        if (c.oblique)
        {
            Matrix4x4f oblique = camera.GetProjectionMatrix();
            // This element is zero in an ordinary symmetric perspective matrix, so a small value
            // is enough to make the projection oblique.
            oblique.Get(2, 1) = 0.1f;
            camera.SetProjectionMatrix(oblique);
        }
        EXPECT_EQ(camera.GetRenderingPath(), c.expected) << c.requested << " ortho " << c.orthographic;
    }
}

TEST_F(CameraFrameTest, HDRNeedsAFormatAndNoForwardAntiAliasing)
{
    Camera& camera = MakeCamera("main");
    GraphicsCaps& caps = GetGraphicsCaps();
    // Without the pre-pass loop, path 2 would fall back to 1, and the case with 4 samples on path
    // 2 would give false.
    caps.hasPrePassRenderLoop = true;
    const int hdrFormat = device.GetDefaultHDRRTFormat();
    struct Case
    {
        bool hdr;
        bool formatSupported;
        int antiAliasing;
        int path;
        bool expected;
    };
    // HDR needs the camera's setting and a supported format. With both present, 4 samples turn it
    // off on path 1 but not on path 2.
    const Case cases[] = {
        {true, true, 0, 1, true},   {true, true, 4, 1, false},  {true, true, 4, 2, true},
        {true, false, 0, 1, false}, {false, true, 0, 1, false},
    };
    for (const Case& c : cases)
    {
        caps.supportsRenderTextureFormat[hdrFormat] = c.formatSupported ? 1 : 0;
        // The level list is edited as a local value and handed back whole, with the current index
        // and LOD limit unchanged.
        QualitySettings::QualitySettingList levels = quality->GetLevels();
        levels[size_t(quality->GetCurrentIndex())].antiAliasing = c.antiAliasing;
        quality->SetLevels(levels, quality->GetCurrentIndex(), quality->GetStrippedMaximumLODLevel());
        camera.SetHDR(c.hdr);
        camera.SetRenderingPath(c.path);
        EXPECT_EQ(camera.CalculateUsingHDR(), c.expected) << "aa " << c.antiAliasing << " path " << c.path;
    }
}

TEST_F(CameraFrameTest, DepthTextureModesMakeOnlyTheTexturesThePathNeeds)
{
    Camera& camera = MakeCamera("main");
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderTextureFormat[kRTFormatDepth] = 1;
    caps.supportsRenderTextureFormat[kRTFormatARGB32] = 1;
    caps.hasPrePassRenderLoop = true;
    struct Case
    {
        int mode;
        int path;
        bool sampleableDepth;
        bool depthTexture;
    };
    // On path 1 the depth texture follows the mode. On path 2 it depends on the device: a depth
    // buffer that can be sampled makes a separate texture needless even for mode 1, and one that
    // can't forces it even for mode 0.
    const Case cases[] = {
        {1, 1, false, true}, {0, 1, false, false}, {1, 2, true, false}, {0, 2, false, true}, {2, 2, true, false},
    };
    for (const Case& c : cases)
    {
        caps.hasSampleableDepthBuffer = c.sampleableDepth;
        camera.SetDepthTextureMode(c.mode);
        camera.SetRenderingPath(c.path);
        CameraJournal::entries.clear();
        Frame();
        const std::vector<std::string> journal = JournalFor("main");
        const bool madeDepth = std::find(journal.begin(), journal.end(), "event 0") != journal.end();
        // Entries are compared whole, so the closing "event 20" is not mistaken for "event 2".
        const bool madeNormals = std::find(journal.begin(), journal.end(), "event 2") != journal.end();
        EXPECT_EQ(madeDepth, c.depthTexture) << "mode " << c.mode << " path " << c.path;
        EXPECT_FALSE(madeNormals) << "mode " << c.mode << " path " << c.path;
        // Returned to the pool at the end of the render.
        EXPECT_EQ(camera.GetDepthTexture(), nullptr);
    }
}
