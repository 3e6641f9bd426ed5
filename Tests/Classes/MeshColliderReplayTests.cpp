// The player run headless on the mesh collider level: sparks colliding with
// the 3D world bounce off a floor with a mesh collider, and an events file's
// taps reach the floor's mouse handlers through the camera's 3D raycast.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tools/DataBuilder/MeshColliderScene.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class MeshColliderReplayTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite() { StartEngineForProgram("deroz_player_physics_tests"); }

    void SetUp() override
    {
        MakePlayerFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        PlayerDataDescription description = GetSamplePlayerData();
        description.assemblies = {"DerozEngine.dll", "DerozSample.dll"};
        description.meshColliderScene = true;
        description.rootObjects = 0;
        description.behaviourClass.clear();
        description.sounds.clear();
        ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), description));
    }

    // The lines of the run's output that start with the prefix, without it.
    static std::vector<std::string> LinesAfter(const std::string& output, const std::string& prefix)
    {
        std::vector<std::string> found;
        std::istringstream lines(output);
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind(prefix, 0) == 0)
                found.push_back(line.substr(prefix.size()));
        }
        return found;
    }
};

// The burst falls 3 units onto the floor (about 0.8 s), bounces and comes
// down again within the sparks' 3 s lifetimes. They start at rest under
// gravity alone, so a rising spark has bounced; no frame sees one under the
// floor's surface.
TEST_F(MeshColliderReplayTests, SparksInTheThreeDimensionalWorldBounceOffTheMeshColliderFloorAndNoneFallBelowIt)
{
    const PlayerRun run = RunPlayer("-batchmode -frames 150");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("Objects alive after shutdown: 0\n"), std::string::npos) << run.output;

    const std::vector<std::string> reports = LinesAfter(run.output, "SparkProbe ");
    ASSERT_GT(reports.size(), 60u) << run.output;
    float lowest = INFINITY;
    int framesRising = 0;
    for (const std::string& report : reports)
    {
        int count = 0;
        float frameLowest = 0.0f;
        int rising = 0;
        std::istringstream(report) >> count >> frameLowest >> rising;
        EXPECT_EQ(count, 30) << report;
        lowest = std::fmin(lowest, frameLowest);
        framesRising += rising > 0 ? 1 : 0;
    }
    EXPECT_GE(lowest, MeshColliderScene::kFloorHeight) << run.output;
    EXPECT_LT(lowest, MeshColliderScene::kFloorHeight + 0.5f) << "the sparks reached the floor";
    EXPECT_GT(framesRising, 5) << run.output;
}

// On a 320 x 480 screen the first tap, at the middle, casts a level ray along
// +z, 2 units above the floor; the second, near the bottom, meets the floor
// some 4.5 units in front of the camera: only that one makes a click.
TEST_F(MeshColliderReplayTests, ATapOverTheFloorReachesItsScriptsMouseHandlersAndOneAboveItNone)
{
    const std::string events = (m_Folder / "taps.txt").string();
    std::ofstream(events) << "// a tap at the middle of the screen, above the floor\n"
                             "300 touch 1 began 160 240\n"
                             "400 touch 1 ended 160 240\n"
                             "// a tap near the bottom, on the floor\n"
                             "700 touch 1 began 160 440\n"
                             "800 touch 1 ended 160 440\n";
    const std::string device = (m_Folder / "device.json").string();
    std::ofstream(device) << R"({"screen": {"width": 320, "height": 480, "scale": 1}})";

    const PlayerRun run = RunPlayer("-events " + events + " -frames 50 -device " + device);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> expected = {"Floor:OnMouseDown", "Floor:OnMouseUpAsButton", "Floor:OnMouseUp"};
    EXPECT_EQ(LinesAfter(run.output, "MouseProbe "), expected) << run.output;
}
} // namespace
