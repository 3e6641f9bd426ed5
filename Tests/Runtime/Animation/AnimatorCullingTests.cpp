#include <gtest/gtest.h>

#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"
// The renderer support comes first: it picks the real renderers for the scene tests.
#include "Tests/Runtime/Animation/Support/AnimatorFixture.h"
#include "Tests/Support/SteppedTimeClock.h"

namespace
{
// Animators over the renderer scene and a time manager on a test clock.
class AnimatorTimeTest : public AnimatorTestBase<RendererTest>
{
protected:
    void SetUp() override
    {
        AnimatorTestBase<RendererTest>::SetUp();
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        ASSERT_TRUE(SetManagerInContext(kTimeManager, m_Time));
        m_Clock.Start(*m_Time);
        // The first frame after a reset takes a nominal step; the next ones follow the clock.
        m_Clock.Advance(0.02);
    }

    void TearDown() override
    {
        SetManagerInContext(kTimeManager, nullptr);
        AnimatorTestBase<RendererTest>::TearDown();
    }

    void RegisterTestClasses() override
    {
        AnimatorTestBase<RendererTest>::RegisterTestClasses();
        RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClassInfo, nullptr, nullptr, nullptr);
    }

    // One player-loop frame of the given real time: the time manager, the director's
    // advance of frame-time graphs, then the Animators' stages.
    void TimedFrame(const double seconds)
    {
        m_Clock.Advance(seconds);
        DirectorManager& manager = GetDirectorManager();
        manager.AdvanceFrameTimePlayers();
        manager.RunStage(kDirectorPreLateUpdate);
        manager.RunStage(kDirectorPreLateUpdateEnd);
    }

    // A renderer on the hero's bone, in the renderer scene and not seen.
    static TestRenderer& WatchedRenderer(const Hero& hero)
    {
        TestRenderer& renderer = MakeRenderer("Skin");
        TransformOf(*renderer.GetGameObjectPtr()).SetParent(hero.bone, kSetParentWithoutMessages);
        renderer.AddToScene();
        renderer.ClearVisibleFlag();
        return renderer;
    }

    TimeManager* m_Time = nullptr;
    SteppedTimeClock m_Clock;
};

TEST_F(AnimatorTimeTest, UnscaledTimeAdvancesWhileTheTimeScaleIsZero)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    AnimatorController& controller = HeroController({&idle, &jump});
    Hero scaled = MakeHero(&controller);
    Hero unscaled = MakeHero(&controller, Animator::kUpdateUnscaledTime);
    ASSERT_EQ(unscaled.animator->GetTimeUpdateMode(), static_cast<uint32_t>(kDirectorUnscaledGameTime));

    TimedFrame(0.0);
    TimedFrame(0.1);
    EXPECT_NEAR(StateOf(*scaled.animator).normalizedTime, 0.1f, 1e-4f);
    EXPECT_NEAR(StateOf(*unscaled.animator).normalizedTime, 0.1f, 1e-4f);

    m_Time->SetTimeScale(0.0f);
    TimedFrame(0.25);
    EXPECT_NEAR(StateOf(*scaled.animator).normalizedTime, 0.1f, 1e-4f) << "scaled time stands still";
    EXPECT_NEAR(StateOf(*unscaled.animator).normalizedTime, 0.35f, 1e-4f);
    EXPECT_NEAR(unscaled.bone->GetLocalPosition().x, 0.35f, 1e-4f);
    EXPECT_NEAR(scaled.bone->GetLocalPosition().x, 0.1f, 1e-4f);
}

TEST_F(AnimatorTimeTest, ACompletelyCulledAnimatorCatchesUpWithTheFrameWhenARendererComesIntoView)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    TestRenderer& renderer = WatchedRenderer(hero);
    Animator& animator = *hero.animator;
    animator.SetCullingMode(Animator::kCullCompletely);
    animator.SetupCulling();
    EXPECT_FALSE(animator.IsVisible());

    TimedFrame(0.0);
    TimedFrame(0.1);
    TimedFrame(0.3);
    EXPECT_EQ(StateOf(animator).normalizedTime, 0.0f) << "culled: no state moved";
    EXPECT_EQ(hero.bone->GetLocalPosition().x, 0.0f);

    // In view: evaluated and written at once, with this frame's delta only.
    renderer.SetVisibleFlag();
    TimedFrame(0.2);
    EXPECT_TRUE(animator.IsVisible());
    EXPECT_NEAR(StateOf(animator).normalizedTime, 0.2f, 1e-4f);
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.2f, 1e-4f);
    TimedFrame(0.1);
    EXPECT_NEAR(StateOf(animator).normalizedTime, 0.3f, 1e-4f);

    // Out of view again: visibility is read at the evaluation, after the frame's state step,
    // so the states stop from the next frame on; nothing is written meanwhile.
    renderer.ClearVisibleFlag();
    TimedFrame(0.1);
    EXPECT_FALSE(animator.IsVisible());
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.3f, 1e-4f);
    const float held = StateOf(animator).normalizedTime;
    TimedFrame(0.1);
    EXPECT_EQ(StateOf(animator).normalizedTime, held);
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.3f, 1e-4f);
}

TEST_F(AnimatorTimeTest, CullingUpdatesKeepsStatesAndEventsGoingWhileTheTransformsWait)
{
    AnimationClip& idle = RampClip(0, false);
    AnimationClip& jump = RampClip(1, false);
    Hero hero = MakeHero(&HeroController({&idle, &jump}));
    TestRenderer& renderer = WatchedRenderer(hero);
    Animator& animator = *hero.animator;
    animator.SetCullingMode(Animator::kCullUpdateTransforms);
    animator.SetupCulling();

    TimedFrame(0.0);
    TimedFrame(0.3);
    EXPECT_NEAR(StateOf(animator).normalizedTime, 0.3f, 1e-4f);
    EXPECT_EQ(hero.bone->GetLocalPosition().x, 0.0f);
    renderer.SetVisibleFlag();
    TimedFrame(0.1);
    EXPECT_NEAR(hero.bone->GetLocalPosition().x, 0.4f, 1e-4f) << "written from where the states went";
}
} // namespace
