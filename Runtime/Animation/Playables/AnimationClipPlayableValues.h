/*
 * Turns a clip playable's time into a sample time within the clip and writes the sampled curves
 * into a value array and a second, kept one. WrapSampleTime divides the time by the clip's length,
 * and WrapTimeOf hands the quotient to ComputeClipTime. EvaluateAnimatedValues looks everything up
 * anew, while EvaluateKeptCopies writes through destination pointers stored in m_SettledCopies, so
 * it serves one value array alone and returns false for another.
 */
#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipAnimatedValues.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/ClipSampling.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"

// A clip playable's sample time and its settled evaluation, inline where they are taken: every
// evaluation and event collection of a clip wraps its time, and a controller's settled frame
// evaluates its one clip's animated values.

[[gnu::always_inline]] inline float AnimationClipPlayable::WrapTimeOf(const zivizad::ClipMuscleConstant& clip,
                                                                      const float normalised, const bool negative,
                                                                      float& normalisedInCycle) const
{
    // ComputeClipTime also reports a cycle count, which is dropped here. The clip's cycle offset
    // and the playable's own add up: 0.25 and 0.5 are passed as 0.75.
    float cycles = 0.0f;
    return zivizad::ComputeClipTime(clip.m_LoopTime, normalised, clip.m_StartTime, clip.m_StopTime,
                                    clip.m_CycleOffset + m_CycleOffset, m_DirectionSpeed, negative, normalisedInCycle,
                                    cycles);
}

[[gnu::always_inline]] inline float AnimationClipPlayable::WrapTime(const float normalised, const bool negative,
                                                                    float& normalisedInCycle) const
{
    // Set first, so that the caller reads 0 and not an old value when there is no clip constant.
    normalisedInCycle = 0.0f;
    if (m_ClipConstant == nullptr)
        return 0.0f;
    return WrapTimeOf(*m_ClipConstant, normalised, negative, normalisedInCycle);
}

[[gnu::always_inline]] inline float AnimationClipPlayable::WrapSampleTime(const float time,
                                                                          float& normalisedInCycle) const
{
    const float length = m_Clip != nullptr ? zivizad::ClipMuscleLength(m_Clip->GetMuscleClip()) : 0.0f;
    // The sign is passed apart from the quotient because a length of 0 makes the quotient 0. A
    // time of -0.5 gives -0.25 and true for a length of 2, but 0 and true for a length of 0.
    return WrapTime(length != 0.0f ? time / length : 0.0f, time < 0.0f, normalisedInCycle);
}

[[gnu::always_inline]] inline void AnimationClipPlayable::EvaluateAnimatedValues(zivizad::ValueArray& values,
                                                                                 zivizad::ValueArray& kept)
{
    float normalised = 0.0f;
    const float sampleTime = WrapSampleTime(m_Time, normalised);
    // WrapTime accepts a missing clip constant, but from here on the constant, the clip memory,
    // the samples and the binding must exist.
    zivizad::EvaluateClip(*m_ClipConstant->m_Clip, sampleTime, *m_ClipMemory, *m_Samples);
    zivizad::ValueArrayAnimatedFromClipSamples(m_Samples->m_Values, *m_Binding, values, kept);
}

[[gnu::always_inline]] inline bool AnimationClipPlayable::EvaluateKeptCopies(const zivizad::ValueArray& values)
{
    // Compares addresses, not layouts, because the copies point at fixed destinations. On false
    // nothing has been written.
    if (m_SettledValues != &values)
        return false;
    // The steps of EvaluateAnimatedValues, with what they look up each time kept. The clip
    // constant is the clip's muscle record (AllocateMemory): its length is the clip's.
    const zivizad::ClipMuscleConstant& clip = *m_ClipConstant;
    const float length = zivizad::ClipMuscleLength(&clip);
    float normalised = 0.0f;
    const float sampleTime = WrapTimeOf(clip, length != 0.0f ? m_Time / length : 0.0f, m_Time < 0.0f, normalised);
    zivizad::ClipMemory& memory = *m_ClipMemory;
    if (!m_SettledQuick || !zivizad::KeysStandAt(sampleTime, memory))
    {
        EvaluateKeptCopiesInFull(sampleTime);
        return true;
    }
    zivizad::EvaluateStreamedCurves(memory, sampleTime, m_SettledSamples);
    // Quick: copies of three or four curves alone.
    const float* const samples = m_SettledSamples;
    const SettledCopy* const end = m_SettledCopies + m_SettledCopyCount;
    // The kind is not tested here as it is in WriteSettledCopies. A kind above kCopyFour would
    // come out as a vector with w 0, so m_SettledQuick may be set only while no copy has one.
    for (const SettledCopy* next = m_SettledCopies; next != end; ++next)
        WriteVectorCopy(*next, samples + next->sample);
    return true;
}

[[gnu::always_inline]] inline void AnimationClipPlayable::WriteVectorCopy(const SettledCopy& copy,
                                                                          const float* const source)
{
    // The fourth sample is read for kCopyFour alone. A scale of 2, 2, 2 is written as 2, 2, 2, 1,
    // and the remaining kinds get w 0.
    const float w = copy.kind == kCopyFour ? source[3] : (copy.kind == kCopyScale ? 1.0f : 0.0f);
    const zivizad::math::float4 value{source[0], source[1], source[2], w};
    *static_cast<zivizad::math::float4*>(copy.value) = value;
    *static_cast<zivizad::math::float4*>(copy.kept) = value;
}

[[gnu::always_inline]] inline void AnimationClipPlayable::WriteSettledCopies()
{
    const float* const samples = m_SettledSamples;
    const SettledCopy* const end = m_SettledCopies + m_SettledCopyCount;
    for (const SettledCopy* next = m_SettledCopies; next != end; ++next)
    {
        // Depends on the numbering of the kinds: those up to kCopyFour are plain vectors, and a
        // new kind that needs conversion must be numbered above it.
        if (next->kind > kCopyFour)
            CopySettledValue(*next, samples + next->sample);
        else
            WriteVectorCopy(*next, samples + next->sample);
    }
}
