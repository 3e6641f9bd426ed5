// A save file the game reads at start: any text, stored in the save file's
// format, is read by the game state of the game's scene in the player started
// in this process. Whatever the text holds, the load must not raise, must
// leave a current level and saving on, and a frame and a save must follow.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/DerozAppController.h"
#include "Classes/PlayerHooks.h"
#include "Game/Shared/Levels/LevelManager.h"
#include "Game/Shared/RunFlow/GameStateManager.h"
#include "Game/Shared/Save/SaveFileFormat.h"
#include "Runtime/Core/Paths/DirectoryUtility.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Tests/Fuzz/Support/InProcessGamePlayer.h"

namespace
{
namespace fs = std::filesystem;

game::framework::GameStateManager* GameState()
{
    return game::ManagerBehaviour::Instance != nullptr ? game::ManagerBehaviour::Instance->get_GameState() : nullptr;
}

bool Started()
{
    return GameState() != nullptr && game::LevelManager::Instance != nullptr && GameState()->SaveEnabled;
}

// The game's scene, woken and run until its controller has read the (absent)
// save once; answers the folder the save lives in.
const fs::path& StartedGameScene()
{
    static const fs::path folder = []
    {
        // The player's own start, with the managed images, its hooks and
        // its graphics device.
        const InProcessGamePlayer& player = BuildInProcessGameData("deroz_fuzz_game_save_load");
        InitializeEngineRuntime(&RegisterPlayerEngineLayers);
        InitPlayerEngine(player.folder.c_str());
        if (!PlayerInitEngineGraphics())
            std::abort();
        GetRuntimeSceneManager().LoadScene("Assets/Scenes/Game.deroz", "level3", "sharedassets3.assets", nullptr, 3,
                                           kLoadSceneSingle);
        for (int32_t frame = 0; frame < 60 && !Started(); ++frame)
            PlayerLoop();
        if (!Started())
        {
            std::fprintf(stderr, "the game scene's managers did not start\n");
            std::abort();
        }
        const EngineString documents = GetPersistentDataPath();
        if (documents.empty())
            std::abort();
        return fs::path(documents.c_str());
    }();
    return folder;
}

// The save and every copy a damaged one left beside it.
void RemoveSaves(const fs::path& folder)
{
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ignored))
        if (entry.path().filename().string().rfind("progress.sav", 0) == 0)
            fs::remove(entry.path(), ignored);
}

void WriteSave(const fs::path& path, const std::string& bytes)
{
    FILE* const stream = std::fopen(path.c_str(), "wb");
    if (stream == nullptr)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
    std::fclose(stream);
}
} // namespace

// Native records the game's managed objects own (text generators, curves,
// coroutines) are reachable only through the collector's heap, which the leak
// checker does not scan: it would report each of them, after each input and
// at exit. The address checks stay on.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static std::vector<char*> arguments;
    static char noLeakCheck[] = "-detect_leaks=0";
    arguments.assign(*argv, *argv + *argc);
    arguments.insert(arguments.begin() + 1, noLeakCheck);
    arguments.push_back(nullptr);
    *argc = static_cast<int>(arguments.size()) - 1;
    *argv = arguments.data();
    BuildInProcessGameData("deroz_fuzz_game_save_load");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fs::path& folder = StartedGameScene();
    game::framework::GameStateManager* const state = GameState();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    RemoveSaves(folder);
    WriteSave(folder / "progress.sav", game::framework::SaveFileFormat::Encode(text));

    if (!state->LoadProgress() || !state->SaveEnabled || game::LevelManager::Instance->get_CurrentLevel() == nullptr)
        std::abort();
    PlayerLoop();
    if (!state->SaveProgress())
        std::abort();
    RemoveSaves(folder);
    return 0;
}
