// The game UI played headless by deroz-game-run during a stage, by taps on
// the built scene's controls: the pause with its settings written into the
// preferences and the music's volume, the resume, a message typed and closed
// by a tap, and hint 1's freeze released by a tap on its overlay's button.

#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Game/Run/GameRunTest.h"

namespace
{
class UIRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameRunData("ui-run"); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

struct UIFrame
{
    int frame = -1;
    float timeScale = -1.0f;
    int paused = -1;
    int settings = -1;
    int hint = -1;
    int message = -1;
    float slider = -1.0f;
    // The music source's state in the same probe frame.
    int musicPlaying = -1;
    std::string text;
};

std::vector<UIFrame> UIFrames(const std::vector<std::string>& probeFrames)
{
    std::vector<UIFrame> frames;
    for (const std::string& block : probeFrames)
    {
        const size_t at = block.find("  uirun frame ");
        if (at == std::string::npos)
            continue;
        const std::string line = block.substr(at, block.find('\n', at) - at);
        UIFrame frame;
        std::sscanf(line.c_str(), "  uirun frame %d time %f paused %d settings %d slider %f message %d", &frame.frame,
                    &frame.timeScale, &frame.paused, &frame.settings, &frame.slider, &frame.message);
        const size_t quote = line.find('\'');
        frame.text = line.substr(quote + 1, line.rfind('\'') - quote - 1);
        std::sscanf(line.c_str() + line.rfind(" hint "), " hint %d", &frame.hint);
        const size_t music = block.find("  audio Managers clip GameMusic ");
        if (music != std::string::npos)
            std::sscanf(block.c_str() + block.find(" playing ", music), " playing %d", &frame.musicPlaying);
        frames.push_back(frame);
    }
    return frames;
}

// The stored preference's value (as a float), or -1 when prefs.json lacks it.
float StoredPreference(const std::string& prefs, const std::string& key)
{
    const size_t at = prefs.find("\"" + key + "\"");
    float value = -1.0f;
    if (at != std::string::npos)
        std::sscanf(prefs.c_str() + prefs.find("\"value\":", at), "\"value\": %f", &value);
    return value;
}

// Where the built game UI's controls lie, in the events file's points (375 x
// 667 from the top left): the pause button at the top right; on the pause
// panel resume, settings and (in the settings) the music slider's row, the
// background motion and second drag option toggles and back; the message
// box across the upper middle; hint 1's tip button in the middle.
TEST_F(UIRunTests, TapsPauseSetTheMusicAndTwoOptionsInTheSettingsResumeCloseAMessageAndEndHintOnesFreeze)
{
    // The stage starts at game-scene frame 5; tick t lands in frame t / 2 + 1.
    // Tick 600 taps pause (frame 301), 620 settings, 640 to 670 drag the
    // music slider, 680 and 690 tap the two toggles, 700 back, 720 resume
    // (frame 361). A message opens at frame 420 and tick 920 (frame 461)
    // taps its box; hint 1 shows at frame 480 and tick 1040 (frame 521) taps
    // its overlay's button.
    constexpr const char* kTaps = "#600 touch 1 began 345 50\n"
                                  "#602 touch 1 ended 345 50\n"
                                  "#620 touch 1 began 187 307\n"
                                  "#622 touch 1 ended 187 307\n"
                                  "#640 touch 2 began 100 113\n"
                                  "#650 touch 2 moved 200 113\n"
                                  "#660 touch 2 moved 262 113\n"
                                  "#670 touch 2 ended 262 113\n"
                                  "#680 touch 1 began 103 273\n"
                                  "#682 touch 1 ended 103 273\n"
                                  "#690 touch 1 began 272 327\n"
                                  "#692 touch 1 ended 272 327\n"
                                  "#700 touch 1 began 187 574\n"
                                  "#702 touch 1 ended 187 574\n"
                                  "#720 touch 1 began 187 227\n"
                                  "#722 touch 1 ended 187 227\n"
                                  "#920 touch 1 began 187 554\n"
                                  "#924 touch 1 ended 187 554\n"
                                  "#1040 touch 1 began 187 333\n"
                                  "#1044 touch 1 ended 187 333\n";
    const GameRunResult run =
        Run("ui", kTaps, "-frames 560",
            "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_STAGE=5 DEROZ_GAME_UI_RUN=\"420 message;480 hint\"",
            R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}, )"
            R"("MusicVolume": {"type": "float", "value": 0.2}, "BackgroundMotion": {"type": "int", "value": 1}, )"
            R"("DragControl": {"type": "int", "value": 0}}})");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("NullReferenceException"), std::string::npos) << run.output;
    const std::vector<UIFrame> frames = UIFrames(ProbeFrames(run.probeLog, "frame "));
    ASSERT_GT(frames.size(), 550u);
    const auto at = [&frames](const int frame)
    {
        for (const UIFrame& each : frames)
        {
            if (each.frame == frame)
                return each;
        }
        ADD_FAILURE() << "no UI line for frame " << frame;
        return UIFrame{};
    };
    // Each tap lands on its control.
    for (const char* const hit : {"PauseButton", "SettingsButton", "MusicVolume", "BackgroundMotion", "TwoWayB",
                                  "BackButton", "ResumeButton", "MessagePanel", "TutorialTipButton"})
        EXPECT_NE(run.probeLog.find(std::string(" hit ") + hit + "\n"), std::string::npos) << hit;

    // Before the tap the run plays; the pause's release stops the clock and
    // the music and shows the main group; the settings tap swaps the groups.
    EXPECT_EQ(at(300).timeScale, 1.0f);
    EXPECT_EQ(at(300).musicPlaying, 1);
    EXPECT_EQ(at(300).hint, 0) << "the scene writes the hint overlays hidden";
    EXPECT_EQ(at(300).paused + at(300).settings, 0);
    const UIFrame paused = at(303);
    EXPECT_EQ(paused.timeScale, 0.0f);
    EXPECT_EQ(paused.paused, 1);
    EXPECT_EQ(paused.musicPlaying, 0);
    EXPECT_EQ(paused.settings, 0);
    EXPECT_NEAR(paused.slider, 0.2f, 0.001f);
    EXPECT_EQ(at(313).settings, 1);
    // The drag moves the slider while the clock stands still; back and
    // resume restore the clock and the music.
    const UIFrame dragged = at(340);
    EXPECT_EQ(dragged.timeScale, 0.0f);
    EXPECT_GT(dragged.slider, 0.6f);
    EXPECT_EQ(at(353).settings, 0);
    EXPECT_EQ(at(353).paused, 1);
    const UIFrame resumed = at(363);
    EXPECT_EQ(resumed.timeScale, 1.0f);
    EXPECT_EQ(resumed.paused, 0);
    EXPECT_EQ(resumed.musicPlaying, 1);

    // The settings wrote the preferences: the slider's last value, the
    // background motion toggled off, the second drag option on. The music
    // plays at the stored volume times the player's base 0.6.
    const std::string prefs = ReadPrefs(run);
    EXPECT_NEAR(StoredPreference(prefs, "MusicVolume"), dragged.slider, 0.001f) << prefs;
    EXPECT_EQ(StoredPreference(prefs, "BackgroundMotion"), 0.0f) << prefs;
    EXPECT_EQ(StoredPreference(prefs, "DragControl"), 1.0f) << prefs;
    char volume[64];
    std::snprintf(volume, sizeof(volume), "volume %.3f playing 1", 0.6f * dragged.slider);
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
