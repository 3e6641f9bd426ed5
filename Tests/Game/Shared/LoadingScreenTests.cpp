#include "Game/Framework/LoadingScreen.h"
#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "Managed/Engine/AsyncOperation.h"
#include "Managed/UI/Image.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace
{
using game::framework::LoadingScreen;

// The scene manager's asynchronous load, played by the test: the load it was
// asked for and the progress, end and activation the test sets.
struct FakeLoad
{
    static inline int32_t requested = -1;
    static inline int32_t requests = 0;
    static inline bool additive = true;
    static inline float progress = 0.0f;
    static inline bool done = false;
    static inline bool allowed = true;

    static DerozEngine::AsyncOperation* Load(System::String*, const int32_t index, const bool isAdditive, bool)
    {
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
} // namespace
