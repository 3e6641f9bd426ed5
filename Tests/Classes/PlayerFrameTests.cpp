// The sample scene rendered by the player process on Mesa: a frame of the
// camera, the meshes and the particle systems the data builder writes.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tests/Support/GoldenImage.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class PlayerFrameTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite() { StartEngineForProgram("deroz_player_frame_tests"); }

    void SetUp() override { MakePlayerFolder(::testing::UnitTest::GetInstance()->current_test_info()->name()); }

    // The sample data's frame of that number, 64 x 64, against the golden,
    // rendered on a device of that many cores.
    void ExpectFrameMatches(const int frame, const char* golden, const int cores = 2)
    {
        if (!std::filesystem::exists(m_Folder / "Data" / "level0"))
        {
            ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), GetSamplePlayerData()));
        }
        const std::string shot = (m_Folder / "frame.png").string();
        // No leak check in these runs: after the driver has drawn, the
        // sanitizer's scan of dynamic thread-local blocks can fault at exit
        // (the start-up tests check leaks on data that draws nothing).
        const PlayerRun run = RunPlayer("-batchmode -frames " + std::to_string(frame) + " -device " +
                                            WriteSmallScreenProfile(cores) + " -screenshot " + shot,
                                        "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_NE(run.output.find("Objects alive after shutdown: 0\n"), std::string::npos) << run.output;
        ExpectSmallScreenshotMatches(shot, golden);
    }
};
} // namespace

// The third frame of the sample scene: the clock is the display's virtual
// 60 Hz ticks and every particle system has a fixed seed, so the frame
// repeats exactly with no job worker and with four.
TEST_F(PlayerFrameTests, TheSampleSceneMatchesItsGolden)
{
    for (const int cores : {1, 5})
    {
        SCOPED_TRACE(cores);
        ExpectFrameMatches(3, "forward-scene", cores);
    }
}

// Later, the explosion's sparks have come down on the floor's 2D collider and
// bounced, the trail's particles have risen and the burst has spread.
TEST_F(PlayerFrameTests, TheSampleSceneParticlesMatchTheirGoldenLater)
{
    ExpectFrameMatches(45, "sample-scene-particles");
}

// The events file's screenshot lines take the first frame presented after
// their tick: frame 45 is presented on tick 86 (the sample runs at 30 frames
// a second after two start-up frames), so the shot of tick 86 is that
// frame's golden; two lines of one tick write the same picture, and a line
// after the last frame takes nothing.
TEST_F(PlayerFrameTests, AnEventsFilesScreenshotLinesCaptureTheFrameOfTheirTick)
{
    ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), GetSamplePlayerData()));
    const std::filesystem::path shots = m_Folder / "shots";
    std::filesystem::create_directories(shots);
    const std::filesystem::path events = m_Folder / "events.txt";
    FILE* const file = std::fopen(events.string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fputs("#86 screenshot particles\n#86 screenshot particles-again.png\n#400 screenshot never\n", file);
    std::fclose(file);
    const PlayerRun run = RunPlayer("-batchmode -frames 50 -device " + WriteSmallScreenProfile() + " -events " +
                                        events.string() + " -screenshot-folder " + shots.string(),
                                    "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_FALSE(std::filesystem::exists(shots / "never.png"));

    ExpectSmallScreenshotMatches((shots / "particles.png").string(), "sample-scene-particles");
    GoldenImage first;
    GoldenImage again;
    std::string error;
    ASSERT_TRUE(ReadGoldenPng((shots / "particles.png").string(), first, error)) << error;
    ASSERT_TRUE(ReadGoldenPng((shots / "particles-again.png").string(), again, error)) << error;
    EXPECT_EQ(first.rgba, again.rgba);
}
