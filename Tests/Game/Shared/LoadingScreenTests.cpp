#include "Game/Framework/LoadingScreen.h"
#include "Game/Shared/TweenRunner.h"
#include "Game/Shared/UI/GameUI.h"
#include "GameSceneTest.h"
#include "Managed/UI/Graphics/Image.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "SceneLoadStandIn.h"

namespace
{
using game::framework::LoadingScreen;

using FakeLoad = SceneLoadStandIn;

class LoadingScreenTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // Installed for each test, before any script can ask for a load.
        SceneLoadStandIn::Install();
        AddGameScript<game::framework::TweenRunner>(*MakeGameObject("Runner", {}), "Framework", "TweenRunner");
    }
};

TEST_F(LoadingScreenTest, TheLoadStartsAfterASecondFillsToFullAtNineTenthsAndThenActivates)
{
    Deroz::GameObject* const bar = MakeGameObject("Bar", {}, false);
    auto* const image = AddGameScript<DerozEngine::UI::Image>(*bar, "DerozEngine.UI", "Image");
    ASSERT_NE(image, nullptr);
    image->set_fillAmount(0.0f);
    auto* const screen = AddGameScript<LoadingScreen>(*MakeGameObject("Loading", {}), "Framework", "LoadingScreen");
    ASSERT_NE(screen, nullptr);
    // Assigned before the first step, so that the routine finds its image when progress arrives.
    screen->ProgressImage = image;

    StepFor(0.9);
    EXPECT_EQ(FakeLoad::requests, 0) << "nothing loads within the first second";
    // Brings the total to 1.1 seconds, past the one-second wait, and the extra step leaves room
    // for the request to be made.
    StepFor(0.2);
    Step();
    ASSERT_EQ(FakeLoad::requests, 1);
    EXPECT_EQ(FakeLoad::requested, 3);
    EXPECT_FALSE(FakeLoad::additive);
    EXPECT_FALSE(FakeLoad::allowed) << "activation is held until the load reaches its stop";

    // Progress shows as its share of 0.9; activation waits for 0.9 itself.
    const std::pair<float, float> steps[] = {{0.0f, 0.0f}, {0.45f, 0.5f}, {0.89f, 0.89f / 0.9f}};
    for (const auto& [progress, fill] : steps)
    {
        FakeLoad::progress = progress;
        Step();
        EXPECT_NEAR(image->get_fillAmount(), fill, 1e-5f) << progress;
        EXPECT_FALSE(FakeLoad::allowed) << progress;
    }
    FakeLoad::progress = 0.9f;
    Step();
    EXPECT_FLOAT_EQ(image->get_fillAmount(), 1.0f);
    EXPECT_TRUE(FakeLoad::allowed);

    // Once done the routine ends: a later progress no longer reaches the bar.
    FakeLoad::done = true;
    Step();
    FakeLoad::done = false;
    // If the routine still ran, this progress would pull the bar back to 0.5.
    FakeLoad::progress = 0.45f;
    Step();
    EXPECT_FLOAT_EQ(image->get_fillAmount(), 1.0f);
    EXPECT_EQ(FakeLoad::requests, 1);
}

TEST_F(LoadingScreenTest, WithoutAnImageTheLoadStillActivates)
{
    // ProgressImage stays null here, so the routine must skip the fill but still allow activation
    // at 0.9.
    AddGameScript<LoadingScreen>(*MakeGameObject("Loading", {}), "Framework", "LoadingScreen");
    StepFor(1.1);
    Step();
    ASSERT_EQ(FakeLoad::requests, 1);
    FakeLoad::progress = 0.9f;
    Step();
    EXPECT_TRUE(FakeLoad::allowed);
}
// The game UI's scene buttons: single loads that complete on the next frame.
TEST_F(LoadingScreenTest, TheSceneButtonsLoadIndexOneTheNamedSceneAndTheActiveSceneAgain)
{
    game::framework::GameUI* const ui = ManagedNew<game::framework::GameUI>();
    ui->LoadSceneIndexOne();
    EXPECT_EQ(FakeLoad::requested, 1);
    EXPECT_EQ(FakeLoad::name, "");
    EXPECT_FALSE(FakeLoad::additive);
    EXPECT_TRUE(FakeLoad::nextFrame);

    ui->LoadNamedScene();
    // A load by name reports index -1, and a load by index reports an empty name, so the two kinds
    // can be told apart.
    EXPECT_EQ(FakeLoad::requested, -1);
    EXPECT_EQ(FakeLoad::name, "Title");
    EXPECT_FALSE(FakeLoad::additive);

    FakeLoad::activeHandle = 7;
    ui->ReloadActiveScene();
    // The reload goes by index, which also clears the name left by the previous button. The count
    // of 3 shows one request per button.
    EXPECT_EQ(FakeLoad::requested, 1);
    EXPECT_EQ(FakeLoad::name, "");
    EXPECT_EQ(FakeLoad::requests, 3);
}
} // namespace
