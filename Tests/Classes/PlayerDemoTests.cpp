// The game's demo (Game/Demo/demo.events) played headless by the player on
// the game's data from a fresh start: title, tutorial, menu, the first stage
// and its result. It plays on a 320 x 180 screen of the demo device's points
// (the demo device is a phone's 1334 x 750 screen of the same points). The
// events file names the run's random seed, so every run ends alike: the same
// frames, objects, coins and pictures.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <system_error>

#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/ProcessRun.h"
#include "Tests/Support/TestPaths.h"

namespace
{
const std::filesystem::path kFolder = std::filesystem::path(DEROZ_PLAYER_DEMO_TEST_FOLDER);

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// The printable characters of the save (its text with the binary framing left out).
std::string PrintableText(const std::string& bytes)
{
    std::string text;
    for (const char c : bytes)
    {
        if (c >= 0x20 && c < 0x7f)
            text += c;
    }
    return text;
}

class PlayerDemoTests : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::error_code error;
        std::filesystem::remove_all(kFolder, error);
        std::filesystem::create_directories(kFolder / "Game" / "shots");
        std::filesystem::create_directories(kFolder / "home");
        std::filesystem::create_hard_link(DEROZ_PLAYER_PATH, kFolder / "Game" / "deroz-player", error);
        if (error)
            std::filesystem::copy_file(DEROZ_PLAYER_PATH, kFolder / "Game" / "deroz-player");
        std::ofstream(kFolder / "device.json") << R"({"screen": {"width": 320, "height": 180, "scale": 1}})";
    }

    void TearDown() override
    {
        if (HasFailure())
            return;
        std::error_code error;
        std::filesystem::remove_all(kFolder, error);
    }

    // The demo played by the player.
    static ProcessRun PlayDemo()
    {
        const std::string command =
            std::string(kStartedPlayerSanitizerSettings) + " XDG_DATA_HOME=" + (kFolder / "home").string() + " " +
            (kFolder / "Game" / "deroz-player").string() + " -batchmode -device " + (kFolder / "device.json").string() +
            " -events " + std::string(DEROZ_DEMO_FOLDER) + "/demo.events -screenshot-folder " +
            (kFolder / "Game" / "shots").string() + " 2>&1";
        std::error_code error;
        std::filesystem::remove_all(kFolder / "home", error);
        std::filesystem::create_directories(kFolder / "home");
        return RunShellCommand(command);
    }
};

TEST_F(PlayerDemoTests, TheDemoPlaysToTheFirstStagesResultAndEndsTheSameEveryRun)
{
    const ProcessRun builder = RunShellCommand(std::string(DEROZ_DATA_BUILDER_PATH) + " game " +
                                               (kFolder / "Game" / "Data").string() + " 2>&1");
    ASSERT_EQ(builder.exitCode, 0) << builder.output;

    const ProcessRun run = PlayDemo();
    const std::string tail = run.output.substr(run.output.size() > 4000 ? run.output.size() - 4000 : 0);
    ASSERT_EQ(run.exitCode, 0) << tail;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    // Every source the game plays has its clip: the title's and the game
    // scene's music tracks, cues and banks.
    EXPECT_EQ(run.output.find("Only custom filters can be played"), std::string::npos) << run.output;
    // The run ends in the game scene at its terminate line, with the same
    // scenery every time.
    std::smatch ran;
    ASSERT_TRUE(std::regex_search(run.output, ran, std::regex("\nRan [^\n]*"))) << tail;
    EXPECT_EQ(ran.str(), "\nRan 2881 frames; scene 'Game' holds 41 root objects, 597 game objects alive");
    // The taps' touch list and the main thread's job wait are given back too.
    EXPECT_NE(run.output.find("Memory at shutdown: every allocator holds what it held at start-up\n"),
              std::string::npos)
        << tail;

    // The tutorial and the guided first stage finished (progress 75).
    const std::string prefs = ReadFile(kFolder / "home" / "Deroz" / "prefs.json");
    EXPECT_TRUE(std::regex_search(prefs, std::regex(R"("TutorialProgress"[^}]*"value": 75)"))) << prefs;
    // The save holds that stage's three stars and its reward (264) on the
    // 500 coins of a fresh start.
    const std::string save = PrintableText(ReadFile(kFolder / "home" / "Deroz" / "Documents" / "progress.sav"));
    EXPECT_NE(save.find(R"("stageStars":[[0,[3,)"), std::string::npos) << save;
    std::smatch coins;
    ASSERT_TRUE(std::regex_search(save, coins, std::regex(R"("coins":([0-9]+))"))) << save;
    EXPECT_EQ(coins[1].str(), "764") << save;

    for (const char* shot :
         {"demo-title", "demo-tutorial", "demo-menu", "demo-stage", "demo-result", "demo-menu-after"})
    {
        GoldenImage image;
        std::string error;
        ASSERT_TRUE(ReadGoldenPng((kFolder / "Game" / "shots" / (std::string(shot) + ".png")).string(), image, error))
            << shot << ": " << error;
        EXPECT_EQ(image.width, 320) << shot;
        EXPECT_EQ(image.height, 180) << shot;
    }
    // The tutorial, the stage under way and its result, as llvmpipe draws them.
    for (const char* shot : {"demo-tutorial", "demo-stage", "demo-result"})
    {
        GoldenImage image;
        std::string error;
        ASSERT_TRUE(ReadGoldenPng((kFolder / "Game" / "shots" / (std::string(shot) + ".png")).string(), image, error))
            << error;
        EXPECT_TRUE(MatchesGoldenImageIn(DEROZ_DEMO_GOLDEN_FOLDER, shot, image, 2)) << shot;
    }
}
} // namespace
