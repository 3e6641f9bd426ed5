// The first-play tutorial played headless from a fresh start (no stored
// preferences: tutorial progress 0) to its finish: taps close its messages
// and the player's move ends the movement wait.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Game/Run/GameRunTest.h"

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
                    "%d enemy %d state %d progress %d",
                    &tutorial.step, &tutorial.running, &tutorial.timeScale, message, &tutorial.tips[0],
                    &tutorial.tips[1], &tutorial.tips[2], &tutorial.screen, &tutorial.x, &tutorial.y, &tutorial.kills,
                    &tutorial.enemy, &tutorial.state, &tutorial.progress) == 14;
    tutorial.message = message;
    return tutorial;
}

class TutorialRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameData("tutorial-run", GameRunData()); }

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

// The run goes as far as the built scene lets it: message 1's tap starts
// the intro, whose walk-in brings the player to (-5.3, -0.39) held inside the
// view before message 2; its tap starts the movement wait, the finger's drag
// shows tip 1, which hides 2 s later with the tutorial's screen, and message
// 3 follows 0.5 s after. The run ends with message 3 up: its close starts the kill practice,
// which raises in the built scene (see TutorialRunScripts.h).
TEST_F(TutorialRunTests, AFreshStartLeadsThroughTheIntroWalkInAndADraggedMoveToTheKillPracticesMessage)
{
    // At 30 frames a second, two ticks a frame: message 1 is typed by frame
    // 35, message 2 by frame 280 and message 3 about 4 s after the move.
    std::string events = Tap(100, 187, 220) + Tap(600, 187, 220);
    events += "#760 touch 2 began 100 150\n";
    for (int tick = 762; tick <= 780; tick += 2)
        events += "#" + std::to_string(tick) + " touch 2 moved " + std::to_string(100 + (tick - 760) * 6) + " 150\n";
    events += "#784 touch 2 ended 220 150\n";
    const GameRunResult run = Run("tutorial", events, "-frames 640",
                                  "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_UI_RUN=\"6 ui\" DEROZ_GAME_PROBE_TUTORIAL=log");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Exception"), std::string::npos) << run.output;
    EXPECT_EQ(SceneOrder(run.probeLog), "scene 0 Start\nscene 3 Game\n");

    const std::vector<TutorialFrame> frames = TutorialFrames(run.probeLog);
    ASSERT_GT(frames.size(), 500u) << run.probeLog;
    for (const TutorialFrame& frame : frames)
    {
        ASSERT_TRUE(frame.found) << run.probeLog;
        EXPECT_EQ(frame.running, 1);
        EXPECT_EQ(frame.timeScale, 1.0f) << "nothing freezes before the kill";
        EXPECT_EQ(frame.state, 0) << "the tutorial leaves the scene's state alone";
    }
    // A fresh start: progress 0, message 1 over the shown screen, the player
    // where the scene placed it.
    const size_t first = FirstFrom(frames, 0, [](const TutorialFrame& f) { return f.message == "m1"; });
    ASSERT_LT(first, frames.size());
    EXPECT_EQ(frames[first].progress, 0);
    EXPECT_EQ(frames[first].step, 0);
    EXPECT_EQ(frames[first].screen, 1);
    const float startX = frames[first].x;

    // Message 1's tap; the walk-in ends before message 2, at the edge of the
    // run's narrow view (half width 2.81), where following holds the player.
    const size_t closed = FirstFrom(frames, first, [](const TutorialFrame& f) { return f.message == "-"; });
    const size_t second = FirstFrom(frames, closed, [](const TutorialFrame& f) { return f.message == "m2"; });
    ASSERT_LT(second, frames.size()) << run.probeLog;
    EXPECT_NEAR(frames[second].x, -2.81f, 0.01f);
    EXPECT_NEAR(frames[second].y, -0.39f, 0.01f);
    EXPECT_NE(startX, frames[second].x);
    // The intro: message 2 comes 6 s after message 1's close (3 s to the
    // walk-in, 3 more to the message).
    const size_t typing = FirstFrom(frames, closed, [](const TutorialFrame& f) { return f.message != "-"; });
    EXPECT_NEAR(double(typing - closed), 180.0, 4.0);

    // Message 2's tap: the movement wait. Without a finger nothing moves the
    // player and the wait holds until the drag at frame 380.
    const size_t waiting = FirstFrom(frames, second, [](const TutorialFrame& f) { return f.step == 1; });
    ASSERT_LT(waiting, frames.size()) << run.probeLog;
    EXPECT_EQ(frames[waiting].message, "-");
    EXPECT_EQ(frames[waiting].tips[0], 0);
    const size_t moved = FirstFrom(frames, waiting, [](const TutorialFrame& f) { return f.step != 1; });
    ASSERT_LT(moved, frames.size()) << run.probeLog;
    EXPECT_GT(moved, waiting + 60) << "the wait ended without a finger";
    for (size_t index = waiting; index + 1 < moved; ++index)
        EXPECT_EQ(frames[index].x, frames[waiting].x) << "the player moved by itself at " << index;
    // Past one unit of the drag the wait ends under tip 1.
    EXPECT_GT(std::fabs(frames[moved].x - frames[waiting].x), 1.0f);
    const size_t tipOne = FirstFrom(frames, moved, [](const TutorialFrame& f) { return f.tips[0] == 1; });
    ASSERT_LT(tipOne, moved + 3) << run.probeLog;
    EXPECT_EQ(frames[tipOne].tips[1] + frames[tipOne].tips[2], 0) << "only tip 1";
    // 2 s later the screen hides and tip 1 fades.
    const size_t hidden = FirstFrom(frames, moved, [](const TutorialFrame& f) { return f.screen == 0; });
    EXPECT_NEAR(double(hidden - moved), 60.0, 3.0);
    const size_t tipGone = FirstFrom(frames, hidden, [](const TutorialFrame& f) { return f.tips[0] == 0; });
    ASSERT_LT(tipGone, frames.size());
    // Message 3 0.5 s after the hide, and up to the run's end.
    const size_t third = FirstFrom(frames, hidden, [](const TutorialFrame& f) { return f.message != "-"; });
    EXPECT_NEAR(double(third - hidden), 15.0, 3.0);
    EXPECT_EQ(FirstFrom(frames, third, [](const TutorialFrame& f) { return f.message == "m3"; }) < frames.size(), true);
    EXPECT_EQ(frames.back().message, "m3");
    EXPECT_EQ(frames.back().step, 0);
    EXPECT_EQ(frames.back().kills, 0);
    EXPECT_EQ(frames.back().enemy, 0) << "no enemy before message 3's close";
}
} // namespace
