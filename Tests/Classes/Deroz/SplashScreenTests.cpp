#include <gtest/gtest.h>

#include <string>

#include "Classes/UI/SplashScreen.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
SplashScreenDevice MakeSplashDevice(const bool phone, const double width, const double height, const double scale)
{
    return SplashScreenDevice{phone, width, height, scale, true, true};
}

TEST(SplashScreenNamesTest, LaunchArtworkNamesFollowTheDevice)
{
    // A 667-point phone, portrait only, no launch storyboard, system 9.
    const SplashScreenDevice phone667 = MakeSplashDevice(true, 375, 667, 3.0);
    const SplashScreenFlags portraitOnly = ComputeSplashScreenFlags(phone667, true, false, true, true, nullptr);
    EXPECT_FALSE(portraitOnly.perOrientationArtwork);
    EXPECT_FALSE(portraitOnly.landscapeRight);
    EXPECT_EQ(SplashSupportedOrientations(portraitOnly), 2);
    EXPECT_STREQ(SplashAssetImageName(phone667), "LaunchImage~667h");
    const char* const noSuffix = SplashOrientationSuffix(portraitOnly, 1);
    EXPECT_STREQ(noSuffix, "");
    EXPECT_STREQ(SplashLaunchImageFileName(phone667, noSuffix).c_str(), "LaunchImage-800-667h@2x");

    // An iPad on system 9 showing landscape, with per-orientation artwork.
    const SplashScreenDevice pad = MakeSplashDevice(false, 1024, 768, 2.0);
    const SplashScreenFlags padFlags = ComputeSplashScreenFlags(pad, true, true, true, true, nullptr);
    EXPECT_TRUE(padFlags.perOrientationArtwork);
    EXPECT_STREQ(SplashAssetImageName(pad), "LaunchImage~iPad");
    EXPECT_STREQ(SplashLaunchImageFileName(pad, SplashOrientationSuffix(padFlags, 3)).c_str(),
                 "LaunchImage-700-Landscape@2x~ipad");

    // A 736-point phone has artwork per orientation.
    const SplashScreenDevice phone736 = MakeSplashDevice(true, 414, 736, 3.0);
    const SplashScreenFlags flags736 = ComputeSplashScreenFlags(phone736, true, false, true, true, nullptr);
    EXPECT_TRUE(flags736.perOrientationArtwork);
    EXPECT_STREQ(SplashOrientationSuffix(flags736, 1), "-Portrait");
    EXPECT_STREQ(SplashOrientationSuffix(flags736, 4), "-Landscape");
    EXPECT_STREQ(SplashLaunchImageFileName(phone736, "-Portrait").c_str(), "LaunchImage-800-Portrait-736h@3x");

    struct Case
    {
        SplashScreenDevice device;
        const char* file;
    };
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
    EXPECT_FALSE(ComputeSplashScreenFlags(phone, true, false, false, false, "LaunchScreen").launchNib);
    EXPECT_TRUE(ComputeSplashScreenFlags(phone, true, false, false, false, "LaunchScreen-iPhone").launchNib);
    EXPECT_FALSE(ComputeSplashScreenFlags(phone, true, false, false, false, "LaunchScreen-iPad").launchNib);

    // A landscape launch nib keeps landscape right only.
    const SplashScreenFlags landscape =
        ComputeSplashScreenFlags(phone, false, false, true, true, "LaunchScreen-iPhone");
    EXPECT_TRUE(landscape.landscapeLaunch);
    EXPECT_TRUE(landscape.landscapeRight);
    EXPECT_FALSE(landscape.landscapeLeft);
}

TEST(ActivityIndicatorTest, ShownOnceForAStyleAndCentred)
{
    UIView* const parent = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {320, 480}});
    ShowActivityIndicator(parent, -1);
    EXPECT_EQ(GetActivityIndicator(), nullptr);

    ShowActivityIndicator(parent, 2);
    ActivityIndicator* const indicator = GetActivityIndicator();
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_EQ(indicator->superview(), parent);
    EXPECT_DOUBLE_EQ(indicator->frame().origin.x + indicator->frame().size.width / 2.0, 160.0);
    EXPECT_DOUBLE_EQ(indicator->frame().origin.y + indicator->frame().size.height / 2.0, 240.0);
    ShowActivityIndicator(parent, 0);
    EXPECT_EQ(GetActivityIndicator(), indicator);

    HideActivityIndicator();
    EXPECT_EQ(GetActivityIndicator(), nullptr);
    EXPECT_TRUE(parent->subviews().empty());
    UIView::Destroy(parent);
}
} // namespace
