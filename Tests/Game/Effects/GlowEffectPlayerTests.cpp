// The player run headless on a level whose camera carries the game's glow
// effect with its initial settings (seven blur passes at a third of the
// screen), over an orange quad: its shaders come from the built data, and a
// 64 x 64 frame equals its golden (Mesa).

#include <gtest/gtest.h>

#include <string>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class GlowEffectPlayerTest : public PlayerFolderTest
{
protected:
    // The data is built in an engine of its own: nothing to start or stop.
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}

    void SetUp() override { MakePlayerFolder("GlowEffect"); }
};

TEST_F(GlowEffectPlayerTest, AGlowingQuadMatchesItsGoldenWithoutErrors)
{
    PlayerDataDescription description = GameLevelData();
    description.glowScene = true;
    const std::string data = (m_Folder / "Data").string();
    ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), description, "deroz_game_effects_gles_tests"));

    const std::string shot = (m_Folder / "glow.png").string();
    const PlayerRun run =
        RunPlayer("-frames 6 -device " + WriteSmallScreenProfile() + " -screenshot " + shot + " -screenshot-frame 4",
                  "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* const unwanted : {"Exception", "OPENGL ERROR", "OpenGL ES:", "The glow effect"})
        EXPECT_EQ(run.output.find(unwanted), std::string::npos) << unwanted << "\n" << run.output;
    ExpectSmallScreenshotMatches(shot, "glow-effect-quad");
}
} // namespace
