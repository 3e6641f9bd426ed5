#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Sample/SampleScripts.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Serialize/Persistent/PathNamePersistentManager.h"
#include "Runtime/Serialize/Persistent/PersistentManager.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/ProcessRun.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// What a player process printed (standard output and error) and its exit code.
using PlayerRun = ProcessRun;

// Tests that write a Data folder with the data builder and run the player
// process on it. The suite starts the engine and the sample scripts the
// builder needs (call StartEngineForProgram from SetUpTestSuite); each test
// gets a folder holding a link to the player, which finds its Data folder
// next to its own path.
class PlayerFolderTest : public ::testing::Test
{
protected:
    static void StartEngineForProgram(const char* programName)
    {
        // With the shader property names the built-in materials save under.
        InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
        const char* const arguments[] = {programName};
        InitializeScriptingRuntime(DEROZ_PLAYER_TEST_FOLDER, DEROZ_PLAYER_TEST_FOLDER, 1, arguments);
        RegisterDerozEngineImage();
        DerozSample::RegisterSampleScripts();
        CreatePathNamePersistentManager();
        InstallPersistentPointerHooks();
        InitializeEngine();
        InitializeEngineMessageHandlers();
        // The built scenes' cameras join the render manager, which the player's
        // cameras' init entry makes and this engine does not register.
        CreateRenderManager();
    }

    static void TearDownTestSuite()
    {
        DestroyPersistentManager();
        CleanupEngine();
        DestroyRenderManager();
        CleanupScriptingRuntime();
        ShutdownEngineRuntime();
    }

    // A fresh folder of this name with an empty Data folder and the player.
    void MakePlayerFolder(const std::string& name)
    {
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / name;
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        std::filesystem::create_directories(m_Folder / "Data");
        std::filesystem::create_hard_link(DEROZ_PLAYER_PATH, m_Folder / "deroz-player", error);
        if (error)
            std::filesystem::copy_file(DEROZ_PLAYER_PATH, m_Folder / "deroz-player");
    }

    void TearDown() override
    {
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // Runs the folder's player with the arguments; environment holds
    // assignments put before the command, or nothing.
    PlayerRun RunPlayer(const std::string& arguments, const char* environment = "") const
    {
        const std::string command =
            std::string(environment) + " " + (m_Folder / "deroz-player").string() + " " + arguments + " 2>&1";
        return RunShellCommand(command);
    }

    // A device of a 32 x 32 point screen at scale 2 (a 64 x 64 frame) with
    // that many cores: the player runs one job worker fewer.
    std::string WriteSmallScreenProfile(const int cores = 2) const
    {
        const std::filesystem::path path = m_Folder / ("device" + std::to_string(cores) + ".json");
        FILE* const file = std::fopen(path.string().c_str(), "w");
        EXPECT_NE(file, nullptr);
        if (file != nullptr)
        {
            std::fprintf(file, R"({"screen": {"width": 32, "height": 32, "scale": 2}, "processorCount": %d})", cores);
            std::fclose(file);
        }
        return path.string();
    }

    // The sample's settings and built-in resources with the game's image and
    // none of the sample level's contents, scripts or sounds: for tests that
    // write a level of the game's classes instead.
    static PlayerDataDescription GameLevelData()
    {
        PlayerDataDescription description = GetSamplePlayerData();
        description.assemblies = {"DerozEngine.dll", "DerozGame.dll"};
        description.runOnLoadAssembly = "DerozGame.dll";
        description.engineBeforeAwake.clear();
        description.beforeAwake.clear();
        description.engineAfterAwake.clear();
        description.afterAwake.clear();
        description.rootObjects = 0;
        description.childrenPerRoot = 0;
        description.behaviourClass.clear();
        description.sounds.clear();
        return description;
    }

    // The screenshot a run wrote, 64 x 64, against the golden.
    static void ExpectSmallScreenshotMatches(const std::string& shot, const char* golden)
    {
        GoldenImage image;
        std::string error;
        ASSERT_TRUE(ReadGoldenPng(shot, image, error)) << error;
        ASSERT_EQ(image.width, 64);
        ASSERT_EQ(image.height, 64);
        EXPECT_TRUE(MatchesGoldenImage(golden, image, 1));
    }

    std::filesystem::path m_Folder;
};
