// The boss test stage played headless from the title: the player's finger
// guides it and its weapon fires by itself at the two armed enemies and the
// boss; the harness's driver taps the messages away and deals the boss the
// rest of its hits.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Game/Shared/Save/SaveFileFormat.h"
#include "Tests/Game/Run/GameRunTest.h"
#include "Tools/DataBuilder/GameAnimation.h"
#include "Tools/DataBuilder/GameBossPrefabs.h"

namespace
{
// The player presents 30 frames a second on the 60 Hz tick clock. A tap on
// the title's start button leads through the loading scene to the game
// scene; once the player has dropped in, a finger held on the play area
// guides it up and down in front of the enemies.
std::string BossRunEvents()
{
    std::string events = "#4 touch 2 began 187 367\n"
                         "#6 touch 2 ended 187 367\n"
                         "#700 touch 1 began 120 333\n";
    for (int tick = 760; tick < 2200; tick += 60)
        events += "#" + std::to_string(tick) + " touch 1 moved 120 " + ((tick / 60) % 2 == 0 ? "280" : "390") + "\n";
    events += "#2200 touch 1 ended 120 333\n";
    return events;
}
// Past the tutorial, the player steering towards the finger.
constexpr const char* kBossRunPrefs = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}, )"
                                      R"("DragControl": {"type": "int", "value": 0}}})";

// The driver's lines with the game-scene frame each was written in.
struct BossLine
{
    size_t frame;
    std::string text;
};

// The first line that is the text, or starts with it when prefix is set;
// null when none.
const BossLine* Find(const std::vector<BossLine>& lines, const std::string& text, bool prefix = false)
{
    for (const BossLine& line : lines)
    {
        if (prefix ? line.text.rfind(text, 0) == 0 : line.text == text)
            return &line;
    }
    return nullptr;
}

class BossRunTest : public GameRunTest
{
protected:
    // The first level's first stage plays the boss test stage's waves, its
    // boss of the variant.
    static bool BuildBossData(const std::string& name, const int variant)
    {
        PlayerDataDescription description = GameRunData();
        description.beforeAwake.push_back({"BossRunDriver", "Install"});
        description.content.levels.at(0).stages.at(0).waves = GetBossTestStage().waves;
        description.content.levels.at(0).stages.at(0).waves.back().enemies = {std::string(kStageBossPrefabName) + "@" +
                                                                              std::to_string(variant)};
        return BuildGameData(name, description);
    }

    static std::vector<BossLine> BossLines(const std::string& log)
    {
        std::vector<BossLine> lines;
        const std::vector<std::string> frames = GameSceneFrames(log);
        for (size_t index = 0; index < frames.size(); ++index)
        {
            std::istringstream text(frames[index]);
            for (std::string line; std::getline(text, line);)
            {
                if (line.rfind("boss ", 0) == 0)
                    lines.push_back({index, line});
            }
        }
        return lines;
    }

    static std::string Joined(const std::vector<BossLine>& lines)
    {
        std::string joined;
        for (const BossLine& line : lines)
            joined += std::to_string(line.frame) + " " + line.text + "\n";
        return joined;
    }

    // The boss's way to its death: the
    // banner and the panel with the intro, the boss holding its fire until
    // the intro message is closed, the thresholds 90 to 50 passed in order
    // under the hits, then its death.
    static void ExpectIntroAndFight(const std::vector<BossLine>& lines, const int variant, const int health)
    {
        const BossLine* const seen =
            Find(lines, "boss seen variant " + std::to_string(variant) + " health " + std::to_string(health));
        ASSERT_NE(seen, nullptr);
        const BossLine* const banner = Find(lines, "boss banner 1");
        const BossLine* const intro = Find(lines, "boss intro 1");
        const BossLine* const message = Find(lines, "boss message ", true);
        const BossLine* const panel = Find(lines, "boss panel 1");
        const BossLine* const fight = Find(lines, "boss intro 0");
        const BossLine* const firstHit = Find(lines, "boss hit ", true);
        const BossLine* const dead = Find(lines, "boss alive 0");
        for (const BossLine* const line : {banner, intro, message, panel, fight, firstHit, dead})
            ASSERT_NE(line, nullptr);
        EXPECT_EQ(banner->frame, seen->frame) << "the enemy intro's banner with the boss";
        EXPECT_EQ(intro->frame, seen->frame);
        // The intro message 2 s after the start, the boss's bar after the
        // banner's 2.5 s; the fight only once the message is closed.
        EXPECT_NEAR(double(message->frame - seen->frame), 60.0, 2.0);
        EXPECT_NEAR(double(panel->frame - seen->frame), 75.0, 3.0);
        EXPECT_GT(fight->frame, Find(lines, "boss message closed")->frame);
        EXPECT_GT(firstHit->frame, fight->frame);

        std::vector<std::string> thresholds;
        for (const BossLine& line : lines)
        {
            if (line.text.rfind("boss threshold ", 0) == 0)
            {
                thresholds.push_back(line.text.substr(15));
                EXPECT_GT(line.frame, fight->frame) << "no threshold passes during the intro";
            }
        }
        EXPECT_EQ(thresholds, (std::vector<std::string>{"90", "80", "70", "60", "50"}));
        EXPECT_GT(dead->frame, Find(lines, "boss threshold 50")->frame);
        // The player's shots hit the boss as well: the driver's first 15 %
        // left it under 85 %.
        EXPECT_LT(std::stoi(firstHit->text.substr(9)), 85) << firstHit->text;
    }

    // The defeat and the stage's finish: the boss's explosions over 3 s and
    // the level resuming 1.5 s later take it away with every registered
    // object, so the stage, with nothing left to fight and no boss left,
    // finishes 1.0 s after it halts; the completion is booked and saved.
    static void ExpectDefeatAndFinish(const std::vector<BossLine>& lines, const GameRunResult& run)
    {
        const BossLine* const dead = Find(lines, "boss alive 0");
        const BossLine* const defeated = Find(lines, "boss defeated 1");
        const BossLine* const gone = Find(lines, "boss gone");
        const BossLine* const halted = Find(lines, "boss stage halted");
        const BossLine* const levelEnd = Find(lines, "boss level end");
        const BossLine* const completed = Find(lines, "boss stage completions 1");
        for (const BossLine* const line : {dead, defeated, gone, halted, levelEnd, completed})
            ASSERT_NE(line, nullptr);
        EXPECT_GT(defeated->frame, dead->frame);
        EXPECT_NEAR(double(gone->frame - defeated->frame), 135.0, 3.0) << "3 s of explosions, 1.5 s to resume";
        EXPECT_GE(halted->frame, gone->frame);
        EXPECT_NEAR(double(levelEnd->frame - halted->frame), 30.0, 2.0);
        EXPECT_NEAR(double(levelEnd->frame - defeated->frame), 165.0, 4.0) << "5.5 s after the defeat";
        EXPECT_GT(completed->frame, levelEnd->frame);
        EXPECT_NE(Find(lines, "boss panel 0"), nullptr);

        const std::string save = SavedText(run);
        ASSERT_FALSE(save.empty());
        EXPECT_EQ(save.find(R"("stageStars":[[0,[]])"), std::string::npos) << "the stage is scored: " << save;
    }

    // A fight whose driver holds its hits for hold frames once the first
    // threshold has passed, the boss and the player kept from harm meanwhile,
    // so the boss makes the moves its reaction gave it; the fight then goes
    // on as without the hold. The run ends well and raises nothing.
    static GameRunResult HeldFight(const std::string& name, const int hold, const int frames)
    {
        GameRunResult run = Run(name, BossRunEvents(), "-frames " + std::to_string(frames),
                                "DEROZ_GAME_PROBE_STAGE=30 DEROZ_BOSS_RUN_HOLD=" + std::to_string(hold), kBossRunPrefs);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
        return run;
    }

    // The animator lines appear in this order (others between them).
    static void ExpectStates(const std::vector<std::string>& animators, const std::vector<std::string>& expected)
    {
        std::string joined;
        for (const std::string& line : animators)
            joined += line + "\n";
        auto from = animators.begin();
        for (const std::string& state : expected)
        {
            from = std::find(from, animators.end(), "animator " + state);
            ASSERT_NE(from, animators.end()) << state << " in order in\n" << joined;
        }
    }

    static std::vector<std::string> Messages(const std::vector<BossLine>& lines)
    {
        std::vector<std::string> messages;
        for (const BossLine& line : lines)
        {
            if (line.text.rfind("boss message ", 0) == 0 && line.text != "boss message closed")
                messages.push_back(line.text.substr(13));
        }
        return messages;
    }

    // The save file's text; empty when the run wrote none or it does not
    // decode.
    static std::string SavedText(const GameRunResult& run)
    {
        const std::string bytes = ReadSave(run);
        std::string_view text;
        if (game::framework::SaveFileFormat::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                    text) != game::framework::SaveFileFormat::DecodeResult::kOk)
            return "";
        return std::string(text);
    }
};

// The runs of one variant's boss, on data of their own.
template <int kVariant>
class VariantBossRunTest : public BossRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildBossData("boss" + std::to_string(kVariant), kVariant); }
    void SetUp() override { ASSERT_TRUE(s_Built); }
    static inline bool s_Built = false;
};

using BossRunTests = VariantBossRunTest<2>;

TEST_F(BossRunTests, TheSecondBossIsDefeatedAfterItsEndingAndTheStageFinishesAndIsSaved)
{
    const GameRunResult run = Run("fight", BossRunEvents(), "-frames 1400", "DEROZ_GAME_PROBE_STAGE=30", kBossRunPrefs);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<BossLine> lines = BossLines(run.probeLog);
    SCOPED_TRACE(Joined(lines));
    ExpectIntroAndFight(lines, 2, 748);
    // The body's reaction, rush and calm triggers and the turret part's deployment change
    // their Animators' states; each short state plays out back to the default.
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    ExpectStates(animators, {"BodyPalette1 state ReactB", "BodyPalette1 state Rush", "BodyPalette1 state Idle"});
    ExpectStates(animators, {"Turret state Deploy", "Turret state Idle"});
    // The boss's entrance plays the enemy intro's banner.
    ExpectStates(animators, {"EnemyIntroBanner state Banner"});
    // The ending's two messages, then the defeat as the boss leaves.
    EXPECT_EQ(Messages(lines).size(), 3u);
    ExpectDefeatAndFinish(lines, run);
}

// The animators (and the systems beside them) update on the job workers: a
// device of five cores (four workers) logs every frame as one of a single core
// (none) does, its sounds aside.
TEST_F(BossRunTests, TheBossRunLogsTheSameOnFourJobWorkersAsOnNone)
{
    std::string logs[2];
    const std::pair<const char*, const char*> devices[] = {{"five-cores", R"({"processorCount": 5})"},
                                                           {"one-core", R"({"processorCount": 1})"}};
    for (size_t index = 0; index < 2; ++index)
    {
        const auto& [name, profile] = devices[index];
        std::filesystem::create_directories(RunFolder("devices"));
        const std::filesystem::path device = RunFolder("devices") / (std::string(name) + ".json");
        std::ofstream(device) << profile;
        const GameRunResult run =
            Run(std::string("fight-") + name, BossRunEvents(), "-frames 1000 -device " + device.string(),
                "DEROZ_GAME_PROBE_STAGE=30", kBossRunPrefs);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_FALSE(AnimatorLines(run.probeLog).empty()) << name;
        logs[index] = WithoutAudio(run.probeLog);
    }
    EXPECT_EQ(logs[0], logs[1]);
}

// A player who falls while the boss's intro message is up: the message ends
// with the lost run, so it is neither over the result nor over the next
// attempt, and its close action (which frees the player) never reaches the
// new run, whose player is held by its own entry until its own boss's intro
// message is closed.
TEST_F(BossRunTests, TheBossIntroMessageEndsWithALostRunAndTheNextAttemptHoldsThePlayerItself)
{
    const GameRunResult run = Run("lost-intro", BossRunEvents(), "-frames 1400",
                                  "DEROZ_GAME_PROBE_STAGE=30 DEROZ_BOSS_RUN_LOSE=1", kBossRunPrefs);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<BossLine> lines = BossLines(run.probeLog);
    SCOPED_TRACE(Joined(lines));
    const auto at = [&lines](const std::string& text)
    { return std::find_if(lines.begin(), lines.end(), [&text](const BossLine& line) { return line.text == text; }); };
    const auto lost = at("boss run lost");
    const auto retry = at("boss retry");
    ASSERT_NE(lost, lines.end());
    ASSERT_NE(retry, lines.end());
    ASSERT_LT(lost, retry);
    const auto boxDown =
        std::find_if(lost, lines.end(), [](const BossLine& line) { return line.text == "boss box 0"; });
    ASSERT_NE(boxDown, lines.end());
    EXPECT_LT(boxDown->frame, retry->frame) << "the message is down before the result and the next attempt";
    EXPECT_LE(boxDown->frame, lost->frame + 1);

    // From the retry on: no message is closed before a new one opens, and the
    // player's hold changes as the first attempt's did from its entry to its
    // boss's intro message, at the same frames after the entry's start.
    const auto holds = [](auto from, auto to)
    {
        std::vector<std::pair<size_t, std::string>> changes;
        for (auto line = from; line != to; ++line)
        {
            if (line->text.rfind("boss player ", 0) == 0)
                changes.emplace_back(line->frame - from->frame, line->text);
        }
        return changes;
    };
    const auto isOpened = [](const BossLine& line)
    { return line.text.rfind("boss message ", 0) == 0 && line.text != "boss message closed"; };
    const auto reopened = std::find_if(retry, lines.end(), isOpened);
    ASSERT_NE(reopened, lines.end()) << "the new attempt reaches its boss";
    for (auto line = retry; line != reopened; ++line)
    {
        EXPECT_NE(line->text, "boss message closed") << "a message left by the lost run, frame " << line->frame;
        EXPECT_NE(line->text, "boss box 1") << "frame " << line->frame;
    }
    const std::string entry = "boss player moves 0 passive 0";
    const auto firstEntry = at(entry);
    const auto secondEntry =
        std::find_if(retry, lines.end(), [&entry](const BossLine& line) { return line.text == entry; });
    ASSERT_LT(firstEntry, lost);
    ASSERT_NE(secondEntry, lines.end());
    EXPECT_EQ(holds(secondEntry, reopened), holds(firstEntry, std::find_if(firstEntry, lost, isOpened)));
    // Its own intro message, once closed, frees the player.
    const auto closed =
        std::find_if(reopened, lines.end(), [](const BossLine& line) { return line.text == "boss message closed"; });
    ASSERT_NE(closed, lines.end());
    const auto freed = std::find_if(closed, lines.end(),
                                    [](const BossLine& line) { return line.text == "boss player moves 1 passive 0"; });
    ASSERT_NE(freed, lines.end());
    EXPECT_LE(freed->frame - closed->frame, 10u) << "the message's fade-out";
}

using FirstBossRunTests = VariantBossRunTest<1>;

// The first boss shoots its own weapon between its moves; its ending hands
// the scene to the ending camera with the boss and the player, and when the
// camera gives the scene back the boss is defeated out of sight.
TEST_F(FirstBossRunTests, TheFirstBossIsDefeatedWhenTheEndingCameraGivesTheSceneBackAndTheStageFinishes)
{
    const GameRunResult run =
        Run("fight1", BossRunEvents(), "-frames 2000", "DEROZ_GAME_PROBE_STAGE=30", kBossRunPrefs);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    const std::vector<BossLine> lines = BossLines(run.probeLog);
    SCOPED_TRACE(Joined(lines));
    ExpectIntroAndFight(lines, 1, 500);
    ExpectStates(AnimatorLines(run.probeLog), {"BodyPalette1 state ReactA", "BodyPalette1 state Idle"});

    const std::vector<std::string> messages = Messages(lines);
    ASSERT_EQ(messages.size(), 5u);
    const BossLine* const last = Find(lines, "boss message " + messages.back());
    const BossLine* const defeated = Find(lines, "boss defeated 1");
    ASSERT_NE(defeated, nullptr);
    EXPECT_NEAR(double(defeated->frame - last->frame), 375.0, 3.0) << "12.5 s under the ending camera";
    ExpectDefeatAndFinish(lines, run);

    // Under the ending camera the rig's clip moves its camera through its keys
    // at 0, 5 and 10 s and holds the last; the boss, renamed as its actor and
    // bound by the rebind, rises and settles with it.
    struct RigSample
    {
        double time;
        double camera;
        std::string actor;
    };
    std::vector<RigSample> rig;
    for (const std::string& frame : GameSceneFrames(run.probeLog))
    {
        std::istringstream text(frame);
        for (std::string line; std::getline(text, line);)
        {
            std::istringstream words(line);
            std::string tag, cameraWord, actorWord;
            RigSample sample;
            if (words >> tag >> sample.time >> cameraWord >> sample.camera >> actorWord >> sample.actor && tag == "rig")
                rig.push_back(sample);
        }
    }
    ASSERT_GT(rig.size(), 300u) << "12.5 s of frames";
    const auto nearest = [&rig](const double time)
    {
        return *std::min_element(rig.begin(), rig.end(),
                                 [time](const RigSample& a, const RigSample& b)
                                 { return std::abs(a.time - time) < std::abs(b.time - time); });
    };
    for (int key = 0; key < 3; ++key)
    {
        const RigSample sample = nearest(5.0 * key);
        SCOPED_TRACE(key);
        EXPECT_NEAR(sample.time, 5.0 * key, 1.0 / 30.0);
        EXPECT_NEAR(sample.camera, kIntroCameraKeys[key].z, 1e-4);
        ASSERT_NE(sample.actor, "none");
        EXPECT_NEAR(std::stod(sample.actor), kIntroActorKeys[key].y, 1e-4);
    }
    EXPECT_NEAR(rig.back().camera, kIntroCameraKeys[2].z, 1e-4) << "the clip's end held";
}
} // namespace

namespace
{
// The second boss's reaction deploys its turret part, which then fires in
// the boss's turret moves: each shot plays the part's "Shoot".
TEST_F(BossRunTests, TheTurretPartPlaysItsShotInTheBossesTurretMoves)
{
    const GameRunResult run = HeldFight("turret", 1200, 2800);
    const std::vector<BossLine> lines = BossLines(run.probeLog);
    SCOPED_TRACE(Joined(lines));
    ExpectIntroAndFight(lines, 2, 748);
    ExpectStates(AnimatorLines(run.probeLog),
                 {"Turret state Deploy", "Turret state Idle", "Turret state Shoot", "Turret state Idle"});
    ExpectDefeatAndFinish(lines, run);
}

using ThirdBossRunTests = VariantBossRunTest<3>;

// The third boss sheds its cover for the missile pod, whose salvos play its
// "Launch", and throws its claw, whose rope plays the claw's "Grab".
TEST_F(ThirdBossRunTests, ThePodPlaysItsLaunchAndTheClawItsGrabInTheBossesMoves)
{
    const GameRunResult run = HeldFight("fight3", 1650, 3000);
    const std::vector<BossLine> lines = BossLines(run.probeLog);
    SCOPED_TRACE(Joined(lines));
    ExpectIntroAndFight(lines, 3, 1496);
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    ExpectStates(animators, {"Pod state Launch", "Pod state Idle"});
    ExpectStates(animators, {std::string(kClawArmPrefabName) + "(Clone) state Grab",
                             std::string(kClawArmPrefabName) + "(Clone) state Idle"});
    ExpectDefeatAndFinish(lines, run);
}
} // namespace
