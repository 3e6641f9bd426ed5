// The built game menu's buttons pressed in the game scene: each one's
// binding in the scene reaches the game UI's method with its argument.

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "Tests/Game/Run/GameRunTest.h"

namespace
{
constexpr const char* kMenuButtonRunPrefs = R"({"entries": {"TutorialProgress": {"type": "int", "value": 100}}})";

// The driver's state line of the game-scene frame; empty when not logged.
std::string MenuDriverStateOf(const std::string& log, const int sceneFrame)
{
    std::istringstream lines(log);
    int frame = 0;
    for (std::string line; std::getline(lines, line);)
    {
        if (line.rfind("  driver state ", 0) == 0 && ++frame == sceneFrame)
            return line;
    }
    return "";
}

class MenuButtonRunTests : public GameRunTest
{
protected:
    static void SetUpTestSuite() { s_Built = BuildGameRunData("menu-buttons"); }

    void SetUp() override { ASSERT_TRUE(s_Built); }

    static inline bool s_Built = false;
};

TEST_F(MenuButtonRunTests, ThePanelButtonsTheBackdropAndTheArrowOpenTheirPanelsAndSlideTheSidePanel)
{
    const GameRunResult run =
        Run("presses", "", "-frames 130",
            "DEROZ_GAME_RUN_SCENE=3 DEROZ_GAME_DRIVER='10 press MenuRoot/MenuButtons/LevelsButton; "
            "30 press MenuRoot/MenuBack; 50 press MenuRoot/MenuButtons/StagesButton; "
            "70 press MenuRoot/MenuButtons/ShopButton; 90 press MenuRoot/SidePanelArrow'",
            kMenuButtonRunPrefs);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.probeLog.find(" raised "), std::string::npos) << run.probeLog;
    for (const char* const press :
         {"LevelsButton ok", "MenuBack ok", "StagesButton ok", "ShopButton ok", "SidePanelArrow ok"})
        EXPECT_NE(run.probeLog.find(press), std::string::npos) << press << "\n" << run.probeLog;

    // Each press's panel has faded in 15 frames later; the backdrop's leaves
    // none; the arrow opens the side panel.
    struct Case
    {
        int frame;
        const char* shown;
    };
    const Case cases[] = {
        {5, " shop 0 "},
        {5, " stages 0 levels 0 side 0"},
        {25, " stages 0 levels 1 "},
        {45, " stages 0 levels 0 "},
        {45, " shop 0 "},
        {65, " stages 1 levels 0 "},
        {85, " shop 1 "},
        {85, " stages 0 levels 0 side 0"},
        {110, " side 1"},
    };
    for (const Case& shown : cases)
    {
        const std::string state = MenuDriverStateOf(run.probeLog, shown.frame);
        EXPECT_NE(state.find(shown.shown), std::string::npos) << "frame " << shown.frame << ": " << state;
    }
    // The back press has the guide speak: its figure's Animator enters the first talk state.
    const size_t back = run.probeLog.find("MenuBack ok");
    ASSERT_NE(back, std::string::npos);
    const size_t talk = run.probeLog.find(" state Talk1", back);
    ASSERT_NE(talk, std::string::npos) << run.probeLog;
    const size_t line = run.probeLog.rfind('\n', talk);
    EXPECT_EQ(run.probeLog.compare(line + 1, std::strlen("  animator Guide"), "  animator Guide"), 0)
        << run.probeLog.substr(line + 1, talk - line + 12);
    // The menu's greeting shows the guide's bubble through its Animator; the levels
    // press plays the current level's state on the map, which returns to its idle.
    const std::vector<std::string> animators = AnimatorLines(run.probeLog);
    EXPECT_NE(std::find(animators.begin(), animators.end(), "animator GuideBubble state ShowBubble"), animators.end())
        << run.probeLog;
    const auto level = std::find(animators.begin(), animators.end(), "animator LevelMap state ShowLevel1");
    ASSERT_NE(level, animators.end()) << run.probeLog;
    EXPECT_NE(std::find(level, animators.end(), "animator LevelMap state Idle"), animators.end());
}
} // namespace
