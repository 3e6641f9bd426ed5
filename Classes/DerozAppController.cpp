#include "Classes/DerozAppController.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Classes/Deroz/DisplayManager.h"
#include "Classes/PlayerHooks.h"
#include "Classes/PlayerMain.h"
#include "Classes/Sensors.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DerozView.h"
#include "Classes/UI/SplashScreen.h"
#include "Game/DerozGameImage.h"
#include "Managed/Analytics/TelemetryClient.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Sample/SampleScripts.h"
#include "Managed/UI/DerozUIImage.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Touch.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Platform/DeviceInfo.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
constexpr const char* kAppControllerFile = "Classes/DerozAppController";
constexpr const char* kViewHandlingFile = "Classes/UI/DerozAppController+ViewHandling";

DerozAppController* gAppController = nullptr;
// The engine was asked to start: its threads run and must be stopped at exit.
bool gPlayerEngineStarted = false;

// The application's touch events, to the engine view's callback of the phase.
void DeliverTouchesToDerozView(const UITouchPhase phase, const UITouchSet& touches, const UIEvent& event)
{
    DerozAppController* const controller = GetAppController();
    DerozView* const view = controller != nullptr ? controller->derozView() : nullptr;
    if (view == nullptr)
        return;
    switch (phase)
    {
    case UITouchPhaseBegan:
        view->touchesBegan(touches, event);
        break;
    case UITouchPhaseEnded:
        view->touchesEnded(touches, event);
        break;
    case UITouchPhaseCancelled:
        view->touchesCancelled(touches, event);
        break;
    default:
        view->touchesMoved(touches, event);
        break;
    }
}

void RequestKeyboardForNextFrame()
{
    GetAppController()->requestKeyboard();
}

void RunTouchFrameHooks()
{
    TouchMouseEmulation();
    QueueHardwareKeys();
    UpdateGameControllers();
}
} // namespace

DerozAppController::DerozAppController()
    : _derozView(nullptr), _displayLink(nullptr), _window(nullptr), _rootView(nullptr), _rootController(nullptr),
      _snapshotView(nullptr), _viewControllerForOrientation{}, _curOrientation(0), _derozDisplayLink(nullptr),
      _quitHandler(nullptr), _quitHandlerData(nullptr), _activityIndicatorStyle(-1), _pumpRunLoop(false),
      _keyboardRequested(false), _keyboardShows(0), _mainSurface{}, _frameSteps{}, _renderDelegate(nullptr)
{
    gAppController = this;
}

DerozAppController::~DerozAppController()
{
    HideActivityIndicator();
    HideSplashScreen();
    ReleaseDisplays();
    SetTouchEventHandler(nullptr);
    SetTouchTargetView(nullptr);
    PlatformTouches::Reset();
    // The keyboard's toolbars leave the touch input's overlay list first.
    DestroyKeyboard();
    SetKeyboardHostView(nullptr);
    SetKeyboardRequestHook(nullptr);
    ReleaseTouchInput();
    if (_displayLink != nullptr)
        _displayLink->Invalidate();
    removeSnapshotView();
    // The controllers do not own their views; the window owns the engine view
    // once it is attached.
    for (UIViewController*& controller : _viewControllerForOrientation)
    {
        DeleteWithLabel(controller, MemoryLabel::Default);
        controller = nullptr;
    }
    if (_rootView != nullptr && _rootView->superview() == nullptr)
        UIView::Destroy(_rootView);
    else if (_rootView == nullptr)
        UIView::Destroy(_derozView);
    UIView::Destroy(_window);
    if (gAppController == this)
        gAppController = nullptr;
}

void DerozAppController::Init()
{
    if (respondsToSelector("createDerozViewImpl"))
        HandleAssertionFailure("init", kAppControllerFile, 93,
                               "createDerozViewImpl is deprecated and will not be called. Override createDerozView");
    if (respondsToSelector("createViewHierarchyImpl"))
        HandleAssertionFailure(
            "init", kAppControllerFile, 96,
            "createViewHierarchyImpl is deprecated and will not be called. Override willStartWithViewController");
    if (respondsToSelector("createViewHierarchy"))
        HandleAssertionFailure("init", kAppControllerFile, 99,
                               "createViewHierarchy is deprecated and will not be implemented. Use createUI");
}

DerozAppController* GetAppController()
{
    return gAppController;
}

bool DerozAppController::applicationWillFinishLaunchingWithOptions(const LaunchOptions&)
{
    return true;
}

bool DerozAppController::applicationDidFinishLaunchingWithOptions(const LaunchOptions&)
{
    ConsolePrintf("-> applicationDidFinishLaunching()\n");
    if (!UIDevice::isGeneratingDeviceOrientationNotifications())
        UIDevice::beginGeneratingDeviceOrientationNotifications();

    InitPlayerEngine(NSBundle::bundlePath());
    createWindowAndViews();
    preStartDeroz();
    InitializeKeyboard();
    return true;
}

void DerozAppController::createWindowAndViews()
{
    selectRenderingAPI();
    // The choice as made, 0 included: with no interface the views get no layer
    // class and the graphics stage fails to create its device.
    DerozRenderingView::InitializeForAPI(GetSelectedRenderingAPI());
    _window = NewWithLabel<UIWindow>(MemoryLabel::Default, UIScreen::bounds());
    _derozView = createDerozView();
    // The platform's touches land on the engine view; overlays registered in
    // engine coordinates report in its points.
    SetTouchTargetView(_derozView);
    SetTouchEngineView(_derozView);
    SetTouchEventHandler(&DeliverTouchesToDerozView);
    // Scripts' keyboards show at the start of the next frame, above the engine view.
    SetKeyboardHostView(_derozView);
    SetKeyboardRequestHook(&RequestKeyboardForNextFrame);
    // The main screen's display connection takes the window and engine view.
    DisplayManager::Initialize();
    DisplayManager::Instance()->mainDisplay()->createWithWindowAndView(_window, _derozView);
    InstallDisplayManagerSizeSource();
    InstallDisplayCallbacks();
    createUI();
}

void DerozAppController::createUI()
{
    if (_derozView == nullptr)
        HandleAssertionFailure("createUI", kViewHandlingFile, 157, "_derozView should be inited at this point");
    if (_window == nullptr)
        HandleAssertionFailure("createUI", kViewHandlingFile, 158, "_window should be inited at this point");

    _rootController = createRootViewController();
    willStartWithViewController(_rootController);
    // The full-screen layout lets the screen state learn the surface's size.
    if (_rootView != nullptr)
        _rootView->layoutIfNeeded();

    if (_rootView == nullptr)
        HandleAssertionFailure("createUI", kViewHandlingFile, 164, "_rootView  should be inited at this point");
    if (_rootController == nullptr)
        HandleAssertionFailure("createUI", kViewHandlingFile, 165, "_rootController should be inited at this point");

    _window->makeKeyAndVisible();
    UIViewSetAnimationsEnabled(false);

    long long style = -1;
    if (!NSBundle::InfoInteger("Deroz_LoadingActivityIndicatorStyle", &style))
        style = -1;
    _activityIndicatorStyle = style;
    ShowSplashScreen(_window);
    if (style >= 0 && style <= 0x7FFFFFFF)
        ShowActivityIndicator(SplashScreen::Instance(), static_cast<int>(style));
}

void DerozAppController::startDeroz()
{
    ShellState& state = GetShellState();
    if (state.engineReady)
        HandleAssertionFailure("startDeroz:", kAppControllerFile, 115,
                               "[DerozAppController startDeroz:] called after Deroz has been initialized");
    InitPlayerGraphics();
    UpdateDisplayList();
    LoadFirstPlayerLevel();
    showGameUI();
    createDisplayLink();
    SetPlayerFocus(true);
}

void DerozAppController::showGameUI()
{
    HideActivityIndicator();
    HideSplashScreen();
    ShellState& state = GetShellState();
    _derozView->recreateGLESSurface();

    _window->addSubview(_rootView);
    _window->setRootViewController(_rootController);
    _window->bringSubviewToFront(_rootView);

    state.engineReady = true;
    // This frame is rendered but not presented; repaint presents the first
    // visible one.
    state.skipPresent = true;
    if (!paused())
        RenderFrame();
    state.skipPresent = false;
    repaint();
    UIViewSetAnimationsEnabled(true);
}

void FailPlayerStartUp(const char* message)
{
    ConsolePrintf("   %s\n", message);
    // Stop what runs before the process ends.
    if (gPlayerEngineStarted)
        PlayerCleanup(true);
    RemovePlayerHooks();
    CleanupScriptingRuntime();
    std::fflush(stdout);
    std::exit(1);
}

void InitPlayerEngine(const char* applicationPath)
{
    const EngineString dataFolder = AppendPathName(applicationPath, "Data");
    const EngineString managedFolder = AppendPathName(dataFolder, "Managed");
    const char* const arguments[] = {"deroz-player"};
    if (!InitializeScriptingRuntime(managedFolder.c_str(), managedFolder.c_str(), 1, arguments))
        FailPlayerStartUp("AOT intialization failed");
    // The managed images compiled into the player, opened by the data's assemblies.
    RegisterDerozEngineImage();
    RegisterDerozUIImage();
    RegisterDerozGameImage();
    DerozAnalytics::RegisterDerozAnalyticsImage();
    DerozSample::RegisterSampleScripts();
    RunPlayerImageRegistration();

    gPlayerEngineStarted = true;
    if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), applicationPath))
        FailPlayerStartUp("engine intialization failed");
    InstallPlayerHooks();

    ScreenManager& screen = GetScreenManager();
    screen.SetOrientationsFromPlayerSettings();
    const PlayerSettings* const settings = GetPlayerSettingsPtr();
    const int defaultOrientation = settings != nullptr ? settings->defaultScreenOrientation : 0;
    if (defaultOrientation == 4)
        screen.RequestOrientation(kAutoRotation);
    else
        screen.RequestOrientationFromIndex(defaultOrientation);
}

void InitPlayerGraphics()
{
    // Without a backend in the build the engine runs without a device: its
    // frames find none and render nothing.
    const GfxDeviceRenderer renderer = GetRendererForRenderingAPI(GetSelectedRenderingAPI());
    const GfxBackendKind backend = renderer == kGfxRendererMetal ? kGfxBackendMetal : kGfxBackendGL;
    if (HasGfxBackendFactory(backend))
    {
        if (CreateGfxDevice(0) == nullptr)
            FailPlayerStartUp("gfx device intialization failed");
    }
    if (DerozAppController* const controller = GetAppController())
        controller->callbackGfxInited();
    ResetTouchInput();
    // Each frame's touch publication ends with the mouse and the controllers.
    SetTouchPublicationHook(&RunTouchFrameHooks);
    StartMotionSensors();
    // The job workers are the device's cores but the main thread's (the
    // engine's own start would size them from this machine's processors).
    InitializeJobSystem(std::max(GetCPUCount() - 1, 0));
    if (!PlayerInitEngineGraphics())
        FailPlayerStartUp("gfx intialization failed");
    // The engine's clock is the display's media time: virtual 60 Hz ticks in
    // headless runs, so that they repeat exactly. The time manager is one of
    // the managers of the graphics stage.
    if (TimeManager* const time = GetTimeManagerPtr())
        time->SetClock(&CACurrentMediaTime);
}

void LoadFirstPlayerLevel()
{
    if (!LoadFirstLevel())
        FailPlayerStartUp("first scene load failed");
    if (IsGfxDeviceAvailable())
        GetGfxDevice().ResetFrameStats();
}
