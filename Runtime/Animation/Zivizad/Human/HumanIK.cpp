/*
 * Bends an already posed human toward its look-at target and its hand and foot goals. Look-at runs
 * first because turning the spine carries the arms along, then the limbs reach for their
 * positions, and last the end bones take their wanted rotations, which the reaching would disturb.
 * All steps share one local and one global pose through Solve: a step reads globals, writes its
 * change, and the next step rebuilds the globals it needs with Chain. The globals must match the
 * locals on entry, since the first look-at step reads them directly. On return the local pose
 * holds the result, and globals may lag behind it.
 */
#include "Runtime/Animation/Zivizad/Human/HumanIK.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Zivizad/Human/Axes.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Human/HumanBone.h"
#include "Runtime/Animation/Zivizad/Human/HumanPose.h"
#include "Runtime/Animation/Zivizad/Human/LimbTwist.h"
#include "Runtime/Animation/Zivizad/Human/MuscleAxes.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"
#include "Runtime/Animation/Zivizad/Skeleton/Skeleton.h"

namespace zivizad
{
using math::float4;
using math::xform;

namespace
{
// The look direction is the negative of these axes in the bone's muscle frame: -y for the spine,
// neck and head, +x for the eyes. ClampLookTarget spells out the same -y, so the two must agree.
constexpr float4 kLookAxis = {0.0f, 1.0f, 0.0f, 0.0f};
constexpr float4 kEyeAxis = {-1.0f, 0.0f, 0.0f, 0.0f};

// The limbs, the skeleton and its poses of one solve.
struct Solve
{
    const Human& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;

    int32_t Node(const int32_t bone) const { return human.m_HumanBoneIndex[bone]; }
    bool Has(const int32_t bone) const { return Node(bone) >= 0; }
    // The bone must exist, as the index is not tested here; use Has first for optional bones such
    // as chest, neck and eyes.
    xform& Global(const int32_t bone) const { return global.m_X[static_cast<uint32_t>(Node(bone))]; }

    // A node without axes gets the identity, so its muscle frame is simply its own rotation.
    float4 PostRotation(const int32_t bone) const
    {
        const int32_t axesId = skeleton.m_Node[static_cast<uint32_t>(Node(bone))].m_AxesId;
        return axesId < 0 ? math::kQuaternionIdentity : skeleton.m_AxesArray[static_cast<uint32_t>(axesId)].m_PostQ;
    }

    float4 LookFrame(const int32_t bone) const
    {
        return math::QuatNormalize(math::QuatMul(Global(bone).q, PostRotation(bone)));
    }

    // Rebuilds the globals from the locals on the path between stopBone and bone. It is needed
    // after a bone higher up has turned, because Turn updates that one bone only.
    void Chain(const int32_t bone, const int32_t stopBone) const
    {
        LocalToGlobalChain(skeleton, local, global, Node(bone), Node(stopBone));
    }

    // The rotation is multiplied on the left, so it acts in global space. The new global is then
    // turned back into the bone's local, which keeps the two poses in step for this bone but not
    // for its children.
    void Turn(const int32_t bone, const float4 rotation) const
    {
        Global(bone).q = math::QuatNormalize(math::QuatMul(rotation, Global(bone).q));
        GlobalToLocalRotationChain(skeleton, global, local, Node(bone), Node(bone));
    }

    // The head's position moved to between the eyes of the default pose, when both exist.
    float4 LookSource() const
    {
        const xform& head = Global(bone::Head);
        if (!Has(bone::LeftEye) || !Has(bone::RightEye))
        {
            return head.t;
        }
        const SkeletonPose& rest = *human.m_SkeletonPose;
        const float4 eyes = (rest.m_X[static_cast<uint32_t>(Node(bone::LeftEye))].t +
                             rest.m_X[static_cast<uint32_t>(Node(bone::RightEye))].t) *
                            0.5f;
        // The eyes' default local positions serve as an offset in the head's space, so the point
        // follows the head's current scale, rotation and position, but not the eyes' own movement.
        return head.t + math::QuatRotate(head.q, head.s * eyes);
    }

    void LookAt(const int32_t bone, const float4 source, const float4 frame, const float4 axis, const float4 target,
                const float weight) const
    {
        const float4 weights = {weight, weight, weight, weight};
        Turn(bone, LookAtRotation(&Global(bone).t, &source, &frame, &axis, &target, &weights));
    }
};

// Gives twice the half-angle form without trigonometry, so callers must normalize it: for x and y
// unit vectors it is (0, 0, 1, 1), which normalizes to a quarter turn about z.
float4 ShortestArc(const float4 a, const float4 b)
{
    const float4 axis = math::Cross(a, b);
    return {axis.x, axis.y, axis.z, math::Dot3(a, b) + std::sqrt(math::Dot3(a, a) * math::Dot3(b, b))};
}

// The look-at target pulled toward the head's look line as far as the clamp weight asks.
float4 ClampLookTarget(const Solve& solve, const float4 target, const float clampWeight)
{
    const float4 source = solve.LookSource();
    const float4 toTarget = target - source;
    const float distance = math::Length3(toTarget);
    // The look line is made as long as the target is far, so that turning it yields a point at the
    // target's distance.
    const float4 look = math::QuatRotate(solve.LookFrame(bone::Head), {0.0f, -distance, 0.0f, 0.0f});
    float4 turn = math::QuatNormalize(ShortestArc(look, toTarget));
    if (turn.w < 0.0f)
    {
        turn = -turn;
    }
    // The cosine of half the largest allowed angle, (1 - clampWeight) * 180 degrees. A weight of
    // 0.5 allows 90 degrees, so limit is cos 45 = 0.7071; a weight of 1 allows none.
    const float limit = math::CosTurns(0.5f * (1.0f - clampWeight) * 180.0f * 0.0174532924f * 0.15915494f);
    if (limit > turn.w)
    {
        // Past the limit the turn shrinks again instead of stopping there, and a target straight
        // behind ends on the look line. With limit 0.7071, a target 120 degrees off has w 0.5, so
        // a is 0.293 and the turn comes out near 75 degrees. As turn.w is not negative here, limit
        // is above zero and can divide.
        const float a = (limit - turn.w) / limit;
        turn = {turn.x * (1.0f - a), turn.y * (1.0f - a), turn.z * (1.0f - a), limit + (1.0f - limit) * a};
    }
    return source + math::QuatRotate(turn, look);
}

void SolveLookAt(const Solve& solve, const HumanPose& pose)
{
    const float4 w = pose.m_LookAtWeight;
    const float clampWeight = math::Clamp01(w.x);
    const float bodyWeight = math::Clamp01(w.y);
    const float headWeight = math::Clamp01(w.z);
    const float eyesWeight = math::Clamp01(w.w);
    float4 target = pose.m_LookAtPosition;

    if (clampWeight > 0.0f)
    {
        target = ClampLookTarget(solve, target, clampWeight);
    }
    if (bodyWeight > 0.0f)
    {
        const bool chest = solve.Has(bone::Chest);
        // With a chest, the spine takes half the weight and the chest then turns by the full
        // weight toward what remains.
        solve.LookAt(bone::Spine, solve.Global(bone::Head).t, solve.LookFrame(bone::Head), kLookAxis, target,
                     chest ? 0.5f * bodyWeight : bodyWeight);
        if (chest)
        {
            // The spine's turn has moved the chest and head, and the chest's look-at measures from
            // both.
            solve.Chain(bone::Head, bone::Spine);
            solve.LookAt(bone::Chest, solve.Global(bone::Head).t, solve.LookFrame(bone::Head), kLookAxis, target,
                         bodyWeight);
        }
    }
    if (headWeight > 0.0f)
    {
        solve.Chain(bone::Head, bone::Spine);
        if (solve.Has(bone::Neck))
        {
            solve.LookAt(bone::Neck, solve.LookSource(), solve.LookFrame(bone::Head), kLookAxis, target,
                         0.5f * headWeight);
        }
        // Turning the head also moves the point between the eyes, so one pass leaves an error that
        // the next, after Chain, reduces. The weight is squared: 0.5 gives 0.25 in each pass.
        for (int pass = 0; pass < 3; ++pass)
        {
            solve.LookAt(bone::Head, solve.LookSource(), solve.LookFrame(bone::Head), kLookAxis, target,
                         headWeight * headWeight);
            solve.Chain(bone::Head, bone::Head);
        }
    }
    if (eyesWeight > 0.0f)
    {
        for (const int32_t eye : {bone::LeftEye, bone::RightEye})
        {
            if (solve.Has(eye))
            {
                // Each eye aims from its own position, which the turns of the spine, neck and head
                // have moved.
                solve.Chain(eye, bone::Spine);
                solve.LookAt(eye, solve.Global(eye).t, solve.LookFrame(eye), kEyeAxis, target, eyesWeight);
            }
        }
    }
}

void SolveGoalPositions(const Solve& solve, const HumanPose& pose)
{
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const GoalLimb& limb = kGoalLimbs[g];
        const int32_t upper = solve.Node(limb.upper);
        const int32_t middle = solve.Node(limb.middle);
        const int32_t end = solve.Node(limb.end);
        if (goal.m_WeightT > 0.0f)
        {
            const float weight = math::Clamp01(goal.m_WeightT);
            solve.Chain(limb.end, bone::Hips);
            const float4 endNow = solve.Global(limb.end).t;
            // StretchLimb gets the point already blended by weight, while SolveLimb gets the full
            // goal and the weight. With weight 0.25, an end at x = 0 and a goal at x = 4, reach is
            // x = 1.
            const float4 reach = endNow + (goal.m_X.t - endNow) * weight;
            const float stretch = weight * (g < 2 ? solve.human.m_LegStretch : solve.human.m_ArmStretch);
            StretchLimb(solve.skeleton, upper, middle, end, reach, {stretch, stretch, stretch, stretch}, solve.local,
                        solve.global);
            solve.Chain(limb.end, limb.upper);
            SolveLimb(solve.skeleton, upper, middle, end, goal.m_X.t, solve.local, solve.global,
                      {weight, weight, weight, weight});
        }
        // Independent of the position weight, so a hint can bend a limb that has no position goal.
        if (goal.m_HintWeightT > 0.0f)
        {
            solve.Chain(limb.end, limb.upper);
            ApplyLimbHint(solve.skeleton, upper, middle, end, goal.m_HintT, solve.local, solve.global,
                          std::min(goal.m_HintWeightT, 1.0f), 0.05f);
        }
    }
}

void SolveGoalRotations(const Solve& solve, const HumanPose& pose, SkeletonPose& scratch)
{
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        // Written as a negation so that a NaN weight is skipped as well.
        if (!(goal.m_WeightR > 0.0f))
        {
            continue;
        }
        const int32_t end = kGoalLimbs[g].end;
        const float weight = math::Clamp01(goal.m_WeightR);
        solve.Chain(end, bone::Hips);
        const float4 post = solve.PostRotation(end);
        const float4 now = math::QuatNormalize(math::QuatMul(solve.Global(end).q, post));
        // q and -q are the same rotation; choosing the sign nearer to the current one makes the
        // blend take the shorter way.
        const float4 wanted = math::Dot(now, goal.m_X.q) < 0.0f ? -goal.m_X.q : goal.m_X.q;
        const float4 blended = math::QuatNormalize(now + (wanted - now) * weight);
        // Goal rotations are given in the end bone's muscle frame, so the post rotation is taken
        // off again to get the bone's own rotation.
        SetGoalRotation(solve.human, math::QuatNormalize(math::QuatMul(blended, math::QuatConj(post))), g, solve.local,
                        solve.global, scratch);
    }
}
} // namespace

// Finds the turn about the bone that brings the point now looked at onto the target. Source and
// bone may differ, as when the spine turns to aim the head. Only the x component of the weight is
// used.
float4 LookAtRotation(const float4* const bone, const float4* const source, const float4* const frame,
                      const float4* const axis, const float4* const target, const float4* const weight)
{
    const float distance = math::Length3(*target - *source);
    const float4 lookPoint = *source - math::QuatRotate(*frame, *axis * distance);
    const float4 r = math::QuatNormalize(ShortestArc(lookPoint - *bone, *target - *bone));
    const float w = weight->x;
    // Scaling x, y and z scales the tangent of the half angle, not the angle: weight 0 gives no
    // turn, 1 the full one, and 0.5 makes 53 degrees of a 90 degree turn.
    return math::QuatNormalize({w * r.x, w * r.y, w * r.z, r.w});
}

void SetGoalRotation(const Human& human, const float4& rotation, const int goal, SkeletonPose& local,
                     SkeletonPose& global, SkeletonPose& scratch)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const GoalLimb& limb = kGoalLimbs[goal];
    const uint32_t node = static_cast<uint32_t>(human.m_HumanBoneIndex[limb.end]);
    const int32_t parent = skeleton.m_Node[node].m_ParentId;
    const float4 parentQ = parent < 0 ? math::kQuaternionIdentity : global.m_X[static_cast<uint32_t>(parent)].q;
    // The wanted global rotation is made relative to the parent, so the parent's global must be
    // current. The end bone's own global is not updated here.
    local.m_X[node].q = math::QuatNormalize(math::QuatMul(math::QuatConj(parentQ), rotation));
    TransferEndTwist(human, local, scratch, limb.middle, limb.end, 1, 0.05f);
}

void SolveHumanIK(const Human& human, const HumanPose& pose, SkeletonPose& local, SkeletonPose& global,
                  SkeletonPose& scratch)
{
    const Solve solve{human, *human.m_Skeleton, local, global};
    SolveLookAt(solve, pose);
    SolveGoalPositions(solve, pose);
    SolveGoalRotations(solve, pose, scratch);
}
} // namespace zivizad
