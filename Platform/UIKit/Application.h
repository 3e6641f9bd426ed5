#pragma once

#include <cstdint>

// UIApplication: the application loop, its delegate and the platform events
// it delivers. Main thread only.

// The notifications the application posts after the delegate handled the
// matching event (object: the delegate).
extern const char* const UIApplicationDidFinishLaunchingNotification;
extern const char* const UIApplicationDidBecomeActiveNotification;
extern const char* const UIApplicationWillResignActiveNotification;
extern const char* const UIApplicationDidEnterBackgroundNotification;
extern const char* const UIApplicationWillEnterForegroundNotification;
extern const char* const UIApplicationWillTerminateNotification;

// The platform events the delegate receives.
enum class PlatformEvent : int32_t
{
    Activate,
    Resign,
    Background,
    Foreground,
    MemoryWarning,
    Terminate,
};

struct UILocalNotification;
class PropertyValue;

// What the platform hands the delegate at launch.
struct LaunchOptions
{
    // Payloads of the notifications the application was launched from, or null.
    const char* localNotification;
    const char* remoteNotification;
};

class UIApplicationDelegate
{
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool applicationWillFinishLaunchingWithOptions(const LaunchOptions& options) = 0;
    virtual bool applicationDidFinishLaunchingWithOptions(const LaunchOptions& options) = 0;
    virtual void applicationDidBecomeActive() = 0;
    virtual void applicationWillResignActive() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void applicationDidReceiveMemoryWarning() = 0;
    virtual void applicationWillTerminate() = 0;
    // Notifications received while running; the values stay the caller's.
    virtual void applicationDidReceiveLocalNotification(const UILocalNotification&) {}
    virtual void applicationDidReceiveRemoteNotification(const PropertyValue&) {}
};

// Where platform events come from besides the loop itself: a timed events
// file, a window. Asked once before every display tick.
class PlatformEventSource
{
public:
    virtual ~PlatformEventSource() = default;
    // Delivers (through SendPlatformEvent) the events due before display
    // tick nextTick, which falls at nextTick / 60 seconds.
    virtual void DeliverDueEvents(int64_t nextTick) = 0;
};

class UIWindow;

namespace UIApplication
{
UIApplicationDelegate* delegate();
int statusBarOrientation();
void setStatusBarOrientation(int orientation);
bool isIdleTimerDisabled();
void setIdleTimerDisabled(bool disabled);
bool isIgnoringInteractionEvents();
void setIgnoringInteractionEvents(bool ignoring);
bool isStatusBarHidden();
void setStatusBarHidden(bool hidden);
// The window last made key and visible; null once it is freed.
UIWindow* keyWindow();
void setKeyWindow(UIWindow* window);
// Resets the application's state (tests).
void Reset();
} // namespace UIApplication

struct ApplicationLoopOptions
{
    PlatformEventSource* eventSource = nullptr;
    // Terminates after this many display-link frames; -1 runs on.
    long frameLimit = -1;
};

// The application loop: launches the delegate, activates it, then turns the
// run loop and ticks the display until the application terminates or exits.
// Answers the exit code. The delegate stays owned by the caller.
int UIApplicationMain(UIApplicationDelegate& delegate, const ApplicationLoopOptions& options);
// Hands one event to the delegate; Terminate also ends the loop with code 0.
void SendPlatformEvent(PlatformEvent event);
// The process's exit (exit()): the loop ends with the code, without further
// callbacks, and the entry function cleans up and returns it.
void UIApplicationExit(int exitCode);
// Whether the loop was told to end.
bool IsApplicationLoopEnding();
// Display-link frames fired since the loop began.
long GetApplicationDisplayFrames();
