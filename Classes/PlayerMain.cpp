// The player's process: the engine started over the command line, the
// application loop and the shutdown.

#include "Classes/PlayerMain.h"

#include <signal.h>
#include <sys/stat.h>

#include "Classes/DerozAppController.h"
#include "Classes/PlayerHooks.h"
#include "Classes/PlayerOptions.h"
#include "Classes/ShellState.h"
#include "Classes/UncaughtExceptionHandler.h"
#include "Platform/GameController/GameController.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/AssertionHandler.h"
#include "Platform/UIKit/Bundle.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Notifications.h"
#include "Platform/UIKit/RunLoop.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Platform/NotificationServices.h"
#include "Runtime/Platform/PlayerPrefs.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Levels/LoadSceneOperation.h"

namespace
{
PlayerImageRegistration gImageRegistration = nullptr;

// Its address is logged at start as the executable's constant data.
extern const char kPlayerConstantData[] = "deroz-player";

// "-memoryoverview" (a debug option): every allocator's use after the last
// frame and after shutdown, to compare runs of different lengths.
void PrintMemoryOverviewIfAsked(const char* when)
{
    if (!HasCommandLineArgument("memoryoverview"))
        return;
    TempString text;
    GetMemoryManager().AppendMemoryOverview(text);
    ConsolePrintf("%s: %s", when, text.c_str());
}

void ReportShutdownMemory()
{
    PrintMemoryOverviewIfAsked("After shutdown");
    if (ReportMemoryNotReleasedSinceStartUp() == 0)
        ConsolePrintf("Memory at shutdown: every allocator holds what it held at start-up\n");
}

// A -screenshot or -audio-wav file the run did not write fails it: the
// person who asked for it would otherwise find nothing and a success.
int CheckRequestedOutput(const int exitCode)
{
    if (exitCode != 0)
        return exitCode;
    int checked = exitCode;
    for (const char* option : {"screenshot", "audio-wav"})
    {
        if (!HasCommandLineArgument(option))
            continue;
        const EngineString path = GetCommandLineValue(option);
        struct stat status
        {
        };
        if (::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode))
            continue;
        ErrorString(FormatString("The -%s file '%s' was not written", option, path.c_str()));
        checked = 1;
    }
    return checked;
}

// The run after the command line was read: the application loop over the
// shell's options; the exit code.
int RunApplication()
{
    PlayerShellOptions options;
    if (!ReadPlayerShellOptions(options))
        return 1;

    ApplicationLoopOptions loop;
    loop.frameLimit = options.frameLimit;
    loop.eventSource = options.events;
    // Both run on the virtual 60 Hz clock, so a window's recording replays
    // headless on the same frames; a window's ticks wait for their moment.
    SetRunLoopVirtualTime(true);
    SetRunLoopTickPacing(options.window);
    // On that clock a scene load takes the same frames in every run.
    SetSceneLoadsCompleteNextFrame(true);

    DerozAppController* const controller = NewWithLabel<DerozAppController>(MemoryLabel::Default);
    controller->Init();
    const int exitCode = UIApplicationMain(*controller, loop);
    SetPlayerScreenshot(nullptr, 0);
    PrintMemoryOverviewIfAsked("After the last frame");
    // A loop ended by exit() after a quit request has shut the engine down.
    ShutdownPlayer();
    SetSceneLoadsCompleteNextFrame(false);
    DeleteWithLabel(controller, MemoryLabel::Default);
    ReleasePlayerShellOptions(options);
    return CheckRequestedOutput(exitCode);
}
} // namespace

void SetPlayerImageRegistration(const PlayerImageRegistration registration)
{
    gImageRegistration = registration;
}

void RunPlayerImageRegistration()
{
    if (gImageRegistration != nullptr)
        gImageRegistration();
}

int PlayerMain(int argc, char** argv)
{
    // The usage alone: nothing of the engine starts.
    if (IsPlayerHelpRequested(argc, argv))
    {
        PrintPlayerUsage();
        return 0;
    }
    InstallUncaughtExceptionHandler();
    InitializeTimeSinceStartup();
    InitCommandLineArguments(argc, argv, &RegisterPlayerEngineLayers);
    ReportUnrecognizedPlayerOptions(argc, argv);
    if (const int refused = CheckPlayerOptionValues(); refused != 0)
    {
        if (refused == kPlayerUsageExitCode)
            PrintPlayerUsage();
        ShutdownEngineRuntime(nullptr);
        return refused;
    }
    // The device profile decides the system version the flags are set from.
    if (!LoadPlayerDeviceProfile())
    {
        ShutdownEngineRuntime(nullptr);
        return 1;
    }
    InitOSVersionFlags();
    NSLog("-> registered mono modules %p\n", static_cast<const void*>(kPlayerConstantData));
    DisableOptionalInputFeatures();
    // The stand-in system carries the controller framework; its fake starts
    // without controllers.
    GameControllerFake::InstallFramework();
    // Writes to sockets the system closed fail instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
    if (!NSBundle::SetMainBundlePath(GetPathFileSystem().GetApplicationContentsPath().c_str()))
    {
        GameControllerFake::Reset();
        NSBundle::ResetMainBundle();
        ShutdownEngineRuntime(nullptr);
        return 1;
    }
    // The preferences live in the application's own folder, named by its bundle.
    const char* bundleIdentifier = nullptr;
    NSBundle::InfoString("CFBundleIdentifier", &bundleIdentifier);
    InstallPlatformPreferences(bundleIdentifier != nullptr ? bundleIdentifier : "");

    const int exitCode = RunApplication();
    CleanupNotificationServices();
    NSNotificationCenter::Reset();

    RemovePlayerHooks();
    UninstallPlatformPreferences();
    CleanupScriptingRuntime();
    ResetRunLoop();
    GameControllerFake::Reset();
    NSBundle::ResetMainBundle();
    ReleaseRenderingAPIObjects();
    ShutdownEngineRuntime(exitCode == 0 ? &ReportShutdownMemory : nullptr);
    return exitCode;
}
