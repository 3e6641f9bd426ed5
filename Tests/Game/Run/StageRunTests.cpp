// The game scene playing a stage headless: the game's data whose first
// stage has the three-wave test stage's waves, entered from the title.

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Game/Run/GameRunTest.h"
#include "Tests/Game/Run/StageRunFrames.h"
#include "Tools/DataBuilder/GameTestStages.h"

namespace
{
// The player presents 30 frames a second on the 60 Hz tick clock. A tap on
// the title's start button at tick 4 leads through the loading scene to the
// game scene, whose start opens the menu.
constexpr const char* kTitleTap = "#4 touch 2 began 187 367\n"
                                  "#6 touch 2 ended 187 367\n";
constexpr const char* kPastTheTutorial = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})";

class StageRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite()
    {
        PlayerDataDescription description = GameRunData();
        description.content.levels.at(0).stages.at(0).waves = GetThreeWaveTestWaves();
        s_Built = BuildGameData("stage-run", description);
    }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    // The game-scene frames from the one the probe started the run in.
    static std::vector<std::string> FramesFromPlay(const std::string& log)
    {
        std::vector<std::string> frames = GameSceneFrames(log);
        size_t first = 0;
        while (first < frames.size() && frames[first].find("  stage play\n") == std::string::npos)
            ++first;
        return std::vector<std::string>(frames.begin() + std::ptrdiff_t(first), frames.end());
    }

    static inline bool s_Built = false;
};

TEST_F(StageRunTests, AStageFromTheTitleDropsThePlayerInSendsItsWavesFinishesAndSavesTheStageAndTheCoins)
{
    const GameRunResult run = Run("stage", kTitleTap, "-frames 1000", "DEROZ_GAME_PROBE_STAGE=30", kPastTheTutorial);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(SceneOrder(run.probeLog), "scene 0 Start\nscene 1 Title\nscene 2 Loading\nscene 3 Game\n")
        << run.probeLog;

    // The menu's start: the stage is current, nothing runs yet.
    const std::vector<std::string> frames = FramesFromPlay(run.probeLog);
    ASSERT_GT(frames.size(), 800u) << run.probeLog;
    std::vector<StageFrame> stages;
    for (const std::string& frame : frames)
        stages.push_back(ReadStageFrame(frame));
    ASSERT_TRUE(stages[0].found) << frames[0];
    EXPECT_EQ(stages[0].running, 0) << frames[0];
    EXPECT_EQ(stages[0].coins, 500) << "a first start's coins";

    // The carrier drops the player in: the stage starts (2.5 s after the
    // drop-in begins), then its waves go out 5 s apart, the second waiting
    // for its kills or escapes, and the stage finishes under the curtain.
    size_t started = 0;
    size_t firstWave = 0;
    size_t lastWave = 0;
    size_t finished = 0;
    for (size_t index = 0; index < stages.size(); ++index)
    {
        const StageFrame& stage = stages[index];
        ASSERT_TRUE(stage.found) << frames[index];
        if (started == 0 && stage.running == 1)
            started = index;
        if (firstWave == 0 && stage.waves == 1)
            firstWave = index;
        if (lastWave == 0 && stage.waves == 3)
            lastWave = index;
        if (finished == 0 && stage.completions == 1)
            finished = index;
    }
    // At 30 frames a second: the entry 1 s after play, the carrier's fly-in,
    // the stage's 2.5 s start, then its first wave at 5 s.
    ASSERT_GT(started, 0u) << run.probeLog;
    EXPECT_NEAR(double(firstWave - started), 150.0, 3.0) << "the first wave 5 s after the start";
    ASSERT_GT(lastWave, firstWave);
    ASSERT_GT(finished, lastWave) << run.probeLog;
    // Every enemy sent came in and left: killed or escaped, none remain.
    const StageFrame& end = stages[finished];
    EXPECT_EQ(end.running, 0);
    EXPECT_EQ(end.enemies, 0);
    EXPECT_GT(end.coins, 500) << "the stage's reward booked";
    // The carrier's Animator follows its flight in and the drop.
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    const auto intro = std::find(animators.begin(), animators.end(), "animator IntroCarrier state Intro");
    ASSERT_NE(intro, animators.end()) << run.probeLog;
    EXPECT_NE(std::find(intro, animators.end(), "animator IntroCarrier state Drop"), animators.end());

    // The save records the finished stage and the new balance.
    const std::string save = ReadSave(run);
    ASSERT_FALSE(save.empty());
    EXPECT_NE(save.find("\"coins\":" + std::to_string(end.coins)), std::string::npos) << save;
}

// The enemies' health of each game-scene frame of the stage line below
// "stage health"; empty when none lives.
std::vector<float> EnemyHealths(const std::string& frame)
{
    std::vector<float> healths;
    const size_t at = frame.find("  stage health ");
    if (at == std::string::npos)
        return healths;
    std::istringstream line(
        frame.substr(frame.find(" enemies", at) + 8, frame.find('\n', at) - frame.find(" enemies", at) - 8));
    for (float health = 0.0f; line >> health;)
        healths.push_back(health);
    return healths;
}

TEST_F(StageRunTests, ThePlayersShotsHitTheArmedEnemiesForRolledDamageAndKillThemFromAPoolOfEight)
{
    const GameRunResult run =
        Run("shots", "", "-frames 700", "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_STAGE=30", kPastTheTutorial);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;

    // Each hit takes a roll of the bullet's 10 +- 2 from one enemy's 30; the
    // rolls differ; an enemy hit below zero is gone the same frame, killed,
    // not escaped.
    const std::vector<std::string> frames = FramesFromPlay(run.probeLog);
    std::vector<float> rolls;
    int kills = 0;
    for (size_t index = 1; index < frames.size(); ++index)
    {
        const std::vector<float> before = EnemyHealths(frames[index - 1]);
        const std::vector<float> after = EnemyHealths(frames[index]);
        const StageFrame was = ReadStageFrame(frames[index - 1]);
        const StageFrame is = ReadStageFrame(frames[index]);
        if (after.size() + 1 == before.size() && is.escaped == was.escaped && is.waves == was.waves)
            ++kills;
        if (before.size() != after.size())
            continue;
        float dealt = 0.0f;
        for (size_t enemy = 0; enemy < before.size(); ++enemy)
        {
            if (after[enemy] < before[enemy])
                rolls.push_back(before[enemy] - after[enemy]);
            dealt += before[enemy] - after[enemy];
        }
        // What the player's shots deal is the experience gained (the probe
        // gives experience to a tenth).
        EXPECT_NEAR(is.experience - was.experience, dealt, 0.11f) << frames[index];
    }
    ASSERT_GE(rolls.size(), 4u) << run.probeLog;
    for (const float roll : rolls)
    {
        EXPECT_GE(roll, 8.0f - 1e-3f);
        EXPECT_LE(roll, 12.0f + 1e-3f);
    }
    EXPECT_NE(*std::min_element(rolls.begin(), rolls.end()), *std::max_element(rolls.begin(), rolls.end()));
    EXPECT_GE(kills, 1) << run.probeLog;

    // The shots come from the bullets' pool of 8: it never makes a ninth.
    int most = 0;
    for (size_t at = run.probeLog.find("  pool Bullet instances "); at != std::string::npos;
         at = run.probeLog.find("  pool Bullet instances ", at + 1))
        most = std::max(most, std::atoi(run.probeLog.c_str() + at + 24));
    EXPECT_EQ(most, 8);
}

TEST_F(StageRunTests, EnteringPlayWithTheMessagePreferenceAtFiftyShowsTheMessageAndBeginsNoRun)
{
    const GameRunResult run =
        Run("first-message", "", "-frames 500", "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_STAGE=30",
            R"({"entries": {"TutorialProgress": {"type": "int", "value": 50}}})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;

    const std::vector<std::string> frames = FramesFromPlay(run.probeLog);
    ASSERT_GT(frames.size(), 400u) << run.probeLog;
    // Past the stage's 2.5 s start delay and its first wave's 5 s: no run
    // began, so no wave went out and the first run's message stays up.
    for (const size_t frame : {size_t{1}, size_t{60}, frames.size() - 1})
    {
        EXPECT_NE(frames[frame].find("  message shown 1 title Welcome\n"), std::string::npos) << frames[frame];
        EXPECT_NE(frames[frame].find("  stage running 0 waves 0 enemies 0 "), std::string::npos) << frames[frame];
    }
    EXPECT_EQ(ReadSave(run).find("\"completions\""), std::string::npos);
}
} // namespace
