#pragma once

#include <cstdint>

// The motion of a humanoid clip between two evaluations: the previous time's motion, root
// and feet, then the body pose relative to its motion, the motion delta and velocities,
// the target-matching transform and the foot speeds, with the clip's loop-pose correction,
// baking, keep, height-from-feet, offset and mirror options applied.
namespace zivizad
{
struct ClipMemory;
struct ClipMuscleConstant;
struct ClipSampleInput;
struct HumanPose;
struct RootMotionOutput;

// Called before the clip's curves are sampled at the current time.
void SamplePreviousMotion(const ClipMuscleConstant& constant, const ClipSampleInput& input, RootMotionOutput& output,
                          ClipMemory& memory);
// values: the clip's curves sampled at the current time, count of them.
void EvaluateHumanClipMotion(const ClipMuscleConstant& constant, const ClipSampleInput& input, const float* values,
                             uint32_t count, RootMotionOutput& output, HumanPose& pose, ClipMemory& memory);
} // namespace zivizad
