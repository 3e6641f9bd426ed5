/*
 * Turns a frame's velocities into a delta transform and uses it to move the avatar and to hold a
 * humanoid's feet. ComputeHumanRootMotion writes its pivot correction back into the motion's
 * velocity, so an IntegrateRootMotion that follows picks it up when it rebuilds the delta.
 * StabilizeFoot reads the body's movement as the difference between the workspace's avatar
 * transform and the one in memory, and that difference lasts only until the memory is advanced.
 * The pivot and the foot transforms are kept in the avatar memory from one evaluation to the next.
 */
#include "Runtime/Animation/Zivizad/Avatar/AvatarRootMotion.h"

#include <algorithm>

#include "Runtime/Animation/Zivizad/Avatar/Avatar.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Human/Human.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"

namespace zivizad
{
using math::float4;
using math::xform;

namespace
{
// Speed of a placed foot goal against where the foot was, after the motion delta.
float FootSpeed(const xform& delta, const xform& goal, const xform& previous, const float dt)
{
    // No time has passed, so there is no speed to measure and nothing to divide by.
    if (dt == 0.0f)
    {
        return 0.0f;
    }
    const float4 moved = delta.t + math::QuatRotate(delta.q, delta.s * goal.t);
    // Expressed in the previous foot's own frame, with its scale divided out, before the length is
    // taken.
    const float4 local =
        math::DivideOrZero(math::QuatRotate(math::QuatConj(previous.q), moved - previous.t), previous.s);
    return math::Length3(local) / dt;
}

// The rotation vector 2 atan(q.xyz / w), with a w of exactly 0 read as 0.000001.
float4 RotationVector(const float4 q)
{
    const float w = q.w != 0.0f ? q.w : 0.000001f;
    // Dividing by w makes q and -q, which are the same rotation, give the same vector (a w of 0
    // aside).
    return {2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w), 0.0f};
}

// Tangent of half an angle wrapped into [-pi, pi), by the polynomial sine and cosine.
float HalfAngleTangent(const float angle)
{
    const float turns = math::HalfAngleTurns(angle);
    return math::SinTurns(turns) / math::CosTurns(turns);
}

// A change of length over dt limited to a speed: no motion below the lower threshold,
// twice the speed above the upper one.
float LimitedFactor(const float length, const float dt, float limit, const float lower, const float upper)
{
    // Written as a negation so that a NaN limit also ends up as 0.
    if (!(limit > lower))
    {
        limit = 0.0f;
    }
    if (limit > upper)
    {
        limit *= 2.0f;
    }
    // Callers guarantee a positive length and dt, so the speed is a valid divisor.
    const float speed = length / dt;
    // The result is the share of the change to keep, at most 1. For a length of 0.05 over 0.02 s
    // the speed is 2.5: with thresholds 0.1 and 1, a limit of 0.5 keeps 0.2, while 1.5 is doubled
    // to 3 and keeps everything.
    return std::min(limit, speed) / speed;
}
} // namespace

float4 MotionDeltaPosition(const RootMotionOutput& motion)
{
    return motion.velocity * motion.deltaTime;
}

float4 MotionDeltaRotation(const RootMotionOutput& motion)
{
    const float4 v = motion.angularVelocity * motion.deltaTime;
    const float angle = math::Length3(v);
    // Without rotation there is no axis, and the division by the angle below would fail.
    if (angle == 0.0f)
    {
        return math::kQuaternionIdentity;
    }
    // Half the angle, converted from radians to turns: an angle of pi gives 0.25 turns, hence sine
    // 1 and w 0.
    const float halfTurns = angle * 0.5f * 0.15915494f;
    const float sine = math::SinTurns(halfTurns);
    return {sine * v.x / angle, sine * v.y / angle, sine * v.z / angle, math::CosTurns(halfTurns)};
}

xform MotionDeltaX(const RootMotionOutput& motion)
{
    return {MotionDeltaPosition(motion), MotionDeltaRotation(motion), math::kUnitScale};
}

void SetMotionVelocity(RootMotionOutput& motion, const xform& delta)
{
    // A zero time step gives zero velocity. The angular velocity is left as it was.
    motion.velocity =
        motion.deltaTime != 0.0f ? math::Divide(delta.t, motion.deltaTime) : float4{0.0f, 0.0f, 0.0f, 0.0f};
}

void ComputeHumanRootMotion(const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                            AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (!IsHumanoid(constant) || output.m_RootMotionOutput == nullptr || output.m_PlacedHumanPose == nullptr)
    {
        return;
    }
    RootMotionOutput& motion = *output.m_RootMotionOutput;
    const HumanPose& placed = *output.m_PlacedHumanPose;
    const xform& leftGoal = placed.m_GoalArray[0].m_X;
    const xform& rightGoal = placed.m_GoalArray[1].m_X;
    xform delta = MotionDeltaX(motion);
    const float dt = motion.deltaTime;

    // Both speeds use the delta before the pivot correction, so the correction does not feed into
    // the new pivot weight.
    const float speedLeft = FootSpeed(delta, leftGoal, motion.prevLeftFootX, dt);
    const float speedRight = FootSpeed(delta, rightGoal, motion.prevRightFootX, dt);

    // On the first evaluation the memory holds no pivot from an earlier frame to compare with.
    if (!memory.m_FirstEval)
    {
        // Uses the weight stored last time, so the drift compares two positions of the same point
        // between the feet.
        const float4 pivot =
            motion.prevLeftFootX.t + (motion.prevRightFootX.t - motion.prevLeftFootX.t) * memory.m_PivotWeight;
        const float4 drift = memory.m_Pivot - pivot;
        const float follow = input.m_FeetPivotActive * motion.horizontalWeight;
        // The y component is zero, so the correction does not lift the body along the delta's own
        // up axis; a follow of 0 turns off the x and z parts as well.
        delta.t =
            delta.t + math::QuatRotate(delta.q, delta.s * float4{follow * drift.x, 0.0f, follow * drift.z, drift.w});
        // Done before the human scale is applied, because IntegrateRootMotion scales the delta
        // itself.
        SetMotionVelocity(motion, delta);
    }

    float offset = 0.0f;
    const float speedSum = speedLeft + speedRight;
    if (speedSum > 0.0f)
    {
        const float weight = std::max(speedLeft / speedSum, 0.0f);
        offset = weight > 1.0f ? 0.5f : weight - 0.5f;
    }
    // The pivot leans towards the slower foot: speeds of 3 left and 1 right give 0.75, three
    // quarters of the way to the right foot. Two still feet, or a horizontalWeight of 0, give the
    // midpoint 0.5.
    memory.m_PivotWeight = offset * motion.horizontalWeight + 0.5f;
    memory.m_Pivot = leftGoal.t + (rightGoal.t - leftGoal.t) * memory.m_PivotWeight;

    delta.t = delta.t * constant.m_Human->m_Scale;
    workspace.m_AvatarX = math::XformMul(memory.m_AvatarX, delta);
}

void IntegrateRootMotion(const AvatarConstant& constant, const AvatarInput&, const AvatarOutput& output,
                         AvatarMemory& memory)
{
    if (output.m_RootMotionOutput == nullptr)
    {
        return;
    }
    xform delta = MotionDeltaX(*output.m_RootMotionOutput);
    // Humanoid motion is stored unscaled; other avatars use the delta as it is.
    if (IsHumanoid(constant))
    {
        delta.t = delta.t * constant.m_Human->m_Scale;
    }
    // Advances the memory on each call, so it must run once per frame.
    memory.m_AvatarX = math::XformMul(memory.m_AvatarX, delta);
}

void StabilizeFoot(const Foot foot, const AvatarConstant& constant, const AvatarInput& input, AvatarMemory& memory,
                   const AvatarWorkspace& workspace, AvatarOutput& output)
{
    if (!IsHumanoid(constant) || output.m_PlacedHumanPose == nullptr || output.m_RootMotionOutput == nullptr)
    {
        return;
    }
    const bool left = foot == Foot::Left;
    const RootMotionOutput& motion = *output.m_RootMotionOutput;
    HumanGoal& goal = output.m_PlacedHumanPose->m_GoalArray[left ? 0 : 1];
    xform& planted = left ? memory.m_LeftFootX : memory.m_RightFootX;
    const xform& avatar = memory.m_AvatarX;
    const float dt = input.m_DeltaTime;

    // Set even when the limits below are skipped, so that IKPass solves for this foot.
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;

    if (input.m_StabilizeFeet && !memory.m_FirstEval && dt > 0.0f)
    {
        // The body's movement this frame, seen from the avatar's own frame.
        const float4 inverseAvatarQ = math::QuatConj(avatar.q);
        const float4 bodyMove = math::QuatRotate(inverseAvatarQ, workspace.m_AvatarX.t - avatar.t);
        const float4 bodyTurn = math::QuatNormalize(math::QuatMul(inverseAvatarQ, workspace.m_AvatarX.q));

        const float4 inversePlantedQ = math::QuatConj(planted.q);
        // How far the goal has left the planted foot, in the planted foot's frame.
        float4 move = math::QuatRotate(inversePlantedQ, goal.m_X.t - planted.t);
        float4 turn = math::QuatNormalize(math::QuatMul(inversePlantedQ, goal.m_X.q));

        const float moveLength = math::Length3(move);
        if (moveLength > 0.0f)
        {
            const float speed = left ? motion.leftFootSpeedT : motion.rightFootSpeedT;
            // The foot may move as fast as the body plus its own clip speed. If the body covers
            // 0.004 in 0.02 s and the foot speed is 0.1, the limit is 0.3; a move of 0.03 has
            // speed 1.5, so a fifth of it, 0.006, is kept.
            move = move * LimitedFactor(moveLength, dt, math::Length3(bodyMove) / dt + speed, 0.1f, 1.0f);
        }
        const float4 turnVector = RotationVector(turn);
        const float turnLength = math::Length3(turnVector);
        if (turnLength > 0.0f)
        {
            const float speed = left ? motion.leftFootSpeedQ : motion.rightFootSpeedQ;
            const float limit = math::Length3(RotationVector(bodyTurn)) / dt + speed;
            const float4 limited = turnVector * LimitedFactor(turnLength, dt, limit, 0.17453292f, 1.7453292f);
            // Undoes RotationVector: half-angle tangents over a w of 1, normalised, are the
            // quaternion again.
            turn = math::QuatNormalize(
                {HalfAngleTangent(limited.x), HalfAngleTangent(limited.y), HalfAngleTangent(limited.z), 1.0f});
        }

        // The position goes first, because the move is expressed in the rotation that the next
        // line replaces.
        planted.t = planted.t + math::QuatRotate(planted.q, move * planted.s);
        planted.q = math::QuatNormalize(math::QuatMul(planted.q, turn));
        goal.m_X.t = planted.t;
        goal.m_X.q = planted.q;
        goal.m_X.s = planted.s;
    }

    const Human& human = *constant.m_Human;
    const float side = left ? -1.0f : 1.0f;
    // Applied with or without limiting, along the foot's z axis: negative for the left foot,
    // positive for the right. The planted transform was stored before it and is not shifted here.
    float4 spacing = math::QuatRotate(goal.m_X.q, {0.0f, 0.0f, side * human.m_Scale * human.m_FeetSpacing, 0.0f});
    // Keeps the offset horizontal when the foot is tilted.
    spacing.y = 0.0f;
    goal.m_X.t = goal.m_X.t + spacing * avatar.s;
}
} // namespace zivizad
