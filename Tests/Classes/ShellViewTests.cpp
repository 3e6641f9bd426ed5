// The application controller's views, controllers, orientation and frame
// loop, without an engine: the screen manager is the phone's, the engine is
// held paused so that frames never reach the player loop.

#include <gtest/gtest.h>

#include <cmath>

#include "Classes/DerozAppController.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DerozView.h"
#include "Classes/UI/DerozViewControllerBaseiOS.h"
#include "Classes/UI/OrientationSupport.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Classes/ShellTestSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
CGAffineTransform RotationByDegrees(const double degrees)
{
    return CGAffineTransformMakeRotation(degrees * M_PI / 180.0);
}

TEST(ShellStateTests, SystemVersionFlagsCompareNumerically)
{
    struct VersionCase
    {
        const char* version;
        bool flags[6]; // 7.0, 8.0, 8.1, 8.2, 9.0, 9.1
    };
    const VersionCase cases[] = {
        {"9.0.2", {true, true, true, true, true, false}},     {"10.0", {true, true, true, true, true, true}},
        {"7.1.2", {true, false, false, false, false, false}}, {"8.1", {true, true, true, false, false, false}},
        {"6.1", {false, false, false, false, false, false}},
    };
    for (const VersionCase& test : cases)
    {
        ResetShellState();
        DeviceProfile profile = GetDefaultDeviceProfile();
        std::snprintf(profile.systemVersion, sizeof(profile.systemVersion), "%s", test.version);
        SetDeviceProfile(profile);
        InitOSVersionFlags();
        const ShellState& state = GetShellState();
        const bool flags[6] = {state.systemAtLeast7_0, state.systemAtLeast8_0, state.systemAtLeast8_1,
                               state.systemAtLeast8_2, state.systemAtLeast9_0, state.systemAtLeast9_1};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(flags[i], test.flags[i]) << test.version << " flag " << i;
        for (const bool legacy : state.systemAtLeastLegacy)
            EXPECT_TRUE(legacy);
    }
    SetDeviceProfile(GetDefaultDeviceProfile());
    ResetShellState();
}

TEST(OrientationSupportTests, QuarterTurnsMoveBetweenTheFourOrientations)
{
    struct TurnCase
    {
        int degrees;
        int after[4]; // from orientations 1, 2, 3, 4
    };
    const TurnCase cases[] = {
        {0, {1, 2, 3, 4}}, {180, {2, 1, 4, 3}}, {-180, {2, 1, 4, 3}}, {90, {3, 4, 2, 1}}, {-90, {4, 3, 1, 2}},
    };
    for (const TurnCase& test : cases)
    {
        for (int orientation = 1; orientation <= 4; ++orientation)
            EXPECT_EQ(OrientationAfterTransform(orientation, RotationByDegrees(test.degrees)),
                      test.after[orientation - 1])
                << test.degrees << " from " << orientation;
    }
    // Between two orientations: the content of portrait turned to landscape right.
    EXPECT_EQ(OrientationAfterTransform(1, TransformBetweenOrientations(1, 3)), 3);
    EXPECT_EQ(OrientationAfterTransform(4, TransformBetweenOrientations(4, 2)), 2);

    // Unknown orientations stay, with a console line.
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(OrientationAfterTransform(0, RotationByDegrees(90)), 0);
    EXPECT_EQ(OrientationAfterTransform(5, RotationByDegrees(-90)), 5);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "rotation unhandled: 90\nrotation unhandled: -90\n");

    // Anything but a quarter turn breaks the rotation invariant.
    AssertionRecorder recorder;
    EXPECT_EQ(OrientationAfterTransform(1, RotationByDegrees(45)), 1);
    ASSERT_EQ(AssertionRecorder::Failures().size(), 1u);
    EXPECT_EQ(AssertionRecorder::Failures()[0],
              "OrientationAfterTransform Classes/UI/OrientationSupport:78 rotDeg == 0 || rotDeg == 90 || rotDeg == -90 "
              "|| rotDeg == 180 || rotDeg == -180");
    EXPECT_EQ(ClampOrientation(5), 1);
    EXPECT_EQ(ClampOrientation(0), 0);
}

TEST(OrientationSupportTests, OrientViewTurnsItsTransformAndBounds)
{
    ResetShellState();
    GetShellState().systemAtLeast8_0 = true;
    UIApplication::setStatusBarOrientation(1);
    UIViewController controller;
    UIView view(CGRect{{0, 0}, {320, 480}});
    OrientView(&controller, &view, 3);
    EXPECT_NEAR(view.bounds().size.width, 480.0, 1e-9);
    EXPECT_NEAR(view.bounds().size.height, 320.0, 1e-9);
    EXPECT_EQ(OrientationAfterTransform(1, view.transform()), 3);
    UIApplication::Reset();
    ResetShellState();
}

// A controller launched without an engine over the phone screen manager;
// build settings exist so that the engine can be held paused.
class ShellViewTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        ASSERT_TRUE(SetManagerInContext(kBuildSettings, Create<BuildSettings>()));
        ResetShellState();
        GetShellState().systemAtLeast7_0 = true;
        GetShellState().systemAtLeast8_0 = true;
        CreateScreenManager();
        // Frames stay out of the player loop.
        SetPlayerPause(kPlayerPaused, false);
        ASSERT_EQ(GetPlayerPause(), kPlayerPaused);
        m_Controller = NewWithLabel<DerozAppController>(MemoryLabel::Default);
        m_Controller->Init();
    }

    // Portrait unless the test asked for an orientation, as the engine's start does.
    void Launch()
    {
        if (GetScreenStateIPhone().requestedOrientation == 0)
            GetScreenManager().RequestOrientation(1);
        m_Controller->createWindowAndViews();
        ASSERT_NE(m_Controller->rootViewController(), nullptr);
    }

    void TearDown() override
    {
        DeleteWithLabel(m_Controller, MemoryLabel::Default);
        ReleaseRenderingAPIObjects();
        ResetRunLoop();
        ReleaseScreenManager();
        SetPlayerPause(kPlayerRunning, false);
        UIApplication::Reset();
        ResetViewControllerStatusBarCache();
        ResetShellState();
        SettingsManagerTest::TearDown();
    }

    DerozAppController* m_Controller = nullptr;
};

TEST_F(ShellViewTests, TheLaunchBuildsTheViewsForTheRequestedOrientation)
{
    GetScreenManager().RequestOrientation(1);
    Launch();
    // The only API the absent settings ask for is OpenGL ES 2.
    EXPECT_EQ(m_Controller->renderingAPI(), 2);
    EXPECT_STREQ(DerozRenderingView::layerClass(), "CAEAGLLayer");
    DerozViewControllerBase* const root = static_cast<DerozViewControllerBase*>(m_Controller->rootViewController());
    EXPECT_EQ(root->lockedOrientation(), 1);
    EXPECT_EQ(root->supportedInterfaceOrientations(), 2);
    EXPECT_EQ(m_Controller->interfaceOrientation(), 1);
    EXPECT_EQ(m_Controller->rootView(), m_Controller->derozView());
    EXPECT_EQ(root->view(), m_Controller->rootView());
    EXPECT_TRUE(m_Controller->window()->isKeyAndVisible());
    // The full-screen layout told the screen state the view's pixels.
    EXPECT_EQ(GetScreenManager().GetWidth(), 750);
    EXPECT_EQ(GetScreenManager().GetHeight(), 1334);
    EXPECT_EQ(GetScreenStateIPhone().currentOrientation, 1);
    // No information dictionary: no activity indicator, status bar hidden, dark style.
    EXPECT_EQ(m_Controller->activityIndicatorStyle(), -1);
    EXPECT_TRUE(root->prefersStatusBarHidden());
    EXPECT_EQ(root->preferredStatusBarStyle(), 0);
    EXPECT_EQ(m_Controller->derozDisplayLink(), nullptr);
    EXPECT_EQ(m_Controller->supportedInterfaceOrientationsForWindow(), 30);
}

TEST_F(ShellViewTests, APausedEngineRunsOnlyTheOrientationSurfaceAndKeyboardSteps)
{
    GetScreenManager().RequestOrientation(1);
    Launch();
    GetShellState().renderingReady = true;
    GetShellState().engineReady = true;
    // Auto-rotation off, the engine asks for landscape left.
    GetScreenManager().RequestOrientation(4);
    m_Controller->requestKeyboard();
    m_Controller->createDisplayLink();
    RunLoopAdvanceDisplayTick();
    RunLoopAdvanceDisplayTick();

    const DerozAppController::FrameSteps& steps = m_Controller->frameSteps();
    EXPECT_EQ(steps.orientationChecks, 1);
    EXPECT_EQ(steps.surfaceChecks, 1);
    EXPECT_EQ(steps.shellRequestDeliveries, 1);
    EXPECT_EQ(steps.renderedFrames, 0);
    EXPECT_EQ(m_Controller->keyboardShows(), 1);

    DerozViewControllerBase* const root = static_cast<DerozViewControllerBase*>(m_Controller->rootViewController());
    EXPECT_EQ(root->lockedOrientation(), 4);
    EXPECT_EQ(root->supportedInterfaceOrientations(), 16);
    EXPECT_EQ(UIApplication::statusBarOrientation(), 4);
    EXPECT_EQ(m_Controller->interfaceOrientation(), 4);
    EXPECT_EQ(m_Controller->derozView()->contentOrientation(), 4);
    // The window turned: the surface was rebuilt wide.
    EXPECT_EQ(GetScreenStateIPhone().currentOrientation, 4);
    EXPECT_EQ(GetScreenManager().GetWidth(), 1334);
    EXPECT_EQ(GetScreenManager().GetHeight(), 750);
    EXPECT_GE(m_Controller->mainDisplaySurface().builds, 1);
    // The old controller gave up the view.
    EXPECT_EQ(m_Controller->viewControllerForOrientation(1)->view(), nullptr);

    // Nothing more is asked: the next frame changes nothing.
    const int builds = m_Controller->mainDisplaySurface().builds;
    RunLoopAdvanceDisplayTick();
    RunLoopAdvanceDisplayTick();
    EXPECT_EQ(m_Controller->mainDisplaySurface().builds, builds);
    EXPECT_EQ(steps.orientationChecks, 2);
    EXPECT_EQ(m_Controller->keyboardShows(), 1);
}

TEST_F(ShellViewTests, FrameIntervalsFollowTheTargetFrameRate)
{
    Launch();
    // Unset at start: 30 frames per second.
    SetTargetFrameRate(-1);
    m_Controller->createDisplayLink();
    EXPECT_EQ(m_Controller->displayLink()->GetFrameInterval(), 2);
    EXPECT_FALSE(m_Controller->pumpsRunLoop());
    const int rates[] = {60, 45, 30, 20, 15, 120, 0, -1};
    const int intervals[] = {1, 1, 2, 3, 4, 1, 1, 1};
    for (size_t i = 0; i < std::size(rates); ++i)
    {
        m_Controller->callbackFramerateChange(rates[i]);
        EXPECT_EQ(m_Controller->displayLink()->GetFrameInterval(), intervals[i]) << rates[i];
        // Pumped at interval 1 on a device with more than one core.
        EXPECT_EQ(m_Controller->pumpsRunLoop(), intervals[i] == 1) << rates[i];
    }
    DeviceProfile single = GetDefaultDeviceProfile();
    single.processorCount = 1;
    SetDeviceProfile(single);
    m_Controller->callbackFramerateChange(60);
    EXPECT_FALSE(m_Controller->pumpsRunLoop());
    SetDeviceProfile(GetDefaultDeviceProfile());
}

TEST_F(ShellViewTests, AutoRotationUsesTheDefaultControllerWithinTheAllowedOrientations)
{
    ScreenManager& screen = GetScreenManager();
    screen.SetAllowedOrientation(kPortraitBit, true);
    screen.SetAllowedOrientation(kLandscapeRightBit, true);
    screen.RequestOrientation(kAutoRotation);
    Launch();
    // The game view joins the window; the paused engine renders nothing.
    m_Controller->showGameUI();
    EXPECT_TRUE(GetShellState().engineReady);
    EXPECT_EQ(m_Controller->frameSteps().renderedFrames, 0);
    UIViewController* const root = m_Controller->rootViewController();
    EXPECT_EQ(root, m_Controller->viewControllerForOrientation(0));
    // Portrait (mask 2) and orientation 4 (mask 16), which the landscape-right setting allows.
    EXPECT_EQ(root->supportedInterfaceOrientations(), 2 | 16);
    EXPECT_EQ(m_Controller->interfaceOrientation(), 1);

    // A size transition to an orientation the controller does not allow changes nothing.
    DerozViewControllerBase* const rotating = static_cast<DerozViewControllerBase*>(root);
    EXPECT_FALSE(rotating->viewWillTransitionToSize(CGSize{667, 375}, RotationByDegrees(90)));
    EXPECT_EQ(m_Controller->interfaceOrientation(), 1);
    EXPECT_EQ(m_Controller->derozView()->contentOrientation(), 1);
    // One it allows turns the interface and the content.
    EXPECT_TRUE(rotating->viewWillTransitionToSize(CGSize{667, 375}, RotationByDegrees(-90)));
    EXPECT_EQ(m_Controller->interfaceOrientation(), 4);
    EXPECT_EQ(m_Controller->derozView()->contentOrientation(), 4);
}

TEST_F(ShellViewTests, ContentOrientationFollowsTheReportedRotation)
{
    Launch();
    DerozView* const view = m_Controller->derozView();
    view->willRotateToOrientation(1, 0);
    EXPECT_EQ(view->contentOrientation(), 1);
    view->willRotateToOrientation(3, 1);
    EXPECT_EQ(view->contentOrientation(), 3);
    // Reported without a previous orientation, the new one is taken as it is.
    view->willRotateToOrientation(1, 0);
    view->willRotateToOrientation(3, 0);
    EXPECT_EQ(view->contentOrientation(), 3);
    // Orientations above 4 count as portrait.
    view->willRotateToOrientation(7, 0);
    EXPECT_EQ(view->contentOrientation(), 1);
}

// Unsupported overrides and misuse are assertion failures naming the file and line.
class DeprecatedOverridesController : public DerozAppController
{
public:
    bool respondsToSelector(const char*) const override { return true; }
};

TEST_F(ShellViewTests, MisuseIsAnAssertionFailureWithTheShellsText)
{
    AssertionRecorder recorder;
    {
        DeprecatedOverridesController deprecated;
        deprecated.Init();
    }
    GetScreenManager().RequestOrientation(2);
    Launch();
    EXPECT_EQ(m_Controller->createRootViewControllerForOrientation(0), nullptr);
    EXPECT_EQ(m_Controller->createDerozViewControllerForOrientation(7), nullptr);
    m_Controller->selectRenderingAPI();
    static_cast<DerozViewControllerBase*>(m_Controller->createAutorotatingDerozViewController())
        ->supportedInterfaceOrientations();

    const std::vector<std::string> expected = {
        "init Classes/DerozAppController:93 createDerozViewImpl is deprecated and will not be called. Override "
        "createDerozView",
        "init Classes/DerozAppController:96 createViewHierarchyImpl is deprecated and will not be called. Override "
        "willStartWithViewController",
        "init Classes/DerozAppController:99 createViewHierarchy is deprecated and will not be implemented. Use "
        "createUI",
        "createRootViewControllerForOrientation: Classes/UI/DerozAppController+ViewHandling:68 Bad "
        "UIInterfaceOrientation provided",
        "createDerozViewControllerForOrientation: Classes/UI/DerozAppController+ViewHandling:62 bad "
        "UIInterfaceOrientation provided",
        "selectRenderingAPI Classes/DerozAppController+Rendering:100 [DerozAppController selectRenderingApi] called "
        "twice",
        "supportedInterfaceOrientations Classes/UI/DerozViewControllerBaseiOS:112 DerozDefaultViewController should "
        "be used only if deroz is set to autorotate",
    };
    EXPECT_EQ(AssertionRecorder::Failures(), expected);
}

TEST_F(ShellViewTests, TheRenderingChoiceTriesTheListInOrder)
{
    const int attempts = NSBundle::GetFrameworkLoadAttempts();
    // Below 8.0 Metal is never asked for.
    GetShellState().systemAtLeast8_0 = false;
    const int metalThenGLES2[] = {4, 2};
    EXPECT_EQ(SelectRenderingAPIFrom(metalThenGLES2, 2), 2);
    EXPECT_EQ(NSBundle::GetFrameworkLoadAttempts(), attempts);
    // From 8.0 it is, and it is unavailable here: OpenGL ES 3 comes next.
    GetShellState().systemAtLeast8_0 = true;
    const int metalGLES3GLES2[] = {4, 3, 2};
    EXPECT_EQ(SelectRenderingAPIFrom(metalGLES3GLES2, 3), 3);
    EXPECT_EQ(NSBundle::GetFrameworkLoadAttempts(), attempts + 1);
    // OpenGL ES 3 needs 7.0.
    GetShellState().systemAtLeast7_0 = false;
    EXPECT_EQ(SelectRenderingAPIFrom(metalGLES3GLES2 + 1, 1), 0);
    EXPECT_EQ(SelectRenderingAPIFrom(nullptr, 0), 0);
}
} // namespace
