/*
 * Runs an application's life cycle over one global state record. UIApplicationMain launches and
 * activates the delegate, then repeats passes of event delivery, one run loop turn and a display
 * tick until something marks the state as ending. SendPlatformEvent turns each platform event into
 * a delegate call and, for most kinds, a notification. Ending is cooperative: UIApplicationExit
 * just records the request, and the loop notices it between steps.
 */
#include "Platform/UIKit/Application.h"

#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/RunLoop.h"

const char* const UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
const char* const UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
const char* const UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
const char* const UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
const char* const UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
const char* const UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";

namespace
{
struct ApplicationState
{
    UIApplicationDelegate* delegate = nullptr;
    int statusBarOrientation = 1;
    bool idleTimerDisabled = false;
    bool ignoringInteractionEvents = false;
    bool statusBarHidden = false;
    UIWindow* keyWindow = nullptr;
    bool ending = false;
    int exitCode = 0;
    long displayFrames = 0;
};

// Plain fields without locking, so callers must not touch this from several threads at once.
ApplicationState gApplicationState;
} // namespace

namespace UIApplication
{
UIApplicationDelegate* delegate()
{
    return gApplicationState.delegate;
}

int statusBarOrientation()
{
    return gApplicationState.statusBarOrientation;
}

void setStatusBarOrientation(const int orientation)
{
    gApplicationState.statusBarOrientation = orientation;
}

bool isIdleTimerDisabled()
{
    return gApplicationState.idleTimerDisabled;
}

void setIdleTimerDisabled(const bool disabled)
{
    gApplicationState.idleTimerDisabled = disabled;
}

bool isIgnoringInteractionEvents()
{
    return gApplicationState.ignoringInteractionEvents;
}

void setIgnoringInteractionEvents(const bool ignoring)
{
    gApplicationState.ignoringInteractionEvents = ignoring;
}

bool isStatusBarHidden()
{
    return gApplicationState.statusBarHidden;
}

void setStatusBarHidden(const bool hidden)
{
    gApplicationState.statusBarHidden = hidden;
}

UIWindow* keyWindow()
{
    return gApplicationState.keyWindow;
}

void setKeyWindow(UIWindow* const window)
{
    gApplicationState.keyWindow = window;
}

// Also drops the delegate, so later platform events are ignored until UIApplicationMain installs
// one again.
void Reset()
{
    gApplicationState = ApplicationState();
}
} // namespace UIApplication

// Only the four fields set here start afresh; orientation, idle timer, status bar and key window
// settings carry over from before the call. The delegate must outlive the call, as just its
// address is kept.
int UIApplicationMain(UIApplicationDelegate& delegate, const ApplicationLoopOptions& options)
{
    ApplicationState& state = gApplicationState;
    state.delegate = &delegate;
    state.ending = false;
    state.exitCode = 0;
    state.displayFrames = 0;

    const LaunchOptions launch{nullptr, nullptr};
    delegate.applicationWillFinishLaunchingWithOptions(launch);
    delegate.applicationDidFinishLaunchingWithOptions(launch);
    // Posted even if a launch handler already asked to exit; only activation and the loop are
    // skipped then.
    NSNotificationCenter::postNotification(UIApplicationDidFinishLaunchingNotification, &delegate, nullptr);
    // A launched application becomes active at once.
    if (!state.ending)
    {
        delegate.applicationDidBecomeActive();
        NSNotificationCenter::postNotification(UIApplicationDidBecomeActiveNotification, &delegate, nullptr);
    }

    while (!state.ending)
    {
        // Events come before the run loop turn, with one past the current tick as the bound: at
        // tick count 41 the source is passed 42.
        if (options.eventSource != nullptr)
            options.eventSource->DeliverDueEvents(GetDisplayTickCount() + 1);
        // An event may have ended the application, and then no further turn or tick should run.
        if (state.ending)
            break;
        RunLoopRunOneTurn();
        if (state.ending)
            break;
        state.displayFrames += RunLoopAdvanceDisplayTick();
        // A negative limit means no limit. A limit of 0 still gets one full pass, since the test
        // comes after the tick. Going through Terminate lets the delegate and observers hear of
        // the end.
        if (options.frameLimit >= 0 && state.displayFrames >= options.frameLimit && !state.ending)
            SendPlatformEvent(PlatformEvent::Terminate);
    }
    // Makes events sent after the loop do nothing. The ending flag and frame count stay readable
    // until the next run or Reset.
    state.delegate = nullptr;
    return state.exitCode;
}

void SendPlatformEvent(const PlatformEvent event)
{
    UIApplicationDelegate* const delegate = gApplicationState.delegate;
    // Once ending is set, further events are dropped, so a second Terminate does not reach the
    // delegate again.
    if (delegate == nullptr || gApplicationState.ending)
        return;
    switch (event)
    {
    case PlatformEvent::Activate:
        // The delegate handles each event before observers are notified.
        delegate->applicationDidBecomeActive();
        NSNotificationCenter::postNotification(UIApplicationDidBecomeActiveNotification, delegate, nullptr);
        break;
    case PlatformEvent::Resign:
        delegate->applicationWillResignActive();
        NSNotificationCenter::postNotification(UIApplicationWillResignActiveNotification, delegate, nullptr);
        break;
    case PlatformEvent::Background:
        delegate->applicationDidEnterBackground();
        NSNotificationCenter::postNotification(UIApplicationDidEnterBackgroundNotification, delegate, nullptr);
        break;
    case PlatformEvent::Foreground:
        delegate->applicationWillEnterForeground();
        NSNotificationCenter::postNotification(UIApplicationWillEnterForegroundNotification, delegate, nullptr);
        break;
    case PlatformEvent::MemoryWarning:
        delegate->applicationDidReceiveMemoryWarning();
        break;
    case PlatformEvent::Terminate:
        delegate->applicationWillTerminate();
        NSNotificationCenter::postNotification(UIApplicationWillTerminateNotification, delegate, nullptr);
        // A handler or observer may have chosen its own code: if it called UIApplicationExit(3),
        // the 3 is kept instead of being replaced by 0.
        if (!gApplicationState.ending)
            UIApplicationExit(0);
        break;
    }
}

// Returns to its caller without unwinding anything; code after the call still runs. With repeated
// calls the last code wins.
void UIApplicationExit(const int exitCode)
{
    gApplicationState.ending = true;
    gApplicationState.exitCode = exitCode;
}

bool IsApplicationLoopEnding()
{
    return gApplicationState.ending;
}

long GetApplicationDisplayFrames()
{
    return gApplicationState.displayFrames;
}
