// The game scene's background and scenery played headless by deroz-game-run
// at a stored quality level: its layers, the camera drifting with the
// finger's target, pieces recycled, the spawner, the chain and the
// quality-switched objects, and the object count staying flat.

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Game/Run/GameRunTest.h"

namespace
{
// Play begins at game-scene frame 5 (no stage, so none ends the run); the
// player glides in, then a finger lands mid-screen at tick 300, moves up
// and right and lifts: the input's target ends near (1.95, 1.67).
constexpr const char* kFingerEvents = "#300 touch 1 began 187 333\n"
                                      "#340 touch 1 moved 300 200\n"
                                      "#400 touch 1 ended 300 200\n";

std::string QualityPrefs(const int quality)
{
    // The body follows the finger's target: the scene's start writes the
    // first launch's drag control (on) only where none is stored.
    return R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}, "DragControl": {"type": "int", "value": 0}, )"
           R"("QualityLevel": {"type": "int", "value": )" +
           std::to_string(quality) + "}}}";
}

// One logged scenery frame.
struct SceneryFrame
{
    int frame = 0;
    int layers = -1;
    std::string layerNames;
    int pieces = 0;
    long long recycled = 0;
    int orderMax = 0;
    float cameraX = 0, cameraY = 0, targetX = 0, targetY = 0;
    float chainX = 0;
    std::string qualityObjects;
    bool spawner = false;
    bool overlay = false;
    int objects = 0;
};

std::string LineAfter(const std::string& text, const std::string& prefix)
{
    const size_t at = text.find(prefix);
    if (at == std::string::npos)
        return "";
    const size_t end = text.find('\n', at);
    return text.substr(at + prefix.size(), end - at - prefix.size());
}

// The scenery frames among the probe's frames.
std::vector<SceneryFrame> SceneryFrames(const std::vector<std::string>& probeFrames)
{
    std::vector<SceneryFrame> frames;
    for (const std::string& text : probeFrames)
    {
        if (text.find("  scenery layers ") == std::string::npos)
            continue;
        SceneryFrame frame;
        std::sscanf(text.c_str(), "frame %d", &frame.frame);
        std::sscanf(LineAfter(text, "  scenery layers ").c_str(), "%d", &frame.layers);
        const std::string names = LineAfter(text, "  scenery quality ");
        frame.layerNames = names.substr(names.find("layers") + std::string("layers").size());
        std::sscanf(LineAfter(text, "  scenery pieces ").c_str(), "%d recycled %lld order max %d", &frame.pieces,
                    &frame.recycled, &frame.orderMax);
        std::sscanf(LineAfter(text, "  scenery camera ").c_str(), "(%f, %f) target (%f, %f)", &frame.cameraX,
                    &frame.cameraY, &frame.targetX, &frame.targetY);
        std::sscanf(LineAfter(text, "  scenery chain ").c_str(), "(%f", &frame.chainX);
        frame.qualityObjects = LineAfter(text, "  scenery quality objects ");
        frame.spawner = text.find("  scenery spawner live ") != std::string::npos;
        frame.overlay = text.find("  scenery overlay awake\n") != std::string::npos;
        std::sscanf(LineAfter(text, "  scenery objects ").c_str(), "%d", &frame.objects);
        frames.push_back(frame);
    }
    return frames;
}

// The spread of the object counts logged from the frame on.
int ObjectCountSpread(const std::vector<SceneryFrame>& frames, const int from)
{
    int low = 1 << 30;
    int high = -1;
    for (const SceneryFrame& frame : frames)
    {
        if (frame.frame < from)
            continue;
        low = std::min(low, frame.objects);
        high = std::max(high, frame.objects);
    }
    return high - low;
}

class SceneryRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameRunData("scenery-run"); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

TEST_F(SceneryRunTests, AtStoredQualityZeroAndTwoTheLayersFollowTheFingerRecycleAndTheCountStaysFlat)
{
    const struct
    {
        int quality;
        int layers;
        const char* names;
        const char* qualityObjects;
    } cases[] = {
        {0, 1, " BackgroundLayer1@0", "low 0 high 0"},
        {2, 3, " BackgroundLayer1@0 BackgroundLayer2@2 BackgroundLayer3@4", "low 1 high 1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.quality);
        const GameRunResult run =
            Run("quality-" + std::to_string(c.quality), kFingerEvents, "-frames 450",
                "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_SCENERY_PLAY=5 DEROZ_GAME_PROBE_SCENERY=30",
                QualityPrefs(c.quality));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ASSERT_NE(run.probeLog.find("  scenery play\n"), std::string::npos) << run.probeLog;
        const std::vector<SceneryFrame> frames = SceneryFrames(ProbeFrames(run.probeLog, "frame "));
        ASSERT_GE(frames.size(), 10u) << run.probeLog;
        const SceneryFrame& first = frames.front();
        const SceneryFrame& last = frames.back();

        // The layers of the level, with the spawner, the overlay and the
        // quality-switched objects as the level shows them.
        for (const SceneryFrame& frame : frames)
        {
            EXPECT_EQ(frame.layers, c.layers) << "frame " << frame.frame;
            EXPECT_EQ(frame.layerNames, c.names) << "frame " << frame.frame;
            EXPECT_EQ(frame.qualityObjects, c.qualityObjects) << "frame " << frame.frame;
            EXPECT_TRUE(frame.spawner && frame.overlay) << "frame " << frame.frame;
            EXPECT_GT(frame.pieces, 0) << "frame " << frame.frame;
            EXPECT_LT(frame.orderMax, 1000) << "kind-2 orders stay in their band";
        }

        // The camera drifts against the target: a quarter of its x and a
        // fifth of its y, once the easing has settled.
        EXPECT_GT(last.targetX, 1.5f) << "the finger moved the target";
        EXPECT_NEAR(last.cameraX, -0.25f * last.targetX, 0.05f);
        EXPECT_NEAR(last.cameraY, -0.2f * last.targetY, 0.05f);
        EXPECT_NEAR(first.cameraX, -0.25f * first.targetX, 0.05f) << "the target before the finger";

        // Pieces leaving the view come back on the right; the chain drifts
        // right; the scene's object count stays within the spawner's comings
        // and goings after the warm-up (the player's weapon fills its shots'
        // pool in the first seconds of play).
        EXPECT_GT(last.recycled, first.recycled);
        EXPECT_GT(last.chainX, first.chainX);
        EXPECT_LE(ObjectCountSpread(frames, 250), 3) << run.probeLog;
        // Near the edge, before it drifts, the chain's trigger plays its Animator's state.
        const std::vector<std::string> animators = AnimatorLines(run.probeLog);
        EXPECT_NE(std::find(animators.begin(), animators.end(), "animator EdgeChain state Arrived"), animators.end())
            << run.probeLog;
    }
}

TEST_F(SceneryRunTests, TenThousandFramesAtQualityTwoKeepTheObjectCountAndSortingOrdersFlat)
{
    const GameRunResult run =
        Run("soak", kFingerEvents, "-frames 10000",
            "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_PROBE_SCENERY_PLAY=5 DEROZ_GAME_PROBE_SCENERY=500", QualityPrefs(2));
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    const std::vector<SceneryFrame> frames = SceneryFrames(ProbeFrames(run.probeLog, "frame "));
    ASSERT_GE(frames.size(), 18u);
    EXPECT_GE(frames.back().frame, 9500);
    int orderMax = 0;
    for (const SceneryFrame& frame : frames)
    {
        EXPECT_EQ(frame.layers, 3) << "frame " << frame.frame;
        orderMax = std::max(orderMax, frame.orderMax);
    }
    EXPECT_LT(orderMax, 1000) << "kind-2 orders wrap inside their band";
    EXPECT_LE(ObjectCountSpread(frames, 1000), 3) << run.probeLog;
    EXPECT_GT(frames.back().recycled, frames[frames.size() / 2].recycled) << "still recycling at the end";
}
} // namespace
