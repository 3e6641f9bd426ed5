// The game's scenes played headless by deroz-game-run: start, title, loading
// and game scene, a touch reaching the player input, the title music.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "Tests/Game/Run/GameRunTest.h"

namespace
{
// The player presents 30 frames a second on the 60 Hz tick clock. A tap on
// the title's start button at tick 6 starts the loading scene a second
// later, and the loading screen waits a second before its load, so the game
// scene runs from shortly after frame 70 on; a finger touches it near the
// player (in the engine view's points), moves and lifts.
constexpr const char* kTouchEvents = "#4 touch 2 began 187 367\n"
                                     "#6 touch 2 ended 187 367\n"
                                     "#200 touch 1 began 187 333\n"
                                     "#210 touch 1 moved 200 300\n"
                                     "#230 touch 1 ended 200 300\n";
constexpr const char* kFrames = "-frames 130";

// The game-run data built once for a whole test run into the folder
// DEROZ_GAME_RUN_SHARED_DATA names, for the suites that copy it; skipped
// when no folder is named.
class GameRunSharedData : public GameRunTest
{
protected:
    // The folder is the test run's, not this suite's: it stays.
    static void TearDownTestSuite() {}
};

TEST_F(GameRunSharedData, BuildsOnceForTheTestRun)
{
    const char* const shared = std::getenv("DEROZ_GAME_RUN_SHARED_DATA");
    if (shared == nullptr)
        GTEST_SKIP() << "DEROZ_GAME_RUN_SHARED_DATA names no folder";
    const std::filesystem::path folder = shared;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    ASSERT_TRUE(BuildGameDataInto(folder / "Data", GameRunData()))
        << "the game data did not build into " << (folder / "Data").string();
    std::ofstream(folder / "built") << "built\n";
}

class GameRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameRunData("game-run"); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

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
    // tracked from its first frame. The title stored the first launch's
    // preferences (drag control on, no touch offset): the target moves with
    // the finger's moves, from where the tutorial's walk-in (the scene's
    // start at progress 0) has the body, and stays once the finger lifted
    // at tick 230.
    const std::pair<const char*, const char*> frames[] = {{"frame 101 ", "  input finger -1 target (-0.311, 0.000)\n"},
                                                          {"frame 102 ", "  input finger 0 target (0.000, 0.000)\n"},
                                                          {"frame 107 ", "  input finger 0 target (0.139, 0.495)\n"},
                                                          {"frame 117 ", "  input finger -1 target (0.094, 0.415)\n"}};
    for (const auto& [frame, line] : frames)
    {
        const std::vector<std::string> found = ProbeFrames(run.probeLog, frame);
        ASSERT_EQ(found.size(), 1u) << frame;
        EXPECT_NE(found[0].find(line), std::string::npos) << line << " in\n" << found[0];
    }

    // The title stored the touch offset's default.
    EXPECT_NE(ReadPrefs(run).find("TouchOffset"), std::string::npos) << ReadPrefs(run);

    // A second run of the same events logs the same, line for line.
    const GameRunResult again = Run("scripted-again", kTouchEvents, kFrames);
    ASSERT_EQ(again.exitCode, 0) << again.output;
    // The scenery's particle systems are left out: the tutorial's start
    // draws the decor at random, and its draws differ between runs.
    EXPECT_EQ(WithoutParticles(WithoutBankAudio(again.probeLog)), WithoutParticles(WithoutBankAudio(run.probeLog)));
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
    const std::vector<std::string> game = GameSceneFrames(run.probeLog);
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

TEST_F(GameRunTests, EverySoundOfTheBankPlaysItsGeneratedToneIntoTheWav)
{
    // Sound numbers 0 to 24, one a frame: those with a slot play its tone
    // once over the bank's source at the stored sound volume 1.
    const std::filesystem::path wav = RunFolder("bank") / "bank.wav";
    const GameRunResult run =
        Run("bank", "", "-frames 40 -audio-wav " + wav.string(), "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_BANK=0,24",
            R"({"entries": {"SoundVolume": {"type": "float", "value": 1.0}}})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("could not"), std::string::npos) << run.output;
    EXPECT_NE(run.probeLog.find("  bank played 7 (slot 23)\n"), std::string::npos) << run.probeLog;
    EXPECT_NE(run.probeLog.find("  bank played 24 (slot"), std::string::npos) << run.probeLog;
    EXPECT_NE(run.probeLog.find("  audio SoundBank clip none volume 1.000 playing 1\n"), std::string::npos)
        << run.probeLog;
    EXPECT_GT(ProfileOfSoundFile(wav).peak, 0.05);
}

TEST_F(GameRunTests, TheTitleMusicPlaysIntoTheWav)
{
    const std::filesystem::path wav = RunFolder("music") / "music.wav";
    // No tap on the start button: the title stays from frame 2 on.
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

// The title's first ten seconds: its tune sounds from its start and repeats
// every 8 s, four bars of 120 beats a minute; the bars between differ.
TEST_F(GameRunTests, TheTitlesFirstTenSecondsHoldTheTuneRepeatingEveryEightSeconds)
{
    const std::filesystem::path wav = RunFolder("tune") / "tune.wav";
    const GameRunResult run = Run("tune", "", "-frames 320 -audio-wav " + wav.string());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const SoundProfile profile = ProfileOfSoundFile(wav);
    ASSERT_GE(profile.firstAudibleSeconds, 0.0);
    EXPECT_GT(profile.peak, 0.05);

    SF_INFO info{};
    SNDFILE* const file = sf_open(wav.string().c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr);
    std::vector<float> samples(size_t(info.frames * info.channels));
    sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    ASSERT_GE(double(info.frames) / info.samplerate, profile.firstAudibleSeconds + 9.5);
    // The root mean square of a second of the first channel from `at`
    // seconds into the tune, less the second from `other` when given.
    const auto rms = [&](const double at, const double other)
    {
        const size_t begin = size_t((profile.firstAudibleSeconds + at) * info.samplerate);
        const size_t shift = other < 0.0 ? 0 : size_t((other - at) * info.samplerate);
        double sum = 0.0;
        for (size_t frame = begin; frame < begin + size_t(info.samplerate); ++frame)
        {
            const double value = samples[frame * size_t(info.channels)] -
                                 (other < 0.0 ? 0.0 : samples[(frame + shift) * size_t(info.channels)]);
            sum += value * value;
        }
        return std::sqrt(sum / info.samplerate);
    };
    const double loudness = rms(0.5, -1.0);
    EXPECT_GT(loudness, 0.02);
    EXPECT_LT(rms(0.5, 8.5), 0.1 * loudness) << "the tune does not repeat after 8 s";
    EXPECT_GT(rms(0.5, 4.5), 0.5 * loudness) << "its third bar sounds as its first";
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

// Ten taps on the game scene with the probe's tap demo: nine within 0.4 s,
// then one at tick 120 that starts the music's track 3.
std::string TapEvents()
{
    std::string events;
    for (int tap = 1; tap <= 10; ++tap)
    {
        const int tick = tap < 10 ? 40 + 3 * (tap - 1) : 120;
        const int x = 40 + 30 * tap;
        events +=
            "#" + std::to_string(tick) + " touch " + std::to_string(tap) + " began " + std::to_string(x) + " 150\n";
        events +=
            "#" + std::to_string(tick + 2) + " touch " + std::to_string(tap) + " ended " + std::to_string(x) + " 150\n";
    }
    return events;
}

// One game frame of the tap demo as the probe logged it.
struct TapFrame
{
    int taps = -1;
    int instances = -1, active = -1;
    float alpha = -1.0f;
    int busy = -1, panelBusy = -1;
    float musicVolume = -1.0f;
};

TapFrame ReadTapFrame(const std::string& frame)
{
    TapFrame tap;
    const auto scan = [&frame](const char* const start, const char* const format, auto*... values)
    {
        const size_t at = frame.find(start);
        return at != std::string::npos && std::sscanf(frame.c_str() + at, format, values...) == sizeof...(values);
    };
    scan("  taps ", "  taps %d", &tap.taps);
    scan("  pool TapSprite ", "  pool TapSprite instances %d active %d", &tap.instances, &tap.active);
    scan("  panel alpha ", "  panel alpha %f", &tap.alpha);
    scan("  tweens busy ", "  tweens busy %d panel %d", &tap.busy, &tap.panelBusy);
    scan("  audio Managers clip GameMusic ", "  audio Managers clip GameMusic volume %f", &tap.musicVolume);
    return tap;
}

TEST_F(GameRunTests, TapsSpawnPooledSpritesFadeAPanelAndStartTheMusicsRampIntoTheWav)
{
    // The stored music volume 0.5 times the music player's base 0.6.
    // Past the tutorial, the menu's sounds held at sound volume 0.
    constexpr const char* kPrefs = R"({"entries": {"MusicVolume": {"type": "float", "value": 0.5}, )"
                                   R"("SoundVolume": {"type": "float", "value": 0.0}, )"
                                   R"("TutorialProgress": {"type": "int", "value": 100}}})";
    const std::filesystem::path wav = RunFolder("taps") / "taps.wav";
    const GameRunResult run = Run("taps", TapEvents(), "-frames 110 -audio-wav " + wav.string(),
                                  "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_TAPS=1", kPrefs);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;

    std::vector<TapFrame> frames;
    for (const std::string& frame : GameSceneFrames(run.probeLog))
        frames.push_back(ReadTapFrame(frame));
    ASSERT_GT(frames.size(), 100u) << run.probeLog;
    const auto firstWith = [&frames](const int taps)
    {
        for (size_t i = 0; i < frames.size(); ++i)
        {
            if (frames[i].taps == taps)
                return i;
        }
        return frames.size();
    };
    const size_t ninth = firstWith(9);
    const size_t tenth = firstWith(10);
    ASSERT_LT(tenth, frames.size()) << run.probeLog;

    // The pool makes 8 instances at the first tap and grows to 9 at the
    // ninth, all nine in use; each sprite goes back 0.5 s (15 frames) after
    // its tap, so the tenth tap reuses one and the pool stays at 9.
    EXPECT_EQ(frames[firstWith(1)].instances, 8);
    EXPECT_EQ(frames[firstWith(1)].active, 1);
    EXPECT_EQ(frames[firstWith(8)].instances, 8);
    EXPECT_EQ(frames[firstWith(8)].active, 8);
    EXPECT_EQ(frames[ninth].instances, 9);
    EXPECT_EQ(frames[ninth].active, 9);
    EXPECT_EQ(frames[tenth - 1].active, 0);
    EXPECT_EQ(frames[tenth].instances, 9);
    EXPECT_EQ(frames[tenth].active, 1);
    EXPECT_EQ(frames[tenth + 14].active, 1);
    EXPECT_EQ(frames[tenth + 15].active, 0);

    // Every second tap fades the panel over 0.05 s: the alpha trace runs
    // 1, 1/3, 0 down and 0, 2/3, 1 up from the tap's frame on, and the panel
    // is busy only while it fades.
    struct Fade
    {
        int tap;
        float trace[3];
    };
    const Fade fades[] = {{2, {1.0f, 0.333f, 0.0f}},
                          {4, {0.0f, 0.667f, 1.0f}},
                          {6, {1.0f, 0.333f, 0.0f}},
                          {8, {0.0f, 0.667f, 1.0f}},
                          {10, {1.0f, 0.333f, 0.0f}}};
    for (const Fade& fade : fades)
    {
        const size_t start = firstWith(fade.tap);
        ASSERT_LT(start + 2, frames.size()) << fade.tap;
        for (size_t step = 0; step < 3; ++step)
            EXPECT_NEAR(frames[start + step].alpha, fade.trace[step], 1e-3) << "tap " << fade.tap << " step " << step;
        EXPECT_EQ(frames[start].panelBusy, 1) << fade.tap;
        EXPECT_EQ(frames[start + 2].panelBusy, 0) << fade.tap;
    }

    // The tenth tap starts track 3 at 0 and ramps it linearly to 0.6 x 0.5
    // over a second: 0.01 a frame, then it holds.
    EXPECT_EQ(frames[tenth - 1].musicVolume, -1.0f) << "no music before the tap";
    for (size_t step = 0; step <= 35 && tenth + step < frames.size(); ++step)
    {
        const float expected = 0.3f * std::min(1.0f, float(step) / 30.0f);
        EXPECT_NEAR(frames[tenth + step].musicVolume, expected, 0.0105f) << "step " << step;
    }
    EXPECT_FLOAT_EQ(frames.back().musicVolume, 0.3f);

    // At the end nothing fades: the busy list holds only the pending-despawn
    // marks the pooled sprites keep until their next spawn, one per instance.
    EXPECT_EQ(frames.back().panelBusy, 0);
    EXPECT_EQ(frames.back().busy, 9);
    EXPECT_EQ(frames.back().active, 0);

    // The WAV sounds from the start (the menu's cue and tune). The same
    // taps without the tenth give the same sound up to the tenth tap (the
    // sprites and the panel the taps move are silent); there the run's track
    // takes the tune's place, starting silent and ramping up.
    const SoundProfile sound = ProfileOfSoundFile(wav);
    EXPECT_GT(sound.peak, 0.05);
    std::string nine = TapEvents();
    nine.erase(nine.find("#120 "));
    const std::filesystem::path quiet = RunFolder("taps-quiet") / "quiet.wav";
    const GameRunResult silent = Run("taps-quiet", nine, "-frames 110 -audio-wav " + quiet.string(),
                                     "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_TAPS=1", kPrefs);
    ASSERT_EQ(silent.exitCode, 0) << silent.output;
    const std::vector<float> withTap = SamplesOfSoundFile(wav);
    const std::vector<float> withoutTap = SamplesOfSoundFile(quiet);
    ASSERT_EQ(withTap.size(), withoutTap.size());
    constexpr size_t kSamplesPerSecond = 2 * 48000;
    const size_t tap =
        size_t(std::mismatch(withTap.begin(), withTap.end(), withoutTap.begin()).first - withTap.begin());
    ASSERT_GT(tap, kSamplesPerSecond) << "the taps before the tenth changed the sound";
    ASSERT_LT(tap + kSamplesPerSecond, withTap.size()) << "the tenth tap changed nothing";
    const auto peak = [](const std::vector<float>& samples, const size_t from, const size_t to)
    {
        float loudest = 0.0f;
        for (size_t i = from; i < to; ++i)
            loudest = std::max(loudest, std::fabs(samples[i]));
        return loudest;
    };
    const size_t window = kSamplesPerSecond / 10;
    EXPECT_LT(peak(withTap, tap, tap + window), peak(withoutTap, tap, tap + window));
    EXPECT_GT(peak(withTap, withTap.size() - 2 * window, withTap.size()), 0.05f);
}

// The body follows the finger's target: the scene's start writes the first
// launch's drag control (on) only where none is stored.
constexpr const char* kFollowTargetPrefs = R"({"entries": {"DragControl": {"type": "int", "value": 0}}})";

size_t Occurrences(const std::string& text, const std::string& word)
{
    size_t count = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size()))
        ++count;
    return count;
}

TEST_F(GameRunTests, AMissingSingletonRaisesANullReferenceThatTheDispatchLogsAndTheNextFrameRuns)
{
    // A finger drags the player while the probe holds the scene controller
    // away from the late update of game frame 8 to that of frame 11.
    constexpr const char* kDrag = "#2 touch 1 began 187 333\n"
                                  "#6 touch 1 moved 100 200\n"
                                  "#14 touch 1 moved 250 500\n"
                                  "#22 touch 1 moved 120 450\n"
                                  "#30 touch 1 moved 300 250\n"
                                  "#40 touch 1 ended 300 250\n";
    const GameRunResult run = Run("no-controller", kDrag, "-frames 30",
                                  "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_NO_CONTROLLER=8,11", kFollowTargetPrefs);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    const std::vector<std::string> game = GameSceneFrames(run.probeLog);
    ASSERT_GT(game.size(), 20u) << run.probeLog;
    EXPECT_NE(game[7].find("  controller held away\n"), std::string::npos) << game[7];
    EXPECT_NE(game[10].find("  controller back\n"), std::string::npos) << game[10];

    // Each frame without the singleton raises in the movement's update,
    // before it moves the body: the dispatch logs the null reference and the
    // frame goes on, and so do the frames after it. A frame's move shows in
    // the body after the next physics step: the body follows the finger up
    // to game frame 9, stands still from 9 to 12 and follows again at 13.
    const size_t raised = Occurrences(run.output, "NullReferenceException");
    EXPECT_GE(raised, 3u) << run.output;
    EXPECT_EQ(Occurrences(run.output, "Exception"), raised) << run.output;
    std::vector<PlayerFrame> players;
    for (const std::string& frame : game)
        players.push_back(ReadPlayerFrame(frame));
    ASSERT_TRUE(players[7].complete && players[12].complete) << run.probeLog;
    EXPECT_NE(players[7].x, players[8].x) << "moving before";
    for (const size_t held : {size_t{9}, size_t{10}, size_t{11}})
    {
        EXPECT_EQ(players[held].x, players[8].x) << "game frame " << held + 1;
        EXPECT_EQ(players[held].y, players[8].y) << "game frame " << held + 1;
    }
    EXPECT_NE(players[12].x, players[11].x) << "moving after";
    EXPECT_EQ(game.size(), 31u) << "every frame ran";
}

TEST_F(GameRunTests, AFingerThatLandsOnTheUIIsNotTrackedAndOneBesideItIs)
{
    // A finger lands on the probe's UI blocker (the left half of the
    // screen), moves and lifts; then one lands on the right half.
    constexpr const char* kTouches = "#10 touch 1 began 60 333\n"
                                     "#14 touch 1 moved 80 300\n"
                                     "#20 touch 1 ended 80 300\n"
                                     "#30 touch 2 began 300 333\n"
                                     "#40 touch 2 ended 300 333\n";
    const GameRunResult run = Run("over-ui", kTouches, "-frames 30",
                                  "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_UI_BLOCKER=14", kFollowTargetPrefs);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;

    // Frames 7 to 11 (ticks 10 to 19): the finger is over the UI, never
    // tracked; the target stays on the body, which stays where it started.
    const std::vector<std::string> before = ProbeFrames(run.probeLog, "frame 6 ");
    ASSERT_EQ(before.size(), 1u) << run.probeLog;
    const PlayerFrame start = ReadPlayerFrame(before[0]);
    for (int frame = 7; frame <= 11; ++frame)
    {
        const std::vector<std::string> found = ProbeFrames(run.probeLog, "frame " + std::to_string(frame) + " ");
        ASSERT_EQ(found.size(), 1u) << frame;
        EXPECT_NE(found[0].find(" over UI 1\n"), std::string::npos) << found[0];
        EXPECT_NE(found[0].find("  input finger -1 target (-0.311, 0.000)\n"), std::string::npos) << found[0];
        const PlayerFrame player = ReadPlayerFrame(found[0]);
        EXPECT_EQ(player.x, start.x) << found[0];
        EXPECT_EQ(player.y, start.y) << found[0];
    }
    // Once the blocker is gone (frame 15), the finger of tick 30 is tracked
    // from its first frame, its target the world point 1.5 units right.
    const std::vector<std::string> after = ProbeFrames(run.probeLog, "frame 17 ");
    ASSERT_EQ(after.size(), 1u) << run.probeLog;
    EXPECT_NE(after[0].find(" over UI 0\n"), std::string::npos) << after[0];
    EXPECT_NE(after[0].find("  input finger 0 target (3.264, 0.007)\n"), std::string::npos) << after[0];
}
