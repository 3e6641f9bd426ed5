/*
 * Samples one animation clip into an output's values, mask, root motion and human pose.
 * AllocateMemory finds the clip in the constant's table and creates the sampling memory; without
 * it Evaluate writes a fallback. The current and previous times give the sample time and the span
 * for root motion and events. KeepSettledCopies records where the animated values go, so that
 * later frames can write them without walking the binding. That record points into the sampling
 * memory and is dropped when the memory is freed.
 */
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Playables/AnimationClipPlayableValues.h"

#include <algorithm>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Director/PlayableFrameData.h"
#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipAnimatedValues.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/ClipRootMotion.h"
#include "Runtime/Animation/Zivizad/Clip/HumanClipMotion.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Animation/Zivizad/Clip/RootMotionOutput.h"
#include "Runtime/Animation/Zivizad/Controller/ControllerClipSet.h"
#include "Runtime/Animation/Zivizad/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
// Events at the very start or end of the clip fire on the first advancing frame.
constexpr float kBeforeStart = -1e-6f;
constexpr float kPastEnd = 1.000001f;

// A humanoid clip's reference pose: its stored reference values, else each curve's start.
void BuildReferencePose(const zivizad::ClipMuscleConstant& clip, zivizad::HumanPose& pose)
{
    zivizad::HumanPoseReset(pose);
    if (clip.m_ValueArrayReferencePose.begin() != nullptr)
        zivizad::HumanPoseFromCurveValues(clip, clip.m_ValueArrayReferencePose.begin(),
                                          clip.m_ValueArrayReferencePose.size(), pose);
    else
        zivizad::HumanPoseFromDeltaStart(clip, clip.m_ValueArrayDelta.begin(), clip.m_ValueArrayDelta.size(), pose);
    if (clip.m_Mirror)
        zivizad::HumanPoseMirror(pose);
}

// Euler-bound rotations come out of the value deltas as their raw angles: as quaternions.
void EulerDeltasToQuaternions(const zivizad::ClipValueBinding& binding, const zivizad::ValueArrayMask& mask,
                              zivizad::ValueArray& values)
{
    for (uint32_t i = 0; binding.m_EulerIndex != nullptr && i < values.m_QuaternionCount; ++i)
    {
        // Left alone are values outside the mask, values with quaternion curves, whose components
        // must not be read as angles, and values with no Euler curves.
        if (mask.m_QuaternionValues[i] == 0 || binding.m_QuaternionIndex[i] != -1 || binding.m_EulerIndex[i] == -1)
            continue;
        zivizad::math::float4& value = values.m_QuaternionValues[i];
        zivizad::EulerToQuaternion({value.x, value.y, value.z}, binding.m_EulerOrder[i], &value.x);
    }
}

// The generic values of an additive input relative to the clip's reference values, and a
// looping clip's loop-pose correction: the values move by the normalised time's share of
// the difference between the clip's start and stop, so the cycle ends where it began.
// Values the clip does not animate are left as they are.
void ApplyClipValueDeltas(const zivizad::ClipMuscleConstant& clip, const zivizad::ClipValueBinding& binding,
                          const AnimationEvaluationConstant& constant, const bool additive, const bool loopBlend,
                          const float normalised, const AnimationOutput& output)
{
    const uint32_t deltaCount = clip.m_ValueArrayDelta.size();
    if (constant.values == nullptr || deltaCount == 0)
        return;
    // A reference pose shorter than the deltas cannot stand for every curve: the starts do.
    const float* const referencePose =
        clip.m_ValueArrayReferencePose.size() >= deltaCount ? clip.m_ValueArrayReferencePose.begin() : nullptr;
    zivizad::memory::ZivizadAllocator temporary{MemoryLabel::TempAlloc};
    zivizad::ValueArray* const start = zivizad::CreateValueArray(*constant.values, temporary);
    zivizad::ValueArray* const stop = zivizad::CreateValueArray(*constant.values, temporary);
    zivizad::ValueArray* const reference = zivizad::CreateValueArray(*constant.values, temporary);
    // All three start from the output's values, so an entry the deltas do not fill is equal in
    // start and stop and gets no loop correction.
    for (zivizad::ValueArray* const values : {start, stop, reference})
        zivizad::ValueArrayCopy(*output.values, *values);
    zivizad::ValueArrayDeltasFromClip(clip.m_ValueArrayDelta.begin(), deltaCount, referencePose, binding, *output.mask,
                                      *start, *stop, *reference);
    // Has to come before the two steps below, which combine these arrays with the output's
    // rotations.
    for (zivizad::ValueArray* const values : {start, stop, reference})
        EulerDeltasToQuaternions(binding, *output.mask, *values);
    if (additive)
        zivizad::ValueArraySubtractReference(*reference, *output.values, *output.mask);
    // A float that runs evenly from 1 to 3 is sampled as 2 halfway and moves by 0.5 x (1 - 3) to
    // 1; at the end 3 moves by -2 to 1 as well.
    if (loopBlend)
        zivizad::ValueArrayAddWeightedDifference(*start, *stop, *output.values, *output.mask, normalised);
    zivizad::DestroyValueArray(reference, temporary);
    zivizad::DestroyValueArray(stop, temporary);
    zivizad::DestroyValueArray(start, temporary);
}
} // namespace

AnimationClipPlayable::~AnimationClipPlayable()
{
    FreeClipMemory();
}

// Frees the two blocks this node owns; the clip and its binding are borrowed and stay. The
// pointers are nulled, so a second call does nothing.
void AnimationClipPlayable::FreeClipMemory()
{
    // Null means that no copies are kept. The record holds a pointer to the values of m_Samples,
    // so it must not outlast them.
    m_SettledValues = nullptr;
    if (m_ClipMemory != nullptr)
    {
        zivizad::DestroyClipMemory(m_ClipMemory, GetAllocator());
        m_ClipMemory = nullptr;
    }
    if (m_Samples != nullptr)
    {
        zivizad::DestroyClipOutput(m_Samples, GetAllocator());
        m_Samples = nullptr;
    }
}

void AnimationClipPlayable::SetPlayState(const int32_t state)
{
    AnimationPlayable::SetPlayState(state);
    // Read back after the base has taken the state, so the flag follows what the base reports, not
    // the argument.
    m_Paused = GetPlayState() == 0;
}

// Setting 1.5 at time 1 leaves the span 1 to 1.5 for root motion and events; setting the same time
// twice empties it. The event state does not change here, so a node driven by SetTime alone adds
// no event record.
void AnimationClipPlayable::SetTime(const double time)
{
    m_PreviousTime = m_Time;
    m_Time = static_cast<float>(time);
}

void AnimationClipPlayable::ReleaseResources()
{
    if (IsAllocated())
        FreeClipMemory();
    AnimationPlayable::ReleaseResources();
}

void AnimationClipPlayable::InvalidateMemory()
{
    if (IsAllocated())
        FreeClipMemory();
    // With the flag cleared the next AllocateMemory searches again, which a new constant needs
    // because m_Binding points into the old one's clip table.
    SetAllocated(false);
    AnimationPlayable::InvalidateMemory();
}

// Finds the node's clip in the table by the address of its muscle constant and uses the first
// match. The binding stays a pointer into that table, so the table must live as long as the node
// evaluates with it. A node already allocated is left as it is, even for another constant.
void AnimationClipPlayable::AllocateMemory(const AnimationEvaluationConstant& constant)
{
    if (IsAllocated())
        return;
    const zivizad::ClipMuscleConstant* const own = m_Clip != nullptr ? m_Clip->GetMuscleClip() : nullptr;
    for (uint32_t i = 0; own != nullptr && i < constant.clipCount; ++i)
    {
        const zivizad::ControllerClipEntry& entry = constant.clips[i];
        if (entry.m_Clip != own || own->m_Clip.IsNull())
            continue;
        m_Binding = &entry.m_Binding;
        m_ClipConstant = own;
        const zivizad::Clip& clip = *own->m_Clip;
        const uint32_t curves = constant.useClipCurveCounts ? entry.m_CurveCount : zivizad::GetClipCurveCount(clip);
        m_ClipMemory = zivizad::CreateClipMemory(clip, curves, GetAllocator());
        m_Samples = zivizad::CreateClipOutput(clip, GetAllocator());
        break;
    }
    // Set even when no entry matched, so the search is not repeated; Evaluate then finds no clip
    // memory and writes its fallback.
    SetAllocated(true);
}

void AnimationClipPlayable::GatherEvaluationLines(dynamic_array<const void*>& lines) const
{
    if (m_ClipMemory != nullptr)
    {
        GatherMemoryLines(m_ClipMemory, sizeof(zivizad::ClipMemory), lines);
        GatherMemoryLines(m_ClipMemory->m_KeyCache, m_ClipMemory->m_CacheCount * sizeof(zivizad::ClipMemory::CachedKey),
                          lines);
    }
    // The samples need the clip constant too, since the number of values is taken from the clip.
    if (m_Samples != nullptr && m_ClipConstant != nullptr && !m_ClipConstant->m_Clip.IsNull())
    {
        GatherMemoryLines(m_Samples, sizeof(zivizad::ClipOutput), lines);
        GatherMemoryLines(m_Samples->m_Values, zivizad::GetClipCurveCount(*m_ClipConstant->m_Clip) * sizeof(float),
                          lines);
    }
}

float AnimationClipPlayable::SampleTimeOf(const float time, float& normalisedInCycle) const
{
    return WrapSampleTime(time, normalisedInCycle);
}

// The order matters: root motion is started first, then the curves go into m_Samples, and from
// there come the generic values, the human pose and the gravity weight. The additive and loop
// corrections of the generic values come last.
void AnimationClipPlayable::Evaluate(const AnimationEvaluationConstant& constant, const AnimationEvaluationInput& input,
                                     const AnimationOutput& output)
{
    const zivizad::ValueArray* const current =
        input.currentValues != nullptr ? input.currentValues : constant.defaultValues;
    if (m_ClipConstant == nullptr || m_ClipMemory == nullptr || m_Samples == nullptr || m_Binding == nullptr)
    {
        // Without sampling memory the node either marks nothing, leaving the values to the
        // defaults, or marks everything and passes the current values on.
        if (m_WriteDefaultValues)
        {
            zivizad::ClearValueArrayMask(*output.mask);
        }
        else
        {
            zivizad::SetValueArrayMask(*output.mask, 1);
            if (current != nullptr)
                zivizad::ValueArrayCopy(*current, *output.values);
        }
        ResetAnimationOutputMotion(constant, output);
        return;
    }

    float normalised = 0.0f;
    const float sampleTime = WrapSampleTime(m_Time, normalised);
    const zivizad::ClipMuscleConstant& muscle = *m_ClipConstant;
    const zivizad::Clip& clip = *muscle.m_Clip;
    zivizad::ClipOutput* const samples = m_Samples;
    const bool motion = (constant.rootMotion || constant.human) && output.rootMotion != nullptr;
    const bool human = constant.human && output.humanPose != nullptr;
    zivizad::ClipSampleInput sample;
    if (motion)
    {
        zivizad::RootMotionOutputReset(*output.rootMotion);
        const float length = m_Clip->GetLength();
        // Motion takes the unwrapped time in clip lengths: 3 seconds of a 2 second clip are 1.5. A
        // clip of length 0 gives 0 instead of a division by zero.
        sample.time = length != 0.0f ? m_Time / length : 0.0f;
        sample.previousTime = length != 0.0f ? m_PreviousTime / length : 0.0f;
        sample.targetIndex = input.layerState < 0 ? 0 : (input.layerState > 5 ? 5 : input.layerState);
        sample.targetTime = 1.0f; // no target matching asked for: the clip's stop
        sample.speed = m_DirectionSpeed;
        sample.mirror = m_Mirror;
        sample.cycleOffset = m_CycleOffset;
        // A human output's motion is the humanoid clip motion, finished once the curves are
        // sampled; a generic clip's comes from its motion or root curves.
        if (human)
            zivizad::SamplePreviousMotion(muscle, sample, *output.rootMotion, *m_ClipMemory);
        else
            zivizad::EvaluateClipRootMotion(muscle, sample, *output.rootMotion, *m_ClipMemory);
    }
    zivizad::EvaluateClip(clip, sampleTime, *m_ClipMemory, *samples);
    // Unanimated values: left to the defaults (unmarked), or written with the current values.
    const zivizad::ValueArray* const unanimated =
        !m_WriteDefaultValues && input.currentValues != nullptr ? input.currentValues : constant.defaultValues;
    if (unanimated != nullptr)
        zivizad::ValueArrayFromClipSamples(*unanimated, samples->m_Values, *m_Binding, sizeof(PPtr<Object>),
                                           *output.values, *output.mask, m_WriteDefaultValues ? 0 : 1);
    const bool loopBlend = muscle.m_LoopTime && muscle.m_LoopBlend;
    if (!motion && !human)
    {
        if (input.additive || loopBlend)
            ApplyClipValueDeltas(muscle, *m_Binding, constant, input.additive, loopBlend, normalised, output);
        return;
    }

    if (human)
    {
        zivizad::HumanPose& pose = *output.humanPose;
        zivizad::HumanPoseReset(pose);
        if (motion)
            zivizad::EvaluateHumanClipMotion(muscle, sample, samples->m_Values, zivizad::GetClipCurveCount(clip),
                                             *output.rootMotion, pose, *m_ClipMemory);
        else
            zivizad::HumanPoseFromCurveValues(muscle, samples->m_Values, zivizad::GetClipCurveCount(clip), pose);
        if (input.additive)
        {
            // An additive layer carries only the difference from the clip's reference pose. Its
            // goals become identity and the root motion computed above is reset, so neither
            // carries the clip's absolute movement.
            zivizad::HumanPose reference;
            BuildReferencePose(muscle, reference);
            zivizad::HumanPoseSub(pose, pose, reference);
            for (zivizad::HumanGoal& goal : pose.m_GoalArray)
                goal.m_X = zivizad::math::XformIdentity();
            if (motion)
                zivizad::RootMotionOutputReset(*output.rootMotion);
        }
        // Copied after the additive subtraction, so both poses are the same.
        if (output.secondHumanPose != nullptr)
            zivizad::HumanPoseCopy(*output.secondHumanPose, pose);
    }
    if (motion)
    {
        // The clip's own gravity-weight curve wins; a humanoid clip's vertical loop blend
        // otherwise says whether gravity applies.
        float gravity = 1.0f;
        // Read after the samples reached the output and before the corrections below change them,
        // so the weight is the plain curve value. A generic clip without such a curve keeps 1.
        const int32_t gravityIndex = constant.gravityWeightIndex;
        if (gravityIndex >= 0 && m_Binding->m_FloatIndex != nullptr && m_Binding->m_FloatIndex[gravityIndex] >= 0)
            gravity = output.values->m_FloatValues.Get()[gravityIndex];
        else if (human)
            gravity = muscle.m_LoopBlendPositionY ? 1.0f : 0.0f;
        output.rootMotion->gravityWeight = gravity;
    }
    if (input.additive || loopBlend)
        ApplyClipValueDeltas(muscle, *m_Binding, constant, input.additive, loopBlend, normalised, output);
}

// Tests the constant's flags, not whether the output has a pose or motion, so it can refuse a case
// that Evaluate would treat as generic. Additive layers and loop blends are refused because
// Evaluate corrects their values after sampling, which a plain copy of the samples leaves out.
bool AnimationClipPlayable::EvaluatesAnimatedValuesAlone(const AnimationEvaluationConstant& constant,
                                                         const bool additive, const zivizad::ValueArray& output) const
{
    if (m_ClipConstant == nullptr || m_ClipMemory == nullptr || m_Samples == nullptr || m_Binding == nullptr ||
        constant.defaultValues == nullptr || constant.rootMotion || constant.human || additive)
        return false;
    return !(m_ClipConstant->m_LoopTime && m_ClipConstant->m_LoopBlend) &&
           !zivizad::ClipBindingAnimatesInts(*m_Binding, output.m_IntCount);
}

// Walks the binding once and notes each animated value's curve index and its two destinations.
// These are raw addresses, so both arrays must stay where they are while the record is used.
void AnimationClipPlayable::KeepSettledCopies(zivizad::ValueArray& values, zivizad::ValueArray& kept)
{
    // Cleared first and set again only on the last line, so each early return leaves no record.
    // This pointer, not the count, says whether one stands.
    m_SettledValues = nullptr;
    if (m_ClipConstant == nullptr || m_ClipMemory == nullptr || m_Samples == nullptr || m_Binding == nullptr ||
        m_ClipConstant->m_Clip.IsNull())
        return;
    const zivizad::ClipValueBinding& binding = *m_Binding;
    uint32_t count = 0;
    const auto add = [this, &count](void* const value, void* const copy, const int16_t sample,
                                    const SettledCopyKind kind, const int16_t order)
    {
        // A fifth copy does not fit and makes the whole walk give up, since a partial record would
        // leave values unwritten.
        if (count == kSettledCopyCapacity)
            return false;
        m_SettledCopies[count++] = SettledCopy{value, copy, sample, order, kind};
        return true;
    };
    // ValueArrayAnimatedFromClipSamples' walk, each write kept.
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
    {
        if (const int16_t k = binding.m_PositionIndex[i];
            k != -1 && !add(&values.m_PositionValues[i], &kept.m_PositionValues[i], k, kCopyPosition, 0))
            return;
    }
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
    {
        const int16_t k = binding.m_QuaternionIndex[i];
        const int16_t euler = binding.m_EulerIndex[i];
        void* const value = &values.m_QuaternionValues[i];
        void* const copy = &kept.m_QuaternionValues[i];
        // A quaternion curve wins over an Euler one, whose index counts only when the first is -1.
        // The return is taken when an add fails, not when a value has no curve.
        if (k != -1 ? !add(value, copy, k, kCopyFour, 0)
                    : euler != -1 && !add(value, copy, euler, kCopyEuler, binding.m_EulerOrder[i]))
            return;
    }
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
    {
        if (const int16_t k = binding.m_ScaleIndex[i];
            k != -1 && !add(&values.m_ScaleValues[i], &kept.m_ScaleValues[i], k, kCopyScale, 0))
            return;
    }
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        if (const int16_t k = binding.m_FloatIndex[i];
            k != -1 && !add(&values.m_FloatValues[i], &kept.m_FloatValues[i], k, kCopyFloat, 0))
            return;
    }
    const zivizad::Clip& clip = *m_ClipConstant->m_Clip;
    bool quick = clip.m_StreamedClip.curveCount != 0 && clip.m_DenseClip.m_CurveCount == 0 &&
                 (m_ClipMemory->m_ConstantCount == 0 || clip.m_ConstantClip.dataSize == 0);
    // Relies on the enum's order: position, scale and four-curve copies come before kCopyEuler and
    // kCopyFloat, which rule out the quick path.
    for (uint32_t i = 0; i < count; ++i)
        quick = quick && m_SettledCopies[i].kind <= kCopyFour;
    m_SettledCopyCount = static_cast<uint16_t>(count);
    m_SettledQuick = quick;
    m_SettledSamples = m_Samples->m_Values;
    m_SettledClip = &clip;
    m_SettledValues = &values;
}

// Needs a standing record, as it checks none of the pointers. The samples are refreshed first
// because the copies are made from them.
void AnimationClipPlayable::EvaluateKeptCopiesInFull(const float sampleTime)
{
    zivizad::SampleClip(*m_SettledClip, sampleTime, *m_ClipMemory, m_SettledSamples);
    WriteSettledCopies();
}

// Meant for floats and Euler rotations alone: whatever is not a float is converted as three
// angles. Each result goes to the output's value and the layer's kept one, so the two stay equal.
void AnimationClipPlayable::CopySettledValue(const SettledCopy& copy, const float* const source)
{
    if (copy.kind == kCopyFloat)
    {
        *static_cast<float*>(copy.value) = *static_cast<float*>(copy.kept) = source[0];
        return;
    }
    zivizad::math::float4 rotation;
    zivizad::EulerToQuaternion({source[0], source[1], source[2]}, copy.eulerOrder, &rotation.x);
    *static_cast<zivizad::math::float4*>(copy.value) = *static_cast<zivizad::math::float4*>(copy.kept) = rotation;
}

void AnimationClipPlayable::CollectClips(dynamic_array<const AnimationClip*>& clips)
{
    if (m_Clip != nullptr)
        clips.push_back(m_Clip);
    AnimationPlayable::CollectClips(clips);
}

// Adds the transition's duration to the sample time at which it started. With a length of 2, a
// start at 1 and a duration of 0.25 cycles the result is 1 + 0.5 = 1.5; a fixed 0.25 gives 1.25.
// It may lie past the stop time, and is 0 without a clip.
float AnimationClipPlayable::ExitPoint() const
{
    if (m_ClipConstant == nullptr || m_Clip == nullptr)
        return 0.0f;
    const zivizad::ClipMuscleConstant& clip = *m_ClipConstant;
    const float clipLength = m_Clip->GetLength();
    const float length = clipLength != 0.0f ? clipLength : 1.0f;
    // Both are filled by ComputeClipTime. If it gives 0 within the cycle after 1 full cycle, a
    // whole length is added below, so a clip of length 2 that starts at 0 counts from 2.
    float inCycle = 0.0f;
    float cycles = 0.0f;
    const float started =
        zivizad::ComputeClipTime(true, m_ExitRecord.normalizedTime, clip.m_StartTime, clip.m_StopTime,
                                 clip.m_CycleOffset + m_CycleOffset, m_DirectionSpeed, false, inCycle, cycles);
    // A transition starting exactly on a cycle's end starts from that end, not the next start.
    const float wrapped = inCycle == 0.0f && cycles != 0.0f ? length : 0.0f;
    const float duration = m_ExitRecord.fixedDuration ? m_ExitRecord.duration : length * m_ExitRecord.duration;
    return duration + started + wrapped;
}

// Adds one record with the span from the previous to the current time, not the single events. A
// weight of 0 adds none unless a flag asks for the clip's start or the exit point, so a state that
// has faded out can still deliver its last events.
void AnimationClipPlayable::CollectAnimationEvents(ClipEventList& events, const float weight)
{
    const bool fromStart = (m_EventFlags & kEventFlagFromStart) != 0;
    const bool toExit = (m_EventFlags & kEventFlagToExitPoint) != 0;
    if (m_EventState != kEventsNeverAdvanced && m_Clip != nullptr && m_ClipConstant != nullptr &&
        !m_Clip->m_Events.empty() && (weight > 0.0f || fromStart || toExit))
    {
        // Events are timed against a length of 1 for a clip of length 0.
        const float clipLength = m_Clip->GetLength();
        const float length = clipLength != 0.0f ? clipLength : 1.0f;
        float cycle = 0.0f;
        // The sign of the current time serves both wraps, so both ends are wrapped the same way.
        const bool negative = m_Time < 0.0f;
        float now = WrapTime(m_Time / length, negative, cycle);
        float before = WrapTime(m_PreviousTime / length, negative, cycle);
        bool edge = false;
        if (fromStart)
        {
            // Tells that the previous time was moved just outside the clip, so that an event on
            // the very edge falls inside the span: a previous time of 0 becomes -0.000001. The
            // exit limit below is then skipped.
            edge = true;
            if (now == 0.0f || before == 0.0f)
                before = kBeforeStart;
            else if (now == 1.0f || before == 1.0f)
                before = kPastEnd;
            else
                edge = false;
        }
        if (!edge && toExit && m_ClipConstant->m_LoopTime)
        {
            // Events fire up to where the state was left, none past it.
            const float exit = ExitPoint();
            // An exit past the stop time leaves the span as it is. With an exit of 0.8, a previous
            // time of 0.7 and a current time wrapped to 0.1, the span becomes 0.7 to 0.8; a
            // previous time of 0.9 is lowered to 0.8, which empties it.
            if (exit <= m_ClipConstant->m_StopTime)
            {
                now = exit;
                before = std::min(before, exit);
            }
        }
        events.push_back(ClipEventRecord{m_Clip, now, before, m_Clip->GetInstanceID(), weight, m_DirectionSpeed,
                                         AnimatorStateInfo{}});
    }
    AnimationPlayable::CollectAnimationEvents(events, weight);
}

const Object* AnimationClipPlayable::GetAsset() const
{
    return m_Clip;
}
