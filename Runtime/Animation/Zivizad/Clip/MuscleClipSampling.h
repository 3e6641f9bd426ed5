#pragma once

#include <cmath>
#include <cstdint>

#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"

// The small steps clip evaluation is built from: clip time from a playable's normalized
// time, transforms and human poses from a muscle clip's curves or stored values, motion
// across loop cycles, velocities from a motion delta. Nothing here allocates.
namespace zivizad
{
struct ClipMemory;
struct RootMotionOutput;

// What the clip playable hands each evaluation.
struct ClipSampleInput
{
    float time = 0.0f;         // normalized: time / clip length
    float previousTime = 0.0f; // normalized time of the previous evaluation
    int32_t targetIndex = 0;   // target matching body part, 0..5
    float targetTime = 0.0f;
    float speed = 1.0f; // its sign bit plays backwards
    bool mirror = false;
    float cycleOffset = 0.0f;
};

// Slots of the muscle-curve table that clip evaluation reads.
constexpr int kMotionTSlot = 0;
constexpr int kRootTSlot = 7;
constexpr int kFirstGoalSlot = 14;
constexpr int kFirstMuscleSlot = 42;
constexpr int kFirstLeftFingerSlot = 94;
constexpr int kFirstRightFingerSlot = 114;
constexpr int kFirstTDoFSlot = 134;

// Part of a muscle record's load check, after its clip passed ValidateClip: every slot
// of the muscle-curve table names no curve (-1) or one of the clip's curves.
bool ValidateMuscleClipIndices(const ClipMuscleConstant& constant);

// The fraction of value and its whole part, both with the value's sign, as std::modf gives
// them (a NaN gives itself twice, an infinity a zero fraction) without the library call.
inline float SplitWholeCycles(const float value, float& whole)
{
    if (std::fabs(value) < 8388608.0f) // below 2^23 a float may have a fraction
    {
        whole = std::copysign(static_cast<float>(static_cast<int32_t>(value)), value);
        return std::copysign(value - whole, value);
    }
    whole = value;
    return std::isnan(value) ? value : std::copysign(0.0f, value);
}

// Clip time in seconds for a normalized time; outNormalizedTime receives the position in
// the cycle and outCycles the whole cycles. Inline: every clip evaluation takes it.
inline float ComputeClipTime(const bool loop, const float normalizedTime, const float startTime, const float stopTime,
                             const float cycleOffset, const float speed, const bool addCycle, float& outNormalizedTime,
                             float& outCycles)
{
    float cycles = 0.0f;
    const float fraction = SplitWholeCycles(normalizedTime + cycleOffset, cycles);
    float x = 0.0f;
    if (loop)
    {
        x = addCycle ? fraction + 1.0f : fraction;
    }
    else
    {
        x = math::Clamp01(normalizedTime);
    }
    if (math::SignBitSet(speed))
    {
        x = 1.0f - x;
    }
    outNormalizedTime = x;
    outCycles = cycles;
    return startTime + (stopTime - startTime) * x;
}

math::xform SampleMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime);
math::xform SampleRootX(const ClipMuscleConstant& constant, ClipMemory& memory, float clipTime);
math::xform SampleGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, int goal, float clipTime);
math::xform GetMotionStartX(const ClipMuscleConstant& constant);
math::xform GetMotionStopX(const ClipMuscleConstant& constant);
math::xform GetRootStartX(const ClipMuscleConstant& constant);
math::xform GetRootStopX(const ClipMuscleConstant& constant);
bool HasMotionCurves(const ClipMuscleConstant& constant);
bool HasRootCurves(const ClipMuscleConstant& constant);

// The curve-driven fields of a pose from values indexed by curve (count of them): the
// root, goal transforms, muscles, fingers and translation DoF. A slot without a curve,
// or whose curve lies past the values, reads 0 (1 for a rotation's w).
void HumanPoseFromCurveValues(const ClipMuscleConstant& constant, const float* values, uint32_t count, HumanPose& pose);
// The same from each curve's start value.
void HumanPoseFromDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* deltas, uint32_t count,
                             HumanPose& pose);

// x composed with itself count times (identity below 1), by repeated squaring.
math::xform XformPower(const math::xform& x, int64_t count);
// Motion from previous to current across cycles boundaries crossed.
math::xform CycleDeltaX(const math::xform& current, const math::xform& previous, const math::xform& start,
                        const math::xform& stop, int64_t cycles);

void SetVelocities(RootMotionOutput& output, const math::xform& delta);
void SetAngularVelocity(RootMotionOutput& output, math::float4 deltaRotation);

// Whole cycles between two cycle counts as an integer: NaN counts 0, huge values saturate.
int64_t CyclesCrossed(float currentCycle, float previousCycle);
} // namespace zivizad
