/*
 * Builds small clips and controllers from descriptions, plays them on the fixture's hero and
 * checks the current state and the bone's scale at chosen moments. A description refers to its
 * parts by position: a state holds an index into the clips, a trigger an index into the states.
 * The playing tests make clips, then the controller, then the hero, and step time with Frame,
 * whose seconds add up from call to call. The last test passes descriptions with a broken
 * reference and expects null.
 */
#include <gtest/gtest.h>

#include "Runtime/Animation/Bindings/ClipBindingSet.h"
#include "Tests/Runtime/Animation/Support/AnimatorFixture.h"
#include "Tools/AnimationData/AnimationAssets.h"

using zivizad::NameID;

namespace
{
class AnimationAssetsTest : public AnimatorTest
{
protected:
    // A clip scaling "Bone" from 1 up to the peak at half the length and back.
    static AnimationClip* PulseClip(const char* name, const float length, const float peak)
    {
        AnimationClipDescription clip;
        clip.name = name;
        clip.length = length;
        for (int axis = 0; axis < 3; ++axis)
        {
            // Each axis gets the same three keys. For length 0.5 and peak 1.5 they are (0, 1),
            // (0.25, 1.5) and (0.5, 1).
            AnimationCurve curve;
            for (const auto& [time, value] : {std::pair{0.0f, 1.0f}, {0.5f * length, peak}, {length, 1.0f}})
            {
                Keyframe key(time, value);
                // Flat slopes make the middle key the curve's highest point, so the scale around
                // half the length stays close to the peak.
                key.inSlope = key.outSlope = 0.0f;
                curve.AddKey(key);
            }
            clip.curves.AddStreamed(curve);
        }
        // A single scale binding covers the three curves added above.
        GenericBinding binding;
        binding.path = NameID("Bone");
        binding.attribute = kTransformScaleAttribute;
        binding.classID = Transform::kClassID;
        clip.bindings.push_back(binding);
        return MakeAnimationClip(clip);
    }

    static AnimationClip* HoldClip()
    {
        // There is no curve and no binding here, so a bone scale seen while this clip plays does
        // not come from the clip.
        AnimationClipDescription clip;
        clip.name = "Hold";
        clip.loop = true;
        return MakeAnimationClip(clip);
    }
};

// The description's states: the default loops, each trigger enters its state from any
// state, and the state returns to the default by exit time.
TEST_F(AnimationAssetsTest, ATriggerPlaysItsStateOnceAndExitTimeReturnsToTheDefault)
{
    AnimationClip* const hold = HoldClip();
    AnimationClip* const pulse = PulseClip("Pulse", 0.5f, 1.5f);
    ASSERT_NE(hold, nullptr);
    ASSERT_NE(pulse, nullptr);
    EXPECT_FLOAT_EQ(pulse->GetLength(), 0.5f);
    AnimatorControllerDescription description;
    description.name = "Pulsing";
    // State 1, "Hit", plays clip 1, the pulse, and the trigger's 1 leads to that same state.
    description.clips = {hold, pulse};
    description.states = {{"Idle", 0, true}, {"Hit", 1, false}};
    description.triggers = {{"Hit", 1}};
    AnimatorController* const controller = MakeAnimatorController(description);
    ASSERT_NE(controller, nullptr);
    EXPECT_STREQ(controller->GetStringFromID(NameID("Hit")).c_str(), "Hit");
    EXPECT_STREQ(controller->GetStringFromID(NameID("Base Layer.Idle")).c_str(), "Base Layer.Idle");

    Hero hero = MakeHero(controller);
    Animator& animator = *hero.animator;
    Frame(animator, 0.0);
    Frame(animator, 0.3);
    EXPECT_EQ(StateOf(animator).nameHash, static_cast<int32_t>(NameID("Idle")));
    EXPECT_NEAR(hero.bone->GetLocalScale().x, 1.0f, 1e-4f) << "the default state writes the bone's rest scale";

    EXPECT_EQ(animator.SetTrigger(NameID("Hit")), kParameterDone);
    // The zero-second frame takes the trigger without using up time, so the next 0.25 s end on the
    // middle key of the 0.5 s pulse.
    Frame(animator, 0.0);
    Frame(animator, 0.25);
    const AnimatorStateInfo hit = StateOf(animator);
    EXPECT_EQ(hit.nameHash, static_cast<int32_t>(NameID("Hit")));
    EXPECT_EQ(hit.loop, 0);
    EXPECT_NEAR(hero.bone->GetLocalScale().y, 1.5f, 1e-3f) << "the pulse peaks at half its length";

    // 0.25 + 0.3 = 0.55 s is past the clip's 0.5 s, so the exit has been taken.
    Frame(animator, 0.3);
    EXPECT_EQ(StateOf(animator).nameHash, static_cast<int32_t>(NameID("Idle"))) << "back once it played through";
    EXPECT_EQ(animator.SetTrigger(NameID("Hit")), kParameterDone);
    Frame(animator, 0.1);
    EXPECT_EQ(StateOf(animator).nameHash, static_cast<int32_t>(NameID("Hit"))) << "the trigger enters it again";
    DestroyObjectNow(controller);
    DestroyObjectNow(pulse);
    DestroyObjectNow(hold);
}

// A default state that plays once stays at its clip's end instead of starting over.
TEST_F(AnimationAssetsTest, ADefaultStateThatPlaysOnceHoldsItsClipsEnd)
{
    AnimationClip* const pulse = PulseClip("Once", 0.5f, 1.5f);
    ASSERT_NE(pulse, nullptr);
    AnimatorControllerDescription description;
    description.name = "Once";
    description.clips = {pulse};
    description.states = {{"Arrive", 0, false, true}};
    AnimatorController* const controller = MakeAnimatorController(description);
    ASSERT_NE(controller, nullptr);

    Hero hero = MakeHero(controller);
    Animator& animator = *hero.animator;
    Frame(animator, 0.0);
    Frame(animator, 0.25);
    EXPECT_NEAR(hero.bone->GetLocalScale().y, 1.5f, 1e-3f);
    // 0.25 + 0.5 = 0.75 s is one and a half lengths. Holding gives the last key's 1.0, while
    // looping would be at 0.25 s again, with 1.5.
    Frame(animator, 0.5);
    const AnimatorStateInfo held = StateOf(animator);
    EXPECT_EQ(held.nameHash, static_cast<int32_t>(NameID("Arrive")));
    EXPECT_EQ(held.loop, 0);
    EXPECT_GT(held.normalizedTime, 1.0f);
    EXPECT_NEAR(hero.bone->GetLocalScale().y, 1.0f, 1e-3f) << "a looping state would be at its peak again";
    DestroyObjectNow(controller);
    DestroyObjectNow(pulse);
}

TEST_F(AnimationAssetsTest, ADescriptionNamingWhatItLacksMakesNoController)
{
    AnimationClip* const hold = HoldClip();
    ASSERT_NE(hold, nullptr);
    struct Case
    {
        const char* what;
        AnimatorControllerDescription description;
    };
    // The fields are name, states, triggers and clips. Index 1 is out of range wherever the list
    // it points into has a single entry.
    const Case cases[] = {
        {"no states", {"None", {}, {}, {hold}}},
        {"a state's clip missing", {"Clip", {{"Idle", 1, true}}, {}, {hold}}},
        {"a null clip", {"Null", {{"Idle", 0, true}}, {}, {nullptr}}},
        {"a trigger's state missing", {"Trigger", {{"Idle", 0, true}}, {{"Go", 1}}, {hold}}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(MakeAnimatorController(test.description), nullptr) << test.what;
    // Several cases share this clip, so a refused description has to leave it alive.
    DestroyObjectNow(hold);
}
} // namespace
