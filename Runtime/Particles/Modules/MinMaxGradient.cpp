/*
 * Turns gradient settings into packed 8-bit colours, either straight from the keys or from a flat
 * table with precomputed reciprocals. Both paths convert time to 16 bits, clamp it into the key
 * range, find the segment and blend its two ends with Lerp8. MinMaxGradient picks the path by
 * mode, and k blends from the min side towards the max side.
 */
#include "Runtime/Particles/Modules/MinMaxGradient.h"

namespace
{
// The first segment i whose right key time is at or above u, after clamping
// u into the key range; the 0..256 fraction of u inside it.
int FindKeySegment(const uint16_t* times, const int count, uint32_t& u, uint32_t& fraction)
{
    // Needs at least two keys; callers check that first.
    const uint32_t first = times[0];
    const uint32_t last = times[count - 1];
    // The clamp also keeps u - times[i] from wrapping below zero for times in order.
    u = u < first ? first : (u > last ? last : u);
    int i = 0;
    // Stopping at count - 2 keeps times[i + 1] inside the keys: with 3 keys, i ends at 1 at most.
    while (i < count - 2 && times[i + 1] < u)
        ++i;
    // Two keys at the same time would give a zero span, so 1 is used to avoid dividing by zero.
    // With keys at 0 and 32768 and u = 8192, the fraction is 64, a quarter of 256.
    const uint32_t span = times[i + 1] > times[i] ? uint32_t(times[i + 1] - times[i]) : 1u;
    // At most 256 (the segment's end): stored times out of order would otherwise give
    // fractions far outside the segment and overflow the blends.
    const uint32_t scaled = (((u - times[i]) << 16) / span) >> 8;
    fraction = scaled < 256u ? scaled : 256u;
    return i;
}
} // namespace

uint32_t EvaluateGradient(const Gradient& gradient, const uint32_t time16)
{
    // Stored key counts are capped so that the searches stay inside the fixed key arrays.
    const int colorCount = gradient.m_NumColorKeys <= Gradient::kMaxKeys ? gradient.m_NumColorKeys : Gradient::kMaxKeys;
    const int alphaCount = gradient.m_NumAlphaKeys <= Gradient::kMaxKeys ? gradient.m_NumAlphaKeys : Gradient::kMaxKeys;

    // Fewer than two colour keys leave white, whose alpha the alpha keys can still replace.
    uint32_t color = 0xFFFFFFFFu;
    if (colorCount >= 2)
    {
        uint32_t u = time16;
        uint32_t f = 0;
        const int i = FindKeySegment(gradient.m_ColorTimes, colorCount, u, f);
        color = Lerp8(gradient.m_Keys[i].GetUInt32(), gradient.m_Keys[i + 1].GetUInt32(), f);
    }
    if (alphaCount >= 2)
    {
        uint32_t u = time16;
        uint32_t f = 0;
        // Colour and alpha share m_Keys but have separate times, so alpha needs its own segment
        // search.
        const int i = FindKeySegment(gradient.m_AlphaTimes, alphaCount, u, f);
        const int a0 = gradient.m_Keys[i].a;
        const int a1 = gradient.m_Keys[i + 1].a;
        // Signed arithmetic lets alpha fall: from 200 to 100 at f = 128 it gives 200 - 50 = 150.
        const uint32_t alpha = uint32_t(a0 + ((int(f) * (a1 - a0)) >> 8)) & 0xFFu;
        color = (color & 0x00FFFFFFu) | (alpha << 24);
    }
    return color;
}

uint32_t EvaluateOptimizedGradient(const OptimizedGradient& gradient, const float t)
{
    // A count above the table size is treated as empty and not capped, so it gives white.
    const uint32_t count = gradient.count <= uint32_t(OptimizedGradient::kMaxEntries) ? gradient.count : 0u;
    if (count < 2)
        return 0xFFFFFFFFu;
    uint32_t u = GradientTime16(t);
    u = u < gradient.times[0] ? gradient.times[0] : (u > gradient.times[count - 1] ? gradient.times[count - 1] : u);
    uint32_t i = 0;
    while (i < count - 2 && gradient.times[i + 1] < u)
        ++i;
    // The reciprocal of the span from entry i to i + 1 is stored at i + 1.
    const uint32_t f = (gradient.reciprocalSteps[i + 1] * (u - gradient.times[i])) >> 16;
    return Lerp8(gradient.colors[i], gradient.colors[i + 1], f);
}

uint32_t EvaluateOptimizedGradients(const OptimizedGradient pair[2], const uint32_t k, const float t)
{
    // pair[1] is the k = 0 end and is built only for two gradients, so this call suits only that
    // mode.
    return Lerp8(EvaluateOptimizedGradient(pair[1], t), EvaluateOptimizedGradient(pair[0], t), k);
}

MinMaxGradient::MinMaxGradient() : minColor(255, 255, 255, 255), maxColor(255, 255, 255, 255), minMaxState(kModeColor)
{
}

void MinMaxGradient::BuildOptimizedGradients(OptimizedGradient pair[2]) const
{
    OptimizedGradient::Build(maxGradient, pair[0]);
    if (minMaxState == kModeTwoGradients)
        OptimizedGradient::Build(minGradient, pair[1]);
}

uint32_t MinMaxGradient::EvaluateTwoGradients(const uint32_t k, const float t) const
{
    const uint32_t u = GradientTime16(t);
    return Lerp8(EvaluateGradient(minGradient, u), EvaluateGradient(maxGradient, u), k);
}

uint32_t MinMaxGradient::Evaluate(const uint32_t k, const float t) const
{
    switch (minMaxState)
    {
    case kModeColor:
        return maxColor.GetUInt32();
    case kModeTwoColors:
        return Lerp8(minColor.GetUInt32(), maxColor.GetUInt32(), k);
    case kModeTwoGradients:
        return EvaluateTwoGradients(k, t);
    // Mode values outside the enum are evaluated as a single gradient too.
    default:
        return EvaluateGradient(maxGradient, GradientTime16(t));
    }
}
