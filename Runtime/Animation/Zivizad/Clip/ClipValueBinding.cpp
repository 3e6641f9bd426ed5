/*
 * Moves sampled curve values into typed value arrays through a binding that names, for each value,
 * its first curve or -1 for none. Sampling fills one output array and a mask telling animated
 * values from defaults; rotations come from four quaternion curves or three Euler curves. A second
 * path fills start, stop and reference arrays from a clip's stored deltas, touching just the
 * values that the mask admits and the binding reaches.
 */
#include "Runtime/Animation/Zivizad/Clip/ClipValueBinding.h"

#include <cstring>

#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

namespace zivizad
{
using math::float4;

namespace
{
// Signs for the two halves of the quaternion sum, one float4 per half.
struct EulerOrderRow
{
    float4 a;
    float4 b;
};

// Indexed by the rotation order; the orders share their products and differ only in these signs.
const EulerOrderRow kEulerOrderTable[6] = {
    {{1, 1, 1, 1}, {-1, 1, -1, 1}}, {{1, 1, 1, 1}, {1, 1, -1, -1}}, {{1, -1, 1, 1}, {-1, 1, 1, 1}},
    {{1, 1, 1, 1}, {-1, 1, 1, -1}}, {{1, -1, 1, 1}, {1, 1, -1, 1}}, {{1, -1, 1, 1}, {1, 1, 1, -1}},
};

float4 EulerQuaternion(const float* const samples, const int16_t first, const int16_t order)
{
    float4 result;
    // The result is written as four consecutive floats from x on.
    EulerToQuaternion({samples[first], samples[first + 1], samples[first + 2]}, order, &result.x);
    return result;
}

float4 ThreeCurves(const float* const samples, const int32_t first, const float w)
{
    return {samples[first], samples[first + 1], samples[first + 2], w};
}

// Positions (w 0) and scales (w 1): three curves from each value's index, or the default
// with the caller's mask value.
void FillThreeCurveSection(const uint32_t count, const int16_t* const indices, const float* const samples,
                           const float w, const OffsetPtr<float4>& defaults, const OffsetPtr<float4>& output,
                           const OffsetPtr<uint8_t>& mask, const uint8_t defaultMaskValue)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const int16_t k = indices[i];
        // -1 is the one index that means no curve; any other is used as it is and must have three
        // curves from it in the samples.
        const bool animated = k != -1;
        output[i] = animated ? ThreeCurves(samples, k, w) : defaults[i];
        mask[i] = animated ? 1 : defaultMaskValue;
    }
}

// Three (or four) consecutive curves from first, when they all lie within count.
bool CurvesInside(const int32_t first, const int32_t width, const uint32_t count)
{
    // The sign is tested before the cast, and the sum is taken in 64 bits. Three curves from 5 fit
    // in 8, since 5 + 3 <= 8, but not in 7.
    return first >= 0 && static_cast<uint64_t>(first) + width <= count;
}
} // namespace

// Writes four floats to the output. An order outside 0 to 5 is treated as order 0. For order 0 and
// 90 degrees about x alone, the half angle is 0.125 turns and the result is about (0.707, 0, 0,
// 0.707).
void EulerToQuaternion(const EulerAngles& degrees, const int order, float* const quaternion)
{
    // Half the angle, in turns.
    const auto halfTurns = [](const float angle) { return angle * 0.017453292f * 0.5f * 0.15915494f; };
    const float hx = halfTurns(degrees.x);
    const float hy = halfTurns(degrees.y);
    const float hz = halfTurns(degrees.z);
    const float cx = math::CosTurns(hx), sx = math::SinTurns(hx);
    const float cy = math::CosTurns(hy), sy = math::SinTurns(hy);
    const float cz = math::CosTurns(hz), sz = math::SinTurns(hz);

    // The products that go with the cosine of half y; the next line holds those that go with its
    // sine.
    const float4 x = {sx * cz, sx * sz, cx * sz, cx * cz};
    const float4 y = {cx * sz, cx * cz, sx * cz, sx * sz};
    const EulerOrderRow& row = kEulerOrderTable[order >= 0 && order < 6 ? order : 0];
    const float4 q = row.a * x * cy + row.b * y * sy;
    std::memcpy(quaternion, &q, sizeof(q));
}

// Counts come from the output, so the defaults, the mask and the binding's index arrays must be at
// least as long. Every output value and mask entry within those counts is written, none left from
// an earlier call.
void ValueArrayFromClipSamples(const ValueArray& defaults, const float* const samples, const ClipValueBinding& binding,
                               const uint32_t integerTableStride, ValueArray& output, ValueArrayMask& outputMask,
                               const uint8_t defaultMaskValue)
{
    FillThreeCurveSection(output.m_PositionCount, binding.m_PositionIndex, samples, 0.0f, defaults.m_PositionValues,
                          output.m_PositionValues, outputMask.m_PositionValues, defaultMaskValue);

    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        const int16_t k = binding.m_QuaternionIndex[i];
        const int16_t euler = binding.m_EulerIndex[i];
        // Quaternion curves win when a value is bound both ways. They are copied without
        // normalizing.
        if (k != -1)
        {
            output.m_QuaternionValues[i] = {samples[k], samples[k + 1], samples[k + 2], samples[k + 3]};
            outputMask.m_QuaternionValues[i] = 1;
        }
        else if (euler != -1)
        {
            output.m_QuaternionValues[i] = EulerQuaternion(samples, euler, binding.m_EulerOrder[i]);
            outputMask.m_QuaternionValues[i] = 1;
        }
        else
        {
            output.m_QuaternionValues[i] = defaults.m_QuaternionValues[i];
            outputMask.m_QuaternionValues[i] = defaultMaskValue;
        }
    }

    FillThreeCurveSection(output.m_ScaleCount, binding.m_ScaleIndex, samples, 1.0f, defaults.m_ScaleValues,
                          output.m_ScaleValues, outputMask.m_ScaleValues, defaultMaskValue);

    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        const int16_t k = binding.m_FloatIndex[i];
        const bool animated = k != -1;
        output.m_FloatValues[i] = animated ? samples[k] : defaults.m_FloatValues[i];
        outputMask.m_FloatValues[i] = animated ? 1 : defaultMaskValue;
    }

    for (uint32_t i = 0; i < output.m_IntCount; ++i)
    {
        const int16_t k = binding.m_IntIndex[i];
        // The sample selects a table record by truncation; a NaN, negative or too large
        // sample selects none and the value keeps its default.
        const float sample = k != -1 ? samples[k] : -1.0f;
        // An unbound value was given -1 and fails here too. With three records, a sample of 2.7
        // takes record 2 and one of 3.0 keeps the default. The range is tested before the
        // conversion, which would be undefined for NaN or huge samples.
        if (sample >= 0.0f && sample < static_cast<float>(binding.m_IntegerTableCount))
        {
            const uint64_t record = static_cast<uint64_t>(sample);
            int32_t value;
            // The value is the first four bytes at the record's position, copied so that the table
            // needs no alignment.
            std::memcpy(&value, binding.m_IntegerTable + record * integerTableStride, sizeof(value));
            output.m_IntValues[i] = value;
            outputMask.m_IntValues[i] = 1;
        }
        else
        {
            output.m_IntValues[i] = defaults.m_IntValues[i];
            outputMask.m_IntValues[i] = defaultMaskValue;
        }
    }
}

// Looks at the bindings alone, not at the samples, so true does not promise that a table record
// gets selected. A count of 0 gives false.
bool ClipBindingAnimatesInts(const ClipValueBinding& binding, const uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (binding.m_IntIndex[i] != -1)
            return true;
    }
    return false;
}

// Entries that are masked out, unbound or out of range keep what the three arrays held before, so
// the caller fills them beforehand if it needs defaults there. Integer values are not touched.
// Loop counts come from the start array; the other arrays and the mask must be as long.
void ValueArrayDeltasFromClip(const ValueDelta* const deltas, const uint32_t deltaCount,
                              const float* const referencePose, const ClipValueBinding& binding,
                              const ValueArrayMask& mask, ValueArray& start, ValueArray& stop, ValueArray& reference)
{
    const auto startOf = [deltas](const int32_t k) { return deltas[k].m_Start; };
    const auto stopOf = [deltas](const int32_t k) { return deltas[k].m_Stop; };
    // Without a reference pose the clip's start values serve as the reference.
    const auto referenceOf = [deltas, referencePose](const int32_t k)
    { return referencePose != nullptr ? referencePose[k] : deltas[k].m_Start; };
    // Width curves from k into the three arrays, w given or (width 4) from the fourth curve.
    const auto fill = [&](const int32_t k, const int32_t width, const float w, float4& startValue, float4& stopValue,
                          float4& referenceValue)
    {
        // One check serves deltas and reference pose alike, so a pose that is given needs
        // deltaCount entries. With 10 deltas, three curves from 8 would end at 11, and the value
        // is skipped whole rather than filled in part.
        if (!CurvesInside(k, width, deltaCount))
        {
            return;
        }
        startValue = {startOf(k), startOf(k + 1), startOf(k + 2), width == 4 ? startOf(k + 3) : w};
        stopValue = {stopOf(k), stopOf(k + 1), stopOf(k + 2), width == 4 ? stopOf(k + 3) : w};
        referenceValue = {referenceOf(k), referenceOf(k + 1), referenceOf(k + 2), width == 4 ? referenceOf(k + 3) : w};
    };

    for (uint32_t i = 0; i < start.m_PositionCount; ++i)
    {
        const int16_t k = binding.m_PositionIndex[i];
        if (mask.m_PositionValues[i] != 0 && k != -1)
        {
            fill(k, 3, 0.0f, start.m_PositionValues[i], stop.m_PositionValues[i], reference.m_PositionValues[i]);
        }
    }
    for (uint32_t i = 0; i < start.m_QuaternionCount; ++i)
    {
        // Euler-bound rotations give their raw curve values, as stored.
        const int16_t k = binding.m_QuaternionIndex[i] != -1 ? binding.m_QuaternionIndex[i] : binding.m_EulerIndex[i];
        if (mask.m_QuaternionValues[i] != 0 && k != -1)
        {
            fill(k, 4, 0.0f, start.m_QuaternionValues[i], stop.m_QuaternionValues[i], reference.m_QuaternionValues[i]);
        }
    }
    for (uint32_t i = 0; i < start.m_ScaleCount; ++i)
    {
        const int16_t k = binding.m_ScaleIndex[i];
        if (mask.m_ScaleValues[i] != 0 && k != -1)
        {
            // Scales take w 1 and positions w 0, matching what sampling writes.
            fill(k, 3, 1.0f, start.m_ScaleValues[i], stop.m_ScaleValues[i], reference.m_ScaleValues[i]);
        }
    }
    for (uint32_t i = 0; i < start.m_FloatCount; ++i)
    {
        const int16_t k = binding.m_FloatIndex[i];
        // The range check also rejects -1, so no separate test for an unbound value is needed.
        if (mask.m_FloatValues[i] != 0 && CurvesInside(k, 1, deltaCount))
        {
            start.m_FloatValues[i] = startOf(k);
            stop.m_FloatValues[i] = stopOf(k);
            reference.m_FloatValues[i] = referenceOf(k);
        }
    }
}
} // namespace zivizad
