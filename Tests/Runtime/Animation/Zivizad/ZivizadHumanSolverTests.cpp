/*
 * Runs the solver steps for a humanoid skeleton on a synthetic body and compares the results with
 * geometry worked out in the tests: body frame, muscles, retargeting, limb twist and IK. Body owns
 * the built human and three skeleton poses: local, global and scratch. A typical test edits local
 * rotations, calls Update to bring the global pose in line, runs a solver step, and updates again
 * before it reads positions. Global transforms are stale after a local edit until Update runs, and
 * many of the steps take them as input.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Zivizad/Human/Axes.h"
#include "Runtime/Animation/Zivizad/Human/HumanBodyFrame.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Human/HumanIK.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Human/HumanRetarget.h"
#include "Runtime/Animation/Zivizad/Human/LimbTwist.h"
#include "Runtime/Animation/Zivizad/Human/MuscleAxes.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"
#include "Tests/Runtime/Animation/Support/HumanBuilder.h"
#include "Tests/Runtime/Animation/Zivizad/ZivizadExpect.h"
#include "Tests/Support/CountingAllocator.h"

using namespace zivizad;
using zivizad::math::float4;
using zivizad::math::xform;

namespace
{
// From the vector part of the difference rotation, which keeps small angles exact.
float AngleBetween(const float4 a, const float4 b)
{
    // The absolute w makes a quaternion and its negative count as the same turn, so the result
    // lies between 0 and pi. For 90 degrees the vector part's length and w are both 0.7071, atan2
    // gives 45 degrees, and doubling gives 90.
    const float4 d = math::QuatMul(math::QuatConj(a), b);
    return 2.0f * std::atan2(math::Length3(d), std::fabs(d.w));
}

// The synthetic human with its three work poses, set to the rest pose.
struct Body
{
    // Members are initialised in this order, and the poses below are created from the human and
    // the allocator, so both have to stay ahead of them.
    HumanBuilder human;
    CountingAllocator allocator;
    SkeletonPose* local = CreateSkeletonPose(human.skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(human.skeleton, allocator);
    SkeletonPose* scratch = CreateSkeletonPose(human.skeleton, allocator);

    explicit Body(const HumanBuilder::Options& options = HumanBuilder::Options()) : human(options) { Rest(); }
    ~Body()
    {
        // The poses go back to the allocator they came from here, in the destructor body, while
        // that member still exists.
        DestroySkeletonPose(scratch, allocator);
        DestroySkeletonPose(global, allocator);
        DestroySkeletonPose(local, allocator);
    }

    void Rest()
    {
        CopyPose(human.pose, *local);
        LocalToGlobalPose(human.skeleton, *local, *global);
    }
    void Update() { LocalToGlobalPose(human.skeleton, *local, *global); }

    const Human& constant() const { return human.human; }
    // Returns a reference into the pose, so tests can write through it. The bone must exist,
    // because its node number becomes an array index.
    xform& Local(const int32_t bone) const { return local->m_X[static_cast<uint32_t>(human.Node(bone))]; }
    xform& Global(const int32_t bone) const { return global->m_X[static_cast<uint32_t>(human.Node(bone))]; }
    std::vector<xform> Locals() const { return {local->m_X.begin(), local->m_X.end()}; }
    std::vector<xform> Globals() const { return {global->m_X.begin(), global->m_X.end()}; }

    // Masses 0 but for the given bones.
    void OnlyMasses(const std::vector<int32_t>& bones)
    {
        // With the other masses at 0 the centre of mass is the point of the one remaining bone,
        // which lets a test read a single body part's point out of ComputeBodyFrame.
        for (float& mass : human.human.m_HumanBoneMass)
        {
            mass = 0.0f;
        }
        for (const int32_t b : bones)
        {
            human.human.m_HumanBoneMass[b] = 1.0f;
        }
    }
};

float4 Mid(const Body& body, const int32_t a, const int32_t b)
{
    return (body.Global(a).t + body.Global(b).t) * 0.5f;
}
} // namespace

TEST(ZivizadHumanBodyFrameTests, BodyPartPointsFollowTheirBonesAndSkipAbsentOnes)
{
    struct Case
    {
        const char* name;
        bool chest;
        std::vector<int32_t> massive;
    };
    // The third case gives mass to a chest that does not exist. Its expected point is that of the
    // spine alone, so the absent bone's mass must not count.
    const Case cases[] = {
        {"spine with chest", true, {bone::Spine}},
        {"spine without chest", false, {bone::Spine}},
        {"absent chest adds no mass", false, {bone::Spine, bone::Chest}},
        {"left lower arm", true, {bone::LeftLowerArm}},
        {"right lower arm", true, {bone::RightLowerArm}},
    };
    for (const Case& c : cases)
    {
        HumanBuilder::Options options;
        options.chest = c.chest;
        Body body(options);
        body.OnlyMasses(c.massive);
        // Bend the arms so that the lower arms' two rules give different points.
        body.Local(bone::LeftLowerArm).q = AxisAngle({0.0f, 1.0f, 0.0f, 0.0f}, 0.8f);
        body.Local(bone::RightLowerArm).q = AxisAngle({0.0f, 1.0f, 0.0f, 0.0f}, -0.8f);
        body.Update();
        float4 expected;
        const int32_t first = c.massive[0];
        if (first == bone::Spine)
        {
            // A spine without a chest uses a weighted point: 0.1 of the spine plus 0.45 of each
            // upper arm, which sums to 1.
            expected = c.chest ? Mid(body, bone::Spine, bone::Chest)
                               : body.Global(bone::Spine).t * 0.1f +
                                     (body.Global(bone::LeftUpperArm).t + body.Global(bone::RightUpperArm).t) * 0.45f;
        }
        else if (first == bone::LeftLowerArm)
        {
            // The expected points differ by side: the left lower arm's lies halfway from upper arm
            // to hand, the right one's halfway from its own joint to the hand.
            expected = Mid(body, bone::LeftUpperArm, bone::LeftHand);
        }
        else
        {
            expected = Mid(body, bone::RightLowerArm, bone::RightHand);
        }
        ExpectFloat4Near(ComputeBodyFrame(body.constant(), *body.global).t, expected, 1e-6f);
        SCOPED_TRACE(c.name);
    }
}

TEST(ZivizadHumanBodyFrameTests, BodyRotationFollowsTheTurnedSkeleton)
{
    for (const float degrees : {0.0f, 90.0f, 180.0f, -120.0f, 35.0f})
    {
        Body body;
        const float4 turn = AxisAngle({0.0f, 1.0f, 0.0f, 0.0f}, degrees * 0.017453292f);
        // Turning node 0 turns the whole skeleton, and the frame is identity at rest, as the 0
        // degree case shows, so the frame's rotation must equal the turn.
        body.local->m_X[0].q = turn;
        body.Update();
        const xform frame = ComputeBodyFrame(body.constant(), *body.global);
        EXPECT_LT(AngleBetween(frame.q, turn), 1e-3f) << degrees;
        ExpectFloat4Near(frame.s, math::kUnitScale, 0.0f);
    }
}

TEST(ZivizadHumanBodyFrameTests, MissingBonesPassTheirMusclesOn)
{
    HumanBuilder::Options options;
    options.chest = false;
    options.neck = false;
    HumanBuilder builder(options);
    Human& human = builder.human;
    human.m_HumanBoneIndex[bone::LeftShoulder] = -1;
    HumanPose pose;
    for (int i = 0; i < kHumanDoFCount; ++i)
    {
        pose.m_DoFArray[i] = 0.01f * static_cast<float>(i + 1);
    }
    const HumanPose before = pose;
    FixMissingBoneMuscles(human, pose);
    for (int i = 0; i < 3; ++i)
    {
        // Chest muscles 3 to 5 go to the spine at 0 to 2, and neck muscles 6 to 8 to the head at 9
        // to 11. For i = 0 that is 0.01 + 0.04 = 0.05 and 0.1 + 0.07 = 0.17.
        EXPECT_FLOAT_EQ(pose.m_DoFArray[i], before.m_DoFArray[i] + before.m_DoFArray[3 + i]);
        EXPECT_FLOAT_EQ(pose.m_DoFArray[9 + i], before.m_DoFArray[9 + i] + before.m_DoFArray[6 + i]);
        EXPECT_EQ(pose.m_DoFArray[3 + i], 0.0f);
        EXPECT_EQ(pose.m_DoFArray[6 + i], 0.0f);
    }
    // The shoulder's muscles are passed on scaled, not in full: 0.37 + 0.15 * 0.35 = 0.4225, and
    // 0.38 + 0.28125 * 0.36 = 0.48125.
    EXPECT_FLOAT_EQ(pose.m_DoFArray[36], before.m_DoFArray[36] + 0.15f * before.m_DoFArray[34]);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[37], before.m_DoFArray[37] + 0.28125f * before.m_DoFArray[35]);
    EXPECT_EQ(pose.m_DoFArray[34], 0.0f);
    EXPECT_EQ(pose.m_DoFArray[35], 0.0f);
    EXPECT_EQ(pose.m_DoFArray[43], before.m_DoFArray[43]); // the right shoulder is there
}

TEST(ZivizadHumanBodyFrameTests, MusclesSetBoneRotationsAndOnlyTheFlaggedHands)
{
    Body body;
    // Both hands get the same muscle values below, so a left finger that keeps its marked rotation
    // can be put down to this flag.
    body.human.human.m_HasLeftHand = false;
    const float4 marked = AxisAngle({0.0f, 0.0f, 1.0f, 0.0f}, 0.3f);
    const int32_t leftFinger = body.human.leftHand.m_HandBoneIndex[0];
    const int32_t rightFinger = body.human.rightHand.m_HandBoneIndex[0];
    body.local->m_X[static_cast<uint32_t>(leftFinger)].q = marked;
    body.local->m_X[static_cast<uint32_t>(rightFinger)].q = marked;

    HumanPose pose;
    pose.m_DoFArray[21] = 0.5f; // left knee close-open
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = 0.4f;
        pose.m_RightHandPose.m_DoFArray[i] = 0.4f;
    }
    HumanMusclesToSkeleton(body.constant(), pose, *body.local);

    ExpectFloat4Near(body.local->m_X[static_cast<uint32_t>(leftFinger)].q, marked, 0.0f);
    EXPECT_GT(AngleBetween(body.local->m_X[static_cast<uint32_t>(rightFinger)].q, marked), 0.1f);
    // The knee's z muscle (index 21) turns the lower leg: its muscles read back.
    const float4 knee = RotationToMuscles(body.human.skeleton, *body.local, body.human.Node(bone::LeftLowerLeg));
    EXPECT_NEAR(knee.z, 0.5f, 2e-4f);
    EXPECT_NEAR(knee.x, 0.0f, 2e-4f);
}

TEST(ZivizadHumanBodyFrameTests, FootHintsSitBelowTheKneeAndHandHintsAtTheElbow)
{
    Body body;
    // Goal 2 is the left hand, whose hint is the lower arm's position itself.
    ExpectFloat4Near(ComputeGoalHint(body.constant(), *body.global, 2), body.Global(bone::LeftLowerArm).t, 0.0f);
    // The foot frame's y is the body's z (forward) in the T-pose.
    const float4 hint = ComputeGoalHint(body.constant(), *body.global, 0);
    const float4 offset = hint - body.Global(bone::LeftLowerLeg).t;
    // The distance from the knee is checked here, not the direction.
    EXPECT_NEAR(math::Length3(offset), 0.25f, 1e-5f);
}

TEST(ZivizadHumanRetargetTests, FootGoalsMoveBackByTheFootLengthAlongTheirScaledAxis)
{
    Body body;
    HumanPose source;
    HumanPoseReset(source);
    const float footLength = body.human.AxesOf(body.human.Node(bone::LeftFoot)).m_Length;
    for (const float scaleX : {1.0f, 2.0f})
    {
        source.m_GoalArray[0].m_X.t = {0.1f, 0.0f, 0.0f, 0.0f};
        source.m_GoalArray[0].m_X.s = {scaleX, 1.0f, 1.0f, 1.0f};
        source.m_GoalArray[2].m_X.t = {0.5f, 1.0f, 0.0f, 0.0f};
        HumanPose work;
        RetargetHumanPoseToSkeleton(body.constant(), source, nullptr, math::XformIdentity(), work, *body.local,
                                    *body.global);
        // The shift grows with the goal's x scale: at scale 2 the foot goal moves back by twice
        // the foot length, while the hand goal stays where it is.
        ExpectFloat4Near(work.m_GoalArray[0].m_X.t, {0.1f - scaleX * footLength, 0.0f, 0.0f, 0.0f}, 1e-6f);
        ExpectFloat4Near(work.m_GoalArray[2].m_X.t, {0.5f, 1.0f, 0.0f, 0.0f}, 1e-6f);
    }
}

TEST(ZivizadHumanRetargetTests, TheRootNodeEndsAtThePlacedRootAndWorkKeepsWeights)
{
    Body body;
    body.human.pose.m_X[0].t = {7.0f, 7.0f, 7.0f, 0.0f}; // a default root the result must not keep
    body.human.human.m_Scale = 2.0f;
    HumanPose source;
    HumanPoseReset(source);
    source.m_RootX.t = {0.0f, 1.0f, 0.5f, 0.0f};
    source.m_RootX.q = AxisAngle({0.0f, 1.0f, 0.0f, 0.0f}, 0.5f);
    xform root = math::XformIdentity();
    root.t = {3.0f, 0.0f, -1.0f, 0.0f};
    root.q = kQuarterY;

    HumanPose work;
    // Weights and hints are set in the work pose beforehand: retargeting has to leave them alone,
    // not overwrite them from the source.
    work.m_GoalArray[1].m_WeightT = 0.7f;
    work.m_GoalArray[1].m_HintT = {1.0f, 2.0f, 3.0f, 0.0f};
    work.m_LookAtWeight = {0.1f, 0.2f, 0.3f, 0.4f};
    RetargetHumanPoseToSkeleton(body.constant(), source, nullptr, root, work, *body.local, *body.global);

    xform scaled = source.m_RootX;
    // The human's scale applies to the translation and comes before the root placement: (0, 1,
    // 0.5) becomes (0, 2, 1), which the root then rotates and moves.
    scaled.t = scaled.t * 2.0f;
    ExpectXformNear(work.m_RootX, math::XformMul(root, scaled), 1e-6f);
    ExpectXformNear(body.local->m_X[0], work.m_RootX, 0.0f);
    EXPECT_EQ(work.m_GoalArray[1].m_WeightT, 0.7f);
    ExpectFloat4Near(work.m_GoalArray[1].m_HintT, {1.0f, 2.0f, 3.0f, 0.0f}, 0.0f);
    ExpectFloat4Near(work.m_LookAtWeight, {0.1f, 0.2f, 0.3f, 0.4f}, 0.0f);
}

TEST(ZivizadHumanRetargetTests, AnOverridePoseSuppliesGoalsAndMuscles)
{
    Body withOverride;
    Body alone;
    HumanPose source;
    HumanPoseReset(source);
    source.m_DoFArray[39] = 0.6f; // left forearm
    HumanPose override;
    HumanPoseReset(override);
    override.m_DoFArray[39] = -0.3f;
    override.m_GoalArray[3].m_X.t = {-0.4f, 1.2f, 0.1f, 0.0f};

    HumanPose work;
    RetargetHumanPoseToSkeleton(withOverride.constant(), source, &override, math::XformIdentity(), work,
                                *withOverride.local, *withOverride.global);
    HumanPose workAlone;
    // The second body takes the override as its plain source, so equal lower arm rotations show
    // that the first source's muscles had no say.
    RetargetHumanPoseToSkeleton(alone.constant(), override, nullptr, math::XformIdentity(), workAlone, *alone.local,
                                *alone.global);
    ExpectFloat4Near(work.m_GoalArray[3].m_X.t, {-0.4f, 1.2f, 0.1f, 0.0f}, 1e-6f);
    EXPECT_EQ(work.m_DoFArray[39], -0.3f);
    ExpectFloat4Near(withOverride.Local(bone::LeftLowerArm).q, alone.Local(bone::LeftLowerArm).q, 0.0f);
}

TEST(ZivizadHumanRetargetTests, TranslationOffsetsMoveOnlyBonesWhoseParentsExist)
{
    for (const bool chest : {true, false})
    {
        HumanBuilder::Options options;
        options.chest = chest;
        Body moved(options);
        Body still(options);
        moved.human.human.m_HasTDoF = true;
        HumanPose source;
        HumanPoseReset(source);
        for (float4& offset : source.m_TDoFArray)
        {
            offset = {0.01f, 0.02f, 0.03f, 0.0f};
        }
        HumanPose work;
        RetargetHumanPoseToSkeleton(moved.constant(), source, nullptr, math::XformIdentity(), work, *moved.local,
                                    *moved.global);
        RetargetHumanPoseToSkeleton(still.constant(), source, nullptr, math::XformIdentity(), work, *still.local,
                                    *still.global);
        const auto moves = [&](const int32_t b) { return math::Length3(moved.Local(b).t - still.Local(b).t) > 0.005f; };
        EXPECT_TRUE(moves(bone::Spine));
        EXPECT_TRUE(moves(bone::LeftUpperLeg));
        EXPECT_TRUE(moves(bone::RightUpperLeg));
        // Without a chest the offsets of the neck and shoulders are not applied, while the spine
        // and the upper legs still move.
        EXPECT_EQ(moves(bone::Neck), chest);
        EXPECT_EQ(moves(bone::LeftShoulder), chest);
        EXPECT_EQ(moves(bone::RightShoulder), chest);
        if (chest)
        {
            EXPECT_TRUE(moves(bone::Chest));
        }
    }
}

TEST(ZivizadLimbTwistTests, SolveLimbTwistKeepsAShareOfTheRollAndTheChildOrientation)
{
    Body body;
    const int32_t upper = body.human.Node(bone::LeftUpperArm);
    body.human.AxesOf(upper).m_Type = 0;
    const float degree = 0.017453292f;
    const float4 twistAxis = QuatAxisX(body.human.AxesOf(upper).m_PostQ); // the bone's direction at rest
    // The rotation is pure roll about the bone's own direction, so the bone does not swing and the
    // expected result is a smaller angle about the same axis.
    body.Local(bone::LeftUpperArm).q = AxisAngle(twistAxis, 40.0f * degree);
    body.Update();
    // The lower arm in the frame of the upper arm's parent.
    const float4 parentQ = body.Global(bone::LeftShoulder).q;
    const float4 childBefore = math::QuatMul(math::QuatConj(parentQ), body.Global(bone::LeftLowerArm).q);

    const float weight = 0.5f;
    // With a weight of 0.5 the upper arm keeps 20 of its 40 degrees. The lower arm has to take up
    // the rest, or its orientation would change with its parent.
    SolveLimbTwist(body.constant(), *body.local, *body.global, bone::LeftUpperArm, bone::LeftLowerArm, &weight);
    ExpectFloat4Near(body.Local(bone::LeftUpperArm).q, AxisAngle(twistAxis, 20.0f * degree), 2e-4f);
    body.Update();
    const float4 childAfter = math::QuatMul(math::QuatConj(parentQ), body.Global(bone::LeftLowerArm).q);
    EXPECT_LT(AngleBetween(childAfter, childBefore), 1e-4f);
}

TEST(ZivizadLimbTwistTests, TransferEndTwistLeavesASmallRollAlone)
{
    Body body;
    const float degree = 0.017453292f;
    body.Local(bone::LeftHand).q = AxisAngle({1.0f, 0.0f, 0.0f, 0.0f}, 0.04f * degree);
    body.Update();
    const std::vector<xform> before = body.Locals();
    // A roll of 0.04 degrees stays under the 0.05 passed as the limit, so the arm has to come back
    // unchanged.
    TransferEndTwist(body.constant(), *body.local, *body.scratch, bone::LeftLowerArm, bone::LeftHand, 1, 0.05f);
    EXPECT_TRUE(SameXforms(body.Locals(), before));
}

TEST(ZivizadLimbTwistTests, OneIterationRollsTheMiddleBoneAndKeepsTheEndOrientation)
{
    Body body;
    const float degree = 0.017453292f;
    body.Local(bone::LeftLowerArm).q = AxisAngle(math::QuatNormalize({0.0f, 0.3f, 1.0f, 0.0f}), 30.0f * degree);
    body.Local(bone::LeftHand).q = math::QuatMul(AxisAngle({1.0f, 0.0f, 0.0f, 0.0f}, 50.0f * degree),
                                                 AxisAngle({0.0f, 0.0f, 1.0f, 0.0f}, 20.0f * degree));
    body.Update();
    const float4 parentQ = body.Global(bone::LeftUpperArm).q;
    const float4 handBefore = math::QuatMul(math::QuatConj(parentQ), body.Global(bone::LeftHand).q);
    const int32_t middle = body.human.Node(bone::LeftLowerArm);
    const float4 post = body.human.AxesOf(middle).m_PostQ;
    // The forearm's direction is the x axis of its rotation times the post rotation. A roll about
    // that axis leaves it unchanged, which the check after the transfer relies on.
    const float4 directionBefore = QuatAxisX(math::QuatMul(body.Local(bone::LeftLowerArm).q, post));
    const std::vector<xform> before = body.Locals();

    TransferEndTwist(body.constant(), *body.local, *body.scratch, bone::LeftLowerArm, bone::LeftHand, 1, 0.05f);

    const std::vector<xform> after = body.Locals();
    for (size_t i = 0; i < after.size(); ++i)
    {
        if (static_cast<int32_t>(i) != middle && static_cast<int32_t>(i) != body.human.Node(bone::LeftHand))
        {
            ExpectXformNear(after[i], before[i], 0.0f);
        }
    }
    EXPECT_GT(AngleBetween(body.Local(bone::LeftLowerArm).q, before[static_cast<size_t>(middle)].q), 0.1f);
    ExpectFloat4Near(QuatAxisX(math::QuatMul(body.Local(bone::LeftLowerArm).q, post)), directionBefore, 2e-5f);
    body.Update();
    const float4 handAfter = math::QuatMul(math::QuatConj(parentQ), body.Global(bone::LeftHand).q);
    // The forearm's roll would carry the hand along, so the hand has to be turned back by the same
    // amount.
    EXPECT_LT(AngleBetween(handAfter, handBefore), 2e-4f);
    // The hand's roll went into the forearm.
    const float4 handMuscles = RotationToMuscles(body.human.skeleton, *body.local, body.human.Node(bone::LeftHand));
    EXPECT_LT(std::fabs(handMuscles.x), 0.05f);
}

namespace
{
// The head's look point along its look axis, as the IK sees it, at the target's distance.
float LookError(const Body& body, const float4 target)
{
    const xform& head = body.Global(bone::Head);
    const float4 post = body.human.AxesOf(body.human.Node(bone::Head)).m_PostQ;
    const float4 look = math::QuatRotate(math::QuatNormalize(math::QuatMul(head.q, post)), {0.0f, 1.0f, 0.0f, 0.0f});
    const float4 toTarget = target - head.t;
    // The absolute dot product ignores which way the axis points, so the error is at most a
    // quarter turn. The cap at 1 keeps acos defined when rounding pushes the ratio above it. The
    // target must not coincide with the head's position, or the length would be 0.
    return std::acos(std::min(1.0f, std::fabs(math::Dot3(look, toTarget)) / math::Length3(toTarget)));
}
} // namespace

TEST(ZivizadHumanIKTests, NoWeightsLeaveThePosesAlone)
{
    Body body;
    HumanPose pose;
    pose.m_LookAtPosition = {1.0f, 2.0f, 3.0f, 0.0f};
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X.t = {0.5f, 0.5f, 0.5f, 0.0f};
    }
    const std::vector<xform> local = body.Locals();
    const std::vector<xform> global = body.Globals();
    SolveHumanIK(body.constant(), pose, *body.local, *body.global, *body.scratch);
    EXPECT_TRUE(SameXforms(body.Locals(), local));
    EXPECT_TRUE(SameXforms(body.Globals(), global));
}

TEST(ZivizadHumanIKTests, TheHeadTurnsToTheTargetWithOrWithoutNeckAndEyes)
{
    struct Case
    {
        const char* name;
        bool neck;
        bool eyes;
    };
    const Case cases[] = {{"full", true, true}, {"no neck", false, true}, {"no eyes", true, false}};
    const float4 target = {0.8f, 2.0f, 1.5f, 0.0f};
    for (const Case& c : cases)
    {
        HumanBuilder::Options options;
        options.neck = c.neck;
        options.eyes = c.eyes;
        Body body(options);
        const float before = LookError(body, target);
        HumanPose pose;
        pose.m_LookAtPosition = target;
        // The first two weights stay 0, so neither the clamp nor the spine's share of the look
        // takes part.
        pose.m_LookAtWeight = {0.0f, 0.0f, 1.0f, 1.0f};
        SolveHumanIK(body.constant(), pose, *body.local, *body.global, *body.scratch);
        body.Update();
        EXPECT_GT(before, 0.3f) << c.name;
        // With eyes the solver aims from the point between them, but LookError measures from the
        // head bone, so a larger angle remains.
        EXPECT_LT(LookError(body, target), c.eyes ? 0.08f : 0.01f) << c.name;
    }
}

TEST(ZivizadHumanIKTests, AFullClampTurnsTheLookTowardTheTargetByTheCosineOfItsTurn)
{
    Body clamped;
    Body reference;
    const float4 target = {1.5f, 1.2f, 0.5f, 0.0f};

    // The target the clamp makes, by hand: r = (r.xyz r.w, 1) on the head's look vector.
    const xform& head = reference.Global(bone::Head);
    // The look starts between the eyes: their rest offsets from the head are averaged, then scaled
    // and rotated by the head's transform.
    const float4 eyes = (reference.human.pose.m_X[static_cast<uint32_t>(reference.human.Node(bone::LeftEye))].t +
                         reference.human.pose.m_X[static_cast<uint32_t>(reference.human.Node(bone::RightEye))].t) *
                        0.5f;
    const float4 source = head.t + math::QuatRotate(head.q, head.s * eyes);
    const float4 toTarget = target - source;
    const float4 post = reference.human.AxesOf(reference.human.Node(bone::Head)).m_PostQ;
    // The look axis is taken as minus y and given the target's distance, so the full turn r would
    // end on the target.
    const float4 look = math::QuatRotate(math::QuatNormalize(math::QuatMul(head.q, post)),
                                         {0.0f, -math::Length3(toTarget), 0.0f, 0.0f});
    float4 r = FromToRotation(look, toTarget);
    // Multiplying by w, the cosine of half the turn, weakens large turns. For 90 degrees the
    // vector part shrinks from 0.7071 to 0.5; for 180 degrees it is 0 and the look stays where it
    // is.
    const float4 cut = {r.x * r.w, r.y * r.w, r.z * r.w, 1.0f};
    // Worked out before the solve, because head refers into the global pose that SolveHumanIK
    // works on.
    const float4 clampedTarget = source + math::QuatRotate(cut, look);

    HumanPose pose;
    pose.m_LookAtPosition = target;
    pose.m_LookAtWeight = {1.0f, 0.0f, 1.0f, 0.0f};
    // One body solves the original target with the clamp weight in x at 1, the other the hand-made
    // target with no clamp. Matching local rotations show that both describe the same look.
    SolveHumanIK(clamped.constant(), pose, *clamped.local, *clamped.global, *clamped.scratch);
    pose.m_LookAtPosition = clampedTarget;
    pose.m_LookAtWeight = {0.0f, 0.0f, 1.0f, 0.0f};
    SolveHumanIK(reference.constant(), pose, *reference.local, *reference.global, *reference.scratch);
    for (size_t i = 0; i < clamped.local->m_X.size(); ++i)
    {
        ExpectFloat4Near(clamped.local->m_X[i].q, reference.local->m_X[i].q, 2e-5f);
    }
}

TEST(ZivizadHumanIKTests, GoalsPlaceTheFeetAndHandsAndTheirRotations)
{
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        Body body;
        const GoalLimb& limb = kGoalLimbs[g];
        HumanPose pose;
        HumanGoal& goal = pose.m_GoalArray[g];
        // A reachable goal, toward the body, turned a little from the end's look frame.
        const float4 start = body.Global(limb.end).t;
        // A goal has to lie within the limb's reach to be met to 1e-3, so the offset is small; for
        // the right hand x is reversed, as inward lies the other way.
        goal.m_X.t = start + float4{g == 3 ? -0.05f : 0.05f, 0.15f, 0.1f, 0.0f};
        const float4 post = body.human.AxesOf(body.human.Node(limb.end)).m_PostQ;
        // Goal rotations are given in the end bone's look frame, its global rotation times the
        // post rotation, so the check at the end applies the same product.
        const float4 look = math::QuatMul(body.Global(limb.end).q, post);
        goal.m_X.q = math::QuatMul(AxisAngle(math::QuatNormalize({0.3f, 1.0f, 0.2f, 0.0f}), 0.6f), look);
        goal.m_WeightT = 1.0f;
        goal.m_WeightR = 1.0f;
        SolveHumanIK(body.constant(), pose, *body.local, *body.global, *body.scratch);
        body.Update();
        EXPECT_LT(math::Length3(body.Global(limb.end).t - goal.m_X.t), 1e-3f) << g;
        EXPECT_LT(AngleBetween(math::QuatMul(body.Global(limb.end).q, post), goal.m_X.q), 1e-3f) << g;
    }
}

TEST(ZivizadHumanIKTests, AHintAppliesWithoutAPositionWeight)
{
    Body body;
    body.Local(bone::LeftLowerLeg).t = {0.0f, -0.45f, 0.2f, 0.0f};
    // The foot goes back by the 0.2 that the knee went forward, so the offsets cancel in z and the
    // leg is left bent.
    body.Local(bone::LeftFoot).t = {0.0f, -0.45f, -0.2f, 0.0f};
    body.Update();
    const float4 kneeBefore = body.Global(bone::LeftLowerLeg).t;
    HumanPose pose;
    pose.m_GoalArray[0].m_HintT = {1.0f, 0.5f, 0.0f, 0.0f};
    // The position weight stays 0, so the knee's sideways movement toward the hint at x 1 can come
    // from the hint weight alone.
    pose.m_GoalArray[0].m_HintWeightT = 0.5f;
    SolveHumanIK(body.constant(), pose, *body.local, *body.global, *body.scratch);
    body.Update();
    EXPECT_GT(body.Global(bone::LeftLowerLeg).t.x - kneeBefore.x, 0.02f);
}

TEST(ZivizadHumanIKTests, TheSpineTakesHalfTheBodyWeightWithAChestAndAllWithout)
{
    const float4 target = {1.0f, 1.6f, 1.5f, 0.0f};
    for (const bool chest : {true, false})
    {
        HumanBuilder::Options options;
        options.chest = chest;
        Body body(options);
        const xform& head = body.Global(bone::Head);
        const float4 post = body.human.AxesOf(body.human.Node(bone::Head)).m_PostQ;
        const float4 frame = math::QuatNormalize(math::QuatMul(head.q, post));
        const float4 axis = {0.0f, 1.0f, 0.0f, 0.0f};
        const float4 weight = chest ? float4{0.5f, 0.5f, 0.5f, 0.5f} : float4{1.0f, 1.0f, 1.0f, 1.0f};
        // The expected turn is computed from the global pose before the solve: it starts at the
        // spine and swings the head's look frame toward the target, with half weight when a chest
        // is there to share the turn.
        const float4 turn = LookAtRotation(&body.Global(bone::Spine).t, &head.t, &frame, &axis, &target, &weight);
        const float4 expected = math::QuatNormalize(math::QuatMul(turn, body.Global(bone::Spine).q));

        HumanPose pose;
        pose.m_LookAtPosition = target;
        pose.m_LookAtWeight = {0.0f, 1.0f, 0.0f, 0.0f};
        SolveHumanIK(body.constant(), pose, *body.local, *body.global, *body.scratch);
        // Makes sure that the expected spine rotation is a real turn, so a solver that does
        // nothing cannot pass.
        EXPECT_GT(AngleBetween(expected, math::kQuaternionIdentity), 0.05f) << chest;
        // Read without Update, so the solver itself has to keep the spine's global rotation
        // current.
        EXPECT_LT(AngleBetween(body.Global(bone::Spine).q, expected), 1e-5f) << chest;
        if (chest)
        {
            EXPECT_GT(AngleBetween(body.Local(bone::Chest).q, math::kQuaternionIdentity), 0.02f);
        }
    }
}
