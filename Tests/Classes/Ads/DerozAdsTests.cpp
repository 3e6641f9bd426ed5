/*
 * Drives the native banners and interstitials directly through simulated UIKit views and checks
 * placement, visibility, engine pausing and reloading. The fixture supplies a parent view and
 * resets the process-wide state afterwards: pause, deferred events, notifications and screens.
 * Reloads after a view are queued on the run loop, so those tests must run a turn before they look
 * at the outcome.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/Ads/DerozAds.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// Ads over a 480 x 320 parent view; build settings exist so that the
// engine's pause state can change.
class DerozAdsTest : public SettingsManagerTest
{
protected:
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        ASSERT_TRUE(SetManagerInContext(kBuildSettings, Create<BuildSettings>()));
        m_Parent = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {480, 320}});
    }
    void TearDown() override
    {
        UIView::Destroy(m_Parent);
        // Runs turns until one finds nothing to do, so that work queued by a test is not left for
        // the next.
        while (RunLoopRunOneTurn() > 0)
        {
        }
        SetPlayerPause(kPlayerRunning, false);
        ResetDeferredPlatformEvents();
        NSNotificationCenter::Reset();
        PlatformScreens::Reset();
        SettingsManagerTest::TearDown();
    }
    // Frames store the top-left corner; the layout expectations are given as centres.
    static CGPoint Center(const UIView& view)
    {
        return CGPoint{view.frame().origin.x + view.frame().size.width / 2,
                       view.frame().origin.y + view.frame().size.height / 2};
    }
    UIView* m_Parent = nullptr;
};

TEST_F(DerozAdsTest, LayoutCodesPlaceBannersAndRectangles)
{
    struct Case
    {
        ADAdType type;
        int32_t layout;
        CGPoint center;
    };
    // Fixed centres follow from the parent size and half the ad size. A bottom banner lies at 320
    // - 25 = 295; a rectangle lies at 480 - 150 = 330 when right and at 320 - 125 = 195 when at
    // the bottom.
    const Case cases[] = {
        {ADAdTypeBanner, 1, {240, 295}},           // bottom centre
        {ADAdTypeBanner, 2, {240, 25}},            // only bit 0 counts: top
        {ADAdTypeBanner, 0xD, {240, 295}},         // horizontal bits ignored
        {ADAdTypeMediumRectangle, 9, {240, 195}},  // bottom centre
        {ADAdTypeMediumRectangle, 4, {330, 125}},  // top right
        {ADAdTypeMediumRectangle, 0xF, {100, 60}}, // the user centre
        {ADAdTypeMediumRectangle, -1, {100, 60}},  // fully manual
        {ADAdTypeBanner, -1, {240, 60}},           // manual banners stay centred
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.layout);
        DerozADBanner banner(m_Parent, c.layout, c.type);
        // Given in every case, so the fixed layouts are also shown to ignore the user centre.
        banner.positionForUserLayout(CGPoint{100, 60});
        banner.showBanner(true);
        EXPECT_EQ(banner.view()->superview(), m_Parent);
        // Exact comparison works because whole numbers and halves have exact floating-point
        // values.
        EXPECT_EQ(Center(*banner.view()).x, c.center.x);
        EXPECT_EQ(Center(*banner.view()).y, c.center.y);
    }
}

TEST_F(DerozAdsTest, AHiddenBannerStaysVisibleBelowTheParent)
{
    DerozADBanner banner(m_Parent, 1);
    banner.showBanner(true);
    banner.showBanner(false);
    EXPECT_FALSE(banner.view()->hidden());
    EXPECT_FALSE(banner.adVisible());
    // The centre lies one banner height below the parent's bottom edge: 370, which puts the top
    // edge at 370 - 25 = 345, out of sight.
    EXPECT_EQ(Center(*banner.view()).y, 320 + 50);

    // A failed load moves a shown banner off screen too.
    banner.showBanner(true);
    testing::internal::CaptureStdout();
    banner.view()->failToLoad("No ad inventory");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADBannerView error: No ad inventory\n");
    EXPECT_EQ(Center(*banner.view()).y, 320 + 50);

    // Rotations hide it and bring it back when shown.
    banner.showBanner(true);
    // The handlers are called directly with an empty notification; nothing is posted through the
    // notification centre.
    NSNotification note{"", nullptr, nullptr};
    banner.interfaceWillChangeOrientation(note);
    // Here the view's hidden flag does change, unlike with showBanner(false), which only moves the
    // view.
    EXPECT_TRUE(banner.view()->hidden());
    banner.interfaceDidChangeOrientation(note);
    EXPECT_FALSE(banner.view()->hidden());
}

TEST_F(DerozAdsTest, ABannerActionInsideTheApplicationPausesTheEngineUntilItEnds)
{
    DerozADBanner banner(m_Parent, 0);
    EXPECT_TRUE(banner.view()->tap(false));
    EXPECT_TRUE(IsPlayerPaused());
    banner.view()->finishAction();
    EXPECT_FALSE(IsPlayerPaused());

    // The argument says whether the action leaves the application; if it does, the engine is not
    // paused by the banner.
    EXPECT_TRUE(banner.view()->tap(true));
    EXPECT_FALSE(IsPlayerPaused());
    banner.view()->finishAction();
}

TEST_F(DerozAdsTest, InterstitialsReloadAfterViewsOnlyWithAutoReloadButAlwaysAfterFailures)
{
    UIViewController controller;
    for (const bool autoReload : {false, true})
    {
        SCOPED_TRACE(autoReload);
        DerozInterstitialAd ad(&controller, autoReload);
        // Kept to check below that the same ad is still in place before the run loop turns.
        ADInterstitialAd* const first = ad.interstitial();
        ASSERT_NE(first, nullptr);
        ad.show();
        EXPECT_EQ(first->presentedFrom(), &controller);
        EXPECT_TRUE(first->view(false));
        first->finishAction();
        EXPECT_EQ(ad.interstitial(), first); // the reload waits for the main queue
        RunLoopRunOneTurn();
        // Without auto reload the turn leaves no ad at all; with it there is one to show again.
        EXPECT_EQ(ad.interstitial() != nullptr, autoReload);
    }

    // The ads of the loop died with their scopes, so the live count at the end concerns this one
    // alone.
    DerozInterstitialAd ad(&controller, false);
    testing::internal::CaptureStdout();
    ad.interstitial()->fail("Service unavailable");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADInterstitialAd error: Service unavailable\n");
    // No run loop turn is needed here: an ad is present right after the failure, and the count of
    // one shows that no second ad stays beside it.
    EXPECT_NE(ad.interstitial(), nullptr);
    EXPECT_EQ(ADInterstitialAd::LiveCount(), 1);
}

TEST_F(DerozAdsTest, AReloadQueuedForAGoneInterstitialIsDropped)
{
    // The inner scope destroys the interstitial while its reload is still queued.
    UIViewController controller;
    {
        DerozInterstitialAd ad(&controller, true);
        ad.show();
        ad.interstitial()->finishAction();
    }
    EXPECT_EQ(ADInterstitialAd::LiveCount(), 0);
    // Runs the queued reload after its owner is gone; the count must stay at zero, so no new ad
    // may be made.
    RunLoopRunOneTurn();
    EXPECT_EQ(ADInterstitialAd::LiveCount(), 0);
}
} // namespace
