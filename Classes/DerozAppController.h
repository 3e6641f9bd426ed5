#pragma once

#include <cstdint>
#include <vector>

#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Geometry.h"

struct UILocalNotification;
class PropertyValue;

class CADisplayLink;
class DerozView;
class DerozViewControllerBase;
class UIView;
class UIViewController;
class UIWindow;

// The rendering surface of the main display as the engine view last built it.
struct MainDisplaySurface
{
    int width;
    int height;
    int sampleCount;
    bool srgb;
    bool disableDepthAndStencil;
    int builds;
};

// The application's delegate: starts the engine, brings up graphics on the
// first activation, drives the player loop from a display link, turns life-
// cycle events into focus, pause and quit, and keeps the engine view and its
// controllers. Split by concern over several source files: start-up (here),
// rendering and the frame loop, life cycle, view handling. Main thread only.
class RenderPluginDelegate;

class DerozAppController : public UIApplicationDelegate
{
public:
    DerozAppController();
    ~DerozAppController() override;
    DerozAppController(const DerozAppController&) = delete;
    DerozAppController& operator=(const DerozAppController&) = delete;

    // --- Start-up.
    bool applicationWillFinishLaunchingWithOptions(const LaunchOptions& options) override;
    bool applicationDidFinishLaunchingWithOptions(const LaunchOptions& options) override;
    // Hooks for subclasses, empty here.
    virtual void preStartDeroz() {}
    virtual void shouldAttachRenderDelegate() {}
    // Overrides that are no longer supported (the names of the old methods a
    // subclass still implements); asserted against by the constructor's
    // checks in Init.
    virtual bool respondsToSelector(const char*) const { return false; }
    // The construction checks; called once by the creator.
    void Init();
    // The launch after the engine's start: rendering interface, window,
    // engine view and the controllers (createUI).
    void createWindowAndViews();
    void startDeroz();
    void createUI();
    void showGameUI();

    // --- Rendering and the frame loop.
    void selectRenderingAPI();
    int renderingAPI() const;
    void createDisplayLink();
    void repaintDisplayLink();
    void repaint();
    void callbackGfxInited();
    void callbackPresent();
    void callbackFramerateChange(int framesPerSecond);
    bool paused() const;
    void setPaused(bool paused);
    // The render plug-in code beside the engine sets before graphics start;
    // stays owned by that code. Null: the render messages go nowhere.
    RenderPluginDelegate* renderDelegate() const { return _renderDelegate; }
    void setRenderDelegate(RenderPluginDelegate* delegate) { _renderDelegate = delegate; }
    CADisplayLink* displayLink() const { return _displayLink; }
    bool pumpsRunLoop() const { return _pumpRunLoop; }

    // --- Life cycle.
    void applicationDidBecomeActive() override;
    void applicationWillResignActive() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidReceiveMemoryWarning() override;
    void applicationWillTerminate() override;
    // Notification and URL callbacks: each keeps a copy of what it received
    // for scripts, then posts its notification (with the caller's object)
    // for code beside the engine. The payloads stay owned by the caller.
    void applicationDidReceiveLocalNotification(const UILocalNotification& notification) override;
    void applicationDidReceiveRemoteNotification(const PropertyValue& userInfo) override;
    // The fetch variant calls the handler, when given, with 1 ("no data").
    using FetchCompletionHandler = void (*)(int result, void* userData);
    void applicationDidReceiveRemoteNotificationFetch(const PropertyValue& userInfo, FetchCompletionHandler handler,
                                                      void* userData);
    void applicationDidRegisterForRemoteNotificationsWithDeviceToken(const std::vector<uint8_t>& deviceToken);
    // The error's localized description; null for none.
    void applicationDidFailToRegisterForRemoteNotificationsWithError(const char* error);
    // Posts kDerozOnOpenURL with the values that are not null; true.
    bool applicationOpenURL(const char* url, const char* sourceApplication, const char* annotation);
    void removeSnapshotView();
    // The snapshot task: a new snapshot on top of the root view.
    void showSnapshotView();
    using QuitHandler = void (*)(void* userData);
    void setQuitHandler(QuitHandler handler, void* userData);
    bool hasQuitHandler() const { return _quitHandler != nullptr; }
    void callQuitHandler();
    UIView* snapshotView() const { return _snapshotView; }

    // --- Views, controllers and orientation.
    virtual DerozView* createDerozView();
    UIViewController* createAutorotatingDerozViewController();
    UIViewController* createDerozViewControllerForOrientation(int orientation);
    UIViewController* createRootViewControllerForOrientation(int orientation);
    UIViewController* createRootViewController();
    UIViewController* topMostController() const;
    void willStartWithViewController(UIViewController* controller);
    void willTransitionToViewController(UIViewController* toController, UIViewController* fromController);
    void transitionToViewController(UIViewController* controller);
    void interfaceWillChangeOrientationTo(int orientation);
    void interfaceDidChangeOrientationFrom(int orientation);
    void updateAppOrientation(int orientation);
    void orientInterface(int orientation);
    void orientDeroz(int orientation);
    void checkOrientationRequest();
    UIView* createSnapshotView();
    int supportedInterfaceOrientationsForWindow() const { return 30; }
    // The controller of an orientation slot (0 the rotating one), or null
    // before its first use.
    UIViewController* viewControllerForOrientation(int slot) const { return _viewControllerForOrientation[slot]; }

    DerozView* derozView() const { return _derozView; }
    UIWindow* window() const { return _window; }
    // Does nothing: the window is the controller's own.
    void setWindow(UIWindow*) {}
    UIView* rootView() const { return _rootView; }
    UIViewController* rootViewController() const { return _rootController; }
    int interfaceOrientation() const { return static_cast<int>(_curOrientation); }
    // Never assigned: stays null.
    CADisplayLink* derozDisplayLink() const { return _derozDisplayLink; }
    // The style of the activity indicator the splash screen shows (-1 none).
    long long activityIndicatorStyle() const { return _activityIndicatorStyle; }

    // The main display's surface parameters (the display connection's record).
    const MainDisplaySurface& mainDisplaySurface() const { return _mainSurface; }
    MainDisplaySurface& mainDisplaySurface() { return _mainSurface; }

    // Counters of the frame loop's steps, for the run report and tests.
    struct FrameSteps
    {
        long orientationChecks;
        long surfaceChecks;
        long shellRequestDeliveries;
        long renderedFrames;
        long presentedFrames;
    };
    const FrameSteps& frameSteps() const { return _frameSteps; }
    // Asks the next frame to show the on-screen keyboard.
    void requestKeyboard() { _keyboardRequested = true; }
    long keyboardShows() const { return _keyboardShows; }

private:
    friend void RenderFrame();
    friend void DeliverPendingShellRequests();

    DerozView* _derozView;
    CADisplayLink* _displayLink;
    UIWindow* _window;
    UIView* _rootView;
    UIViewController* _rootController;
    UIView* _snapshotView;
    UIViewController* _viewControllerForOrientation[5];
    long long _curOrientation;
    CADisplayLink* _derozDisplayLink;
    QuitHandler _quitHandler;
    void* _quitHandlerData;
    long long _activityIndicatorStyle;
    bool _pumpRunLoop;
    bool _keyboardRequested;
    long _keyboardShows;
    MainDisplaySurface _mainSurface;
    FrameSteps _frameSteps;
    RenderPluginDelegate* _renderDelegate;
};

// The application delegate while one exists.
DerozAppController* GetAppController();

// Engine start without graphics from the application folder; ends the process
// with code 1 when it fails.
void InitPlayerEngine(const char* applicationPath);
// The graphics device and the engine's graphics; ends the process with code 1
// when either fails.
void InitPlayerGraphics();
// Loads the first level, then resets the device's frame statistics.
void LoadFirstPlayerLevel();

// One engine frame for the main display, and its parts.
void RenderFrame();
void RunPlayerLoopFrame();
void UpdateInputDevicesForFrame();
void DeliverPendingShellRequests();

// Tries the interfaces in order (4 Metal from system 8.0, 3 OpenGL ES 3 from
// 7.0, 2 OpenGL ES 2) and answers the first that can be created, or 0.
int SelectRenderingAPIFrom(const int* preferred, int count);
// The chosen interface, set once by selectRenderingAPI.
int GetSelectedRenderingAPI();
// Releases the rendering context the choice made (process end).
void ReleaseRenderingAPIObjects();
// The display manager's ties to the engine and the render delegate, and
// their release (with the displays) before the controller goes.
void InstallDisplayCallbacks();
void ReleaseDisplays();

// The life cycle's plain functions.
void QuitApplication();
void ShutdownPlayer();
// Whether the engine's cleanup has run (it runs once).
bool HasPlayerShutDown();

// Prints a fatal start-up failure ("   %s\n") and ends the process with code 1.
[[noreturn]] void FailPlayerStartUp(const char* message);
