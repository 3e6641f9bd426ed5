/*
 * Tests how tweens compute their values and how a runner steps them over frames. The tweens report
 * through managed callbacks to one target object, whose static lists keep the applied values in
 * order, and the same object is the runner's container. The tests advance time with Step and
 * compare the lists, which works because the fixture has already brought the clock to a fixed
 * frame time.
 */
#include "Managed/UI/Graphics/ColorTween.h"
#include "Managed/UI/Graphics/CoroutineTweenRunner.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"

namespace
{
using DerozEngine::Color;
using DerozEngine::UI::ColorTween;
using DerozEngine::UI::FloatTween;
using FloatRunner = DerozEngine::UI::CoroutineTweenRunner<FloatTween>;

class TweenTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override
    {
        UIGraphicSceneTest::SetUp();
        container = Add<UITweenTarget>(Make("container"));
        runner = FloatRunner::New();
        runner->Init(container);
        // Two frames first: the clock's frame time is 1/60 s from the second on.
        Step();
        Step();
    }

    template <class... T>
    DerozEngine::Events::EventAction<T...>* Receiver(const char* method)
    {
        // The method is looked up by name, so its parameters have to match the types given as T.
        return static_cast<DerozEngine::Events::EventAction<T...>*>(System::Delegate::Create(
            DerozEngine::Events::EventAction<T...>::s_Class, container, UIFindMethod(UITweenTarget::s_Class, method)));
    }

    FloatTween Tween(const float from, const float to, const float duration)
    {
        FloatTween tween{};
        tween.set_startValue(from);
        tween.set_targetValue(to);
        tween.set_duration(duration);
        tween.set_ignoreTimeScale(true);
        tween.AddOnChangedCallback(Receiver<float>("Receive"));
        return tween;
    }

    UITweenTarget* container = nullptr;
    FloatRunner* runner = nullptr;
};

TEST_F(TweenTest, ModesKeepTheStartChannelsTheyDoNotMove)
{
    ColorTween tween{};
    tween.set_startColor(Color{0.0f, 0.2f, 0.4f, 0.6f});
    tween.set_targetColor(Color{1.0f, 1.0f, 1.0f, 1.0f});
    tween.AddOnChangedCallback(Receiver<Color>("ReceiveColor"));
    tween.set_tweenMode(ColorTween::ColorTweenMode::Alpha);
    // Halfway, alpha goes from 0.6 to 0.8 and the colour channels stay at the start. In RGB mode
    // it is the reverse: 0.2 becomes 0.6 and alpha stays 0.6.
    tween.TweenValue(0.5f);
    tween.set_tweenMode(ColorTween::ColorTweenMode::RGB);
    tween.TweenValue(0.5f);
    tween.set_tweenMode(ColorTween::ColorTweenMode::All);
    // Progress is clamped to 0..1, so 2 gives the target colour and -1 the start colour.
    tween.TweenValue(2.0f);
    tween.TweenValue(-1.0f);
    ASSERT_EQ(4u, UITweenTarget::s_Colors.size());
    EXPECT_EQ((Color{0.0f, 0.2f, 0.4f, 0.8f}), UITweenTarget::s_Colors[0]);
    EXPECT_EQ((Color{0.5f, 0.6f, 0.7f, 0.6f}), UITweenTarget::s_Colors[1]);
    EXPECT_EQ((Color{1.0f, 1.0f, 1.0f, 1.0f}), UITweenTarget::s_Colors[2]);
    EXPECT_EQ((Color{0.0f, 0.2f, 0.4f, 0.6f}), UITweenTarget::s_Colors[3]);
}

TEST_F(TweenTest, ATweenStepsEveryFrameAndAppliesTheEndValueTwice)
{
    // 0.025 s: more than one 60 Hz frame, less than two.
    runner->StartTween(Tween(0.0f, 1.0f, 0.025f));
    // StartTween applies the first step itself: (1/60) / 0.025 is 0.6667.
    ASSERT_EQ(1u, UITweenTarget::s_Values.size());
    EXPECT_NEAR(0.6667f, UITweenTarget::s_Values[0], 1e-3f);
    Step();
    Step();
    Step();
    // The next frame reaches 0.0333 s, which is clamped to the end value. The frame after it ends
    // the tween and applies that value once more, and the third Step adds nothing.
    EXPECT_EQ((std::vector<float>{UITweenTarget::s_Values[0], 1.0f, 1.0f}), UITweenTarget::s_Values);
}

TEST_F(TweenTest, ZeroDurationAndAnInactiveContainerApplyTheEndValueAtOnce)
{
    // With no duration there is no step in between, so the end value is applied once, not twice.
    runner->StartTween(Tween(0.0f, 5.0f, 0.0f));
    EXPECT_EQ((std::vector<float>{5.0f}), UITweenTarget::s_Values);
    Step();
    EXPECT_EQ(1u, UITweenTarget::s_Values.size());

    UITweenTarget::s_Values.clear();
    NativeObject(container).Deactivate(0);
    // The tween would last a second, but an inactive container cannot run it over frames, so it
    // jumps to the end and leaves no running tween in the runner.
    runner->StartTween(Tween(0.0f, 7.0f, 1.0f));
    EXPECT_EQ((std::vector<float>{7.0f}), UITweenTarget::s_Values);
    EXPECT_EQ(nullptr, runner->m_Tween);
}

TEST_F(TweenTest, ANewTweenStopsTheRunningOne)
{
    runner->StartTween(Tween(0.0f, 1.0f, 10.0f));
    // This tween finishes inside the call, so a value arriving after the clear could come only
    // from the ten-second one.
    runner->StartTween(Tween(100.0f, 200.0f, 0.0f));
    UITweenTarget::s_Values.clear();
    Step();
    Step();
    EXPECT_TRUE(UITweenTarget::s_Values.empty());
}

TEST_F(TweenTest, ARunnerWithoutAContainerWarnsAndStartsNothing)
{
    FloatRunner* const lonely = FloatRunner::New();
    LogCapture log;
    // Even a tween without duration, which needs no frames, applies nothing when Init has not set
    // a container.
    lonely->StartTween(Tween(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(1, CountContaining(log, DerozEngine::UI::kTweenRunnerWithoutContainerText));
    EXPECT_TRUE(UITweenTarget::s_Values.empty());
}
} // namespace
