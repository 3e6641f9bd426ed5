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
} // namespace zivizad
