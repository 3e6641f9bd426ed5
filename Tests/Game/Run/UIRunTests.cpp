// The game UI played headless by deroz-game-run during a stage: a message
// typed into the box, and hint 1's freeze released by a tap on its overlay's
// button.

#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Game/Run/GameRunTest.h"

namespace
{
class UIRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameData("ui-run", GameRunData()); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

struct UIFrame
{
    int frame = -1;
    float timeScale = -1.0f;
    int hint = -1;
    int message = -1;
    std::string text;
};

std::vector<UIFrame> UIFrames(const std::string& log)
{
    std::vector<UIFrame> frames;
    size_t at = 0;
    while ((at = log.find("  uirun frame ", at)) != std::string::npos)
    {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end - at);
        UIFrame frame;
        int paused = 0, settings = 0;
        float slider = 0.0f;
        std::sscanf(line.c_str(), "  uirun frame %d time %f paused %d settings %d slider %f message %d", &frame.frame,
                    &frame.timeScale, &paused, &settings, &slider, &frame.message);
        const size_t quote = line.find('\'');
        frame.text = line.substr(quote + 1, line.rfind('\'') - quote - 1);
        std::sscanf(line.c_str() + line.rfind(" hint "), " hint %d", &frame.hint);
        frames.push_back(frame);
        at = end;
    }
    return frames;
}

TEST_F(UIRunTests, AMessageIsTypedAndHintOnesFreezeEndsWithATapOnItsOverlaysButton)
{
    // The stage starts at game-scene frame 5; the UI gets its canvas at 6, a
    // message opens at 310 and hint 1 at 380; tick 840 (frame 421) taps the
    // middle of the screen, where hint C's close button lies.
    const GameRunResult run =
        Run("message-hint", "#840 touch 1 began 187 333\n#844 touch 1 ended 187 333\n", "-frames 450",
            "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_STAGE=5 DEROZ_GAME_UI_RUN=\"6 ui;310 message;380 hint\"",
            R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.probeLog.find("  uirun ui up\n"), std::string::npos) << run.probeLog;
    EXPECT_NE(run.probeLog.find("  uirun touch at (374, 668) over UI 1\n"), std::string::npos);
    const std::vector<UIFrame> frames = UIFrames(run.probeLog);
    ASSERT_GT(frames.size(), 400u);

    int typedAt = -1, frozenAt = -1, thawedAt = -1, hiddenAt = -1;
    for (const UIFrame& frame : frames)
    {
        if (typedAt < 0 && frame.text == "Hello there")
            typedAt = frame.frame;
        if (frame.frame > 380 && frozenAt < 0 && frame.timeScale == 0.0f)
            frozenAt = frame.frame;
        if (frozenAt > 0 && thawedAt < 0 && frame.timeScale == 1.0f)
            thawedAt = frame.frame;
        if (thawedAt > 0 && hiddenAt < 0 && frame.hint == 0)
            hiddenAt = frame.frame;
    }
    // The box fades in over 0.2 s and types its 11 characters at 0.02 s each.
    EXPECT_GE(typedAt, 315);
    EXPECT_LE(typedAt, 330);
    // Hint 1 freezes half a second after it shows (15 frames); the tap's
    // frame unfreezes at once, and the overlay goes 0.5 s later.
    EXPECT_GE(frozenAt, 393);
    EXPECT_LE(frozenAt, 397);
    EXPECT_GE(thawedAt, 420);
    EXPECT_LE(thawedAt, 424);
    EXPECT_GT(hiddenAt, thawedAt);
    EXPECT_LE(hiddenAt, thawedAt + 17);
}
} // namespace
