// The player run headless on the tap level: its events file taps a box with
// a 2D collider, and the box's pointer handlers log what the UI event system
// sent them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tests/Support/UITapGolden.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class UITapReplayTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite() { StartEngineForProgram("deroz_player_ui_tests"); }

    void SetUp() override { MakePlayerFolder("UITapReplay"); }

    // The screen of the input timeline: 320 x 480 points of one pixel.
    std::string WriteTimelineScreenProfile() const
    {
        const std::filesystem::path path = m_Folder / "device.json";
        std::ofstream(path) << R"({"screen": {"width": 320, "height": 480, "scale": 1}})";
        return path.string();
    }
};

TEST_F(UITapReplayTests, ATapFromTheEventsFileReachesTheBoxsHandlersAsOnTheTimeline)
{
    PlayerDataDescription description = GetSamplePlayerData();
    description.assemblies = {"DerozEngine.dll", "DerozEngine.UI.dll", "DerozSample.dll"};
    description.tapScene = true;
    description.rootObjects = 0;
    description.behaviourClass.clear();
    description.sounds.clear();
    ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), description));
    const std::string events = (m_Folder / "tap.txt").string();
    std::ofstream(events) << kUITapEvents;

    const PlayerRun run = RunPlayer("-events " + events + " -frames 30 -device " + WriteTimelineScreenProfile());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> calls;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("TapProbe ", 0) == 0)
            calls.push_back(line.substr(9));
    }
    EXPECT_EQ(calls, kUITapHandlerCalls) << run.output;
}
// The build's "usesOnMouseEvents" is set: the player loop's mouse dispatch
// finds the box under the touch-driven mouse by its 2D collider, and a press
// and release on it make a click.
TEST_F(UITapReplayTests, ATapFromTheEventsFileSendsTheBoxUnderItsMouseMessages)
{
    PlayerDataDescription description = GetSamplePlayerData();
    description.assemblies = {"DerozEngine.dll", "DerozEngine.UI.dll", "DerozSample.dll"};
    description.tapScene = true;
    description.tapSceneMouseProbe = true;
    description.rootObjects = 0;
    description.behaviourClass.clear();
    description.sounds.clear();
    ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), description));
    const std::string events = (m_Folder / "tap.txt").string();
    std::ofstream(events) << kUITapEvents;

    const PlayerRun run = RunPlayer("-events " + events + " -frames 30 -device " + WriteTimelineScreenProfile());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> messages;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("MouseProbe ", 0) == 0)
            messages.push_back(line.substr(11));
    }
    const std::vector<std::string> expected = {"box:OnMouseDown", "box:OnMouseUpAsButton", "box:OnMouseUp"};
    EXPECT_EQ(messages, expected) << run.output;
}
} // namespace
