// The game played in an SDL2 window on a virtual X server: its frames are
// the headless run's, as both keep the virtual 60 Hz clock.

#include <string>

#include "Tests/Game/Run/GameWindowRunTest.h"

namespace
{
class WindowRunTests : public GameWindowRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameData("window-run", GameRunData()); }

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
} // namespace
