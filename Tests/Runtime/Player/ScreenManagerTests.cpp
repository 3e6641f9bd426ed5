/*
 * Checks how screen requests are stored, completed and applied, first on the shared screen manager
 * logic and then on the phone version. The base tests use the fixture's CountingScreenManager,
 * which records what was applied, while the phone tests build a ScreenManagerIPhone whose answers
 * come from a process-wide screen state fed by surface notifications. A recording device stands
 * behind both through the installed platform table. Since the platform, the screen state and the
 * process-wide manager outlive a test, the fixture resets all three after each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Screen/ScreenPlatform.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// A device that records what the screen managers ask of it.
struct RecordingScreenDevice
{
    float dpi = 264.0f;
    bool idleTimer = true;
    int rotationChecks = 0;
};
// The platform functions below capture nothing, so they reach the recorded values through this
// global.
RecordingScreenDevice gRecordingScreenDevice;

// The entries are matched by position, so their order must follow the order of the fields in
// ScreenPlatform.
const ScreenPlatform kRecordingScreenPlatform = {
    [] { return gRecordingScreenDevice.dpi; },
    [] { return gRecordingScreenDevice.idleTimer; },
    [](const bool enabled) { gRecordingScreenDevice.idleTimer = enabled; },
    [] { ++gRecordingScreenDevice.rotationChecks; },
};

class ScreenManagerTests : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        // A fresh value drops the counts and the idle timer state of the test before.
        gRecordingScreenDevice = RecordingScreenDevice();
        SetScreenPlatform(&kRecordingScreenPlatform);
    }

    void TearDown() override
    {
        SetScreenPlatform(nullptr);
        ResetScreenStateIPhone();
        // Most tests create no process-wide manager and the last one releases its own, so this
        // call has to work when there is none.
        ReleaseScreenManager();
        SettingsManagerTest::TearDown();
    }

    CountingScreenManager m_Screen;
};
} // namespace

TEST_F(ScreenManagerTests, NothingRequestedAppliesNothing)
{
    EXPECT_FALSE(m_Screen.ApplyPendingResolution());
    EXPECT_EQ(m_Screen.immediateCalls, 0);
}

TEST_F(ScreenManagerTests, ARequestFillsWhatItLeavesFromTheCurrentStateAndIsAppliedOnce)
{
    m_Screen.SetFullScreenState(true);
    // -1 means not given. Only the width is requested here, so the height 768, the refresh rate 50
    // and full screen are taken from the current state.
    m_Screen.RequestResolution(640, -1, -1, -1);
    EXPECT_TRUE(m_Screen.ApplyPendingResolution());
    EXPECT_EQ(m_Screen.immediateCalls, 1);
    EXPECT_EQ(m_Screen.lastApplied.width, 640);
    EXPECT_EQ(m_Screen.lastApplied.height, 768);
    EXPECT_EQ(m_Screen.lastApplied.refreshRate, 50);
    EXPECT_TRUE(m_Screen.lastFullScreen);
    // All four requested values were cleared.
    EXPECT_FALSE(m_Screen.ApplyPendingResolution());
    EXPECT_EQ(m_Screen.immediateCalls, 1);

    // Full screen only when the request says 1; a later request overwrites.
    m_Screen.RequestResolution(-1, 300, 1, -1);
    // The later request replaces the earlier one whole, including the sides it leaves out: the
    // height of 300 is forgotten and the current 768 is applied.
    m_Screen.RequestResolution(-1, -1, 0, 30);
    EXPECT_TRUE(m_Screen.ApplyPendingResolution());
    EXPECT_EQ(m_Screen.lastApplied.height, 768);
    EXPECT_EQ(m_Screen.lastApplied.refreshRate, 30);
    EXPECT_FALSE(m_Screen.lastFullScreen);

    // Reapplying requests the present state again.
    m_Screen.width = 800;
    // The full screen state set at the start is still on, because applying the request with 0 did
    // not change it in this manager. Reapplying therefore brings full screen back, along with the
    // new width.
    m_Screen.ReapplyResolution();
    EXPECT_TRUE(m_Screen.ApplyPendingResolution());
    EXPECT_EQ(m_Screen.lastApplied.width, 800);
    EXPECT_EQ(m_Screen.lastApplied.height, 768);
    EXPECT_TRUE(m_Screen.lastFullScreen);
}

TEST_F(ScreenManagerTests, TheAllowedOrientationsComeFromThePlayerSettings)
{
    PlayerSettings* const settings = Create<PlayerSettings>();
    ASSERT_TRUE(SetManagerInContext(kPlayerSettings, settings));
    struct MaskCase
    {
        bool portrait;
        bool upsideDown;
        bool landscapeRight;
        bool landscapeLeft;
        // Landscape right adds 8, landscape left adds 4 and the two portrait flags together add 3,
        // so all four give 15. The columns list right before left, the reverse of their bit order.
        int mask;
    };
    const MaskCase cases[] = {
        {false, false, false, false, 0}, {false, false, true, false, 8}, {false, false, false, true, 4},
        {true, true, false, false, 3},   {true, true, true, true, 15},
    };
    for (const MaskCase& testCase : cases)
    {
        settings->allowedAutorotateToPortrait = testCase.portrait;
        settings->allowedAutorotateToPortraitUpsideDown = testCase.upsideDown;
        settings->allowedAutorotateToLandscapeRight = testCase.landscapeRight;
        settings->allowedAutorotateToLandscapeLeft = testCase.landscapeLeft;
        // The settings are plain fields, so a change to them has no effect until this call reads
        // them again.
        m_Screen.SetOrientationsFromPlayerSettings();
        EXPECT_EQ(m_Screen.GetAllowedOrientations(), testCase.mask);
    }
    // Every change asks the device to evaluate its orientation again.
    EXPECT_EQ(gRecordingScreenDevice.rotationChecks, 4 * static_cast<int>(std::size(cases)));
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(ScreenManagerTests, OrientationIndicesMapToOrientationCodes)
{
    const int expected[] = {kPortrait, kPortraitUpsideDown, kLandscapeRight, kLandscapeLeft};
    for (int index = 0; index < 4; ++index)
    {
        m_Screen.RequestOrientationFromIndex(index);
        EXPECT_EQ(m_Screen.GetRequestedOrientation(), expected[index]);
    }
    // Indices outside 0 to 3 are ignored, so the request made by index 3 in the loop stays in
    // place.
    m_Screen.RequestOrientationFromIndex(4);
    m_Screen.RequestOrientationFromIndex(-1);
    EXPECT_EQ(m_Screen.GetRequestedOrientation(), kLandscapeLeft);
}

TEST_F(ScreenManagerTests, CursorLockAndVisibility)
{
    m_Screen.lockMode = 1;
    m_Screen.SetAllowCursorLock(true);
    EXPECT_EQ(m_Screen.lockMode, 1);
    m_Screen.SetCursorInsideWindow(true);
    EXPECT_TRUE(m_Screen.GetCursorInsideWindow());
    EXPECT_EQ(m_Screen.systemCursorVisible, 0);

    // Withdrawing the permission also ends a lock in force: the mode drops from 1 to 0.
    m_Screen.SetAllowCursorLock(false);
    EXPECT_EQ(m_Screen.lockMode, 0);
    EXPECT_FALSE(m_Screen.GetAllowCursorLock());
    m_Screen.SetCursorInsideWindow(false);
    EXPECT_EQ(m_Screen.systemCursorVisible, 1);
}

TEST_F(ScreenManagerTests, ThePhoneManagerAnswersFromItsScreenState)
{
    ResetScreenStateIPhone();
    ScreenManagerIPhone phone;
    // The notification is what gives the phone its size; it returns the orientation settled on,
    // here unchanged because a tall surface already suits portrait.
    EXPECT_EQ(NotifySurfaceSizeChanged(640, 1136, kPortrait), kPortrait);
    EXPECT_EQ(phone.GetWidth(), 640);
    EXPECT_EQ(phone.GetHeight(), 1136);
    EXPECT_EQ(phone.GetDPI(), 264.0f);
    const Resolution current = phone.GetCurrentResolution();
    EXPECT_EQ(current.width, 640);
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_TRUE(phone.GetResolutions().empty());

    // -1 keeps the device awake; any other value (-2 too) lets the idle timer run.
    EXPECT_EQ(phone.GetSleepTimeout(), 15);
    phone.SetSleepTimeout(-1);
    EXPECT_FALSE(gRecordingScreenDevice.idleTimer);
    EXPECT_EQ(phone.GetSleepTimeout(), -1);
    // The value itself is not kept. With the idle timer running the getter reports 15, so -2 reads
    // back as 15.
    phone.SetSleepTimeout(-2);
    EXPECT_TRUE(gRecordingScreenDevice.idleTimer);
    EXPECT_EQ(phone.GetSleepTimeout(), 15);

    // Setting the orientation directly changes nothing and says so.
    {
        // The inner block limits the capture to this one call, whose message is expected.
        LogCapture console;
        phone.SetScreenOrientation(kLandscapeLeft);
        EXPECT_EQ(console.Text(), "DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n");
    }
    EXPECT_EQ(phone.GetScreenOrientation(), kPortrait);
    EXPECT_EQ(phone.SetResolutionImmediate(1, 1, true, 60), true);
}

TEST_F(ScreenManagerTests, PhoneRequestsAreStoredToSuitTheOrientation)
{
    ResetScreenStateIPhone();
    ScreenManagerIPhone phone;
    NotifySurfaceSizeChanged(750, 1334, kPortrait);

    // 1280 x 720 while portrait is kept as 720 x 1280; the rebuilt surface
    // then sets the screen to it, whatever the view's pixels.
    phone.RequestResolution(1280, 720, 1, -1);
    int width = 0;
    int height = 0;
    GetRequestedRenderSize(&width, &height);
    EXPECT_EQ(width, 720);
    EXPECT_EQ(height, 1280);
    // The view was announced as 750 x 1334, yet the screen now reports the 720 x 1280 that was
    // rendered.
    SetScreenSizeFromSurface(width, height);
    EXPECT_EQ(phone.GetWidth(), 720);
    EXPECT_EQ(phone.GetHeight(), 1280);

    // Turning the request turns the size; automatic rotation keeps the current orientation.
    phone.RequestOrientation(kLandscapeLeft);
    EXPECT_EQ(GetScreenStateIPhone().requestedWidth, 1280);
    EXPECT_EQ(GetScreenOrientationRequestedByEngine(), kLandscapeLeft);
    EXPECT_FALSE(IsAutoRotationEnabled());
    // Two answers differ from here on: the manager still reports automatic rotation as the
    // request, while the engine's request resolves to portrait, the current orientation. That
    // turns 1280 x 720 back to 720 x 1280.
    phone.RequestOrientation(kAutoRotation);
    EXPECT_TRUE(IsAutoRotationEnabled());
    EXPECT_EQ(GetScreenStateIPhone().requestedWidth, 720);
    EXPECT_EQ(GetScreenOrientationRequestedByEngine(), kPortrait);
    EXPECT_EQ(phone.GetRequestedOrientation(), kAutoRotation);

    // A side not given is never moved.
    phone.RequestResolution(640, -1, -1, -1);
    EXPECT_EQ(GetScreenStateIPhone().requestedWidth, 640);
    EXPECT_EQ(GetScreenStateIPhone().requestedHeight, -1);
}

TEST_F(ScreenManagerTests, SurfaceNotificationsTurnTheOrientationToTheSurfaceShape)
{
    struct SurfaceCase
    {
        int width;
        int height;
        int orientation;
        int expected;
    };
    // A wide surface turns 1 into 3 and 2 into 4; a tall one turns 3 into 2 and 4 into 1. The two
    // mappings are not inverses: 1 goes to 3, but 3 goes to 2. An orientation that already fits is
    // kept, and so is any on a square surface, as 800 x 800 with 3 shows.
    const SurfaceCase cases[] = {
        {1136, 640, 1, 3}, {1136, 640, 2, 4}, {640, 1136, 3, 2}, {640, 1136, 4, 1},
        {640, 1136, 1, 1}, {1136, 640, 4, 4}, {800, 800, 3, 3},
    };
    for (const SurfaceCase& test : cases)
    {
        // Starting each case from a fresh state keeps the orientation of the case before from
        // influencing the result.
        ResetScreenStateIPhone();
        EXPECT_EQ(NotifySurfaceSizeChanged(test.width, test.height, test.orientation), test.expected)
            << test.width << "x" << test.height << " " << test.orientation;
        EXPECT_EQ(GetScreenStateIPhone().currentOrientation, test.expected);
        EXPECT_EQ(GetScreenStateIPhone().requestedOrientation, test.expected);
        EXPECT_EQ(GetScreenStateIPhone().screenWidth, test.width);
    }

    // Orientation 0 stores only the surface and the orientation.
    ResetScreenStateIPhone();
    NotifySurfaceSizeChanged(1136, 640, 1);
    // The wide notification before it left a screen width of 1136 and a requested orientation of
    // 3. Both survive, while the surface width becomes 100 and the current orientation 0.
    EXPECT_EQ(NotifySurfaceSizeChanged(100, 200, 0), 0);
    const ScreenStateIPhone& state = GetScreenStateIPhone();
    EXPECT_EQ(state.surfaceWidth, 100);
    EXPECT_EQ(state.currentOrientation, 0);
    EXPECT_EQ(state.screenWidth, 1136);
    EXPECT_EQ(state.requestedOrientation, 3);
}

TEST_F(ScreenManagerTests, TheProcessWideManagerIsThePhoneManager)
{
    SetScreenPlatform(nullptr);
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    // This size is stored before the manager exists, so the width of 0 read below shows that
    // creating the manager resets the state.
    NotifySurfaceSizeChanged(1136, 640, 3);
    CreateScreenManager();
    ScreenManager& screen = GetScreenManager();
    // A new manager starts from a fresh screen state, on the stand-in device.
    EXPECT_EQ(screen.GetWidth(), 0);
    EXPECT_EQ(screen.GetDPI(), 326.0f);
    EXPECT_EQ(GetScreenStateIPhone().requestedWidth, -1);
    // The call goes through the base class reference, and the phone's state changes, which shows
    // which manager was created.
    screen.RequestOrientation(kLandscapeRight);
    EXPECT_EQ(GetScreenOrientationRequestedByEngine(), kLandscapeRight);
    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
}
