/*
 * Represents a curve of at most three keys as two cubics that meet at split, and integrates them
 * once or twice. Build gives plain coefficients, and one call to Integrate or DoubleIntegrate then
 * rewrites them in place for the matching evaluate and range methods. Evaluation adds both
 * segments' parts without a branch on the segment.
 */
#include "Runtime/Particles/TwoSegmentCubic.h"

#include <cmath>

namespace
{
void CopyHermiteSegment(const AnimationCurve& curve, const int left, float out[4])
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, left, left + 1, 0.0f);
    for (int i = 0; i < 4; ++i)
        out[i] = cache.coeff[i];
}
} // namespace

bool TwoSegmentCubic::IsBuildable(const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    if (count > 3)
        return false;
    // An empty or single-key curve is constant, so its key time does not matter.
    if (count < 2)
        return true;
    return std::fabs(curve.GetKey(0).time) <= 1e-4f && std::fabs(curve.GetKey(count - 1).time - 1.0f) <= 1e-4f;
}

bool TwoSegmentCubic::Build(TwoSegmentCubic& polynomial, const AnimationCurve& curve, const float scale)
{
    // On failure the polynomial is left as it was.
    if (!IsBuildable(curve))
        return false;

    polynomial.split = 1.0f;
    for (float* segment : polynomial.segments)
    {
        for (int i = 0; i < 4; ++i)
            segment[i] = 0.0f;
    }

    const int count = curve.GetKeyCount();
    if (count == 0)
        return true;
    if (count == 1)
    {
        polynomial.segments[0][3] = curve.GetKey(0).value * scale;
        polynomial.segments[1][3] = curve.GetKey(0).value * scale;
        return true;
    }

    CopyHermiteSegment(curve, 0, polynomial.segments[0]);
    if (count == 3)
    {
        CopyHermiteSegment(curve, 1, polynomial.segments[1]);
        polynomial.split = curve.GetKey(1).time;
    }
    else
    {
        // With two keys split stays 1, so this copy adds nothing for times up to 1.
        for (int i = 0; i < 4; ++i)
            polynomial.segments[1][i] = polynomial.segments[0][i];
    }

    for (float* segment : polynomial.segments)
    {
        for (int i = 0; i < 4; ++i)
            segment[i] *= scale;
    }
    return true;
}

void TwoSegmentCubic::BuildConstant(AnimationCurve& curve, TwoSegmentCubic& polynomial, const float value)
{
    // Overwrites the caller's curve too, so curve and polynomial describe the same constant. Two
    // keys at 0 and 1 meet the conditions of IsBuildable.
    const Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
    curve.StripInvalidKeys();
    curve.InvalidateCache();
    Build(polynomial, curve, 1.0f);
}

void TwoSegmentCubic::Integrate()
{
    for (float* k : segments)
    {
        k[0] = k[0] / 4.0f;
        k[1] = k[1] / 3.0f;
        k[2] = k[2] / 2.0f;
    }
}

void TwoSegmentCubic::DoubleIntegrate()
{
    const float* const k0 = segments[0];
    const float e = split;
    // Must come before the division below, as it integrates the plain first cubic up to split.
    integralAtSplit = e * (k0[3] + e * (k0[2] / 2.0f + e * (k0[1] / 3.0f + e * k0[0] / 4.0f)));
    for (float* k : segments)
    {
        k[0] = k[0] / 20.0f;
        k[1] = k[1] / 12.0f;
        k[2] = k[2] / 6.0f;
        k[3] = k[3] / 2.0f;
    }
}

float TwoSegmentCubic::EvaluateIntegral(const float t) const
{
    // Splits t into the time spent in each segment: t = 0.7 with split 0.4 gives m = 0.4 and n =
    // 0.3. Before the split n is 0 and the second part vanishes.
    const float m = t < split ? t : split;
    const float n = t - split > 0.0f ? t - split : 0.0f;
    return IntegratedCubicAt(segments[0], m) + IntegratedCubicAt(segments[1], n);
}

float TwoSegmentCubic::EvaluateDoubleIntegral(const float t) const
{
    const float m = t < split ? t : split;
    const float n = t - split > 0.0f ? t - split : 0.0f;
    // The first term carries the value reached at split through the second segment. For a constant
    // 2 with split 0.5, t = 1 gives 0.5 * 1 + 0.25 + 0.25 = 1, which is 2 * 1^2 / 2.
    return n * integralAtSplit + DoubleIntegratedCubicAt(segments[0], m) + DoubleIntegratedCubicAt(segments[1], n);
}

CurveRange TwoSegmentCubic::FindIntegralRange() const
{
    CurveRange range = {0.0f, 0.0f};
    const float starts[2] = {0.0f, split};
    const float ends[2] = {split, 1.0f};
    for (int s = 0; s < 2; ++s)
    {
        // The plain cubic back from the integrated coefficients; its roots are
        // the integral's extrema.
        const float* const k = segments[s];
        float roots[3];
        const int rootCount = SolveCubic(4.0f * k[0], 3.0f * k[1], 2.0f * k[2], k[3], roots);
        for (int r = 0; r < rootCount; ++r)
        {
            const float time = starts[s] + roots[r];
            // Drops roots outside this segment, and NaN roots with them.
            if (starts[s] <= time && time < ends[s])
                ExpandRange(range, EvaluateIntegral(time));
        }
        // The end is tested separately because the root test excludes it and an extremum may lie
        // there.
        ExpandRange(range, EvaluateIntegral(ends[s]));
    }
    return range;
}

CurveRange TwoSegmentCubic::FindDoubleIntegralRange() const
{
    CurveRange range = {0.0f, 0.0f};
    // The (0, 0) start stands for time 0; twenty samples up to about 1 approximate the rest.
    float t = 0.05f;
    for (int i = 0; i < 20; ++i)
    {
        ExpandRange(range, EvaluateDoubleIntegral(t));
        t += 0.05f;
    }
    return range;
}
