/*
 * Evaluates humanoid clips built from a few muscle curves and compares target, motion and
 * velocities with values worked out by hand. HumanMotion does a whole evaluation in its
 * constructor: it resets the output and pose, lets SamplePreviousMotion fill the output, then
 * reads the curves at the current clip time and calls EvaluateHumanClipMotion. The order matters,
 * because the second step gets the output that the first one wrote.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Animation/Zivizad/Clip/HumanClipMotion.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Tests/Runtime/Animation/Support/MuscleClip.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"

using namespace zivizad;
using zivizad::math::float4;
using zivizad::math::xform;

namespace
{
constexpr int kRootX = kRootTSlot;
constexpr int kRootY = kRootTSlot + 1;
constexpr int kLeftFootX = kFirstGoalSlot;
constexpr int kLeftFootY = kFirstGoalSlot + 1;
constexpr int kRightFootX = kFirstGoalSlot + 7;
constexpr int kRightFootY = kFirstGoalSlot + 8;

// One evaluation of a humanoid clip: the previous motion sampled, then the current one.
struct HumanMotion
{
    RootMotionOutput output;
    HumanPose pose;

    HumanMotion(MuscleClip& clip, const ClipSampleInput& input)
    {
        RootMotionOutputInit(output);
        HumanPoseReset(pose);
        SamplePreviousMotion(clip.constant, input, output, *clip.memory);
        float normalized = 0.0f;
        float cycle = 0.0f;
        const ClipMuscleConstant& c = clip.constant;
        // Both cycle offsets add up, and a negative time is passed on as a flag; normalized and
        // cycle are outputs that nothing here reads.
        const float clipTime =
            ComputeClipTime(c.m_LoopTime, input.time, c.m_StartTime, c.m_StopTime, c.m_CycleOffset + input.cycleOffset,
                            input.speed, input.time < 0.0f, normalized, cycle);
        // A named vector keeps the values alive, since the evaluation gets a raw pointer into it.
        const std::vector<float> values = clip.ValuesAt(clipTime);
        EvaluateHumanClipMotion(clip.constant, input, values.data(), static_cast<uint32_t>(values.size()), output, pose,
                                *clip.memory);
    }
};

ClipSampleInput At(const float previous, const float time, const float target = 0.5f, const int32_t index = 0)
{
    ClipSampleInput input;
    input.previousTime = previous;
    input.time = time;
    input.targetTime = target;
    input.targetIndex = index;
    return input;
}
} // namespace

TEST(ZivizadHumanClipMotionTests, ATargetTimeOfOneUsesTheStopTransforms)
{
    // The stored cycle delta puts the stop root at x 3, away from the curves' end at 1.
    MuscleClip clip({{kRootX, 0.0f, 1.0f}, {kLeftFootX, 0.0f, 0.5f}});
    clip.constant.m_DeltaPose.m_RootX.t = {-3.0f, 0.0f, 0.0f, 0.0f};
    struct Case
    {
        float targetTime;
        int32_t index;
        float x;
    };
    // The root stands at 0.5 at time 0.5, and targets are relative to it. At target time 1 the
    // stop root gives 3 - 0.5 = 2.5, while 0.999 still reads the curve and gives 0.499. Index 2
    // adds the left foot's 0.5, which makes 3.
    const Case cases[] = {{1.0f, 1, 3.0f - 0.5f}, {0.999f, 1, 0.999f - 0.5f}, {1.0f, 2, 3.0f - 0.5f + 0.5f}};
    for (const Case& c : cases)
    {
        const HumanMotion motion(clip, At(0.4f, 0.5f, c.targetTime, c.index));
        EXPECT_NEAR(motion.output.targetX.t.x, c.x, 1e-4f) << c.targetTime << " " << c.index;
        ExpectFloat4Near(motion.output.targetX.s, math::kUnitScale, 0.0f);
    }
}

TEST(ZivizadHumanClipMotionTests, ATargetACycleAheadAddsACycleOnlyWithLoopPoseCorrection)
{
    for (const bool loopBlend : {false, true})
    {
        MuscleClip clip({{kRootX, 0.0f, 1.0f}});
        clip.constant.m_LoopTime = true;
        clip.constant.m_LoopBlend = loopBlend;
        clip.constant.m_DeltaPose.m_RootX.t = {-1.0f, 0.0f, 0.0f, 0.0f};
        // Target time 1.5 wraps to 0.5, where the root is 0.25 ahead of its place at time 0.25.
        // With loop blending the cycle in between adds its stored movement of 1, giving 1.25.
        const HumanMotion motion(clip, At(0.2f, 0.25f, 1.5f));
        EXPECT_NEAR(motion.output.targetX.t.x, loopBlend ? 1.25f : 0.25f, 1e-4f) << loopBlend;
    }
}

TEST(ZivizadHumanClipMotionTests, HeightFromFeetLowersToTheLowerFootAndTheTargetToTheHigher)
{
    struct Case
    {
        bool keepY;
        float motionY;
    };
    for (const Case c : {Case{false, 0.1f}, Case{true, 0.0f}})
    {
        // Foot curves are relative to the root at height 1, so the left foot stands at 0.1 and the
        // right one at 0.3.
        MuscleClip clip({{kRootY, 1.0f, 1.0f}, {kLeftFootY, -0.9f, -0.9f}, {kRightFootY, -0.7f, -0.7f}});
        ClipMuscleConstant& constant = clip.constant;
        constant.m_HeightFromFeet = true;
        constant.m_KeepOriginalPositionY = c.keepY;
        constant.m_StartX.t = {0.0f, 1.0f, 0.0f, 0.0f};
        constant.m_LeftFootStartX.t = {0.0f, -0.9f, 0.0f, 0.0f};
        constant.m_RightFootStartX.t = {0.0f, -0.7f, 0.0f, 0.0f};
        const HumanMotion motion(clip, At(0.3f, 0.5f, 0.8f));
        // Start (through the kept height), previous and current all stand on the lower foot.
        EXPECT_NEAR(motion.output.motionX.t.y, c.motionY, 1e-6f) << c.keepY;
        EXPECT_NEAR(motion.output.velocity.y, 0.0f, 1e-5f) << c.keepY;
        // The target takes the higher foot, 0.3, and the current motion the lower one, 0.1, so 0.2
        // is left.
        EXPECT_NEAR(motion.output.targetX.t.y, 0.3f - 0.1f, 1e-6f) << c.keepY;
    }
}

TEST(ZivizadHumanClipMotionTests, MirroringTargetsTheOtherFootAndMirrorsIt)
{
    MuscleClip clip({{kLeftFootX, -0.2f, -0.2f}, {kRightFootX, 0.3f, 0.3f}});
    for (const bool mirror : {false, true})
    {
        ClipSampleInput input = At(0.5f, 0.5f, 0.5f, 2);
        input.mirror = mirror;
        const HumanMotion motion(clip, input);
        // Index 2 is the left foot at -0.2. Mirrored, it reads the right foot's 0.3 and negates
        // it.
        EXPECT_NEAR(motion.output.targetX.t.x, mirror ? -0.3f : -0.2f, 1e-6f);
        // The mirrored foot also gets a half turn about y: a quaternion with y 1 and w 0 turns by
        // 180 degrees.
        ExpectFloat4Near(motion.output.targetX.q, mirror ? float4{0.0f, 1.0f, 0.0f, 0.0f} : math::kQuaternionIdentity,
                         1e-6f);
        // The pose's own feet change sides too.
        EXPECT_NEAR(motion.pose.m_GoalArray[0].m_X.t.x, mirror ? -0.3f : -0.2f, 1e-6f);
    }
}

TEST(ZivizadHumanClipMotionTests, NoTimeStepGivesNoVelocitiesAndFeetTheirWorldSpeed)
{
    // The root walks 2 per second; the left foot stays where it is, the right one goes along.
    MuscleClip clip({{kRootX, 0.0f, 2.0f}, {kLeftFootX, 0.0f, -2.0f}});
    struct Case
    {
        float previous;
        float time;
        float speed;
        bool moves;
    };
    // The step is zero when both times agree and also when the speed is 0, even though the times
    // differ. The last case moves the root 0.2 in 0.1 seconds, hence 2 per second.
    const Case cases[] = {{0.5f, 0.5f, 1.0f, false}, {0.4f, 0.5f, 0.0f, false}, {0.4f, 0.5f, 1.0f, true}};
    for (const Case& c : cases)
    {
        ClipSampleInput input = At(c.previous, c.time);
        input.speed = c.speed;
        const HumanMotion motion(clip, input);
        EXPECT_NEAR(motion.output.deltaTime, c.moves ? 0.1f : 0.0f, 1e-6f) << c.previous << " " << c.speed;
        ExpectFloat4Near(motion.output.velocity, c.moves ? float4{2.0f, 0.0f, 0.0f, 0.0f} : float4{}, 1e-3f);
        ExpectFloat4Near(motion.output.angularVelocity, {}, 0.0f);
        // A foot's world speed is the root's plus its own: 2 - 2 = 0 for the left one, and 2 + 0 =
        // 2 for the right one, which has no curve.
        EXPECT_NEAR(motion.output.leftFootSpeedT, 0.0f, 1e-3f);
        EXPECT_NEAR(motion.output.rightFootSpeedT, c.moves ? 2.0f : 0.0f, 1e-3f);
        EXPECT_EQ(motion.output.leftFootSpeedQ, 0.0f);
    }
}
