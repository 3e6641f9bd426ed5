/*
 * Reads transforms and whole human poses out of a muscle clip and combines them over cycles.
 * m_IndexArray maps fixed slots to curve indices; the values come from the clip evaluated at a
 * time, from the stored start and stop deltas, or from an array the caller has sampled, and a slot
 * without a value falls back to zero translation or identity rotation. CycleDeltaX builds on
 * XformPower to span whole cycles, and the velocity setters divide a delta by output.deltaTime,
 * which must be set beforehand.
 */
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"

#include <algorithm>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"

namespace zivizad
{
using math::float4;
using math::xform;

namespace
{
// A transform from seven slots read T.x, T.y, T.z, Q.x, Q.y, Q.z, Q.w; a slot without a
// curve reads 0, a missing Q.w 1.
template <class Read>
xform XformFromSlots(const ClipMuscleConstant& constant, const int firstSlot, const Read& read)
{
    float values[7];
    for (int i = 0; i < 7; ++i)
    {
        const int32_t curve = constant.m_IndexArray[static_cast<size_t>(firstSlot + i)];
        // With only T.x bound and reading 2, the result is translation (2, 0, 0) with no rotation.
        // The flag tells the reader that it is filling Q.w, so its own fallback can be 1 as well.
        values[i] = curve == -1 ? (i == 6 ? 1.0f : 0.0f) : read(curve, i == 6);
    }
    return {{values[0], values[1], values[2], 0.0f},
            math::QuatNormalize({values[3], values[4], values[5], values[6]}),
            math::kUnitScale};
}

xform SampleSlots(const ClipMuscleConstant& constant, ClipMemory& memory, const int firstSlot, const float clipTime)
{
    // Indices are expected to have passed ValidateMuscleClipIndices, as none is compared with the
    // clip's curve count here.
    const Clip* const clip = constant.m_Clip.Get();
    return XformFromSlots(constant, firstSlot,
                          [&](const int32_t curve, const bool isW)
                          {
                              if (clip == nullptr)
                              {
                                  return isW ? 1.0f : 0.0f;
                              }
                              return EvaluateClipCurve(*clip, clipTime, memory, static_cast<uint32_t>(curve));
                          });
}

xform DeltaSlots(const ClipMuscleConstant& constant, const int firstSlot, const bool stop)
{
    const BlobArray<ValueDelta>& deltas = constant.m_ValueArrayDelta;
    return XformFromSlots(constant, firstSlot,
                          [&](const int32_t curve, const bool isW)
                          {
                              if (static_cast<uint32_t>(curve) >= deltas.size())
                              {
                                  return isW ? 1.0f : 0.0f;
                              }
                              return stop ? deltas[static_cast<uint32_t>(curve)].m_Stop
                                          : deltas[static_cast<uint32_t>(curve)].m_Start;
                          });
}

// One bound slot of the seven is enough; the others then read their defaults.
bool AnySlotBound(const ClipMuscleConstant& constant, const int firstSlot)
{
    for (int i = 0; i < 7; ++i)
    {
        if (constant.m_IndexArray[static_cast<size_t>(firstSlot + i)] != -1)
        {
            return true;
        }
    }
    return false;
}

// The pose assembly shared by the two pose readers; read(curve) is only asked for curves
// below the value count.
template <class Read>
void HumanPoseFromSlots(const ClipMuscleConstant& constant, const uint32_t count, const Read& read, HumanPose& pose)
{
    const auto slotValue = [&](const int slot, const float missing)
    {
        const int32_t curve = constant.m_IndexArray[static_cast<size_t>(slot)];
        // The -1 test comes first, and the unsigned cast sends any other negative index past
        // count, so both count as missing.
        return curve == -1 || static_cast<uint32_t>(curve) >= count ? missing : read(static_cast<uint32_t>(curve));
    };
    // Writes only translation and rotation: the root's scale is set to one below, while a goal
    // keeps the scale already in pose.
    const auto readX = [&](const int firstSlot, xform& x)
    {
        x.t = {slotValue(firstSlot, 0.0f), slotValue(firstSlot + 1, 0.0f), slotValue(firstSlot + 2, 0.0f), 0.0f};
        x.q = math::QuatNormalize({slotValue(firstSlot + 3, 0.0f), slotValue(firstSlot + 4, 0.0f),
                                   slotValue(firstSlot + 5, 0.0f), slotValue(firstSlot + 6, 1.0f)});
    };

    readX(kRootTSlot, pose.m_RootX);
    pose.m_RootX.s = math::kUnitScale;
    for (int g = 0; g < kHumanGoalCount; ++g)
    {
        // A goal takes seven consecutive slots, so goal 2 starts 14 after the first.
        readX(kFirstGoalSlot + 7 * g, pose.m_GoalArray[g].m_X);
    }
    for (int i = 0; i < kHumanDoFCount; ++i)
    {
        pose.m_DoFArray[i] = slotValue(kFirstMuscleSlot + i, 0.0f);
    }
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_LeftHandPose.m_DoFArray[i] = slotValue(kFirstLeftFingerSlot + i, 0.0f);
    }
    for (int i = 0; i < kHandDoFCount; ++i)
    {
        pose.m_RightHandPose.m_DoFArray[i] = slotValue(kFirstRightFingerSlot + i, 0.0f);
    }
    for (int k = 0; k < kHumanTDoFCount; ++k)
    {
        const int slot = kFirstTDoFSlot + 3 * k;
        pose.m_TDoFArray[k] = {slotValue(slot, 0.0f), slotValue(slot + 1, 0.0f), slotValue(slot + 2, 0.0f), 0.0f};
    }
}
} // namespace

bool ValidateMuscleClipIndices(const ClipMuscleConstant& constant)
{
    // A null clip counts as having no curves, so it passes only when every slot is -1.
    const uint32_t curveCount = constant.m_Clip.IsNull() ? 0 : GetClipCurveCount(*constant.m_Clip);
    for (const int32_t index : constant.m_IndexArray)
    {
        if (index != -1 && (index < 0 || static_cast<uint32_t>(index) >= curveCount))
        {
            return false;
        }
    }
    return true;
}

xform SampleMotionX(const ClipMuscleConstant& constant, ClipMemory& memory, const float clipTime)
{
    return SampleSlots(constant, memory, kMotionTSlot, clipTime);
}

xform SampleRootX(const ClipMuscleConstant& constant, ClipMemory& memory, const float clipTime)
{
    return SampleSlots(constant, memory, kRootTSlot, clipTime);
}

xform SampleGoalX(const ClipMuscleConstant& constant, ClipMemory& memory, const int goal, const float clipTime)
{
    return SampleSlots(constant, memory, kFirstGoalSlot + 7 * goal, clipTime);
}

// The start and stop getters read the stored deltas, so they need neither a clip evaluation nor a
// ClipMemory.
xform GetMotionStartX(const ClipMuscleConstant& constant)
{
    return DeltaSlots(constant, kMotionTSlot, false);
}

xform GetMotionStopX(const ClipMuscleConstant& constant)
{
    return DeltaSlots(constant, kMotionTSlot, true);
}

xform GetRootStartX(const ClipMuscleConstant& constant)
{
    return DeltaSlots(constant, kRootTSlot, false);
}

xform GetRootStopX(const ClipMuscleConstant& constant)
{
    return DeltaSlots(constant, kRootTSlot, true);
}

bool HasMotionCurves(const ClipMuscleConstant& constant)
{
    return AnySlotBound(constant, kMotionTSlot);
}

bool HasRootCurves(const ClipMuscleConstant& constant)
{
    return AnySlotBound(constant, kRootTSlot);
}

// values must hold at least count floats; slots whose curve lies at or past count take their
// default.
void HumanPoseFromCurveValues(const ClipMuscleConstant& constant, const float* const values, const uint32_t count,
                              HumanPose& pose)
{
    HumanPoseFromSlots(
        constant, count, [values](const uint32_t curve) { return values[curve]; }, pose);
}

void HumanPoseFromDeltaStart(const ClipMuscleConstant& constant, const ValueDelta* const deltas, const uint32_t count,
                             HumanPose& pose)
{
    HumanPoseFromSlots(
        constant, count, [deltas](const uint32_t curve) { return deltas[curve].m_Start; }, pose);
}

// x composed with itself count times, ignoring scale. Zero and negative counts give the identity,
// while a count of 1 returns x unchanged, scale included.
xform XformPower(const xform& x, int64_t count)
{
    if (count < 1)
    {
        return math::XformIdentity();
    }
    if (count == 1)
    {
        return x;
    }
    // Powers of one transform commute, so squaring gives the count-fold product in about
    // 2 log2(count) compositions.
    xform result = math::XformIdentity();
    xform base = {x.t, x.q, math::kUnitScale};
    bool first = true;
    while (count > 0)
    {
        // Each set bit of count takes the matching power: 5 is binary 101, so the result is the
        // first power times the fourth.
        if ((count & 1) != 0)
        {
            result = first ? base : math::XformMulRigid(result, base);
            first = false;
        }
        count >>= 1;
        // The square after the last bit would go unused, so it is skipped.
        if (count > 0)
        {
            base = math::XformMulRigid(base, base);
        }
    }
    result.s = math::kUnitScale;
    return result;
}

// Movement from previous to current, in previous's frame. When cycles were crossed, it runs from
// previous to stop, through cycles - 1 whole cycles, then from start to current. On a line with
// start 0, stop 2, previous 1.5 and current 0.5, one crossing gives 2 + 0.5 - 1.5 = 1, and two
// give 3.
xform CycleDeltaX(const xform& current, const xform& previous, const xform& start, const xform& stop,
                  const int64_t cycles)
{
    const xform inversePrevious = math::XformInverseRigid(previous);
    if (cycles <= 0)
    {
        return math::XformMulRigid(inversePrevious, current);
    }
    const xform inverseStart = math::XformInverseRigid(start);
    const xform cycle = math::XformMulRigid(inverseStart, stop);
    const xform sinceStart = math::XformMulRigid(inverseStart, current);
    const xform fullCycles = math::XformMulRigid(XformPower(cycle, cycles - 1), sinceStart);
    return math::XformMulRigid(inversePrevious, math::XformMulRigid(stop, fullCycles));
}

void SetVelocities(RootMotionOutput& output, const xform& delta)
{
    const float dt = output.deltaTime;
    output.velocity = dt != 0.0f ? math::Divide(delta.t, dt) : float4{0.0f, 0.0f, 0.0f, 0.0f};
    SetAngularVelocity(output, delta.q);
}

// Rotation axis times angle in radians, divided by the time step. The vector part's length is the
// sine of half the angle.
void SetAngularVelocity(RootMotionOutput& output, const float4 deltaRotation)
{
    const float dt = output.deltaTime;
    const float4 q = math::QuatNormalize(deltaRotation);
    const float4 v = {q.x, q.y, q.z, 0.0f};
    const float length = math::Length3(v);
    // Without a rotation there is no axis, and the division by length below would fail.
    if (dt == 0.0f || length == 0.0f)
    {
        output.angularVelocity = {0.0f, 0.0f, 0.0f, 0.0f};
        return;
    }
    // Arcsine approximation of the half angle; a length rounded just past 1 reads as 1.
    const float halfAngle = 1.57046f - std::sqrt(std::max(1.0f - length, 0.0f)) *
                                           (1.57046f - 0.202755f * length + 0.0472596f * length * length);
    // Dividing by length makes v a unit axis. For 60 degrees about y, length is 0.5 and halfAngle
    // about 0.5233, giving 1.0466 radians; over a step of 0.1 that is about 10.47 per unit of
    // time.
    const float4 angleAxis = math::Divide(v * (2.0f * halfAngle), length);
    output.angularVelocity = math::Divide(angleAxis, dt);
}

int64_t CyclesCrossed(const float currentCycle, const float previousCycle)
{
    const float difference = std::fabs(currentCycle - previousCycle);
    // Written as a negation so that a NaN difference also returns 0.
    if (!(difference >= 1.0f))
    {
        return 0;
    }
    // Converting a float beyond the 64-bit range is undefined; this cap lies below the limit of
    // about 9.22e18 and also catches infinity.
    constexpr float kLargest = 4.0e18f;
    return difference < kLargest ? static_cast<int64_t>(difference) : static_cast<int64_t>(kLargest);
}
} // namespace zivizad
