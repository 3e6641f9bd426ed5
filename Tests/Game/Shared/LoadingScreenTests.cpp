#include <string>

#include "Game/Framework/LoadingScreen.h"
#include "Game/Shared/GameUI.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/AsyncOperation.h"
#include "Managed/Engine/SceneManager.h"
#include "Managed/UI/Image.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace
{
using game::framework::LoadingScreen;

// The scene manager's loads, played by the test: the load it was asked for
// (a name, or an index with the name null) and the progress, end and
// activation the test sets. One stand-in for every test of the program: an
// extern binds once.
struct FakeLoad
{
    static inline int32_t requested = -1;
    static inline int32_t requests = 0;
    static inline bool additive = true;
    static inline bool nextFrame = false;
    static inline std::string name;
    static inline int32_t activeHandle = 0;
    static inline float progress = 0.0f;
    static inline bool done = false;
    static inline bool allowed = true;

    static DerozEngine::AsyncOperation* Load(System::String* const sceneName, const int32_t index,
                                             const bool isAdditive, const bool mustCompleteNextFrame)
    {
        char text[64] = {};
        if (sceneName != nullptr)
            ManagedStringToUtf8(sceneName, text, sizeof(text));
        name = text;
        nextFrame = mustCompleteNextFrame;
        requested = index;
        ++requests;
        additive = isAdditive;
        return ManagedNew<DerozEngine::AsyncOperation>();
    }
    static bool IsDone(DerozEngine::AsyncOperation*) { return done; }
    static float Progress(DerozEngine::AsyncOperation*) { return progress; }
    static bool GetAllowed(DerozEngine::AsyncOperation*) { return allowed; }
    static void SetAllowed(DerozEngine::AsyncOperation*, const bool value) { allowed = value; }
    static void Destroy(DerozEngine::AsyncOperation*) {}
    static void ActiveScene(DerozEngine::SceneManagement::Scene* const scene) { scene->m_Handle = activeHandle; }
    // Handle 7 is the scene at build index 1.
    static int32_t BuildIndex(const int32_t handle) { return handle == 7 ? 1 : -1; }
};

class LoadingScreenTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        StandInInternalCall("DerozEngine.SceneManagement.SceneManager::LoadSceneAsyncNameIndexInternal(System.String,"
                            "System.Int32,System.Boolean,System.Boolean)",
                            &FakeLoad::Load);
        StandInInternalCall("DerozEngine.AsyncOperation::get_isDone()", &FakeLoad::IsDone);
        StandInInternalCall("DerozEngine.AsyncOperation::get_progress()", &FakeLoad::Progress);
        StandInInternalCall("DerozEngine.AsyncOperation::get_allowSceneActivation()", &FakeLoad::GetAllowed);
        StandInInternalCall("DerozEngine.AsyncOperation::set_allowSceneActivation(System.Boolean)",
                            &FakeLoad::SetAllowed);
        StandInInternalCall("DerozEngine.AsyncOperation::InternalDestroy()", &FakeLoad::Destroy);
        StandInInternalCall("DerozEngine.SceneManagement.SceneManager::INTERNAL_CALL_GetActiveScene("
                            "DerozEngine.SceneManagement.Scene&)",
                            &FakeLoad::ActiveScene);
        StandInInternalCall("DerozEngine.SceneManagement.Scene::GetBuildIndexInternal(System.Int32)",
                            &FakeLoad::BuildIndex);
        FakeLoad::name.clear();
        FakeLoad::nextFrame = false;
        FakeLoad::activeHandle = 0;
        FakeLoad::requested = -1;
        FakeLoad::requests = 0;
        FakeLoad::additive = true;
        FakeLoad::progress = 0.0f;
        FakeLoad::done = false;
        FakeLoad::allowed = true;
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
    screen->ProgressImage = image;

    StepFor(0.9);
    EXPECT_EQ(FakeLoad::requests, 0) << "nothing loads within the first second";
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
    FakeLoad::progress = 0.45f;
    Step();
    EXPECT_FLOAT_EQ(image->get_fillAmount(), 1.0f);
    EXPECT_EQ(FakeLoad::requests, 1);
}

TEST_F(LoadingScreenTest, WithoutAnImageTheLoadStillActivates)
{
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
    EXPECT_EQ(FakeLoad::requested, -1);
    EXPECT_EQ(FakeLoad::name, "Title");
    EXPECT_FALSE(FakeLoad::additive);

    FakeLoad::activeHandle = 7;
    ui->ReloadActiveScene();
    EXPECT_EQ(FakeLoad::requested, 1);
    EXPECT_EQ(FakeLoad::name, "");
    EXPECT_EQ(FakeLoad::requests, 3);
}
} // namespace
