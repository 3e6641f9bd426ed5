// The game scene playing a stage of armed chargers headless: they fire the
// enemy blaster at the player while the player's weapon fires at them.

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Tests/Game/Run/GameRunTest.h"
#include "Tests/Game/Run/StageRunFrames.h"
#include "Tools/DataBuilder/GameWeaponPrefabs.h"

namespace
{
constexpr const char* kFireRunPastTheTutorial = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})";

class StageFireRunTests : public GameRunTest
{
protected:
    // The first level's first stage: one wave of two chargers, then one more.
    static void SetUpTestSuite()
    {
        PlayerDataDescription description = GameRunData();
        std::vector<WaveDescription> waves(2);
        waves[0].enemies = {kArmedChargerPrefabName, kArmedChargerPrefabName};
        waves[0].followers = {1};
        waves[1].enemies = {kArmedChargerPrefabName};
        description.content.levels.at(0).stages.at(0).waves = waves;
        s_Built = BuildGameData("stage-fire-run", description);
    }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

// The chargers' shots take the bullet's rolls of 10 +- 2 (whole points, as the
// player's health counts them) from the player's 100; the player's shots
// give the damage they deal as experience, and a kill by one of them counts
// its last roll too.
TEST_F(StageFireRunTests, TheChargersShotsLowerThePlayersHealthByRollsAndThePlayersShotsGiveExperienceUpToAKill)
{
    const GameRunResult run =
        Run("fire", "", "-frames 900", "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_STAGE=30", kFireRunPastTheTutorial);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;

    std::vector<StageFrame> frames;
    for (const std::string& frame : GameSceneFrames(run.probeLog))
    {
        const StageFrame read = ReadStageFrame(frame);
        if (read.found && read.playerHealth >= 0.0f)
            frames.push_back(read);
    }
    ASSERT_GT(frames.size(), 100u) << run.probeLog;
    EXPECT_EQ(frames.front().playerHealth, 100.0f);

    std::vector<float> hitsTaken;
    std::vector<float> experienceGained;
    int killsByShots = 0;
    for (size_t index = 1; index < frames.size(); ++index)
    {
        const StageFrame& was = frames[index - 1];
        const StageFrame& is = frames[index];
        // The health floor of 0 cuts a last hit short.
        if (is.playerHealth < was.playerHealth && is.playerHealth > 0.0f)
            hitsTaken.push_back(was.playerHealth - is.playerHealth);
        const float gained = is.experience - was.experience;
        if (gained > 0.0f)
            experienceGained.push_back(gained);
        if (gained > 0.0f && is.enemies + 1 == was.enemies && is.escaped == was.escaped)
            ++killsByShots;
    }
    ASSERT_GE(hitsTaken.size(), 2u) << run.probeLog;
    for (const float hit : hitsTaken)
    {
        EXPECT_GE(hit, 8.0f);
        EXPECT_LE(hit, 12.0f);
    }
    ASSERT_GE(experienceGained.size(), 2u) << run.probeLog;
    for (const float gained : experienceGained)
    {
        EXPECT_GE(gained, 8.0f - 1e-3f);
        EXPECT_LE(gained, 12.0f + 1e-3f) << "one shot's roll a frame";
    }
    EXPECT_GE(killsByShots, 1) << run.probeLog;

    // The player's shots come from the bullets' pool of 8 (the enemies' from
    // a pool of their own): it never makes a ninth.
    int most = 0;
    for (size_t at = run.probeLog.find("  pool Bullet instances "); at != std::string::npos;
         at = run.probeLog.find("  pool Bullet instances ", at + 1))
        most = std::max(most, std::atoi(run.probeLog.c_str() + at + 24));
    EXPECT_EQ(most, 8);

    // A charger's pause sets its animator's "Fire"; the state lasts the pause.
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    const auto fire = std::find(animators.begin(), animators.end(), "animator ArmedCharger(Clone) state Fire");
    ASSERT_NE(fire, animators.end()) << run.probeLog;
    EXPECT_NE(std::find(fire, animators.end(), "animator ArmedCharger(Clone) state Idle"), animators.end());
}

class VariantShooterRunTests : public GameRunTest
{
protected:
    // The first level's first stage: one variant shooter, which the harness fires
    // and keeps alive (nothing in the game fires it).
    static void SetUpTestSuite()
    {
        PlayerDataDescription description = GameRunData();
        description.beforeAwake.push_back({"VariantShotDriver", "Install"});
        std::vector<WaveDescription> waves(1);
        waves[0].enemies = {kVariantShooterPrefabName};
        description.content.levels.at(0).stages.at(0).waves = waves;
        s_Built = BuildGameData("variant-fire-run", description);
    }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

TEST_F(VariantShooterRunTests, TheLevelsTierPicksTheLookWhoseAnimatorPlaysEachAcceptedShot)
{
    const GameRunResult run =
        Run("fire", "", "-frames 900", "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_STAGE=30", kFireRunPastTheTutorial);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);

    // The first level's tier 0 shows the variant shooter's third look, which is its
    // Animator; each accepted shot plays the look's "Shoot", a refused one nothing.
    EXPECT_NE(run.probeLog.find("variant look LookC animator LookC"), std::string::npos) << run.probeLog;
    int accepted = 0;
    int refused = 0;
    for (size_t at = run.probeLog.find("variant shot LookC accepted "); at != std::string::npos;
         at = run.probeLog.find("variant shot LookC accepted ", at + 1))
        (run.probeLog[at + 28] == '1' ? accepted : refused) += 1;
    EXPECT_GE(accepted, 3);
    EXPECT_GE(refused, 3);
    EXPECT_EQ(std::count(animators.begin(), animators.end(), "animator LookC state Shoot"), accepted);
}
} // namespace
