// The player run headless on a level whose run-time canvas editor shows a
// canvas of three wave nodes joined by two connections, full screen at zoom
// 1, drawn with the editor's images and channel shader from the built data;
// a frame equals its golden (Mesa).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tests/Support/GoldenImage.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
constexpr int kWidth = 480;
constexpr int kHeight = 270;

class CanvasEditorPlayerTest : public PlayerFolderTest
{
protected:
    // The data is built in an engine of its own: nothing to start or stop.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}

    void SetUp() override { MakePlayerFolder("CanvasEditor"); }

    std::string WriteScreenProfile() const
    {
        const std::filesystem::path path = m_Folder / "device.json";
        std::ofstream(path) << R"({"screen": {"width": )" << kWidth << R"(, "height": )" << kHeight
                            << R"(, "scale": 1}})";
        return path.string();
    }
};

TEST_F(CanvasEditorPlayerTest, AThreeNodeCanvasDrawnByTheRunTimeEditorMatchesItsGolden)
{
    PlayerDataDescription description = GameLevelData();
    description.canvasEditorScene = true;
    description.nodeEditorResources = true;
    const std::string data = (m_Folder / "Data").string();
    ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), description, "deroz_game_nodegraph_player_tests"));

    const std::string shot = (m_Folder / "editor.png").string();
    const PlayerRun run =
        RunPlayer("-frames 8 -device " + WriteScreenProfile() + " -screenshot " + shot + " -screenshot-frame 6",
                  "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;

    GoldenImage image;
    std::string error;
    ASSERT_TRUE(ReadGoldenPng(shot, image, error)) << error;
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);
    EXPECT_TRUE(MatchesGoldenImage("canvas-editor-three-nodes", image, 2));
}
} // namespace
