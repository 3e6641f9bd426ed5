/*
 * Packs rotation curves into bit vectors and rebuilds them. Encoding turns key times into step
 * differences and stores rotations and slopes in separate vectors; decoding checks that the
 * vectors agree, then sums the steps back into times. Both directions must use the same step size,
 * component order and slope layout. The list functions apply this curve by curve, keeping indices
 * aligned.
 */
#include "Runtime/Animation/CompressedAnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"

namespace
{
constexpr float kTimeStepsPerSecond = 100.0f;
constexpr double kSecondsPerTimeStep = 0.01;
constexpr int kSlopeBits = 6;
constexpr float kNegativeTimeTolerance = -0.00001f;

// (time - origin) in hundredths, truncated; times that no 32-bit step count can hold
// (not a number, beyond 2^32 steps) clamp to its ends.
uint32_t TimeSteps(const float time, const float origin)
{
    // With time 0.5 and origin -0.25 this gives 75 steps.
    const float steps = (time - origin) * kTimeStepsPerSecond;
    // The negated comparison also catches NaN, which would fail a plain "steps <= 0" test and
    // reach the cast.
    if (!(steps > 0.0f))
    {
        return 0;
    }
    // The literal rounds to 2^32 as a float, so whatever passes this test fits the cast;
    // converting a larger float would be undefined.
    if (steps >= 4294967295.0f)
    {
        return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(steps);
}

// Compares bytes, not values: 0.0 and -0.0 count as different, while identical NaN patterns count
// as equal.
bool SameBits(const Quaternionf& a, const Quaternionf& b)
{
    return std::memcmp(&a, &b, sizeof(Quaternionf)) == 0;
}

// The x, y, z, w order must match QuaternionAt, which reads the components back.
void AppendComponents(dynamic_array<float>& values, const Quaternionf& q)
{
    values.push_back(q.x);
    values.push_back(q.y);
    values.push_back(q.z);
    values.push_back(q.w);
}

Quaternionf QuaternionAt(const dynamic_array<float>& values, const size_t first)
{
    return Quaternionf(values[first], values[first + 1], values[first + 2], values[first + 3]);
}
} // namespace

void CompressedAnimationCurve::Encode(const QuaternionCurve& source)
{
    const QuaternionAnimationCurve& curve = source.curve;
    const int keyCount = curve.GetKeyCount();
    m_Path = source.path;
    m_PreInfinity = curve.m_PreInfinity;
    m_PostInfinity = curve.m_PostInfinity;

    // Starting at 0 means a curve whose keys are all positive keeps its leading gap; a negative
    // key lowers the origin, which shifts the whole curve later.
    float origin = 0.0f;
    for (int k = 0; k < keyCount; ++k)
    {
        origin = std::min(origin, curve.GetKey(k).time);
    }
    dynamic_array<uint32_t> steps(MemoryLabel::TempAlloc);
    dynamic_array<Quaternionf> rotations(MemoryLabel::TempAlloc);
    steps.reserve(static_cast<size_t>(keyCount));
    rotations.reserve(static_cast<size_t>(keyCount));
    uint32_t previous = 0;
    bool outSlopesEqualInSlopes = true;
    for (int k = 0; k < keyCount; ++k)
    {
        const KeyframeTpl<Quaternionf>& key = curve.GetKey(k);
        const uint32_t current = TimeSteps(key.time, origin);
        // Differences are taken between truncated absolute steps, so rounding does not build up:
        // times 0.016, 0.032 and 0.048 become steps 1, 3 and 4, stored as 1, 2, 1. A key earlier
        // than its predecessor wraps here, and the unsigned sum in Decode wraps back.
        steps.push_back(current - previous);
        previous = current;
        rotations.push_back(key.value);
        outSlopesEqualInSlopes = outSlopesEqualInSlopes && SameBits(key.inSlope, key.outSlope);
    }
    PackedBitVector::EncodeIntegers32(m_Times, steps.data(), keyCount);
    PackedBitVector::EncodeQuaternions(m_Values, rotations.data(), keyCount);

    // The in-slopes alone when every out-slope equals its in-slope (nothing is lost), else
    // the in-slopes followed by the out-slopes.
    dynamic_array<float> slopes(MemoryLabel::TempAlloc);
    // Eight floats per key covers the larger layout, in-slopes plus out-slopes.
    slopes.reserve(static_cast<size_t>(keyCount) * 8);
    for (int k = 0; k < keyCount; ++k)
    {
        AppendComponents(slopes, curve.GetKey(k).inSlope);
    }
    for (int k = 0; k < keyCount && !outSlopesEqualInSlopes; ++k)
    {
        AppendComponents(slopes, curve.GetKey(k).outSlope);
    }
    // Every component is packed as an item of its own, so the item count is 4 or 8 times the key
    // count. Decode tells the two layouts apart by that count alone.
    PackedBitVector::EncodeFloats(m_Slopes, slopes.data(), 1, sizeof(float), static_cast<int>(slopes.size()),
                                  kSlopeBits, false);
}

void CompressedAnimationCurve::Decode(QuaternionCurve& destination) const
{
    QuaternionAnimationCurve& curve = destination.curve;
    // Keys are cleared before any check, so a rejected curve ends up empty but still carries its
    // path and infinity modes.
    curve.m_Curve.clear();
    curve.m_PreInfinity = m_PreInfinity;
    curve.m_PostInfinity = m_PostInfinity;
    destination.path = m_Path;

    const uint32_t keyCount = m_Times.m_NumItems;
    const uint64_t slopeCount = m_Slopes.m_NumItems;
    // The products are 64-bit because a key count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and match an empty slope vector. With zero keys both layouts agree, and the result is an
    // empty curve.
    const bool slopesAgree = slopeCount == uint64_t(keyCount) * 4 || slopeCount == uint64_t(keyCount) * 8;
    dynamic_array<uint32_t> steps(MemoryLabel::TempAlloc);
    dynamic_array<Quaternionf> rotations(MemoryLabel::TempAlloc);
    dynamic_array<float> slopes(MemoryLabel::TempAlloc);
    // These tests run before the buffers are sized, so a key count that the time and rotation data
    // cannot back never drives an allocation. Each rotation takes four bytes.
    if (m_Values.m_NumItems != keyCount || !slopesAgree ||
        !PackedBitVector::HoldsItems(keyCount, m_Times.m_BitSize, static_cast<uint32_t>(m_Times.m_Data.size())) ||
        uint64_t(keyCount) * 4 > m_Values.m_Data.size())
    {
        curve.InvalidateCache();
        return;
    }
    steps.resize_uninitialized(keyCount);
    rotations.resize_uninitialized(keyCount);
    slopes.resize_uninitialized(static_cast<size_t>(slopeCount));
    if (!PackedBitVector::DecodeIntegers32(m_Times, steps.data()) ||
        !PackedBitVector::DecodeQuaternions(m_Values, rotations.data()) ||
        !PackedBitVector::DecodeFloats(m_Slopes, slopes.data(), 1, sizeof(float), 0, -1))
    {
        // The key array is edited directly, so the curve's cache has to be invalidated on every
        // way out, including the failing ones.
        curve.InvalidateCache();
        return;
    }

    const bool separateOutSlopes = slopeCount == uint64_t(keyCount) * 8;
    curve.m_Curve.resize_uninitialized(keyCount);
    uint32_t sum = 0;
    for (uint32_t k = 0; k < keyCount; ++k)
    {
        // Stored steps 0, 50, 25 add up to 0, 50, 75, giving times 0, 0.5 and 0.75 s. The product
        // is formed in double and narrowed once.
        sum += steps[k];
        KeyframeTpl<Quaternionf>& key = curve.m_Curve[k];
        key.time = static_cast<float>(kSecondsPerTimeStep * sum);
        key.value = rotations[k];
        key.inSlope = QuaternionAt(slopes, size_t(k) * 4);
        // Out-slopes follow the whole block of in-slopes. With 3 keys, key 1 has its in-slope at
        // floats 4 to 7 and its out-slope at 16 to 19.
        key.outSlope = separateOutSlopes ? QuaternionAt(slopes, (size_t(keyCount) + k) * 4) : key.inSlope;
    }
    curve.InvalidateCache();
}

void CompressRotationCurves(const QuaternionCurveList& curves, CompressedAnimationCurveList& compressed,
                            const char* const clipName, const int32_t clipInstanceID)
{
    compressed.resize(curves.size());
    bool checked = false;
    for (size_t i = 0; i < curves.size(); ++i)
    {
        const QuaternionAnimationCurve& curve = curves[i].curve;
        // The key count is tested first because an empty curve has no key 0 to read.
        if (!checked && curve.GetKeyCount() > 0 && curve.GetKey(0).time < kNegativeTimeTolerance)
        {
            checked = true;
            const EngineString message =
                FormatString("Animation Clip %s contains negative time keys. This may cause your animation to look "
                             "wrong, as negative time keys are not supported in compressed animation clips!",
                             clipName);
            LogMessage(message.c_str(), 0, __FILE__, __LINE__, kLogModeMessage, clipInstanceID, 0, 0);
        }
        compressed[i].Encode(curves[i]);
    }
}

void DecompressRotationCurves(const CompressedAnimationCurveList& compressed, QuaternionCurveList& curves)
{
    // Resizing reuses existing elements, which is fine because Decode overwrites the keys,
    // infinity modes and path.
    curves.resize(compressed.size());
    for (size_t i = 0; i < compressed.size(); ++i)
    {
        compressed[i].Decode(curves[i]);
    }
}
