#pragma once

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Playables/AnimationClipPlayable.h"
#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipAnimatedValues.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"

// A clip playable's sample time and its settled evaluation, inline where they are taken: every
// evaluation and event collection of a clip wraps its time, and a controller's settled frame
// evaluates its one clip's animated values.

[[gnu::always_inline]] inline float AnimationClipPlayable::WrapTime(const float normalised, const bool negative,
                                                                    float& normalisedInCycle) const
{
    float cycles = 0.0f;
    normalisedInCycle = 0.0f;
    if (m_ClipConstant == nullptr)
        return 0.0f;
    const zivizad::ClipMuscleConstant& clip = *m_ClipConstant;
    return zivizad::ComputeClipTime(clip.m_LoopTime, normalised, clip.m_StartTime, clip.m_StopTime,
                                    clip.m_CycleOffset + m_CycleOffset, m_DirectionSpeed, negative, normalisedInCycle,
                                    cycles);
}

[[gnu::always_inline]] inline float AnimationClipPlayable::WrapSampleTime(const float time,
                                                                          float& normalisedInCycle) const
{
    const float length = m_Clip != nullptr ? zivizad::ClipMuscleLength(m_Clip->GetMuscleClip()) : 0.0f;
    return WrapTime(length != 0.0f ? time / length : 0.0f, time < 0.0f, normalisedInCycle);
}

[[gnu::always_inline]] inline void AnimationClipPlayable::EvaluateAnimatedValues(zivizad::ValueArray& values,
                                                                                 zivizad::ValueArray& kept)
{
    float normalised = 0.0f;
    const float sampleTime = WrapSampleTime(m_Time, normalised);
    zivizad::EvaluateClip(*m_ClipConstant->m_Clip, sampleTime, *m_ClipMemory, *m_Samples);
    zivizad::ValueArrayAnimatedFromClipSamples(m_Samples->m_Values, *m_Binding, values, kept);
}
