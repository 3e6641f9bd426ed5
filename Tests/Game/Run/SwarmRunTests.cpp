// The swarm boss's stage played headless with the aura equipped from the save
// file: the harness's driver plays the player's side of the fight.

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
#include "Tools/DataBuilder/GameSwarmPrefabs.h"

namespace
{
// Owns and equips the starter weapon (item 1) and the aura (item 107) on a
// first-level save; the tutorial is done.
constexpr const char* kSwarmAuraSave =
    R"({"coins":0,"inventory":{"owned":[[1,[-1,-1,-1]],[107,[-1,-1,-1]]],"equipped":[107,1,0,0]},)"
    R"("stageStars":[[0,[]],[1,[]],[2,[]]],"currentLevel":0,"levelsCompleted":[false,false,false]})";
// A tap on the title's start button leads through the loading scene to the
// game scene, whose start loads the save and opens the menu.
constexpr const char* kSwarmTitleTap = "#4 touch 2 began 187 367\n"
                                       "#6 touch 2 ended 187 367\n";
// The same on a landscape screen of 320 x 180 points, where the boss's hover
// point lies inside the view (the default screen's narrow view leaves it
// outside, where it never fires).
constexpr const char* kSwarmLandscapeDevice = R"({"screen": {"width": 320, "height": 180, "scale": 1}})";
constexpr const char* kSwarmLandscapeTitleTap = "#4 touch 2 began 160 99\n"
                                                "#6 touch 2 ended 160 99\n";
constexpr const char* kSwarmTutorialDone = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})";

class SwarmRunTests : public GameRunTest
{
protected:
    // The first level's first stage plays the swarm test stage's waves.
    static void SetUpTestSuite()
    {
        PlayerDataDescription description = GameRunData();
        description.beforeAwake.push_back({"SwarmRunDriver", "Install"});
        description.content.levels.at(0).stages.at(0).waves = GetSwarmTestStage().waves;
        BuildGameData("swarm", description);
    }

    // A data home holding the save and the preferences, for a run given it
    // through XDG_DATA_HOME.
    static std::filesystem::path SavedDataHome(const std::string& name)
    {
        const std::filesystem::path home = s_Folder / ("home-" + name);
        std::error_code error;
        std::filesystem::remove_all(home, error);
        std::filesystem::create_directories(home / "Deroz" / "Documents");
        std::ofstream(home / "Deroz" / "prefs.json") << kSwarmTutorialDone;
        std::ofstream(home / "Deroz" / "Documents" / "progress.sav", std::ios::binary)
            << game::framework::SaveFileFormat::Encode(kSwarmAuraSave);
        return home;
    }

    static std::string Device()
    {
        const std::filesystem::path path = s_Folder / "landscape-device.json";
        std::ofstream(path) << kSwarmLandscapeDevice;
        return path.string();
    }

    static std::vector<std::string> SwarmLines(const std::string& log)
    {
        std::vector<std::string> lines;
        std::istringstream text(log);
        for (std::string line; std::getline(text, line);)
        {
            if (line.rfind("swarm ", 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(SwarmRunTests, TheSwarmStageIsWonThroughTwoRingsBrokenNodeByNodeAndSaved)
{
    const std::filesystem::path home = SavedDataHome("fight");
    const GameRunResult run =
        Run("fight", kSwarmTitleTap, "-frames 1500", "DEROZ_GAME_PROBE_STAGE=30 XDG_DATA_HOME=" + home.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> all = SwarmLines(run.probeLog);
    std::string joined;
    for (const std::string& line : all)
        joined += line + "\n";
    SCOPED_TRACE(joined);
    // The fight's lines, without the shots' and the bursts' (checked below).
    std::vector<std::string> lines;
    std::vector<int> bursts;
    for (const std::string& line : all)
    {
        if (line.rfind("swarm burst lived ", 0) == 0)
            bursts.push_back(std::stoi(line.substr(18)));
        else if (line.rfind("swarm boss shot in ", 0) != 0)
            lines.push_back(line);
    }
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "swarm aura 1") << "the save's aura is on the player";

    // The boss's phases in order, and the standing nodes of each ring.
    const std::regex state(R"(swarm boss phase (\d) health (\d+) nodes (\d))");
    std::vector<int> phases;
    std::vector<std::vector<int>> rings;
    std::vector<int> broken;
    int lastHealth = -1;
    for (const std::string& line : lines)
    {
        std::smatch match;
        if (std::regex_match(line, match, state))
        {
            const int phase = std::stoi(match[1]);
            const int nodes = std::stoi(match[3]);
            lastHealth = std::stoi(match[2]);
            if (phases.empty() || phases.back() != phase)
                phases.push_back(phase);
            if (phase == 1 || phase == 3)
            {
                if (rings.empty() || rings.back().empty() || (nodes == 6 && rings.back().back() != 6))
                    rings.emplace_back();
                if (rings.back().empty() || rings.back().back() != nodes)
                    rings.back().push_back(nodes);
            }
        }
        else if (line.rfind("swarm node broken ", 0) == 0)
            broken.push_back(std::stoi(line.substr(18)));
    }
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 4, 2, 3, 4})) << "85 %: a ring with waves; gone: final weapon; "
                                                               "40 %: a second ring without waves";
    // Each ring loses its nodes one at a time (the last one standing without
    // partner and linker explodes by itself).
    const std::vector<int> oneByOne = {6, 5, 4, 3, 2, 1, 0};
    ASSERT_EQ(rings.size(), 2u);
    EXPECT_EQ(rings[0], oneByOne);
    EXPECT_EQ(rings[1], oneByOne);
    EXPECT_GE(broken.size(), 2u) << "the player's shots break some nodes too";
    EXPECT_LE(lastHealth, 20);
    EXPECT_EQ(lines.back(), "swarm boss gone");
    // The first ring's waves play the boss's "Wave".
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    EXPECT_NE(std::find(animators.begin(), animators.end(), "animator SwarmBoss(Clone) state Wave"), animators.end())
        << run.probeLog;
    // Each of the twelve broken nodes leaves a burst whose state, left after its 0.4 s,
    // destroys it: 12 frames at the runs' 30 a second, the driver seeing it a frame late.
    EXPECT_NE(std::find(animators.begin(), animators.end(), "animator SwarmNodeBurst(Clone) state Burst"),
              animators.end());
    EXPECT_EQ(bursts.size(), 12u);
    for (const int lived : bursts)
    {
        EXPECT_GE(lived, 12);
        EXPECT_LE(lived, 14);
    }
    // After the fight the player's aura is switched on: its "On".
    EXPECT_NE(std::find(animators.begin(), animators.end(), "animator DamageAura(Clone) state On"), animators.end())
        << run.probeLog;

    // The stage finished, and its completion was saved.
    const std::vector<std::string> frames = GameSceneFrames(run.probeLog);
    ASSERT_FALSE(frames.empty());
    EXPECT_NE(frames.back().find("completions 1"), std::string::npos) << frames.back();
    std::ifstream saved(home / "Deroz" / "Documents" / "progress.sav", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    std::string_view text;
    ASSERT_EQ(
        game::framework::SaveFileFormat::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), text),
        game::framework::SaveFileFormat::DecodeResult::kOk);
    EXPECT_NE(std::string(text).find(R"("stageStars":[[0,[)"), std::string::npos) << text;
    EXPECT_EQ(std::string(text).find(R"("stageStars":[[0,[]])"), std::string::npos) << "the stage is scored: " << text;
    EXPECT_NE(std::string(text).find(R"("equipped":[107,1,)"), std::string::npos) << "the aura stays on: " << text;
}

// The boss is built to fire only in its Animator's "Attack", which each shot's "Fire"
// enters: watched on a landscape screen, kept from harm, it fires in no other state.
TEST_F(SwarmRunTests, TheBossFiresOnlyInItsAnimatorsAttackState)
{
    const std::filesystem::path home = SavedDataHome("watch");
    const GameRunResult run = Run("watch", kSwarmLandscapeTitleTap, "-frames 900 -device " + Device(),
                                  "DEROZ_GAME_PROBE_STAGE=30 DEROZ_SWARM_RUN_WATCH=1 XDG_DATA_HOME=" + home.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> lines = SwarmLines(run.probeLog);
    const long inAttack = std::count(lines.begin(), lines.end(), "swarm boss shot in Attack");
    const long other = std::count(lines.begin(), lines.end(), "swarm boss shot in other");
    EXPECT_GE(inAttack, 3) << run.probeLog;
    EXPECT_EQ(other, 0);
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    EXPECT_NE(std::find(animators.begin(), animators.end(), "animator SwarmBoss(Clone) state Attack"), animators.end());
}

// The animators, their state scripts and the systems beside them update on the job
// workers: a device of five cores (four workers) logs every frame of the fight as one
// of a single core (none) does, its sounds aside.
TEST_F(SwarmRunTests, TheFightLogsTheSameOnFourJobWorkersAsOnNone)
{
    std::string logs[2];
    const std::pair<const char*, const char*> devices[] = {{"five-cores", R"({"processorCount": 5})"},
                                                           {"one-core", R"({"processorCount": 1})"}};
    for (size_t index = 0; index < 2; ++index)
    {
        const auto& [name, profile] = devices[index];
        const std::filesystem::path device = s_Folder / (std::string(name) + ".json");
        std::ofstream(device) << profile;
        const std::filesystem::path home = SavedDataHome(name);
        const GameRunResult run =
            Run(std::string("fight-") + name, kSwarmTitleTap, "-frames 1500 -device " + device.string(),
                "DEROZ_GAME_PROBE_STAGE=30 XDG_DATA_HOME=" + home.string());
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_NE(run.probeLog.find("swarm burst lived "), std::string::npos) << name;
        logs[index] = WithoutAudio(run.probeLog);
    }
    EXPECT_EQ(logs[0], logs[1]);
}
} // namespace
