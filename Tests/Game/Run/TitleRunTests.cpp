// The title scene played headless: taps on its settings toggles land in the
// stored preferences, a tap on its start button moves the game on through
// the loading scene to the game scene, and an older version's preferences
// are migrated as the title starts.

#include <string>

#include "Tests/Game/Run/GameRunTest.h"
#include "Tests/Support/GoldenImage.h"

namespace
{
// The title's tappable controls in the engine view's points (the 375 x 667
// view shows 5 units above and below the middle): the touch offset toggle
// at (0, -2), the two-way option's off toggle at (-1.25, -3) and the start
// button at (0, -0.5).
constexpr const char* kTitleTaps = "#4 touch 1 began 187 467\n"
                                   "#6 touch 1 ended 187 467\n"
                                   "#10 touch 2 began 104 534\n"
                                   "#12 touch 2 ended 104 534\n"
                                   "#16 touch 3 began 187 367\n"
                                   "#18 touch 3 ended 187 367\n";

class TitleRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameRunData("title-run"); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

TEST_F(TitleRunTests, SettingsTapsLandInThePreferencesAndTheStartButtonLeadsThroughTheLoadingSceneToTheGame)
{
    const std::string picture = (RunFolder("taps") / "title.png").string();
    const GameRunResult run = Run("taps", kTitleTaps, "-frames 100 -screenshot " + picture + " -screenshot-frame 30");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(SceneOrder(run.probeLog), "scene 0 Start\nscene 1 Title\nscene 2 Loading\nscene 3 Game\n")
        << run.probeLog;

    // The start at tick 18 (frame 11) loads the loading scene a second later.
    const std::vector<std::string> title = ProbeFrames(run.probeLog, "frame 40 ");
    ASSERT_EQ(title.size(), 1u);
    EXPECT_NE(title[0].find(" scene 1 Title\n"), std::string::npos) << title[0];
    const std::vector<std::string> loading = ProbeFrames(run.probeLog, "frame 42 ");
    ASSERT_EQ(loading.size(), 1u);
    EXPECT_NE(loading[0].find(" scene 2 Loading\n"), std::string::npos) << loading[0];

    // The first launch's defaults with the two taps over them.
    const std::string prefs = ReadPrefs(run);
    EXPECT_EQ(StoredValue(prefs, "TouchOffset"), "1") << prefs;
    EXPECT_EQ(StoredValue(prefs, "DragControl"), "0") << prefs;
    EXPECT_EQ(StoredValue(prefs, "SettingsVersion"), "32") << prefs;
    EXPECT_EQ(StoredValue(prefs, "TutorialProgress"), "0") << prefs;
    EXPECT_EQ(StoredValue(prefs, "QualityLevel"), "2") << prefs;
    EXPECT_EQ(StoredValue(prefs, "MusicVolume"), "1.0") << prefs;

    // Each toggle's caption lies on the toggle and lights up in gold while
    // it is on: the touch offset and the two-way option's off (left hand),
    // not its on (right hand).
    GoldenImage shot;
    std::string error;
    ASSERT_TRUE(ReadGoldenPng(picture, shot, error)) << error;
    const float unit = 0.1f * float(shot.height) / float(shot.width);
    struct Lit
    {
        float x;
        float y;
        bool lit;
    };
    for (const Lit& toggle : {Lit{0.0f, -2.0f, true}, Lit{-1.25f, -3.0f, true}, Lit{1.25f, -3.0f, false}})
    {
        const float middle = 0.5f + toggle.x * unit;
        const float row = 0.5f + 0.1f * toggle.y;
        const float gold = ColourShare(shot, middle - 0.5f * unit, row - 0.03f, middle + 0.5f * unit, row + 0.03f,
                                       {{255, 209, 77}}, 40);
        if (toggle.lit)
            EXPECT_GT(gold, 0.02f) << "the toggle at " << toggle.x << ", " << toggle.y;
        else
            EXPECT_LT(gold, 0.002f) << "the toggle at " << toggle.x << ", " << toggle.y;
    }
}

TEST_F(TitleRunTests, AnOlderVersionsPreferencesAreMigratedAndTheTitleStaysWithoutATap)
{
    const std::string older = R"({"entries": {
        "SettingsVersion": {"type": "int", "value": 31},
        "TutorialProgress": {"type": "int", "value": 50},
        "BackgroundMotion": {"type": "int", "value": 0},
        "DragControl": {"type": "int", "value": 0},
        "MusicVolume": {"type": "float", "value": 0.5}}})";
    const GameRunResult run = Run("older", "", "-frames 40", "", older);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(SceneOrder(run.probeLog), "scene 0 Start\nscene 1 Title\n") << run.probeLog;
    const std::vector<std::string> frame = ProbeFrames(run.probeLog, "frame 20 ");
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_NE(frame[0].find("  audio TitleMusic clip TitleMusic volume 0.500 playing 1\n"), std::string::npos)
        << frame[0];

    const std::string prefs = ReadPrefs(run);
    EXPECT_EQ(StoredValue(prefs, "SettingsVersion"), "32") << prefs;
    EXPECT_EQ(StoredValue(prefs, "BackgroundMotion"), "1") << prefs;
    EXPECT_EQ(StoredValue(prefs, "DragControl"), "1") << prefs;
    EXPECT_EQ(StoredValue(prefs, "TutorialProgress"), "50") << prefs;
}
} // namespace
