/*
 * Translates application state changes into pausing, resuming, starting and shutting down the
 * player. The flags in ShellState tie the callbacks together: resigning active records whether the
 * player was already paused, and becoming active reads it to decide whether to resume. A snapshot
 * view covers the screen in between. Termination and the quit path both end in ShutdownPlayer,
 * which does its work once.
 */
#include <cstdlib>

#include "Classes/DerozAppController.h"
#include "Classes/PlayerHooks.h"
#include "Classes/Sensors.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DerozView.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Shader.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Platform/RenderingSupport.h"
#include "Runtime/Platform/TouchInput.h"
#include "Runtime/Player/PlayerInitialization.h"

namespace
{
// The engine's quit and cleanup ran; they run once.
bool gPlayerShutDown = false;

// Runs later from the main queue, when the application may have become active again; a snapshot
// added then would stay on top of the running player.
void AddSnapshotIfStillInactive(void* userData)
{
    DerozAppController& controller = *static_cast<DerozAppController*>(userData);
    if (!GetShellState().inactive)
        return;
    controller.showSnapshotView();
}
} // namespace

void DerozAppController::applicationWillResignActive()
{
    ConsolePrintf("-> applicationWillResignActive()\n");
    ShellState& state = GetShellState();
    if (state.engineReady)
    {
        SetPlayerFocus(false);
        // Remembered so that becoming active undoes only a pause made here. A player that was
        // paused beforehand stays paused.
        state.pausedBeforeResign = IsPlayerPaused();
        const int background = GetBackgroundBehavior();
        if (!state.pausedBeforeResign && (background == 0 || background == 1))
        {
            PlayerWillPause();
            // Draws one last frame. It has to come before SetPlayerPaused(true), because repaint
            // skips RenderFrame while the player is paused.
            repaint();
            SetPlayerPaused(true);
            DispatchMainAsync(&AddSnapshotIfStillInactive, this);
        }
    }
    // Set last, since callbackPresent returns early while it is set and the repaint above would
    // not be shown.
    state.inactive = true;
}

void DerozAppController::applicationDidBecomeActive()
{
    ConsolePrintf("-> applicationDidBecomeActive()\n");
    removeSnapshotView();
    ShellState& state = GetShellState();
    if (state.engineReady)
    {
        if (IsPlayerPaused() && !state.pausedBeforeResign)
        {
            PlayerWillResume();
            SetPlayerPaused(false);
        }
        SetPlayerFocus(true);
    }
    else if (!state.startScheduled)
    {
        // Keeps a second activation, before the engine is ready, from scheduling another start.
        state.startScheduled = true;
        PerformOnNextTurn([](void* controller) { static_cast<DerozAppController*>(controller)->startDeroz(); }, this);
    }
    state.inactive = false;
}

void DerozAppController::applicationDidEnterBackground()
{
    ConsolePrintf("-> applicationDidEnterBackground()\n");
}

void DerozAppController::applicationWillEnterForeground()
{
    ConsolePrintf("-> applicationWillEnterForeground()\n");
    if (GetShellState().engineReady)
        _derozView->recreateGLESSurfaceIfNeeded();
}

void DerozAppController::applicationDidReceiveMemoryWarning()
{
    ConsolePrintf("WARNING -> applicationDidReceiveMemoryWarning()\n");
}

void DerozAppController::applicationWillTerminate()
{
    ConsolePrintf("-> applicationWillTerminate()\n");
    ShutdownPlayer();
}

void DerozAppController::removeSnapshotView()
{
    UIView::Destroy(_snapshotView);
    _snapshotView = nullptr;
}

void DerozAppController::showSnapshotView()
{
    // Any earlier snapshot goes first, so at most one is on screen.
    removeSnapshotView();
    _snapshotView = createSnapshotView();
    if (_snapshotView != nullptr)
        _rootView->addSubview(_snapshotView);
}

void DerozAppController::setQuitHandler(const QuitHandler handler, void* const userData)
{
    _quitHandler = handler;
    // The pointer is only stored and passed back, so it has to stay valid as long as the handler
    // is set.
    _quitHandlerData = userData;
}

void DerozAppController::callQuitHandler()
{
    if (_quitHandler != nullptr)
        _quitHandler(_quitHandlerData);
}

void QuitApplication()
{
    // Stops further frames and presents, also when a quit handler takes over and the process lives
    // on.
    GetShellState().inactive = true;
    DerozAppController* const controller = GetAppController();
    if (controller != nullptr && controller->hasQuitHandler())
        controller->callQuitHandler();
    else
        UIApplicationExit(0);
}

void ShutdownPlayer()
{
    // The asset-catalog file system is unmounted here once it is mounted at start-up.
    if (gPlayerShutDown)
        return;
    // Set before the work starts, so a nested or later call, such as termination after a quit,
    // returns at once. HasPlayerShutDown is therefore true during the shutdown too.
    gPlayerShutDown = true;
    ReportPlayerRun();
    ShutdownTouchInput();
    StopMotionSensors();
    PlayerCleanup(true);
    // The shared default shader (the error shader's) outlives every shader
    // object; its programs go while the device that made them is there.
    DestroyDefaultParsedShader();
    // The device goes after the player cleanup and the shader programs, which still need it.
    DestroyGfxDevice();
    ResetDeferredPlatformEvents();
    ReportObjectsAfterShutdown();
}

bool HasPlayerShutDown()
{
    return gPlayerShutDown;
}
