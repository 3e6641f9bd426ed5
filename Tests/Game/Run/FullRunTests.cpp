// The whole game played from one events file (Tests/Fixtures/Game/
// full-run.events), headless and in a window: the title's settings and
// start, the loading scene, the game scene's menu, the shop's buy and equip,
// the first stage's waves and its boss, its result and the menu again. Two headless runs
// repeat exactly; the window run takes the same pictures and leaves the same
// preferences and save; the pictures match their goldens.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "Game/Shared/Save/SaveFileFormat.h"
#include "Tests/Game/Run/GameWindowRunTest.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/GameBossPrefabs.h"
#include "Tools/DataBuilder/GameTestStages.h"

namespace
{
// The events file's screenshots, in its order.
constexpr const char* kShots[] = {"full-run-title", "full-run-game",   "full-run-drag",
                                  "full-run-shop",  "full-run-wave",   "full-run-boss",
                                  "full-run-fight", "full-run-result", "full-run-menu"};
constexpr const char* kFrames = "-frames 1930";
// The session starts with the tutorial done.
constexpr const char* kTutorialDone = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})";
// The run's driver only watches: it logs its state line each game-scene
// frame, and the probe's stage mode the stage line (it starts nothing this
// late). Every step of the session is a tap or a drag of the events file.
constexpr const char* kWatch = "DEROZ_GAME_PROBE_STAGE=100000 DEROZ_GAME_DRIVER='1 watch'";

// The number after the word in a probe line; -1 when it is not there.
int Field(const std::string& line, const std::string& word)
{
    const size_t at = line.find(" " + word + " ");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + word.size() + 2);
}

// One game-scene frame of the session: its number and its driver and stage
// lines.
struct SessionFrame
{
    int frame = 0;
    std::string state;
    std::string stage;
};

class FullRunTests : public GameWindowRunTest
{
protected:
    // The game's data, its first stage sending the three-wave test stage's
    // armed enemies (the built content's waves list no enemies), then the
    // boss stage's second boss. The boss run's driver watches the boss and
    // is the one test help of the run: it deals the boss 15 % of its health
    // every 15 frames and closes its messages.
    static PlayerDataDescription FullRunData()
    {
        PlayerDataDescription description = GameRunData();
        description.beforeAwake.push_back({"BossRunDriver", "Install"});
        std::vector<WaveDescription>& waves = description.content.levels.at(0).stages.at(0).waves;
        waves = GetThreeWaveTestWaves();
        waves.back().followers = {int32_t(waves.size())};
        waves.push_back(GetBossTestStage().waves.back());
        waves.back().enemies = {std::string(kStageBossPrefabName) + "@2"};
        return description;
    }
    static void SetUpTestSuite() { s_Built = BuildGameData("full-run", FullRunData()); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static std::string FullRunEvents()
    {
        return ReadText(std::filesystem::path(DEROZ_GAME_RUN_FIXTURE_FOLDER) / "full-run.events");
    }

    static std::string Arguments() { return std::string(kFrames) + " -device " + SmallLandscapeDevice(); }

    // What every run of the session shows: it ends by itself without an
    // exception and reaches the game scene through the title and loading.
    static void ExpectTheSessionPlayed(const GameRunResult& run)
    {
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
        EXPECT_EQ(run.probeLog.find(" raised "), std::string::npos) << run.probeLog;
        EXPECT_EQ(SceneOrder(run.probeLog), "scene 0 Start\nscene 1 Title\nscene 2 Loading\nscene 3 Game\n")
            << run.probeLog;
    }

    // Each of the session's screenshots of one run agrees with the other's
    // within the tolerance.
    static void ExpectTheSameShots(const std::string& run, const std::string& other, const int tolerance)
    {
        for (const char* shot : kShots)
        {
            SCOPED_TRACE(shot);
            GoldenImage first;
            GoldenImage second;
            ASSERT_TRUE(ReadShot(run, shot, first));
            ASSERT_TRUE(ReadShot(other, shot, second));
            EXPECT_TRUE(ImagesAgree(first, second, tolerance));
        }
    }

    static void ExpectTheGoldenShots(const std::string& run)
    {
        for (const char* shot : kShots)
        {
            SCOPED_TRACE(shot);
            GoldenImage image;
            ASSERT_TRUE(ReadShot(run, shot, image));
            EXPECT_TRUE(MatchesGameGolden(shot, image));
        }
    }

    // The session on the device, its texts probed at the pictures of the
    // title, shop, wave, boss banner, boss message and result (tick t is
    // presented in frame t / 2 + 2): each kind of text there draws glyphs,
    // no text's glyphs leave its rect, none loses a line to it, and a
    // control's caption keeps a canvas unit of room at its control's sides.
    static void ExpectEveryKindOfTextInsideItsRect(const std::string& name, const std::string& device)
    {
        struct Shown
        {
            const char* frame;
            std::vector<const char*> texts;
        };
        const Shown shown[] = {
            {"frame 17 ", {"GameName", "StartCaption", "TouchOffsetCaption"}},
            {"frame 215 ", {"Caption", "CurrentStageName", "CoinsA", "DetailName", "ItemPrice", "GuideBubbleText"}},
            {"frame 545 ", {"CoinCounter", "CompletionText"}},
            {"frame 897 ", {"Line", "Name"}},
            {"frame 952 ", {"MessageTitle", "MessageLine"}},
            {"frame 1837 ", {"ResultTitle", "ResultStageName", "RewardAmount", "ResultTotal"}},
        };
        const GameRunResult run =
            PlayHeadless(name, FullRunEvents(), std::string(kFrames) + " -device " + device,
                         std::string(kWatch) + " DEROZ_GAME_PROBE_TEXTS=17,215,545,897,952,1837", kTutorialDone);
        ExpectTheSessionPlayed(run);
        for (const Shown& picture : shown)
        {
            SCOPED_TRACE(picture.frame);
            const std::vector<std::string> frames = ProbeFrames(run.probeLog, picture.frame);
            ASSERT_EQ(frames.size(), 1u);
            std::istringstream lines(frames[0]);
            std::vector<std::string> drawn;
            for (std::string line; std::getline(lines, line);)
            {
                ProbedText text;
                if (!ReadProbedText(line, text))
                    continue;
                EXPECT_TRUE(text.inside) << line;
                // The message's line is typed out a letter a frame, its
                // glyphs a frame behind its text.
                if (text.name != "MessageLine")
                {
                    EXPECT_TRUE(text.whole) << line;
                }
                if (text.name == "Caption")
                {
                    EXPECT_GE(text.side, 1.0f) << line;
                }
                // The guide's line lies in the middle of its bubble, clear of
                // its rim.
                if (text.name == "GuideBubbleText")
                {
                    EXPECT_TRUE(text.box) << line;
                    EXPECT_LT(std::fabs(text.middle), 2.0f) << line;
                    EXPECT_GE(text.side, 2.0f) << line;
                }
                if (text.glyphs > 0)
                    drawn.push_back(text.name);
            }
            // The shop and the result show over the menu's backdrop, which
            // dims the whole screen behind them.
            if (picture.frame == std::string("frame 215 ") || picture.frame == std::string("frame 1837 "))
            {
                EXPECT_NE(frames[0].find("\n  backdrop covers 1 dims 1"), std::string::npos) << frames[0];
            }
            for (const char* const text : picture.texts)
                EXPECT_NE(std::find(drawn.begin(), drawn.end(), text), drawn.end()) << text << " draws no glyphs\n"
                                                                                    << frames[0];
        }
    }

    // The game-scene frames with their driver and stage lines, in order.
    static std::vector<SessionFrame> SessionFrames(const std::string& log)
    {
        std::vector<SessionFrame> frames;
        std::istringstream lines(log);
        SessionFrame current;
        const auto keep = [&frames, &current]
        {
            if (!current.state.empty())
                frames.push_back(current);
        };
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("frame ", 0) == 0)
            {
                keep();
                current = {std::atoi(line.c_str() + 6), "", ""};
            }
            else if (line.rfind("  driver state ", 0) == 0)
                current.state = line;
            else if (line.rfind("  stage running ", 0) == 0)
                current.stage = line;
        }
        keep();
        return frames;
    }

    // The index of the first frame from `from` whose driver (or, with
    // stage, stage) line has the field at the value; -1 if none.
    static int First(const std::vector<SessionFrame>& frames, const std::string& word, const int value,
                     const int from = 0, const bool stage = false)
    {
        for (size_t index = size_t(std::max(from, 0)); index < frames.size(); ++index)
        {
            if (Field(stage ? frames[index].stage : frames[index].state, word) == value)
                return int(index);
        }
        return -1;
    }

    // The session's timeline: a line `<frame> <state> | <stage>` each time
    // the driver's state (without the save's level and the owned items) or
    // the stage line changes.
    static std::string Phases(const std::vector<SessionFrame>& frames)
    {
        const auto cut = [](std::string line, const std::string& from, const std::string& to)
        {
            const size_t begin = line.find(from);
            const size_t end = line.find(to, begin);
            if (begin != std::string::npos && end != std::string::npos)
                line.erase(begin, end - begin);
            return line;
        };
        std::string phases;
        std::string last;
        for (const SessionFrame& frame : frames)
        {
            std::string phase = cut(cut(frame.state.substr(15), " saved-level", " equipped"), " owned", " stages") +
                                " | " + (frame.stage.size() > 8 ? frame.stage.substr(8) : frame.stage);
            if (phase != last)
                phases += std::to_string(frame.frame) + " " + phase + "\n";
            last = phase;
        }
        return phases;
    }

    // The timeline equals Tests/Fixtures/Game/full-run-phases.txt; with
    // DEROZ_UPDATE_GOLDENS=1 it is written there instead.
    static void ExpectTheGoldenPhases(const std::string& phases)
    {
        const std::filesystem::path golden =
            std::filesystem::path(DEROZ_GAME_RUN_FIXTURE_FOLDER) / "full-run-phases.txt";
        const char* const update = std::getenv("DEROZ_UPDATE_GOLDENS");
        if (update != nullptr && std::string(update) == "1")
            std::ofstream(golden, std::ios::binary) << phases;
        EXPECT_EQ(ReadText(golden), phases) << "the session's timeline differs from " << golden.string()
                                            << " (run with DEROZ_UPDATE_GOLDENS=1 to write it)";
    }

    // The save's JSON text; empty when there is none or it is not one whole
    // record.
    static std::string SaveText(const GameRunResult& run)
    {
        const std::string bytes = ReadSave(run);
        std::string_view text;
        if (bytes.empty() ||
            game::framework::SaveFileFormat::Decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                                                    text) != game::framework::SaveFileFormat::DecodeResult::kOk)
            return "";
        return std::string(text);
    }

    // The player body's x in the frame's probe lines; NaN when not logged.
    static float BodyX(const std::string& log, const std::string& frame)
    {
        const std::vector<std::string> frames = ProbeFrames(log, frame);
        float x = std::nanf("");
        if (frames.size() == 1)
        {
            const size_t body = frames[0].find("  body (");
            if (body != std::string::npos)
                std::sscanf(frames[0].c_str() + body, "  body (%f", &x);
        }
        return x;
    }

    // The share of the picture's pixels in the rect (fractions of the
    // picture from the bottom left) that are near white in every channel.
    static float WhiteShare(const GoldenImage& image, const float left, const float bottom, const float right,
                            const float top)
    {
        return ColourShare(image, left, bottom, right, top, {{255, 255, 255}}, 15);
    }

    // Seconds into a -audio-wav file of a display frame's presentation.
    static double Seconds(const int frame) { return (frame - 2) / 30.0; }

    static inline bool s_Built = false;
};

TEST_F(FullRunTests, TheWholeSessionPlaysAndTwoHeadlessRunsGiveTheSameLogSaveWavAndGoldenPictures)
{
    const std::filesystem::path wav = RunFolder("first") / "full-run.wav";
    const std::filesystem::path wavAgain = RunFolder("second") / "full-run.wav";
    const GameRunResult first =
        PlayHeadless("first", FullRunEvents(), Arguments() + " -audio-wav " + wav.string(), kWatch, kTutorialDone);
    const GameRunResult second = PlayHeadless("second", FullRunEvents(),
                                              Arguments() + " -audio-wav " + wavAgain.string(), kWatch, kTutorialDone);
    ExpectTheSessionPlayed(first);
    ExpectTheSessionPlayed(second);
    // With the WAV on the frame clock even the sound bank's one-shots end
    // on the same frames: the logs are the same to the byte.
    EXPECT_EQ(first.probeLog, second.probeLog);

    // The title's toggle landed in the preferences; the tutorial stays done.
    const std::string prefs = ReadPrefs(first);
    EXPECT_EQ(StoredValue(prefs, "TouchOffset"), "1") << prefs;
    EXPECT_EQ(StoredValue(prefs, "TutorialProgress"), "100") << prefs;
    EXPECT_EQ(prefs, ReadPrefs(second));

    // The scene's start opens the menu, where the drag does not steer: the
    // player stays on the left.
    const std::vector<std::string> gameFrames = GameSceneFrames(first.probeLog);
    ASSERT_FALSE(gameFrames.empty());
    EXPECT_NE(gameFrames.front().find("  body (-6.3889, 0.0000)"), std::string::npos) << gameFrames.front();
    EXPECT_LT(BodyX(first.probeLog, "frame 200 "), 0.0f);

    // The phases in order: the menu with 500 coins; the shop; the pod bought
    // for 250 and worn as the kind-2 item; the stage played (its waves'
    // enemies in the view, their coins collected); won, its result with three stars; the menu again
    // on the next stage.
    const std::vector<SessionFrame> frames = SessionFrames(first.probeLog);
    ASSERT_GT(frames.size(), 1000u) << first.probeLog;
    EXPECT_EQ(Field(frames.front().state, "state"), 1) << frames.front().state;
    EXPECT_EQ(Field(frames.front().state, "coins"), 500) << frames.front().state;
    const int shop = First(frames, "shop", 1);
    ASSERT_GE(shop, 0) << "the shop never opened";
    const int bought = First(frames, "coins", 250, shop);
    ASSERT_GT(bought, shop) << "the pod was not bought";
    EXPECT_NE(frames[size_t(bought)].state.find(" equipped 1 11 21 31 "), std::string::npos)
        << "the pod worn: " << frames[size_t(bought)].state;
    const int playing = First(frames, "state", 2, bought);
    ASSERT_GT(playing, bought) << "no run started";
    const int wave = First(frames, "waves", 1, playing, true);
    ASSERT_GT(wave, playing) << "no wave went out";
    const int enemies = First(frames, "enemies", 2, wave, true);
    ASSERT_GE(enemies, wave) << "the first wave's enemies never showed";
    // The player moved with the finger during the stage and collected the
    // killed enemies' coins.
    int collected = 0;
    for (const SessionFrame& frame : frames)
        collected = std::max(collected, Field(frame.state, "collected"));
    EXPECT_GT(collected, 0) << "no coin collected";
    EXPECT_GT(BodyX(first.probeLog, "frame 420 "), -5.0f) << "the finger steered the player right";
    const int lastWave = First(frames, "waves", 3, wave, true);
    ASSERT_GT(lastWave, wave);
    // The boss after the third wave: seen with its banner and intro, then
    // defeated; the stage finishes after it.
    const size_t bossSeen = first.probeLog.find("\nboss seen variant 2 ");
    ASSERT_NE(bossSeen, std::string::npos) << "no stage boss came";
    const size_t bossIntro = first.probeLog.find("\nboss intro 1", bossSeen);
    const size_t bossDefeated = first.probeLog.find("\nboss defeated 1", bossIntro);
    ASSERT_NE(bossDefeated, std::string::npos) << "the boss was not defeated";
    const size_t bossWon = first.probeLog.find("\nboss stage completions 1", bossDefeated);
    EXPECT_NE(bossWon, std::string::npos) << "the stage did not finish after the boss";
    const int won = First(frames, "completions", 1, lastWave, true);
    ASSERT_GT(won, lastWave) << "the stage never finished";
    const int result = First(frames, "result", 1, won);
    ASSERT_GE(result, won);
    const int stars = First(frames, "stars", 3, result);
    ASSERT_GE(stars, result) << "the result never showed three stars";
    const int back = First(frames, "result", 0, stars);
    ASSERT_GT(back, stars) << "the result's continue never led back";
    ExpectTheGoldenPhases(Phases(frames));
    const SessionFrame& last = frames.back();
    EXPECT_EQ(Field(last.state, "state"), 1) << last.state;
    EXPECT_EQ(Field(last.state, "menu"), 1) << last.state;
    EXPECT_EQ(Field(last.state, "stage"), 1) << "the next stage is current: " << last.state;
    const int coins = Field(last.state, "coins");
    EXPECT_GT(coins, 250) << "the stage's reward booked: " << last.state;

    // The save holds the balance, the bought pod worn, the stage completed
    // with its three stars; the second run's is the same.
    const std::string save = SaveText(first);
    EXPECT_NE(save.find("{\"coins\":" + std::to_string(coins) + ","), std::string::npos) << save;
    EXPECT_NE(save.find("\"owned\":[[11,[-1,-1,-1]],[1,[-1,-1,-1]],[21,[-1,-1,-1]],[31,[-1,-1,-1]]]"),
              std::string::npos)
        << "one item of each kind owned: " << save;
    EXPECT_NE(save.find("\"equipped\":[11,1,21,31]"), std::string::npos) << save;
    EXPECT_NE(save.find("\"stageStars\":[[0,[3,0,"), std::string::npos) << save;
    EXPECT_EQ(ReadSave(first), ReadSave(second));

    ExpectTheSameShots("first", "second", 0);
    ExpectTheGoldenShots("first");

    // The WAV follows the frame clock: each phase sounds in it (the title's
    // music, the game scene's first sounds, the shop's purchase, the stage's
    // shots, the result), and both runs wrote the same bytes.
    const int loading = FirstFrameOfScene(first.probeLog, "scene 2 Loading");
    const int game = FirstFrameOfScene(first.probeLog, "scene 3 Game");
    ASSERT_GT(loading, 10);
    ASSERT_GT(game, loading);
    EXPECT_GT(PeakOfSoundFileBetween(wav, 0.1, Seconds(loading) - 0.1), 0.05) << "the title";
    EXPECT_GT(PeakOfSoundFileBetween(wav, Seconds(game), Seconds(game) + 0.5), 0.05) << "the menu";
    const int boughtFrame = frames[size_t(bought)].frame;
    EXPECT_GT(PeakOfSoundFileBetween(wav, Seconds(boughtFrame) - 0.2, Seconds(boughtFrame) + 0.5), 0.05)
        << "the purchase";
    const int waveFrame = frames[size_t(wave)].frame;
    EXPECT_GT(PeakOfSoundFileBetween(wav, Seconds(waveFrame), Seconds(waveFrame) + 2.0), 0.05) << "the stage";
    const int resultFrame = frames[size_t(result)].frame;
    EXPECT_GT(PeakOfSoundFileBetween(wav, Seconds(resultFrame), Seconds(resultFrame) + 2.0), 0.05) << "the result";
    const std::string sound = ReadText(wav);
    EXPECT_GT(sound.size(), 44u);
    EXPECT_TRUE(sound == ReadText(wavAgain)) << "the two runs' WAV files differ";
}

TEST_F(FullRunTests, TheSessionInAWindowTakesTheHeadlessRunsPicturesAndLeavesTheSamePreferencesAndSave)
{
    const std::string why = WhyNoWindowRuns();
    if (!why.empty())
        GTEST_SKIP() << why;
    // Both mix into WAV files on the frame clock, so even the one-shots'
    // ends land on the same frames.
    const std::filesystem::path wav = RunFolder("headless") / "full-run.wav";
    const std::filesystem::path windowWav = RunFolder("window") / "full-run.wav";
    const GameRunResult headless =
        PlayHeadless("headless", FullRunEvents(), Arguments() + " -audio-wav " + wav.string(), kWatch, kTutorialDone);
    const GameRunResult window = PlayInWindow("window", FullRunEvents(),
                                              Arguments() + " -audio-wav " + windowWav.string(), kWatch, kTutorialDone);
    ExpectTheSessionPlayed(headless);
    ExpectTheSessionPlayed(window);
    EXPECT_EQ(window.output.find("The window cannot show frames"), std::string::npos) << window.output;
    EXPECT_EQ(headless.probeLog, window.probeLog);
    ExpectTheGoldenPhases(Phases(SessionFrames(window.probeLog)));
    EXPECT_TRUE(ReadText(wav) == ReadText(windowWav)) << "the two runs' WAV files differ";
    // The window played at quality 2, the default the first launch stores.
    EXPECT_EQ(StoredValue(ReadPrefs(window), "QualityLevel"), "2") << ReadPrefs(window);
    EXPECT_EQ(ReadPrefs(headless), ReadPrefs(window));
    EXPECT_FALSE(ReadSave(window).empty());
    EXPECT_EQ(ReadSave(headless), ReadSave(window));

    ExpectTheSameShots("headless", "window", 2);
    ExpectTheGoldenShots("window");
}

// The session's texts, headless on the same data in a folder of their own,
// so that they can run beside the other sessions.
class FullRunTextTests : public FullRunTests
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameData("full-run-texts", FullRunData()); }
};

// Every kind of the game's texts draws: at the session's pictures each one
// has a glyph run of its own, and no text's glyphs leave its rect.
TEST_F(FullRunTextTests, EveryKindOfTextLaysOutAGlyphRunInsideItsRect)
{
    ExpectEveryKindOfTextInsideItsRect("texts", SmallLandscapeDevice());
}

// The canvas scaler keeps the layout on a 640 x 360 and a 1920 x 1080
// screen (the events file's points at a scale of 2 and 6): the session plays
// the same, its pictures have the screen's size and every kind of text still
// draws inside its rect.
TEST_F(FullRunTextTests, OnSmallAndLargeScreensEveryKindOfTextStillDrawsInsideItsRect)
{
    const struct
    {
        const char* name;
        float scale;
        int width;
        int height;
    } screens[] = {{"texts-640", 2.0f, 640, 360}, {"texts-1920", 6.0f, 1920, 1080}};
    for (const auto& screen : screens)
    {
        SCOPED_TRACE(screen.name);
        ExpectEveryKindOfTextInsideItsRect(screen.name, ScaledLandscapeDevice(screen.name, screen.scale));
        for (const char* const shot : {"full-run-shop", "full-run-result"})
        {
            GoldenImage image;
            ASSERT_TRUE(ReadShot(screen.name, shot, image)) << shot;
            EXPECT_EQ(image.width, screen.width) << shot;
            EXPECT_EQ(image.height, screen.height) << shot;
        }
    }
}

// The session on a phone's screen (1334 x 750 pixels, the events file's
// points at a scale over 4): its taps play it to the first stage's result
// and the menu again, and its pictures match their goldens
// "full-run-phone-<picture>.png" (their reduced copies are the README's
// screenshots). The view is a hair wider than at 320 x 180, so a coin or two
// may fall apart.
TEST_F(FullRunTests, OnAPhonesScreenTheSessionPlaysToItsResultAndItsPicturesMatchTheirGoldens)
{
    const GameRunResult run = PlayHeadless(
        "phone", FullRunEvents(), std::string(kFrames) + " -device " + PhoneLandscapeDevice(), kWatch, kTutorialDone);
    ExpectTheSessionPlayed(run);
    const std::vector<SessionFrame> frames = SessionFrames(run.probeLog);
    ASSERT_FALSE(frames.empty());
    const std::string& last = frames.back().state;
    EXPECT_NE(last.find(" level 0 stage 1 result 0 "), std::string::npos) << last;
    EXPECT_NE(last.find(" menu 1 "), std::string::npos) << last;
    // Its result drew the three stars it earned.
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(),
                            [](const SessionFrame& frame)
                            { return frame.state.find(" result 1 stars 3 ") != std::string::npos; }))
        << run.probeLog;
    // The stage's reward booked over the 250 coins the pod left and the coins
    // collected (the boss's shots can cost the untouched award here).
    EXPECT_GT(Field(last, "coins"), 250 + Field(last, "collected")) << last;
    for (const char* shot : kShots)
    {
        SCOPED_TRACE(shot);
        GoldenImage image;
        ASSERT_TRUE(ReadShot("phone", shot, image));
        EXPECT_EQ(image.width, 1334);
        EXPECT_EQ(image.height, 750);
        EXPECT_TRUE(MatchesGameGolden(std::string("full-run-phone") + (shot + std::strlen("full-run")), image));
        // No plain white tile in the HUD's bottom corners: the item button
        // shows only with an item, each worn item's slot its own icon.
        EXPECT_LT(WhiteShare(image, 0.78f, 0.02f, 0.98f, 0.14f), 0.05f) << "the item button";
        for (int slot = 0; slot < 4; ++slot)
            EXPECT_LT(WhiteShare(image, 0.07f + 0.05f * float(slot), 0.015f, 0.12f + 0.05f * float(slot), 0.065f),
                      0.05f)
                << "the worn items' slot " << slot;
        // The worn paint's model beside the craft takes the paint's colour.
        if (std::strcmp(shot, "full-run-wave") == 0)
            EXPECT_LT(WhiteShare(image, 0.079f, 0.48f, 0.102f, 0.525f), 0.05f) << "the paint's model";
        // An owned or the selected item's shop tile shows its icon over the
        // tile's colour, and the equipped item's tile its gold mark in the
        // top right corner: the first tile of the weapons, the worn items of
        // kinds 1 and 2 and the second of the paints (the standard one); the
        // heavy blaster beside the first is not worn.
        if (std::strcmp(shot, "full-run-shop") == 0)
        {
            const float width = 58.0f / 1334.0f;
            const float height = 58.0f / 750.0f;
            for (const auto& [row, column, worn] :
                 {std::tuple{0, 0, true}, std::tuple{1, 0, true}, std::tuple{2, 0, true}, std::tuple{3, 1, true},
                  std::tuple{0, 1, false}})
            {
                SCOPED_TRACE("the shop's tile in row " + std::to_string(row) + " column " + std::to_string(column));
                const float left = (305.0f + 70.8f * float(column)) / 1334.0f;
                const float top = 1.0f - (184.0f + 70.8f * float(row)) / 750.0f;
                if (worn)
                    EXPECT_LT(ColourShare(image, left, top - height, left + width, top,
                                          {{66, 146, 203}, {171, 241, 255}}, 12),
                              0.35f);
                const float mark = ColourShare(image, left + 0.5f * width, top - 0.5f * height, left + width, top,
                                               {{255, 214, 77}}, 30);
                if (worn)
                    EXPECT_GT(mark, 0.2f);
                else
                    EXPECT_LT(mark, 0.01f);
            }
        }
    }
}
} // namespace
