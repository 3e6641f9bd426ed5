/*
 * Turns a humanoid clip's curves into a body pose relative to its motion, the step's motion delta
 * and a target transform. SamplePreviousMotion must run first: it leaves the previous motion, root
 * and feet in the RootMotionOutput, where EvaluateHumanClipMotion reads them and then rewrites the
 * feet in place. The motion comes from the motion curves when some are bound, otherwise from the
 * body root reduced to its vertical rotation. Offsets and loop correction are worked out
 * unmirrored; mirroring follows, and velocities and foot speeds come last because they need the
 * mirrored results.
 */
#include "Runtime/Animation/Zivizad/Clip/HumanClipMotion.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/ClipRootMotion.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"

namespace zivizad
{
using math::float4;
using math::xform;

namespace
{
// Rigid composition and inverse: scales take no part.
xform Mul(const xform& a, const xform& b)
{
    return math::XformMulRigid(a, b);
}

xform Inverse(const xform& a)
{
    return math::XformInverseRigid(a);
}

// a * b with b's scale kept.
xform MulKeepScale(const xform& a, const xform& b)
{
    xform result = math::XformMulRigid(a, b);
    result.s = b.s;
    return result;
}

// The scaled inverse: unit scale over s, conjugate rotation, the translation undone.
xform InverseScaled(const xform& a)
{
    const float4 s = math::DivideOrZero(math::kUnitScale, a.s);
    const float4 q = math::QuatConj(a.q);
    // A point was scaled, rotated, then moved by t, so the negated translation is rotated back
    // first and scaled last.
    return {s * math::QuatRotate(q, -a.t), q, s};
}

// x weighted toward the identity, unit scale.
xform Weighted(const xform& x, const float weight)
{
    return {x.t * weight, math::QuatWeighted(x.q, weight), math::kUnitScale};
}

// Keeps the whole translation, height included; only the tilt is dropped.
xform Vertical(const xform& x)
{
    return {x.t, ProjectOnVerticalAxis(x.q), x.s};
}

float4 MirrorTranslation(const float4 t)
{
    return {-t.x, t.y, t.z, t.w};
}

// Reflection across the plane x = 0 keeps turns about x and reverses those about y and z: a 30
// degree turn about y becomes -30.
float4 MirrorRotation(const float4 q)
{
    return {q.x, -q.y, -q.z, q.w};
}

// The turn multiplies on the right, so it acts in the foot's own frame before the mirrored
// rotation.
float4 MirrorRotationTurned(const float4 q, const float4 turn)
{
    return math::QuatNormalize(math::QuatMul(MirrorRotation(q), turn));
}

// Rotation angle in radians, without sign. It is exact about a single coordinate axis: 30 degrees
// about y has atan(y / w) = 15 degrees, doubled to 30. For mixed axes it is an approximation.
float FootSpeedAngle(const float4 q)
{
    const float w = q.w != 0.0f ? q.w : 0.000001f;
    const float4 v = {std::atan(q.x / w), std::atan(q.y / w), std::atan(q.z / w), 0.0f};
    return 2.0f * math::Length3(v);
}

// The foot now, in the previous motion's frame, against where it was.
void FootSpeeds(const xform& delta, const xform& foot, const xform& previous, const float dt, float& linear,
                float& angular)
{
    const float4 t = delta.t + math::QuatRotate(delta.q, foot.t);
    const float4 q = math::QuatNormalize(math::QuatMul(delta.q, foot.q));
    const float4 inverseQ = math::QuatConj(previous.q);
    // The offset is turned into the previous foot's frame and divided by that foot's scale, so the
    // speed is measured in the foot's own units.
    const float4 relativeT = math::DivideOrZero(math::QuatRotate(inverseQ, t - previous.t), previous.s);
    const float4 relativeQ = math::QuatNormalize(math::QuatMul(inverseQ, q));
    linear = math::Length3(relativeT) / dt;
    angular = FootSpeedAngle(relativeQ) / dt;
}

// The target defaults describe the clip's end, normalized time 1 in cycle 0, and stay in force
// when ComputeTimes takes the stop time directly.
struct Times
{
    float previousNormalized = 0.0f, previousCycle = 0.0f;
    float currentNormalized = 0.0f, currentCycle = 0.0f, currentClipTime = 0.0f;
    float targetNormalized = 1.0f, targetCycle = 0.0f, targetClipTime = 0.0f;
};

// Shared by SamplePreviousMotion and ComputeTimes so that both get the same previous time. The
// sign flag comes from the current time, not the previous one, so both ends of a step are computed
// with the same flag.
float PreviousClipTime(const ClipMuscleConstant& constant, const ClipSampleInput& input, float& normalized,
                       float& cycle)
{
    return ComputeClipTime(constant.m_LoopTime, input.previousTime, constant.m_StartTime, constant.m_StopTime,
                           constant.m_CycleOffset + input.cycleOffset, input.speed, input.time < 0.0f, normalized,
                           cycle);
}

Times ComputeTimes(const ClipMuscleConstant& constant, const ClipSampleInput& input)
{
    Times times;
    const float cycleOffset = constant.m_CycleOffset + input.cycleOffset;
    PreviousClipTime(constant, input, times.previousNormalized, times.previousCycle);
    times.currentClipTime =
        ComputeClipTime(constant.m_LoopTime, input.time, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                        input.speed, input.time < 0.0f, times.currentNormalized, times.currentCycle);
    if (input.targetTime == 1.0f)
    {
        times.targetClipTime = constant.m_StopTime;
    }
    else
    {
        times.targetClipTime = ComputeClipTime(constant.m_LoopTime, input.targetTime, constant.m_StartTime,
                                               constant.m_StopTime, cycleOffset, input.speed, input.targetTime < 0.0f,
                                               times.targetNormalized, times.targetCycle);
    }
    return times;
}

// Target indices from 2 up name goals from 0 up. Mirroring swaps the goals in pairs, so index 4 is
// goal 2, or goal 3 when mirrored, because the target is sampled unmirrored and reflected
// afterwards. The caller must pass at least 2.
int32_t TargetGoal(const int32_t targetIndex, const bool mirrored)
{
    const int32_t goal = targetIndex - 2;
    return mirrored ? (goal ^ 1) : goal;
}

// Whole cycles the target lies ahead of the current time; 0 when it is not in a later one.
int64_t CyclesAhead(const float targetCycle, const float currentCycle)
{
    // CyclesCrossed drops the sign, so without this test a target in cycle 0 seen from cycle 2
    // would count as two cycles ahead.
    return targetCycle - currentCycle >= 1.0f ? CyclesCrossed(targetCycle, currentCycle) : 0;
}

float Lowest(const float y, const xform& root, const xform& leftFoot, const xform& rightFoot)
{
    return std::min(y, std::min(math::XformMul(root, leftFoot).t.y, math::XformMul(root, rightFoot).t.y));
}
} // namespace

// The feet are stored relative to the body root here; EvaluateHumanClipMotion later moves them
// into the motion's frame. Without motion curves prevMotionX is an identity that goes unread
// there.
void SamplePreviousMotion(const ClipMuscleConstant& constant, const ClipSampleInput& input, RootMotionOutput& output,
                          ClipMemory& memory)
{
    float normalized = 0.0f;
    float cycle = 0.0f;
    const float previousTime = PreviousClipTime(constant, input, normalized, cycle);
    output.prevMotionX = SampleMotionX(constant, memory, previousTime);
    output.prevRootX = SampleRootX(constant, memory, previousTime);
    output.prevLeftFootX = SampleGoalX(constant, memory, 0, previousTime);
    output.prevRightFootX = SampleGoalX(constant, memory, 1, previousTime);
}

// Needs output as SamplePreviousMotion left it for the same input. The previous feet are changed
// in place, so a second evaluation needs them sampled again.
void EvaluateHumanClipMotion(const ClipMuscleConstant& constant, const ClipSampleInput& input,
                             const float* const values, const uint32_t count, RootMotionOutput& output, HumanPose& pose,
                             ClipMemory& memory)
{
    const bool hasMotion = HasMotionCurves(constant);
    // The clip's own mirror option and the caller's cancel out when both are set.
    const bool mirrored = constant.m_Mirror != input.mirror;
    const Times times = ComputeTimes(constant, input);
    const bool finalTarget = input.targetTime == 1.0f;

    HumanPoseFromCurveValues(constant, values, count, pose);
    // Copied before the loop correction and rebasing change the pose; the motion and the foot
    // heights need the values as sampled.
    const xform rootNow = pose.m_RootX;
    const xform leftGoalNow = pose.m_GoalArray[0].m_X;
    const xform rightGoalNow = pose.m_GoalArray[1].m_X;

    const xform& startX = constant.m_StartX;
    // The root delta leads from the end back to the start, so its inverse leads from start to end:
    // with no rotation, a start at z = 0 and a delta of z = -2 put the end at z = 2.
    const xform endRoot = math::XformMul(startX, InverseScaled(constant.m_DeltaPose.m_RootX));

    xform start, stop, previous, current;
    if (hasMotion)
    {
        start = GetMotionStartX(constant);
        stop = GetMotionStopX(constant);
        previous = output.prevMotionX;
        current = SampleMotionX(constant, memory, times.currentClipTime);
    }
    else
    {
        start = Vertical(startX);
        stop = Vertical(endRoot);
        previous = Vertical(output.prevRootX);
        current = Vertical(rootNow);
    }

    // Where the feet stop: the end root with the feet's start less their cycle deltas.
    const auto footStop = [&](const xform& footStart, const int goal)
    {
        return math::XformMul(math::XformMul(endRoot, footStart),
                              InverseScaled(constant.m_DeltaPose.m_GoalArray[goal].m_X))
            .t;
    };

    xform targetMotion, targetRoot;
    float4 targetLeftFoot, targetRightFoot;
    if (finalTarget)
    {
        targetMotion = stop;
        targetRoot = {endRoot.t, endRoot.q, math::kUnitScale};
        targetLeftFoot = footStop(constant.m_LeftFootStartX, 0);
        targetRightFoot = footStop(constant.m_RightFootStartX, 1);
    }
    else
    {
        const xform root = SampleRootX(constant, memory, times.targetClipTime);
        targetRoot = root;
        targetLeftFoot = math::XformMul(root, SampleGoalX(constant, memory, 0, times.targetClipTime)).t;
        targetRightFoot = math::XformMul(root, SampleGoalX(constant, memory, 1, times.targetClipTime)).t;
        targetMotion = hasMotion ? SampleMotionX(constant, memory, times.targetClipTime)
                                 : xform{root.t, ProjectOnVerticalAxis(root.q), math::kUnitScale};
    }

    const int32_t targetGoalIndex = input.targetIndex >= 2 ? TargetGoal(input.targetIndex, mirrored) : -1;
    xform targetGoal = math::XformIdentity();
    if (targetGoalIndex >= 0)
    {
        targetGoal = SampleGoalX(constant, memory, targetGoalIndex, times.targetClipTime);
    }

    if (!hasMotion)
    {
        // The motion's height drops to the lowest of root and feet: a root at 1.0 with feet at 0.1
        // and 0.3 gives 0.1.
        if (constant.m_HeightFromFeet)
        {
            stop.t.y = std::min(stop.t.y, std::min(footStop(constant.m_LeftFootStartX, 0).y,
                                                   footStop(constant.m_RightFootStartX, 1).y));
            start.t.y = Lowest(start.t.y, startX, constant.m_LeftFootStartX, constant.m_RightFootStartX);
            previous.t.y = Lowest(previous.t.y, output.prevRootX, output.prevLeftFootX, output.prevRightFootX);
            current.t.y = Lowest(current.t.y, rootNow, leftGoalNow, rightGoalNow);
            // The target rests on the higher foot.
            targetMotion.t.y = std::min(targetMotion.t.y, std::max(targetLeftFoot.y, targetRightFoot.y));
        }

        float4 offsetT, offsetQ;
        // Must follow the height change above, since the offset is computed from the adjusted
        // start, and precede the loop, which modifies start itself.
        ComputeRootOffset(constant, start, offsetT, offsetQ);
        for (xform* const x : {&start, &stop, &previous, &current})
        {
            x->t = x->t + offsetT;
            // The offset rotation changes only the heading; the translation is not swung around
            // the origin by it.
            x->q = math::QuatNormalize(math::QuatMul(offsetQ, x->q));
        }
        targetMotion.t = targetMotion.t + offsetT;
        if (!constant.m_LoopBlendOrientation)
        {
            targetMotion.q = math::QuatNormalize(math::QuatMul(offsetQ, targetMotion.q));
        }

        // start is the reference for the others, so it is left out of this list and must already
        // carry the offset.
        for (xform* const x : {&stop, &previous, &current, &targetMotion})
        {
            TakeLoopBlendedParts(constant, start, *x);
        }
        output.horizontalWeight = constant.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // The body root relative to its motion.
    xform rootCurrent = Mul(Inverse(current), rootNow);
    // Motion times this relative root gives back the sampled root, so tilt or height that the
    // motion does not carry stays in the body pose.
    xform rootPrevious = Mul(Inverse(previous), output.prevRootX);
    xform rootTarget = Mul(Inverse(targetMotion), targetRoot);

    if (constant.m_LoopTime && constant.m_LoopBlend)
    {
        HumanPose delta;
        HumanPoseReset(delta);
        // The weight is 0 at the cycle's start and 1 at its end, so the pose drifts gradually
        // until its last frame meets the first. The root this writes is replaced below by
        // rootCurrent.
        HumanPoseScale(delta, constant.m_DeltaPose, times.currentNormalized);
        HumanPoseAdd(pose, pose, delta);

        // The root's mismatch against its motion between the cycle's end and start.
        const xform rootAtStart = Mul(Inverse(start), startX);
        const xform rootAtEnd = Mul(Inverse(stop), endRoot);
        // The end root times this mismatch is the start root. If the body sits at 1.00 over its
        // motion at the start and 0.96 at the end, the mismatch is 0.04, of which 0.02 applies at
        // normalized time 0.5.
        const xform mismatch = Mul(Inverse(rootAtEnd), rootAtStart);
        rootCurrent = Mul(rootCurrent, Weighted(mismatch, times.currentNormalized));
        rootPrevious = Mul(rootPrevious, Weighted(mismatch, times.previousNormalized));
        rootTarget = Mul(rootTarget, Weighted(mismatch, times.targetNormalized));

        const HumanPose& deltaPose = constant.m_DeltaPose;
        // Goal deltas are relative to the body root, so they have to be applied before the feet
        // are moved into the motion's frame below.
        output.prevLeftFootX =
            math::XformMul(output.prevLeftFootX, Weighted(deltaPose.m_GoalArray[0].m_X, times.previousNormalized));
        output.prevRightFootX =
            math::XformMul(output.prevRightFootX, Weighted(deltaPose.m_GoalArray[1].m_X, times.previousNormalized));
        if (targetGoalIndex >= 0)
        {
            targetGoal = math::XformMul(targetGoal,
                                        Weighted(deltaPose.m_GoalArray[targetGoalIndex].m_X, times.targetNormalized));
        }
        // A target in a later cycle lies further on by whole start-to-stop displacements: target
        // cycle 3 seen from cycle 1 adds two.
        targetMotion = Mul(targetMotion,
                           XformPower(Mul(Inverse(start), stop), CyclesAhead(times.targetCycle, times.currentCycle)));
    }

    pose.m_RootX = {rootCurrent.t, rootCurrent.q, math::kUnitScale};
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = MulKeepScale(rootCurrent, goal.m_X);
    }
    output.prevLeftFootX = MulKeepScale(rootPrevious, output.prevLeftFootX);
    output.prevRightFootX = MulKeepScale(rootPrevious, output.prevRightFootX);

    xform delta = ComputeMotionDelta(constant, input, start, stop, previous, current, times.previousCycle,
                                     times.currentCycle, !hasMotion);

    // The target is a chain from the current motion: index 0 stops at the target's motion, 1 adds
    // the body root, and 2 or more adds the goal relative to that root.
    xform target = Mul(Inverse(current), targetMotion);
    if (input.targetIndex >= 1)
    {
        target = Mul(target, rootTarget);
    }
    if (input.targetIndex >= 2)
    {
        target = Mul(target, targetGoal);
    }
    target.s = math::kUnitScale;
    // The mirror block below leaves this untouched, so it holds the unmirrored motion.
    output.motionX = current;

    if (mirrored)
    {
        HumanPoseMirror(pose);
        delta.t = MirrorTranslation(delta.t);
        delta.q = MirrorRotation(delta.q);
        constexpr float4 kFootTurn = {0.0f, 1.0f, 0.0f, 0.0f};
        // Each foot is written from the opposite one, so both are copied first; otherwise the
        // second assignment would read the already replaced left foot.
        const xform left = output.prevLeftFootX;
        const xform right = output.prevRightFootX;
        output.prevLeftFootX = {MirrorTranslation(right.t), MirrorRotationTurned(right.q, kFootTurn), right.s};
        output.prevRightFootX = {MirrorTranslation(left.t), MirrorRotationTurned(left.q, kFootTurn), left.s};
        target.t = MirrorTranslation(target.t);
        // Goals 0 and 1 are the feet and take the same half turn about y as the previous feet
        // above; goals 2 and 3 take one about z, while motion and root targets are only reflected.
        if (input.targetIndex == 2 || input.targetIndex == 3)
        {
            target.q = MirrorRotationTurned(target.q, kFootTurn);
        }
        else if (input.targetIndex == 4 || input.targetIndex == 5)
        {
            target.q = MirrorRotationTurned(target.q, {0.0f, 0.0f, 1.0f, 0.0f});
        }
        else
        {
            target.q = math::QuatNormalize(MirrorRotation(target.q));
        }
    }
    output.targetX = target;

    SetMotionDeltaVelocities(constant, input, delta, output);
    const float dt = output.deltaTime;
    // A zero step has no rate of change, and FootSpeeds divides by dt.
    if (dt == 0.0f)
    {
        output.leftFootSpeedT = output.leftFootSpeedQ = 0.0f;
        output.rightFootSpeedT = output.rightFootSpeedQ = 0.0f;
        return;
    }
    FootSpeeds(delta, pose.m_GoalArray[0].m_X, output.prevLeftFootX, dt, output.leftFootSpeedT, output.leftFootSpeedQ);
    FootSpeeds(delta, pose.m_GoalArray[1].m_X, output.prevRightFootX, dt, output.rightFootSpeedT,
               output.rightFootSpeedQ);
}
} // namespace zivizad
