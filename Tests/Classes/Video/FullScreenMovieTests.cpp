// Full-screen movies over the application's views: the engine paused while
// one is up, the start on the next run-loop turn, the cancel-on-touch view
// taking the platform's touches, and every way a playback ends.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Classes/DerozAppController.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DerozViewControllerBaseiOS.h"
#include "Classes/Video/FullScreenMovie.h"
#include "Platform/AVFoundation/Media.h"
#include "Platform/AVFoundation/MoviePlayer.h"
#include "Platform/AVFoundation/PlayerViewController.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/EventScript.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Touch.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Runtime/Player/SettingsTestSupport.h"

namespace
{
// Pause changes in the order the engine announced them, true for paused. Comparing the whole list
// also catches a second resume, which IsPlayerPaused() alone would not show.
std::vector<bool> gPauseChanges;

void RecordPauseChange(const bool paused)
{
    gPauseChanges.push_back(paused);
}

// The tests compare only the red component, whose 1.0 is exact in a double, so plain equality
// works.
constexpr UIColor kRed = {1.0, 0.0, 0.0, 1.0};

// The application's window and game view in portrait; the engine runs,
// frames never come.
class FullScreenMovieTests : public SettingsManagerTest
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
        GetScreenManager().RequestOrientation(1);
        m_Controller = NewWithLabel<DerozAppController>(MemoryLabel::Default);
        m_Controller->Init();
        // Paused while the game view joins the window, so that nothing renders.
        SetPlayerPause(kPlayerPaused, false);
        m_Controller->createWindowAndViews();
        m_Controller->showGameUI();
        SetPlayerPause(kPlayerRunning, false);
        // The recorder is registered after the pause and resume above, and entries left by an
        // earlier test are dropped, so a test sees just the changes made from here on.
        gPauseChanges.clear();
        EngineCallbackRegistry::Get().pauseChanged.Register(RecordPauseChange);
    }

    void TearDown() override
    {
        // Removed first, so that the resume further down is not recorded.
        EngineCallbackRegistry::Get().pauseChanged.Unregister(RecordPauseChange);
        // Live touches go before the controller, because deleting it takes away the views they
        // landed on.
        PlatformTouches::Reset();
        ClearTouchSlots();
        DeleteWithLabel(m_Controller, MemoryLabel::Default);
        ReleaseRenderingAPIObjects();
        ResetRunLoop();
        ReleaseScreenManager();
        SetPlayerPause(kPlayerRunning, false);
        UIApplication::Reset();
        ResetViewControllerStatusBarCache();
        ResetShellState();
        NSNotificationCenter::Reset();
        // The failure switches, the remembered class lookup and the installed framework are static
        // state; without these resets the next test would inherit them.
        MPMoviePlayerController::SetCreationFailsForTests(false);
        AVPlayerItem::SetNextItemsFailForTests(false);
        AVKitVideoPlayback::ResetClassForTests();
        AVKitFake::RemoveFramework();
        for (const std::string& path : m_Files)
            std::remove(path.c_str());
        SettingsManagerTest::TearDown();
    }

    // Runs turns until one reports 0, so work that a turn queues for a later one is done too. A
    // test that has to look between two turns calls RunLoopRunOneTurn() itself.
    static void RunTurns()
    {
        while (RunLoopRunOneTurn() > 0)
        {
        }
    }

    // A 16 x 9 clip of two frames.
    std::string Clip()
    {
        const std::string path = testing::TempDir() + "full_screen_movie.clip";
        EXPECT_TRUE(WriteClipFile(path.c_str(), 16, 9, 10, 2, 1));
        // Registered for removal in TearDown, because the playback opens the file long after this
        // method has returned.
        m_Files.push_back(path);
        return "file://" + path;
    }

    // The touches of this frame that reached the engine.
    static unsigned EngineTouches()
    {
        // The count belongs to the last publish, so publishing must come first or the result would
        // describe an earlier frame.
        PublishTouchesForFrame();
        return GetPublishedTouchCount();
    }

    // A finger going down and up at one point. A failing ASSERT here leaves only this helper, so
    // the calling test carries on after it.
    static void Tap(const int finger, const double x, const double y)
    {
        ASSERT_TRUE(PlatformTouches::Begin(finger, CGPoint{x, y}, 1.0, 1, 0.0));
        ASSERT_TRUE(PlatformTouches::Update(finger, UITouchPhaseEnded, CGPoint{x, y}, 1.1, 1, 0.0));
    }

    UIView* RootView() const { return m_Controller->rootView(); }

    DerozAppController* m_Controller = nullptr;
    std::vector<std::string> m_Files;
};

TEST_F(FullScreenMovieTests, AMovieWithCancelOnTouchTakesEveryTouchUntilOneEndsIt)
{
    // The caller owns the returned playback and deletes it, also after the movie has ended by
    // itself.
    MPVideoPlayback* const playback =
        MPVideoPlayback::Play("file:///movies/intro.mp4", kRed, MPMovieControlStyleNone, MPMovieScalingModeFill, true);
    // Checked before any turn has run: the pause and Current() take effect inside Play(), while
    // the player does not exist yet.
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_EQ(MPVideoPlayback::Current(), playback);
    EXPECT_EQ(playback->moviePlayer(), nullptr);

    RunTurns();
    MPMoviePlayerController* const player = playback->moviePlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_STREQ(player->contentURL(), "file:///movies/intro.mp4");
    EXPECT_EQ(player->backgroundView()->backgroundColor().red, 1.0);
    EXPECT_TRUE(player->isPreparedToPlay());
    EXPECT_EQ(player->controlStyle, MPMovieControlStyleNone);
    EXPECT_EQ(player->scalingMode, MPMovieScalingModeFill);
    CancelOnTouchView* const cancel = playback->cancelOnTouchView();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->superview(), RootView());
    // The last subview is the front-most one, so hit testing reaches the cancel view before the
    // root view's other content.
    EXPECT_EQ(RootView()->subviews().back(), cancel);
    // As a child of the cancel view, the player's view leaves the screen together with it.
    EXPECT_EQ(player->view()->superview(), cancel);
    EXPECT_EQ(player->view()->frame().size.width, RootView()->bounds().size.width);
    EXPECT_EQ(cancel->backgroundColor().alpha, 0.0);

    // Beginning, moving and cancelled touches neither reach the engine nor end the movie.
    ASSERT_TRUE(PlatformTouches::Begin(0, CGPoint{100, 200}, 1.0, 1, 0.0));
    ASSERT_TRUE(PlatformTouches::Update(0, UITouchPhaseMoved, CGPoint{120, 220}, 1.1, 1, 0.0));
    ASSERT_TRUE(PlatformTouches::Update(0, UITouchPhaseCancelled, CGPoint{120, 220}, 1.2, 1, 0.0));
    EXPECT_EQ(EngineTouches(), 0u);
    EXPECT_EQ(MPVideoPlayback::Current(), playback);

    // A touch ending anywhere ends it.
    Tap(1, 370, 660);
    // The touch that ends the movie is swallowed as well: the game must not see the tap that
    // dismissed it.
    EXPECT_EQ(EngineTouches(), 0u);
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr);
    // The playback object outlives its movie, and its accessors return null from then on.
    EXPECT_EQ(playback->moviePlayer(), nullptr);
    EXPECT_EQ(playback->cancelOnTouchView(), nullptr);
    EXPECT_EQ(MPMoviePlayerController::GetLiveCount(), 0);
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_TRUE(RootView()->subviews().empty());
    // Touches reach the engine again.
    ASSERT_TRUE(PlatformTouches::Begin(2, CGPoint{10, 10}, 2.0, 1, 0.0));
    EXPECT_EQ(EngineTouches(), 1u);

    // Releasing finishes again: nothing is left to tear down, and the engine
    // is resumed only when it is paused at that moment.
    ASSERT_EQ(gPauseChanges, (std::vector<bool>{true, false}));
    DeleteWithLabel(playback, MemoryLabel::Default);
    EXPECT_EQ(gPauseChanges.size(), 2u);
    MPVideoPlayback* const second = MPVideoPlayback::Play("file:///movies/b.mp4", kRed, 0, 1, false);
    // Finished before any turn has run, so the start is still queued at this point; the RunTurns()
    // below proves that it creates no player.
    second->finish();
    // Pausing by hand lets the release find a paused engine. Play() adds true, finish() false,
    // this call true and the delete false: the last four entries of the list.
    SetPlayerPaused(true);
    DeleteWithLabel(second, MemoryLabel::Default);
    EXPECT_EQ(gPauseChanges, (std::vector<bool>{true, false, true, false, true, false}));
    // The dropped playback never started.
    RunTurns();
    EXPECT_EQ(MPMoviePlayerController::GetLiveCount(), 0);
}

TEST_F(FullScreenMovieTests, AMovieEndingUnderAFingerLeavesTheFingerNowhere)
{
    MPVideoPlayback* const playback = MPVideoPlayback::Play("file:///movies/a.mp4", kRed, 0, 1, true);
    RunTurns();
    // The finger goes down on the cancel view and is still down when the movie ends, so the view
    // vanishes between the touch's beginning and its end.
    ASSERT_TRUE(PlatformTouches::Begin(0, CGPoint{50, 50}, 1.0, 1, 0.0));
    playback->moviePlayer()->finishPlayback();
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr);
    // The cancel view went: the lifted finger reaches neither it nor the engine.
    ASSERT_TRUE(PlatformTouches::Update(0, UITouchPhaseEnded, CGPoint{50, 50}, 1.1, 1, 0.0));
    EXPECT_EQ(EngineTouches(), 0u);
    DeleteWithLabel(playback, MemoryLabel::Default);
}

TEST_F(FullScreenMovieTests, ThePlatformsReportsEndAMovieOnlyWhenNothingCanPlay)
{
    struct ReportCase
    {
        const char* name;
        // Takes the player as an argument because each round creates a new one, which does not
        // exist yet when the table is built.
        std::function<void(MPMoviePlayerController&)> report;
        bool ends;
    };
    // Leaving the movie, an unknown source or no media at all ends it. A known source or an audio
    // track alone is still playable, so those rows must leave it current and the engine paused.
    const ReportCase cases[] = {
        {"played to its end", [](MPMoviePlayerController& p) { p.finishPlayback(); }, true},
        {"left full screen", [](MPMoviePlayerController& p) { p.exitFullscreen(); }, true},
        {"unknown source", [](MPMoviePlayerController& p) { p.reportSourceType(MPMovieSourceTypeUnknown); }, true},
        {"file source", [](MPMoviePlayerController& p) { p.reportSourceType(MPMovieSourceTypeFile); }, false},
        {"no media", [](MPMoviePlayerController& p) { p.reportMediaTypes(MPMovieMediaTypeMaskNone); }, true},
        {"audio only", [](MPMoviePlayerController& p) { p.reportMediaTypes(MPMovieMediaTypeMaskAudio); }, false},
    };
    for (const ReportCase& test : cases)
    {
        MPVideoPlayback* const playback = MPVideoPlayback::Play("file:///movies/a.mp4", kRed, 0, 1, false);
        RunTurns();
        ASSERT_NE(playback->moviePlayer(), nullptr) << test.name;
        // Without cancel-on-touch there is no view in between: the player's view sits directly in
        // the root view.
        EXPECT_EQ(playback->moviePlayer()->view()->superview(), RootView()) << test.name;
        test.report(*playback->moviePlayer());
        EXPECT_EQ(MPVideoPlayback::Current() == nullptr, test.ends) << test.name;
        EXPECT_EQ(IsPlayerPaused(), !test.ends) << test.name;
        // In the rows whose report ends nothing, this delete does the ending, which is why the two
        // checks after it hold for both kinds of row.
        DeleteWithLabel(playback, MemoryLabel::Default);
        EXPECT_FALSE(IsPlayerPaused()) << test.name;
        EXPECT_EQ(MPMoviePlayerController::GetLiveCount(), 0) << test.name;
    }

    // A movie that cannot be made ends on its start turn.
    MPMoviePlayerController::SetCreationFailsForTests(true);
    MPVideoPlayback* const failed = MPVideoPlayback::Play("file:///movies/a.mp4", kRed, 0, 1, true);
    // Play() pauses even though creation is going to fail; the failure shows only on the start
    // turn, which then has to resume the engine.
    EXPECT_TRUE(IsPlayerPaused());
    RunTurns();
    EXPECT_EQ(MPVideoPlayback::Current(), nullptr);
    EXPECT_FALSE(IsPlayerPaused());
    // A cancel view was asked for, so this also checks that a failed start leaves none behind to
    // swallow touches.
    EXPECT_TRUE(RootView()->subviews().empty());
    DeleteWithLabel(failed, MemoryLabel::Default);
}

TEST_F(FullScreenMovieTests, AMovieFollowsTheRootViewAndFillsItWhenTheAspectsAgree)
{
    struct ScalingCase
    {
        CGSize root;
        int64_t mode;
        int64_t after;
    };
    // The movie reports 1280 x 720, an aspect of 1.778. The first root view has the same aspect,
    // so fit becomes fill; 1024 x 768 is 1.333, so fit stays; mode None is kept even though the
    // aspects agree.
    const ScalingCase cases[] = {
        {{1280, 720}, MPMovieScalingModeAspectFit, MPMovieScalingModeAspectFill},
        {{1024, 768}, MPMovieScalingModeAspectFit, MPMovieScalingModeAspectFit},
        {{1280, 720}, MPMovieScalingModeNone, MPMovieScalingModeNone},
    };
    for (const ScalingCase& test : cases)
    {
        RootView()->setFrame(CGRect{{0, 0}, test.root});
        MPVideoPlayback* const playback = MPVideoPlayback::Play("file:///movies/a.mp4", kRed, 0, test.mode, true);
        RunTurns();
        // The aspects can be compared only once the movie's size is known, and it arrives with
        // this report, after the start turn.
        playback->moviePlayer()->reportNaturalSize(CGSize{1280, 720});
        EXPECT_EQ(playback->moviePlayer()->scalingMode, test.after) << test.root.width << " mode " << test.mode;
        // Each round ends its movie before the next one resizes the root view, so no earlier
        // playback reacts to the new frame.
        DeleteWithLabel(playback, MemoryLabel::Default);
    }

    // The root view's layout carries the cancel view, the player's view and
    // the route change's play request along.
    MPVideoPlayback* const playback = MPVideoPlayback::Play("file:///movies/a.mp4", kRed, 0, 1, true);
    RunTurns();
    RootView()->setFrame(CGRect{{0, 0}, {800, 600}});
    // Forces the pending layout now; no frames come in this fixture to bring it about.
    RootView()->layoutIfNeeded();
    EXPECT_EQ(playback->cancelOnTouchView()->frame().size.width, 800);
    EXPECT_EQ(playback->moviePlayer()->view()->frame().size.height, 600);
    RootView()->setFrame(CGRect{{0, 0}, {640, 480}});
    // No layout is forced this time: the posted notification alone has to bring the player's view
    // to the new width of 640.
    PostViewControllerNotification(kDerozViewDidLayoutSubviews);
    EXPECT_EQ(playback->moviePlayer()->view()->frame().size.width, 640);
    // Starting the movie may already have asked it to play, so the count is read first and only
    // the difference of one is checked.
    const int plays = playback->moviePlayer()->playCount();
    NSNotificationCenter::postNotification(AVAudioSessionRouteChangeNotification, nullptr, nullptr);
    EXPECT_EQ(playback->moviePlayer()->playCount(), plays + 1);
    DeleteWithLabel(playback, MemoryLabel::Default);
}

TEST_F(FullScreenMovieTests, ThePlayerViewControllerClassIsLookedUpOnceInItsFramework)
{
    // No framework: not supported, and no second attempt.
    const int attempts = NSBundle::GetFrameworkLoadAttempts();
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    // The counter runs on across tests, so it is compared with its value at the start. Two
    // questions raise it by 1 because the negative answer is remembered too.
    EXPECT_EQ(NSBundle::GetFrameworkLoadAttempts(), attempts + 1);

    // The framework without the class is unloaded again.
    AVKitVideoPlayback::ResetClassForTests();
    // Installing the framework would change nothing without the reset above, since the remembered
    // "not supported" would still be the answer.
    AVKitFake::InstallFramework();
    AVKitFake::SetPlayerViewControllerClassMissing(true);
    const int unloads = NSBundle::GetFrameworkUnloads();
    EXPECT_FALSE(AVKitVideoPlayback::IsSupported());
    EXPECT_EQ(NSBundle::GetFrameworkUnloads(), unloads + 1);

    // With the class: its orientations become the root view controller's.
    AVKitVideoPlayback::ResetClassForTests();
    AVKitFake::SetPlayerViewControllerClassMissing(false);
    // Created before the lookup on purpose: the orientations change for the class, so an existing
    // controller gives the new answer as well.
    AVPlayerViewController controller;
    EXPECT_EQ(controller.supportedInterfaceOrientations(), UIInterfaceOrientationMaskAll);
    EXPECT_TRUE(AVKitVideoPlayback::IsSupported());
    // Unchanged since the previous step: once the class is found, its framework has to stay
    // loaded.
    EXPECT_EQ(NSBundle::GetFrameworkUnloads(), unloads + 1);
    EXPECT_EQ(controller.supportedInterfaceOrientations(),
              m_Controller->rootViewController()->supportedInterfaceOrientations());
    // Without this the comparison above would prove nothing if the root view controller allowed
    // all orientations too.
    EXPECT_NE(controller.supportedInterfaceOrientations(), UIInterfaceOrientationMaskAll);
}

TEST_F(FullScreenMovieTests, APlayerViewControllerMovieIsPresentedWhenReadyAndDismissedByATouch)
{
    AVKitFake::InstallFramework();
    // 1280 x 720 and the 16 x 9 clip both have an aspect of 1.778, which is what later turns the
    // requested ResizeAspect into ResizeAspectFill.
    RootView()->setFrame(CGRect{{0, 0}, {1280, 720}});
    const std::string url = Clip();
    AVKitVideoPlayback* const playback =
        AVKitVideoPlayback::Play(url.c_str(), kRed, false, AVLayerVideoGravityResizeAspect, true);
    EXPECT_TRUE(IsPlayerPaused());
    // Exactly one turn: the controller and its cancel view exist after it, but the movie is not
    // ready, so the root view controller is still top-most.
    ASSERT_EQ(RunLoopRunOneTurn(), 1);
    AVPlayerViewController* const controller = playback->videoViewController();
    ASSERT_NE(controller, nullptr);
    EXPECT_FALSE(controller->showsPlaybackControls);
    EXPECT_EQ(controller->view()->backgroundColor().red, 1.0);
    EXPECT_EQ(playback->cancelOnTouchView()->superview(), controller->view());
    EXPECT_EQ(m_Controller->topMostController(), m_Controller->rootViewController());

    RunTurns();
    // Ready: playing, presented over the top-most controller, filling the
    // screen since the clip's aspect is the root view's.
    EXPECT_EQ(m_Controller->topMostController(), controller);
    EXPECT_EQ(controller->presentingViewController(), m_Controller->rootViewController());
    // The presented view is added to the window beside the root view, not inside it, so its cancel
    // view covers the whole game view.
    EXPECT_EQ(controller->view()->superview(), m_Controller->window());
    EXPECT_EQ(controller->player(), playback->videoPlayer()->player());
    EXPECT_TRUE(playback->videoPlayer()->isPlaying());
    EXPECT_STREQ(controller->videoGravity(), AVLayerVideoGravityResizeAspectFill);

    // An events file's touches land on the cancel view above the engine view.
    EventScript script;
    ASSERT_TRUE(script.Parse("#1 touch 0 began 30 40\n#2 touch 0 ended 30 40\n", "events.txt"));
    // Only the first line is due at 1, so the finger is down and the movie goes on; the end is due
    // at 2 and finishes it.
    script.DeliverDueEvents(1);
    EXPECT_EQ(PlatformTouches::GetLiveCount(), 1);
    EXPECT_EQ(EngineTouches(), 0u);
    EXPECT_EQ(AVKitVideoPlayback::Current(), playback);
    script.DeliverDueEvents(2);
    EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
    EXPECT_EQ(m_Controller->topMostController(), m_Controller->rootViewController());
    EXPECT_EQ(AVPlayerViewController::GetLiveCount(), 0);
    EXPECT_EQ(playback->videoPlayer(), nullptr);
    EXPECT_FALSE(IsPlayerPaused());
    // One subview is left, so the presented controller's view has gone from the window as well.
    EXPECT_EQ(m_Controller->window()->subviews().size(), 1u);
    DeleteWithLabel(playback, MemoryLabel::Default);
    // One pause and one resume for the whole playback: deleting it after its end adds no third
    // entry.
    EXPECT_EQ(gPauseChanges, (std::vector<bool>{true, false}));
}

TEST_F(FullScreenMovieTests, APlayerViewControllerMovieEndsOnItsEndErrorsDismissalOrAMissingClass)
{
    AVKitFake::InstallFramework();
    const std::string url = Clip();
    struct EndCase
    {
        const char* name;
        // Makes the player's items fail, so that row's movie ends while the turns run and its own
        // end step is empty.
        bool failItems;
        std::function<void(AVKitVideoPlayback&, DerozAppController&)> end;
    };
    const EndCase cases[] = {
        {"end of playback", false,
         [](AVKitVideoPlayback& p, DerozAppController&) { p.videoPlayer()->player()->currentItem()->playToEnd(); }},
        {"failed item", true, [](AVKitVideoPlayback&, DerozAppController&) {}},
        {"dismissed by the platform", false,
         [](AVKitVideoPlayback&, DerozAppController& app)
         { app.rootViewController()->dismissViewControllerAnimated(true); }},
        {"tap ended", false, [](AVKitVideoPlayback& p, DerozAppController&) { p.handleTap(3); }},
    };
    for (const EndCase& test : cases)
    {
        // Set in every round before the item is made, so the failing row does not carry over into
        // the rows after it.
        AVPlayerItem::SetNextItemsFailForTests(test.failItems);
        AVKitVideoPlayback* const playback =
            AVKitVideoPlayback::Play(url.c_str(), kRed, true, AVLayerVideoGravityResizeAspect, true);
        // What the turns print is captured and dropped; it is not part of what this test checks.
        testing::internal::CaptureStdout();
        RunTurns();
        testing::internal::GetCapturedStdout();
        // With a failed item the movie is over by now and no controller is presented, so these two
        // checks apply only to the other rows.
        if (!test.failItems)
        {
            ASSERT_EQ(m_Controller->topMostController(), playback->videoViewController()) << test.name;
            // A tap that has not ended does nothing.
            playback->handleTap(1);
            ASSERT_EQ(AVKitVideoPlayback::Current(), playback) << test.name;
        }
        test.end(*playback, *m_Controller);
        EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr) << test.name;
        EXPECT_EQ(AVPlayerViewController::GetLiveCount(), 0) << test.name;
        EXPECT_EQ(m_Controller->topMostController(), m_Controller->rootViewController()) << test.name;
        EXPECT_FALSE(IsPlayerPaused()) << test.name;
        DeleteWithLabel(playback, MemoryLabel::Default);
    }

    // Without the class there is nothing to show the movie in.
    AVPlayerItem::SetNextItemsFailForTests(false);
    // The loop above found the class and it is remembered, so the lookup has to be forgotten
    // before hiding the class can have an effect.
    AVKitVideoPlayback::ResetClassForTests();
    AVKitFake::SetPlayerViewControllerClassMissing(true);
    AVKitVideoPlayback* const playback =
        AVKitVideoPlayback::Play(url.c_str(), kRed, true, AVLayerVideoGravityResizeAspect, false);
    RunTurns();
    EXPECT_EQ(AVKitVideoPlayback::Current(), nullptr);
    // Play() still returned an object, which ended by itself without a video player; the test has
    // to delete it all the same.
    EXPECT_EQ(playback->videoPlayer(), nullptr);
    EXPECT_FALSE(IsPlayerPaused());
    DeleteWithLabel(playback, MemoryLabel::Default);
}
} // namespace
