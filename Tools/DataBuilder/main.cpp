// The data builder: writes the player's Data folder into the folder named on
// its command line.

#include <cstdio>

#include "Game/DerozGameImage.h"
#include "Managed/Engine/DerozEngineImage.h"
#include "Managed/Sample/SampleScripts.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
bool BuildInto(const char* folder)
{
    if (!CreateDirectoryRecursive(folder))
    {
        std::fprintf(stderr, "Could not create the folder '%s'\n", folder);
        return false;
    }
    return BuildPlayerData(folder, GetSamplePlayerData());
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <Data folder>\n", argv[0]);
        return 2;
    }

    // The shader property names, which materials save their values under.
    InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
    // The scripts it writes are found in their managed images, as the player finds them.
    if (!InitializeScriptingRuntime(argv[1], argv[1], argc, argv))
    {
        std::fprintf(stderr, "Could not start the managed runtime\n");
        ShutdownEngineRuntime();
        return 1;
    }
    RegisterDerozEngineImage();
    RegisterDerozGameImage();
    DerozSample::RegisterSampleScripts();
    CreatePathNamePersistentManager();
    InstallPersistentPointerHooks();
    InitializeEngine();
    InitializeEngineMessageHandlers();

    const bool built = BuildInto(argv[1]);

    CleanupEngine();
    DestroyPersistentManager();
    CleanupScriptingRuntime();
    ShutdownEngineRuntime();
    return built ? 0 : 1;
}
