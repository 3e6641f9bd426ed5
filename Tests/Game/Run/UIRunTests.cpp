// The game UI played headless by deroz-game-run during a stage: the music
// slider dragged into the preferences and the music's volume, a message typed
// and closed by a tap, and hint 1's freeze released by a tap on its overlay's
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
    float slider = -1.0f;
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
        std::sscanf(line.c_str(), "  uirun frame %d time %f paused %d settings %d slider %f message %d", &frame.frame,
                    &frame.timeScale, &paused, &settings, &frame.slider, &frame.message);
        const size_t quote = line.find('\'');
        frame.text = line.substr(quote + 1, line.rfind('\'') - quote - 1);
        std::sscanf(line.c_str() + line.rfind(" hint "), " hint %d", &frame.hint);
        frames.push_back(frame);
        at = end;
    }
    return frames;
}

TEST_F(UIRunTests, TheMusicSliderDragsIntoThePreferencesAMessageClosesOnATapAndHintOnesButtonEndsItsFreeze)
{
    // The stage starts at game-scene frame 5 and the UI gets its canvas at 6.
    // Ticks 680 to 710 drag along the music slider (the middle band); a
    // message opens at frame 420 and tick 920 (frame 461) taps its box; hint 1
    // shows at frame 480 and tick 1040 (frame 521) taps its overlay, whose
    // scene button (the tutorial's tip button) hides it.
    constexpr const char* kTaps = "#680 touch 2 began 100 333\n"
                                  "#690 touch 2 moved 200 333\n"
                                  "#700 touch 2 moved 262 333\n"
                                  "#710 touch 2 ended 262 333\n"
                                  "#920 touch 1 began 187 220\n"
                                  "#924 touch 1 ended 187 220\n"
                                  "#1040 touch 1 began 187 333\n"
                                  "#1044 touch 1 ended 187 333\n";
    const GameRunResult run =
        Run("ui", kTaps, "-frames 560",
            "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_STAGE=5 DEROZ_GAME_UI_RUN=\"6 ui;420 message;480 hint\"",
            // A stored music volume under the slider's middle: the scene's
            // start writes 1 where none is stored.
            R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}, )"
            R"("MusicVolume": {"type": "float", "value": 0.2}}})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_NE(run.probeLog.find("  uirun ui up\n"), std::string::npos) << run.probeLog;
    const std::vector<UIFrame> frames = UIFrames(run.probeLog);
    ASSERT_GT(frames.size(), 500u);

    // The drag moves the slider; its last value is the stored music volume
    // and the music source plays at it times the player's base 0.6.
    const float before = frames[300].slider;
    const float after = frames.back().slider;
    EXPECT_GT(after, before + 0.1f);
    float stored = -1.0f;
    const std::string prefs = ReadPrefs(run);
    const size_t key = prefs.find("\"MusicVolume\"");
    ASSERT_NE(key, std::string::npos) << prefs;
    std::sscanf(prefs.c_str() + prefs.find("\"value\":", key), "\"value\": %f", &stored);
    EXPECT_NEAR(stored, after, 0.001f);
    char volume[64];
    std::snprintf(volume, sizeof(volume), "volume %.3f playing 1", 0.6f * after);
    const std::vector<std::string> last = ProbeFrames(run.probeLog, "frame 560 ");
    ASSERT_EQ(last.size(), 1u);
    EXPECT_NE(last[0].find(std::string("  audio Managers clip GameMusic ") + volume), std::string::npos) << last[0];

    int typedAt = -1, closedAt = -1, frozenAt = -1, thawedAt = -1, hiddenAt = -1;
    for (const UIFrame& frame : frames)
    {
        if (typedAt < 0 && frame.text == "Hello there")
            typedAt = frame.frame;
        if (typedAt > 0 && closedAt < 0 && frame.message == 0)
            closedAt = frame.frame;
        if (frame.frame > 480 && frozenAt < 0 && frame.timeScale == 0.0f)
            frozenAt = frame.frame;
        if (frozenAt > 0 && thawedAt < 0 && frame.timeScale == 1.0f)
            thawedAt = frame.frame;
        if (thawedAt > 0 && hiddenAt < 0 && frame.hint == 0)
            hiddenAt = frame.frame;
    }
    // The box fades in over 0.2 s and types its 11 characters at 0.02 s
    // each; the tap closes it with its 0.15 s fade.
    EXPECT_GE(typedAt, 425);
    EXPECT_LE(typedAt, 440);
    EXPECT_GE(closedAt, 461);
    EXPECT_LE(closedAt, 470);
    // Hint 1 freezes half a second after it shows (15 frames); the tap's
    // frame unfreezes at once, and the overlay goes 0.5 s later.
    EXPECT_GE(frozenAt, 493);
    EXPECT_LE(frozenAt, 497);
    EXPECT_GE(thawedAt, 520);
    EXPECT_LE(thawedAt, 524);
    EXPECT_GT(hiddenAt, thawedAt);
    EXPECT_LE(hiddenAt, thawedAt + 17);
}
} // namespace
