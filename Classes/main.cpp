// Process entry of the player.

#include <cstdio>
#include <cstring>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"

namespace
{
// The layers above the player, in their fixed order.
void RegisterEngineLayers()
{
    RegisterGraphicsDeviceInitCleanup();
}
} // namespace

int main(int argc, char** argv)
{
    InitializeEngineRuntime(&RegisterEngineLayers);
    ParseCommandLineArguments(argc, argv);
    ReportUnrecognizedPlayerOptions(argc, argv);

    LogString(FormatString("Deroz player starting: %d processors, stack trace log type %d", GetProcessorCount(),
                           GetStackTraceLogType()));
    LogString(IsHumanControllingUs() ? "Running interactively" : "Running in batch mode");

    InitializeEngine();
    InitializeEngineMessageHandlers();
    LogString("Engine initialized");

    LogString("Deroz player shutting down");
    CleanupEngine();
    ShutdownEngineRuntime();
    return 0;
}
