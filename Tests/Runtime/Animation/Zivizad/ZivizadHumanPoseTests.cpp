/*
 * Checks the arithmetic of human poses: masked copies, resets, weighted sums, blends, differences,
 * scaling and mirroring. SamplePose derives its values from a base number, so a part that comes
 * from the wrong pose or slot shows up, and MaskOf builds the masks that select parts. A weighted
 * sum has a fixed order: clear the pose, accumulate the inputs, then complete it with the sum of
 * their weights. ExpectPosesNear compares the pose parts and passes over weights, hints and the
 * look-at fields.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"

using namespace zivizad;
using zivizad::math::float4;
using zivizad::math::xform;

namespace
{
// A pose with a distinct value in every pose part.
HumanPose SamplePose(const float base)
{
    HumanPose pose;
    pose.m_RootX = {{base, 1.0f, 2.0f, 0.0f}, math::QuatNormalize({0.1f, 0.2f, 0.3f, 0.9f}), {1.0f, 1.0f, 1.0f, 1.0f}};
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        // Goals after the first get an x scale other than 1, which tells operations that keep a
        // scale from those that set it to 1.
        pose.m_GoalArray[g].m_X = {{base + g, -1.0f * g, 0.5f, 0.0f},
                                   math::QuatNormalize({0.2f * g, -0.1f, 0.3f, 0.8f}),
                                   {1.0f + g, 1.0f, 1.0f, 1.0f}};
        pose.m_GoalArray[g].m_WeightT = 0.25f * g;
    }
    for (int i = 0; i < kHumanDoFCount; ++i)
    {
        // Muscle i is the base plus a hundredth of its index: with base 2, muscle 4 holds 2.04.
        pose.m_DoFArray[i] = base + 0.01f * i;
    }
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = base - 0.02f * i;
        pose.m_RightHandPose.m_DoFArray[i] = base + 0.03f * i;
    }
    for (int k = 0; k < kHumanTDoFCount; ++k)
    {
        pose.m_TDoFArray[k] = {base + k, 2.0f * k, -1.0f, 0.0f};
    }
    pose.m_LookAtWeight = {0.5f, 0.5f, 0.5f, 0.5f};
    return pose;
}

void ExpectPosesNear(const HumanPose& actual, const HumanPose& expected, const float tolerance = 1e-5f)
{
    ExpectXformNear(actual.m_RootX, expected.m_RootX, tolerance);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        ExpectXformNear(actual.m_GoalArray[g].m_X, expected.m_GoalArray[g].m_X, tolerance);
    }
    for (int i = 0; i < kHumanDoFCount; ++i)
    {
        EXPECT_NEAR(actual.m_DoFArray[i], expected.m_DoFArray[i], tolerance) << "muscle " << i;
    }
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        EXPECT_NEAR(actual.m_LeftHandPose.m_DoFArray[i], expected.m_LeftHandPose.m_DoFArray[i], tolerance);
        EXPECT_NEAR(actual.m_RightHandPose.m_DoFArray[i], expected.m_RightHandPose.m_DoFArray[i], tolerance);
    }
    for (int k = 0; k < kHumanTDoFCount; ++k)
    {
        ExpectFloat4Near(actual.m_TDoFArray[k], expected.m_TDoFArray[k], tolerance);
    }
}

HumanPoseMask MaskOf(std::initializer_list<int> bits)
{
    HumanPoseMask mask;
    for (const int bit : bits)
    {
        SetHumanPoseMaskBit(mask, bit, true);
    }
    return mask;
}
} // namespace

TEST(ZivizadHumanPoseTests, MaskedCopiesAndDoFOnlyCopies)
{
    const HumanPose source = SamplePose(3.0f);
    HumanPose destination = SamplePose(-7.0f);
    // Parts outside the mask are reset, not kept: goals become identity, muscles and translation
    // offsets become 0.
    HumanPoseMaskedCopy(destination, source, MaskOf({kMaskRootBit}));
    ExpectXformNear(destination.m_RootX, source.m_RootX, 0.0f);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        ExpectXformNear(destination.m_GoalArray[g].m_X, math::XformIdentity(), 0.0f);
        EXPECT_EQ(destination.m_GoalArray[g].m_WeightT, 0.25f * g); // weights stay with their slots
    }
    EXPECT_EQ(destination.m_DoFArray[51], 0.0f);
    EXPECT_EQ(destination.m_RightHandPose.m_DoFArray[3], 0.0f);
    ExpectFloat4Near(destination.m_TDoFArray[6], {0, 0, 0, 0}, 0.0f);

    HumanPose full = SamplePose(-7.0f);
    HumanPoseMaskedCopy(full, source, FullHumanPoseMask());
    ExpectPosesNear(full, source, 0.0f);

    HumanPose dofOnly = SamplePose(-7.0f);
    const HumanPose before = dofOnly;
    // With true as the last argument the copy takes muscles and hands and leaves the root and
    // goals as they were.
    HumanPoseCopy(dofOnly, source, true);
    ExpectXformNear(dofOnly.m_RootX, before.m_RootX, 0.0f);
    ExpectXformNear(dofOnly.m_GoalArray[2].m_X, before.m_GoalArray[2].m_X, 0.0f);
    EXPECT_EQ(dofOnly.m_DoFArray[10], source.m_DoFArray[10]);
    EXPECT_EQ(dofOnly.m_LeftHandPose.m_DoFArray[5], source.m_LeftHandPose.m_DoFArray[5]);

    HumanPose masked = SamplePose(2.0f);
    // Here too unselected parts are reset. Muscle 4 keeps 2 + 0.04, the right hand's second value
    // 2 + 0.03, and translation offset 6 has x 2 + 6.
    HumanPoseApplyMask(masked, MaskOf({kMaskFirstMuscleBit + 4, kMaskRightHandBit, kMaskFirstTDoFBit + 6}));
    EXPECT_EQ(masked.m_DoFArray[4], 2.04f);
    EXPECT_EQ(masked.m_DoFArray[5], 0.0f);
    EXPECT_EQ(masked.m_LeftHandPose.m_DoFArray[1], 0.0f);
    EXPECT_EQ(masked.m_RightHandPose.m_DoFArray[1], 2.03f);
    EXPECT_EQ(masked.m_TDoFArray[6].x, 8.0f);
    ExpectXformNear(masked.m_RootX, math::XformIdentity(), 0.0f);
    EXPECT_TRUE(HumanPoseMaskHasLeftFootGoal(MaskOf({53})));
    EXPECT_FALSE(HumanPoseMaskHasRightFootGoal(MaskOf({53})));
}

TEST(ZivizadHumanPoseTests, ResetClearAndInit)
{
    HumanPose pose = SamplePose(1.0f);
    // Clear leaves zero quaternions, the neutral start for a weighted sum, with scales at 1. Reset
    // gives identity rotations, and Init also zeroes the look-at and goal weights.
    HumanPoseClear(pose);
    ExpectFloat4Near(pose.m_GoalArray[1].m_X.q, {0, 0, 0, 0}, 0.0f);
    ExpectFloat4Near(pose.m_RootX.s, {1, 1, 1, 1}, 0.0f);
    EXPECT_EQ(pose.m_LookAtWeight.x, 0.5f); // not a pose part
    HumanPoseReset(pose);
    ExpectFloat4Near(pose.m_RootX.q, math::kQuaternionIdentity, 0.0f);
    HumanPoseInit(pose);
    EXPECT_EQ(pose.m_LookAtWeight.x, 0.0f);
    EXPECT_EQ(pose.m_GoalArray[3].m_WeightT, 0.0f);
}

TEST(ZivizadHumanPoseTests, AccumulateAndCompleteWeight)
{
    struct Case
    {
        float sum;
        float addedW;
    };
    // A sum below 1 is filled up with identity rotation: 0.3 adds 0.7 to w. A sum of 1.2 adds
    // nothing.
    for (const Case c : {Case{1.2f, 0.0f}, Case{0.3f, 0.7f}})
    {
        HumanPose pose;
        HumanPoseClear(pose);
        const HumanPose input = SamplePose(1.0f);
        HumanPoseAccumulate(pose, input, c.sum);
        const float4 accumulated = pose.m_RootX.q;
        EXPECT_NEAR(pose.m_DoFArray[7], c.sum * input.m_DoFArray[7], 1e-6f);
        HumanPoseCompleteWeight(pose, c.sum);
        ExpectFloat4Near(pose.m_RootX.q, math::QuatNormalize(accumulated + float4{0, 0, 0, c.addedW}), 1e-6f);
        // Completion does not divide muscles by the sum, so at 1.2 they stay 1.2 times the input.
        EXPECT_NEAR(pose.m_DoFArray[7], c.sum * input.m_DoFArray[7], 1e-6f);
    }

    // Opposite-signed rotations of the same turn add instead of cancelling.
    HumanPose pose;
    HumanPoseClear(pose);
    HumanPose input = SamplePose(0.0f);
    HumanPoseAccumulate(pose, input, 0.5f);
    // A quaternion and its negative are the same turn, yet 0.5 q and -0.5 q would sum to zero. The
    // accumulation has to align the signs first.
    input.m_RootX.q = -input.m_RootX.q;
    HumanPoseAccumulate(pose, input, 0.5f);
    HumanPoseCompleteWeight(pose, 1.0f);
    ExpectFloat4Near(pose.m_RootX.q, SamplePose(0.0f).m_RootX.q, 1e-6f);
}

TEST(ZivizadHumanPoseTests, BlendWeightsZeroAndOne)
{
    const HumanPose input = SamplePose(5.0f);
    HumanPose pose = SamplePose(1.0f);
    const HumanPose before = pose;
    HumanPoseBlend(pose, input, FullHumanPoseMask(), 0.0f);
    ExpectPosesNear(pose, before, 0.0f);
    // A negative weight counts as none, so the pose stays exactly as it was.
    HumanPoseAddBlend(pose, input, FullHumanPoseMask(), -1.0f);
    ExpectPosesNear(pose, before, 0.0f);

    // Weight 1 copies the masked parts as they are, without normalising.
    HumanPose unnormalised = input;
    // Normalising would turn w into 1, so a length of 2 that survives proves a plain copy; the
    // byte comparison below checks it.
    unnormalised.m_RootX.q = {0.0f, 0.0f, 0.0f, 2.0f};
    HumanPoseBlend(pose, unnormalised, MaskOf({kMaskRootBit, kMaskFirstMuscleBit}), 1.0f);
    EXPECT_EQ(std::memcmp(&pose.m_RootX, &unnormalised.m_RootX, sizeof(xform)), 0);
    EXPECT_EQ(pose.m_DoFArray[0], input.m_DoFArray[0]);
    EXPECT_EQ(pose.m_DoFArray[1], before.m_DoFArray[1]);

    HumanPose half = SamplePose(1.0f);
    // Halfway between 1.03 and 5.03 is 3.03 for muscle 3, and halfway between 1 and 5 is 3 for the
    // root's x.
    HumanPoseBlend(half, input, FullHumanPoseMask(), 0.5f);
    EXPECT_NEAR(half.m_DoFArray[3], 3.03f, 1e-5f);
    ExpectFloat4Near(half.m_RootX.t, {3.0f, 1.0f, 2.0f, 0.0f}, 1e-6f);

    HumanPose added = SamplePose(1.0f);
    // An additive blend keeps the pose and adds the weighted input: 1.03 + 0.5 * 5.03 = 3.545. The
    // root's scale is left alone.
    HumanPoseAddBlend(added, input, FullHumanPoseMask(), 0.5f);
    EXPECT_NEAR(added.m_DoFArray[3], before.m_DoFArray[3] + 0.5f * input.m_DoFArray[3], 1e-6f);
    ExpectFloat4Near(added.m_RootX.s, before.m_RootX.s, 0.0f);
}

TEST(ZivizadHumanPoseTests, AddSubScaleAndMirror)
{
    const HumanPose a = SamplePose(2.0f);
    const HumanPose b = SamplePose(-1.0f);
    HumanPose difference;
    // Subtraction sets goal scales to 1 instead of combining them. Muscles subtract plainly: 2.09
    // - (-0.91) = 3 for muscle 9.
    HumanPoseSub(difference, a, b);
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        ExpectFloat4Near(difference.m_GoalArray[g].m_X.s, {1, 1, 1, 1}, 0.0f);
    }
    EXPECT_NEAR(difference.m_DoFArray[9], 3.0f, 1e-6f);

    // b + (a - b) restores a where b has unit scales (the root).
    HumanPose sum;
    HumanPoseAdd(sum, b, difference);
    ExpectXformNear(sum.m_RootX, a.m_RootX);
    EXPECT_NEAR(sum.m_TDoFArray[2].x, a.m_TDoFArray[2].x, 1e-6f);

    HumanPose scaled = a;
    // Input and output are the same object, so scaling has to work in place.
    HumanPoseScale(scaled, scaled, 0.5f);
    ExpectFloat4Near(scaled.m_RootX.t, a.m_RootX.t * 0.5f, 0.0f);
    ExpectFloat4Near(scaled.m_RootX.q, math::QuatWeighted(a.m_RootX.q, 0.5f), 0.0f);
    ExpectFloat4Near(scaled.m_GoalArray[3].m_X.s, {1, 1, 1, 1}, 0.0f);

    HumanPose mirrored = a;
    // Mirroring negates muscle 1, swaps side muscles such as 18 and 26, and swaps the feet with x
    // negated. Goal 0 gets x -3 and x scale 2 from goal 1, but its weight belongs to the slot and
    // stays 0.
    HumanPoseMirror(mirrored);
    EXPECT_EQ(mirrored.m_DoFArray[1], -a.m_DoFArray[1]);
    EXPECT_EQ(mirrored.m_DoFArray[18], a.m_DoFArray[26]);
    EXPECT_EQ(mirrored.m_DoFArray[43], a.m_DoFArray[34]);
    EXPECT_EQ(mirrored.m_GoalArray[0].m_X.t.x, -a.m_GoalArray[1].m_X.t.x);
    EXPECT_EQ(mirrored.m_GoalArray[0].m_WeightT, a.m_GoalArray[0].m_WeightT);
    EXPECT_EQ(mirrored.m_GoalArray[0].m_X.s.x, a.m_GoalArray[1].m_X.s.x);
    EXPECT_EQ(mirrored.m_LeftHandPose.m_DoFArray[2], a.m_RightHandPose.m_DoFArray[2]);
    EXPECT_EQ(mirrored.m_TDoFArray[3].x, -a.m_TDoFArray[4].x);
    // Mirroring twice has to give back the pose, which would fail for a pair swapped in one
    // direction only.
    HumanPoseMirror(mirrored);
    ExpectPosesNear(mirrored, a);
}
