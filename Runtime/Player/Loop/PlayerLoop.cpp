/*
 * Runs one frame on the main thread as a fixed sequence of manager calls and optional hooks.
 * PlayerLoop updates the time and upload settings, then enters RunGuardedFrame, which goes from
 * loading and input through fixed steps, update, animation and late update to rendering, present
 * and per-frame resets. The order carries meaning, since a stage sees what the stages before it
 * left behind. Scoped timers add stage durations to one shared timing record, which is read at the
 * present and then cleared. Managers reached by pointer, like hooks, may be absent, and their
 * stage is then skipped.
 */
#include "Runtime/Player/Loop/PlayerLoop.h"

#include "Runtime/Core/Containers/MainThreadMessageQueue.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Files/Jobs/BackgroundJobQueue.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"

namespace
{
FrameTimingStats gFrameTimingStats{};
int gTargetFrameRate = -1;
// Set while PlayerLoop runs; main thread only.
bool gInsidePlayerLoop = false;
// The device's frame state for hooks without a device of their own.
uint16_t gDynamicVBOFrame = 0;

// Serves only entries without arguments or result. Entries that take or return a value are tested
// for null where they are called.
inline void CallHook(const PlayerLoopHooks::Hook hook)
{
    if (hook != nullptr)
        hook();
}

// Adds the ticks a stage took to one sum of the timing record.
class ScopedFrameTiming
{
public:
    explicit ScopedFrameTiming(uint64_t& sum) : m_Sum(sum), m_Start(GetMachAbsoluteTime()) {}
    // Adds instead of assigning, because a stage can run several times a frame: three fixed steps
    // of 100 ticks each leave 300 in the sum.
    ~ScopedFrameTiming() { m_Sum += GetMachAbsoluteTime() - m_Start; }
    // Not copyable, since a copy would add the same span a second time when it is destroyed.
    ScopedFrameTiming(const ScopedFrameTiming&) = delete;
    ScopedFrameTiming& operator=(const ScopedFrameTiming&) = delete;

private:
    uint64_t& m_Sum;
    const uint64_t m_Start;
};

// The mask selects which delayed calls are due at this point of the frame. Without a manager
// nothing runs and no time is recorded.
void RunDelayedCalls(const int mask)
{
    if (DelayedCallManager* const delayedCalls = GetDelayedCallManager())
    {
        const ScopedFrameTiming timing(gFrameTimingStats.delayedCallTicks);
        delayedCalls->Update(mask);
    }
}

// Asked anew before each stage that needs the device, because the state can change within a frame.
// Without the hook the answer is true.
bool IsDeviceValid()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    return hooks.isDeviceValidState == nullptr || hooks.isDeviceValidState();
}

void UpdateFrameTime()
{
    if (TimeManager* const time = GetTimeManagerPtr())
        time->Update();
}

// Runs every frame, so a change of quality level reaches the device without a separate
// notification.
void ApplyAsyncUploadSettings()
{
    const QualitySettings* const quality = GetQualitySettingsPtr();
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (quality == nullptr || hooks.setAsyncUploadSettings == nullptr)
        return;
    const QualitySetting& current = quality->GetCurrent();
    hooks.setAsyncUploadSettings(current.asyncUploadTimeSlice, current.asyncUploadBufferSize);
}

void UpdateCursorInsideWindow()
{
    const InputManager* const input = GetInputManagerPtr();
    ScreenManager* const screen = GetScreenManagerPtr();
    if (input == nullptr || screen == nullptr)
        return;
    const Vector2f& mouse = input->GetMousePosition();
    // The borders count as inside: with a width of 800, x = 0 and x = 800 both pass, and x = 801
    // does not.
    const bool inside = mouse.x >= 0.0f && mouse.x <= static_cast<float>(screen->GetWidth()) && mouse.y >= 0.0f &&
                        mouse.y <= static_cast<float>(screen->GetHeight());
    screen->SetCursorInsideWindow(inside);
}

void RunFixedSteps()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    TimeManager* const time = GetTimeManagerPtr();
    int32_t steps = 0;
    // StepFixedTime decides how many steps this frame gets, which may be none. With three steps
    // the simulate hooks run three times but physicsFirstFixedStep once; with none, no hook in
    // this loop runs.
    while (time != nullptr && time->StepFixedTime())
    {
        CallHook(hooks.directorFixedBegin);
        if (steps == 0)
            CallHook(hooks.physicsFirstFixedStep);
        CallHook(hooks.audioFixedUpdate);
        {
            const ScopedFrameTiming timing(gFrameTimingStats.fixedBehaviourTicks);
            // Fixed behaviours run before the simulation, so what they change is already in place
            // for the physics of the same step.
            GetFixedBehaviourManager().Update();
            CallHook(hooks.directorAfterFixedBehaviours);
        }
        {
            const ScopedFrameTiming timing(gFrameTimingStats.physicsTicks);
            CallHook(hooks.physicsFixedSimulate);
            CallHook(hooks.physics2DFixedSimulate);
        }
        CallHook(hooks.directorFixedEnd);
        RunDelayedCalls(kRunFixedFrameRate);
        ++steps;
    }
    // Assigned once after the loop, so a frame without steps records 0.
    gFrameTimingStats.fixedStepCount = steps;
}

void EndFrameBookkeeping()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.setInvertProjection != nullptr)
        hooks.setInvertProjection(false);
    // The present has to come before the record is zeroed, or it would hand over empty timings.
    CallHook(hooks.presentFrame);
    gFrameTimingStats = FrameTimingStats{};
}

// Steps 4 to 37 of the frame, inside the re-entrancy guard.
void RunGuardedFrame()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();

    CallHook(hooks.cloudServicesUpdate);
    BackgroundJobQueue::Get().ExecuteMainThreadJobs();
    UpdateCursorInsideWindow();
    CallHook(hooks.updateAssetBundleStreamLoaders);
    // Comes before input and behaviours, so loads integrated here are visible to the scripts of
    // this same frame.
    GetPreloadManager().UpdatePreloading();
    CallHook(hooks.rendererSceneFrameStart);
    CallHook(hooks.updateTemporaryRenderTextures);
    CallHook(hooks.textRenderingUpdate);
    CallHook(hooks.canvasUpdate);

    InputManager* const input = GetInputManagerPtr();
    if (input != nullptr)
        input->ProcessInput();
    RunDelayedCalls(kRunStartupFrame);
    CallHook(hooks.runPlatformCallbacks);
    if (MainThreadMessageQueue* const messages = GetMainThreadMessageQueue())
        messages->ProcessMessages();
    CallHook(hooks.directorPreFixed);

    RunFixedSteps();
    CallHook(hooks.physicsAfterFixedSteps);
    CallHook(hooks.physics2DAfterFixedSteps);

    // Remembered before the GUI events and scripts run, so the end of the frame can tell whether
    // text input was switched on in between.
    const bool textFieldInputBefore = input != nullptr && input->GetTextFieldInput();
    CallHook(hooks.guiEventProcessing);
    const BuildSettings* const build = GetBuildSettingsPtr();
    if (build != nullptr && build->usesOnMouseEvents && hooks.sendMouseEvents != nullptr)
        hooks.sendMouseEvents(1);
    CallHook(hooks.windUpdate);

    {
        const ScopedFrameTiming timing(gFrameTimingStats.behaviourTicks);
        GetBehaviourManager().Update();
        CallHook(hooks.directorAfterUpdate);
    }
    RunDelayedCalls(kRunDynamicFrameRate);
    {
        const ScopedFrameTiming timing(gFrameTimingStats.animationTicks);
        CallHook(hooks.directorPreAnimation);
        CallHook(hooks.directorPostAnimation);
    }
    CallHook(hooks.updateNetworkManagers);
    CallHook(hooks.particlesPreLate);
    {
        // Adds to the same sum as Update: 300 ticks there and 200 here give 500.
        const ScopedFrameTiming timing(gFrameTimingStats.behaviourTicks);
        GetLateBehaviourManager().Update();
        CallHook(hooks.directorAfterLateUpdate);
    }
    // Second pass with the same mask, now after the late update.
    RunDelayedCalls(kRunDynamicFrameRate);
    CallHook(hooks.canvasUpdate);
    CallHook(hooks.canvasLateUpdateA);
    CallHook(hooks.canvasLateUpdateB);

    CallHook(hooks.audioUpdate);
    if (IsDeviceValid())
        CallHook(hooks.physicsFrameSync);
    CallHook(hooks.particlesAfterAudio);
    CallHook(hooks.updateProceduralMaterials);
    CallHook(hooks.updateAllRenderers);
    CallHook(hooks.giUpdate);
    if (IsDeviceValid())
    {
        const ScopedFrameTiming timing(gFrameTimingStats.skinningTicks);
        CallHook(hooks.prepareSkinning);
    }

    CallHook(hooks.deliverScriptMessages);
    GetUpdateManager().Update();
    if (IsDeviceValid())
    {
        CallHook(hooks.audioEndOfFrame);
        CallHook(hooks.directorAfterAudio);
    }
    CallHook(hooks.canvasBeforeJobStep);
    // At most one group per frame is run here, which limits how long queued jobs can hold up the
    // main thread.
    if (JobQueue* const jobs = GetJobQueue())
        jobs->ExecuteOneMainThreadGroup();
    CallHook(hooks.canvasAfterJobStep);

    {
        const ScopedFrameTiming timing(gFrameTimingStats.renderTicks);
        PlayerRender();
        // Runs even when PlayerRender skipped the frame for a lost device. Its ticks count in both
        // renderTicks and delayedCallTicks, so the sums of the record overlap and must not be
        // added up as a frame total.
        RunDelayedCalls(kEndOfFrame);
        CallHook(hooks.endDeviceFrame);
    }
    // Outside the render timing: the present hands over this frame's record and zeroes it.
    EndFrameBookkeeping();

    // Applied after the present, so the frame just drawn is not affected by the new size.
    if (ScreenManager* const screen = GetScreenManagerPtr())
        screen->ApplyPendingResolution();
    // Follows scripts, GUI and end-of-frame calls, so none of them meets input that has already
    // been reset.
    if (input != nullptr)
        input->ResetFrameInput();
    if (GUIEventManager* const guiEvents = GetGUIEventManager())
        guiEvents->Clear();
    CallHook(hooks.shaderPropertySheetMaintenance);
    // Only the change from off to on resets the state; text input that was already active before
    // the GUI events leaves it alone.
    if (input != nullptr && !textFieldInputBefore && input->GetTextFieldInput())
        input->ResetInputState();

    GetMemoryManager().FrameMaintenance(false);
    CallHook(hooks.runPendingFinalizers);
    CallHook(hooks.deliverGameServiceResult);

    // Incremented before use, so the first frame passes 1. The counter has 16 bits: after 65535
    // comes 0, so frame numbers repeat.
    if (hooks.beginDynamicVBOFrame != nullptr)
        hooks.beginDynamicVBOFrame(++gDynamicVBOFrame);
    CallHook(hooks.resetDeviceFrameStats);
}
} // namespace

void PlayerLoop()
{
    UpdateFrameTime();
    ApplyAsyncUploadSettings();

    // A refused call returns here without touching the flag, which stays set for the outer frame
    // still running.
    ErrorAndReturnIf(gInsidePlayerLoop,
                     "An abnormal situation has occurred: the PlayerLoop internal function has been called "
                     "recursively. Please contact Customer Support with a sample project so that we can reproduce the "
                     "problem and troubleshoot it.");
    gInsidePlayerLoop = true;
    RunGuardedFrame();
    gInsidePlayerLoop = false;
}

void PlayerRender()
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Repeats as long as the recovery hook returns true, testing the device again each time. A
    // missing hook or a false result gives up on this frame's rendering.
    while (!IsDeviceValid())
    {
        if (hooks.handleInvalidDeviceState == nullptr || !hooks.handleInvalidDeviceState())
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }

    CallHook(hooks.prepareCamerasForFrame);
    CallHook(hooks.setBackBufferTarget);
    CallHook(hooks.beginDeviceFrame);

    // Only display 0 is ever active in this system.
    const int displayCount = hooks.getDisplayCount != nullptr ? hooks.getDisplayCount() : 1;
    // A count of 3 still draws display 0 alone, and a count of 0 draws none, while the hooks
    // around the loop run either way.
    for (int display = 0; display < displayCount && display < 1; ++display)
    {
        if (hooks.setActiveDisplay != nullptr)
            hooks.setActiveDisplay(display);
        if (hooks.renderDisplayCameras != nullptr)
            hooks.renderDisplayCameras(display);
        if (hooks.canvasRenderDisplay != nullptr)
            hooks.canvasRenderDisplay(display);
        RenderDisplayGUI(display);
    }

    CallHook(hooks.flushPendingReleases);
    // Set again because the cameras and GUI drawn above may have left another target.
    CallHook(hooks.setBackBufferTarget);
}

void RenderDisplayGUI(const int displayIndex)
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.guiRenderDisplay == nullptr && hooks.startupOverlays == nullptr)
        return;
    // Saved to be restored after drawing. Without the getter the saved state is false, so writes
    // end up off.
    const bool sRGBWrite = hooks.getSRGBWrite != nullptr && hooks.getSRGBWrite();
    if (hooks.setSRGBWrite != nullptr)
        hooks.setSRGBWrite(false);
    if (hooks.guiRenderDisplay != nullptr)
        hooks.guiRenderDisplay(displayIndex);
    if (hooks.startupOverlays != nullptr)
        hooks.startupOverlays(displayIndex);
    if (hooks.setSRGBWrite != nullptr)
        hooks.setSRGBWrite(sRGBWrite);
}

FrameTimingStats& GetFrameTimingStats()
{
    // Gives the live record, not a copy, so values read after the present are already zeroed.
    return gFrameTimingStats;
}

int GetTargetFrameRate()
{
    return gTargetFrameRate;
}

void SetTargetFrameRate(const int framesPerSecond)
{
    // Stored before the hook is called, so a hook that asks for the rate gets the new one.
    gTargetFrameRate = framesPerSecond;
    if (const PlayerLoopHooks& hooks = GetPlayerLoopHooks(); hooks.targetFrameRateChanged != nullptr)
        hooks.targetFrameRateChanged(framesPerSecond);
}
