// Process entry of the player.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/PlayerHooks.h"
#include "Classes/PlayerOptions.h"
#include "Managed/Engine/DerozEngineImage.h"
#include "Managed/Sample/SampleScripts.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Time/TimeManager.h"

namespace
{
// Headless runs step a virtual clock by one 60 Hz frame per frame, so that
// they repeat exactly.
constexpr double kVirtualFrameSeconds = 1.0 / 60.0;
double gVirtualClock = 0.0;

double VirtualClock()
{
    return gVirtualClock;
}

// The layers above the player, in their fixed order.
void RegisterEngineLayers()
{
    RegisterGraphicsDeviceInitCleanup();
    RegisterShaderInitCleanup();
}

void ReportShutdownMemory()
{
    if (ReportMemoryNotReleasedSinceStartUp() == 0)
        ConsolePrintf("Memory at shutdown: every allocator holds what it held at start-up\n");
}

// Fatal start-up failures: the message, then exit code 1.
int FailStartUp(const char* message, const bool engineStarted)
{
    ConsolePrintf("   %s\n", message);
    if (engineStarted)
        PlayerCleanup(true);
    RemovePlayerHooks();
    CleanupScriptingRuntime();
    return 1;
}

// -frames N: the number of frames to run; -1 runs until a quit request.
long FrameLimit()
{
    if (!HasCommandLineArgument("frames"))
        return -1;
    const std::string value = GetCommandLineValue("frames");
    char* end = nullptr;
    const long frames = std::strtol(value.c_str(), &end, 10);
    if (value.empty() || *end != '\0' || frames < 0)
    {
        WarningString(FormatString("Ignoring -frames '%s': expected a frame count", value.c_str()));
        return -1;
    }
    return frames;
}

void RunFrames(const long frameLimit, const bool virtualClock)
{
    for (long frame = 0; frameLimit < 0 || frame < frameLimit; ++frame)
    {
        if (virtualClock)
            gVirtualClock += kVirtualFrameSeconds;
        else
            Thread::Sleep(kVirtualFrameSeconds);
        if (GetPlayerPause() == kPlayerRunning)
            PlayerLoop();
        const InputManager* const input = GetInputManagerPtr();
        if (input != nullptr && input->GetShouldQuit())
            break;
    }
}
// Start-up, the frames and shutdown, between the runtime's start and end;
// the exit code.
int RunPlayer(int argc, char** argv)
{
    const long frameLimit = FrameLimit();
    const bool batchMode = !IsHumanControllingUs();

    const EngineString applicationFolder = GetPathFileSystem().GetApplicationContentsPath();
    const EngineString dataFolder = AppendPathName(applicationFolder, "Data");
    const EngineString managedFolder = AppendPathName(dataFolder, "Managed");
    if (!InitializeScriptingRuntime(managedFolder.c_str(), managedFolder.c_str(), argc, argv))
    {
        ConsolePrintf("   %s\n", "AOT intialization failed");
        return 1;
    }
    // The managed images compiled into the player, opened by the data's assemblies.
    RegisterDerozEngineImage();
    DerozSample::RegisterSampleScripts();

    // The engine's threads are running even when the data fails its checks:
    // they are stopped before the process exits.
    if (!PlayerInitEngineNoGraphics(dataFolder.c_str(), applicationFolder.c_str()))
        return FailStartUp("engine intialization failed", true);
    InstallPlayerHooks();

    // No graphics device yet: the frame's rendering steps find no device.
    if (!PlayerInitEngineGraphics())
        return FailStartUp("gfx intialization failed", true);

    if (batchMode)
    {
        if (TimeManager* const time = GetTimeManagerPtr())
            time->SetClock(&VirtualClock);
    }
    LoadFirstLevel();
    RunFrames(frameLimit, batchMode);
    ReportPlayerRun();

    PlayerCleanup(true);
    ReportObjectsAfterShutdown();
    RemovePlayerHooks();
    CleanupScriptingRuntime();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    InitializeEngineRuntime(&RegisterEngineLayers);
    ParseCommandLineArguments(argc, argv);
    ReportUnrecognizedPlayerOptions(argc, argv);
    const int exitCode = RunPlayer(argc, argv);
    ShutdownEngineRuntime(exitCode == 0 ? &ReportShutdownMemory : nullptr);
    return exitCode;
}
