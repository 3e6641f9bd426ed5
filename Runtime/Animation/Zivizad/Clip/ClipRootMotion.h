#pragma once

#include "Runtime/Animation/Zivizad/Math/Float4.h"

// The root motion of a clip that is not humanoid, between the previous and the current
// evaluation: from its motion curves, else from its root curves with the clip's import
// options applied.
namespace zivizad
{
struct ClipMemory;
struct ClipMuscleConstant;
struct ClipSampleInput;
struct RootMotionOutput;

void EvaluateClipRootMotion(const ClipMuscleConstant& constant, const ClipSampleInput& input, RootMotionOutput& output,
                            ClipMemory& memory);

// The rotation about the vertical axis closest to q.
math::float4 ProjectOnVerticalAxis(math::float4 q);
// The rotation about the vertical axis by an angle in degrees.
math::float4 OrientationOffsetRotation(float degrees);

// The steps shared with the humanoid clip's motion. The level and orientation offsets of
// the root transforms, less the start's where the clip keeps it:
void ComputeRootOffset(const ClipMuscleConstant& constant, const math::xform& start, math::float4& translation,
                       math::float4& rotation);
// x takes the start's rotation, height or horizontal position as the loop blends say.
void TakeLoopBlendedParts(const ClipMuscleConstant& constant, const math::xform& start, math::xform& x);
// The motion from previous to current across the cycles crossed; rootOnly keeps only the
// turn about the vertical axis and clears the loop-blended components.
math::xform ComputeMotionDelta(const ClipMuscleConstant& constant, const ClipSampleInput& input, math::xform start,
                               math::xform stop, const math::xform& previous, const math::xform& current,
                               float previousCycle, float currentCycle, bool rootOnly);
// deltaTime, velocity and angular velocity of the delta over the input's time step.
void SetMotionDeltaVelocities(const ClipMuscleConstant& constant, const ClipSampleInput& input,
                              const math::xform& delta, RootMotionOutput& output);
} // namespace zivizad
