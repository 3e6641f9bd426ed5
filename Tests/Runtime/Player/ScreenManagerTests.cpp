#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Screen/ScreenPlatform.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// A device that records what the screen managers ask of it.
struct RecordingScreenDevice
{
    int width = 640;
    int height = 1136;
    float dpi = 264.0f;
    int orientation = kPortrait;
    bool idleTimer = true;
    int rotationChecks = 0;
    std::vector<std::string> calls;
};
RecordingScreenDevice gRecordingScreenDevice;

const ScreenPlatform kRecordingScreenPlatform = {
    [] { return gRecordingScreenDevice.width; },
    [] { return gRecordingScreenDevice.height; },
    [] { return gRecordingScreenDevice.dpi; },
    [] { return gRecordingScreenDevice.orientation; },
    [](const int orientation) { gRecordingScreenDevice.calls.push_back("orientation " + std::to_string(orientation)); },
    [](const int width, const int height)
    { gRecordingScreenDevice.calls.push_back("surface " + std::to_string(width) + "x" + std::to_string(height)); },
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
        gRecordingScreenDevice = RecordingScreenDevice();
        SetScreenPlatform(&kRecordingScreenPlatform);
    }

    void TearDown() override
    {
        SetScreenPlatform(nullptr);
        SetScreenDeviceProfile(GetDefaultScreenDeviceProfile());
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
    m_Screen.RequestResolution(-1, -1, 0, 30);
    EXPECT_TRUE(m_Screen.ApplyPendingResolution());
    EXPECT_EQ(m_Screen.lastApplied.height, 768);
    EXPECT_EQ(m_Screen.lastApplied.refreshRate, 30);
    EXPECT_FALSE(m_Screen.lastFullScreen);

    // Reapplying requests the present state again.
    m_Screen.width = 800;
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

    m_Screen.SetAllowCursorLock(false);
    EXPECT_EQ(m_Screen.lockMode, 0);
    EXPECT_FALSE(m_Screen.GetAllowCursorLock());
    m_Screen.SetCursorInsideWindow(false);
    EXPECT_EQ(m_Screen.systemCursorVisible, 1);
}

TEST_F(ScreenManagerTests, ThePhoneManagerAsksTheDevice)
{
    ScreenManagerIPhone phone;
    EXPECT_EQ(phone.GetWidth(), 640);
    EXPECT_EQ(phone.GetHeight(), 1136);
    EXPECT_EQ(phone.GetDPI(), 264.0f);
    const Resolution current = phone.GetCurrentResolution();
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_EQ(phone.GetResolution().width, 640);
    EXPECT_TRUE(phone.GetResolutions().empty());

    EXPECT_EQ(phone.GetSleepTimeout(), 15);
    phone.SetSleepTimeout(-1);
    EXPECT_FALSE(gRecordingScreenDevice.idleTimer);
    EXPECT_EQ(phone.GetSleepTimeout(), -1);
    phone.SetSleepTimeout(30);
    EXPECT_EQ(phone.GetSleepTimeout(), 15);

    phone.RequestOrientation(kLandscapeLeft);
    gRecordingScreenDevice.orientation = kLandscapeLeft;
    EXPECT_EQ(phone.GetScreenOrientation(), kLandscapeLeft);
    phone.SetScreenOrientation(kPortrait);
    EXPECT_EQ(phone.GetScreenOrientation(), kLandscapeLeft);
    EXPECT_EQ(m_Log.Count("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n"), 1u);

    // The surface request suits the requested orientation; automatic
    // rotation takes the device's. A side not given is never moved.
    phone.RequestResolution(320, 480, 1, -1);
    phone.RequestOrientation(kPortrait);
    phone.RequestResolution(480, 320, 1, -1);
    phone.RequestOrientation(kAutoRotation);
    phone.RequestResolution(320, 480, -1, -1);
    phone.RequestResolution(640, -1, -1, -1);
    const std::vector<std::string> expected = {"orientation 3", "surface 480x320", "orientation 1", "surface 320x480",
                                               "orientation 5", "surface 480x320", "surface 640x-1"};
    EXPECT_EQ(gRecordingScreenDevice.calls, expected);

    // The platform re-creates the surface itself.
    EXPECT_TRUE(phone.ApplyPendingResolution());
    EXPECT_EQ(phone.GetWidth(), 640);
}

TEST_F(ScreenManagerTests, TheProcessWideManagerStartsOnTheStandInDevice)
{
    SetScreenPlatform(nullptr);
    SetScreenDeviceProfile(GetDefaultScreenDeviceProfile());
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
    CreateScreenManager();
    ScreenManager& screen = GetScreenManager();
    EXPECT_EQ(screen.GetWidth(), 750);
    EXPECT_EQ(screen.GetHeight(), 1334);
    EXPECT_EQ(screen.GetDPI(), 326.0f);
    EXPECT_EQ(screen.GetScreenOrientation(), kPortrait);

    // The stand-in turns at once, its surface with it, and takes surface requests as they come.
    screen.RequestOrientation(kLandscapeRight);
    EXPECT_EQ(screen.GetScreenOrientation(), kLandscapeRight);
    EXPECT_EQ(screen.GetWidth(), 1334);
    screen.RequestResolution(800, 600, -1, -1);
    EXPECT_EQ(screen.GetWidth(), 800);
    EXPECT_EQ(screen.GetHeight(), 600);
    screen.RequestResolution(-1, 300, -1, -1);
    EXPECT_EQ(screen.GetHeight(), 600);

    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManagerPtr(), nullptr);
}
