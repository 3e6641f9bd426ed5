/*
 * Carries a humanoid pose through the workspace's skeleton poses to the avatar's output.
 * RetargetPass hands the placed pose and the local pose on to IKPass, which solves the goals on
 * them, and WriteAvatarPose writes the result through the human-to-avatar node map, so the passes
 * depend on running in that order. The global pose is scratch between passes: IKPass rebuilds it
 * when it needs it and WriteAvatarPose overwrites it. The foot transforms that IKPass leaves in
 * the avatar memory are where the next StabilizeFoot starts. Bones and nodes are indexed unchecked
 * in the passes because CanRun puts the avatar through HumanAvatarFault first.
 */
#include "Runtime/Animation/Zivizad/Avatar/AvatarHumanPasses.h"

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Avatar/AvatarRootMotion.h"
#include "Runtime/Animation/Zivizad/Human/Hand.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanBodyFrame.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Human/HumanIK.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Human/HumanRetarget.h"
#include "Runtime/Animation/Zivizad/Human/LimbTwist.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"

namespace zivizad
{
using math::float4;
using math::xform;

namespace
{
// The bones the solvers and the retarget use without checking for them; all but the hips
// turn through their axes.
constexpr int32_t kRequiredBones[] = {
    bone::Hips,          bone::LeftUpperLeg, bone::RightUpperLeg, bone::LeftLowerLeg, bone::RightLowerLeg,
    bone::LeftFoot,      bone::RightFoot,    bone::Spine,         bone::Head,         bone::LeftUpperArm,
    bone::RightUpperArm, bone::LeftLowerArm, bone::RightLowerArm, bone::LeftHand,     bone::RightHand,
};

// The sign is tested before the cast, since -1 as an unsigned value would be a huge index.
bool NodeInRange(const Skeleton& skeleton, const int32_t node)
{
    return node >= 0 && static_cast<uint32_t>(node) < skeleton.m_Node.size();
}

// Indexes m_Node unchecked, so the node must already have passed NodeInRange.
bool HasAxes(const Skeleton& skeleton, const int32_t node)
{
    const int32_t axesId = skeleton.m_Node[static_cast<uint32_t>(node)].m_AxesId;
    return axesId >= 0 && static_cast<uint32_t>(axesId) < skeleton.m_AxesArray.size();
}

// The fault check comes first; the rest are the poses the passes dereference without looking
// again. The avatar's output poses are not required here, as WriteAvatarPose tests those itself.
bool CanRun(const AvatarConstant& constant, const AvatarOutput& output, const AvatarWorkspace& workspace)
{
    return HumanAvatarFault(constant) == nullptr && output.m_HumanPose != nullptr &&
           output.m_PlacedHumanPose != nullptr && workspace.m_BodySkeletonPoseLocal != nullptr &&
           workspace.m_BodySkeletonPoseGlobal != nullptr && workspace.m_BodySkeletonPoseScratch != nullptr;
}

// Drops the weights alone: goal transforms and hint positions stay readable, but NeedsIK then
// reports false until something sets a weight again.
void ClearIKWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = {0.0f, 0.0f, 0.0f, 0.0f};
}

bool NeedsIK(const HumanPose& pose)
{
    // Look-at counts only when all four weights are positive, so {1, 1, 0, 1} asks for nothing,
    // whereas one positive weight on a single goal is enough.
    const float4 look = pose.m_LookAtWeight;
    if (look.x > 0.0f && look.y > 0.0f && look.z > 0.0f && look.w > 0.0f)
    {
        return true;
    }
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        if (goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f)
        {
            return true;
        }
    }
    return false;
}
} // namespace

// The order of the checks matters: later ones dereference pointers and index arrays that earlier
// ones have established.
const char* HumanAvatarFault(const AvatarConstant& constant)
{
    if (!IsHumanoid(constant))
    {
        return "the avatar is not humanoid";
    }
    const Human& human = *constant.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const Skeleton* const avatarSkeleton = constant.m_AvatarSkeleton.Get();
    if (avatarSkeleton == nullptr || human.m_SkeletonPose.IsNull() || constant.m_AvatarSkeletonPose.IsNull())
    {
        return "the avatar lacks its skeleton or a default pose";
    }
    // A pose may be longer than its skeleton but not shorter, because poses are indexed by node.
    if (human.m_SkeletonPose->m_X.size() < humanSkeleton.m_Node.size() ||
        constant.m_AvatarSkeletonPose->m_X.size() < avatarSkeleton->m_Node.size())
    {
        return "a default pose is shorter than its skeleton";
    }
    const BlobArray<int32_t>& toAvatar = constant.m_HumanSkeletonIndexArray;
    // The sizes must be equal, since WriteAvatarPose walks this map by the human skeleton's node
    // count.
    if (toAvatar.size() != humanSkeleton.m_Node.size())
    {
        return "the human skeleton is not mapped to the avatar";
    }
    for (const int32_t node : toAvatar)
    {
        // Unlike the bone tables below, this map has no "absent" entry: -1 is refused too.
        if (!NodeInRange(*avatarSkeleton, node))
        {
            return "a human skeleton node has no avatar node";
        }
    }
    for (int32_t b = 0; b < kHumanBoneCount; ++b)
    {
        const int32_t node = human.m_HumanBoneIndex[b];
        // -1 marks a bone the avatar lacks and is accepted; other negative values are refused.
        if (node != -1 && !NodeInRange(humanSkeleton, node))
        {
            return "a human bone names no skeleton node";
        }
    }
    for (const OffsetPtr<Hand>* const hand : {&human.m_LeftHand, &human.m_RightHand})
    {
        // A hand is optional, so a null one is no fault.
        if (hand->IsNull())
        {
            continue;
        }
        for (const int32_t node : (*hand)->m_HandBoneIndex)
        {
            if (node != -1 && !NodeInRange(humanSkeleton, node))
            {
                return "a finger bone names no skeleton node";
            }
        }
    }
    for (const int32_t b : kRequiredBones)
    {
        const int32_t node = human.m_HumanBoneIndex[b];
        // Earlier checks leave a bone index either -1 or in range, so testing the sign is enough
        // before HasAxes indexes with it. Requiring the hips also proves that the human skeleton
        // has a node, which makes toAvatar[0] in WriteAvatarPose valid.
        if (node < 0 || (b != bone::Hips && !HasAxes(humanSkeleton, node)))
        {
            return "the hips, spine, head or a limb bone is missing or has no axes";
        }
    }
    return nullptr;
}

void RetargetPass(const AvatarConstant& constant, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                  AvatarWorkspace& workspace, const bool wholePose)
{
    if (!CanRun(constant, output, workspace))
    {
        return;
    }
    const Human& human = *constant.m_Human;
    const xform root = memory.m_AvatarX;
    HumanPose& placed = *output.m_PlacedHumanPose;

    HumanPose override;
    const HumanPose* overridePose = nullptr;
    if (wholePose)
    {
        HumanPoseCopy(*output.m_HumanPose, placed);
    }
    else
    {
        // The retarget call receives the placed pose as its result too, so the overriding values
        // are taken from a separate copy.
        HumanPoseInit(override);
        HumanPoseCopy(override, placed);
        overridePose = &override;
    }
    RetargetHumanPoseToSkeleton(human, *output.m_HumanPose, overridePose, root, placed,
                                *workspace.m_BodySkeletonPoseLocal, *workspace.m_BodySkeletonPoseGlobal);
    // Must come before the feet are stabilised: StabilizeFoot sets its goal's weights to 1, and
    // clearing afterwards would leave IKPass with no feet to solve.
    ClearIKWeights(placed);

    if (input.m_EvaluateFeet)
    {
        StabilizeFoot(Foot::Left, constant, input, memory, workspace, output);
        StabilizeFoot(Foot::Right, constant, input, memory, workspace, output);
    }
}

void IKPass(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
            AvatarWorkspace& workspace, const bool hints)
{
    if (!CanRun(constant, output, workspace))
    {
        return;
    }
    const Human& human = *constant.m_Human;
    const Skeleton& skeleton = *human.m_Skeleton;
    HumanPose& placed = *output.m_PlacedHumanPose;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseLocal;
    SkeletonPose& global = *workspace.m_BodySkeletonPoseGlobal;

    // Sees the weights set since RetargetPass cleared them, by StabilizeFoot or by anyone who
    // changed the placed pose in between.
    const bool solve = NeedsIK(placed);
    // Copied even when nothing is solved, so a root changed in the placed pose still reaches the
    // skeleton.
    local.m_X[0] = placed.m_RootX;
    if (solve || hints)
    {
        // The hints and the solver both read global transforms, so these are refreshed after the
        // root is in place; with neither wanted the work is skipped.
        LocalToGlobalPose(skeleton, local, global);
        if (hints)
        {
            for (int g = 0; g < kHumanGoalCount; ++g)
            {
                // Taken from the pose before solving, and replaces the hint position that the goal
                // held.
                placed.m_GoalArray[g].m_HintT = ComputeGoalHint(human, global, g);
            }
        }
        if (solve)
        {
            SolveHumanIK(human, placed, local, global, *workspace.m_BodySkeletonPoseScratch);
        }
    }
    // Stored whether or not a solve ran. These replace what StabilizeFoot remembered and become
    // the planted transforms it starts from next time.
    memory.m_LeftFootX = placed.m_GoalArray[0].m_X;
    memory.m_RightFootX = placed.m_GoalArray[1].m_X;
    // Weights last for one pass; the goals' transforms remain.
    ClearIKWeights(placed);
}

void WriteAvatarPose(const AvatarConstant& constant, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                     AvatarWorkspace& workspace)
{
    if (!CanRun(constant, output, workspace))
    {
        return;
    }
    const Human& human = *constant.m_Human;
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const Skeleton& avatarSkeleton = *constant.m_AvatarSkeleton;
    const SkeletonPose& avatarRest = *constant.m_AvatarSkeletonPose;
    const BlobArray<int32_t>& toAvatar = constant.m_HumanSkeletonIndexArray;
    const int32_t rootNode = toAvatar[0];
    const uint32_t e = static_cast<uint32_t>(rootNode);

    // H: the global pose made a copy of the local one, twisted, then written out.
    SkeletonPose& h = *workspace.m_BodySkeletonPoseGlobal;
    // CopyPose takes its source first, the reverse of HumanPoseCopy. Working on a copy keeps the
    // twist out of the local pose.
    CopyPose(*workspace.m_BodySkeletonPoseLocal, h);
    DistributeLimbTwists(human, h, *workspace.m_BodySkeletonPoseScratch);
    // Node 1 is taken as the hips; a skeleton with a root alone skips the steps for it.
    const bool hasHips = humanSkeleton.m_Node.size() > 1;

    // The human root takes the avatar node's place: the hips are re-expressed against it.
    if (output.m_SkeletonPoseOutput != nullptr)
    {
        SkeletonPose& p = *output.m_SkeletonPoseOutput;
        // Starting from the rest pose gives avatar nodes outside the human map a defined value.
        CopyPose(avatarRest, p);
        p.m_X[0] = memory.m_AvatarX;
        if (hasHips)
        {
            // The hips go global against the old human root, so that swapping the root does not
            // move them. With translations along one axis, a root at 3 and hips at 1 give global
            // 4; under a new root at 5 they become local -1 and still land at 4.
            LocalToGlobalChain(humanSkeleton, h, h, 1, 1);
        }
        LocalToGlobalChain(avatarSkeleton, p, p, rootNode, 0);
        // At this point p holds rootNode's global transform, which the hips need as their parent
        // for the conversion back.
        h.m_X[0] = p.m_X[e];
        GlobalToLocalChain(avatarSkeleton, p, p, rootNode, 0);
        if (hasHips)
        {
            GlobalToLocalChain(humanSkeleton, h, h, 1, 1);
        }
        // The same element as before, but local again after GlobalToLocalChain. The copy below
        // writes h's node 0 to rootNode, so it has to be the local value.
        h.m_X[0] = p.m_X[e];
        CopyPoseByIndex(h, p, humanSkeleton.m_Node.size(), toAvatar.begin());
    }
    else if (output.m_SkeletonMatrixPoseOutput != nullptr)
    {
        SkeletonMatrixPose& m = *output.m_SkeletonMatrixPoseOutput;
        // The same sequence as above with the avatar side in matrices; the human side stays in
        // xforms, and MatrixToXform bridges the two at rootNode.
        PoseToMatrices(avatarRest, m);
        m.m_X[0] = math::XformToMatrix(memory.m_AvatarX);
        if (hasHips)
        {
            LocalToGlobalChain(humanSkeleton, h, h, 1, 1);
        }
        LocalToGlobalMatrixChain(avatarSkeleton, m, m, rootNode, 0);
        h.m_X[0] = MatrixToXform(m.m_X[e]);
        GlobalToLocalMatrixChain(avatarSkeleton, m, m, rootNode, 0);
        if (hasHips)
        {
            GlobalToLocalChain(humanSkeleton, h, h, 1, 1);
        }
        h.m_X[0] = MatrixToXform(m.m_X[e]);
        PoseToMatricesByIndex(h, m, humanSkeleton.m_Node.size(), toAvatar.begin());
    }
}

xform MatrixToXform(const math::float4x4& m)
{
    const float4 x = {m.c0.x, m.c0.y, m.c0.z, 0.0f};
    const float4 y = {m.c1.x, m.c1.y, m.c1.z, 0.0f};
    const float4 z = {m.c2.x, m.c2.y, m.c2.z, 0.0f};
    const float4 yOrthogonal = y - x * math::Dot3(x, y);
    const float lengthX = math::Length3(x);
    const float lengthY = math::Length3(yOrthogonal);

    float4 ex = {1.0f, 0.0f, 0.0f, 0.0f};
    float4 ey = {0.0f, 1.0f, 0.0f, 0.0f};
    // If either length is near zero the axes stay at identity, which also avoids the division.
    if (lengthX > 0.000001f && lengthY > 0.000001f)
    {
        ex = math::Divide(x, lengthX);
        ey = math::Divide(yOrthogonal, lengthY);
    }
    // The third axis comes from the other two and not from the matrix, so a mirrored matrix still
    // gives a proper rotation and shows its mirroring as a negative z scale.
    const float4 ez = math::Cross(ex, ey);

    xform result;
    result.t = {m.c3.x, m.c3.y, m.c3.z, 0.0f};
    result.q = math::QuatFromBasis(ex, ey, ez);
    // Scales are signed projections of the columns on the axes: columns (2,0,0), (0,3,0), (0,0,-1)
    // give an identity rotation and scale (2, 3, -1).
    result.s = {math::Dot3(ex, x), math::Dot3(ey, y), math::Dot3(ez, z), 1.0f};
    return result;
}
} // namespace zivizad
