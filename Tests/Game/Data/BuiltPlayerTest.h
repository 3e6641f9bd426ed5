/*
 * Builds a suite's data into a folder and runs the player on it inside the test process. A derived
 * suite calls StartPlayer once before its tests and StopPlayer once after them, and SetUp fails
 * each test if either step went wrong. The outcome is kept in static members, because gtest makes
 * a new fixture object for each test while the player lives for the whole suite.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Runtime/Graphics/Device/GraphicsDeviceInitCleanup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

// A suite's player, started in the test process on the data the builder
// wrote for the suite into <folder>/Data; each test of the suite needs both.
class BuiltPlayerTest : public ::testing::Test
{
protected:
    // withResources: also the managers read after graphics, the resource
    // table among them.
    static void StartPlayer(const std::filesystem::path& folder, const PlayerDataDescription& description,
                            const char* programName, const bool withResources)
    {
        s_Folder = folder;
        // Files left by an earlier run must not pass for this build's output.
        std::filesystem::remove_all(s_Folder);
        std::filesystem::create_directories(s_Folder / "Data");
        const std::string data = (s_Folder / "Data").string();
        s_Built = BuildPlayerDataInFreshEngine(data.c_str(), description, programName);
        // Nothing is initialized after a failed build, and StopPlayer relies on that.
        if (!s_Built)
            return;
        InitializeEngineRuntime(&RegisterGraphicsDeviceInitCleanup);
        s_Started = PlayerInitEngineNoGraphics(data.c_str(), s_Folder.string().c_str());
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        if (withResources)
            s_Started = s_Started && PlayerInitEngineGraphics();
    }

    static void StopPlayer()
    {
        // Keyed on the build, not on the start: a player that failed to start still has its engine
        // to shut down.
        if (s_Built)
        {
            PlayerCleanup(true);
            UninstallScriptComponentServices();
            CleanupScriptingRuntime();
            ShutdownEngineRuntime();
        }
        s_Built = false;
        s_Started = false;
        // With an error code the removal does not throw when a file cannot be deleted.
        std::error_code error;
        std::filesystem::remove_all(s_Folder, error);
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_Built);
        ASSERT_TRUE(s_Started);
    }

    static inline std::filesystem::path s_Folder;
    static inline bool s_Built = false;
    static inline bool s_Started = false;
};
