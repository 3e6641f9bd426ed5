// The player run headless on the sample level with a behaviour that reports
// the touches scripts read, driven by an events file.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Two fingers over a few frames: one taps and slides, one holds still, one
// begins and ends between two frames; all in the engine view's points.
constexpr const char* kTouchEvents = "#20 touch 1 began 100 200\n"
                                     "#21 touch 1 moved 110 190\n"
                                     "#21 touch 2 began 10 10 2\n"
                                     "#21 touch 1 moved 120 180\n"
                                     "#23 touch 1 ended 120 180\n"
                                     "#23 touch 2 moved 20 30 2 0.5\n"
                                     "#24 touch 2 ended 20 30 2\n"
                                     "#25 touch 3 began 0 0\n"
                                     "#25 touch 3 ended 375 667\n";

// The sample level runs at 30 frames per second: a frame every second tick.
// Ticks 21 and 23 fold into the frames of ticks 22 and 24; touch 3 begins
// and ends before one frame and is seen over two, in the slot touch 1 freed.
constexpr const char* kExpectedProbeLog = R"(InputProbe frame 12 touchCount 1
InputProbe touch 0 finger 0 phase 0 position (200, 934) raw (100, 200) delta (0, 0) time 0.0000 taps 1 pressure 1
InputProbe frame 13 touchCount 2
InputProbe touch 0 finger 0 phase 1 position (240, 974) raw (120, 180) delta (40, 40) time 0.0167 taps 1 pressure 1
InputProbe touch 1 finger 1 phase 0 position (20, 1314) raw (10, 10) delta (0, 0) time 0.0000 taps 2 pressure 1
InputProbe frame 14 touchCount 2
InputProbe touch 0 finger 0 phase 3 position (240, 974) raw (120, 180) delta (0, 0) time 0.0333 taps 1 pressure 1
InputProbe touch 1 finger 1 phase 3 position (40, 1274) raw (20, 30) delta (20, -40) time 0.0500 taps 2 pressure 1
InputProbe frame 15 touchCount 1
InputProbe touch 0 finger 0 phase 0 position (750, 0) raw (375, 667) delta (750, -1334) time 0.0000 taps 1 pressure 1
InputProbe frame 16 touchCount 1
InputProbe touch 0 finger 0 phase 3 position (750, 0) raw (375, 667) delta (0, 0) time 0.0000 taps 1 pressure 1
InputProbe frame 17 touchCount 0
)";

class TouchReplayTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite() { StartEngineForProgram("deroz_player_input_tests"); }

    void SetUp() override { MakePlayerFolder("TouchReplay"); }

    // The probe's lines of a run with these arguments.
    std::string RunProbe(const std::string& arguments) const
    {
        const PlayerRun run = RunPlayer(arguments);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::istringstream lines(run.output);
        std::string probe;
        for (std::string line; std::getline(lines, line);)
        {
            if (line.rfind("InputProbe ", 0) == 0)
                probe += line + "\n";
        }
        return probe;
    }
};

TEST_F(TouchReplayTests, AHeadlessRunReportsTheTouchesOfItsEventsFile)
{
    PlayerDataDescription description = GetSamplePlayerData();
    // Touches only: the sample scene draws nothing this test reads.
    description.sampleShaderFolder.clear();
    description.rootObjects = 1;
    description.childrenPerRoot = 0;
    description.behaviourClass = "InputProbe";
    ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), description));
    const std::string events = (m_Folder / "touches.txt").string();
    std::ofstream(events) << kTouchEvents;

    const std::string log = RunProbe("-events " + events + " -frames 30");
    EXPECT_EQ(log, kExpectedProbeLog);
}
} // namespace
