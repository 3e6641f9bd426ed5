/*
 * Plays a movie over the engine's view by one of two routes, each an object that pauses the engine
 * in its constructor and does the real work in a task on the next run-loop turn. The movie player
 * route adds the player's view to the root view and is steered by notifications. The other route
 * loads a VideoPlayer first and presents its controller when onPlayerReady() arrives. On both, the
 * end, errors and touches lead to finish(), which tears down the objects and resumes the engine
 * but does not free the playback itself.
 */
#include "Classes/Video/FullScreenMovie.h"

#include <cstdio>
#include <cstring>

#include "Classes/DerozAppController.h"
#include "Platform/AVFoundation/Media.h"
#include "Platform/AVFoundation/MoviePlayer.h"
#include "Platform/AVFoundation/PlayerViewController.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Platform/PlayerPause.h"

namespace
{
// Plain pointers that own nothing. They let the touch callback, which takes no argument, find its
// playback; finish() clears them.
MPVideoPlayback* gCurrentMPVideoPlayback = nullptr;
AVKitVideoPlayback* gCurrentAVKitVideoPlayback = nullptr;

struct PlayerViewControllerClass
{
    const AVKitClass* found = nullptr;
    // Kept apart from found so that a lookup that failed is remembered too and not repeated.
    bool looked = false;
};
PlayerViewControllerClass gPlayerViewControllerClass;

UIView* RootView()
{
    DerozAppController* const app = GetAppController();
    return app != nullptr ? app->rootView() : nullptr;
}

CGRect RootViewBounds()
{
    UIView* const root = RootView();
    return root != nullptr ? root->bounds() : CGRect{{0, 0}, {0, 0}};
}

UIViewController* TopMostController()
{
    DerozAppController* const app = GetAppController();
    return app != nullptr ? app->topMostController() : nullptr;
}

// Given to the player view controller class by InitClass(), so a movie turns the same ways as the
// engine's root controller; with no root controller, all orientations are allowed.
int RootControllerSupportedOrientations(const UIViewController*)
{
    DerozAppController* const app = GetAppController();
    UIViewController* const root = app != nullptr ? app->rootViewController() : nullptr;
    return root != nullptr ? root->supportedInterfaceOrientations() : UIInterfaceOrientationMaskAll;
}

void ResumeEngineIfPaused()
{
    // The test makes a repeated finish() harmless to an engine that is already running.
    if (IsPlayerPaused())
        SetPlayerPaused(false);
}

void FinishCurrentMPVideoPlayback()
{
    if (gCurrentMPVideoPlayback != nullptr)
        gCurrentMPVideoPlayback->finish();
}

void FinishCurrentAVKitVideoPlayback()
{
    if (gCurrentAVKitVideoPlayback != nullptr)
        gCurrentAVKitVideoPlayback->finish();
}

void CopyText(char* const target, const size_t capacity, const char* const text)
{
    // The result is terminated even when the text is too long: a 512-byte target keeps at most 511
    // characters. Null becomes an empty string.
    std::snprintf(target, capacity, "%s", text != nullptr ? text : "");
}
} // namespace

// --- The cancel-on-touch view.

CancelOnTouchView::CancelOnTouchView(const OnTouch onTouch) : UIView(RootViewBounds()), m_OnTouch(onTouch)
{
    setBackgroundColor(UIColorClear);
}

void CancelOnTouchView::touchesEnded(const dynamic_array<UITouch*>&, const UIEvent&)
{
    // The callback leads to finish(), which destroys this view, so the pointer is read first and
    // no member is used after the call.
    const OnTouch onTouch = m_OnTouch;
    if (onTouch != nullptr)
        onTouch();
}

void CancelOnTouchView::onDerozUpdateViewLayout()
{
    const CGRect bounds = RootViewBounds();
    setFrame(bounds);
    // On the movie player route the subview is the movie's own view, which this keeps as large as
    // the root view.
    for (UIView* const subview : subviews())
        subview->setFrame(bounds);
}

// --- Playback on the movie player controller.

MPVideoPlayback::MPVideoPlayback(const char* const url, const UIColor& bgColor, const int64_t controlMode,
                                 const int64_t scalingMode, const bool cancelOnTouch)
    : m_BgColor(bgColor), m_ControlMode(controlMode), m_ScalingMode(scalingMode), m_CancelOnTouch(cancelOnTouch)
{
    SetPlayerPaused(true);
    // The start runs on a later turn, when the caller's string may be gone, so the text is copied.
    CopyText(m_URL, sizeof(m_URL), url);
    RegisterViewNotificationListener(this);
    PerformOnNextTurn(&MPVideoPlayback::StartTask, this);
}

MPVideoPlayback::~MPVideoPlayback()
{
    // The scheduled task holds a bare pointer to this object, so it has to be withdrawn before the
    // memory goes.
    CancelPerformOnNextTurn(&MPVideoPlayback::StartTask, this);
    finish();
}

MPVideoPlayback* MPVideoPlayback::Play(const char* const url, const UIColor& bgColor, const int64_t controlMode,
                                       const int64_t scalingMode, const bool cancelOnTouch)
{
    gCurrentMPVideoPlayback =
        NewWithLabel<MPVideoPlayback>(MemoryLabel::Default, url, bgColor, controlMode, scalingMode, cancelOnTouch);
    return gCurrentMPVideoPlayback;
}

MPVideoPlayback* MPVideoPlayback::Current()
{
    return gCurrentMPVideoPlayback;
}

void MPVideoPlayback::StartTask(void* const playback)
{
    MPVideoPlayback* const self = static_cast<MPVideoPlayback*>(playback);
    self->actuallyStartTheMovie(self->m_URL);
}

void MPVideoPlayback::actuallyStartTheMovie(const char* const url)
{
    m_MoviePlayer = MPMoviePlayerController::initWithContentURL(url);
    if (m_MoviePlayer == nullptr)
    {
        // No movie will run, so nothing else would resume the engine that the constructor paused.
        finish();
        return;
    }
    m_MoviePlayer->backgroundView()->setBackgroundColor(m_BgColor);
    m_MoviePlayer->prepareToPlay();
    m_MoviePlayer->controlStyle = m_ControlMode;
    m_MoviePlayer->scalingMode = m_ScalingMode;

    // The last argument limits these observers to this player's notifications. The audio route
    // observer passes null, as that notification comes from the audio session and not from the
    // player.
    NSNotificationCenter::addObserver(this, &MPVideoPlayback::MoviePlayBackDidFinish,
                                      MPMoviePlayerPlaybackDidFinishNotification, m_MoviePlayer);
    NSNotificationCenter::addObserver(this, &MPVideoPlayback::MoviePlayBackDidFinish,
                                      MPMoviePlayerDidExitFullscreenNotification, m_MoviePlayer);
    NSNotificationCenter::addObserver(this, &MPVideoPlayback::MoviePlayBackSourceTypeAvailable,
                                      MPMovieSourceTypeAvailableNotification, m_MoviePlayer);
    NSNotificationCenter::addObserver(this, &MPVideoPlayback::MoviePlayBackMediaTypesAvailable,
                                      MPMovieMediaTypesAvailableNotification, m_MoviePlayer);
    NSNotificationCenter::addObserver(this, &MPVideoPlayback::MoviePlayBackNaturalSizeAvailable,
                                      MPMovieNaturalSizeAvailableNotification, m_MoviePlayer);
    NSNotificationCenter::addObserver(this, &MPVideoPlayback::AudioRouteChanged, AVAudioSessionRouteChangeNotification,
                                      nullptr);

    m_MoviePlayer->view()->setFrame(RootViewBounds());
    UIView* const root = RootView();
    // With cancel-on-touch the movie's view sits inside the touch view, and one addSubview brings
    // both on screen. Without it the movie's view goes straight into the root view. Without a root
    // view neither is attached.
    if (m_CancelOnTouch)
    {
        m_CancelOnTouchView = NewWithLabel<CancelOnTouchView>(MemoryLabel::Default, &FinishCurrentMPVideoPlayback);
        m_CancelOnTouchView->addSubview(m_MoviePlayer->view());
        if (root != nullptr)
            root->addSubview(m_CancelOnTouchView);
    }
    else if (root != nullptr)
        root->addSubview(m_MoviePlayer->view());
}

void MPVideoPlayback::MoviePlayBackDidFinish(void* const playback, const NSNotification&)
{
    // Serves both the end of playback and leaving full screen. Whichever comes first removes the
    // observers, so the other finds nobody listening.
    static_cast<MPVideoPlayback*>(playback)->finish();
}

void MPVideoPlayback::MoviePlayBackSourceTypeAvailable(void* const playback, const NSNotification&)
{
    MPVideoPlayback* const self = static_cast<MPVideoPlayback*>(playback);
    // A source type still unknown at this point is taken as a movie that cannot be played.
    if (self->m_MoviePlayer != nullptr && self->m_MoviePlayer->movieSourceType() == MPMovieSourceTypeUnknown)
        self->finish();
}

void MPVideoPlayback::MoviePlayBackMediaTypesAvailable(void* const playback, const NSNotification&)
{
    MPVideoPlayback* const self = static_cast<MPVideoPlayback*>(playback);
    // A movie with neither audio nor video ends at once, so the engine does not stay paused behind
    // it.
    if (self->m_MoviePlayer != nullptr && self->m_MoviePlayer->movieMediaTypes() == MPMovieMediaTypeMaskNone)
        self->finish();
}

void MPVideoPlayback::MoviePlayBackNaturalSizeAvailable(void* const playback, const NSNotification&)
{
    MPVideoPlayback* const self = static_cast<MPVideoPlayback*>(playback);
    if (self->m_MoviePlayer == nullptr)
        return;
    // Runs once the movie's size is known. Fill replaces fit only where the two differ by less
    // than a pixel; any other scaling mode the caller chose is left alone.
    if (VideoPlayer::CheckScalingModeAspectFill(self->m_MoviePlayer->naturalSize(), RootViewBounds().size) &&
        self->m_MoviePlayer->scalingMode == MPMovieScalingModeAspectFit)
        self->m_MoviePlayer->scalingMode = MPMovieScalingModeAspectFill;
}

void MPVideoPlayback::AudioRouteChanged(void* const playback, const NSNotification&)
{
    MPVideoPlayback* const self = static_cast<MPVideoPlayback*>(playback);
    // The platform pauses playback when, for example, headphones are unplugged; this sets the
    // movie going again.
    if (self->m_MoviePlayer != nullptr)
        self->m_MoviePlayer->play();
}

void MPVideoPlayback::viewDidLayoutSubviews(const NSNotification&)
{
    // The listener is registered in the constructor, so a layout pass can arrive before the movie
    // player exists.
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->view()->setFrame(RootViewBounds());
}

void MPVideoPlayback::finish()
{
    // Recursive, so that a call on the same thread that leads back here does not deadlock.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    // Goes first, so that halting the player below cannot call back into this object through its
    // notifications.
    NSNotificationCenter::removeObserver(this, nullptr);
    // The movie's view may be a child of the touch view, so it is taken out before that view is
    // destroyed.
    if (m_MoviePlayer != nullptr)
        m_MoviePlayer->view()->removeFromSuperview();
    UIView::Destroy(m_CancelOnTouchView);
    m_CancelOnTouchView = nullptr;
    if (m_MoviePlayer != nullptr)
    {
        m_MoviePlayer->pause();
        m_MoviePlayer->stop();
        AVObject::Release(m_MoviePlayer);
        m_MoviePlayer = nullptr;
    }
    // A newer Play() may have taken the slot; its pointer must survive the end of this older
    // playback.
    if (gCurrentMPVideoPlayback == this)
        gCurrentMPVideoPlayback = nullptr;
    UnregisterViewNotificationListener(this);
    ResumeEngineIfPaused();
}

// --- Playback on the player view controller.

void AVKitVideoPlayback::InitClass()
{
    if (gPlayerViewControllerClass.looked)
        return;
    // Set before the framework is opened, so each way out below counts as the one lookup.
    gPlayerViewControllerClass.looked = true;
    if (!NSBundle::LoadFramework(kAVKitFrameworkPath))
        return;
    gPlayerViewControllerClass.found = AVKitClassNamed("AVPlayerViewController");
    if (gPlayerViewControllerClass.found != nullptr)
        AVPlayerViewController::SetSupportedInterfaceOrientationsImp(&RootControllerSupportedOrientations);
    else
        NSBundle::UnloadFramework(kAVKitFrameworkPath);
}

bool AVKitVideoPlayback::IsSupported()
{
    InitClass();
    return gPlayerViewControllerClass.found != nullptr;
}

void AVKitVideoPlayback::ResetClassForTests()
{
    // Takes the orientation callback out again, since the next lookup installs it anew if it finds
    // the class.
    if (gPlayerViewControllerClass.found != nullptr)
        AVPlayerViewController::SetSupportedInterfaceOrientationsImp(nullptr);
    gPlayerViewControllerClass = PlayerViewControllerClass{};
}

AVKitVideoPlayback::AVKitVideoPlayback(const char* const url, const UIColor& bgColor, const bool showControls,
                                       const char* const videoGravity, const bool cancelOnTouch)
    : m_BgColor(bgColor), m_ShowControls(showControls), m_CancelOnTouch(cancelOnTouch)
{
    SetPlayerPaused(true);
    CopyText(m_URL, sizeof(m_URL), url);
    CopyText(m_VideoGravity, sizeof(m_VideoGravity), videoGravity);
    PerformOnNextTurn(&AVKitVideoPlayback::StartTask, this);
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    CancelPerformOnNextTurn(&AVKitVideoPlayback::StartTask, this);
    finish();
}

AVKitVideoPlayback* AVKitVideoPlayback::Play(const char* const url, const UIColor& bgColor, const bool showControls,
                                             const char* const videoGravity, const bool cancelOnTouch)
{
    gCurrentAVKitVideoPlayback =
        NewWithLabel<AVKitVideoPlayback>(MemoryLabel::Default, url, bgColor, showControls, videoGravity, cancelOnTouch);
    return gCurrentAVKitVideoPlayback;
}

AVKitVideoPlayback* AVKitVideoPlayback::Current()
{
    return gCurrentAVKitVideoPlayback;
}

void AVKitVideoPlayback::StartTask(void* const playback)
{
    AVKitVideoPlayback* const self = static_cast<AVKitVideoPlayback*>(playback);
    self->actuallyStartTheMovie(self->m_URL);
}

void AVKitVideoPlayback::actuallyStartTheMovie(const char* const url)
{
    // Repeated here so that a playback works even if nobody asked IsSupported() first; after the
    // first lookup it returns at once.
    InitClass();
    // Without the class there is no controller to show the movie in.
    if (gPlayerViewControllerClass.found == nullptr)
    {
        finish();
        return;
    }
    m_VideoViewController = NewWithLabel<AVPlayerViewController>(MemoryLabel::Default);
    m_VideoViewController->showsPlaybackControls = m_ShowControls;
    m_VideoViewController->view()->setBackgroundColor(m_BgColor);
    m_VideoViewController->setVideoGravity(m_VideoGravity);
    // Lets a dismissal by the user reach animationControllerForDismissedController(), which
    // finishes the playback.
    m_VideoViewController->transitioningDelegate = this;

    if (m_CancelOnTouch)
    {
        m_CancelOnTouchView = NewWithLabel<CancelOnTouchView>(MemoryLabel::Default, &FinishCurrentAVKitVideoPlayback);
        // Nested the other way round from the movie player route: here the touch view lies on top
        // of the controller's view.
        m_VideoViewController->view()->addSubview(m_CancelOnTouchView);
    }

    m_VideoPlayer = NewWithLabel<VideoPlayer>(MemoryLabel::Default);
    // Set before loading, so that an error reported early still reaches this object.
    m_VideoPlayer->delegate = this;
    // False means that no asset could be made from the URL. Later failures arrive through
    // onPlayerError(), and the controller is not presented before onPlayerReady().
    if (!m_VideoPlayer->loadVideo(url))
        finish();
}

void AVKitVideoPlayback::onPlayerReady()
{
    // finish() nulls both pointers, so a ready report after it has nothing to show.
    if (m_VideoViewController == nullptr || m_VideoPlayer == nullptr)
        return;
    m_VideoViewController->setPlayer(m_VideoPlayer->player());
    // Gravity is a string and is compared by content. Only plain aspect fit is turned into fill,
    // and only when the sizes nearly agree.
    if (VideoPlayer::CheckScalingModeAspectFill(m_VideoPlayer->videoSize(), RootViewBounds().size) &&
        std::strcmp(m_VideoViewController->videoGravity(), AVLayerVideoGravityResizeAspect) == 0)
        m_VideoViewController->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    m_VideoPlayer->playVideoPlayer();
    UIViewController* const top = TopMostController();
    // Skips presenting when the controller is already on top or on its way there, so a second
    // ready report does not present it twice.
    if (top != nullptr && top != m_VideoViewController && !m_VideoViewController->isBeingPresented())
        top->presentViewController(m_VideoViewController, false);
}

void AVKitVideoPlayback::handleTap(const int gestureState)
{
    if (m_CancelOnTouch && gestureState == 3)
        finish();
}

void* AVKitVideoPlayback::animationControllerForDismissedController(UIViewController* const dismissed)
{
    // After finish() the member is null, and a null argument would match it; the second test rules
    // that out.
    if (dismissed == m_VideoViewController && dismissed != nullptr)
        finish();
    return nullptr;
}

void AVKitVideoPlayback::finish()
{
    // Recursive because dismissing the controller or unloading the player may lead back here on
    // the same thread.
    std::lock_guard<std::recursive_mutex> lock(m_Lock);
    UIViewController* const top = TopMostController();
    // Dismissed only while it is the topmost controller and not already leaving. When the user
    // closed it, the dismissal is under way and only the teardown below remains.
    if (m_VideoViewController != nullptr && top == m_VideoViewController && !m_VideoViewController->isBeingDismissed())
    {
        // Its own dismissal: without the delegate it does not finish again
        // from inside.
        m_VideoViewController->transitioningDelegate = nullptr;
        m_VideoViewController->dismissViewControllerAnimated(false);
    }
    UIView::Destroy(m_CancelOnTouchView);
    m_CancelOnTouchView = nullptr;
    if (m_VideoPlayer != nullptr)
    {
        // This may run inside one of the player's own delegate calls, so the player is deleted
        // while its caller is still on the stack. VideoPlayer therefore must not touch its members
        // after such a call.
        m_VideoPlayer->unloadPlayer();
        m_VideoPlayer->delegate = nullptr;
        DeleteWithLabel(m_VideoPlayer, MemoryLabel::Default);
        m_VideoPlayer = nullptr;
    }
    if (m_VideoViewController != nullptr)
    {
        m_VideoViewController->transitioningDelegate = nullptr;
        DeleteWithLabel(m_VideoViewController, MemoryLabel::Default);
        m_VideoViewController = nullptr;
    }
    if (gCurrentAVKitVideoPlayback == this)
        gCurrentAVKitVideoPlayback = nullptr;
    ResumeEngineIfPaused();
}
