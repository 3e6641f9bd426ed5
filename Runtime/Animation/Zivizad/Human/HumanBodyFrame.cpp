/*
 * Turns a human pose's muscle values into local bone rotations and, separately, measures a posed
 * skeleton to find its body frame and the hint points of knees and elbows. One table links bones
 * to muscles, and the values of each present bone or phalanx go through MusclesToRotation into the
 * local pose. The body frame and the hints read global transforms instead, so these must already
 * match the locals. Muscles of absent bones have to be folded onto their neighbours before the
 * conversion, which skips absent bones and would lose their values. Nothing is kept between calls.
 */
#include "Runtime/Animation/Zivizad/Human/HumanBodyFrame.h"

#include "Runtime/Animation/Zivizad/Human/Axes.h"
#include "Runtime/Animation/Zivizad/Human/Hand.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Human/HumanPose.h"
#include "Runtime/Animation/Zivizad/Human/MuscleAxes.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"

namespace zivizad
{
using math::float4;

namespace
{
// Per bone, the muscles of its z, y and x axes.
constexpr int32_t kBoneMuscles[kHumanBoneCount][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1}, {31, 32, -1}, {0, 1, 2},
    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1}, {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40},
    {48, -1, 49}, {41, 42, -1}, {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1},
};

bool HasBone(const Human& human, const int32_t bone)
{
    return human.m_HumanBoneIndex[bone] >= 0;
}

// The bone must exist: its index is not tested, and the -1 of an absent bone would wrap to
// 4294967295 as an array index.
float4 Position(const Human& human, const SkeletonPose& global, const int32_t bone)
{
    return global.m_X[static_cast<uint32_t>(human.m_HumanBoneIndex[bone])].t;
}

float4 Normalize3(const float4 v)
{
    const float4 n = v * math::RsqrtRefined(math::Dot3(v, v));
    return {n.x, n.y, n.z, 0.0f};
}

// The -1 entries of the muscle table read as 0, so callers can pass a table row without testing
// each axis.
float Muscle(const HumanPose& pose, const int32_t index)
{
    return index < 0 ? 0.0f : pose.m_DoFArray[index];
}

// Adds to the target, which keeps its own value, and leaves the source as it was; callers clear
// the source themselves.
void MoveMuscle(HumanPose& pose, const int to, const int from, const float share)
{
    pose.m_DoFArray[to] += share * pose.m_DoFArray[from];
}

void FingersToSkeleton(const Skeleton& skeleton, const Hand& hand, const HandPose& pose, SkeletonPose& local)
{
    for (int finger = 0; finger < kFingerCount; ++finger)
    {
        const float* const dof = &pose.m_DoFArray[kFingerDoFCount * finger];
        // The first phalanx takes two values, dof[0] about z and dof[1] about y; the other two
        // phalanges take one each, about z.
        const float4 phalanx[kPhalanxCount] = {
            {0.0f, dof[1], dof[0], 0.0f}, {0.0f, 0.0f, dof[2], 0.0f}, {0.0f, 0.0f, dof[3], 0.0f}};
        for (int j = 0; j < kPhalanxCount; ++j)
        {
            const int32_t node = hand.m_HandBoneIndex[HandBoneIndex(finger, j)];
            if (node >= 0)
            {
                MusclesToRotation(skeleton, local, phalanx[j], node);
            }
        }
    }
}

float4 Mid(const Human& human, const SkeletonPose& global, const int32_t a, const int32_t b)
{
    return (Position(human, global, a) + Position(human, global, b)) * 0.5f;
}

// The point at which a bone's mass is counted, mostly halfway to the next joint. The weights of
// each blend add up to one, so the result stays among the joints used. Neighbours are read without
// a test, except chest, neck and shoulders, which have a fallback.
float4 BodyPartPoint(const Human& human, const SkeletonPose& global, const int32_t bone)
{
    const auto pos = [&](const int32_t b) { return Position(human, global, b); };
    switch (bone)
    {
    case bone::Hips:
        return (pos(bone::LeftUpperLeg) + pos(bone::RightUpperLeg) + pos(bone::Spine)) * 0.33333334f;
    case bone::LeftUpperLeg:
        return Mid(human, global, bone::LeftUpperLeg, bone::LeftLowerLeg);
    case bone::RightUpperLeg:
        return Mid(human, global, bone::RightUpperLeg, bone::RightLowerLeg);
    case bone::LeftLowerLeg:
        return Mid(human, global, bone::LeftLowerLeg, bone::LeftFoot);
    case bone::RightLowerLeg:
        return Mid(human, global, bone::RightLowerLeg, bone::RightFoot);
    case bone::Spine:
        if (HasBone(human, bone::Chest))
        {
            return Mid(human, global, bone::Spine, bone::Chest);
        }
        // Without a chest the point moves up toward the arms: with the spine at height 1.0 and
        // both upper arms at 1.4 it lies at 0.1 + 0.45 * 2.8 = 1.36.
        return pos(bone::Spine) * 0.1f + (pos(bone::LeftUpperArm) + pos(bone::RightUpperArm)) * 0.45f;
    case bone::Chest:
        // All three neighbours are needed; if one is absent, the upper arms replace the whole
        // group and the divisor drops from four to three.
        if (HasBone(human, bone::Neck) && HasBone(human, bone::LeftShoulder) && HasBone(human, bone::RightShoulder))
        {
            return (pos(bone::Chest) + pos(bone::Neck) + pos(bone::LeftShoulder) + pos(bone::RightShoulder)) * 0.25f;
        }
        return (pos(bone::Chest) + pos(bone::LeftUpperArm) + pos(bone::RightUpperArm)) * 0.33333334f;
    case bone::Neck:
        return Mid(human, global, bone::Neck, bone::Head);
    case bone::LeftShoulder:
        return Mid(human, global, bone::LeftShoulder, bone::LeftUpperArm);
    case bone::RightShoulder:
        return Mid(human, global, bone::RightShoulder, bone::RightUpperArm);
    case bone::LeftUpperArm:
        return Mid(human, global, bone::LeftUpperArm, bone::LeftLowerArm);
    case bone::RightUpperArm:
        return Mid(human, global, bone::RightUpperArm, bone::RightLowerArm);
    case bone::LeftLowerArm: // from the upper arm to the hand, unlike the right side
        return Mid(human, global, bone::LeftUpperArm, bone::LeftHand);
    case bone::RightLowerArm:
        return Mid(human, global, bone::RightLowerArm, bone::RightHand);
    default:
        return pos(bone);
    }
}

} // namespace

int32_t BoneMuscleIndex(const int32_t bone, const int axis)
{
    // Rows are stored z, y, x, so the axis counts backwards: for LeftLowerLeg, {21, -1, 22}, axis
    // 0 gives 22, axis 1 gives -1 and axis 2 gives 21.
    return kBoneMuscles[bone][2 - axis];
}

void HumanMusclesToSkeleton(const Human& human, const HumanPose& pose, SkeletonPose& local)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // Starts after the hips, whose table row has no muscles, so their local rotation is left as
    // the caller set it.
    for (int32_t b = 1; b < kHumanBoneCount; ++b)
    {
        const int32_t node = human.m_HumanBoneIndex[b];
        if (node < 0)
        {
            continue;
        }
        const int32_t* const muscles = kBoneMuscles[b];
        // Reverses the table's z, y, x order into the x, y, z components that MusclesToRotation
        // takes.
        const float4 values = {Muscle(pose, muscles[2]), Muscle(pose, muscles[1]), Muscle(pose, muscles[0]), 0.0f};
        MusclesToRotation(skeleton, local, values, node);
    }
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
    {
        FingersToSkeleton(skeleton, *human.m_LeftHand, pose.m_LeftHandPose, local);
    }
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
    {
        FingersToSkeleton(skeleton, *human.m_RightHand, pose.m_RightHandPose, local);
    }
}

// Each source muscle is zeroed once it has been passed on, so a second call on the same pose adds
// nothing more.
void FixMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    const auto fold = [&pose](const int first, const int from, const int count)
    {
        for (int i = 0; i < count; ++i)
        {
            MoveMuscle(pose, first + i, from + i, 1.0f);
            pose.m_DoFArray[from + i] = 0.0f;
        }
    };
    if (!HasBone(human, bone::Neck))
    {
        // Muscles 6 to 8 are the neck's row and 9 to 11 the head's, in the same axis order, so
        // each value lands on its own axis.
        fold(9, 6, 3);
    }
    if (!HasBone(human, bone::Chest))
    {
        fold(0, 3, 3);
    }
    // An arm takes part of an absent shoulder's down-up and front-back.
    const auto shoulder = [&pose](const int shoulderMuscle, const int armMuscle)
    {
        // Only a share is passed on and the rest is dropped: 0.4 on muscle 34 adds 0.06 to muscle
        // 36, and 0.4 on muscle 35 adds 0.1125 to muscle 37.
        MoveMuscle(pose, armMuscle, shoulderMuscle, 0.15f);
        MoveMuscle(pose, armMuscle + 1, shoulderMuscle + 1, 0.28125f);
        pose.m_DoFArray[shoulderMuscle] = 0.0f;
        pose.m_DoFArray[shoulderMuscle + 1] = 0.0f;
    };
    if (!HasBone(human, bone::LeftShoulder))
    {
        shoulder(34, 36);
    }
    if (!HasBone(human, bone::RightShoulder))
    {
        shoulder(43, 45);
    }
}

// Reads the upper arms and upper legs without testing them, so all four must exist.
math::xform ComputeBodyFrame(const Human& human, const SkeletonPose& global)
{
    float massSum = 0.0f;
    float4 weighted = {0.0f, 0.0f, 0.0f, 0.0f};
    for (int32_t b = 0; b < kHumanBoneCount; ++b)
    {
        // An absent bone adds neither mass nor position, so the centre is divided by the mass of
        // the present bones only.
        if (HasBone(human, b))
        {
            const float mass = human.m_HumanBoneMass[b];
            massSum += mass;
            weighted = weighted + BodyPartPoint(human, global, b) * mass;
        }
    }

    const auto pos = [&](const int32_t b) { return Position(human, global, b); };
    // From the midpoint of the upper legs to the midpoint of the upper arms.
    const float4 up = Normalize3((pos(bone::LeftUpperArm) + pos(bone::RightUpperArm)) * 0.5f -
                                 (pos(bone::LeftUpperLeg) + pos(bone::RightUpperLeg)) * 0.5f);
    // Summing the hip line and the shoulder line averages their directions, so a twist between
    // hips and shoulders is shared.
    const float4 right = Normalize3((pos(bone::RightUpperLeg) - pos(bone::LeftUpperLeg)) +
                                    (pos(bone::RightUpperArm) - pos(bone::LeftUpperArm)));
    const float4 z = math::Cross(right, up);
    // Rebuilt from up and z because right need not be perpendicular to up; up is the axis kept as
    // measured.
    const float4 x = math::Cross(up, z);
    const float4 frame = math::QuatFromBasis(x, up, z);

    math::xform body;
    body.t = math::Divide(weighted, massSum);
    // Removing m_RootX's rotation makes the result relative to it: a body whose frame equals
    // m_RootX.q gets the identity.
    body.q = math::QuatNormalize(math::QuatMul(frame, math::QuatConj(human.m_RootX.q)));
    body.s = math::kUnitScale;
    return body;
}

// For the hands the hint is the elbow itself. For the feet it is the knee, shifted against the y
// axis of the foot's muscle frame by a quarter of m_Scale, which is 0.25 at scale 1.
float4 ComputeGoalHint(const Human& human, const SkeletonPose& global, const int goal)
{
    const GoalLimb& limb = kGoalLimbs[goal];
    const float4 middle = Position(human, global, limb.middle);
    if (goal >= 2)
    {
        return middle;
    }
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t foot = human.m_HumanBoneIndex[limb.end];
    const int32_t axesId = skeleton.m_Node[static_cast<uint32_t>(foot)].m_AxesId;
    const float4 post =
        axesId < 0 ? math::kQuaternionIdentity : skeleton.m_AxesArray[static_cast<uint32_t>(axesId)].m_PostQ;
    const float4 down = QuatAxisY(math::QuatMul(global.m_X[static_cast<uint32_t>(foot)].q, post));
    return middle - down * (0.25f * human.m_Scale);
}

// Unit quaternions with w last: the left hand gets a half turn about the diagonal of x and z, the
// right hand a quarter turn about y, and both feet the default, a 120 degree turn about (1, -1,
// 1).
float4 GetGoalAxisRotation(const int goal)
{
    constexpr float c = 0.70710701f;
    switch (goal)
    {
    case 2:
        return {c, 0.0f, c, 0.0f};
    case 3:
        return {0.0f, c, 0.0f, c};
    default:
        return {0.5f, -0.5f, 0.5f, 0.5f};
    }
}
} // namespace zivizad
