// The game played in an SDL2 window on a virtual X server: its frames are
// the headless run's, as both keep the virtual 60 Hz clock.

#include <cstdlib>
#include <sstream>
#include <string>

#include "Tests/Game/Run/GameWindowRunTest.h"

namespace
{
class WindowRunTests : public GameWindowRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameRunData("window-run"); }

    void SetUp() override
    {
        const std::string why = WhyNoWindowRuns();
        if (!why.empty())
            GTEST_SKIP() << why;
        ASSERT_TRUE(s_Built);
    }

    static inline bool s_Built = false;
};

// The title a second and a half in, on a small landscape device: the window
// run's screenshot agrees with the headless run's within 2 per channel, and
// both with the golden.
TEST_F(WindowRunTests, TheTitleInAWindowLooksAsItDoesHeadlessAndAsItsGolden)
{
    const std::string events = "#90 screenshot title\n";
    const std::string arguments = "-frames 60 -device " + SmallLandscapeDevice();
    const GameRunResult headless = PlayHeadless("title-headless", events, arguments);
    const GameRunResult window = PlayInWindow("title-window", events, arguments);
    for (const GameRunResult* run : {&headless, &window})
    {
        ASSERT_EQ(run->exitCode, 0) << run->output;
        EXPECT_EQ(run->output.find("Exception"), std::string::npos) << run->output;
        EXPECT_EQ(run->output.find("The window cannot show frames"), std::string::npos) << run->output;
        EXPECT_EQ(SceneOrder(run->probeLog), "scene 0 Start\nscene 1 Title\n") << run->probeLog;
    }

    GoldenImage headlessShot;
    GoldenImage windowShot;
    ASSERT_TRUE(ReadShot("title-headless", "title", headlessShot));
    ASSERT_TRUE(ReadShot("title-window", "title", windowShot));
    EXPECT_EQ(headlessShot.width, 320);
    EXPECT_EQ(headlessShot.height, 180);
    EXPECT_TRUE(ImagesAgree(headlessShot, windowShot, 2));
    EXPECT_TRUE(MatchesGameGolden("title-landscape", windowShot));
    EXPECT_TRUE(MatchesGameGolden("title-landscape", headlessShot));
}
// A session recorded in a window (a tap on the title's start button, made
// by the X server's pointer at whatever tick it lands) replays headless on
// the same frames: the replay's probe log is the window run's.
TEST_F(WindowRunTests, AWindowSessionRecordedWithRecordEventsReplaysHeadlessOnTheSameFrames)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed: the recording needs it (scripts/packages/window.txt)";
    const std::string arguments = "-frames 200 -device " + SmallLandscapeDevice();
    const GameRunResult window = RecordTapInWindow("recorded", arguments, 160, 99);
    ASSERT_EQ(window.exitCode, 0) << window.output;
    const std::string recorded = RecordedEvents("recorded");
    // The recording names the seed its run drew from, which the replay takes.
    EXPECT_NE(recorded.find("\nrandom-seed "), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" touch 0 began 160 99 "), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" touch 0 ended 160 99 "), std::string::npos) << recorded;
    EXPECT_EQ(SceneOrder(window.probeLog), "scene 0 Start\nscene 1 Title\nscene 2 Loading\nscene 3 Game\n")
        << window.probeLog;

    const GameRunResult replay = PlayHeadless("replayed", recorded, arguments);
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    EXPECT_EQ(WithoutParticles(WithoutBankAudio(replay.probeLog)), WithoutParticles(WithoutBankAudio(window.probeLog)));
}

// The first driver state line of a run's game scene; empty when none.
std::string FirstDriverState(const std::string& log)
{
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("  driver state ", 0) == 0)
            return line;
    }
    return "";
}

// The number after the word in a line; -1 when it is not there.
int FieldOf(const std::string& line, const std::string& word)
{
    const size_t at = line.find(" " + word + " ");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + word.size() + 2);
}

// A person plays a first start in the window with the mouse: a click on the
// title's start, then clicks on the tutorial's messages and its frozen tip, a
// drag that moves the player and a click on the item button, to the menu;
// the window's close ends the run with exit code 0 and the game saved. A
// second run on the same data home goes from the title straight to the menu,
// with the first run's coins.
TEST_F(WindowRunTests, APersonPlaysTheTutorialWithTheMouseAndASecondRunStartsAtTheMenuWithItsCoins)
{
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed: the pointer needs it (scripts/packages/window.txt)";
    // -frames only ends a run whose person got stuck.
    const std::string arguments = "-frames 9000 -device " + SmallLandscapeDevice();
    const std::string watch = "DEROZ_GAME_PROBE_TUTORIAL=log DEROZ_GAME_DRIVER='1 watch'";
    const GameRunResult first = PlayWithPointerInWindow("person-first", "tutorial", arguments, watch);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(first.output.find("Exception"), std::string::npos) << first.output;
    EXPECT_NE(first.output.find("-> applicationWillTerminate()"), std::string::npos) << first.output;
    EXPECT_EQ(first.output.find("Ran 9002 frames"), std::string::npos) << "the window was not closed";
    EXPECT_EQ(SceneOrder(first.probeLog), "scene 0 Start\nscene 1 Title\nscene 2 Loading\nscene 3 Game\n")
        << first.probeLog;
    const std::string prefs = ReadPrefs(first);
    EXPECT_EQ(StoredValue(prefs, "TutorialProgress"), "50") << prefs;
    const std::string save = ReadSave(first);
    const size_t coinsAt = save.find("{\"coins\":");
    ASSERT_NE(coinsAt, std::string::npos) << "no save after the close";
    const int coins = std::atoi(save.c_str() + coinsAt + 9);
    EXPECT_GT(coins, 0);

    const GameRunResult second = PlayWithPointerInWindow(
        "person-second", "menu", arguments, "DEROZ_GAME_DRIVER='1 watch' XDG_DATA_HOME=" + first.dataHome.string());
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(SceneOrder(second.probeLog), "scene 0 Start\nscene 1 Title\nscene 2 Loading\nscene 3 Game\n")
        << second.probeLog;
    const std::string opened = FirstDriverState(second.probeLog);
    EXPECT_EQ(FieldOf(opened, "state"), 1) << "the game scene opens the menu: " << opened;
    EXPECT_EQ(FieldOf(opened, "coins"), coins) << opened;
}
} // namespace
