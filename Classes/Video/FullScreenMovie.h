#pragma once

#include <cstdint>
#include <mutex>

#include "Classes/Notifications/DerozNotifications.h"
#include "Classes/Video/VideoPlayer.h"
#include "Platform/UIKit/Views.h"

class AVPlayerViewController;
class MPMoviePlayerController;

// Full-screen movies over the engine's view while the engine is paused: one
// on the movie player controller, one on the player view controller driving
// a VideoPlayer. Each pauses the engine when made, starts on the next
// run-loop turn and resumes the engine when it finishes (the end, an error,
// a failed start, dismissal or a touch); finishing again finds nothing to
// tear down. At most one playback of each kind is current: the one the
// cancel-on-touch view finishes. Main thread only.

// A clear view over the root view's bounds that turns a touch ending on it
// into its block and keeps every touch from the views below.
class CancelOnTouchView : public UIView
{
public:
    using OnTouch = void (*)();
    explicit CancelOnTouchView(OnTouch onTouch);

    bool handlesTouches() const override { return true; }
    void touchesBegan(const dynamic_array<UITouch*>&, const UIEvent&) override {}
    void touchesMoved(const dynamic_array<UITouch*>&, const UIEvent&) override {}
    // Runs the block, last: it may free the view.
    void touchesEnded(const dynamic_array<UITouch*>& touches, const UIEvent& event) override;
    void touchesCancelled(const dynamic_array<UITouch*>&, const UIEvent&) override {}

    bool respondsToDerozUpdateViewLayout() const override { return true; }
    // The view and each subview take the root view's bounds.
    void onDerozUpdateViewLayout() override;

private:
    OnTouch m_OnTouch;
};

class MPVideoPlayback : public DerozViewControllerListener
{
public:
    // Pauses the engine and schedules the start on the next run-loop turn.
    MPVideoPlayback(const char* url, const UIColor& bgColor, int64_t controlMode, int64_t scalingMode,
                    bool cancelOnTouch);
    // Finishes (a start still scheduled is dropped).
    ~MPVideoPlayback() override;
    MPVideoPlayback(const MPVideoPlayback&) = delete;
    MPVideoPlayback& operator=(const MPVideoPlayback&) = delete;

    // Makes a playback (NewWithLabel, MemoryLabel::Default: the caller frees
    // it) and records it as the current one.
    static MPVideoPlayback* Play(const char* url, const UIColor& bgColor, int64_t controlMode, int64_t scalingMode,
                                 bool cancelOnTouch);
    static MPVideoPlayback* Current();

    void finish();

    MPMoviePlayerController* moviePlayer() const { return m_MoviePlayer; }
    CancelOnTouchView* cancelOnTouchView() const { return m_CancelOnTouchView; }
    int64_t scalingMode() const { return m_ScalingMode; }

    bool respondsToSelector(Selector selector) const override { return selector == kViewDidLayoutSubviews; }
    void viewDidLayoutSubviews(const NSNotification&) override;

private:
    static void StartTask(void* playback);
    void actuallyStartTheMovie(const char* url);
    static void MoviePlayBackDidFinish(void* playback, const NSNotification& notification);
    static void MoviePlayBackSourceTypeAvailable(void* playback, const NSNotification& notification);
    static void MoviePlayBackMediaTypesAvailable(void* playback, const NSNotification& notification);
    static void MoviePlayBackNaturalSizeAvailable(void* playback, const NSNotification& notification);
    static void AudioRouteChanged(void* playback, const NSNotification& notification);

    std::recursive_mutex m_Lock;
    char m_URL[512] = {};
    MPMoviePlayerController* m_MoviePlayer = nullptr;
    CancelOnTouchView* m_CancelOnTouchView = nullptr;
    UIColor m_BgColor;
    int64_t m_ControlMode;
    int64_t m_ScalingMode;
    bool m_CancelOnTouch;
};

class AVKitVideoPlayback : public VideoPlayerDelegate, public UIViewControllerTransitioningDelegate
{
public:
    // Once: opens the framework and looks up the player view controller
    // class; when found, its supported orientations become the root view
    // controller's; when not, the framework is unloaded.
    static void InitClass();
    static bool IsSupported();
    // Tests: the lookup runs again.
    static void ResetClassForTests();

    AVKitVideoPlayback(const char* url, const UIColor& bgColor, bool showControls, const char* videoGravity,
                       bool cancelOnTouch);
    ~AVKitVideoPlayback() override;
    AVKitVideoPlayback(const AVKitVideoPlayback&) = delete;
    AVKitVideoPlayback& operator=(const AVKitVideoPlayback&) = delete;

    // As MPVideoPlayback::Play.
    static AVKitVideoPlayback* Play(const char* url, const UIColor& bgColor, bool showControls,
                                    const char* videoGravity, bool cancelOnTouch);
    static AVKitVideoPlayback* Current();

    void finish();

    AVPlayerViewController* videoViewController() const { return m_VideoViewController; }
    VideoPlayer* videoPlayer() const { return m_VideoPlayer; }
    CancelOnTouchView* cancelOnTouchView() const { return m_CancelOnTouchView; }

    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override { finish(); }
    void onPlayerError(const NSError*) override { finish(); }
    // A gesture recognizer's state: finishes on the end (3) with cancel-on-touch.
    void handleTap(int gestureState);
    // Finishes when the dismissed controller is the player view controller;
    // null, the default animation.
    void* animationControllerForDismissedController(UIViewController* dismissed) override;

private:
    static void StartTask(void* playback);
    void actuallyStartTheMovie(const char* url);

    std::recursive_mutex m_Lock;
    char m_URL[512] = {};
    AVPlayerViewController* m_VideoViewController = nullptr;
    VideoPlayer* m_VideoPlayer = nullptr;
    CancelOnTouchView* m_CancelOnTouchView = nullptr;
    UIColor m_BgColor;
    char m_VideoGravity[64] = {};
    bool m_ShowControls;
    bool m_CancelOnTouch;
};
