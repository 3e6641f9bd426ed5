/*
 * Builds a one-second muscle clip from straight curves and evaluates it, so that tests can compare
 * samples with values worked out by hand. The constructor adds the curves to a builder, records
 * which curve drives which slot, and creates the clip memory last because its size comes from the
 * built clip. That memory is kept between evaluations, while the output lives for one call.
 */
#pragma once

#include <cstddef>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Tools/AnimationData/ClipBuilder.h"

// A straight curve over one second.
inline AnimationCurve Linear(const float from, const float to)
{
    AnimationCurve curve;
    Keyframe first(0.0f, from);
    Keyframe last(1.0f, to);
    // Both slopes equal the chord over the one second, which makes the curve straight: from 2 to 5
    // the slope is 3 and the middle is 3.5. Another duration would have to divide the difference.
    first.inSlope = first.outSlope = last.inSlope = last.outSlope = to - from;
    curve.AddKey(first);
    curve.AddKey(last);
    return curve;
}

// A muscle clip of one second whose curves drive the given slots; each curve's start and
// stop values are stored as its value deltas.
class MuscleClip
{
public:
    struct Curve
    {
        int slot;
        float from;
        float to;
    };

    explicit MuscleClip(const std::vector<Curve>& curves)
    {
        ClipBuilder builder;
        std::vector<zivizad::ValueDelta> deltas;
        for (const Curve& curve : curves)
        {
            const int index = builder.AddStreamed(Linear(curve.from, curve.to));
            // If two curves name the same slot, the later index wins, though both stay in the
            // clip.
            constant.m_IndexArray[static_cast<size_t>(curve.slot)] = index;
            deltas.push_back({curve.from, curve.to});
        }
        constant.m_Clip.Set(builder.Build(heap));
        // The constant points into this member, so it must not be resized afterwards.
        m_Deltas = deltas;
        constant.m_ValueArrayDelta.m_Size = static_cast<uint32_t>(m_Deltas.size());
        constant.m_ValueArrayDelta.m_Data.Set(m_Deltas.empty() ? nullptr : m_Deltas.data());
        memory = zivizad::CreateClipMemory(*constant.m_Clip, zivizad::GetClipCurveCount(*constant.m_Clip), heap);
    }

    ~MuscleClip() { zivizad::DestroyClipMemory(memory, heap); }

    // Every curve's value at a clip time.
    std::vector<float> ValuesAt(const float clipTime)
    {
        zivizad::ClipOutput* const output = zivizad::CreateClipOutput(*constant.m_Clip, heap);
        zivizad::EvaluateClip(*constant.m_Clip, clipTime, *memory, *output);
        // Copied before the output is destroyed. The order is that of the clip's curves, not of
        // the slots.
        std::vector<float> values(output->m_Values, output->m_Values + zivizad::GetClipCurveCount(*constant.m_Clip));
        zivizad::DestroyClipOutput(output, heap);
        return values;
    }

    zivizad::memory::ZivizadAllocator heap{MemoryLabel::Animation};
    zivizad::ClipMuscleConstant constant;
    zivizad::ClipMemory* memory = nullptr;

private:
    std::vector<zivizad::ValueDelta> m_Deltas;
};
