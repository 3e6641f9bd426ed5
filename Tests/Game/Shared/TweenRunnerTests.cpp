/*
 * Checks the tween runner, which claims a target, animates it over several frames, and then
 * releases it and queues a completion action. The tests start a tween, advance frames of 0.02 s,
 * and read the target's value, its claim and a shared list of the actions that ran. Claims are the
 * thread through the file: ending one from outside stops the tween, but what happens to the value
 * and the action differs by kind of tween. Completion actions mostly go through PendingCallbacks,
 * which Update empties, so many tests step one more frame before they look at the list. Tests that
 * move, scale, rotate or fill something use a second fixture built on the first.
 */
#include <utility>
#include <vector>

#include "Game/Shared/TweenRunner.h"
#include "GameSceneTest.h"
#include "GameTestActions.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/LineRenderer.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"
#include "Support/LogCapture.h"

namespace
{
using game::framework::TweenRunner;
using Calls = std::vector<std::string>;

// Provides a live runner and an empty call list. A RecordedAction adds its name to the list when
// it runs, so comparing lists checks both which actions ran and in what order.
class TweenRunnerTest : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        // The action type is registered before a test makes one. Its call list is static and would
        // otherwise still hold the names from the previous test.
        RecordedAction::Register(ManagedImageFind("EngineTestScripts"));
        RecordedAction::Calls().clear();
        // The object is active, so the script wakes as it is added and sets TweenRunner::Instance.
        m_RunnerObject = MakeGameObject("Runner", {});
        m_Runner = AddGameScript<TweenRunner>(*m_RunnerObject, "Framework", "TweenRunner");
        // Starters run inside a frame: its frame time is counted by their first step.
        Step();
    }

    // Wraps the native canvas group of a new object; fades begin from the alpha given here unless
    // the test changes it.
    DerozEngine::CanvasGroup* MakeGroup(const float alpha)
    {
        Deroz::GameObject* const panel = MakeGameObject("Panel", {::UI::CanvasGroup::kClassID});
        auto* const group = WrapperOf<DerozEngine::CanvasGroup>(&ComponentOf<::UI::CanvasGroup>(*panel));
        group->set_alpha(alpha);
        return group;
    }

    DerozEngine::Object* MakeTarget(const char* name)
    {
        return WrapperOf<DerozEngine::Object>(MakeGameObject(name, {}));
    }

    Deroz::GameObject* m_RunnerObject = nullptr;
    TweenRunner* m_Runner = nullptr;
};

TEST_F(TweenRunnerTest, AwakeSetsTheInstanceAndTheConstructorTheOvershootCurve)
{
    EXPECT_EQ(TweenRunner::Instance, m_Runner);
    ASSERT_NE(m_Runner->BusyTargets, nullptr);
    EXPECT_EQ(m_Runner->PendingCallbacks->get_Count(), 0);
    ASSERT_NE(m_Runner->DefaultOvershoot, nullptr);
    // The same point as in the OvershootCurve row of the curve table further down, which ties the
    // default to that shape.
    EXPECT_NEAR(m_Runner->DefaultOvershoot->Evaluate(0.75f), 1.1f, 1e-5f);
}

TEST_F(TweenRunnerTest, ATargetIsClaimedOnceUntilReleased)
{
    DerozEngine::Object* const target = MakeTarget("Target");
    // A claim succeeds for the first caller and fails for the next until EndTween gives the target
    // back.
    EXPECT_TRUE(m_Runner->TryBeginTween(target));
    EXPECT_FALSE(m_Runner->TryBeginTween(target));
    EXPECT_TRUE(m_Runner->IsTweening(target));
    // Returns true because the target was claimed. The action is invoked inside the call and does
    // not pass through PendingCallbacks, unlike the completion action of a fade.
    EXPECT_TRUE(m_Runner->EndTween(target, RecordedAction::Make("released")));
    EXPECT_EQ(RecordedAction::Calls(), Calls{"released"}) << "a release runs its action at once";
    EXPECT_TRUE(m_Runner->TryBeginTween(target));

    // Releasing a free target purges destroyed entries and still runs the action.
    Deroz::GameObject* const doomed = MakeGameObject("Doomed", {});
    DerozEngine::Object* const doomedTarget = WrapperOf<DerozEngine::Object>(doomed);
    EXPECT_TRUE(m_Runner->TryBeginTween(doomedTarget));
    DestroyObjectWithChecks(doomed, true);
    EXPECT_FALSE(m_Runner->EndTween(MakeTarget("Free"), RecordedAction::Make("free")));
    // Two targets were claimed, the first one again and the doomed one. The destroyed entry is
    // dropped and "Free" was never added, which leaves one.
    EXPECT_EQ(m_Runner->BusyTargets->get_Count(), 1);
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"released", "free"}));
}

TEST_F(TweenRunnerTest, CompletionActionsRunInTheUpdateAfterTheTweenEnds)
{
    DerozEngine::CanvasGroup* const group = MakeGroup(0.0f);
    // Two frames of 0.02 s: the routine ends at the end of the second frame.
    m_Runner->FadeCanvasGroup(group, true, RecordedAction::Make("faded"), 0.04f, 1.0f);
    Step();
    Step();
    EXPECT_FLOAT_EQ(group->get_alpha(), 1.0f);
    // The claim is already gone while the action is still waiting, so an action that starts
    // another tween on the same group finds it free.
    EXPECT_FALSE(m_Runner->IsTweening(group));
    EXPECT_TRUE(RecordedAction::Calls().empty());
    Step();
    EXPECT_EQ(RecordedAction::Calls(), Calls{"faded"});
    EXPECT_EQ(m_Runner->PendingCallbacks->get_Count(), 0);
}

TEST_F(TweenRunnerTest, TheQueueRunsActionsQueuedDuringThePassAndKeepsThoseAfterAThrow)
{
    m_Runner->PendingCallbacks->Add(RecordedAction::Make("first"));
    // A null entry is passed over without ending the pass; tweens started without an action rely
    // on null being acceptable.
    m_Runner->PendingCallbacks->Add(nullptr);
    // Called directly instead of through Step, so the queue is emptied without a frame passing for
    // running tweens.
    m_Runner->Update();
    EXPECT_EQ(RecordedAction::Calls(), Calls{"first"});

    // An action queued by the pass (here by the first entry's release) runs in it.
    DerozEngine::Object* const target = MakeTarget("Target");
    m_Runner->TryBeginTween(target);
    // With a duration of 0 the action is queued within the call, which is why the queue holds one
    // entry before Update runs.
    m_Runner->FadeCanvasGroup(MakeGroup(0.0f), true, RecordedAction::Make("queued"), 0.0f, 1.0f);
    EXPECT_EQ(m_Runner->PendingCallbacks->get_Count(), 1);
    m_Runner->Update();
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"first", "queued"}));

    RecordedAction::Calls().clear();
    m_Runner->PendingCallbacks->Add(RecordedAction::Make("before"));
    // This action records its name and then throws, so "throws" appears in the list although it
    // failed.
    m_Runner->PendingCallbacks->Add(RecordedAction::Make("throws", "Throw"));
    m_Runner->PendingCallbacks->Add(RecordedAction::Make("after"));
    {
        LogCapture log;
        m_Runner->Update();
        EXPECT_EQ(CountContaining(log, "thrown by an action"), 1);
    }
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"before", "throws"}));
    // The throw ends the pass, but the entries reached so far are removed, including the one that
    // threw. "after" stays for the next Update, and nothing runs twice.
    ASSERT_EQ(m_Runner->PendingCallbacks->get_Count(), 1);
    m_Runner->Update();
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"before", "throws", "after"}));
}

TEST_F(TweenRunnerTest, ADelayedCallWhoseOwnerDiesIsDroppedWithOneWarning)
{
    // Turned on because the last check of this test counts the warning.
    m_Runner->LogSkippedCalls = true;
    Deroz::GameObject* const owner = MakeGameObject("Gunner", {});
    m_Runner->DelayedCall(RecordedAction::Make("owned"), WrapperOf<DerozEngine::Object>(owner), 1.0f);
    // A null owner means that the call depends on nobody; it must not be taken for an owner that
    // has died.
    m_Runner->DelayedCall(RecordedAction::Make("free"), nullptr, 1.0f);
    LogCapture log;
    StepFor(0.5);
    // Destroyed halfway through the 1 s delay; the 0.6 s that follow carry both calls past their
    // due time, at 1.1 s.
    DestroyObjectWithChecks(owner, true);
    StepFor(0.6);
    EXPECT_EQ(RecordedAction::Calls(), Calls{"free"});
    // The warning carries the owner's name although the owner no longer exists when the call falls
    // due.
    EXPECT_EQ(CountContaining(log, "Gunner"), 1);
}

TEST_F(TweenRunnerTest, ADelayedCallWaitsWhileTheTimeScaleIsZero)
{
    m_Runner->DelayedCall(RecordedAction::Make("later"), nullptr, 0.1f);
    // Twenty frames would be 0.4 s at normal speed, four times the delay, so a wait on unscaled
    // time would end inside the loop.
    Clock::scale = 0.0f;
    for (int frame = 0; frame < 20; ++frame)
        Step();
    EXPECT_TRUE(RecordedAction::Calls().empty());
    Clock::scale = 1.0f;
    StepFor(0.12);
    EXPECT_EQ(RecordedAction::Calls(), Calls{"later"});
}

TEST_F(TweenRunnerTest, CurvesEvaluateAtTheirKeysAndClampOutsideThem)
{
    // Pairs a curve factory with points of time and expected value. Not all curves finish at 1:
    // Wobble, Punch and Fall end at 0, so a tween driven by one of them does not finish at full
    // strength.
    const std::pair<DerozEngine::AnimationCurve* (*)(), std::vector<std::pair<float, float>>> cases[] = {
        {&TweenRunner::LinearCurve, {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}}},
        {&TweenRunner::EaseOutCurve, {{0.25f, 0.8f}, {1.0f, 1.0f}}},
        {&TweenRunner::DecelerateCurve, {{0.25f, 0.8f}}},
        {&TweenRunner::EaseInCurve, {{0.75f, 0.0f}, {1.0f, 1.0f}}},
        {&TweenRunner::AccelerateCurve, {{0.75f, 0.0f}}},
        {&TweenRunner::OvershootCurve, {{0.75f, 1.1f}, {0.85f, 0.9f}}},
        {&TweenRunner::EarlyOvershootCurve, {{0.7f, 1.1f}}},
        {&TweenRunner::LateRiseCurve, {{0.5f, 0.0f}, {1.0f, 1.0f}}},
        {&TweenRunner::WobbleCurve, {{0.25f, 1.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}}},
        {&TweenRunner::PunchCurve, {{0.5f, 1.0f}, {1.0f, 0.0f}}},
        {&TweenRunner::FallCurve, {{0.0f, 1.0f}, {1.0f, 0.0f}}},
    };
    for (const auto& [factory, points] : cases)
    {
        DerozEngine::AnimationCurve* const curve = factory();
        // Separate objects, so that changing the keys of one curve cannot alter another tween's
        // curve.
        EXPECT_NE(curve, factory()) << "a new curve each call";
        for (const auto& [time, value] : points)
            EXPECT_NEAR(curve->Evaluate(time), value, 1e-5f) << time;
    }
}

TEST_F(TweenRunnerTest, ACanvasGroupFadesAtAConstantRateToItsEndAlpha)
{
    DerozEngine::CanvasGroup* const group = MakeGroup(0.0f);
    // Set to a middle value to show that the fade starts from the alpha the group has now, not
    // from 0.
    group->set_alpha(0.3f);
    m_Runner->FadeCanvasGroup(group, true, nullptr, 0.25f, 1.0f);
    EXPECT_FLOAT_EQ(group->get_alpha(), 0.3f) << "the first step writes the start alpha";
    EXPECT_FALSE(m_Runner->TryBeginTween(group));
    Step();
    // The remaining 0.7 is spread over 0.25 s, or 2.8 per second, so one frame of 0.02 s adds
    // 0.056 and gives 0.356.
    EXPECT_NEAR(group->get_alpha(), 0.3f + 0.02f * 0.7f / 0.25f, 1e-5f);
    StepFor(0.3);
    // Compared exactly, because the last step must write the end alpha itself and not a sum that
    // comes close to it.
    EXPECT_EQ(group->get_alpha(), 1.0f);

    // Duration 0 writes at once; a negative one fades over 0.1 s.
    m_Runner->FadeCanvasGroup(group, true, RecordedAction::Make("at once"), 0.0f, 0.4f);
    EXPECT_FLOAT_EQ(group->get_alpha(), 0.4f);
    EXPECT_FALSE(m_Runner->IsTweening(group));
    EXPECT_EQ(m_Runner->PendingCallbacks->get_Count(), 1);
    m_Runner->FadeCanvasGroup(group, true, nullptr, 0.3f, 1.5f);
    StepFor(0.32);
    EXPECT_FLOAT_EQ(group->get_alpha(), 1.0f) << "clamped when it fades";
    group->set_alpha(0.0f);
    m_Runner->FadeCanvasGroup(group, true, nullptr, -1.0f, 1.0f);
    // After 0.06 s the group is still claimed and after 0.12 s it is free, which brackets the 0.1
    // s used for a negative duration.
    StepFor(0.06);
    EXPECT_TRUE(m_Runner->IsTweening(group));
    StepFor(0.06);
    EXPECT_FALSE(m_Runner->IsTweening(group));
    EXPECT_FLOAT_EQ(group->get_alpha(), 1.0f);
}

// Tweens react differently to an outside release: a fade jumps to its end and still queues its
// action, typing keeps the partial text and runs its action, and MoveTo stops where it is and
// drops its action.
TEST_F(TweenRunnerTest, AReleasedFadeJumpsToItsEndAndQueuesItsAction)
{
    DerozEngine::CanvasGroup* const group = MakeGroup(0.0f);
    m_Runner->FadeCanvasGroup(group, true, RecordedAction::Make("faded"), 1.0f, 1.0f);
    StepFor(0.2);
    EXPECT_LT(group->get_alpha(), 0.5f);
    // The routine is not interrupted by this call; it finds its claim gone in the next frame. That
    // frame writes the end alpha and queues the action, and the Update of the frame after runs it.
    m_Runner->EndTween(group, nullptr);
    Step();
    EXPECT_FLOAT_EQ(group->get_alpha(), 1.0f);
    Step();
    EXPECT_EQ(RecordedAction::Calls(), Calls{"faded"});
}

// Routines stop when their object is deactivated, so the runner has to release the claims itself;
// otherwise the group would stay claimed with nothing left to end it.
TEST_F(TweenRunnerTest, ADeactivatedRunnerReleasesItsTargetsAndQueuesTheirActions)
{
    DerozEngine::CanvasGroup* const group = MakeGroup(0.0f);
    m_Runner->FadeCanvasGroup(group, true, RecordedAction::Make("faded"), 1.0f, 1.0f);
    StepFor(0.1);
    m_RunnerObject->Deactivate(0);
    EXPECT_FALSE(m_Runner->IsTweening(group));
    // The action waits in the queue through the inactive period, as Update does not run until the
    // object is active again.
    EXPECT_EQ(m_Runner->PendingCallbacks->get_Count(), 1);
    m_RunnerObject->Activate();
    Step();
    EXPECT_EQ(RecordedAction::Calls(), Calls{"faded"});
}

// Copies the control's text into a standard string. The buffer holds 64 bytes, enough for the
// short texts used here; a test with longer text needs a larger one.
std::string TextOf(DerozEngine::UI::Text* const text)
{
    char buffer[64];
    ManagedStringToUtf8(text->get_text(), buffer, sizeof(buffer));
    return buffer;
}

TEST_F(TweenRunnerTest, ACountShowsEveryRoundedValueOnceWithHalvesToEven)
{
    // 25 frames of 0.02 s: the count by 3 shows each value once, in order.
    DerozEngine::UI::Text* const text = AddUIControl<DerozEngine::UI::Text>("Count", "Text");
    std::vector<std::string> shown;
    // At an even rate the value grows by 3 / 25 = 0.12 per frame: 0.48 still shows "0", 0.60 shows
    // "1", 1.56 shows "2" and 2.52 shows "3".
    m_Runner->CountText(text, 0, 3, nullptr, RecordedAction::Make("counted"), 0.5f);
    for (int frame = 0; frame < 30; ++frame)
    {
        // Records changes only, so a skipped number, a repeat after a change or a step backwards
        // would all alter the list.
        if (shown.empty() || shown.back() != TextOf(text))
            shown.push_back(TextOf(text));
        Step();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"0", "1", "2", "3"}));
    EXPECT_EQ(RecordedAction::Calls(), Calls{"counted"});
    EXPECT_FALSE(m_Runner->IsTweening(text));

    // The third argument is the amount to add and not the end value, so this asks to count from 5
    // to 5. The action is dropped as well, not run early.
    m_Runner->CountText(text, 5, 0, nullptr, RecordedAction::Make("never"), 0.5f);
    StepFor(1.0);
    EXPECT_FALSE(m_Runner->IsTweening(text)) << "a delta of 0 starts nothing";
    EXPECT_EQ(RecordedAction::Calls(), Calls{"counted"});

    // The end saturates instead of wrapping past the int range.
    m_Runner->CountText(text, 2147483600, 1000, nullptr, nullptr, 0.1f);
    StepFor(0.2);
    EXPECT_EQ(TextOf(text), "2147483647");
}

TEST_F(TweenRunnerTest, TypingShowsTheCurvesShareOfTheCharactersAndAReleaseKeepsThePartShown)
{
    DerozEngine::UI::Text* const text = AddUIControl<DerozEngine::UI::Text>("Typed", "Text");
    System::String* const line = System::String::NewUtf8("abcdefghij");
    const float begun = Clock::Time();
    m_Runner->TypeText(text, line, false, nullptr, RecordedAction::Make("typed"), 1.0f);
    EXPECT_EQ(TextOf(text), "");
    // Stops at the first frame that reaches 0.5 s, with 0.001 s of slack for rounding in the
    // clock. Half of the ten characters are then visible.
    while (Clock::Time() < begun + 0.499f)
        Step();
    EXPECT_EQ(TextOf(text), "abcde") << "half the string at t = 0.5";
    StepFor(0.6);
    EXPECT_EQ(TextOf(text), "abcdefghij");
    EXPECT_EQ(RecordedAction::Calls(), Calls{"typed"});

    // The third argument reverses the direction: the full line is shown in the first step and
    // shrinks from there.
    m_Runner->TypeText(text, line, true, nullptr, RecordedAction::Make("erased"), 1.0f);
    EXPECT_EQ(TextOf(text), "abcdefghij");
    StepFor(1.1);
    EXPECT_EQ(TextOf(text), "") << "erased to nothing";

    m_Runner->TypeText(text, line, false, nullptr, RecordedAction::Make("released"), 1.0f);
    StepFor(0.3);
    // Taken before the release, so the later comparison fails if the routine either completes the
    // line or clears it.
    const std::string part = TextOf(text);
    m_Runner->EndTween(text, nullptr);
    StepFor(0.1);
    EXPECT_EQ(TextOf(text), part) << "the partial text stays";
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"typed", "erased", "released"}));
}

TEST_F(TweenRunnerTest, ABlinkHidesAndShowsOnItsTimelineThenRunsItsActionAtOnce)
{
    DerozEngine::CanvasGroup* const group = MakeGroup(1.0f);
    m_Runner->BlinkCanvasGroup(group, 2, RecordedAction::Make("blinked"), 0.1f, 0.2f);
    // Shown 0.2 s, hidden 0.1 s, twice; each wait ends in the frame after it is due.
    const double start = Clock::gameTime;
    // With about one frame lost on each wait, the changes fall near 0.22, 0.34, 0.56 and 0.68 s;
    // the samples lie between them.
    const std::pair<double, float> timeline[] = {{0.15, 1.0f}, {0.27, 0.0f}, {0.4, 1.0f}, {0.57, 0.0f}};
    for (const auto& [time, alpha] : timeline)
    {
        // Steps to an absolute time, so that the rounding to whole frames does not add up from one
        // sample to the next.
        StepFor(start + time - Clock::gameTime);
        EXPECT_EQ(group->get_alpha(), alpha) << time;
        EXPECT_TRUE(m_Runner->IsTweening(group)) << time;
    }
    StepFor(start + 0.7 - Clock::gameTime);
    EXPECT_EQ(group->get_alpha(), 1.0f);
    EXPECT_FALSE(m_Runner->IsTweening(group));
    EXPECT_EQ(RecordedAction::Calls(), Calls{"blinked"});

    // A negative count blinks no time at all.
    m_Runner->BlinkCanvasGroup(group, -3, RecordedAction::Make("none"), 0.1f, 0.2f);
    EXPECT_FALSE(m_Runner->IsTweening(group));
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"blinked", "none"}));
}
TEST_F(TweenRunnerTest, APulseSwingsUntilReleasedAndAnEmptyRangeReleasesAtOnce)
{
    DerozEngine::CanvasGroup* const group = MakeGroup(1.0f);
    // The pulse starts at the low end, 0.2, and reaches the high end, 0.8, after one second.
    m_Runner->PulseCanvasGroup(group, true, 2.0f, 0.2f, 0.8f, 0.0f);
    EXPECT_NEAR(group->get_alpha(), 0.2f, 1e-5f);
    StepFor(1.0);
    EXPECT_NEAR(group->get_alpha(), 0.8f, 1e-3f);
    StepFor(3.0);
    EXPECT_TRUE(m_Runner->IsTweening(group)) << "duration 0 runs until released";
    m_Runner->EndTween(group, nullptr);
    // These frames let the routine notice the release; after them the alpha must not change any
    // more.
    Step();
    Step();
    const float left = group->get_alpha();
    Step();
    EXPECT_EQ(group->get_alpha(), left);

    group->set_alpha(0.5f);
    // The low end, 0.8, lies above the high end, 0.2, so there is no range to swing in. The group
    // is released without a write and keeps its 0.5.
    m_Runner->PulseCanvasGroup(group, false, 2.0f, 0.8f, 0.2f, 0.0f);
    EXPECT_FALSE(m_Runner->IsTweening(group));
    EXPECT_EQ(group->get_alpha(), 0.5f);
}

TEST_F(TweenRunnerTest, LineColoursWithTooFewEntriesEndAtOnceAsIfDone)
{
    DerozEngine::LineRenderer* const line = ManagedNew<DerozEngine::LineRenderer>();
    // One array has a single colour and the other has two; one short array is enough to end the
    // tween.
    auto* const one =
        System::ArrayOf<DerozEngine::Color>::From(System::Array::New(ManagedClassOf<DerozEngine::Color>(), 1));
    auto* const two =
        System::ArrayOf<DerozEngine::Color>::From(System::Array::New(ManagedClassOf<DerozEngine::Color>(), 2));
    m_Runner->TweenLineColors(line, one, two, nullptr, true, RecordedAction::Make("ended"), 1.0f);
    // Free again before a frame has passed, while the action still goes through the queue and
    // needs the Step below.
    EXPECT_FALSE(m_Runner->IsTweening(line));
    Step();
    EXPECT_EQ(RecordedAction::Calls(), Calls{"ended"});
}

// Adds a transform to move and takes the runner and the call list from the base fixture.
class TransformTweenTest : public TweenRunnerTest
{
protected:
    DerozEngine::Transform* MakeTransform()
    {
        return WrapperOf<DerozEngine::GameObject>(MakeGameObject("Mover", {}))->get_transform();
    }
};

TEST_F(TransformTweenTest, MoveToLandsAtOnceForNoDurationAndStopsWhereItIsWhenReleased)
{
    DerozEngine::Transform* const mover = MakeTransform();
    // The target is written and the action queued within the call, as with a fade of duration 0.
    m_Runner->MoveTo(mover, false, nullptr, RecordedAction::Make("landed"), 0.0f, 4.0f, 2.0f, 0.0f);
    EXPECT_EQ(mover->get_position().x, 4.0f);
    EXPECT_EQ(mover->get_position().y, 2.0f);
    EXPECT_FALSE(m_Runner->IsTweening(mover));
    EXPECT_EQ(m_Runner->PendingCallbacks->get_Count(), 1);

    m_Runner->MoveTo(mover, false, nullptr, RecordedAction::Make("moved"), 1.0f, 14.0f, 2.0f, 0.0f);
    EXPECT_EQ(mover->get_position().x, 4.0f) << "the first write is at t = 0";
    // Slightly more than the 1 s duration, so the last write has happened; the Step after it gives
    // Update a chance to run the queued action.
    StepFor(1.04);
    EXPECT_EQ(mover->get_position().x, 14.0f);
    Step();
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"landed", "moved"}));

    m_Runner->MoveTo(mover, false, nullptr, RecordedAction::Make("released"), 1.0f, 24.0f, 2.0f, 0.0f);
    StepFor(0.5);
    // The position read straight afterwards must be final: no jump to x = 24 follows, and
    // "released" never enters the list.
    m_Runner->EndTween(mover, nullptr);
    const float stopped = mover->get_position().x;
    StepFor(1.0);
    EXPECT_EQ(mover->get_position().x, stopped);
    EXPECT_GT(stopped, 14.0f);
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"landed", "moved"}));
}

TEST_F(TransformTweenTest, MovesFollowTheirOwnClaimsWhileOtherClaimsEndAndReturn)
{
    std::vector<DerozEngine::Transform*> movers;
    for (int index = 0; index < 12; ++index)
    {
        movers.push_back(MakeTransform());
        // Ten seconds is far longer than the test runs, so a mover that stands still does so
        // because of its claim and not because it arrived.
        m_Runner->MoveTo(movers.back(), false, nullptr, nullptr, 10.0f, 10.0f, 0.0f, 0.0f);
    }
    StepFor(0.2);
    // Releases ahead of a claim move it down the list: by one, and by nine
    // at once for the last two.
    m_Runner->EndTween(movers[10], nullptr);
    for (int index = 0; index < 9; ++index)
        m_Runner->EndTween(movers[index], nullptr);
    // Read after the releases with no frame in between, so a later difference can come only from a
    // move that is still running.
    std::vector<float> before;
    for (DerozEngine::Transform* const mover : movers)
        before.push_back(mover->get_position().x);
    StepFor(0.2);
    for (int index = 0; index < 12; ++index)
    {
        // Numbers 9 and 11 are the two whose claims were kept. A move that trusted its old place
        // in the list would stop here or follow the claim of another target.
        if (index == 9 || index == 11)
            EXPECT_GT(movers[index]->get_position().x, before[index]) << index;
        else
            EXPECT_EQ(movers[index]->get_position().x, before[index]) << index;
    }

    // Released and claimed again by other code between two steps: the move
    // goes on; released for good, it stops.
    m_Runner->EndTween(movers[11], nullptr);
    // A move checks at its step that its target is claimed, not by whom, so this new claim keeps
    // the old routine going.
    ASSERT_TRUE(m_Runner->TryBeginTween(movers[11]));
    m_Runner->EndTween(movers[9], nullptr);
    const float kept = movers[11]->get_position().x;
    const float stopped = movers[9]->get_position().x;
    StepFor(0.2);
    EXPECT_GT(movers[11]->get_position().x, kept);
    EXPECT_EQ(movers[9]->get_position().x, stopped);
}

// Many routines ending in one step leave the record of those still running
// in start order: a deactivated runner queues their actions in it, a target
// moved by two routines once for each.
TEST_F(TransformTweenTest, ADeactivatedRunnerQueuesTheActionsOfItsRunningRoutinesInStartOrder)
{
    std::vector<DerozEngine::Transform*> movers;
    Calls ended;
    Calls running;
    for (int index = 0; index < 48; ++index)
    {
        const std::string name = "move " + std::to_string(index);
        // Eight of the 48 moves, numbers 0, 6 and so on up to 42, last 10 s; the other 40 end
        // after 0.5 s, scattered among them.
        const bool keeps = index % 6 == 0;
        movers.push_back(MakeTransform());
        m_Runner->MoveTo(movers.back(), false, nullptr, RecordedAction::Make(name), keeps ? 10.0f : 0.5f, 1.0f, 0.0f,
                         0.0f);
        (keeps ? running : ended).push_back(name);
    }
    // Released and moved again before its routine's next step: both routines
    // move it. The first to end releases it, and the other one stops silently.
    m_Runner->EndTween(movers[12], nullptr);
    m_Runner->MoveTo(movers[12], false, nullptr, RecordedAction::Make("again"), 10.0f, 1.0f, 0.0f, 0.0f);
    running.push_back("again");
    // Number 1 is a short move. Its first routine ends at 0.5 s and releases the target, which
    // stops the 10 s one, so "again 1" is expected in neither list.
    m_Runner->EndTween(movers[1], nullptr);
    m_Runner->MoveTo(movers[1], false, nullptr, RecordedAction::Make("again 1"), 10.0f, 1.0f, 0.0f, 0.0f);
    StepFor(1.0);
    EXPECT_EQ(RecordedAction::Calls(), ended);

    RecordedAction::Calls().clear();
    m_RunnerObject->Deactivate(0);
    m_RunnerObject->Activate();
    Step();
    // Nine names: the eight long moves in the order they were started, then "again".
    EXPECT_EQ(RecordedAction::Calls(), running);
    EXPECT_EQ(m_Runner->runningTargets->get_Count(), 0);
}

TEST_F(TransformTweenTest, AnAdditiveMoveCarriesItsPathAlongAndStopsShort)
{
    DerozEngine::Transform* const mover = MakeTransform();
    m_Runner->MoveToAdditive(mover, false, nullptr, RecordedAction::Make("arrived"), 1.0f, 10.0f, 0.0f, 0.0f);
    StepFor(0.5);
    DerozEngine::Vector3 pushed = mover->get_position();
    // A push from outside in the middle of the move. A tween that wrote absolute positions would
    // overwrite it, while one that adds a small offset per frame keeps it.
    pushed.y += 2.0f;
    mover->set_position(pushed);
    StepFor(0.6);
    EXPECT_FALSE(m_Runner->IsTweening(mover));
    EXPECT_FLOAT_EQ(mover->get_position().y, 2.0f);
    EXPECT_LT(mover->get_position().x, 10.0f);
    // A frame covers 0.2 units and no final write corrects the sum, so the lower bound leaves room
    // for one missing frame, at 9.8.
    EXPECT_GT(mover->get_position().x, 9.7f);
}

TEST_F(TransformTweenTest, ScaleByAddsItsOffsetAndRotateBySpins)
{
    DerozEngine::Transform* const target = MakeTransform();
    // The offset is added and not multiplied: 1 + (-2) gives -1 on x, and the axes with an offset
    // of 0 keep their scale of 1.
    m_Runner->ScaleBy(target, nullptr, nullptr, -2.0f, 0.0f, 0.0f, 0.2f);
    StepFor(0.26);
    const DerozEngine::Vector3 scale = target->get_localScale();
    EXPECT_FLOAT_EQ(scale.x, -1.0f);
    EXPECT_FLOAT_EQ(scale.y, 1.0f);
    EXPECT_FLOAT_EQ(scale.z, 1.0f);

    // 3 x t degrees at each of 50 physics steps a second, for 2 s.
    DerozEngine::Transform* const spinner = MakeTransform();
    m_Runner->RotateBy(spinner, nullptr, nullptr, 2.0f, 3.0f, 0.0f, 0.0f, 1.0f);
    StepFor(2.1);
    EXPECT_FALSE(m_Runner->IsTweening(spinner));
    // Over 100 steps t rises from 0 to 1 and averages one half, so the sum is 100 x 3 x 0.5 = 150
    // degrees. The tolerance covers a step more or less, which is at most 3 degrees.
    EXPECT_NEAR(spinner->get_rotation().get_eulerAngles().z, 150.0f, 5.0f);
}
TEST_F(TransformTweenTest, AFillEndsWithinAHundredthOfItsValueWithoutAFinalWrite)
{
    // The bar stays inactive throughout: the tween's routine belongs to the runner, not to the
    // image's object.
    Deroz::GameObject* const bar = MakeGameObject("Bar", {}, false);
    auto* const image = AddGameScript<DerozEngine::UI::Image>(*bar, "DerozEngine.UI", "Image");
    ASSERT_NE(image, nullptr);
    image->set_fillAmount(0.0f);
    // The odd duration makes a frame land inside the last hundredth: after 50 frames, 1.00 / 1.01
    // is about 0.9901, which is close enough to end. A duration of 1 s would go from 0.98 straight
    // to 1.
    m_Runner->TweenFillAmount(image, TweenRunner::LinearCurve(), RecordedAction::Make("filled"), 1.01f, 1.0f);
    StepFor(1.1);
    EXPECT_FALSE(m_Runner->IsTweening(image));
    EXPECT_GE(image->get_fillAmount(), 0.99f);
    EXPECT_LT(image->get_fillAmount(), 1.0f);
    Step();
    EXPECT_EQ(RecordedAction::Calls(), Calls{"filled"});

    // Already within 0.01: ends in its first step without writing; no curve: ends as if done.
    image->set_fillAmount(0.995f);
    m_Runner->TweenFillAmount(image, TweenRunner::LinearCurve(), nullptr, 1.0f, 1.0f);
    EXPECT_FALSE(m_Runner->IsTweening(image));
    EXPECT_EQ(image->get_fillAmount(), 0.995f);
    // Without a curve there is nothing to evaluate, so the image is released in the call and the
    // action is queued for the next Update.
    m_Runner->TweenFillAmount(image, nullptr, RecordedAction::Make("no curve"), 1.0f, 0.0f);
    EXPECT_FALSE(m_Runner->IsTweening(image));
    Step();
    EXPECT_EQ(RecordedAction::Calls(), (Calls{"filled", "no curve"}));
}
} // namespace
