// The framework test stage played headless with the missile launcher
// equipped from the save file: the harness's driver plays the player's side.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "Game/Shared/Save/SaveFileFormat.h"
#include "Tests/Game/Run/GameRunTest.h"
#include "Tools/DataBuilder/GameFrameworkPrefabs.h"

namespace
{
// Owns the weapon with id 1 and a kind-1 item (the missile launcher unless
// named) and equips both (the equipped ids in the save's kind order 1, 0, 2,
// 3); the first level's stages are unplayed.
std::string KindOneSave(const int32_t item)
{
    return R"({"coins":0,"inventory":{"owned":[[1,[-1,-1,-1]],[)" + std::to_string(item) +
           R"(,[-1,-1,-1]]],"equipped":[)" + std::to_string(item) +
           R"(,1,0,1]},"stageStars":[[0,[]],[1,[]],[2,[]]],"currentLevel":0,)"
           R"("levelsCompleted":[false,false,false]})";
}
constexpr const char* kTutorialDone = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})";

class FrameworkRunTests : public GameRunTest
{
protected:
    // The first level's first stage plays the framework test stage's waves.
    static void SetUpTestSuite()
    {
        PlayerDataDescription description = GameRunData();
        description.beforeAwake.push_back({"FrameworkRunDriver", "Install"});
        description.content.levels.at(0).stages.at(0).waves = GetFrameworkTestStage().waves;
        BuildGameData("framework", description);
    }

    static std::filesystem::path SavedDataHome(const std::string& name,
                                               const int32_t kindOneItem = kMissileLauncherItemId)
    {
        const std::filesystem::path home = s_Folder / ("home-" + name);
        std::error_code error;
        std::filesystem::remove_all(home, error);
        std::filesystem::create_directories(home / "Deroz" / "Documents");
        std::ofstream(home / "Deroz" / "prefs.json") << kTutorialDone;
        std::ofstream(home / "Deroz" / "Documents" / "progress.sav", std::ios::binary)
            << game::framework::SaveFileFormat::Encode(KindOneSave(kindOneItem));
        return home;
    }

    static std::vector<std::string> FrameworkLines(const std::string& log)
    {
        std::vector<std::string> lines;
        std::istringstream text(log);
        for (std::string line; std::getline(text, line);)
        {
            if (line.rfind("framework ", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
};

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The player's shots hurt the boss too, and so do the salvo's missiles: only
// the driver's first three hits are exact.
TEST_F(FrameworkRunTests, TheFrameworkStageIsWonThroughTheBossesThresholdsWithTheLauncherAndAPickup)
{
    const std::filesystem::path home = SavedDataHome("fight");
    const GameRunResult run = Run("fight", "", "-frames 1800",
                                  "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_STAGE=30 XDG_DATA_HOME=" + home.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> lines = FrameworkLines(run.probeLog);
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\n";
    SCOPED_TRACE(joined);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "framework launcher 1") << "the save's launcher is the player's kind-1 model";
    // The first wave's turret and hazard: the hazard takes no hit while it warns.
    EXPECT_TRUE(Has(lines, "framework turret seen"));
    EXPECT_TRUE(Has(lines, "framework hazard refused")) << "the warning hazard takes no hit";

    // The tap on the HUD's item button fires the launcher it holds, which
    // cools down; its three missiles leave 0.1 s apart at the boss.
    EXPECT_TRUE(Has(lines, "framework ability " + std::to_string(kMissileLauncherItemId) + " 1"));
    const std::regex missiles(R"(framework missiles (\d+))");
    const std::regex launch(R"(framework launch (\d+))");
    const std::regex hit(R"(framework boss hit (\d+) minions (\d+))");
    int most = 0;
    std::vector<int> launches;
    std::vector<std::string> hits;
    std::vector<int> healths;
    for (const std::string& line : lines)
    {
        std::smatch match;
        if (std::regex_match(line, match, missiles))
            most = std::max(most, std::stoi(match[1]));
        else if (std::regex_match(line, match, launch))
            launches.push_back(std::stoi(match[1]));
        else if (std::regex_match(line, match, hit))
            hits.push_back(std::string(match[1]) + "/" + std::string(match[2]));
        else if (line.rfind("framework health ", 0) == 0)
            healths.push_back(std::stoi(line.substr(17)));
    }
    // The first leaves in the frame after the tap (a call after 0 s), the
    // others 0.1 and 0.2 s after it; each is seen a frame later.
    ASSERT_EQ(launches.size(), 3u);
    EXPECT_LE(launches[0], 100);
    EXPECT_NEAR(launches[1] - launches[0], 100, 1);
    EXPECT_NEAR(launches[2] - launches[0], 200, 1);
    EXPECT_EQ(most, 3);

    // One minion for each of the thresholds 75, 50 and 25; the last hit kills.
    ASSERT_GE(hits.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(hits.begin(), hits.begin() + 3),
              (std::vector<std::string>{"70/1", "45/1", "20/1"}));
    EXPECT_EQ(hits.back(), "0/0");
    // The pickup dropped at 50 heals 5 a second four times.
    const auto healed = std::find(healths.begin(), healths.end(), 55);
    EXPECT_NE(healed, healths.end());
    EXPECT_NE(std::find(healed, healths.end(), 70), healths.end());
    EXPECT_TRUE(Has(lines, "framework boss gone"));
    EXPECT_TRUE(Has(lines, "framework level end"));
    // The boss's mover is its Animator: it idles, and the 10 % threshold halves its speed.
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    EXPECT_TRUE(Has(animators, "animator FrameworkBoss(Clone) state Idle"));
    EXPECT_TRUE(Has(animators, "animator FrameworkBoss(Clone) speed 0.50"));
    // The finish plays its clip once it has flown in; the clip's end opens the curtain.
    EXPECT_TRUE(Has(animators, "animator LevelEnd(Clone) state Open")) << run.probeLog;
    // The result screen hides the guide's bubble through its Animator.
    EXPECT_TRUE(Has(animators, "animator GuideBubble state HideBubble")) << run.probeLog;

    // The stage finished, and its completion was saved.
    std::ifstream saved(home / "Deroz" / "Documents" / "progress.sav", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    std::string_view text;
    ASSERT_EQ(
        game::framework::SaveFileFormat::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text),
        game::framework::SaveFileFormat::DecodeResult::kOk);
    EXPECT_EQ(std::string(text).find(R"("stageStars":[[0,[]])"), std::string::npos) << "the stage is scored: " << text;
}

// With the target strike as the kind-1 item, the tap on the HUD's item button
// uses it: its model's Animator plays "Strike" and returns to its idle, and
// the stage is still won.
TEST_F(FrameworkRunTests, TheItemButtonsTapPlaysTheTargetStrikesStrike)
{
    const std::filesystem::path home = SavedDataHome("strike", kTargetStrikeItemId);
    const GameRunResult run = Run("strike", "", "-frames 1800",
                                  "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_STAGE=30 XDG_DATA_HOME=" + home.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> lines = FrameworkLines(run.probeLog);
    EXPECT_TRUE(Has(lines, "framework ability " + std::to_string(kTargetStrikeItemId) + " 1")) << run.probeLog;
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    const std::string strike = std::string("animator ") + kTargetStrikePrefabName + "(Clone) state ";
    const auto struck = std::find(animators.begin(), animators.end(), strike + "Strike");
    ASSERT_NE(struck, animators.end()) << run.probeLog;
    EXPECT_EQ(std::count(animators.begin(), animators.end(), strike + "Strike"), 1) << "one tap, one strike";
    EXPECT_NE(std::find(struck, animators.end(), strike + "Idle"), animators.end());
    EXPECT_TRUE(Has(lines, "framework boss gone"));
    EXPECT_TRUE(Has(lines, "framework level end"));
}
} // namespace
