// A level arrives as the player reads it from the data folder: the game's
// built "level3" with any few bytes changed (offset and value from the
// input) is loaded by the player started in this process, its objects woken,
// one frame run, and the unused assets collected.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Damaged data is reported on the console at every load: kept off the output.
int QuietConsole(int, const char*, va_list)
{
    return 0;
}

struct Player
{
    std::string data;
    std::vector<uint8_t> level;
};

std::vector<uint8_t> ReadWhole(const std::string& path)
{
    std::vector<uint8_t> bytes;
    FILE* const stream = std::fopen(path.c_str(), "rb");
    if (stream == nullptr)
        return bytes;
    uint8_t buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof(buffer), stream)) > 0)
        bytes.insert(bytes.end(), buffer, buffer + count);
    std::fclose(stream);
    return bytes;
}

const Player& StartedPlayer()
{
    static const Player player = []
    {
        char pattern[] = "/tmp/deroz-fuzz-level-XXXXXX";
        if (::mkdtemp(pattern) == nullptr)
            std::abort();
        Player started;
        const std::string folder = pattern;
        started.data = folder + "/Data";
        ::mkdir(started.data.c_str(), 0700);
        // The data is built in a child process: an engine shut down in this
        // one would leave its memory manager serving every label from its
        // fallback pools, where the address checks cannot see freed objects.
        const pid_t builder = ::fork();
        if (builder < 0)
            std::abort();
        if (builder == 0)
            ::_exit(BuildPlayerDataInFreshEngine(started.data.c_str(), GetGamePlayerData(), "deroz_fuzz_level_load")
                        ? 0
                        : 1);
        int status = 0;
        if (::waitpid(builder, &status, 0) != builder || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            std::abort();
        started.level = ReadWhole(started.data + "/level3");
        if (started.level.empty())
            std::abort();
        SetConsoleOutputCallback(&QuietConsole);
        InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
        if (!PlayerInitEngineNoGraphics(started.data.c_str(), folder.c_str()))
            std::abort();
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        if (!PlayerInitEngineGraphics())
            std::abort();
        return started;
    }();
    return player;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Player& player = StartedPlayer();
    // Up to 16 changes of five bytes each: a 32-bit offset into the file and
    // the byte stored there.
    std::vector<uint8_t> level = player.level;
    for (size_t at = 0; at + 5 <= size && at < 16 * 5; at += 5)
    {
        const uint32_t offset = uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
                                uint32_t(data[at + 3]) << 24;
        level[offset % level.size()] = data[at + 4];
    }
    const std::string path = player.data + "/levelF";
    FILE* const stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr)
        std::abort();
    std::fwrite(level.data(), 1, level.size(), stream);
    std::fclose(stream);

    GetRuntimeSceneManager().LoadScene("Assets/Scenes/Fuzzed.deroz", "levelF", "sharedassets3.assets", nullptr, 3,
                                       kLoadSceneSingle);
    PlayerLoop();
    UnloadUnusedAssets(true);
    return 0;
}
