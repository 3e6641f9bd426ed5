/*
 * Turns a muscle-space pose into joint transforms. The source is copied to work, its root and the
 * goals are scaled and placed by rootX, and its muscles pose the skeleton; the hips are then
 * expressed against the resulting body frame so that node 0 can carry the pose's root. An
 * override's muscles and the translation offsets come after that, so the body frame is still the
 * source's. Global serves as working space for these steps.
 */
#include "Runtime/Animation/Zivizad/Human/HumanRetarget.h"

#include "Runtime/Animation/Zivizad/Human/Axes.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanBodyFrame.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Human/HumanPose.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"

namespace zivizad
{
using math::float4;
using math::xform;

namespace
{
// The bone each translation offset moves and the human parent it moves against.
constexpr int32_t kTDoFBones[kHumanTDoFCount][2] = {
    {bone::Spine, bone::Hips},          {bone::Chest, bone::Spine},        {bone::Neck, bone::Chest},
    {bone::LeftUpperLeg, bone::Hips},   {bone::RightUpperLeg, bone::Hips}, {bone::LeftShoulder, bone::Chest},
    {bone::RightShoulder, bone::Chest},
};

const Axes* AxesOfNode(const Skeleton& skeleton, const int32_t node)
{
    const int32_t axesId = skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId;
    return axesId < 0 ? nullptr : &skeleton.m_AxesArray[static_cast<uint32_t>(axesId)];
}

// Gives 0 for a missing bone or one without axes, which leaves the foot goal where it is.
float FootLength(const Human& human, const int32_t footBone)
{
    const int32_t node = human.m_HumanBoneIndex[footBone];
    if (node < 0)
    {
        return 0.0f;
    }
    const Axes* const axes = AxesOfNode(*human.m_Skeleton, node);
    return axes == nullptr ? 0.0f : axes->m_Length;
}

// The fix changes work, so it must run before work is read onto the skeleton.
void ApplyMuscles(const Human& human, HumanPose& work, SkeletonPose& local)
{
    FixMissingBoneMuscles(human, work);
    HumanMusclesToSkeleton(human, work, local);
}
} // namespace

void RetargetHumanPoseToSkeleton(const Human& human, const HumanPose& source, const HumanPose* const override,
                                 const xform& rootX, HumanPose& work, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    HumanPoseCopy(work, source);

    // Scaling before rootX is applied sizes the pose's own movement and leaves rootX's translation
    // unscaled.
    work.m_RootX.t = work.m_RootX.t * human.m_Scale;
    work.m_RootX = math::XformMul(rootX, work.m_RootX);

    // Only goal transforms are written to work below; its goal weights and hints are left as the
    // caller set them.
    const HumanPose& goals = override != nullptr ? *override : source;
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        xform goal = goals.m_GoalArray[g].m_X;
        goal.t = goal.t * human.m_Scale;
        goal = math::XformMul(rootX, goal);
        if (g < 2)
        {
            // The foot goal names the ankle; the goal frame's x points from it to the toes.
            const float length = FootLength(human, kGoalLimbs[g].end);
            // With an unturned goal of scale 1 at x = 1 and a foot length of 0.25, the goal moves
            // back to x = 0.75.
            goal.t = goal.t + math::QuatRotate(goal.q, {-goal.s.x * length, 0.0f, 0.0f, 0.0f});
        }
        work.m_GoalArray[g].m_X = goal;
    }

    // Joints that no muscle drives keep the values of this stored pose.
    CopyPose(*human.m_SkeletonPose, local);
    ApplyMuscles(human, work, local);
    // The body frame and the hips step both read global, so it must be current here.
    LocalToGlobalPose(skeleton, local, global);

    // The hips against the body frame: the pose's root stands for the body.
    const xform body = ComputeBodyFrame(human, global);
    // The hips index is used without a test, so the human must have that bone.
    const xform& hipsGlobal = global.m_X[static_cast<uint32_t>(human.m_HumanBoneIndex[bone::Hips])];
    xform& hips = local.m_X[static_cast<uint32_t>(human.m_HumanBoneIndex[bone::Hips])];
    const float4 inverseBodyQ = math::QuatConj(body.q);
    hips.t = math::QuatRotate(inverseBodyQ, hipsGlobal.t - body.t);
    hips.q = math::QuatNormalize(math::QuatMul(inverseBodyQ, hipsGlobal.q));
    hips.s = hipsGlobal.s;

    if (override != nullptr)
    {
        // A full copy would overwrite the root and goals placed above.
        HumanPoseCopy(work, *override, true);
        ApplyMuscles(human, work, local);
    }
    if (human.m_HasTDoF)
    {
        ApplyTranslationDoF(human, work, local, global);
    }
    // The hips are relative to the body by now, so setting node 0 places the whole figure.
    local.m_X[0] = work.m_RootX;
}

void ApplyTranslationDoF(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    for (int i = 0; i < kHumanTDoFCount; ++i)
    {
        // A pair with either bone missing is skipped and its offset has no effect.
        const int32_t a = human.m_HumanBoneIndex[kTDoFBones[i][0]];
        const int32_t b = human.m_HumanBoneIndex[kTDoFBones[i][1]];
        if (a < 0 || b < 0)
        {
            continue;
        }
        const uint32_t ua = static_cast<uint32_t>(a);
        const uint32_t ub = static_cast<uint32_t>(b);

        // a in the frame of b's parent.
        const int32_t parentOfB = skeleton.m_Node[ub].m_ParentId;
        if (parentOfB >= 0)
        {
            // Overwrites global on purpose: with an identity here, b's global equals its local,
            // and a comes out in the frame of b's parent.
            global.m_X[static_cast<uint32_t>(parentOfB)] = math::XformIdentity();
        }
        global.m_X[ub] = local.m_X[ub];
        LocalToGlobalChain(skeleton, local, global, a, b);

        const Axes* const axes = AxesOfNode(skeleton, b);
        const float4 post = axes == nullptr ? math::kQuaternionIdentity : axes->m_PostQ;
        // The offset is given in b's axes frame, hence the turn by b's rotation and m_PostQ. With
        // m_Scale 0.5 and b unscaled, an offset of 0.2 moves a by 0.1.
        const float4 offset = local.m_X[ub].s * (pose.m_TDoFArray[i] * human.m_Scale);
        const float4 turn = math::QuatNormalize(math::QuatMul(local.m_X[ub].q, post));
        global.m_X[ua].t = global.m_X[ua].t + math::QuatRotate(turn, offset);
        // Only a is converted back, so bones between b and a keep their local transforms.
        GlobalToLocalChain(skeleton, global, local, a, a);
    }
}
} // namespace zivizad
