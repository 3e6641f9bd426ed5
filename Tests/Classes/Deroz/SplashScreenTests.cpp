/*
 * Checks which launch artwork or storyboard a device gets, how the splash behaves when the
 * interface turns, and that one activity indicator exists at a time. The name tests chain plain
 * calls: a device description gives flags, flags and an orientation give a suffix, and device and
 * suffix give a file name. The rotation tests write a bundle into a temporary folder, show the
 * splash through Start() and then call the controller's handlers directly. Orientation numbers are
 * those of UIInterfaceOrientation: 1 is portrait, 3 landscape right, 4 landscape left.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Classes/ShellState.h"
#include "Classes/UI/SplashScreen.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Sets both trailing flags to true, as for system 9. The last two table entries below build the
// device directly with both false, and their file names lose the version number, as in
// "LaunchImage~ipad".
SplashScreenDevice MakeSplashDevice(const bool phone, const double width, const double height, const double scale)
{
    return SplashScreenDevice{phone, width, height, scale, true, true};
}

TEST(SplashScreenNamesTest, LaunchArtworkNamesFollowTheDevice)
{
    // A 667-point phone, portrait only, no launch storyboard, system 9.
    const SplashScreenDevice phone667 = MakeSplashDevice(true, 375, 667, 3.0);
    // Portrait and both landscapes are allowed by the arguments, yet a phone with neither
    // per-orientation artwork nor a launch nib is cut down to portrait.
    const SplashScreenFlags portraitOnly = ComputeSplashScreenFlags(phone667, true, false, true, true, nullptr);
    EXPECT_FALSE(portraitOnly.perOrientationArtwork);
    EXPECT_FALSE(portraitOnly.landscapeRight);
    // A bit mask with one bit per orientation: portrait is 1, and 1 << 1 gives 2.
    EXPECT_EQ(SplashSupportedOrientations(portraitOnly), 2);
    EXPECT_STREQ(SplashAssetImageName(phone667), "LaunchImage~667h");
    const char* const noSuffix = SplashOrientationSuffix(portraitOnly, 1);
    EXPECT_STREQ(noSuffix, "");
    // The scale of 3.0 does not reach this name: 667-point artwork is @2x, while the 736-point
    // phone below gets @3x at the same scale.
    EXPECT_STREQ(SplashLaunchImageFileName(phone667, noSuffix).c_str(), "LaunchImage-800-667h@2x");

    // An iPad on system 9 showing landscape, with per-orientation artwork.
    const SplashScreenDevice pad = MakeSplashDevice(false, 1024, 768, 2.0);
    const SplashScreenFlags padFlags = ComputeSplashScreenFlags(pad, true, true, true, true, nullptr);
    EXPECT_TRUE(padFlags.perOrientationArtwork);
    // The asset name ends in "~iPad" but the file name in "~ipad"; the comparisons are
    // case-sensitive, so the difference matters.
    EXPECT_STREQ(SplashAssetImageName(pad), "LaunchImage~iPad");
    // Orientation 3 gives "-Landscape", which goes between the version and the scale: LaunchImage,
    // -700, -Landscape, @2x, ~ipad.
    EXPECT_STREQ(SplashLaunchImageFileName(pad, SplashOrientationSuffix(padFlags, 3)).c_str(),
                 "LaunchImage-700-Landscape@2x~ipad");

    // A 736-point phone has artwork per orientation.
    const SplashScreenDevice phone736 = MakeSplashDevice(true, 414, 736, 3.0);
    const SplashScreenFlags flags736 = ComputeSplashScreenFlags(phone736, true, false, true, true, nullptr);
    EXPECT_TRUE(flags736.perOrientationArtwork);
    EXPECT_STREQ(SplashOrientationSuffix(flags736, 1), "-Portrait");
    // Orientation 4 shares its suffix with 3 on the iPad above, so one picture serves both
    // landscapes.
    EXPECT_STREQ(SplashOrientationSuffix(flags736, 4), "-Landscape");
    EXPECT_STREQ(SplashLaunchImageFileName(phone736, "-Portrait").c_str(), "LaunchImage-800-Portrait-736h@3x");

    struct Case
    {
        SplashScreenDevice device;
        const char* file;
    };
    // With an empty suffix the other parts show on their own: 568 points add a height, 480 points
    // do not, and scale 1.0 leaves out the @ part.
    const Case files[] = {
        {MakeSplashDevice(true, 320, 568, 2.0), "LaunchImage-700-568h@2x"},
        {MakeSplashDevice(true, 320, 480, 1.0), "LaunchImage-700"},
        {SplashScreenDevice{true, 320, 480, 2.0, false, false}, "LaunchImage@2x"},
        {SplashScreenDevice{false, 1024, 768, 1.0, false, false}, "LaunchImage~ipad"},
    };
    for (const Case& test : files)
        EXPECT_STREQ(SplashLaunchImageFileName(test.device, "").c_str(), test.file);
}

TEST(SplashScreenNamesTest, OnlyTheDeviceSpecificStoryboardCounts)
{
    const SplashScreenDevice phone = MakeSplashDevice(true, 375, 667, 2.0);
    // On a phone neither the bare name nor the iPad one counts as a launch nib; the name must end
    // in the device's own kind.
    EXPECT_FALSE(ComputeSplashScreenFlags(phone, true, false, false, false, "LaunchScreen").launchNib);
    EXPECT_TRUE(ComputeSplashScreenFlags(phone, true, false, false, false, "LaunchScreen-iPhone").launchNib);
    EXPECT_FALSE(ComputeSplashScreenFlags(phone, true, false, false, false, "LaunchScreen-iPad").launchNib);

    // A landscape launch nib keeps landscape right only.
    const SplashScreenFlags landscape =
        ComputeSplashScreenFlags(phone, false, false, true, true, "LaunchScreen-iPhone");
    // Portrait is not allowed here, so the launch itself is landscape. Both landscapes were passed
    // in, and the nib reduces them to one.
    EXPECT_TRUE(landscape.landscapeLaunch);
    EXPECT_TRUE(landscape.landscapeRight);
    EXPECT_FALSE(landscape.landscapeLeft);
}

// A bundle with launch artwork and the supported orientations, on a device
// of the given model and screen, system 9.
class SplashRotationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_Folder);
        ResetShellState();
        // Start on the path for system 8.0 and later; a test that wants the older handlers clears
        // systemAtLeast8_0 itself.
        GetShellState().systemAtLeast7_0 = true;
        GetShellState().systemAtLeast8_0 = true;
        UIApplication::setStatusBarOrientation(1);
    }
    void TearDown() override
    {
        // The splash was shown over m_Window, so it is hidden before the window is destroyed.
        HideSplashScreen();
        // Null if the test never got as far as creating the window in Start().
        if (m_Window != nullptr)
            UIView::Destroy(m_Window);
        NSBundle::SetMainBundlePath("");
        NSBundle::ResetMainBundle();
        SetDeviceProfile(GetDefaultDeviceProfile());
        UIApplication::setStatusBarOrientation(1);
        ResetShellState();
        // With an error code, remove_all() reports a failed deletion there instead of throwing out
        // of TearDown.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // Builds the bundle, then shows the splash. The orientations are pasted between JSON brackets
    // as they are, so callers pass them quoted and separated by commas. Profile, files and bundle
    // path must be in place before ShowSplashScreen(), which picks the artwork from them.
    void Start(const char* model, const double width, const double height, const char* orientations,
               std::initializer_list<const char*> artwork)
    {
        DeviceProfile profile = GetDefaultDeviceProfile();
        std::snprintf(profile.model, sizeof(profile.model), "%s", model);
        profile.screenWidth = width;
        profile.screenHeight = height;
        profile.screenScale = 2.0;
        SetDeviceProfile(profile);
        Write("Info.json", (std::string(R"({"UISupportedInterfaceOrientations": [)") + orientations + "]}").c_str());
        // Empty files are enough, as the tests compare artwork names and not pictures.
        for (const char* name : artwork)
            Write(name, "");
        NSBundle::SetMainBundlePath(m_Folder.string().c_str());
        m_Window = NewWithLabel<UIWindow>(MemoryLabel::Default, CGRect{{0, 0}, {width, height}});
        ShowSplashScreen(m_Window);
        ASSERT_NE(SplashScreen::Instance(), nullptr);
    }

    // Relies on the folder that SetUp created; "wb" replaces a file of the same name.
    void Write(const char* name, const char* text) const
    {
        FILE* const file = std::fopen((m_Folder / name).string().c_str(), "wb");
        std::fputs(text, file);
        std::fclose(file);
    }

    static std::string Artwork() { return std::filesystem::path(SplashScreen::Instance()->artworkPath()).filename(); }
    // A rotation matrix holds the cosine in a and the sine in b, so atan2(b, a) recovers the
    // angle. Rounding to whole degrees removes floating-point residue, which allows exact
    // comparison with 90.0 or 0.0.
    static double TurnInDegrees(const UIView& view)
    {
        return std::round(std::atan2(view.transform().b, view.transform().a) * 180.0 / M_PI);
    }

    // Tests run with the same seed share this path, so TearDown has to delete it: artwork left
    // over from one test could be found by the next.
    std::filesystem::path m_Folder =
        std::filesystem::temp_directory_path() /
        ("deroz-splash-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    UIWindow* m_Window = nullptr;
};

TEST_F(SplashRotationTest, ArtworkPerOrientationFollowsTheInterface)
{
    Start("iPad5,3", 768, 1024, R"("UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeRight")",
          {"LaunchImage-700-Portrait@2x~ipad.png", "LaunchImage-700-Landscape@2x~ipad.png"});
    EXPECT_EQ(Artwork(), "LaunchImage-700-Portrait@2x~ipad.png");

    // A quarter turn to landscape right: the artwork follows, upright.
    SplashScreenController* const controller = SplashScreenController::Instance();
    EXPECT_TRUE(controller->viewWillTransitionToSize(CGSize{1024, 768}, CGAffineTransformMakeRotation(M_PI / 2)));
    // Nothing in the test sets this; the transition call itself moved the status bar from 1 to 3.
    EXPECT_EQ(UIApplication::statusBarOrientation(), 3);
    EXPECT_EQ(Artwork(), "LaunchImage-700-Landscape@2x~ipad.png");
    // Landscape artwork needs no counter-turn, so the view stays at 0 degrees and its width goes
    // from 768 to 1024.
    EXPECT_EQ(TurnInDegrees(*SplashScreen::Instance()), 0.0);
    EXPECT_EQ(SplashScreen::Instance()->bounds().size.width, 1024.0);
    // Before system 8.0 the will-rotate handler picks the artwork.
    controller->willRotateToInterfaceOrientation(1);
    EXPECT_EQ(Artwork(), "LaunchImage-700-Portrait@2x~ipad.png");
    controller->didRotateFromInterfaceOrientation(3);
    EXPECT_EQ(TurnInDegrees(*SplashScreen::Instance()), 0.0);
}

TEST_F(SplashRotationTest, ArtworkWithoutOrientationsStaysAsLaunched)
{
    Start("iPhone8,1", 375, 667, R"("UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft")",
          {"LaunchImage-800-667h@2x.png"});
    EXPECT_EQ(Artwork(), "LaunchImage-800-667h@2x.png");

    // The interface turns to landscape: the splash turns back against it and
    // keeps its portrait bounds and artwork.
    SplashScreenController* const controller = SplashScreenController::Instance();
    EXPECT_TRUE(controller->viewWillTransitionToSize(CGSize{667, 375}, CGAffineTransformMakeRotation(M_PI / 2)));
    // Held across the turns that follow, which relies on the controller turning this same view and
    // not replacing it.
    SplashScreen& splash = *SplashScreen::Instance();
    EXPECT_EQ(Artwork(), "LaunchImage-800-667h@2x.png");
    // Checks the size of the turn and leaves its direction open.
    EXPECT_EQ(std::fabs(TurnInDegrees(splash)), 90.0);
    EXPECT_DOUBLE_EQ(splash.bounds().size.width, 375.0);
    EXPECT_DOUBLE_EQ(splash.bounds().size.height, 667.0);
    // And back upright.
    EXPECT_TRUE(controller->viewWillTransitionToSize(CGSize{375, 667}, CGAffineTransformMakeRotation(-M_PI / 2)));
    // The second quarter turn cancels the first, 90 - 90 = 0; a turn added the wrong way would
    // show 180.
    EXPECT_EQ(TurnInDegrees(splash), 0.0);
    EXPECT_DOUBLE_EQ(splash.bounds().size.width, 375.0);

    // Before system 8.0: the did-rotate handler turns it, will-rotate keeps
    // the artwork.
    GetShellState().systemAtLeast8_0 = false;
    // No transition call moves the status bar in this part, so the test sets it by hand before the
    // handlers run.
    UIApplication::setStatusBarOrientation(3);
    controller->willRotateToInterfaceOrientation(3);
    EXPECT_EQ(Artwork(), "LaunchImage-800-667h@2x.png");
    controller->didRotateFromInterfaceOrientation(1);
    EXPECT_EQ(TurnInDegrees(splash), 0.0);
}

TEST(ActivityIndicatorTest, ShownOnceForAStyleAndCentred)
{
    UIView* const parent = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {320, 480}});
    // A style of -1 asks for no indicator, so none is created.
    ShowActivityIndicator(parent, -1);
    EXPECT_EQ(GetActivityIndicator(), nullptr);

    ShowActivityIndicator(parent, 2);
    ActivityIndicator* const indicator = GetActivityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->superview(), parent);
    // Origin plus half the size is the centre, whatever size the style has: 320 / 2 = 160 across
    // and 480 / 2 = 240 down.
    EXPECT_DOUBLE_EQ(indicator->frame().origin.x + indicator->frame().size.width / 2.0, 160.0);
    EXPECT_DOUBLE_EQ(indicator->frame().origin.y + indicator->frame().size.height / 2.0, 240.0);
    // Another style while one is shown neither replaces the indicator nor adds a second.
    ShowActivityIndicator(parent, 0);
    EXPECT_EQ(GetActivityIndicator(), indicator);

    // Hiding takes the indicator out of its parent and clears the global pointer, here before the
    // parent is destroyed.
    HideActivityIndicator();
    EXPECT_EQ(GetActivityIndicator(), nullptr);
    EXPECT_TRUE(parent->subviews().empty());
    UIView::Destroy(parent);
}
} // namespace
