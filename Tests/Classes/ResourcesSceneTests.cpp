// The resources level rendered by the player process on Mesa: its camera
// script loads a material and a sprite from the resource table, shows the
// sprite and draws a quad with the material through GL.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Tests/Classes/PlayerFolderTest.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
class ResourcesSceneTests : public PlayerFolderTest
{
protected:
    static void SetUpTestSuite() { StartEngineForProgram("deroz_player_resources_tests"); }

    void SetUp() override { MakePlayerFolder("ResourcesScene"); }
};
} // namespace

TEST_F(ResourcesSceneTests, TheLevelScriptDrawsWhatItLoadsFromTheResourceTable)
{
    PlayerDataDescription description = GetSamplePlayerData();
    description.resourcesScene = true;
    description.rootObjects = 0;
    description.behaviourClass.clear();
    description.sounds.clear();
    ASSERT_TRUE(BuildPlayerData((m_Folder / "Data").string().c_str(), description));

    const std::string shot = (m_Folder / "frame.png").string();
    // No leak check: after the driver has drawn, the sanitizer's scan of
    // dynamic thread-local blocks can fault at exit.
    const PlayerRun run =
        RunPlayer("-batchmode -frames 3 -device " + WriteSmallScreenProfile() + " -screenshot " + shot,
                  "ASAN_OPTIONS=${ASAN_OPTIONS}:detect_leaks=0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("ResourcesProbe loaded Materials/Tint yes, Sprites/Ship yes"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Objects alive after shutdown: 0\n"), std::string::npos) << run.output;

    ExpectSmallScreenshotMatches(shot, "resources-scene");
}
