/*
 * Treats arbitrary bytes as a clip blob and, once ValidateClip accepts it, samples the clip at
 * ordinary and extreme times and then curve by curve. If the clip carries a value binding, the
 * last full set of samples is passed through the value array operations: reading, accumulating,
 * blending, differencing, copying and masking. Results are not compared with expected values; the
 * calls only have to get through them. Clip memory is shared by all evaluations, and what is
 * created from the heap is returned to it before the end.
 */
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipValueBinding.h"
#include "Runtime/Animation/Zivizad/Memory/ValueArray.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"

namespace
{
using namespace zivizad;

// Bounds the curve-by-curve loop, so a clip with a huge curve count doesn't make one input run for
// very long.
constexpr uint32_t kMaxEvaluatedCurves = 4096;

// Each value's curve index: the sections take consecutive curves while they fit.
std::vector<int16_t> CurveIndices(const uint32_t count, const uint32_t width, const uint32_t curveCount)
{
    // Values whose curves don't fit keep -1.
    std::vector<int16_t> indices(count, -1);
    for (uint32_t i = 0; i < count; ++i)
    {
        // Widened before multiplying, so a large count can't wrap to a small index that would pass
        // the test below.
        const uint64_t first = static_cast<uint64_t>(i) * width;
        // With width 3 and 7 curves, values 0 and 1 get indices 0 and 3, while value 2 would need
        // curves 6 to 8 and keeps -1. The second test keeps the index within int16_t.
        if (first + width <= curveCount && first < 0x7FFF - width)
        {
            indices[i] = static_cast<int16_t>(first);
        }
    }
    return indices;
}

void ExerciseValues(const ValueArrayConstant& constant, const float* const samples, const uint32_t curveCount,
                    memory::Allocator& heap)
{
    ValueArray* const defaults = CreateValueArray(constant, heap);
    ValueArray* const values = CreateValueArray(constant, heap);
    ValueArray* const result = CreateValueArray(constant, heap);
    ValueArrayMask* const mask = CreateValueArrayMask(constant, heap);
    ValueArrayMask* const touched = CreateValueArrayMask(constant, heap);
    ValueArrayWeight* const weights = CreateValueArrayWeight(constant, heap);

    // Each section starts again at curve 0, so sections share curves. Quaternions and eulers both
    // have one entry per quaternion value.
    const std::vector<int16_t> positions = CurveIndices(values->m_PositionCount, 3, curveCount);
    const std::vector<int16_t> quaternions = CurveIndices(values->m_QuaternionCount, 4, curveCount);
    const std::vector<int16_t> eulers = CurveIndices(values->m_QuaternionCount, 3, curveCount);
    const std::vector<int16_t> orders(values->m_QuaternionCount, 3);
    const std::vector<int16_t> scales = CurveIndices(values->m_ScaleCount, 3, curveCount);
    const std::vector<int16_t> floats = CurveIndices(values->m_FloatCount, 1, curveCount);
    const std::vector<int16_t> ints = CurveIndices(values->m_IntCount, 1, curveCount);
    const int32_t table[4] = {4, 5, 6, 7};
    // Holds bare pointers into the vectors and the table above, which must stay alive and
    // unresized while it is used.
    const ClipValueBinding binding = {positions.data(),
                                      quaternions.data(),
                                      eulers.data(),
                                      orders.data(),
                                      scales.data(),
                                      floats.data(),
                                      ints.data(),
                                      reinterpret_cast<const uint8_t*>(table),
                                      4};
    // Comes first because the steps below work from values and mask.
    ValueArrayFromClipSamples(*defaults, samples, binding, sizeof(int32_t), *values, *mask, 0);

    // Both accumulations share this mask, so it is cleared once before the pair. Their weights add
    // up to 0.7, so the completion with defaults runs on a total below one.
    ClearValueArrayMask(*touched);
    ValueArrayAccumulate(*result, *weights, *touched, *values, *mask, 0.4f);
    ValueArrayAccumulate(*result, *weights, *touched, *defaults, *mask, 0.3f);
    ValueArrayCompleteWithDefaults(*result, *touched, *weights, defaults);
    SetValueArrayMask(*touched, 1);
    ValueArrayLayerBlend(*defaults, *values, *mask, false, *result, *touched, 0.7f);
    ValueArrayLayerBlend(*defaults, *values, *mask, true, *result, *touched, 1.0f);
    ValueArraySubtractReference(*defaults, *result, *mask);
    ValueArrayAddWeightedDifference(*values, *defaults, *result, *mask, 0.5f);

    std::vector<int32_t> map(constant.m_Count);
    for (uint32_t i = 0; i < constant.m_Count; ++i)
    {
        // Reverses the order: with five values, 0 maps to 4 and 1 to 3. A reversal is its own
        // inverse, so one map serves both copies below.
        map[i] = static_cast<int32_t>(constant.m_Count - 1 - i);
    }
    ValueArrayCopyByDestinationMap(constant, *values, constant, *result, map.data());
    ValueArrayCopyBySourceMap(constant, *values, constant, *result, map.data());
    ValueArrayMaskedCopy(*values, *result, *mask);
    ValueArrayCopy(*result, *defaults);
    InvertValueArrayMask(*mask);
    AndValueArrayMask(*mask, *touched);

    DestroyValueArrayWeight(weights, heap);
    DestroyValueArrayMask(touched, heap);
    DestroyValueArrayMask(mask, heap);
    DestroyValueArray(result, heap);
    DestroyValueArray(values, heap);
    DestroyValueArray(defaults, heap);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes are viewed as a Clip before validation, so at least a whole one must be there.
    if (size < sizeof(Clip))
    {
        return 0;
    }
    // The blob at a 16-aligned address, as blob storage always is.
    std::vector<math::float4> storage((size + sizeof(math::float4) - 1) / sizeof(math::float4));
    uint8_t* const blob = reinterpret_cast<uint8_t*>(storage.data());
    std::memcpy(blob, data, size);
    const Clip& clip = *reinterpret_cast<const Clip*>(blob);
    // The end passed is that of the input, not of the storage, which is rounded up to whole float4
    // elements; the padding doesn't count as blob.
    if (!ValidateClip(clip, blob, blob + size))
    {
        return 0;
    }

    memory::ZivizadAllocator heap(MemoryLabel::Animation);
    const uint32_t curveCount = GetClipCurveCount(clip);
    ClipMemory* const clipMemory = CreateClipMemory(clip, curveCount, heap);
    ClipOutput* const output = CreateClipOutput(clip, heap);
    // The times jump backwards as well as forwards, so state kept from an earlier sample is met by
    // a time it wasn't made for. A negative, a very large and a NaN time are included.
    const float times[] = {0.0f, 0.5f, 0.25f, 1e9f, -3.0f, std::numeric_limits<float>::quiet_NaN(), 2.0f};
    for (const float time : times)
    {
        EvaluateClip(clip, time, *clipMemory, *output);
    }
    for (uint32_t curve = 0; curve < curveCount && curve < kMaxEvaluatedCurves; ++curve)
    {
        EvaluateClipCurve(clip, 1.5f, *clipMemory, curve);
    }
    // One past the last curve, tried even when the clip has no curves and the loop above did
    // nothing.
    EvaluateClipCurve(clip, 1.5f, *clipMemory, curveCount);

    if (const ValueArrayConstant* const binding = clip.m_Binding.Get())
    {
        // The output still holds the samples for time 2.0, the last in the list, since the
        // single-curve calls aren't given it.
        ExerciseValues(*binding, output->m_Values, curveCount, heap);
    }
    DestroyClipOutput(output, heap);
    DestroyClipMemory(clipMemory, heap);
    return 0;
}
