// Stage canvases written by the data builder, then loaded by the player
// started in this process through the node graph's resource loading.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/NodeGraph/Port.h"
#include "Game/Shared/Levels/WaveNode.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Game/Data/BuiltPlayerTest.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Both the load tests and the refusal test describe their data through here. Nothing but the
// assemblies and the stages is filled in, so the data hold no prefabs, which the enemy cases below
// depend on.
PlayerDataDescription StageData(std::vector<StageCanvasDescription> stages)
{
    PlayerDataDescription description;
    description.assemblies = {"DerozEngine.dll", "DerozGame.dll"};
    description.stageCanvases = std::move(stages);
    return description;
}

// Wave 0 feeds 2 and 1, wave 1 feeds 3; the canvas' delay is unset.
StageCanvasDescription BranchingStage()
{
    StageCanvasDescription stage;
    stage.resourceName = "Stages/Level1/Stage1";
    // Followers are indices into this same list. Each wave has at most one feeder, and wave 0 has
    // none, which makes it the start. Listing 2 before 1 lets the load test tell a kept order from
    // a sorted one.
    stage.waves = {{2, 1, 4.5f, {2, 1}, {}}, {5, 0, 0.0f, {3}, {}}, {7, 1, 0.0f, {}, {}}, {3, 0, 6.0f, {}, {}}};
    return stage;
}

// The smallest stage that builds: one wave, no followers and a delay below the limit of 10. The
// refusal test copies it and spoils one thing at a time.
StageCanvasDescription TimedStage()
{
    StageCanvasDescription stage;
    stage.resourceName = "Stages/Level1/Stage2";
    stage.defaultWaveDelay = 7.0f;
    stage.waves = {{1, 0, 0.0f, {}, {}}};
    return stage;
}

// Each run names its own folder, so the refusal test can delete its folder without touching the
// data the started player reads.
std::filesystem::path StageRunFolder(const char* name)
{
    return std::filesystem::path(DEROZ_GAME_TEST_FOLDER) / name;
}

// One player serves the whole suite, built with both stages before the first test and stopped
// after the last. The tests share it and should therefore only read from the canvases they load.
class StageCanvasLoadTests : public BuiltPlayerTest
{
protected:
    static void SetUpTestSuite()
    {
        StartPlayer(StageRunFolder("stage-canvases"), StageData({BranchingStage(), TimedStage()}),
                    "deroz_game_data_tests", true);
    }

    static void TearDownTestSuite() { StopPlayer(); }

    // The name is the resourceName the stage was described with; a name that was never written
    // gives null.
    static DerozGame::GraphCanvas* LoadStage(const char* name)
    {
        return DerozGame::NodeGraphUtility::LoadResource<DerozGame::GraphCanvas>(System::String::NewUtf8(name));
    }
};

TEST_F(StageCanvasLoadTests, AStageLoadsWithItsWavesAsWrittenFromItsFirstWave)
{
    // file_size throws when the file is missing, so an unwritten resource file also fails the test
    // here, before the loading starts.
    EXPECT_GT(std::filesystem::file_size(s_Folder / "Data" / StageCanvases::kResourceFile), 0u);
    DerozGame::GraphCanvas* const canvas = LoadStage("Stages/Level1/Stage1");
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(canvas->nodes, nullptr);
    ASSERT_EQ(canvas->nodes->get_Count(), 4);
    EXPECT_EQ(canvas->get_DefaultWaveDelay(), DerozGame::GraphCanvas::kDefaultWaveDelay);

    using game::gameplay::WaveNode;
    WaveNode* waves[4] = {};
    for (int32_t w = 0; w < 4; ++w)
    {
        // Nodes must come back in the order they were written, because each is compared below with
        // the description at the same index. A node of another type turns null in the cast.
        waves[w] = dynamic_cast<WaveNode*>(canvas->nodes->get_Item(w));
        ASSERT_NE(waves[w], nullptr) << w;
    }
    EXPECT_EQ(canvas->get_StartNode(), waves[0]);

    // The expected values come from the function that described the stage to the builder, so
    // editing that stage changes both sides together.
    const StageCanvasDescription written = BranchingStage();
    for (int32_t w = 0; w < 4; ++w)
    {
        const WaveDescription& wave = written.waves[size_t(w)];
        EXPECT_EQ(waves[w]->formationId, wave.formationId) << w;
        EXPECT_EQ(waves[w]->waitForKills, wave.waitForKills) << w;
        // Exact comparison holds for these floats: 4.5, 0 and 6 have exact binary forms and are
        // stored, not computed.
        EXPECT_EQ(waves[w]->delay, wave.delay) << w;
        System::Collections::Generic::List<WaveNode*>* const following = waves[w]->GetFollowingWaves();
        ASSERT_EQ(following->get_Count(), int32_t(wave.followers.size())) << w;
        // Pointers are compared, so a link must lead to the loaded node itself and not to a copy.
        // For wave 0, follower 0 must be waves[2] and follower 1 must be waves[1].
        for (size_t f = 0; f < wave.followers.size(); ++f)
            EXPECT_EQ(following->get_Item(int32_t(f)), waves[wave.followers[f]]) << w << " " << f;
    }
    // The ports lead back to their nodes.
    EXPECT_EQ(waves[1]->inputs->get_Item(0)->node, waves[1]);
    // Wave 1 is the second follower of wave 0, yet it hangs on output 0: a place in the follower
    // list is not an output index.
    EXPECT_EQ(waves[1]->inputs->get_Item(0)->connection, waves[0]->outputs->get_Item(0));
}

TEST_F(StageCanvasLoadTests, AGivenDelayIsKept)
{
    DerozGame::GraphCanvas* const canvas = LoadStage("Stages/Level1/Stage2");
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->get_DefaultWaveDelay(), 7.0f);
    ASSERT_EQ(canvas->nodes->get_Count(), 1);
    EXPECT_EQ(canvas->get_StartNode(), canvas->nodes->get_Item(0));
    // No such stage was written, and a missing resource gives null instead of an empty canvas.
    EXPECT_EQ(LoadStage("Stages/Level1/Stage3"), nullptr);
}

// Each broken stage stops the build.
TEST(StageCanvasRefusalTests, BrokenStagesAreRefused)
{
    StageCanvasDescription unknownFollower = BranchingStage();
    // The stage has waves 0 to 3, so 4 is the first index past the end.
    unknownFollower.waves[1].followers = {4};
    StageCanvasDescription noWaves = TimedStage();
    noWaves.waves.clear();
    StageCanvasDescription slowDelay = TimedStage();
    slowDelay.defaultWaveDelay = 12.0f;
    StageCanvasDescription fedTwice = BranchingStage();
    // Wave 0 already feeds wave 2, so this gives wave 2 a second feeder.
    fedTwice.waves[1].followers = {2};
    StageCanvasDescription unnamed = TimedStage();
    unnamed.resourceName.clear();
    // These data have no prefabs: no name is an enemy's.
    StageCanvasDescription unknownEnemy = TimedStage();
    unknownEnemy.waves[0].enemies = {"ArmedEnemy"};
    StageCanvasDescription crowded = TimedStage();
    crowded.waves[0].enemies.assign(9, "ArmedEnemy");
    const struct
    {
        const char* what;
        std::vector<StageCanvasDescription> stages;
    } cases[] = {{"a follower that is no wave", {unknownFollower}},
                 {"a wave that follows two waves", {fedTwice}},
                 {"a stage without waves", {noWaves}},
                 {"a wave delay above 10", {slowDelay}},
                 {"a stage without a name", {unnamed}},
                 {"an enemy that is no prefab", {unknownEnemy}},
                 {"more enemies than a wave holds", {crowded}},
                 {"a name given twice", {TimedStage(), TimedStage()}}};
    const std::filesystem::path folder = StageRunFolder("refused");
    for (const auto& broken : cases)
    {
        // Made anew for each case, since the whole folder is removed at the end of the round. A
        // file found below can thus only come from this case's build.
        std::filesystem::create_directories(folder / "Data");
        const std::string data = (folder / "Data").string();
        EXPECT_FALSE(BuildPlayerDataInFreshEngine(data.c_str(), StageData(broken.stages), "deroz_game_data_tests"))
            << broken.what;
        // A false result is not enough: a refused build must not leave a stage file behind either.
        EXPECT_FALSE(std::filesystem::exists(folder / "Data" / StageCanvases::kResourceFile)) << broken.what;
        // Runs in each round before the folder is deleted, so no case builds on the scripting
        // runtime of the one before.
        CleanupScriptingRuntime();
        std::filesystem::remove_all(folder);
    }
}
} // namespace
