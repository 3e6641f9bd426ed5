// The data builder: writes a Data folder, the game's or the sample level's,
// into the folder named on its command line.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "Game/DerozGameImage.h"
#include "Managed/Analytics/TelemetryClient.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Sample/SampleScripts.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
void PrintUsage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s game|sample <Data folder>\n"
                 "  game    the game's scenes and settings\n"
                 "  sample  the sample level the player's tests read\n",
                 program);
}

// False, with the reason printed, when the folder cannot be made or written.
bool PrepareFolder(const char* folder)
{
    if (!CreateDirectoryRecursive(folder))
    {
        std::fprintf(stderr, "Could not create the folder '%s'\n", folder);
        return false;
    }
    if (::access(folder, W_OK) != 0)
    {
        std::fprintf(stderr, "Cannot write into the folder '%s': %s\n", folder, std::strerror(errno));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    const bool game = argc == 3 && std::strcmp(argv[1], "game") == 0;
    if (argc != 3 || (!game && std::strcmp(argv[1], "sample") != 0))
    {
        if (argc == 3)
            std::fprintf(stderr, "Unknown kind of data '%s': expected game or sample\n", argv[1]);
        PrintUsage(argv[0]);
        return 2;
    }
    const char* const folder = argv[2];

    // The shader property names, which materials save their values under.
    InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
    if (!PrepareFolder(folder))
    {
        ShutdownEngineRuntime();
        return 1;
    }
    // The scripts it writes are found in their managed images, as the player finds them.
    if (!InitializeScriptingRuntime(folder, folder, argc, argv))
    {
        std::fprintf(stderr, "Could not start the managed runtime\n");
        ShutdownEngineRuntime();
        return 1;
    }
    RegisterDerozEngineImage();
    RegisterDerozGameImage();
    DerozAnalytics::RegisterDerozAnalyticsImage();
    DerozSample::RegisterSampleScripts();
    CreatePathNamePersistentManager();
    InstallPersistentPointerHooks();
    InitializeEngine();
    InitializeEngineMessageHandlers();
    // The built scenes' cameras join the render manager, which the player's
    // cameras' init entry makes and this engine does not register.
    CreateRenderManager();

    const bool built = BuildPlayerData(folder, game ? GetGamePlayerData() : GetSamplePlayerData());
    // Script components the build made ran their constructors: what their
    // managed objects hold natively goes with their finalizers.
    ScriptingGCCollect();
    ScriptingRunPendingFinalizers();

    CleanupEngine();
    DestroyRenderManager();
    DestroyPersistentManager();
    CleanupScriptingRuntime();
    ShutdownEngineRuntime();
    return built ? 0 : 1;
}
