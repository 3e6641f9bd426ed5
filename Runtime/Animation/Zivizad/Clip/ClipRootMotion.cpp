/*
 * Computes how far a clip moves its root between the previous and current sample times, and the
 * velocities that follow. Both times are mapped into the clip, then the transforms at its start,
 * its stop and those two times are gathered from the motion curves, or from the root curves when
 * there are none. Root curves additionally pass through the import options, which shift all four
 * transforms alike and pin chosen components to the start. The resulting delta is turned into
 * velocities over the real time step.
 */
#include "Runtime/Animation/Zivizad/Clip/ClipRootMotion.h"

#include <algorithm>
#include <utility>

#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"

namespace zivizad
{
using math::float4;
using math::xform;

namespace
{
// Root-curve transforms under the clip's import options: turned about the vertical axis
// only, offset by level and orientation (less the start's where kept), baked components
// taken from the start.
void ApplyRootOptions(const ClipMuscleConstant& constant, xform& start, xform& stop, xform& previous, xform& current)
{
    xform* const all[4] = {&start, &stop, &previous, &current};
    for (xform* const x : all)
    {
        // Comes before the offset is computed, so that a kept orientation cancels only the start's
        // turn about the vertical.
        x->q = ProjectOnVerticalAxis(x->q);
    }

    float4 offsetT, offsetQ;
    // Computed once, before the loop moves the start, so all four transforms get the same offset.
    // With a level of 0.1, a start height of 1.2 and the height kept, the offset is -1.1 and the
    // start lands at 0.1.
    ComputeRootOffset(constant, start, offsetT, offsetQ);
    for (xform* const x : all)
    {
        x->t = x->t + offsetT;
        x->q = math::QuatNormalize(math::QuatMul(offsetQ, x->q));
    }

    // The start is the source of the pinned components, already offset, so it is left out of the
    // loop.
    for (xform* const x : {&stop, &previous, &current})
    {
        TakeLoopBlendedParts(constant, start, *x);
    }
}
} // namespace

void ComputeRootOffset(const ClipMuscleConstant& constant, const xform& start, float4& translation, float4& rotation)
{
    translation = {0.0f, constant.m_Level, 0.0f, 0.0f};
    if (constant.m_KeepOriginalPositionY)
    {
        translation.y = constant.m_Level - start.t.y;
    }
    if (constant.m_KeepOriginalPositionXZ)
    {
        translation.x = -start.t.x;
        translation.z = -start.t.z;
    }
    rotation = OrientationOffsetRotation(constant.m_OrientationOffsetY);
    if (constant.m_KeepOriginalOrientation)
    {
        // The conjugate undoes the start's rotation, given a unit quaternion: multiplied onto the
        // start, this leaves just the orientation offset.
        rotation = math::QuatNormalize(math::QuatMul(rotation, math::QuatConj(start.q)));
    }
}

// The flags act independently. Afterwards the transform agrees with the start in each chosen
// component and keeps its own value in the others.
void TakeLoopBlendedParts(const ClipMuscleConstant& constant, const xform& start, xform& x)
{
    if (constant.m_LoopBlendOrientation)
    {
        x.q = start.q;
    }
    if (constant.m_LoopBlendPositionY)
    {
        x.t.y = start.t.y;
    }
    if (constant.m_LoopBlendPositionXZ)
    {
        x.t.x = start.t.x;
        x.t.z = start.t.z;
    }
}

// The start and stop come by value because they may be swapped here. Without looping, equal times
// leave the delta at identity.
xform ComputeMotionDelta(const ClipMuscleConstant& constant, const ClipSampleInput& input, xform start, xform stop,
                         const xform& previous, const xform& current, const float previousCycle,
                         const float currentCycle, const bool rootOnly)
{
    xform delta = math::XformIdentity();
    if (constant.m_LoopTime)
    {
        // Playing backwards over a boundary walks the cycle from its stop to its start.
        if ((currentCycle - previousCycle < 0.0f) != (input.speed < 0.0f))
        {
            std::swap(start, stop);
        }
        delta = CycleDeltaX(current, previous, start, stop, CyclesCrossed(currentCycle, previousCycle));
    }
    else if (input.previousTime != input.time)
    {
        // Current relative to previous, so the translation is expressed in the previous
        // transform's own axes.
        delta = math::XformMulRigid(math::XformInverseRigid(previous), current);
    }

    const float w = delta.q.w != 0.0f ? delta.q.w : 0.000001f;
    // Dividing by w gives half-angle tangents, the same for q and -q. Components can then be
    // cleared one by one, and normalizing with w 1 restores a unit rotation: a turn of (0, 1, 0)
    // becomes 90 degrees about the vertical.
    float4 turn = {delta.q.x / w, delta.q.y / w, delta.q.z / w, 0.0f};
    if (rootOnly)
    {
        turn.x = 0.0f;
        turn.z = 0.0f;
        if (constant.m_LoopBlendPositionY)
        {
            delta.t.y = 0.0f;
        }
        if (constant.m_LoopBlendPositionXZ)
        {
            delta.t.x = 0.0f;
            delta.t.z = 0.0f;
        }
        if (constant.m_LoopBlendOrientation)
        {
            turn.y = 0.0f;
        }
    }
    delta.q = math::QuatNormalize({turn.x, turn.y, turn.z, 1.0f});
    return delta;
}

void SetMotionDeltaVelocities(const ClipMuscleConstant& constant, const ClipSampleInput& input, const xform& delta,
                              RootMotionOutput& output)
{
    // Input times are fractions of the clip's length. From 0.25 to 0.5 in a two-second clip at
    // speed 2 is 0.25 * 2 / 2 = 0.25 seconds. Speed 0 gives a step of 0, and the velocity below is
    // then zero rather than a division by it.
    const float dt = input.speed == 0.0f ? 0.0f
                                         : (input.time - input.previousTime) *
                                               (constant.m_StopTime - constant.m_StartTime) / std::fabs(input.speed);
    output.deltaTime = dt;
    output.velocity = dt != 0.0f ? math::Divide(delta.t, dt) : float4{0.0f, 0.0f, 0.0f, 0.0f};
    SetAngularVelocity(output, delta.q);
}

float4 ProjectOnVerticalAxis(const float4 q)
{
    // The vertical axis as turned by q, which must be of unit length.
    const float4 up = {2.0f * (q.x * q.y - q.w * q.z), 2.0f * (q.y * q.y + q.w * q.w) - 1.0f,
                       2.0f * (q.y * q.z + q.w * q.x), 0.0f};
    const float4 axisY = {0.0f, 1.0f, 0.0f, 0.0f};
    const float4 axis = math::Cross(up, axisY);
    // The shortest rotation taking that axis back to the vertical: the cross product with the dot
    // product plus the length, normalized. Applied after q it removes the tilt and leaves the
    // turn. For a q without tilt the cross product is zero and this is the identity.
    const float4 backToUp = math::QuatNormalize({axis.x, axis.y, axis.z, math::Dot3(up, axisY) + math::Length3(up)});
    const float4 p = math::QuatMul(backToUp, q);
    return math::QuatNormalize({0.0f, p.y, 0.0f, p.w});
}

float4 OrientationOffsetRotation(const float degrees)
{
    const float turns = math::HalfAngleTurns(degrees * 0.017453292f);
    const float sine = math::SinTurns(turns);
    const float cosine = math::CosTurns(turns);
    // The tangent of the half angle over 1 normalizes to its sine and cosine: 90 degrees gives (0,
    // 1, 0, 1), then about (0, 0.707, 0, 0.707).
    return math::QuatNormalize({0.0f, sine / cosine, 0.0f, 1.0f});
}

void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipSampleInput& input, RootMotionOutput& output,
                            ClipMemory& memory)
{
    const bool hasMotion = HasMotionCurves(constant);
    const bool hasRoot = HasRootCurves(constant);
    // Set before the early return, so a clip with neither kind of curve reports no movement.
    output.velocity = output.angularVelocity = float4{0.0f, 0.0f, 0.0f, 0.0f};
    output.motionX = math::XformIdentity();
    if (!hasMotion && !hasRoot)
    {
        return;
    }

    const float cycleOffset = constant.m_CycleOffset + input.cycleOffset;
    // Decided by the current time alone and used for both conversions, so that both cycles are
    // counted the same way.
    const bool addCycle = input.time < 0.0f;
    float normalized = 0.0f;
    float previousCycle = 0.0f;
    float currentCycle = 0.0f;
    const float previousTime =
        ComputeClipTime(constant.m_LoopTime, input.previousTime, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                        input.speed, addCycle, normalized, previousCycle);
    const float currentTime =
        ComputeClipTime(constant.m_LoopTime, input.time, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                        input.speed, addCycle, normalized, currentCycle);

    xform start, stop, previous, current;
    // Motion curves take precedence and are used as sampled, without the import options.
    if (hasMotion)
    {
        start = GetMotionStartX(constant);
        stop = GetMotionStopX(constant);
        previous = SampleMotionX(constant, memory, previousTime);
        current = SampleMotionX(constant, memory, currentTime);
    }
    else
    {
        start = GetRootStartX(constant);
        stop = GetRootStopX(constant);
        previous = SampleRootX(constant, memory, previousTime);
        current = SampleRootX(constant, memory, currentTime);
        ApplyRootOptions(constant, start, stop, previous, current);
    }
    output.motionX = current;
    output.motionStartX = start;
    output.motionStopX = stop;

    const xform delta =
        ComputeMotionDelta(constant, input, start, stop, previous, current, previousCycle, currentCycle, hasRoot);
    SetMotionDeltaVelocities(constant, input, delta, output);
}
} // namespace zivizad
