/*
 * Drives whole frames of PlayerLoop against a hand-moved clock and checks what each frame calls,
 * and in which order. Most hooks are replaced by functions that append their own name to a journal
 * owned by the fixture, and ExpectedFrame builds the list to compare it with. Further tests cover
 * frames without hooks, nested calls, a lost device, render timing and the pause state. Hooks,
 * manager slots and the frame timing record are global, so SetUp puts the hooks and managers in
 * place and TearDown takes them out again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Core/Containers/MainThreadMessageQueue.h"
#include "Runtime/Core/Modules/IAudio.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModelFixture.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Preload/PreloadManager.h"
#include "Support/LogCapture.h"

namespace
{
// Points at the running fixture's journal, and is null outside a test so that Record drops the
// call.
std::vector<std::string>* gLoopJournal = nullptr;
// The time in seconds that LoopTestClock reports. It moves only when a test's Frame call adds to
// it.
double gLoopClock = 0.0;
// The fixed-step count seen at the last present. The starting value of -1 fails the check for at
// least one step if no present has happened.
int gFixedStepsAtPresent = -1;
bool gDeviceValid = true;

double LoopTestClock()
{
    return gLoopClock;
}

// The name is copied into the journal, so callers may pass the buffer of a temporary string.
void Record(const char* name)
{
    if (gLoopJournal != nullptr)
        gLoopJournal->push_back(name);
}

// One recording function per hook name.
#define LOOP_RECORDER(name)                                                                                            \
    void Loop_##name()                                                                                                 \
    {                                                                                                                  \
        Record(#name);                                                                                                 \
    }
// Appends the display number, as in "renderDisplayCameras 0", so the journal also shows which
// display was served.
#define LOOP_DISPLAY_RECORDER(name)                                                                                    \
    void Loop_##name(int display)                                                                                      \
    {                                                                                                                  \
        Record((std::string(#name) + " " + std::to_string(display)).c_str());                                          \
    }

// Each name must equal a member of PlayerLoopHooks, because SET_LOOP_HOOK uses the same word for
// the member and for the function.
LOOP_RECORDER(cloudServicesUpdate)
LOOP_RECORDER(textRenderingUpdate)
LOOP_RECORDER(canvasUpdate)
LOOP_RECORDER(directorPreFixed)
LOOP_RECORDER(directorFixedBegin)
LOOP_RECORDER(physicsFirstFixedStep)
LOOP_RECORDER(directorAfterFixedBehaviours)
LOOP_RECORDER(physicsFixedSimulate)
LOOP_RECORDER(physics2DFixedSimulate)
LOOP_RECORDER(directorFixedEnd)
LOOP_RECORDER(physicsAfterFixedSteps)
LOOP_RECORDER(physics2DAfterFixedSteps)
LOOP_RECORDER(guiEventProcessing)
LOOP_RECORDER(windUpdate)
LOOP_RECORDER(directorAfterUpdate)
LOOP_RECORDER(directorPreAnimation)
LOOP_RECORDER(directorPostAnimation)
LOOP_RECORDER(particlesPreLate)
LOOP_RECORDER(directorAfterLateUpdate)
LOOP_RECORDER(canvasLateUpdateA)
LOOP_RECORDER(canvasLateUpdateB)
LOOP_RECORDER(physicsFrameSync)
LOOP_RECORDER(particlesAfterAudio)
LOOP_RECORDER(giUpdate)
LOOP_RECORDER(directorAfterAudio)
LOOP_RECORDER(canvasBeforeJobStep)
LOOP_RECORDER(canvasAfterJobStep)
LOOP_DISPLAY_RECORDER(canvasRenderDisplay)
LOOP_DISPLAY_RECORDER(guiRenderDisplay)
LOOP_RECORDER(audioFixedUpdate)
LOOP_RECORDER(audioUpdate)
LOOP_RECORDER(audioEndOfFrame)
LOOP_RECORDER(updateAssetBundleStreamLoaders)
LOOP_RECORDER(rendererSceneFrameStart)
LOOP_RECORDER(updateTemporaryRenderTextures)
LOOP_RECORDER(runPlatformCallbacks)
LOOP_RECORDER(updateNetworkManagers)
LOOP_RECORDER(updateProceduralMaterials)
LOOP_RECORDER(updateAllRenderers)
LOOP_RECORDER(prepareSkinning)
LOOP_RECORDER(deliverScriptMessages)
LOOP_RECORDER(deliverGameServiceResult)
LOOP_RECORDER(runPendingFinalizers)
LOOP_RECORDER(shaderPropertySheetMaintenance)
LOOP_RECORDER(prepareCamerasForFrame)
LOOP_RECORDER(setBackBufferTarget)
LOOP_RECORDER(beginDeviceFrame)
LOOP_DISPLAY_RECORDER(setActiveDisplay)
LOOP_DISPLAY_RECORDER(renderDisplayCameras)
LOOP_RECORDER(flushPendingReleases)
LOOP_RECORDER(endDeviceFrame)
LOOP_RECORDER(resetDeviceFrameStats)

void Loop_setAsyncUploadSettings(int, int)
{
    // The two arguments are left out of the journal, since only the place of the call is checked.
    Record("setAsyncUploadSettings");
}
void Loop_sendMouseEvents(const int argument)
{
    Record(("sendMouseEvents " + std::to_string(argument)).c_str());
}
void Loop_setSRGBWrite(const bool enable)
{
    // The value is recorded so that switching off before the GUI and on again after it shows up as
    // two different entries.
    Record(enable ? "setSRGBWrite 1" : "setSRGBWrite 0");
}
void Loop_setInvertProjection(bool)
{
    Record("setInvertProjection");
}
void Loop_presentFrame()
{
    Record("presentFrame");
    // Copied here because the loop zeroes the timing record before the frame returns, when a test
    // could no longer read it.
    gFixedStepsAtPresent = GetFrameTimingStats().fixedStepCount;
}
void Loop_beginDynamicVBOFrame(unsigned)
{
    Record("beginDynamicVBOFrame");
}

// SET_LOOP_HOOK(windUpdate) becomes hooks.windUpdate = &Loop_windUpdate, so it works only where a
// variable called hooks is in scope.
#define SET_LOOP_HOOK(name) hooks.name = &Loop_##name

// Writes into the global hook set; the reset in TearDown removes the functions again. A recorder
// that is not listed here never reaches the journal, and the comparison with ExpectedFrame then
// fails.
void InstallRecordingHooks()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    SET_LOOP_HOOK(cloudServicesUpdate);
    SET_LOOP_HOOK(textRenderingUpdate);
    SET_LOOP_HOOK(canvasUpdate);
    SET_LOOP_HOOK(directorPreFixed);
    SET_LOOP_HOOK(directorFixedBegin);
    SET_LOOP_HOOK(physicsFirstFixedStep);
    SET_LOOP_HOOK(directorAfterFixedBehaviours);
    SET_LOOP_HOOK(physicsFixedSimulate);
    SET_LOOP_HOOK(physics2DFixedSimulate);
    SET_LOOP_HOOK(directorFixedEnd);
    SET_LOOP_HOOK(physicsAfterFixedSteps);
    SET_LOOP_HOOK(physics2DAfterFixedSteps);
    SET_LOOP_HOOK(guiEventProcessing);
    SET_LOOP_HOOK(windUpdate);
    SET_LOOP_HOOK(directorAfterUpdate);
    SET_LOOP_HOOK(directorPreAnimation);
    SET_LOOP_HOOK(directorPostAnimation);
    SET_LOOP_HOOK(particlesPreLate);
    SET_LOOP_HOOK(directorAfterLateUpdate);
    SET_LOOP_HOOK(canvasLateUpdateA);
    SET_LOOP_HOOK(canvasLateUpdateB);
    SET_LOOP_HOOK(physicsFrameSync);
    SET_LOOP_HOOK(particlesAfterAudio);
    SET_LOOP_HOOK(giUpdate);
    SET_LOOP_HOOK(directorAfterAudio);
    SET_LOOP_HOOK(canvasBeforeJobStep);
    SET_LOOP_HOOK(canvasAfterJobStep);
    SET_LOOP_HOOK(canvasRenderDisplay);
    SET_LOOP_HOOK(guiRenderDisplay);
    SET_LOOP_HOOK(audioFixedUpdate);
    SET_LOOP_HOOK(audioUpdate);
    SET_LOOP_HOOK(audioEndOfFrame);
    SET_LOOP_HOOK(setAsyncUploadSettings);
    SET_LOOP_HOOK(updateAssetBundleStreamLoaders);
    SET_LOOP_HOOK(rendererSceneFrameStart);
    SET_LOOP_HOOK(updateTemporaryRenderTextures);
    SET_LOOP_HOOK(runPlatformCallbacks);
    SET_LOOP_HOOK(sendMouseEvents);
    SET_LOOP_HOOK(updateNetworkManagers);
    SET_LOOP_HOOK(updateProceduralMaterials);
    SET_LOOP_HOOK(updateAllRenderers);
    SET_LOOP_HOOK(prepareSkinning);
    SET_LOOP_HOOK(deliverScriptMessages);
    SET_LOOP_HOOK(deliverGameServiceResult);
    SET_LOOP_HOOK(runPendingFinalizers);
    SET_LOOP_HOOK(shaderPropertySheetMaintenance);
    SET_LOOP_HOOK(prepareCamerasForFrame);
    SET_LOOP_HOOK(setBackBufferTarget);
    SET_LOOP_HOOK(beginDeviceFrame);
    SET_LOOP_HOOK(setActiveDisplay);
    SET_LOOP_HOOK(renderDisplayCameras);
    SET_LOOP_HOOK(setSRGBWrite);
    SET_LOOP_HOOK(flushPendingReleases);
    SET_LOOP_HOOK(endDeviceFrame);
    SET_LOOP_HOOK(setInvertProjection);
    SET_LOOP_HOOK(presentFrame);
    SET_LOOP_HOOK(beginDynamicVBOFrame);
    SET_LOOP_HOOK(resetDeviceFrameStats);
    // Reads the flag at each call, so a test may change it after the hooks are installed.
    hooks.isDeviceValidState = [] { return gDeviceValid; };
    // Matches the expected journal, where the setting is switched to 0 for the GUI and is back at
    // 1 afterwards.
    hooks.getSRGBWrite = [] { return true; };
    // Two displays are reported, yet the expected frame has entries for display 0 alone.
    hooks.getDisplayCount = [] { return 2; };
}

// The frame's hooks in their order, with fixedSteps fixed steps.
std::vector<std::string> ExpectedFrame(const int fixedSteps, const bool mouseEvents)
{
    // These run once, ahead of the fixed steps, however many steps follow.
    std::vector<std::string> frame = {"setAsyncUploadSettings",
                                      "cloudServicesUpdate",
                                      "updateAssetBundleStreamLoaders",
                                      "rendererSceneFrameStart",
                                      "updateTemporaryRenderTextures",
                                      "textRenderingUpdate",
                                      "canvasUpdate",
                                      "runPlatformCallbacks",
                                      "directorPreFixed"};
    for (int step = 0; step < fixedSteps; ++step)
    {
        frame.push_back("directorFixedBegin");
        // The first step of a frame has one entry more than the others: 7 against 6. A frame with
        // two fixed steps therefore adds 13 entries here.
        if (step == 0)
            frame.push_back("physicsFirstFixedStep");
        for (const char* name : {"audioFixedUpdate", "directorAfterFixedBehaviours", "physicsFixedSimulate",
                                 "physics2DFixedSimulate", "directorFixedEnd"})
            frame.push_back(name);
    }
    // These close the fixed-step phase and run once per frame, not once per step.
    for (const char* name : {"physicsAfterFixedSteps", "physics2DAfterFixedSteps", "guiEventProcessing"})
        frame.push_back(name);
    // Present only when the build settings ask for mouse events; its place is between the GUI
    // events and the wind update.
    if (mouseEvents)
        frame.push_back("sendMouseEvents 1");
    // Two names occur twice in a frame. canvasUpdate already ran before the fixed steps and
    // returns after the late update, and setBackBufferTarget comes once before the device frame
    // begins and once before it ends.
    for (const char* name : {"windUpdate",
                             "directorAfterUpdate",
                             "directorPreAnimation",
                             "directorPostAnimation",
                             "updateNetworkManagers",
                             "particlesPreLate",
                             "directorAfterLateUpdate",
                             "canvasUpdate",
                             "canvasLateUpdateA",
                             "canvasLateUpdateB",
                             "audioUpdate",
                             "physicsFrameSync",
                             "particlesAfterAudio",
                             "updateProceduralMaterials",
                             "updateAllRenderers",
                             "giUpdate",
                             "prepareSkinning",
                             "deliverScriptMessages",
                             "audioEndOfFrame",
                             "directorAfterAudio",
                             "canvasBeforeJobStep",
                             "canvasAfterJobStep",
                             "prepareCamerasForFrame",
                             "setBackBufferTarget",
                             "beginDeviceFrame",
                             "setActiveDisplay 0",
                             "renderDisplayCameras 0",
                             "canvasRenderDisplay 0",
                             "setSRGBWrite 0",
                             "guiRenderDisplay 0",
                             "setSRGBWrite 1",
                             "flushPendingReleases",
                             "setBackBufferTarget",
                             "endDeviceFrame",
                             "setInvertProjection",
                             "presentFrame",
                             "shaderPropertySheetMaintenance",
                             "runPendingFinalizers",
                             "deliverGameServiceResult",
                             "beginDynamicVBOFrame",
                             "resetDeviceFrameStats"})
        frame.push_back(name);
    return frame;
}

class PlayerLoopTests : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        ManagerContext::InitializeClassIDs();
        // The behaviour managers.
        Behaviour::InitializeClass();
        // Every test starts without hooks and installs those it needs. The frame must therefore
        // cope with hooks that are null.
        ResetPlayerLoopHooks();
        gLoopJournal = &m_Journal;
        gDeviceValid = true;
        gLoopClock = 10.0;

        m_Time = static_cast<TimeManager*>(Create(TimeManager::kClassID, kTimeManager));
        // The clock goes in before the reset, so that any time the reset reads comes from the
        // test's 10.0 and not from a real clock.
        m_Time->SetClock(&LoopTestClock);
        m_Time->ResetTime(true);
        Object* quality = Create(QualitySettings::kClassID, kQualitySettings);
        quality->Reset();
        m_Build = static_cast<BuildSettings*>(Create(BuildSettings::kClassID, kBuildSettings));
    }

    void TearDown() override
    {
        // Detached first, so nothing called during the rest of the tear-down can write to the
        // journal.
        gLoopJournal = nullptr;
        ResetPlayerLoopHooks();
        ReleasePreloadManager();
        // The slots are emptied before the base class tears down, so the context holds no pointer
        // to this test's managers by then.
        for (const int slot : {kTimeManager, kQualitySettings, kBuildSettings})
            SetManagerInContext(slot, nullptr);
        ObjectModelTest::TearDown();
    }

    void RegisterClasses() override { RegisterAllClasses(); }

    // Creates a manager and puts it in its context slot in one step. A slot used here must also be
    // in TearDown's list, or its pointer would stay in the context after the test.
    static Object* Create(const int32_t classID, const int slot)
    {
        Object* object = Object::CreateByClassID(classID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
        SetManagerInContext(slot, object);
        return object;
    }

    // A frame 1/30 s after the previous one.
    void Frame()
    {
        // The clock moves before the loop runs, so the loop sees the new time in this same frame.
        gLoopClock += 1.0 / 30.0;
        PlayerLoop();
    }

    std::vector<std::string> m_Journal;
    TimeManager* m_Time = nullptr;
    BuildSettings* m_Build = nullptr;
};

TEST_F(PlayerLoopTests, EveryHookRunsAtItsPlaceInTheFrame)
{
    InstallRecordingHooks();
    // The first frame after a reset only counts; the next advances and steps.
    Frame();
    // Two passes over the same loop, one for each value of the build setting that controls the
    // mouse entry.
    for (const bool mouseEvents : {true, false})
    {
        m_Build->usesOnMouseEvents = mouseEvents;
        // Cleared so that the journal holds this one frame, which is then compared entry by entry.
        m_Journal.clear();
        Frame();
        // At least one step is needed for the fixed-step part to be compared at all. The expected
        // list is built from the count seen at present, so the test does not fix how many steps
        // 1/30 s gives.
        ASSERT_GE(gFixedStepsAtPresent, 1);
        EXPECT_EQ(m_Journal, ExpectedFrame(gFixedStepsAtPresent, mouseEvents)) << "mouse events " << mouseEvents;
        // The timing record is handed over at present, then zeroed.
        EXPECT_EQ(GetFrameTimingStats().fixedStepCount, 0);
    }
}

TEST_F(PlayerLoopTests, AFrameWithoutAnyHookStillRunsTimeInputAndMessages)
{
    struct CountingMessage : MainThreadMessage
    {
        // Keeps a reference to the counter, so the counter has to live until the message has been
        // performed. Here the frames below do that before the test ends.
        explicit CountingMessage(int& count) : m_Count(count) {}
        void Perform() override { ++m_Count; }
        int& m_Count;
    };
    // Another test in the same process may have created the queue already, so it is set up only
    // when missing.
    if (GetMainThreadMessageQueue() == nullptr)
    {
        RegisterMainThreadMessageQueueInitCleanup();
        ExecuteInitializeCallbacks();
    }
    int messages = 0;
    // Posted once and followed by three frames. A final count of one shows that it was performed
    // and then dropped from the queue.
    PostMainThreadMessage<CountingMessage>(*GetMainThreadMessageQueue(), messages);

    const int32_t framesBefore = m_Time->GetFrameCount();
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(m_Time->GetFrameCount(), framesBefore + 3);
    EXPECT_GT(m_Time->GetCurTime(), 0.0);
    EXPECT_EQ(messages, 1);
    EXPECT_EQ(GetFrameTimingStats().fixedStepCount, 0);
}

// The loop is entered twice from inside a running frame, through one of its own hooks. Each inner
// call must log an error and return without running a frame of its own.
TEST_F(PlayerLoopTests, ANestedCallIsRefusedWithOneErrorPerCall)
{
    // This hook comes early in a frame, so an inner call that got going would add another "frame"
    // to the journal.
    GetPlayerLoopHooks().cloudServicesUpdate = [] { Record("frame"); };
    GetPlayerLoopHooks().directorAfterUpdate = []
    {
        PlayerLoop();
        PlayerLoop();
    };
    LogCapture capture;
    Frame();
    Frame();

    int errors = 0;
    // The comparison yields 0 or 1, so the sum counts the entries that contain the text.
    for (const LogCapture::Entry& entry : capture.Entries())
        errors += entry.text.find("the PlayerLoop internal function has been called recursively") != std::string::npos;
    // Two inner calls in each of two frames make four errors, while the journal holds only the two
    // outer frames.
    EXPECT_EQ(errors, 4);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"frame", "frame"}));
    // The loop is free again once the outer frame ended.
    GetPlayerLoopHooks().directorAfterUpdate = nullptr;
    capture.Clear();
    Frame();
    EXPECT_EQ(capture.Text().find("recursively"), std::string::npos);
}

TEST_F(PlayerLoopTests, ALostDeviceSkipsOnlyTheRendering)
{
    InstallRecordingHooks();
    gDeviceValid = false;
    // Returning false reports that the device was not brought back, so the frame goes on without
    // drawing.
    GetPlayerLoopHooks().handleInvalidDeviceState = [] { return false; };
    LogCapture capture;
    Frame();

    EXPECT_NE(capture.Text().find("Skipped rendering frame because GfxDevice is in invalid state (device lost)"),
              std::string::npos);
    // More than the camera work is left out: physicsFrameSync, prepareSkinning and two later steps
    // of the normal frame are skipped as well.
    for (const char* skipped : {"prepareCamerasForFrame", "renderDisplayCameras 0", "physicsFrameSync",
                                "prepareSkinning", "audioEndOfFrame", "directorAfterAudio"})
        EXPECT_EQ(std::count(m_Journal.begin(), m_Journal.end(), skipped), 0) << skipped;
    // The game side still advances, and the device frame is still ended and presented. Each of
    // these must appear exactly once.
    for (const char* kept : {"windUpdate", "audioUpdate", "endDeviceFrame", "presentFrame", "resetDeviceFrameStats"})
        EXPECT_EQ(std::count(m_Journal.begin(), m_Journal.end(), kept), 1) << kept;
}

// Filled by the present hook, the last point at which a test can read the value before the record
// is cleared.
uint64_t gRenderTicksAtPresent = 0;

TEST_F(PlayerLoopTests, TheRenderTimeReachesThePresentOfItsOwnFrame)
{
    GetPlayerLoopHooks().presentFrame = [] { gRenderTicksAtPresent = GetFrameTimingStats().renderTicks; };
    // Clears what earlier tests left in the global record, so a value above zero at present must
    // come from this frame.
    GetFrameTimingStats() = FrameTimingStats{};
    gRenderTicksAtPresent = 0;
    Frame();
    EXPECT_GT(gRenderTicksAtPresent, 0u) << "this frame's rendering, timed before the present";
    // The record is cleared after the present. If rendering were timed later than that, the value
    // would be zero at present and would show up here instead.
    EXPECT_EQ(GetFrameTimingStats().renderTicks, 0u) << "nothing carried into the next frame's record";
}

std::vector<std::string> gPauseCallbacks;

// Notes only the direction of the change, so the number of entries equals the number of callbacks
// run.
void RecordPauseChange(const bool paused)
{
    gPauseCallbacks.push_back(paused ? "paused" : "running");
}

// Makes five calls and expects two callbacks. The state is left at running, so that later tests do
// not inherit a paused player.
TEST_F(PlayerLoopTests, PausingWhilePausedChangesNothingAndRunsNoCallback)
{
    gPauseCallbacks.clear();
    EngineCallbackRegistry::Get().pauseChanged.Register(&RecordPauseChange);
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    SetPlayerPause(kPlayerPaused, true);
    // Asking for pausing when already paused does not move the state back; it stays at paused.
    SetPlayerPause(kPlayerPausing, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerPaused);
    SetPlayerPause(kPlayerRunning, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    // Without build settings the call does nothing.
    SetManagerInContext(kBuildSettings, nullptr);
    // The player was running, so with build settings this call would change the state and add a
    // third entry to the list.
    SetPlayerPause(kPlayerPaused, true);
    EXPECT_EQ(GetPlayerPause(), kPlayerRunning);
    EngineCallbackRegistry::Get().pauseChanged.Unregister(&RecordPauseChange);
    EXPECT_EQ(gPauseCallbacks, (std::vector<std::string>{"paused", "running"}));
}

// The audio module as far as the pause reaches it: the flags it was handed.
class PauseRecordingAudio final : public IAudio
{
public:
    // Not recorded: the pause state is expected to arrive through SetApplicationPause, and a call
    // made here instead would leave the list empty.
    void SetPause(bool) override {}
    void SetApplicationPause(const bool paused) override { pauses.push_back(paused); }
    void FixedUpdate() override {}
    void Update() override {}
    void VideoTextureQuitHook() override {}
    void VideoTextureFrameHook() override {}
    void VideoTextureSceneLoadHook() override {}
    void VideoTextureHookA() override {}
    void VideoTextureHookB() override {}
    // The remaining overrides do nothing or return null, false or 0. They are there so that the
    // class can be instantiated.
    AudioClip* CreateAudioClipFromStream(WWW*, bool, bool, int) override { return nullptr; }
    bool IsFormatSupported(const char*) override { return false; }
    AudioKit::DSP* GetOrCreateFilterDSP(AudioCustomFilter*) override { return nullptr; }
    AudioCustomFilter* CreateAudioCustomFilter(MonoBehaviour*) override { return nullptr; }
    void DestroyAudioCustomFilter(AudioCustomFilter*) override {}
    AudioKit::DSP* GetFilterDSP(AudioCustomFilter*) override { return nullptr; }
    int SetDSPBypass(AudioKit::DSP*, bool) override { return 0; }
    void ApplyAudioSettings(int) override {}
    bool SetOutputDevice(const uint8_t*) override { return false; }
    void StoreOutputDeviceID(const uint8_t*) override {}
    int GetNumOutputDrivers() override { return 0; }

    // The flags in order of arrival, repeated values included.
    std::vector<bool> pauses;
};

TEST_F(PlayerLoopTests, EveryStateButRunningPausesTheAudio)
{
    // A local object, so its slot has to be emptied before the test returns. Otherwise the slot
    // would point at a destroyed object.
    PauseRecordingAudio audio;
    SetIAudio(&audio);
    SetPlayerPause(kPlayerPausing, false);
    SetPlayerPause(kPlayerPaused, false);
    SetPlayerPause(kPlayerRunning, false);
    SetIAudio(nullptr);
    // Pausing and paused both hand over true, and running hands over false. The two equal flags in
    // a row show that the step from pausing to paused is passed on as well.
    EXPECT_EQ(audio.pauses, (std::vector<bool>{true, true, false}));
}

} // namespace
