// The player run headless with an OnGUI panel on the tap level (an area with
// a label, a row of a button and a toggle and a text field by automatic
// layout; a group with a slider and a texture under a scaled matrix): an
// events file taps the text field, which opens the on-screen keyboard, and
// types "abc" on it; the field takes the keyboard's text, and a later frame
// of the panel equals its golden.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tests/Support/GoldenImage.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class GUIProbeReplayTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite() { StartEngineForProgram("deroz_player_imgui_tests"); }

    void SetUp() override { MakePlayerFolder("GUIProbeReplay"); }

    std::string WriteScreenProfile() const
    {
        const std::filesystem::path path = m_Folder / "device.json";
        std::ofstream(path) << R"({"screen": {"width": 160, "height": 120, "scale": 1}})";
        return path.string();
    }
};

TEST_F(GUIProbeReplayTests, TheEventsFilesTextReachesTheTouchTextFieldAndThePanelMatchesItsGolden)
{
    PlayerDataDescription description = GetSamplePlayerData();
    description.assemblies = {"DerozEngine.dll", "DerozEngine.UI.dll", "DerozSample.dll"};
    description.tapScene = true;
    description.rootObjects = 1;
    description.childrenPerRoot = 0;
    description.behaviourClass = "GUIProbe";
    description.sounds.clear();
    ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), description));
    // A tap on the text field (view points from the top left), then text.
    const std::string events = (m_Folder / "gui.txt").string();
    std::ofstream(events) << "100 touch 1 began 40 76\n"
                             "150 touch 1 ended 40 76\n"
                             "1000 text \"abc\"\n";
    const std::string shot = (m_Folder / "gui.png").string();

    const PlayerRun run = RunPlayer("-events " + events + " -frames 300 -device " + WriteScreenProfile() +
                                        " -screenshot " + shot + " -screenshot-frame 200",
                                    "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("GUIProbe text abc\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("GUIProbe text abc\nGUIProbe text"), std::string::npos) << run.output;
    // Every event replays the layout event's requests.
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("layout requests differ"), std::string::npos) << run.output;

    GoldenImage image;
    std::string error;
    ASSERT_TRUE(ReadGoldenPng(shot, image, error)) << error;
    ASSERT_EQ(image.width, 160);
    ASSERT_EQ(image.height, 120);
    EXPECT_TRUE(MatchesGoldenImage("gui-controls-run", image, 2));
}
} // namespace
