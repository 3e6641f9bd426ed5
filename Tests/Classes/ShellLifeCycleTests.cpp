// The whole shell started in this process on the sample data: the start-up's
// frames, then the life-cycle events as the platform delivers them. The cases
// run in order on one started engine; the last one shuts it down.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Classes/DerozAppController.h"
#include "Classes/PlayerHooks.h"
#include "Classes/ShellState.h"
#include "Classes/UI/DerozViewControllerBaseiOS.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Sample/SampleScripts.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/RunLoop.h"
#include "Platform/UIKit/Views.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Platform/PlayerPause.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Tests/Support/LogCapture.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// The search resumes one character after each match, so overlapping matches count too: "aa" is
// found twice in "aaa".
size_t CountText(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t found = text.find(part); found != std::string::npos; found = text.find(part, found + 1))
        ++count;
    return count;
}

// All cases share one engine through the static members, so each case inherits what the one before
// it left. A case that pauses, deactivates or changes a setting has to undo it, and must run a
// frame if a pause message is still waiting.
class ShellLifeCycleTests : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "shell-life-cycle";
        std::filesystem::create_directories(s_Folder / "Data");
        const std::string data = (s_Folder / "Data").string();

        // The level probe's reports are read below.
        setenv("DEROZ_SAMPLE_PROBE_LOG", "1", 1);
        // The builder's run (with the shader property names), then the shell's.
        InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
        const char* const arguments[] = {"deroz_classes_life_cycle_tests"};
        // From here to the shutdown of the runtime below is a complete first engine lifetime,
        // whose only product is the data folder.
        InitializeScriptingRuntime(data.c_str(), data.c_str(), 1, arguments);
        RegisterDerozEngineImage();
        DerozSample::RegisterSampleScripts();
        CreatePathNamePersistentManager();
        InstallPersistentPointerHooks();
        InitializeEngine();
        InitializeEngineMessageHandlers();
        // The builder's and the shell's cameras join the render manager, which
        // the player's cameras' init entry makes and neither engine here registers.
        CreateRenderManager();
        ASSERT_TRUE(BuildPlayerData(data.c_str(), GetSamplePlayerData()));
        // The builder's engine is taken down completely, with the runtime last because the rest
        // was set up on top of it. The shell then starts a second lifetime and loads the data from
        // disk.
        DestroyPersistentManager();
        CleanupEngine();
        CleanupScriptingRuntime();
        ShutdownEngineRuntime();

        InitializeEngineRuntime();
        // The version flags are part of the shell state, so the reset has to come before they are
        // filled in.
        ResetShellState();
        InitOSVersionFlags();
        // The bundle is the folder that holds Data, and it must be known before the controller
        // launches.
        NSBundle::SetMainBundlePath(s_Folder.string().c_str());
        s_Controller = NewWithLabel<DerozAppController>(MemoryLabel::Default);
        s_Controller->Init();
        // Captures from before the launch until the deferred start has run. The text is kept in a
        // static member because the first case checks it after this capture has ended.
        LogCapture log(1);
        s_Controller->applicationDidFinishLaunchingWithOptions(LaunchOptions{});
        s_Controller->applicationDidBecomeActive();
        // The start waits for the next turn of the run loop.
        EXPECT_FALSE(GetShellState().engineReady);
        // This turn runs the deferred start, including its first two frames, so the level's
        // objects exist from here on.
        RunLoopRunOneTurn();
        s_StartLog = log.Text();
        // A script component made at run time beside the level's own.
        Deroz::GameObject* const probe = CreateGameObject("Pause Probe", "Transform", nullptr);
        ASSERT_NE(probe, nullptr);
        dynamic_array<Object*> behaviours(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(MonoBehaviour::kClassID, behaviours, false);
        ASSERT_FALSE(behaviours.empty());
        // The new component borrows the script object of a behaviour the level has loaded, which
        // is why the list must not be empty. The managed class is looked up by name.
        MonoScript* const script = static_cast<MonoBehaviour*>(behaviours[0])->GetScript();
        ManagedClass* const probeClass = ScriptingFindClass("DerozSample.dll", "", "LevelProbe");
        EngineString error;
        ASSERT_NE(ProduceComponent(*probe, MonoBehaviour::kClassID, probeClass, script, &error), nullptr)
            << error.c_str();
    }

    static void TearDownTestSuite()
    {
        // After the quit case the player is already shut down. The call covers a run in which that
        // case was filtered out.
        ShutdownPlayer();
        // The controller was allocated under a memory label, so it must be freed before the
        // runtime shuts down.
        DeleteWithLabel(s_Controller, MemoryLabel::Default);
        RemovePlayerHooks();
        CleanupScriptingRuntime();
        ResetRunLoop();
        NSBundle::ResetMainBundle();
        ReleaseRenderingAPIObjects();
        ResetShellState();
        ShutdownEngineRuntime();
        // With an error code the removal does not throw, so a folder that cannot be deleted does
        // not fail the suite.
        std::error_code error;
        std::filesystem::remove_all(s_Folder, error);
    }

    // Display ticks until the display link has fired count times (or
    // would have, had the application been active).
    static void RunDisplayFrames(const int count)
    {
        // The link fires once per interval of ticks: at interval 2, three frames take six ticks. A
        // turn of the run loop comes before each tick, so posted tasks also get to run.
        const int interval = s_Controller->displayLink()->GetFrameInterval();
        for (int i = 0; i < count * interval; ++i)
        {
            RunLoopRunOneTurn();
            RunLoopAdvanceDisplayTick();
        }
    }

    // Counts from the start of the engine and is never reset between cases, so later cases compare
    // it with a value taken beforehand.
    static long RenderedFrames() { return s_Controller->frameSteps().renderedFrames; }

    static std::filesystem::path s_Folder;
    static DerozAppController* s_Controller;
    static std::string s_StartLog;
};

std::filesystem::path ShellLifeCycleTests::s_Folder;
DerozAppController* ShellLifeCycleTests::s_Controller = nullptr;
std::string ShellLifeCycleTests::s_StartLog;

TEST_F(ShellLifeCycleTests, TheStartRendersTwoFramesAndPresentsOnlyTheSecond)
{
    EXPECT_NE(s_StartLog.find("-> applicationDidFinishLaunching()\n"), std::string::npos) << s_StartLog;
    EXPECT_NE(s_StartLog.find("LevelProbe Awake Level Root 0"), std::string::npos) << s_StartLog;
    EXPECT_TRUE(GetShellState().engineReady);
    EXPECT_TRUE(GetShellState().renderingReady);
    EXPECT_EQ(RenderedFrames(), 2);
    EXPECT_EQ(s_Controller->frameSteps().presentedFrames, 1);
    EXPECT_EQ(GetTimeManager().GetFrameCount(), 2);
    ASSERT_NE(s_Controller->displayLink(), nullptr);
    EXPECT_EQ(s_Controller->displayLink()->GetFrameInterval(), 2);

    RunDisplayFrames(3);
    // Two start-up frames plus three make 5. The presented count goes from 1 to 4, so the only
    // frame left unpresented is still the very first.
    EXPECT_EQ(RenderedFrames(), 5);
    EXPECT_EQ(s_Controller->frameSteps().presentedFrames, 4);
    EXPECT_FALSE(IsPlayerPaused());
}

TEST_F(ShellLifeCycleTests, TheBundleInformationIsTheBuildersInfoFile)
{
    // The builder's sample values all differ from what an absent key gives.
    EXPECT_EQ(s_Controller->activityIndicatorStyle(), 2);
    // The status bar values are cached, so the cache is dropped to make the controller read them
    // again from this bundle.
    ResetViewControllerStatusBarCache();
    const DerozViewControllerBase* const root =
        static_cast<const DerozViewControllerBase*>(s_Controller->rootViewController());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->preferredStatusBarStyle(), 1);
    EXPECT_TRUE(root->prefersStatusBarHidden());
    // Starts as false so that a lookup which leaves it untouched fails the check below.
    bool hidden = false;
    EXPECT_TRUE(NSBundle::InfoBool("UIStatusBarHidden", &hidden));
    EXPECT_TRUE(hidden);
}

TEST_F(ShellLifeCycleTests, ResignPausesAfterALastFrameAndReactivationResumes)
{
    LogCapture log(1);
    const long before = RenderedFrames();
    s_Controller->applicationWillResignActive();
    EXPECT_TRUE(IsPlayerPaused());
    EXPECT_TRUE(GetShellState().inactive);
    // One last frame, which delivers the pause.
    EXPECT_EQ(RenderedFrames(), before + 1);
    // The object's name is part of the searched text, so each component is checked separately for
    // exactly one message.
    EXPECT_EQ(CountText(log.Text(), "LevelProbe OnApplicationPause true Pause Probe"), 1u) << log.Text();
    // The level's script components, loaded from its file, hear it too.
    EXPECT_EQ(CountText(log.Text(), "LevelProbe OnApplicationPause true Level Root 0"), 1u) << log.Text();
    EXPECT_EQ(CountText(log.Text(), "LevelProbe OnApplicationPause true Level Root 1"), 1u) << log.Text();
    // While inactive no frames run.
    RunLoopRunOneTurn();
    // The snapshot view is added by a task that the resignation posts, so it can be expected only
    // after a turn of the run loop.
    ASSERT_NE(s_Controller->snapshotView(), nullptr);
    EXPECT_EQ(s_Controller->snapshotView()->superview(), s_Controller->rootView());
    RunDisplayFrames(2);
    EXPECT_EQ(RenderedFrames(), before + 1);

    log.Clear();
    s_Controller->applicationDidBecomeActive();
    EXPECT_FALSE(IsPlayerPaused());
    // The snapshot is removed during the activation itself, without waiting for a turn or a frame.
    EXPECT_EQ(s_Controller->snapshotView(), nullptr);
    // The resume reaches scripts in the next frame.
    EXPECT_EQ(CountText(log.Text(), "LevelProbe OnApplicationPause false Pause Probe"), 0u);
    RunDisplayFrames(1);
    EXPECT_EQ(RenderedFrames(), before + 2);
    EXPECT_EQ(CountText(log.Text(), "LevelProbe OnApplicationPause false Pause Probe"), 1u) << log.Text();
}

TEST_F(ShellLifeCycleTests, ReactivationBeforeTheSnapshotTaskAddsNoSnapshot)
{
    s_Controller->applicationWillResignActive();
    s_Controller->applicationDidBecomeActive();
    // Runs the snapshot task that was posted before the reactivation. It must notice that the
    // application is active again and add nothing.
    RunLoopRunOneTurn();
    EXPECT_EQ(s_Controller->snapshotView(), nullptr);
    EXPECT_FALSE(IsPlayerPaused());
    // Pause and resume messages reach scripts in a frame. This one flushes them, so that the next
    // case's log starts without any left over.
    RunDisplayFrames(1);
}

TEST_F(ShellLifeCycleTests, TwoPauseSignalsBeforeAFrameDeliverOnePauseMessage)
{
    LogCapture log(1);
    PlayerWillPause();
    PlayerWillPause();
    // Signalled: the pause itself sends nothing more.
    SetPlayerPaused(true);
    EXPECT_EQ(CountText(log.Text(), "OnApplicationPause"), 0u);
    // A repaint while paused runs no frame, so the waiting signal is not delivered.
    s_Controller->repaint();
    EXPECT_EQ(CountText(log.Text(), "LevelProbe OnApplicationPause true Pause Probe"), 0u) << "paused: no frame";
    // A game pause leaves frames out, but the signal waits for the next frame.
    SetPlayerPaused(false);
    // Ending the pause sends its message at once, before any frame. The earlier pause signal
    // arrives only with the frame below, so scripts hear false first and then true.
    EXPECT_EQ(CountText(log.Text(), "LevelProbe OnApplicationPause false Pause Probe"), 1u) << log.Text();
    RunDisplayFrames(1);
    EXPECT_EQ(CountText(log.Text(), "LevelProbe OnApplicationPause true Pause Probe"), 1u) << log.Text();
    // A second frame shows that the two signals were merged and not spread over two frames.
    RunDisplayFrames(1);
    EXPECT_EQ(CountText(log.Text(), "LevelProbe OnApplicationPause true Pause Probe"), 1u);
}

TEST_F(ShellLifeCycleTests, AGamePauseSurvivesResignAndReactivation)
{
    s_Controller->setPaused(true);
    const long before = RenderedFrames();
    s_Controller->applicationWillResignActive();
    // The resignation records that the game had already paused, and the reactivation uses this to
    // leave the engine paused.
    EXPECT_TRUE(GetShellState().pausedBeforeResign);
    s_Controller->applicationDidBecomeActive();
    EXPECT_TRUE(IsPlayerPaused());
    // A paused engine: the display link ticks, the frame's other steps run, no frame.
    const long checks = s_Controller->frameSteps().orientationChecks;
    RunDisplayFrames(2);
    EXPECT_EQ(RenderedFrames(), before);
    EXPECT_EQ(s_Controller->frameSteps().orientationChecks, checks + 2);
    // Ends the pause that this case began, since the following cases need a running engine.
    s_Controller->setPaused(false);
    RunDisplayFrames(1);
    EXPECT_EQ(RenderedFrames(), before + 1);
}

TEST_F(ShellLifeCycleTests, WithBackgroundBehaviourMinusOneResignKeepsTheEngineRunning)
{
    GetPlayerSettings().iosAppInBackgroundBehavior = -1;
    LogCapture log(1);
    const long before = RenderedFrames();
    s_Controller->applicationWillResignActive();
    EXPECT_FALSE(IsPlayerPaused());
    EXPECT_FALSE(GetShellState().pausedBeforeResign);
    // Frames stop while inactive all the same; no pause message, no snapshot.
    RunDisplayFrames(2);
    EXPECT_EQ(RenderedFrames(), before);
    // The ticks above also ran the run loop, so a posted snapshot task would have shown its view
    // by now.
    EXPECT_EQ(s_Controller->snapshotView(), nullptr);
    s_Controller->applicationDidBecomeActive();
    RunDisplayFrames(1);
    EXPECT_EQ(RenderedFrames(), before + 1);
    EXPECT_EQ(CountText(log.Text(), "OnApplicationPause"), 0u) << log.Text();
    // The settings object is shared by the whole suite, so the value has to be put back.
    GetPlayerSettings().iosAppInBackgroundBehavior = 0;
}

TEST_F(ShellLifeCycleTests, TheOtherCallbacksOnlyReport)
{
    LogCapture log(1);
    s_Controller->applicationDidEnterBackground();
    s_Controller->applicationWillEnterForeground();
    s_Controller->applicationDidReceiveMemoryWarning();
    // The whole text is compared, so an extra line or another order fails as well.
    EXPECT_EQ(log.Text(), "-> applicationDidEnterBackground()\n-> applicationWillEnterForeground()\n"
                          "WARNING -> applicationDidReceiveMemoryWarning()\n");
}

// Last: the engine shuts down here.
TEST_F(ShellLifeCycleTests, ZAQuitWithAHandlerShutsDownOnceAndKeepsTheProcess)
{
    struct HandlerRecord
    {
        int calls = 0;
        bool shutDownFirst = false;
    } record;
    // The lambda captures nothing and gets its record through the data pointer, so the record must
    // live until the handler has been called.
    s_Controller->setQuitHandler(
        [](void* data)
        {
            HandlerRecord& r = *static_cast<HandlerRecord*>(data);
            ++r.calls;
            // Sampled inside the handler, because after the repaint the order of shutdown and
            // handler could no longer be told apart.
            r.shutDownFirst = HasPlayerShutDown();
        },
        &record);
    LogCapture log(1);
    // A script asks to quit during a frame.
    GetInputManager().SetShouldQuit(true);
    // The quit request only sets a flag. This repaint picks it up, shuts the player down and then
    // calls the handler.
    s_Controller->repaint();
    EXPECT_EQ(record.calls, 1);
    EXPECT_TRUE(record.shutDownFirst);
    EXPECT_TRUE(GetShellState().inactive);
    // With a handler set, the quit ends the player but leaves the application's loop running.
    EXPECT_FALSE(IsApplicationLoopEnding());
    EXPECT_EQ(CountText(log.Text(), "Objects alive after shutdown: 0"), 1u) << log.Text();

    // Termination later runs no second cleanup.
    s_Controller->applicationWillTerminate();
    EXPECT_EQ(CountText(log.Text(), "-> applicationWillTerminate()"), 1u);
    // The log spans both the quit and the termination, so a count of 1 means that only the quit
    // ran the cleanup.
    EXPECT_EQ(CountText(log.Text(), "Objects alive after shutdown"), 1u);
    EXPECT_EQ(record.calls, 1);
}
} // namespace
