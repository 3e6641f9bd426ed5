// The whole game played from one events file (Tests/Fixtures/Game/
// full-run.events), headless and in a window, as far as the game plays
// today: the title's settings and start, the loading scene and the game
// scene, where a drag moves the player. Two headless runs repeat exactly;
// the window run takes the same pictures and leaves the same preferences
// and save.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Game/Run/GameWindowRunTest.h"

namespace
{
// The events file's screenshots, in its order.
constexpr const char* kShots[] = {"full-run-title", "full-run-game", "full-run-drag"};
constexpr const char* kFrames = "-frames 200";
// The session starts with the tutorial done.
constexpr const char* kTutorialDone = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})";

class FullRunTests : public GameWindowRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameData("full-run", GameRunData()); }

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

    static inline bool s_Built = false;
};

TEST_F(FullRunTests, TheSessionPlaysIntoTheGameSceneAndTwoHeadlessRunsGiveTheSameLogPreferencesAndPictures)
{
    const std::filesystem::path wav = RunFolder("first") / "full-run.wav";
    const std::filesystem::path wavAgain = RunFolder("second") / "full-run.wav";
    const GameRunResult first =
        PlayHeadless("first", FullRunEvents(), Arguments() + " -audio-wav " + wav.string(), "", kTutorialDone);
    const GameRunResult second =
        PlayHeadless("second", FullRunEvents(), Arguments() + " -audio-wav " + wavAgain.string(), "", kTutorialDone);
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
    EXPECT_EQ(ReadSave(first), ReadSave(second));

    // The player starts on the left; the scene's start opens the menu, where
    // the drag does not steer it: it stays on the left.
    const std::vector<std::string> gameFrames = GameSceneFrames(first.probeLog);
    ASSERT_FALSE(gameFrames.empty());
    EXPECT_NE(gameFrames.front().find("  body (-6.3889, 0.0000)"), std::string::npos) << gameFrames.front();
    EXPECT_LT(BodyX(first.probeLog, "frame 200 "), 0.0f) << gameFrames.back();

    ExpectTheSameShots("first", "second", 0);
    GoldenImage title;
    ASSERT_TRUE(ReadShot("first", "full-run-title", title));
    EXPECT_TRUE(MatchesGameGolden("full-run-title", title));

    // The WAV follows the frame clock: the title's music sounds while the
    // title shows, the game scene's first sounds in its first half second,
    // and both runs wrote the same bytes.
    const int loading = FirstFrameOfScene(first.probeLog, "scene 2 Loading");
    const int game = FirstFrameOfScene(first.probeLog, "scene 3 Game");
    ASSERT_GT(loading, 10);
    ASSERT_GT(game, loading);
    const auto seconds = [](const int frame) { return (frame - 2) / 30.0; };
    EXPECT_GT(PeakOfSoundFileBetween(wav, 0.1, seconds(loading) - 0.1), 0.05);
    EXPECT_GT(PeakOfSoundFileBetween(wav, seconds(game), seconds(game) + 0.5), 0.05);
    const std::string sound = ReadText(wav);
    EXPECT_GT(sound.size(), 44u);
    EXPECT_TRUE(sound == ReadText(wavAgain)) << "the two runs' WAV files differ";
}

TEST_F(FullRunTests, TheSessionInAWindowTakesTheHeadlessRunsPicturesAndLeavesTheSamePreferencesAndSave)
{
    const std::string why = WhyNoWindowRuns();
    if (!why.empty())
        GTEST_SKIP() << why;
    const GameRunResult headless = PlayHeadless("headless", FullRunEvents(), Arguments(), "", kTutorialDone);
    const GameRunResult window = PlayInWindow("window", FullRunEvents(), Arguments(), "", kTutorialDone);
    ExpectTheSessionPlayed(headless);
    ExpectTheSessionPlayed(window);
    EXPECT_EQ(window.output.find("The window cannot show frames"), std::string::npos) << window.output;
    EXPECT_EQ(WithoutBankAudio(headless.probeLog), WithoutBankAudio(window.probeLog));
    // The window played at quality 2, the default the first launch stores.
    EXPECT_EQ(StoredValue(ReadPrefs(window), "QualityLevel"), "2") << ReadPrefs(window);
    EXPECT_EQ(ReadPrefs(headless), ReadPrefs(window));
    EXPECT_EQ(ReadSave(headless), ReadSave(window));

    ExpectTheSameShots("headless", "window", 2);
    GoldenImage title;
    ASSERT_TRUE(ReadShot("window", "full-run-title", title));
    EXPECT_TRUE(MatchesGameGolden("full-run-title", title));
}
} // namespace
