// What a player run leaves in its process once it has shut down: the
// exit-time leak check stops every thread left, and one still running or
// exiting then can fault it.

#include <filesystem>
#include <fstream>
#include <string>

#include "Tests/Game/Run/GameRunTest.h"

namespace
{
class ShutdownRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameRunData("shutdown-run"); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

// The runs start the engine's threads: the loading thread (the title's
// start button leads through the loading scene to the game), the job
// workers, the mixer (a pooled sound), the frame-clocked WAV writer and the
// screenshot writer, or a device of one core without job workers. Shutdown
// stops and joins each one before the player returns.
TEST_F(ShutdownRunTests, ThePlayerJoinsEveryThreadItStartedBeforeItReturns)
{
    const std::string oneCore = (RunFolder("one-core-device") / "one-core.json").string();
    std::filesystem::create_directories(RunFolder("one-core-device"));
    std::ofstream(oneCore) << R"({"processorCount": 1})";
    constexpr const char* kTitleTapAndDrag = "#4 touch 2 began 187 367\n"
                                             "#6 touch 2 ended 187 367\n"
                                             "#200 touch 1 began 187 333\n"
                                             "#230 touch 1 ended 200 300\n";
    struct Case
    {
        const char* name;
        std::string arguments;
    };
    const Case cases[] = {
        {"threads", "-frames 130 -audio-wav " + (RunFolder("threads") / "run.wav").string() + " -screenshot " +
                        (RunFolder("threads") / "last.png").string()},
        {"one-core", "-frames 130 -device " + oneCore},
    };
    for (const Case& run : cases)
    {
        const GameRunResult result =
            Run(run.name, kTitleTapAndDrag, run.arguments, "DEROZ_GAME_PROBE_SOUND=PooledSound");
        ASSERT_EQ(result.exitCode, 0) << run.name << "\n" << result.output;
        const size_t objects = result.output.find("Objects alive after shutdown: 0\n");
        ASSERT_NE(objects, std::string::npos) << run.name << "\n" << result.output;
        EXPECT_NE(result.output.find("Threads left after shutdown: 0\n", objects), std::string::npos)
            << run.name << "\n"
            << result.output.substr(objects);
        EXPECT_EQ(SceneOrder(result.probeLog), "scene 0 Start\nscene 1 Title\nscene 2 Loading\nscene 3 Game\n")
            << run.name << "\n"
            << result.probeLog;
    }
}
} // namespace
