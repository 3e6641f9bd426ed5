// A level arrives as the player reads it from the data folder: the game's
// built "level3" with any few bytes changed (offset and value from the
// input) is loaded by the player started in this process, its objects woken,
// one frame run, and the unused assets collected.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Tests/Fuzz/Support/InProcessGamePlayer.h"

namespace
{
struct Player
{
    std::string data;
    std::vector<uint8_t> level;
};

const Player& StartedPlayer()
{
    static const Player player = []
    {
        Player started;
        started.data = StartInProcessGamePlayer("deroz_fuzz_level_load").data;
        started.level = ReadWholeFile(started.data + "/level3");
        if (started.level.empty())
            std::abort();
        return started;
    }();
    return player;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    BuildInProcessGameData("deroz_fuzz_level_load");
    return 0;
}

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
