/*
 * Shifts roll between two neighbouring limb bones while the lower bone's orientation holds still.
 * Both solvers work in the frame of the upper bone's parent: they note the lower bone's rotation
 * as a target, change the upper bone's roll, point its length axis back where it was, and then
 * derive the lower bone's local rotation from the target. SolveLimbTwist does this once by a
 * weight, and TransferEndTwist repeats it until the end bone's roll is small. Global rotations are
 * overwritten on the way, so a caller that needs them must rebuild them from local.
 */
#include "Runtime/Animation/Zivizad/Human/LimbTwist.h"

#include <cmath>

#include "Runtime/Animation/Zivizad/Human/Axes.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Human/MuscleAxes.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"

namespace zivizad
{
using math::float4;

namespace
{
// Has no test for missing axes: the node's m_AxesId must not be negative.
const Axes& LimbAxes(const Skeleton& skeleton, const int32_t node)
{
    return skeleton.m_AxesArray[static_cast<uint32_t>(skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId)];
}

float4& Rotation(SkeletonPose& pose, const int32_t node)
{
    return pose.m_X[static_cast<uint32_t>(node)].q;
}

// The chain from b up to a, in the frame of a's parent.
void ChainBelowParent(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global, const int32_t a,
                      const int32_t b)
{
    const int32_t parent = skeleton.m_Node[static_cast<uint32_t>(a)].m_ParentId;
    if (parent >= 0)
    {
        // With the parent at identity, a's global rotation equals its local one, so turns found in
        // this frame can be multiplied straight onto the local rotation.
        Rotation(global, parent) = math::kQuaternionIdentity;
    }
    LocalToGlobalRotationChain(skeleton, local, global, b, a);
}

// The rotation with all muscles at 0: the core between m_PreQ and the inverse of m_PostQ is then
// the identity.
float4 ZeroMuscleRotation(const Axes& axes)
{
    return math::QuatNormalize(math::QuatMul(axes.m_PreQ, math::QuatConj(axes.m_PostQ)));
}
} // namespace

void SolveLimbTwist(const Human& human, SkeletonPose& local, SkeletonPose& global, const int32_t boneA,
                    const int32_t boneB, const float* const weight)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t a = human.m_HumanBoneIndex[boneA];
    const int32_t b = human.m_HumanBoneIndex[boneB];

    ChainBelowParent(skeleton, local, global, a, b);
    // Noted before a changes; this is the orientation that b gets back at the end.
    const float4 target = Rotation(global, b);
    const float4 start = Rotation(local, a);

    const float4 muscles = RotationToMuscles(skeleton, local, a);
    // Only the roll is scaled: with weight 0.5 a roll muscle of 0.6 becomes 0.3, and the swing
    // muscles y and z stay.
    MusclesToRotation(skeleton, local, {*weight * muscles.x, muscles.y, muscles.z, 0.0f}, a);
    // Brings the length axis back to its direction in start, so the next joint does not move.
    AlignTwistAxis(skeleton, start, Rotation(local, a), a, Rotation(local, a));

    // b's new local rotation depends on its parent's changed global one, so the chain is rebuilt
    // before the target is put in.
    LocalToGlobalRotationChain(skeleton, local, global, b, a);
    Rotation(global, b) = target;
    GlobalToLocalRotationChain(skeleton, global, local, b, b);
}

void TransferEndTwist(const Human& human, SkeletonPose& local, SkeletonPose& global, const int32_t boneA,
                      const int32_t boneB, const int32_t iterations, const float toleranceDegrees)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const int32_t a = human.m_HumanBoneIndex[boneA];
    const int32_t b = human.m_HumanBoneIndex[boneB];
    const Axes& axesA = LimbAxes(skeleton, a);
    const Axes& axesB = LimbAxes(skeleton, b);

    ChainBelowParent(skeleton, local, global, a, b);
    const float4 start = Rotation(local, a);
    const float4 target = Rotation(global, b);
    const float4 restA = ZeroMuscleRotation(axesA);
    const float4 restB = ZeroMuscleRotation(axesB);

    float previousRoll = 360.0f;
    for (int32_t i = 0; i < iterations; ++i)
    {
        // b's rotation between its axes frames, read as a roll about x followed by a swing.
        const float4 c = math::QuatNormalize(
            math::QuatMul(math::QuatMul(math::QuatConj(axesB.m_PreQ), Rotation(local, b)), axesB.m_PostQ));
        // A half turn has w 0 and an infinite tangent; the tiny value keeps the divisions finite.
        const float w = c.w != 0.0f ? c.w : 0.000001f;
        const float tx = c.x / w, ty = c.y / w, tz = c.z / w;
        const float across = 1.0f + tx * tx;
        // The swing tangents with the roll's share taken out, for a rotation built as swing times
        // roll.
        const float swing1 = (ty - tz * tx) / across;
        const float swing2 = (tz + ty * tx) / across;
        // tx is the tangent of half the roll, so tx = 1 means 90 degrees.
        const float roll = std::fabs(2.0f * std::atan(tx) * 57.29578f);
        // Stopping here is possible on each pass because the previous one left b on target. Growth
        // counts only from the third pass on, as the first restarts both bones from zero muscles
        // and may raise the roll.
        if (roll < toleranceDegrees || (i >= 2 && roll > previousRoll))
        {
            return;
        }
        previousRoll = roll;

        if (i == 0)
        {
            Rotation(local, a) = restA;
            Rotation(local, b) = restB;
            LocalToGlobalRotationChain(skeleton, local, global, b, a);
        }
        else
        {
            // b is rebuilt with its swing but no roll, so that the turn found below has to come
            // from a.
            const float4 swing = math::QuatNormalize({0.0f, swing1, swing2, 1.0f});
            Rotation(local, b) =
                math::QuatNormalize(math::QuatMul(math::QuatMul(axesB.m_PreQ, swing), math::QuatConj(axesB.m_PostQ)));
            LocalToGlobalRotationChain(skeleton, local, global, b, b);
        }

        // The turn that takes the roll-free b onto the target, given to a instead. It may also tip
        // a's length axis, which the alignment then undoes, and b takes up what is left.
        const float4 reach = math::QuatMul(target, math::QuatConj(Rotation(global, b)));
        Rotation(local, a) = math::QuatNormalize(math::QuatMul(reach, Rotation(local, a)));
        AlignTwistAxis(skeleton, start, Rotation(local, a), a, Rotation(local, a));

        LocalToGlobalRotationChain(skeleton, local, global, b, a);
        Rotation(global, b) = target;
        GlobalToLocalRotationChain(skeleton, global, local, b, b);
    }
}

void DistributeLimbTwists(const Human& human, SkeletonPose& local, SkeletonPose& global)
{
    struct Pair
    {
        int32_t parent;
        int32_t child;
        const float* weight;
    };
    // Within a limb the lower pair comes first. Roll that the upper bone then gives up stays in
    // the lower bone; in the other order part of it would be passed on to the hand or foot.
    const Pair pairs[8] = {
        {bone::LeftLowerArm, bone::LeftHand, &human.m_ForeArmTwist},
        {bone::LeftUpperArm, bone::LeftLowerArm, &human.m_ArmTwist},
        {bone::RightLowerArm, bone::RightHand, &human.m_ForeArmTwist},
        {bone::RightUpperArm, bone::RightLowerArm, &human.m_ArmTwist},
        {bone::LeftLowerLeg, bone::LeftFoot, &human.m_LegTwist},
        {bone::LeftUpperLeg, bone::LeftLowerLeg, &human.m_UpperLegTwist},
        {bone::RightLowerLeg, bone::RightFoot, &human.m_LegTwist},
        {bone::RightUpperLeg, bone::RightLowerLeg, &human.m_UpperLegTwist},
    };
    for (const Pair& pair : pairs)
    {
        SolveLimbTwist(human, local, global, pair.parent, pair.child, pair.weight);
    }
}
} // namespace zivizad
