// Stage canvases written by the data builder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Mono/MonoManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
PlayerDataDescription StageData(std::vector<StageCanvasDescription> stages)
{
    PlayerDataDescription description;
    description.assemblies = {"DerozEngine.dll", "DerozGame.dll"};
    description.stageCanvases = std::move(stages);
    return description;
}

// Wave 0 feeds 1 and 2, wave 1 feeds 2; the canvas' delay is unset.
StageCanvasDescription BranchingStage()
{
    StageCanvasDescription stage;
    stage.resourceName = "Stages/Level1/Stage1";
    stage.waves = {{2, 1, 4.5f, {1, 2}}, {5, 0, 0.0f, {2}}, {7, 1, 0.0f, {}}};
    return stage;
}

StageCanvasDescription TimedStage()
{
    StageCanvasDescription stage;
    stage.resourceName = "Stages/Level1/Stage2";
    stage.defaultWaveDelay = 7.0f;
    stage.waves = {{1, 0, 0.0f, {}}};
    return stage;
}

std::filesystem::path StageRunFolder(const char* name)
{
    return std::filesystem::path(DEROZ_GAME_TEST_FOLDER) / name;
}

TEST(StageCanvasBuildTests, StagesBuildIntoTheirCanvasFile)
{
    const std::filesystem::path folder = StageRunFolder("stage-canvases");
    std::filesystem::create_directories(folder / "Data");
    const std::string data = (folder / "Data").string();
    EXPECT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), StageData({BranchingStage(), TimedStage()}),
                                             "deroz_game_data_tests"));
    EXPECT_GT(std::filesystem::file_size(folder / "Data" / StageCanvases::kResourceFile), 0u);
    CleanupScriptingRuntime();
    std::filesystem::remove_all(folder);
}

// Each broken stage stops the build.
TEST(StageCanvasRefusalTests, BrokenStagesAreRefused)
{
    StageCanvasDescription unknownFollower = BranchingStage();
    unknownFollower.waves[1].followers = {3};
    StageCanvasDescription noWaves = TimedStage();
    noWaves.waves.clear();
    StageCanvasDescription slowDelay = TimedStage();
    slowDelay.defaultWaveDelay = 12.0f;
    StageCanvasDescription unnamed = TimedStage();
    unnamed.resourceName.clear();
    const struct
    {
        const char* what;
        std::vector<StageCanvasDescription> stages;
    } cases[] = {{"a follower that is no wave", {unknownFollower}},
                 {"a stage without waves", {noWaves}},
                 {"a wave delay above 10", {slowDelay}},
                 {"a stage without a name", {unnamed}},
                 {"a name given twice", {TimedStage(), TimedStage()}}};
    const std::filesystem::path folder = StageRunFolder("refused");
    for (const auto& broken : cases)
    {
        std::filesystem::create_directories(folder / "Data");
        const std::string data = (folder / "Data").string();
        EXPECT_FALSE(BuildPlayerDataInFreshEngine(data.c_str(), StageData(broken.stages), "deroz_game_data_tests"))
            << broken.what;
        EXPECT_FALSE(std::filesystem::exists(folder / "Data" / StageCanvases::kResourceFile)) << broken.what;
        CleanupScriptingRuntime();
        std::filesystem::remove_all(folder);
    }
}
} // namespace
