// The ads as scripts see them: platform events reach the managed callbacks on
// the next frame, the managed objects' finalizers free the native ads.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/Ads/DerozAds.h"
#include "Managed/Engine/Platform/ADBannerView.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Screens.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Managed/Engine/PlatformServiceTestSupport.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
using namespace PlatformServiceTestSupport;
namespace Scripts = DerozEngine::iOS;

// The engine image with its internal calls; build settings exist so that the
// engine's pause state can change.
class DerozAdsScriptTest : public SettingsManagerTest
{
protected:
    static void SetUpTestSuite() { SetUpServiceImage(); }
    void SetUp() override
    {
        SettingsManagerTest::SetUp();
        ASSERT_TRUE(SetManagerInContext(kBuildSettings, Create<BuildSettings>()));
        m_Parent = NewWithLabel<UIView>(MemoryLabel::Default, CGRect{{0, 0}, {480, 320}});
        // The journal and the event queue are shared by the tests, so leftovers must go before a
        // test raises its own events.
        Journal().clear();
        ResetDeferredPlatformEvents();
        InstallAdObjectHooks();
    }
    void TearDown() override
    {
        RemoveAdObjectHooks();
        UIView::Destroy(m_Parent);
        // The condition does the work: turns run until one reports that it ran nothing, so no
        // queued task reaches the next test.
        while (RunLoopRunOneTurn() > 0)
        {
        }
        // The managed events are static; a delegate left here would also be called in later tests.
        Scripts::ADBannerView::BannerWasClicked = nullptr;
        Scripts::ADBannerView::BannerWasLoaded = nullptr;
        Scripts::ADBannerView::BannerFailedToLoad = nullptr;
        Scripts::ADInterstitialAd::InterstitialWasLoaded = nullptr;
        Scripts::ADInterstitialAd::InterstitialWasViewed = nullptr;
        SetPlayerPause(kPlayerRunning, false);
        ResetDeferredPlatformEvents();
        NSNotificationCenter::Reset();
        PlatformScreens::Reset();
        SettingsManagerTest::TearDown();
    }
    UIView* m_Parent = nullptr;
};

// Raises each kind of event and checks that the managed delegates run only when the deferred
// events are delivered, and only once.
TEST_F(DerozAdsScriptTest, AdEventsReachScriptsOnTheNextFrameOnce)
{
    // A probe leaves its name in the journal. First and Second each serve one banner and one
    // interstitial event; the cases below raise them separately, so a name is never ambiguous.
    Scripts::ADBannerView::add_BannerWasClicked(ProbeDelegate<Scripts::BannerWasClickedDelegate>("First"));
    Scripts::ADBannerView::add_BannerWasLoaded(ProbeDelegate<Scripts::BannerWasLoadedDelegate>("Second"));
    Scripts::ADBannerView::add_BannerFailedToLoad(ProbeDelegate<Scripts::BannerFailedToLoadDelegate>("Throws"));
    Scripts::ADInterstitialAd::add_InterstitialWasLoaded(
        ProbeDelegate<Scripts::InterstitialWasLoadedDelegate>("First"));
    Scripts::ADInterstitialAd::add_InterstitialWasViewed(
        ProbeDelegate<Scripts::InterstitialWasViewedDelegate>("Second"));

    // Declared before the interstitial, which receives its address, and so destroyed after it.
    UIViewController controller;
    DerozADBanner banner(m_Parent, 1);
    DerozInterstitialAd interstitial(&controller, false);
    struct EventCase
    {
        const char* name;
        std::function<void()> raise;
        std::vector<std::string> journal;
    };
    // The lambdas capture the locals above by reference, so the table must not outlive this test
    // body.
    const EventCase cases[] = {
        {"banner action inside the application",
         [&]
         {
             // A failed ASSERT leaves only this lambda; the loop below still goes on. The pause
             // takes effect at once, while the delegate waits for the delivery.
             ASSERT_TRUE(banner.view()->tap(false));
             EXPECT_TRUE(IsPlayerPaused());
             banner.view()->finishAction();
             EXPECT_FALSE(IsPlayerPaused());
         },
         {"First"}},
        {"banner loaded", [&] { banner.view()->loadAd(); }, {"Second"}},
        {"interstitial loaded", [&] { interstitial.interstitial()->load(); }, {"First"}},
        {"interstitial viewed", [&] { interstitial.interstitial()->view(false); }, {"Second"}},
    };
    for (const EventCase& test : cases)
    {
        Journal().clear();
        test.raise();
        // Raising may only queue the event: no script code has run yet.
        EXPECT_TRUE(Journal().empty()) << test.name;
        DeliverDeferredPlatformEvents();
        EXPECT_EQ(Journal(), test.journal) << test.name;
        // The journal is not cleared in between, so an event delivered twice would show up as a
        // second entry.
        DeliverDeferredPlatformEvents();
        EXPECT_EQ(Journal(), test.journal) << test.name;
    }

    // A frame's events run once each, in their order, a failed load after a
    // load; a throwing callback does not escape the frame.
    Journal().clear();
    testing::internal::CaptureStdout();
    // Raised as failure, load, load, but expected as one load and then the failure: repeats within
    // a frame collapse, and the order of raising does not count.
    banner.view()->failToLoad("No ad");
    banner.view()->loadAd();
    banner.view()->loadAd();
    // The error line is printed when the load fails, not when the event is delivered, so it is
    // read before the delivery.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ADBannerView error: No ad\n");
    // Whatever the throwing delegate causes to be printed is swallowed, not compared.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    DeliverDeferredPlatformEvents();
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Second", "Throws"}));
}

// The interstitial reacts to the game view's notifications only between being shown and the view's
// return, so the same disappearance is posted three times with different results.
TEST_F(DerozAdsScriptTest, AShownInterstitialPausesTheEngineWhileTheGameViewIsAway)
{
    UIViewController controller;
    DerozInterstitialAd interstitial(&controller, true);
    // Not shown: the game view's disappearance is none of its business.
    PostViewControllerNotification(kDerozViewDidDisappear);
    EXPECT_FALSE(IsPlayerPaused());

    interstitial.show();
    PostViewControllerNotification(kDerozViewDidDisappear);
    EXPECT_TRUE(IsPlayerPaused());
    PostViewControllerNotification(kDerozViewWillAppear);
    EXPECT_FALSE(IsPlayerPaused());
    // Back: it stops listening.
    PostViewControllerNotification(kDerozViewDidDisappear);
    EXPECT_FALSE(IsPlayerPaused());
}

TEST_F(DerozAdsScriptTest, TheManagedFinalizersFreeTheNativeAdsThroughTheEngine)
{
    UIViewController controller;
    // Allocated on the heap because the native destroy calls below free them; the test must not
    // delete them itself.
    DerozADBanner* const banner = NewWithLabel<DerozADBanner>(MemoryLabel::Default, m_Parent, 1);
    DerozInterstitialAd* const interstitial =
        NewWithLabel<DerozInterstitialAd>(MemoryLabel::Default, &controller, false);
    // These two counts make the frees visible: the banner is a subview of the parent, the
    // interstitial a live ad.
    ASSERT_EQ(m_Parent->subviews().size(), 1u);
    ASSERT_EQ(ADInterstitialAd::LiveCount(), 1);

    // Null handles free nothing.
    Scripts::ADBannerView::Native_DestroyBanner(nullptr);
    Scripts::ADInterstitialAd::Native_DestroyInterstitial(nullptr);
    EXPECT_EQ(m_Parent->subviews().size(), 1u);

    Scripts::ADBannerView::Native_DestroyBanner(banner);
    EXPECT_TRUE(m_Parent->subviews().empty());
    Scripts::ADInterstitialAd::Native_DestroyInterstitial(interstitial);
    EXPECT_EQ(ADInterstitialAd::LiveCount(), 0);

    // Without the shell's hooks (no shell) the calls free nothing.
    RemoveAdObjectHooks();
    // Created after the hooks are gone. TearDown removes the hooks a second time, so removal has
    // to bear being repeated.
    DerozADBanner* const kept = NewWithLabel<DerozADBanner>(MemoryLabel::Default, m_Parent, 0);
    Scripts::ADBannerView::Native_DestroyBanner(kept);
    EXPECT_EQ(m_Parent->subviews().size(), 1u);
    // The destroy call left the banner alive, so the test frees it, with the label it was
    // allocated with.
    DeleteWithLabel(kept, MemoryLabel::Default);
}
} // namespace
