/*
 * Scatters one flat array of curve samples into typed value arrays, with the binding giving the
 * first sample for each value and -1 for a value without a curve. Loop bounds come from the output
 * alone, so the copy and the binding must hold at least as many entries. Values without a curve
 * keep what they had in both arrays, so defaults have to be in place beforehand.
 */
#pragma once

#include <cstdint>

#include "Runtime/Animation/Zivizad/Clip/ClipValueBinding.h"
#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

namespace zivizad
{
// The animated values alone of ValueArrayFromClipSamples: positions, quaternions, scales and
// floats with a curve, written to output and to copy (laid out alike); int values are left alone.
// Inline: a settled evaluation makes it its whole output.
[[gnu::always_inline]] inline void ValueArrayAnimatedFromClipSamples(const float* const samples,
                                                                     const ClipValueBinding& binding,
                                                                     ValueArray& output, ValueArray& copy)
{
    using math::float4;
    // Reads three consecutive samples; w is not animated and comes from the caller.
    const auto threeCurves = [samples](const int32_t first, const float w) -> float4 {
        return {samples[first], samples[first + 1], samples[first + 2], w};
    };
    // An empty group is skipped before its pointers are fetched.
    if (const uint32_t count = output.m_PositionCount; count != 0)
    {
        float4* const values = output.m_PositionValues.Get();
        float4* const copies = copy.m_PositionValues.Get();
        for (uint32_t i = 0; i < count; ++i)
        {
            if (const int16_t k = binding.m_PositionIndex[i]; k != -1)
                values[i] = copies[i] = threeCurves(k, 0.0f);
        }
    }
    if (const uint32_t count = output.m_QuaternionCount; count != 0)
    {
        float4* const values = output.m_QuaternionValues.Get();
        float4* const copies = copy.m_QuaternionValues.Get();
        for (uint32_t i = 0; i < count; ++i)
        {
            // A quaternion curve wins over an Euler one when both are bound.
            const int16_t k = binding.m_QuaternionIndex[i];
            const int16_t euler = binding.m_EulerIndex[i];
            if (k != -1)
            {
                values[i] = copies[i] = float4{samples[k], samples[k + 1], samples[k + 2], samples[k + 3]};
            }
            else if (euler != -1)
            {
                float4 rotation;
                // The result is written through the address of x, so it relies on float4 holding
                // its four floats in a row.
                EulerToQuaternion({samples[euler], samples[euler + 1], samples[euler + 2]}, binding.m_EulerOrder[i],
                                  &rotation.x);
                values[i] = copies[i] = rotation;
            }
        }
    }
    if (const uint32_t count = output.m_ScaleCount; count != 0)
    {
        float4* const values = output.m_ScaleValues.Get();
        float4* const copies = copy.m_ScaleValues.Get();
        for (uint32_t i = 0; i < count; ++i)
        {
            // Scales carry a w of 1 where positions carry 0.
            if (const int16_t k = binding.m_ScaleIndex[i]; k != -1)
                values[i] = copies[i] = threeCurves(k, 1.0f);
        }
    }
    if (const uint32_t count = output.m_FloatCount; count != 0)
    {
        float* const values = output.m_FloatValues.Get();
        float* const copies = copy.m_FloatValues.Get();
        for (uint32_t i = 0; i < count; ++i)
        {
            // One sample per value, so k addresses it directly.
            if (const int16_t k = binding.m_FloatIndex[i]; k != -1)
                values[i] = copies[i] = samples[k];
        }
    }
}
} // namespace zivizad
