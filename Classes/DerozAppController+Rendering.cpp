/*
 * Chooses the rendering API, connects the displays to the graphics device and drives the frames.
 * selectRenderingAPI stores its result in gRenderingChoice, which later steps read to tell Metal
 * from OpenGL ES, so it has to run first. Once the device exists, callbackGfxInited sets up the
 * main display. From then on the display link calls repaintDisplayLink, which leads through
 * repaint and RenderFrame to the player loop, and callbackPresent shows the result.
 */
#include <dlfcn.h>

#include "Classes/Deroz/DisplayGlueGLES.h"
#include "Classes/Deroz/DisplayManager.h"
#include "Classes/Deroz/DisplaySurfaceGLES.h"
#include "Classes/Deroz/DisplaySurfaceMTL.h"
#include "Classes/DerozAppController.h"
#include "Classes/Notifications/DerozNotifications.h"
#include "Classes/Sensors.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DerozView.h"
#include "Platform/GLContext/GLContext.h"
#include "Platform/GLContext/PlatformGLContext.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Screens.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Platform/OnScreenKeyboard.h"
#include "Runtime/Platform/PlatformAccessors.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Platform/RenderingSupport.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Loop/PlayerLoop.h"

namespace
{
constexpr const char* kRenderingFile = "Classes/DerozAppController+Rendering";

struct RenderingChoice
{
    int api = kRenderingAPINone;
    // The OpenGL ES context the choice created (the platform's EAGL context).
    GLContext* eaglContext = nullptr;
    // Untyped because the device comes from a function that is looked up by name at run time.
    void* metalDevice = nullptr;
    // The pump deadline: taken once at the first pumping step.
    bool pumpDeadlineTaken = false;
};

RenderingChoice gRenderingChoice;

int QuerySelectedRenderingAPI()
{
    return gRenderingChoice.api;
}

// Loads Metal at run time, so a system without the framework or without a usable device gives
// false and the next API in the list can be tried.
bool TryMetal()
{
    if (!NSBundle::LoadFramework("/System/Library/Frameworks/Metal.framework"))
        return false;
    // A null path opens the running program itself, whose symbol lookup also covers the framework
    // loaded above. Closing this handle later does not unload the framework.
    void* const program = dlopen(nullptr, RTLD_LAZY | RTLD_LOCAL);
    using CreateDevice = void* (*)();
    CreateDevice const create =
        program != nullptr ? reinterpret_cast<CreateDevice>(dlsym(program, "MTLCreateSystemDefaultDevice")) : nullptr;
    void* const device = create != nullptr ? create() : nullptr;
    if (program != nullptr)
        dlclose(program);
    gRenderingChoice.metalDevice = device;
    return device != nullptr;
}

// Cameras lose a display's surfaces only after the GL work on them is done.
void DetachCamerasFromDisplayInEngine(RenderSurfaceBase* const color, RenderSurfaceBase* const depth)
{
    if (IsGfxDeviceAvailable())
        GetGfxDevice().FinishRendering();
    DetachCamerasFromDisplaySurfaces(RenderSurfaceHandle(color), RenderSurfaceHandle(depth));
}

void TellRenderDelegateFrameResolved()
{
    DerozAppController* const controller = GetAppController();
    RenderPluginDelegate* const delegate = controller != nullptr ? controller->renderDelegate() : nullptr;
    // The delegate may leave this method out, so it is asked before the call.
    if (delegate != nullptr && delegate->respondsToRenderSelector(RenderPluginDelegate::kOnFrameResolved))
        delegate->onFrameResolved();
}

bool TryOpenGLES(const int majorVersion)
{
    // A context from an earlier attempt is destroyed first, so at most one is held here. If the
    // creation below fails, null is passed to the main display, which replaces the destroyed
    // context there.
    if (gRenderingChoice.eaglContext != nullptr)
        DestroyGLContext(gRenderingChoice.eaglContext);
    GLContextParams params;
    params.esMajorVersion = majorVersion;
    gRenderingChoice.eaglContext = CreateGLContext(params, nullptr);
    // The main display renders with the context the choice made.
    SetMainDisplayGLContext(gRenderingChoice.eaglContext, majorVersion);
    return gRenderingChoice.eaglContext != nullptr;
}
} // namespace

int GetSelectedRenderingAPI()
{
    return gRenderingChoice.api;
}

// ReleaseDisplays clears both callbacks again.
void InstallDisplayCallbacks()
{
    SetDetachCamerasFromDisplayCallback(&DetachCamerasFromDisplayInEngine);
    SetFrameResolvedCallback(&TellRenderDelegateFrameResolved);
}

void ReleaseDisplays()
{
    // The displays are destroyed while the callbacks and the master context are still set; those
    // are cleared afterwards.
    DisplayManager::Destroy();
    SetDisplaySizeSource(DisplaySizeSource{nullptr, nullptr});
    SetDetachCamerasFromDisplayCallback(nullptr);
    SetFrameResolvedCallback(nullptr);
    SetGLESMasterContext(nullptr, 0);
    PlatformScreens::Reset();
}

void ReleaseRenderingAPIObjects()
{
    ShutdownPlatformGLContext();
    // The main display lets go of the context before it is destroyed below, so it is not left with
    // a dangling pointer.
    SetMainDisplayGLContext(nullptr, 0);
    if (gRenderingChoice.eaglContext != nullptr)
    {
        DestroyGLContext(gRenderingChoice.eaglContext);
        ShutdownGLDisplay();
    }
    // Back to the defaults, which allows selectRenderingAPI to run again without its assertion.
    gRenderingChoice = RenderingChoice();
    SetSelectedRenderingAPIQuery(nullptr);
}

// Returns the first entry that both suits the system and can be created. With Metal, ES 3, ES 2 on
// a system older than 8.0, Metal is passed over without a try, ES 3 is attempted, and ES 2 follows
// only if that fails. Unknown entries are skipped, and an empty list gives kRenderingAPINone.
int SelectRenderingAPIFrom(const int* preferred, const int count)
{
    const ShellState& state = GetShellState();
    for (int i = 0; i < count; ++i)
    {
        switch (preferred[i])
        {
        case kRenderingAPIMetal:
            if (state.systemAtLeast8_0 && TryMetal())
                return kRenderingAPIMetal;
            break;
        case kRenderingAPIOpenGLES3:
            if (state.systemAtLeast7_0 && TryOpenGLES(3))
                return kRenderingAPIOpenGLES3;
            break;
        case kRenderingAPIOpenGLES2:
            if (TryOpenGLES(2))
                return kRenderingAPIOpenGLES2;
            break;
        default:
            break;
        }
    }
    return kRenderingAPINone;
}

void DerozAppController::selectRenderingAPI()
{
    if (gRenderingChoice.api != kRenderingAPINone)
        HandleAssertionFailure("selectRenderingAPI", kRenderingFile, 100,
                               "[DerozAppController selectRenderingApi] called twice");
    // The array size and the 3 passed below belong together: the call must not write more entries
    // than fit.
    int preferred[3] = {};
    const int count = GetPreferredRenderingAPIs(3, preferred);
    const int chosen = SelectRenderingAPIFrom(preferred, count);
    // Stored even when nothing worked; the value is then kRenderingAPINone, and renderingAPI
    // reports an assertion.
    gRenderingChoice.api = chosen;
    SetSelectedRenderingAPIQuery(&QuerySelectedRenderingAPI);
}

int DerozAppController::renderingAPI() const
{
    if (gRenderingChoice.api == kRenderingAPINone)
        HandleAssertionFailure(
            "renderingAPI", kRenderingFile, 106,
            "[DerozAppController renderingAPI] called before [DerozAppController selectRenderingApi]");
    return gRenderingChoice.api;
}

// Runs once the graphics device exists. The order matters: shared context or multisampling support
// first, then the main display, then the delegate, which is handed the finished surface.
void DerozAppController::callbackGfxInited()
{
    const int api = gRenderingChoice.api;
    if (api == kRenderingAPIOpenGLES2 || api == kRenderingAPIOpenGLES3)
    {
        // Every display context shares objects with the device's context.
        SetGLESMasterContext(GetCurrentGLContext(), api == kRenderingAPIOpenGLES2 ? 2 : 3);
        InitRenderingGLES();
    }
    else if (api == kRenderingAPIMetal)
        MarkMetalMsaaSupported();
    DisplayConnection* const main = DisplayManager::Instance()->mainDisplay();
    if (main != nullptr)
        main->initRendering();
    GetShellState().renderingReady = true;
    // Gives a delegate the chance to attach before the null test below decides whether it hears
    // about the main display.
    shouldAttachRenderDelegate();
    DerozDisplaySurfaceBase* const surface = main != nullptr ? main->surface() : nullptr;
    if (_renderDelegate != nullptr)
        _renderDelegate->mainDisplayInited(surface);
    _derozView->recreateGLESSurface();
    // Allowed only now that the display is set up; PreparePresentMTL ignores screenshot requests
    // on a surface without this flag.
    if (surface != nullptr)
        surface->screenshotAllowed = 1;
}

void DerozAppController::createDisplayLink()
{
    _displayLink = CADisplayLink::Create(
        [](void* controller) { static_cast<DerozAppController*>(controller)->repaintDisplayLink(); }, this);
    // Called after _displayLink is assigned, so that the interval reaches the link, and before the
    // link joins the run loop, so that the first tick already uses it.
    callbackFramerateChange(GetClampedTargetFrameRate());
    _displayLink->AddToRunLoop();
}

void DerozAppController::callbackFramerateChange(const int framesPerSecond)
{
    const int interval = FrameIntervalForFrameRate(framesPerSecond);
    // Extra input pumping is used only at an interval of 1 and with more than one processor. An
    // interval of 2 turns it off. Before the link exists, this flag is the only thing updated.
    _pumpRunLoop = interval == 1 && GetDeviceProfile().processorCount > 1;
    if (_displayLink != nullptr)
        _displayLink->SetFrameInterval(interval);
}

void DerozAppController::repaintDisplayLink()
{
    // A paused link does not fire, so no second frame can start inside this one if
    // RunLoopAcceptInput lets the run loop turn.
    _displayLink->SetPaused(true);
    if (!GetShellState().inactive)
        repaint();
    _displayLink->SetPaused(false);
}

// Orientation, surface check and shell requests are handled even while the player is paused; only
// RenderFrame is skipped. The surface check comes before it because RenderFrame reads the
// display's current buffers.
void DerozAppController::repaint()
{
    checkOrientationRequest();
    ++_frameSteps.orientationChecks;
    _derozView->recreateGLESSurfaceIfNeeded();
    ++_frameSteps.surfaceChecks;
    DeliverPendingShellRequests();
    if (!paused())
        RenderFrame();
}

void DerozAppController::callbackPresent()
{
    const ShellState& state = GetShellState();
    // Skipped frames are not counted in presentedFrames either.
    if (state.skipPresent || state.inactive)
        return;
    ++_frameSteps.presentedFrames;
    DisplayManager::Instance()->present();
}

bool DerozAppController::paused() const
{
    return IsPlayerPaused();
}

void DerozAppController::setPaused(const bool pause)
{
    SetPlayerPaused(pause);
}

void DeliverPendingShellRequests()
{
    DerozAppController* const controller = GetAppController();
    ++controller->_frameSteps.shellRequestDeliveries;
    if (controller->_keyboardRequested)
    {
        // Cleared before the keyboard is shown, so a new request raised during that call is kept
        // for the next frame.
        controller->_keyboardRequested = false;
        ++controller->_keyboardShows;
        KeyboardShow();
    }
}

// RenderFrame calls this ahead of the player loop, so the loop works with this frame's sensor and
// touch data.
void UpdateInputDevicesForFrame()
{
    UpdateMotionSensors();
    PublishTouchesForFrame();
}

void RunPlayerLoopFrame()
{
    PlayerLoop();
    const InputManager* const input = GetInputManagerPtr();
    // The quit request is read after the loop, so the frame in which it was made completes first.
    // The player is shut down before QuitApplication, which may end the process.
    if (input != nullptr && input->GetShouldQuit())
    {
        ShutdownPlayer();
        QuitApplication();
    }
}

void RenderFrame()
{
    DerozAppController* const controller = GetAppController();
    UpdateInputDevicesForFrame();
    ++controller->_frameSteps.renderedFrames;
    DisplayConnection* const main = DisplayManager::Instance()->mainDisplay();
    const DerozDisplaySurfaceBase* const surface = main != nullptr ? main->surface() : nullptr;
    // Read anew for each frame, because the surface may have been rebuilt by the check in repaint.
    // Both stay null without a main display.
    RenderSurfaceBase* const color = surface != nullptr ? surface->renderColorBuffer : nullptr;
    RenderSurfaceBase* const depth = surface != nullptr ? surface->renderDepthBuffer : nullptr;
    // On Metal the device's frame start asks the display for its drawable.
    if (gRenderingChoice.api == kRenderingAPIMetal)
        StartMetalFrame(color, depth);
    else
        BeginMainDisplayFrame(color, depth);
    RunPlayerLoopFrame();
    DisplayManager::Instance()->endFrameRendering();

    // Pending input is handled without waiting: the deadline is long past.
    gRenderingChoice.pumpDeadlineTaken = true;
    // Input is pumped after the frame has ended, and not while the application ignores interaction
    // events.
    if (controller->_pumpRunLoop && !UIApplication::isIgnoringInteractionEvents())
        RunLoopAcceptInput();
}
