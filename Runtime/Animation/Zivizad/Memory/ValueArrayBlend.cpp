/*
 * Blends value arrays section by section, changing just the entries a mask selects; bools are left
 * alone throughout. A weighted mix is one ValueArrayAccumulate call per input, then a single
 * ValueArrayCompleteWithDefaults, with the touched mask and the weights carrying state between the
 * calls. Layers go through ValueArrayLayerBlend from the lowest up, and outputDefault records
 * which values no layer has written yet. ValueArraySubtractReference turns absolute values into
 * the differences that an additive layer adds. Counts come from the array being written, so the
 * other arrays and masks must be at least as long in the sections used.
 */
#include "Runtime/Animation/Zivizad/Math/QuaternionMath.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"

namespace zivizad
{
using math::float4;

namespace
{
// Accumulation of one linear section (positions, scales, floats): the first input that
// writes a value clears it, then every input adds its weighted value.
template <class T>
void AccumulateLinear(const uint32_t count, T* const result, float* const weights, uint8_t* const touched,
                      const T* const input, const uint8_t* const inputMask, const float weight)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (inputMask[i] == 0)
        {
            continue;
        }
        // The touched byte triggers the reset, so result and weights may hold old data before the
        // first input. The touched mask itself must be all zero by then: a leftover 1 would add
        // the input onto stale values.
        if (touched[i] == 0)
        {
            result[i] = T{};
            weights[i] = 0.0f;
            touched[i] = 1;
        }
        // Inputs 4 and 8 with weights 0.25 and 0.75 give 0.25 * 4 + 0.75 * 8 = 7 and a stored
        // weight of 1. Nothing divides by the stored weight, here or in the completion.
        weights[i] += weight;
        result[i] = result[i] + weight * input[i];
    }
}

// Gives the weight the inputs left unused to the default: a value 4 accumulated at 0.25 is held as
// 1, and with a default of 10 it becomes 1 + 0.75 * 10 = 8.5. Sums of 1 or more stay as they are.
// Untouched entries are skipped because their weights were never reset.
template <class T>
void CompleteLinear(const uint32_t count, T* const result, const uint8_t* const touched, const float* const weights,
                    const T* const defaults)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (touched[i] != 0 && weights[i] < 1.0f)
        {
            result[i] = result[i] + (1.0f - weights[i]) * defaults[i];
        }
    }
}

// An additive layer holds a difference, any other an absolute value. With base 2, layer 6 and
// weight 0.5 the additive result is 2 + 3 = 5 and the blended one 2 + 0.5 * 4 = 4.
template <class T>
T LayerLinear(const T base, const T layer, const bool additive, const bool full, const float weight)
{
    if (additive)
    {
        return base + weight * layer;
    }
    // Returning the layer itself keeps it exact, where base + (layer - base) could round. It also
    // stops weights above 1 from extrapolating past the layer.
    if (full)
    {
        return layer;
    }
    return base + weight * (layer - base);
}

// The same mix as LayerLinear, but with the terms arranged differently. The two forms can round
// differently, so merging them could change float results in the last bits.
float LayerFloat(const float base, const float layer, const bool additive, const bool full, const float weight)
{
    if (additive)
    {
        return layer * weight + base;
    }
    if (full)
    {
        return layer;
    }
    return layer * weight + (1.0f - weight) * base;
}

float4 LayerQuaternion(const float4 base, const float4 layer, const bool additive, const bool full, const float weight)
{
    // The weighted difference multiplies on the right, which matches the conj(reference) * value
    // order of ValueArraySubtractReference; swapping the operands would apply it in another frame.
    if (additive)
    {
        return math::QuatMul(base, math::QuatWeighted(layer, weight));
    }
    if (full)
    {
        return layer;
    }
    // q and -q are the same rotation, so the layer's sign is matched to the base before the two
    // are mixed. A linear mix of unit quaternions is generally shorter than 1, hence the
    // normalization.
    return math::QuatNormalize(base + weight * (math::SignAligned(layer, base) - base));
}
} // namespace

void ValueArrayAccumulate(ValueArray& result, ValueArrayWeight& weights, ValueArrayMask& touched,
                          const ValueArray& input, const ValueArrayMask& inputMask, const float weight)
{
    AccumulateLinear(result.m_PositionCount, result.m_PositionValues.Get(), weights.m_PositionValues.Get(),
                     touched.m_PositionValues.Get(), input.m_PositionValues.Get(), inputMask.m_PositionValues.Get(),
                     weight);

    // Quaternions get their own loop because their signs must agree before they are summed. The
    // sums are not unit length until ValueArrayCompleteWithDefaults has run, so they are no usable
    // rotations in between.
    float4* const quaternions = result.m_QuaternionValues.Get();
    float* const quaternionWeights = weights.m_QuaternionValues.Get();
    uint8_t* const quaternionTouched = touched.m_QuaternionValues.Get();
    for (uint32_t i = 0; i < result.m_QuaternionCount; ++i)
    {
        if (inputMask.m_QuaternionValues[i] == 0)
        {
            continue;
        }
        if (quaternionTouched[i] == 0)
        {
            quaternions[i] = float4{0.0f, 0.0f, 0.0f, 0.0f};
            quaternionWeights[i] = 0.0f;
            quaternionTouched[i] = 1;
        }
        quaternionWeights[i] += weight;
        quaternions[i] = quaternions[i] + weight * math::SignAligned(input.m_QuaternionValues[i], quaternions[i]);
    }

    AccumulateLinear(result.m_ScaleCount, result.m_ScaleValues.Get(), weights.m_ScaleValues.Get(),
                     touched.m_ScaleValues.Get(), input.m_ScaleValues.Get(), inputMask.m_ScaleValues.Get(), weight);
    AccumulateLinear(result.m_FloatCount, result.m_FloatValues.Get(), weights.m_FloatValues.Get(),
                     touched.m_FloatValues.Get(), input.m_FloatValues.Get(), inputMask.m_FloatValues.Get(), weight);

    // Ints take the value of the heaviest input; ties keep the earlier one.
    int32_t* const ints = result.m_IntValues.Get();
    float* const intWeights = weights.m_IntValues.Get();
    uint8_t* const intTouched = touched.m_IntValues.Get();
    for (uint32_t i = 0; i < result.m_IntCount; ++i)
    {
        if (inputMask.m_IntValues[i] == 0)
        {
            continue;
        }
        if (intTouched[i] == 0)
        {
            ints[i] = 0;
            // Starting below zero lets a first input of weight 0 still win, as 0 > -1; starting
            // from 0 would leave the int at 0 instead of that input's value.
            intWeights[i] = -1.0f;
            intTouched[i] = 1;
        }
        if (weight > intWeights[i])
        {
            // This slot keeps the largest single weight, not a sum as in the other sections.
            // Weights of 0.3, 0.5 and 0.5 leave 0.5 here and the second input's value in the
            // result.
            intWeights[i] = weight;
            ints[i] = input.m_IntValues[i];
        }
    }
}

// Call once, after the last input. The weights are not raised to 1 here, so a second call with
// defaults would add the missing share again. Ints are not completed, since they hold one input's
// value and not a partial sum.
void ValueArrayCompleteWithDefaults(ValueArray& result, const ValueArrayMask& touched, const ValueArrayWeight& weights,
                                    const ValueArray* const defaults)
{
    float4* const quaternions = result.m_QuaternionValues.Get();
    // Without defaults the linear sections keep their partial sums, so a 4 accumulated at 0.25
    // stays 1. Quaternions are still normalized below.
    if (defaults != nullptr)
    {
        CompleteLinear(result.m_PositionCount, result.m_PositionValues.Get(), touched.m_PositionValues.Get(),
                       weights.m_PositionValues.Get(), defaults->m_PositionValues.Get());
        for (uint32_t i = 0; i < result.m_QuaternionCount; ++i)
        {
            const float weight = weights.m_QuaternionValues[i];
            if (touched.m_QuaternionValues[i] != 0 && weight < 1.0f)
            {
                quaternions[i] = quaternions[i] +
                                 (1.0f - weight) * math::SignAligned(defaults->m_QuaternionValues[i], quaternions[i]);
            }
        }
        CompleteLinear(result.m_ScaleCount, result.m_ScaleValues.Get(), touched.m_ScaleValues.Get(),
                       weights.m_ScaleValues.Get(), defaults->m_ScaleValues.Get());
        CompleteLinear(result.m_FloatCount, result.m_FloatValues.Get(), touched.m_FloatValues.Get(),
                       weights.m_FloatValues.Get(), defaults->m_FloatValues.Get());
    }

    // Normalizing has to come after the defaults are added: a sum already scaled to unit length
    // would count for more than its accumulated weight against the default's share.
    for (uint32_t i = 0; i < result.m_QuaternionCount; ++i)
    {
        if (touched.m_QuaternionValues[i] != 0)
        {
            quaternions[i] = math::QuatNormalize(quaternions[i]);
        }
    }
}

// Call once per layer, lowest first. Before the first layer the caller sets outputDefault to
// nonzero for each value still without a layer. With default 2, a layer of 6 at 0.5 gives 4, and a
// next layer of 8 at 0.25 starts from that 4 and gives 5.
void ValueArrayLayerBlend(const ValueArray& defaults, const ValueArray& layer, const ValueArrayMask& layerMask,
                          const bool additive, ValueArray& output, ValueArrayMask& outputDefault,
                          const float layerWeight)
{
    // Written as a negated comparison, so a NaN weight counts as full too.
    const bool full = !(layerWeight < 1.0f);

    // The base is the default while no lower layer wrote the value, the output after.
    const auto blendSection = [&](const uint32_t count, const auto& defaultValues, const auto& layerValues,
                                  const OffsetPtr<uint8_t>& selected, const auto& outputValues,
                                  const OffsetPtr<uint8_t>& untouched, const auto blend)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (selected[i] == 0)
            {
                continue;
            }
            const auto base = untouched[i] != 0 ? defaultValues[i] : outputValues[i];
            outputValues[i] = blend(base, layerValues[i]);
            // Cleared even at weight 0. The output then holds the base that was taken from the
            // defaults, so later layers can build on it.
            untouched[i] = 0;
        }
    };

    blendSection(output.m_PositionCount, defaults.m_PositionValues, layer.m_PositionValues, layerMask.m_PositionValues,
                 output.m_PositionValues, outputDefault.m_PositionValues,
                 [&](const float4 base, const float4 value)
                 { return LayerLinear(base, value, additive, full, layerWeight); });
    blendSection(output.m_QuaternionCount, defaults.m_QuaternionValues, layer.m_QuaternionValues,
                 layerMask.m_QuaternionValues, output.m_QuaternionValues, outputDefault.m_QuaternionValues,
                 [&](const float4 base, const float4 value)
                 { return LayerQuaternion(base, value, additive, full, layerWeight); });
    blendSection(output.m_ScaleCount, defaults.m_ScaleValues, layer.m_ScaleValues, layerMask.m_ScaleValues,
                 output.m_ScaleValues, outputDefault.m_ScaleValues,
                 [&](const float4 base, const float4 value)
                 { return LayerLinear(base, value, additive, full, layerWeight); });
    blendSection(output.m_FloatCount, defaults.m_FloatValues, layer.m_FloatValues, layerMask.m_FloatValues,
                 output.m_FloatValues, outputDefault.m_FloatValues,
                 [&](const float base, const float value)
                 { return LayerFloat(base, value, additive, full, layerWeight); });
    // Ints cannot be mixed, so the layer replaces the base above a weight of one half; at exactly
    // 0.5 the base stays. The additive flag has no effect here.
    blendSection(output.m_IntCount, defaults.m_IntValues, layer.m_IntValues, layerMask.m_IntValues, output.m_IntValues,
                 outputDefault.m_IntValues,
                 [&](const int32_t base, const int32_t value) { return layerWeight > 0.5f ? value : base; });
}

// Works in place, so a second call would subtract the reference twice. A position 5 with reference
// 3 becomes 2, and layering that additively at 0.5 onto 10 gives 11. Ints are not changed and stay
// absolute.
void ValueArraySubtractReference(const ValueArray& reference, ValueArray& values, const ValueArrayMask& mask)
{
    for (uint32_t i = 0; i < values.m_PositionCount; ++i)
    {
        if (mask.m_PositionValues[i] != 0)
        {
            values.m_PositionValues[i] = values.m_PositionValues[i] - reference.m_PositionValues[i];
        }
    }
    for (uint32_t i = 0; i < values.m_QuaternionCount; ++i)
    {
        if (mask.m_QuaternionValues[i] != 0)
        {
            // For unit quaternions, reference * (conj(reference) * value) gives value back, so
            // this is the rotation that leads from the reference to the value.
            values.m_QuaternionValues[i] = math::QuatNormalize(
                math::QuatMul(math::QuatConj(reference.m_QuaternionValues[i]), values.m_QuaternionValues[i]));
        }
    }
    for (uint32_t i = 0; i < values.m_ScaleCount; ++i)
    {
        if (mask.m_ScaleValues[i] != 0)
        {
            values.m_ScaleValues[i] = values.m_ScaleValues[i] - reference.m_ScaleValues[i];
        }
    }
    for (uint32_t i = 0; i < values.m_FloatCount; ++i)
    {
        if (mask.m_FloatValues[i] != 0)
        {
            values.m_FloatValues[i] -= reference.m_FloatValues[i];
        }
    }
}

// Adds the weighted change from r to a on top of what output already holds: with a = 9, r = 5,
// weight 0.5 and output 1 the result is 1 + 0.5 * 4 = 3. Ints are left out, and no mask is updated
// to show that a value was written.
void ValueArrayAddWeightedDifference(const ValueArray& a, const ValueArray& r, ValueArray& output,
                                     const ValueArrayMask& mask, const float weight)
{
    for (uint32_t i = 0; i < output.m_PositionCount; ++i)
    {
        if (mask.m_PositionValues[i] != 0)
        {
            output.m_PositionValues[i] =
                output.m_PositionValues[i] + weight * (a.m_PositionValues[i] - r.m_PositionValues[i]);
        }
    }
    for (uint32_t i = 0; i < output.m_QuaternionCount; ++i)
    {
        if (mask.m_QuaternionValues[i] != 0)
        {
            // The same operand order as in ValueArraySubtractReference, so the change is applied
            // on the right of the output rotation. Normalizing keeps repeated calls from drifting
            // away from unit length.
            const float4 difference = math::QuatMul(math::QuatConj(r.m_QuaternionValues[i]), a.m_QuaternionValues[i]);
            output.m_QuaternionValues[i] = math::QuatNormalize(
                math::QuatMul(output.m_QuaternionValues[i], math::QuatWeighted(difference, weight)));
        }
    }
    for (uint32_t i = 0; i < output.m_ScaleCount; ++i)
    {
        if (mask.m_ScaleValues[i] != 0)
        {
            output.m_ScaleValues[i] = output.m_ScaleValues[i] + weight * (a.m_ScaleValues[i] - r.m_ScaleValues[i]);
        }
    }
    for (uint32_t i = 0; i < output.m_FloatCount; ++i)
    {
        if (mask.m_FloatValues[i] != 0)
        {
            output.m_FloatValues[i] += (a.m_FloatValues[i] - r.m_FloatValues[i]) * weight;
        }
    }
}
} // namespace zivizad
