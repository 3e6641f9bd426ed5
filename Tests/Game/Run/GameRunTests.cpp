// The game's scenes played headless by deroz-game-run: start, title, loading
// and game scene, a touch reaching the player input, the title music.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>

#include "Tests/Game/Run/GameRunTest.h"

namespace
{
// The player presents 30 frames a second on the 60 Hz tick clock. The title
// stands for a second and the loading screen waits a second before its
// load, so the game scene runs from shortly after frame 65 on; a finger touches it near the player (in the engine
// view's points), moves and lifts.
constexpr const char* kTouchEvents = "#200 touch 1 began 187 333\n"
                                     "#210 touch 1 moved 200 300\n"
                                     "#230 touch 1 ended 200 300\n";
constexpr const char* kFrames = "-frames 130";

class GameRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameData("game-run", GameRunData()); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

// The first frame of each scene, in the order the run reached them.
std::string SceneOrder(const std::string& log)
{
    std::string order;
    std::string last;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("frame ", 0) != 0)
            continue;
        const std::string scene = line.substr(line.find(" scene ") + 1);
        if (scene != last)
            order += scene + "\n";
        last = scene;
    }
    return order;
}

TEST_F(GameRunTests, AScriptedRunGoesFromStartToTheGameSceneAndATouchReachesThePlayerInput)
{
    const GameRunResult run = Run("scripted", kTouchEvents, kFrames);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // Every scene wakes and runs without a managed exception: the game UI
    // finds each child its wake looks for.
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(SceneOrder(run.probeLog), "scene 0 Start\nscene 1 Title\nscene 2 Loading\nscene 3 Game\n")
        << run.probeLog;

    // The game scene's first frame: every singleton of the managers object,
    // the player's components and the game UI are in the scene; those whose
    // wake is built have set their instance.
    const std::vector<std::string> game = ProbeFrames(run.probeLog, "frame ");
    std::string first;
    for (const std::string& frame : game)
    {
        if (frame.find(" scene 3 Game\n") != std::string::npos)
        {
            first = frame;
            break;
        }
    }
    ASSERT_FALSE(first.empty()) << run.probeLog;
    for (const char* const line :
         {"  GameStateManager present\n", "  LevelManager present", "  PoolManager present awake\n",
          "  TweenRunner present awake\n", "  MusicPlayer present awake\n", "  SoundBank present",
          "  GameSceneController present", "  GameUI present", "  PlayerCharacter present\n", "  PlayerInput present\n",
          "  PlayerMovement present\n", "  PlayerWeapon present\n",
          // The player's trigger circle, and its weapon finds the tilt rig's
          // mounts with their anchors.
          "  player circle 0.40 trigger 1 body BodyMount kind1 AnchorB kind2 AnchorC<Kind2Mount> "
          "AnchorB<Kind2Mount> AnchorA<Kind2Mount>\n",
          // The bank's slots hold the data's 25 generated tones.
          "  SoundBank clips 25 of 25, slot 0 BankTone0\n"})
        EXPECT_NE(first.find(line), std::string::npos) << line << " in\n" << first;
    // No finger yet: the input answers the player's own position, where the
    // movement placed it at its start.
    EXPECT_NE(first.find("  input finger -1 target (-0.311, 0.000)\n"), std::string::npos) << first;

    // Tick 200 is frame 102 (two start-up frames run first, then a frame
    // every second tick): the finger, in the middle of the screen, is
    // tracked from its first frame and the target is its world point offset
    // 1.5 units to the right; it follows the move at tick 210 and stays
    // where the finger lifted at tick 230.
    const std::pair<const char*, const char*> frames[] = {{"frame 101 ", "  input finger -1 target (-0.311, 0.000)\n"},
                                                          {"frame 102 ", "  input finger 0 target (1.493, 0.007)\n"},
                                                          {"frame 107 ", "  input finger 0 target (1.687, 0.502)\n"},
                                                          {"frame 117 ", "  input finger -1 target (1.687, 0.502)\n"}};
    for (const auto& [frame, line] : frames)
    {
        const std::vector<std::string> found = ProbeFrames(run.probeLog, frame);
        ASSERT_EQ(found.size(), 1u) << frame;
        EXPECT_NE(found[0].find(line), std::string::npos) << line << " in\n" << found[0];
    }

    // The input stored the touch offset preference it defaults.
    EXPECT_NE(ReadPrefs(run).find("TouchOffset"), std::string::npos) << ReadPrefs(run);

    // A second run of the same events logs the same, line for line.
    const GameRunResult again = Run("scripted-again", kTouchEvents, kFrames);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_EQ(again.probeLog, run.probeLog);
}

TEST_F(GameRunTests, ARunAskedForTheGameSceneGoesThereFromTheStart)
{
    const GameRunResult run = Run("straight", "", "-frames 10", "DEROZ_GAME_RUN_SCENE=3");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(SceneOrder(run.probeLog), "scene 0 Start\nscene 3 Game\n") << run.probeLog;
}

// One frame's player as the probe logged it: the body, whether it follows,
// the step time, the view's half extents and the input's target.
struct PlayerFrame
{
    float x = 0, y = 0;
    int moving = 0;
    float step = 0, viewX = 0, viewY = 0;
    float targetX = 0, targetY = 0;
    bool complete = false;
};

PlayerFrame ReadPlayerFrame(const std::string& frame)
{
    PlayerFrame player;
    const size_t body = frame.find("  body (");
    const size_t input = frame.find("  input finger ");
    if (body == std::string::npos || input == std::string::npos)
        return player;
    int finger = 0;
    player.complete = std::sscanf(frame.c_str() + body, "  body (%f, %f) moving %d step %f view (%f, %f)", &player.x,
                                  &player.y, &player.moving, &player.step, &player.viewX, &player.viewY) == 6 &&
                      std::sscanf(frame.c_str() + input, "  input finger %d target (%f, %f)", &finger, &player.targetX,
                                  &player.targetY) == 3;
    return player;
}

TEST_F(GameRunTests, ADraggedFingerMovesTheBodyByTheMovementRuleAndAPooledSoundPlaysAtTheStoredVolume)
{
    // Straight into the game scene; the finger lands at tick 40 (frame 22)
    // and drags across the screen until it lifts at tick 120 (frame 62).
    constexpr const char* kDrag = "#40 touch 1 began 187 333\n"
                                  "#50 touch 1 moved 120 400\n"
                                  "#60 touch 1 moved 60 500\n"
                                  "#80 touch 1 moved 250 200\n"
                                  "#100 touch 1 moved 300 600\n"
                                  "#120 touch 1 ended 300 600\n";
    // The probe spawns the data's pooled sound (base volume 0.8, a 0.5 s
    // tone) on the game scene's first frame; the stored sound volume is 0.5.
    const GameRunResult run =
        Run("drag", kDrag, "-frames 80", "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_SOUND=PooledSound",
            R"({"entries": {"SoundVolume": {"type": "float", "value": 0.5}}})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;

    // The spawned instance plays at 0.5 x 0.8; the pool made its 8
    // instances, one in use.
    std::vector<std::string> game;
    for (const std::string& frame : ProbeFrames(run.probeLog, "frame "))
    {
        if (frame.find(" scene 3 Game\n") != std::string::npos)
            game.push_back(frame);
    }
    ASSERT_GT(game.size(), 2u) << run.probeLog;
    for (const size_t frame : {size_t{0}, size_t{1}})
    {
        EXPECT_NE(game[frame].find("  audio PooledSound(Clone) clip PooledSound volume 0.400 playing 1\n"),
                  std::string::npos)
            << game[frame];
        EXPECT_NE(game[frame].find("  pool PooledSound instances 8 active 1\n"), std::string::npos) << game[frame];
    }

    std::vector<PlayerFrame> players;
    for (const std::string& frame : game)
        players.push_back(ReadPlayerFrame(frame));
    ASSERT_GT(players.size(), 70u) << run.probeLog;

    // Each frame's move toward the input's target (held inside the view, and
    // off its top and bottom tenth) shows in the body on the next frame: a
    // step time x speed 18 fraction of the gap.
    int checked = 0;
    int moved = 0;
    for (size_t i = 1; i + 1 < players.size(); ++i)
    {
        const PlayerFrame& now = players[i];
        const PlayerFrame& next = players[i + 1];
        ASSERT_TRUE(now.complete && next.complete) << "game frame " << i << " in\n" << run.probeLog;
        if (now.moving == 0)
            continue;
        const float targetX = std::clamp(now.targetX, -now.viewX, now.viewX);
        const float targetY = std::clamp(now.targetY, -0.9f * now.viewY, 0.9f * now.viewY);
        const float fraction = now.step * 18.0f;
        EXPECT_NEAR(next.x, now.x + (targetX - now.x) * fraction, 1e-3) << "game frame " << i;
        EXPECT_NEAR(next.y, now.y + (targetY - now.y) * fraction, 1e-3) << "game frame " << i;
        ++checked;
        if (std::fabs(next.x - now.x) + std::fabs(next.y - now.y) > 0.01f)
            ++moved;
    }
    // The drag moved the body over many frames.
    EXPECT_GT(checked, 60);
    EXPECT_GT(moved, 10) << run.probeLog;
}

TEST_F(GameRunTests, TheTitleMusicPlaysIntoTheWav)
{
    const std::filesystem::path wav = RunFolder("music") / "music.wav";
    // Into the loading scene: the title shows from frame 3 to about 33.
    const GameRunResult run = Run("music", "", "-frames 40 -audio-wav " + wav.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<std::string> title = ProbeFrames(run.probeLog, "frame 20 ");
    ASSERT_EQ(title.size(), 1u) << run.probeLog;
    EXPECT_NE(title[0].find("scene 1 Title\n"), std::string::npos) << title[0];
    EXPECT_NE(title[0].find("  audio TitleMusic clip TitleMusic volume 1.000 playing 1\n"), std::string::npos)
        << title[0];
    // The tune's generated tone is loud; silence would peak at 0.
    EXPECT_GT(PeakOfSoundFile(wav), 0.05);
}

// The sample level's three particle systems under the probe: the harness
// runs the engine's real particles, and they repeat from run to run.
class GameRunParticleTests : public GameRunTest
{
protected:
    static void SetUpTestSuite()
    {
        PlayerDataDescription description = GetSamplePlayerData();
        description.assemblies.push_back("DerozGameRun.dll");
        description.runOnLoadAssembly = "DerozGameRun.dll";
        description.engineBeforeAwake.clear();
        description.beforeAwake = {{"GameProbe", "Install"}};
        description.engineAfterAwake.clear();
        description.afterAwake.clear();
        description.rootObjects = 0;
        description.behaviourClass.clear();
        s_Built = BuildGameData("particles", description);
    }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

TEST_F(GameRunParticleTests, TheProbeCountsTheLiveParticlesOfEverySystemAlikeWithAndWithoutJobWorkers)
{
    const GameRunResult run = Run("particles", "", "-frames 30");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The explosion's one particle dies between frames 18 and 19, and its
    // death adds 20 sparks to the 40 of the two bursts before; the burst of
    // 30 lives on.
    const std::pair<const char*, const char*> frames[] = {
        {"frame 18 ", "  particles Burst 30\n  particles Explosion 1\n  particles Sparks 40\n"},
        {"frame 19 ", "  particles Burst 30\n  particles Explosion 0\n  particles Sparks 60\n"}};
    for (const auto& [frame, lines] : frames)
    {
        const std::vector<std::string> found = ProbeFrames(run.probeLog, frame);
        ASSERT_EQ(found.size(), 1u) << frame;
        EXPECT_NE(found[0].find(lines), std::string::npos) << lines << " in\n" << found[0];
        EXPECT_NE(found[0].find("  particles Trail "), std::string::npos) << found[0];
        EXPECT_NE(found[0].find("  particles Trail Bits "), std::string::npos) << found[0];
    }

    // The systems update on the job workers; a device of one core has none,
    // and the counts are the same.
    const std::filesystem::path device = RunFolder("particles") / "one-core.json";
    std::ofstream(device) << R"({"processorCount": 1})";
    const GameRunResult alone = Run("particles-alone", "", "-frames 30 -device " + device.string());
    ASSERT_EQ(alone.exitCode, 0) << alone.output;
    EXPECT_EQ(alone.probeLog, run.probeLog);
}
} // namespace
