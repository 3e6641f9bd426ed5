// The first-play tutorial played headless from a fresh start (no stored
// preferences: tutorial progress 0) to its finish: taps close its messages
// and the player's move ends the movement wait.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Game/Run/GameRunTest.h"
#include "Tests/Support/GoldenImage.h"

namespace
{
// One game-scene frame's tutorial line.
struct TutorialFrame
{
    bool found = false;
    int step = -1;
    int running = 0;
    float timeScale = 0.0f;
    std::string message;
    int tips[3] = {0, 0, 0};
    int screen = 0;
    float x = 0.0f;
    float y = 0.0f;
    int kills = 0;
    int enemy = 0;
    int state = 0;
    int progress = 0;
    int missiles = 0;
};

TutorialFrame ReadTutorialFrame(const std::string& frame)
{
    TutorialFrame tutorial;
    const size_t at = frame.find("  tutorial step ");
    char message[16] = "";
    tutorial.found =
        at != std::string::npos &&
        std::sscanf(frame.c_str() + at,
                    "  tutorial step %d running %d time %f message %15s tips %d %d %d screen %d player (%f, %f) kills "
                    "%d enemy %d state %d progress %d missiles %d",
                    &tutorial.step, &tutorial.running, &tutorial.timeScale, message, &tutorial.tips[0],
                    &tutorial.tips[1], &tutorial.tips[2], &tutorial.screen, &tutorial.x, &tutorial.y, &tutorial.kills,
                    &tutorial.enemy, &tutorial.state, &tutorial.progress, &tutorial.missiles) == 15;
    tutorial.message = message;
    return tutorial;
}

class TutorialRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameRunData("tutorial-run"); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;

public:
    static std::vector<std::string> Frames(const std::string& log) { return GameSceneFrames(log); }
};

// A tap of finger 1 at the screen point from the tick on (released 4 ticks
// later).
std::string Tap(const int tick, const int x, const int y)
{
    return "#" + std::to_string(tick) + " touch 1 began " + std::to_string(x) + " " + std::to_string(y) + "\n#" +
           std::to_string(tick + 4) + " touch 1 ended " + std::to_string(x) + " " + std::to_string(y) + "\n";
}

// The game-scene frames' tutorial lines, in order.
std::vector<TutorialFrame> TutorialFrames(const std::string& log)
{
    std::vector<TutorialFrame> frames;
    for (const std::string& frame : TutorialRunTests::Frames(log))
        frames.push_back(ReadTutorialFrame(frame));
    return frames;
}

// The first frame from `from` on where the condition holds; frames.size()
// when none does.
template <class Condition>
size_t FirstFrom(const std::vector<TutorialFrame>& frames, const size_t from, Condition condition)
{
    size_t index = from;
    while (index < frames.size() && !condition(frames[index]))
        ++index;
    return index;
}

// Events: a tap of finger 1 on the message box's band closes messages 1 and
// 2; a drag of finger 2 clear of the UI moves the player 1.8 units right;
// then taps close message 3, tip 2 (its overlay's button covers the screen)
// while the game is frozen and message 4; half a second into the wait for
// the missile launcher a tap on the item button (bottom right) uses the worn
// wing, and a last tap closes message 5. At 30 frames a second, two ticks a
// frame; game-scene frame f is about tick 2 (f - 9).
std::string TutorialEvents()
{
    std::string events = Tap(100, 187, 554) + Tap(600, 187, 554);
    events += "#760 touch 2 began 100 150\n";
    for (int tick = 762; tick <= 780; tick += 2)
        events += "#" + std::to_string(tick) + " touch 2 moved " + std::to_string(100 + (tick - 760) * 6) + " 150\n";
    events += "#784 touch 2 ended 220 150\n";
    for (const int tick : {1100, 1300, 1420})
        events += Tap(tick, 187, 554);
    return events + Tap(1520, 330, 614) + Tap(1900, 187, 554);
}

// The whole tutorial, each step in the order of the step chain's record:
// message 1's tap starts the intro, whose walk-in ends at (-5.3, -0.39) held
// inside the view before message 2; its tap starts the movement wait, which
// only the finger's drag ends, under tip 1; 2 s later the screen hides with
// tip 1 and message 3 follows. Its tap brings the practice enemy, which the
// player's own shots kill once hold-fire is off: tip 2 shows and freezes the
// game until its button's tap, and message 4 follows. Its tap brings the
// group and the wait for the missile launcher, which the tap on the item
// button (the equipped wing's missiles) ends with a salvo: tip 3 for 3 s, the
// boss and message 5, whose tap starts the
// cut-scene; its clip's end event finishes the tutorial, stores progress 50 and reloads
// the scene, which opens the menu.
TEST_F(TutorialRunTests, AFreshStartIsLedThroughEveryStepInOrderToTheFinishThatStoresFiftyAndReloadsTheScene)
{
    std::string probedTexts;
    for (int frame = 30; frame <= 1230; frame += 30)
        probedTexts += (probedTexts.empty() ? "" : ",") + std::to_string(frame);
    // A picture while tip 2 holds the game frozen.
    constexpr int kFrozenShot = 640;
    const std::string frozenShot = (RunFolder("tutorial") / "frozen.png").string();
    const GameRunResult run =
        Run("tutorial", TutorialEvents(),
            "-frames 1250 -screenshot " + frozenShot + " -screenshot-frame " + std::to_string(kFrozenShot),
            "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_TUTORIAL=log DEROZ_GAME_PROBE_TEXTS=" + probedTexts);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(SceneOrder(run.probeLog), "scene 0 Start\nscene 3 Game\n");
    EXPECT_EQ(run.probeLog.find("stand-in killed"), std::string::npos) << "the player's shots made the kill";
    EXPECT_EQ(StoredValue(ReadPrefs(run), "TutorialProgress"), "50");

    const std::vector<TutorialFrame> frames = TutorialFrames(run.probeLog);
    ASSERT_GT(frames.size(), 1200u) << run.probeLog;
    for (const TutorialFrame& frame : frames)
        ASSERT_TRUE(frame.found) << run.probeLog;
    const auto at = [&frames](const size_t from, auto condition) { return FirstFrom(frames, from, condition); };

    // A fresh start: progress 0, message 1 over the shown screen.
    const size_t first = at(0, [](const TutorialFrame& f) { return f.message == "m1"; });
    ASSERT_LT(first, frames.size());
    EXPECT_EQ(frames[first].progress, 0);
    EXPECT_EQ(frames[first].step, 0);
    EXPECT_EQ(frames[first].screen, 1);
    const float startX = frames[first].x;

    // Message 1's tap: the intro; message 2 comes 6 s later (3 s to the
    // walk-in, 3 more to the message), the walk-in ending at the edge of the
    // run's narrow view (half width 2.81), where following holds the player.
    const size_t closed = at(first, [](const TutorialFrame& f) { return f.message == "-"; });
    const size_t typing = at(closed, [](const TutorialFrame& f) { return f.message != "-"; });
    EXPECT_NEAR(double(typing - closed), 180.0, 4.0);
    const size_t second = at(closed, [](const TutorialFrame& f) { return f.message == "m2"; });
    ASSERT_LT(second, frames.size()) << run.probeLog;
    EXPECT_NEAR(frames[second].x, -2.81f, 0.01f);
    EXPECT_NEAR(frames[second].y, -0.39f, 0.01f);
    EXPECT_NE(startX, frames[second].x);

    // Message 2's tap: the movement wait. Without a finger nothing moves the
    // player; past one unit of the drag (frame 380) the wait ends under tip 1
    // alone.
    const size_t waiting = at(second, [](const TutorialFrame& f) { return f.step == 1; });
    ASSERT_LT(waiting, frames.size()) << run.probeLog;
    EXPECT_EQ(frames[waiting].message, "-");
    EXPECT_EQ(frames[waiting].tips[0], 0);
    const size_t moved = at(waiting, [](const TutorialFrame& f) { return f.step != 1; });
    ASSERT_LT(moved, frames.size()) << run.probeLog;
    EXPECT_GT(moved, waiting + 60) << "the wait ended without a finger";
    for (size_t index = waiting; index + 1 < moved; ++index)
        ASSERT_EQ(frames[index].x, frames[waiting].x) << "the player moved by itself at " << index;
    EXPECT_GT(std::fabs(frames[moved].x - frames[waiting].x), 1.0f);
    // Its overlay fades in from hidden over 0.5 s, past half within 0.3 s.
    const size_t tipOne = at(moved, [](const TutorialFrame& f) { return f.tips[0] == 1; });
    ASSERT_LT(tipOne, moved + 10) << run.probeLog;
    EXPECT_EQ(frames[tipOne].tips[1] + frames[tipOne].tips[2], 0) << "only tip 1";
    // 2 s later the screen hides and tip 1 fades; message 3 0.5 s after.
    const size_t hidden = at(moved, [](const TutorialFrame& f) { return f.screen == 0; });
    EXPECT_NEAR(double(hidden - moved), 60.0, 3.0);
    EXPECT_LT(at(hidden, [](const TutorialFrame& f) { return f.tips[0] == 0; }), hidden + 15);
    const size_t third = at(hidden, [](const TutorialFrame& f) { return f.message != "-"; });
    EXPECT_NEAR(double(third - hidden), 15.0, 3.0);
    const size_t thirdTyped = at(third, [](const TutorialFrame& f) { return f.message == "m3"; });
    ASSERT_LT(thirdTyped, frames.size()) << run.probeLog;

    // Message 3's tap: the kill practice, its enemy in view; the player's
    // shots kill it, tip 2 shows, the enemy is gone, and 0.5 s later the game
    // freezes.
    const size_t practice = at(thirdTyped, [](const TutorialFrame& f) { return f.step == 2; });
    ASSERT_LT(practice, frames.size()) << run.probeLog;
    EXPECT_EQ(frames[practice].message, "-");
    EXPECT_EQ(frames[practice].kills, 0);
    EXPECT_EQ(frames[practice].enemy, 1);
    const size_t killed = at(practice, [](const TutorialFrame& f) { return f.kills > 0; });
    ASSERT_LT(killed, frames.size()) << run.probeLog;
    EXPECT_GT(killed, practice + 30) << "hold-fire is released a second after the enemy comes";
    EXPECT_EQ(frames[killed].kills, 1);
    EXPECT_EQ(frames[killed].step, 0);
    // Tip 2's overlay fades in from hidden, past half within 0.3 s.
    const size_t tipTwo = at(killed, [](const TutorialFrame& f) { return f.tips[1] == 1; });
    EXPECT_LT(tipTwo, killed + 10) << "tip 2";
    EXPECT_EQ(frames[killed].enemy, 0);
    const size_t frozen = at(killed, [](const TutorialFrame& f) { return f.timeScale == 0.0f; });
    EXPECT_NEAR(double(frozen - killed), 15.0, 2.0);
    // Tip 2's button (the tap of frame 659): the game runs on, tip 2 hides
    // and message 4 follows 0.5 s later, the kill's 1 s delay having waited
    // through the freeze.
    const size_t thawed = at(frozen, [](const TutorialFrame& f) { return f.timeScale != 0.0f; });
    ASSERT_LT(thawed, frames.size()) << run.probeLog;
    EXPECT_GT(thawed, frozen + 20) << "frozen until the tap";
    for (size_t index = frozen; index < thawed; ++index)
        ASSERT_EQ(frames[index].message, "-") << "no message while frozen, at " << index;
    EXPECT_EQ(frames[thawed].timeScale, 1.0f);
    EXPECT_LT(at(thawed, [](const TutorialFrame& f) { return f.tips[1] == 0; }), thawed + 15);
    // Under tip 2 the frozen play shows dimmed behind its caption, not under
    // a white sheet.
    const std::vector<std::string> sceneFrames = Frames(run.probeLog);
    const auto frameNumber = [&sceneFrames](const size_t index)
    {
        int number = -1;
        std::sscanf(sceneFrames[index].c_str(), "frame %d", &number);
        return number;
    };
    EXPECT_LT(frameNumber(frozen), kFrozenShot);
    EXPECT_GT(frameNumber(thawed), kFrozenShot);
    GoldenImage frozenPicture;
    std::string error;
    ASSERT_TRUE(ReadGoldenPng(frozenShot, frozenPicture, error)) << error;
    EXPECT_LT(ColourShare(frozenPicture, 0.0f, 0.0f, 1.0f, 1.0f, {{255, 255, 255}}, 15), 0.1f);
    const size_t fourth = at(thawed, [](const TutorialFrame& f) { return f.message != "-"; });
    EXPECT_NEAR(double(fourth - thawed), 15.0, 3.0);
    const size_t fourthTyped = at(fourth, [](const TutorialFrame& f) { return f.message == "m4"; });
    ASSERT_LT(fourthTyped, frames.size()) << run.probeLog;

    // Message 4's tap: the group, and 1 s later the wait for the missile
    // launcher. The equipped kind-1 item fires it: the item button's tap
    // lets the salvo go, which shows tip 3 for 3 s; step 5 the next frame.
    EXPECT_NE(run.probeLog.find("tutorial kind-1 model WingModel"), std::string::npos) << run.probeLog;
    EXPECT_NE(run.probeLog.find("launcher 1"), std::string::npos) << run.probeLog;
    const size_t fourthClosed = at(fourthTyped, [](const TutorialFrame& f) { return f.message == "-"; });
    const size_t signal = at(fourthClosed, [](const TutorialFrame& f) { return f.step == 3; });
    ASSERT_LT(signal, frames.size()) << run.probeLog;
    EXPECT_NEAR(double(signal - fourthClosed), 30.0, 3.0);
    const size_t fired = at(signal, [](const TutorialFrame& f) { return f.step != 3; });
    ASSERT_LT(fired, frames.size()) << run.probeLog;
    EXPECT_GE(fired, signal + 10) << "the wait holds until the tap";
    for (size_t index = signal; index < fired; ++index)
        ASSERT_EQ(frames[index].missiles, 0) << index;
    // The tap's click can come before the tutorial's frame, which moves on to
    // step 5 at once.
    EXPECT_TRUE(frames[fired].step == 4 || frames[fired].step == 5) << frames[fired].step;
    const size_t salvo = at(fired, [](const TutorialFrame& f) { return f.missiles == 3; });
    EXPECT_LT(salvo, fired + 12) << "three missiles 0.1 s apart" << run.probeLog;
    const size_t tipThree = at(fired, [](const TutorialFrame& f) { return f.tips[2] == 1; });
    ASSERT_LT(tipThree, fired + 10) << "faded in from hidden\n" << run.probeLog;
    EXPECT_EQ(frames[tipThree].tips[0] + frames[tipThree].tips[1], 0) << "only tip 3";
    EXPECT_EQ(frames[at(signal, [](const TutorialFrame& f) { return f.step == 5; })].step, 5);
    const size_t tipThreeGone = at(tipThree, [](const TutorialFrame& f) { return f.tips[2] == 0; });
    EXPECT_NEAR(double(tipThreeGone - tipThree), 95.0, 8.0) << "3 s and the fade";

    // Message 5 (the boss's glide), whose tap starts the cut-scene; 6.1 s
    // later the tutorial stops and finishes: progress 50 and the scene
    // loaded again, which opens the menu.
    const size_t fifth = at(tipThreeGone, [](const TutorialFrame& f) { return f.message == "m5"; });
    ASSERT_LT(fifth, frames.size()) << run.probeLog;
    const size_t fifthClosed = at(fifth, [](const TutorialFrame& f) { return f.message == "-"; });
    const size_t finished = at(fifthClosed, [](const TutorialFrame& f) { return f.progress == 50; });
    ASSERT_LT(finished, frames.size()) << run.probeLog;
    EXPECT_NEAR(double(finished - fifthClosed), 183.0, 4.0);
    // The cut-scene root's clip, whose end event finishes the tutorial.
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    EXPECT_NE(std::find(animators.begin(), animators.end(), "animator CutSceneRoot state CutScene"), animators.end())
        << run.probeLog;
    // The tutorial's start shows the HUD through the game UI's Animator.
    EXPECT_NE(std::find(animators.begin(), animators.end(), "animator GameUI state ShowHud"), animators.end())
        << run.probeLog;
    EXPECT_EQ(frames[finished].running, 0) << "purchases cost coins again";
    ASSERT_LT(finished + 10, frames.size());
    EXPECT_EQ(frames[finished + 10].state, 1) << "the reloaded scene opens the menu";
    EXPECT_EQ(frames[finished + 10].kills, 0);
    EXPECT_EQ(frames.back().progress, 50);

    // Until the finish: running, the scene's state left alone, time frozen
    // only under tip 2.
    for (size_t index = first; index < finished; ++index)
    {
        ASSERT_EQ(frames[index].running, 1) << index;
        ASSERT_EQ(frames[index].state, 0) << index;
        ASSERT_EQ(frames[index].timeScale, index >= frozen && index < thawed ? 0.0f : 1.0f) << index;
    }

    // A message without a portrait (the steps') has its title and line in
    // the middle of the box; with the guide's portrait they move right of it.
    int centred = 0;
    int beside = 0;
    for (const std::string& probed : ProbeFrames(run.probeLog, "frame "))
    {
        const bool portrait = probed.find("\n  portrait shown") != std::string::npos;
        std::istringstream lines(probed);
        for (std::string line; std::getline(lines, line);)
        {
            ProbedText text;
            if (!ReadProbedText(line, text) || text.glyphs == 0 ||
                (text.name != "MessageLine" && text.name != "MessageTitle"))
                continue;
            EXPECT_TRUE(text.box) << line;
            if (portrait)
            {
                EXPECT_GT(text.middle, 10.0f) << line;
                ++beside;
            }
            else
            {
                EXPECT_LT(std::fabs(text.middle), 2.0f) << line;
                ++centred;
            }
        }
    }
    EXPECT_GT(centred, 0) << "no message without a portrait probed";
    EXPECT_GT(beside, 0) << "no message with a portrait probed";

    // Tips 1 and 3 leave the play running and say what the player did: each
    // shows its caption, within its box, on a band.
    for (const char* const caption : {"MovedTipCaption", "MissileTipCaption"})
    {
        int shown = 0;
        for (const std::string& probed : ProbeFrames(run.probeLog, "frame "))
        {
            std::istringstream lines(probed);
            for (std::string line; std::getline(lines, line);)
            {
                ProbedText text;
                if (!ReadProbedText(line, text) || text.name != caption || text.glyphs == 0)
                    continue;
                EXPECT_TRUE(text.inside) << line;
                EXPECT_TRUE(text.box) << line;
                ++shown;
            }
        }
        EXPECT_GT(shown, 0) << caption << " never shown\n" << run.probeLog;
    }
}
} // namespace
