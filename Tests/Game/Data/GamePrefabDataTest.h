#pragma once

#include <filesystem>
#include <string>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Resources.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Tests/Game/Data/BuiltPlayerTest.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// The game's data written once for the program's tests and read back by the
// player started in the process, as the game loads it.
class GamePrefabDataTests : public BuiltPlayerTest
{
protected:
    static void SetUpTestSuite()
    {
        StartPlayer(std::filesystem::path(DEROZ_GAME_TEST_FOLDER) / "prefabs", GetGamePlayerData(),
                    "deroz_game_prefab_tests", true);
    }

    static void TearDownTestSuite() { StopPlayer(); }

    template <class T>
    static System::ArrayOf<T*>* LoadFolder(const char* const folder)
    {
        return DerozEngine::Resources::LoadAll<T>(System::String::NewUtf8(folder));
    }

    template <class T>
    static T* LoadAsset(const std::string& path)
    {
        return DerozEngine::Resources::Load<T>(System::String::NewUtf8(path.c_str()));
    }

    static DerozEngine::GameObject* LoadPrefab(const char* const name)
    {
        return LoadAsset<DerozEngine::GameObject>(std::string("Prefabs/") + name);
    }
};
