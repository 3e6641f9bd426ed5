// The player run headless on the tap level with an input field built by the
// default controls: the events file taps the field, which opens the
// on-screen keyboard, types "abc" and presses Return; the field's end of
// editing reports the text once.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class InputFieldReplayTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite() { StartEngineForProgram("deroz_player_ui_tests"); }

    void SetUp() override { MakePlayerFolder("InputFieldReplay"); }

    std::string WriteScreenProfile() const
    {
        const std::filesystem::path path = m_Folder / "device.json";
        std::ofstream(path) << R"({"screen": {"width": 320, "height": 480, "scale": 1}})";
        return path.string();
    }
};

TEST_F(InputFieldReplayTests, ATapTypedTextAndReturnEndTheEditWithTheText)
{
    PlayerDataDescription description = GetSamplePlayerData();
    description.assemblies = {"DerozEngine.dll", "DerozEngine.UI.dll", "DerozSample.dll"};
    description.tapScene = true;
    description.rootObjects = 1;
    description.childrenPerRoot = 0;
    description.behaviourClass = "InputFieldProbe";
    description.sounds.clear();
    ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), description));
    // The field is centred on the screen (view points from the top left).
    const std::string events = (m_Folder / "field.txt").string();
    std::ofstream(events) << "100 touch 1 began 160 240\n"
                             "150 touch 1 ended 160 240\n"
                             "1000 text \"abc\"\n"
                             "1500 key-return\n";

    const PlayerRun run = RunPlayer("-events " + events + " -frames 180 -device " + WriteScreenProfile(),
                                    "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const size_t ended = run.output.find("InputFieldProbe end-edit abc\n");
    EXPECT_NE(ended, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("InputFieldProbe end-edit", ended + 1), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
}
} // namespace
