/*
 * Turns an animation curve into cubic segments and integrates them once or twice in closed form.
 * Build writes the plain, scaled cubics; then either Integrate or DoubleIntegrate, called once,
 * rewrites the coefficients in place and fills the sums up to each segment's start. The evaluate
 * and range methods read those rewritten coefficients, so they give integrals only after the
 * matching integration call.
 */
#include "Runtime/Particles/SegmentedCubic.h"

#include "Runtime/Particles/TwoSegmentCubic.h"

namespace
{
constexpr float kLastSegmentEnd = 1.01f;

void SetConstantSegment(float k[4], const float value)
{
    k[0] = 0.0f;
    k[1] = 0.0f;
    k[2] = 0.0f;
    k[3] = value;
}
} // namespace

bool SegmentedCubic::IsBuildable(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    // Keys at 0.2, 0.6 and 0.9 give 3 + 1 - 0 = 4 segments: constant to 0.2, two cubics, constant
    // to the end. Keys at 0, 0.5 and 1 give 3 + 0 - 1 = 2.
    const int segments =
        count + (curve.GetKey(count - 1).time != 1.0f ? 1 : 0) - (curve.GetKey(0).time == 0.0f ? 1 : 0);
    return segments < kMaxSegments + 1;
}

void SegmentedCubic::Build(SegmentedCubic& piecewise, const AnimationCurve& curve, const float scale)
{
    piecewise.segmentCount = 1;
    for (int i = 0; i < kMaxSegments; ++i)
    {
        SetConstantSegment(piecewise.coefficients[i], 0.0f);
        piecewise.integralCache[i] = 0.0f;
        piecewise.doubleIntegralCache[i] = 0.0f;
        piecewise.segmentEnd[i] = 0.0f;
    }
    piecewise.segmentEnd[0] = kLastSegmentEnd;

    const int count = curve.GetKeyCount();
    if (count == 0)
        return;
    if (count == 1)
    {
        // Scaled here because this return skips the scaling loop at the end.
        piecewise.coefficients[0][3] = curve.GetKey(0).value * scale;
        return;
    }

    int first = 0;
    if (curve.GetKey(0).time != 0.0f)
    {
        SetConstantSegment(piecewise.coefficients[0], curve.GetKey(0).value);
        piecewise.segmentEnd[0] = curve.GetKey(0).time;
        // The constant lead-in takes slot 0, which moves each key pair's cubic up by one.
        first = 1;
    }
    for (int i = 0; i + 1 < count && first + i < kMaxSegments; ++i)
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        for (int c = 0; c < 4; ++c)
            piecewise.coefficients[first + i][c] = cache.coeff[c];
        piecewise.segmentEnd[first + i] = curve.GetKey(i + 1).time;
    }
    int segments = count - 1 + first;
    if (curve.GetKey(count - 1).time != 1.0f && segments < kMaxSegments)
    {
        SetConstantSegment(piecewise.coefficients[segments], curve.GetKey(count - 1).value);
        ++segments;
    }
    // A curve that is not buildable keeps its first eight segments.
    piecewise.segmentCount = segments < kMaxSegments ? segments : kMaxSegments;
    // Overwrites the last key's time, or the 0 left in a trailing constant segment, so the search
    // for a time finds this segment.
    piecewise.segmentEnd[piecewise.segmentCount - 1] = kLastSegmentEnd;

    for (int i = 0; i < piecewise.segmentCount; ++i)
    {
        for (int c = 0; c < 4; ++c)
            piecewise.coefficients[i][c] *= scale;
    }
}

void SegmentedCubic::ComputeIntegralCache()
{
    integralCache[0] = 0.0f;
    for (int i = 0; i + 1 < segmentCount; ++i)
    {
        const float* const k = coefficients[i];
        const float length = segmentEnd[i] - SegmentStart(i);
        // Adds the segment's whole area, a x^4/4 + b x^3/3 + c x^2/2 + d x at its length. This
        // needs the plain coefficients, so it must run before they are divided.
        integralCache[i + 1] =
            integralCache[i] + length * (k[3] + length * (k[2] / 2.0f + length * (k[1] / 3.0f + length * k[0] / 4.0f)));
    }
}

void SegmentedCubic::ComputeDoubleIntegralCache()
{
    float sum = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        doubleIntegralCache[i] = sum;
        const float span = segmentEnd[i] - SegmentStart(i);
        const float length = span > 0.0f ? span : 0.0f;
        // Over a segment the double integral grows by the integral already reached times the
        // length, plus the segment's own part. The coefficients must already be divided for double
        // integration, and integralCache must be filled.
        sum += length * integralCache[i] + DoubleIntegratedCubicAt(coefficients[i], length);
    }
}

void SegmentedCubic::Integrate()
{
    ComputeIntegralCache();
    for (int i = 0; i < segmentCount; ++i)
    {
        float* const k = coefficients[i];
        // Dividing by the new powers leaves only powers of x to multiply in; k[3] is divided by 1
        // and stays.
        k[0] = k[0] / 4.0f;
        k[1] = k[1] / 3.0f;
        k[2] = k[2] / 2.0f;
    }
}

void SegmentedCubic::DoubleIntegrate()
{
    // Order matters: this sum reads the plain coefficients, while the double sum below reads the
    // divided ones.
    ComputeIntegralCache();
    for (int i = 0; i < segmentCount; ++i)
    {
        float* const k = coefficients[i];
        k[0] = k[0] / 20.0f;
        k[1] = k[1] / 12.0f;
        k[2] = k[2] / 6.0f;
        k[3] = k[3] / 2.0f;
    }
    ComputeDoubleIntegralCache();
}

int SegmentedCubic::FindSegment(const float t) const
{
    for (int i = 0; i < segmentCount; ++i)
    {
        // A time exactly on a boundary belongs to the earlier segment, and a negative time falls
        // into the first.
        if (t <= segmentEnd[i])
            return i;
    }
    return -1;
}

float SegmentedCubic::EvaluateIntegral(const float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    return integralCache[i] + IntegratedCubicAt(coefficients[i], t - SegmentStart(i));
}

float SegmentedCubic::EvaluateDoubleIntegral(const float t) const
{
    const int i = FindSegment(t);
    if (i < 0)
        return 1.0f;
    const float x = t - SegmentStart(i);
    return doubleIntegralCache[i] + x * integralCache[i] + DoubleIntegratedCubicAt(coefficients[i], x);
}

CurveRange SegmentedCubic::FindIntegralRange() const
{
    CurveRange range = {0.0f, 0.0f};
    for (int i = 0; i < segmentCount; ++i)
    {
        const float start = SegmentStart(i);
        const float end = segmentEnd[i];
        const float* const k = coefficients[i];
        float roots[3];
        // Undoes the division by Integrate to get the plain cubic back; where it is zero, the
        // integral has its extrema.
        const int rootCount = SolveCubic(4.0f * k[0], 3.0f * k[1], 2.0f * k[2], k[3], roots);
        for (int r = 0; r < rootCount; ++r)
        {
            const float time = start + roots[r];
            // Roots are in local time and may lie outside the segment; a NaN root fails this test
            // too.
            if (start <= time && time < end)
                ExpandRange(range, EvaluateIntegral(time));
        }
        ExpandRange(range, EvaluateIntegral(end));
    }
    return range;
}

CurveRange SegmentedCubic::FindDoubleIntegralRange() const
{
    // Sampled at 20 steps from 0.05 to about 1 instead of solved; the starting (0, 0) covers time
    // 0.
    CurveRange range = {0.0f, 0.0f};
    float t = 0.05f;
    for (int i = 0; i < 20; ++i)
    {
        ExpandRange(range, EvaluateDoubleIntegral(t));
        t += 0.05f;
    }
    return range;
}
