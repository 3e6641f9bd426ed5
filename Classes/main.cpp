// Process entry of the player.

#include <cstdio>
#include <cstring>
#include <string>

#include "Classes/PlayerOptions.h"
#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Paths/PathFileSystem.h"
#include "Runtime/Core/Paths/PathNameUtility.h"
#include "Runtime/Core/System/SystemInfo.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Graphics/Shaders/ShaderInitCleanup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"

namespace
{
// The layers above the player, in their fixed order.
void RegisterEngineLayers()
{
    RegisterGraphicsDeviceInitCleanup();
    RegisterShaderInitCleanup();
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

    // The managed runtime starts from the "Managed" folder of the bundle's data.
    const std::string dataFolder = AppendPathName(GetPathFileSystem().GetApplicationContentsPath(), "Data");
    const std::string managedFolder = AppendPathName(dataFolder, "Managed");
    if (!InitializeScriptingRuntime(managedFolder.c_str(), managedFolder.c_str(), argc, argv))
    {
        ConsolePrintf("   %s\n", "AOT intialization failed");
        ShutdownEngineRuntime();
        return 1;
    }

    InitializeEngine();
    InitializeEngineMessageHandlers();
    LogString("Engine initialized");

    LogString("Deroz player shutting down");
    CleanupEngine();
    CleanupScriptingRuntime();
    ShutdownEngineRuntime();
    return 0;
}
