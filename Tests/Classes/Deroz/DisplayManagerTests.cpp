/*
 * Tests the display manager and its connections without a graphics backend. A table of recording
 * functions replaces the surface API, so each create, bind, present or destroy request becomes a
 * word in gSurfaceCalls, and tests compare the joined words with the expected sequence. Platform
 * assertions and camera detachments are collected in two more globals through callbacks. Because
 * the log accumulates, a test drains it with TakeSurfaceCalls() before the step it wants to
 * examine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Deroz/DisplayManager.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/PlatformAccessors.h"

namespace
{
// Every surface operation the connection asks for, in order.
std::vector<std::string> gSurfaceCalls;
// Filled by the assertion handler set in SetUp, which only records the description, so a test can
// carry on after a misuse.
std::vector<std::string> gDisplayAssertions;
std::vector<std::pair<RenderSurfaceBase*, RenderSurfaceBase*>> gDetached;

// The base record plus one flag. The flag is set and cleared by the system-buffer entries of the
// table, and both of its query entries answer with it.
struct FakeDisplayRecord : DerozDisplaySurfaceBase
{
    bool systemBuffers;
};

FakeDisplayRecord* AsFake(DerozDisplaySurfaceBase* surface)
{
    return static_cast<FakeDisplayRecord*>(surface);
}

// The entries are matched to the table's fields by position, so their order must follow
// DisplaySurfaceAPI. Names with "~" mark the destroying counterpart of a creating entry.
const DisplaySurfaceAPI kRecordingSurfaceAPI = {
    [](UIView*, bool) -> DerozDisplaySurfaceBase*
    {
        gSurfaceCalls.push_back("record");
        FakeDisplayRecord* const record = NewWithLabel<FakeDisplayRecord>(MemoryLabel::Default);
        *record = FakeDisplayRecord{};
        // Stand-ins for engine surfaces, so detachment can name them.
        record->renderColorBuffer = reinterpret_cast<RenderSurfaceBase*>(record);
        // The address of a member inside the record differs from the record's own address, so
        // color and depth stay distinguishable. These pointers are for comparison only; no engine
        // surface lies behind them.
        record->renderDepthBuffer = reinterpret_cast<RenderSurfaceBase*>(&record->systemBuffers);
        return record;
    },
    [](DerozDisplaySurfaceBase* surface)
    {
        gSurfaceCalls.push_back("free");
        DeleteWithLabel(AsFake(surface), MemoryLabel::Default);
    },
    [](const DerozDisplaySurfaceBase* surface)
    { return static_cast<const FakeDisplayRecord*>(surface)->systemBuffers; },
    [](const DerozDisplaySurfaceBase* surface)
    { return static_cast<const FakeDisplayRecord*>(surface)->systemBuffers; },
    [](DerozDisplaySurfaceBase* surface) -> bool
    {
        gSurfaceCalls.push_back("system");
        AsFake(surface)->systemBuffers = true;
        return true;
    },
    [](DerozDisplaySurfaceBase* surface)
    {
        gSurfaceCalls.push_back("~system");
        AsFake(surface)->systemBuffers = false;
    },
    [](DerozDisplaySurfaceBase*) -> bool
    {
        gSurfaceCalls.push_back("target");
        return true;
    },
    [](DerozDisplaySurfaceBase*) { gSurfaceCalls.push_back("~target"); },
    [](DerozDisplaySurfaceBase*) -> bool
    {
        gSurfaceCalls.push_back("depth");
        return true;
    },
    [](DerozDisplaySurfaceBase*) { gSurfaceCalls.push_back("~depth"); },
    [](DerozDisplaySurfaceBase*) { gSurfaceCalls.push_back("bind"); },
    [](DerozDisplaySurfaceBase*) { gSurfaceCalls.push_back("release"); },
    [](DerozDisplaySurfaceBase*) { gSurfaceCalls.push_back("start"); },
    [](DerozDisplaySurfaceBase*) { gSurfaceCalls.push_back("end"); },
    [](DerozDisplaySurfaceBase*) { gSurfaceCalls.push_back("prepare"); },
    [](DerozDisplaySurfaceBase*) { gSurfaceCalls.push_back("present"); },
    []() { gSurfaceCalls.push_back("main-context"); },
};

// Joins the calls with single spaces and empties the log, so each use reports just what happened
// since the previous one. No calls give an empty string.
std::string TakeSurfaceCalls()
{
    std::string joined;
    for (const std::string& call : gSurfaceCalls)
        joined += (joined.empty() ? "" : " ") + call;
    gSurfaceCalls.clear();
    return joined;
}

class DisplayManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DeviceProfile profile = GetDefaultDeviceProfile();
        profile.screenWidth = 640.0;
        profile.screenHeight = 360.0;
        profile.screenScale = 2.0;
        SetDeviceProfile(profile);
        PlatformScreens::Reset();
        // Installed before the manager and its main connection exist, so every surface they make
        // goes through the recording table, under API number 3.
        SetDisplaySurfaceAPIOverride(&kRecordingSurfaceAPI, 3);
        SetDisplayMultisamplingSupported(false);
        SetAssertionFailureHandler([](const AssertionFailure& failure)
                                   { gDisplayAssertions.push_back(failure.description); });
        SetDetachCamerasFromDisplayCallback([](RenderSurfaceBase* color, RenderSurfaceBase* depth)
                                            { gDetached.emplace_back(color, depth); });
        gSurfaceCalls.clear();
        gDisplayAssertions.clear();
        gDetached.clear();

        DisplayManager::Initialize();
        m_Window = NewWithLabel<UIWindow>(MemoryLabel::Default, CGRect{{0, 0}, {640, 360}});
        m_View = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {640, 360}});
        m_View->setContentScaleFactor(2.0);
        m_Window->addSubview(m_View);
        main()->createWithWindowAndView(m_Window, m_View);
    }
    void TearDown() override
    {
        // The manager goes first, while the recording table is still installed and the window
        // still exists: its records were allocated by that table and must be freed through it.
        DisplayManager::Destroy();
        UIView::Destroy(m_Window);
        PlatformScreens::Reset();
        NSNotificationCenter::Reset();
        SetDisplaySurfaceAPIOverride(nullptr, 0);
        SetDisplayMultisamplingSupported(false);
        SetAssertionFailureHandler(nullptr);
        SetDetachCamerasFromDisplayCallback(nullptr);
        SetDisplaySizeSource(DisplaySizeSource{nullptr, nullptr});
        SetDeviceProfile(GetDefaultDeviceProfile());
    }

    static DisplayConnection* main() { return DisplayManager::Instance()->mainDisplay(); }
    // The arguments are samples, width, height, sRGB and no-depth; the last field, which the GLES
    // tests use for the texture cache, stays 0.
    static RenderingSurfaceParams Params(int samples, int width, int height, int srgb = 0, int noDepth = 0)
    {
        return RenderingSurfaceParams{samples, width, height, srgb, noDepth, 0};
    }

    UIWindow* m_Window = nullptr;
    UIView* m_View = nullptr;
};

TEST_F(DisplayManagerTest, RecreateRebuildsOnlyWhatTheRequestChanges)
{
    // The first request builds everything at the screen's pixel size.
    ASSERT_TRUE(main()->recreateSurface(Params(0, 0, 0)));
    EXPECT_EQ(TakeSurfaceCalls(), "record system target depth bind");
    const DerozDisplaySurfaceBase& surface = *main()->surface();
    // The view is 640 x 360 points at scale 2, hence 1280 x 720 pixels. A requested size of 0 x 0
    // takes the same size for the target.
    EXPECT_EQ(surface.systemWidth, 1280U);
    EXPECT_EQ(surface.systemHeight, 720U);
    EXPECT_EQ(surface.targetWidth, 1280U);
    EXPECT_EQ(surface.targetHeight, 720U);
    EXPECT_EQ(surface.api, 3);

    struct Case
    {
        const char* name;
        RenderingSurfaceParams params;
        const char* calls;
    };
    // The cases run in order on one surface, and each starts from the settings the one before
    // left. That is why the sRGB case also passes no-depth as 1: with 0 it would change the depth
    // setting too and log "depth".
    const Case cases[] = {
        {"unchanged", Params(0, 0, 0), ""},
        {"same size named explicitly", Params(0, 1280, 720), ""},
        {"depth setting only", Params(0, 1280, 720, 0, 1), "depth"},
        {"sRGB only", Params(0, 1280, 720, 1, 1), ""},
        {"4 samples without multisampling", Params(4, 1280, 720, 1, 1), ""},
        {"another target size", Params(0, 640, 360, 1, 1), "target depth bind"},
        {"back to the screen size", Params(0, -1, -1, 1, 1), "target depth bind"},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        EXPECT_TRUE(main()->recreateSurface(test.params));
        // A rebuild logs no "~" words, so the connection calls the creating entries over existing
        // buffers and leaves it to them to replace the old ones.
        EXPECT_EQ(TakeSurfaceCalls(), test.calls);
    }
    // sRGB was stored although its case rebuilt nothing, while the request for 4 samples was
    // reduced to 0 because multisampling was off.
    EXPECT_EQ(surface.srgb, 1);
    EXPECT_EQ(surface.noDepthAndStencil, 1);
    EXPECT_EQ(surface.sampleCount, 0);

    // With multisampling, a sample-count change rebuilds target and depth.
    SetDisplayMultisamplingSupported(true);
    // Only the sample count changes here: -1 x -1 again stands for the screen size, which the last
    // case already had.
    EXPECT_TRUE(main()->recreateSurface(Params(4, -1, -1, 1, 1)));
    EXPECT_EQ(TakeSurfaceCalls(), "target depth bind");
    EXPECT_EQ(surface.sampleCount, 4);
}

TEST_F(DisplayManagerTest, RequestedResolutionAppliesAfterTheNextPresent)
{
    main()->recreateSurface(Params(0, 0, 0));
    TakeSurfaceCalls();
    // Fractions are cut off, not rounded: 800.5 x 450.9 becomes 800 x 450. Until a present the
    // target keeps its old width.
    main()->requestRenderingResolution(CGSize{800.5, 450.9});
    EXPECT_EQ(main()->surface()->targetWidth, 1280U);

    DisplayManager::Instance()->present();
    // The finished frame is presented from the old buffers first; only then are target and depth
    // rebuilt. The system buffers stay, since the screen's size did not change.
    EXPECT_EQ(TakeSurfaceCalls(), "prepare present target depth bind");
    EXPECT_EQ(main()->surface()->targetWidth, 800U);
    EXPECT_EQ(main()->surface()->targetHeight, 450U);
    EXPECT_FALSE(main()->needRecreateSurface());
    EXPECT_EQ(main()->requestedRenderingSize().width, 800.0);
    EXPECT_EQ(main()->requestedRenderingSize().height, 450.0);

    // The request is used up by the first present, so the second one rebuilds nothing.
    DisplayManager::Instance()->present();
    EXPECT_EQ(TakeSurfaceCalls(), "prepare present");
}

TEST_F(DisplayManagerTest, ScreensFollowConnectsAndDisconnects)
{
    // Lets the free functions used below, such as GetDisplayCount(), get their answers from the
    // display manager. TearDown clears this source again.
    InstallDisplayManagerSizeSource();
    main()->recreateSurface(Params(0, 0, 0));
    EXPECT_EQ(GetDisplayCount(), 1);

    PlatformScreen* const external = PlatformScreens::connect(1920, 1080);
    ASSERT_NE(external, nullptr);
    EXPECT_EQ(GetDisplayCount(), 2);
    EXPECT_TRUE(IsDisplayAvailable(external));
    DisplayConnection* const connection = DisplayManager::Instance()->display(external);
    ASSERT_NE(connection, nullptr);
    // Nothing exists until the engine first asks for the display's size.
    EXPECT_EQ(connection->view(), nullptr);
    EXPECT_EQ(connection->surface(), nullptr);
    EXPECT_EQ(external->overscanCompensation(), UIScreenOverscanCompensationNone);

    // Disconnecting a screen that never rendered detaches no camera.
    TakeSurfaceCalls();
    // The external screen has index 1, after the main screen at 0. It has no surface yet, so there
    // is nothing for a camera to be detached from.
    EXPECT_TRUE(PlatformScreens::disconnect(1));
    EXPECT_TRUE(gDetached.empty());
    EXPECT_EQ(GetDisplayCount(), 1);

    // A screen the engine asked about gets a view and buffers; its removal
    // detaches the cameras that rendered into it, then destroys it.
    PlatformScreens::connect(1024, 768);
    TakeSurfaceCalls();
    const DisplaySystemResolution* const resolution = GetDisplaySystemResolution(1);
    ASSERT_NE(resolution, nullptr);
    EXPECT_EQ(resolution->width, 1024);
    EXPECT_EQ(resolution->height, 768);
    // Asking for the size activates the display: the whole surface is built, then the main context
    // is made current again, and the display's frame is started at once.
    EXPECT_EQ(TakeSurfaceCalls(), "record system target depth bind main-context start");
    DisplayConnection* const second = DisplayManager::Instance()->displayAt(1);
    ASSERT_NE(second->view(), nullptr);
    // Saved before the disconnect, which frees the record that holds it.
    RenderSurfaceBase* const color = second->surface()->renderColorBuffer;
    // Already active: asking again rebuilds nothing.
    GetDisplaySystemResolution(1);
    EXPECT_EQ(TakeSurfaceCalls(), "");

    EXPECT_TRUE(PlatformScreens::disconnect(1));
    ASSERT_EQ(gDetached.size(), 1U);
    EXPECT_EQ(gDetached[0].first, color);
    // The system buffers go first, then target and depth, then the engine surfaces are released,
    // and the record itself is freed last.
    EXPECT_EQ(TakeSurfaceCalls(), "~system ~target ~depth release free");
    EXPECT_EQ(GetDisplaySystemResolution(1), nullptr);
}

TEST_F(DisplayManagerTest, FramesRunOnDisplaysWithASurface)
{
    PlatformScreens::connect(800, 600);
    TakeSurfaceCalls();
    // Two screens are connected but neither has a surface, so starting and ending a frame must
    // pass over both.
    DisplayManager::Instance()->startFrameRendering();
    DisplayManager::Instance()->endFrameRendering();
    EXPECT_EQ(TakeSurfaceCalls(), "");
    main()->recreateSurface(Params(0, 0, 0));
    TakeSurfaceCalls();
    // The free function must reach the same manager. One "start" and one "end" follow, since the
    // external screen still has no surface.
    StartFrameRendering();
    DisplayManager::Instance()->endFrameRendering();
    EXPECT_EQ(TakeSurfaceCalls(), "start end");
}

TEST_F(DisplayManagerTest, MisuseRaisesPlatformAssertions)
{
    DisplayManager* const first = DisplayManager::Instance();
    // A second Initialize() raises an assertion but keeps the existing instance, so pointers
    // already held stay valid.
    DisplayManager::Initialize();
    EXPECT_EQ(DisplayManager::Instance(), first);
    main()->createView(true);
    // An unlikely starting value shows that a null screen leaves the outputs untouched. It raises
    // no assertion either: just two are expected below.
    int width = -5;
    int height = -5;
    GetDisplaySize(nullptr, &width, &height);
    EXPECT_EQ(width, -5);
    EXPECT_EQ(height, -5);
    const std::vector<std::string> expected = {
        "[DisplayManager Initialize] called after creating handler",
        "DisplayConnection for mainScreen should be created with createWithWindow:andView:"};
    EXPECT_EQ(gDisplayAssertions, expected);
}

TEST(DisplayScreenScaleTest, NativeScaleWinsUnlessItIsNotANumber)
{
    PlatformScreen screen(320, 480, 2.0);
    screen.setNativeScale(true, 2.5);
    EXPECT_FLOAT_EQ(GetScreenScale(&screen), 2.5F);
    // A native scale that is not a number gives 1, not the ordinary scale of 2. The ordinary scale
    // is used only when the screen has no native scale, as in the last case, where 3.0 is ignored.
    screen.setNativeScale(true, std::numeric_limits<double>::quiet_NaN());
    EXPECT_FLOAT_EQ(GetScreenScale(&screen), 1.0F);
    screen.setNativeScale(false, 3.0);
    EXPECT_FLOAT_EQ(GetScreenScale(&screen), 2.0F);
}
} // namespace
