/*
 * Builds the polynomial forms of a scaled curve or curve pair and finds the ranges of its values
 * and integrals. The fast two-segment forms are used when isOptimized is set, otherwise segmented
 * polynomials are built on the spot. Both kinds have the scalar multiplied in, while the plain
 * curves do not, so code reading those multiplies by it afterwards.
 */
#include "Runtime/Particles/Modules/MinMaxCurve.h"

#include <cmath>
#include <limits>

namespace
{
void SetFlatCurve(AnimationCurve& curve, const float value)
{
    Keyframe keys[2] = {Keyframe(0.0f, value), Keyframe(1.0f, value)};
    curve.Assign(keys, keys + 2);
    curve.m_PreInfinity = AnimationCurve::kClamp;
    curve.m_PostInfinity = AnimationCurve::kClamp;
    curve.m_RotationOrder = 4;
}

// Widens the range by the values of one curve: the first key, each segment's
// extrema (roots of its derivative inside the segment) and each segment's end key.
void ExpandByCurveValues(CurveRange& range, const AnimationCurve& curve)
{
    const int count = curve.GetKeyCount();
    // An empty curve leaves the range as it was.
    if (count == 0)
        return;
    ExpandRange(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < count; ++i)
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        // Within a segment the value is a*x^3 + b*x^2 + c*x + d, with x the time since the
        // segment's first key.
        const float a = cache.coeff[0];
        const float b = cache.coeff[1];
        const float c = cache.coeff[2];
        const float d = cache.coeff[3];
        const float start = curve.GetKey(i).time;
        const float end = curve.GetKey(i + 1).time;
        const auto expandAt = [&](const float x)
        {
            // Roots outside the segment belong to no real point of the curve. The end itself is
            // covered by the end key.
            if (x >= 0.0f && start + x < end)
                ExpandRange(range, d + x * (c + x * (b + x * a)));
        };

        const float a3 = 3.0f * a;
        const float b2 = 2.0f * b;
        // Without a cubic term the derivative is linear and has one root. For a = 0, b = -4, c =
        // 4, d = 0 it is at 0.5, where the value is 1, although both end keys are 0.
        if (std::fabs(a3) < 1e-5f)
        {
            if (std::fabs(b2) > 1e-5f)
                expandAt(-c / b2);
        }
        else
        {
            const float discriminant = b2 * b2 - 4.0f * a3 * c;
            // A negative discriminant means the segment has no turning point, so its end keys
            // bound it.
            if (discriminant >= 0.0f)
            {
                const float root = std::sqrt(discriminant);
                expandAt((root - b2) / (2.0f * a3));
                expandAt((-root - b2) / (2.0f * a3));
            }
        }
        ExpandRange(range, curve.GetKey(i + 1).value);
    }
}
} // namespace

MinMaxCurve::MinMaxCurve() : scalar(1.0f), minMaxState(kModeScalar), isOptimized(false)
{
    // isOptimized stays false although the fast forms are built below; the owner sets it from the
    // result of BuildOptimizedCurves.
    SetFlatCurve(maxCurve, 1.0f);
    SetFlatCurve(minCurve, 0.0f);
    TwoSegmentCubic::Build(optimizedMax, maxCurve, 1.0f);
    TwoSegmentCubic::Build(optimizedMin, minCurve, 1.0f);
}

bool MinMaxCurve::BuildOptimizedCurves()
{
    // After a failure the lower form is not rebuilt, so the fast forms may be used only when this
    // method returns true.
    if (!TwoSegmentCubic::Build(optimizedMax, maxCurve, scalar))
        return false;
    // Without a lower curve both forms hold the upper one, so mixing them gives the same value for
    // any factor.
    return TwoSegmentCubic::Build(optimizedMin, UsesMinCurve() ? minCurve : maxCurve, scalar);
}

bool MinMaxCurve::FitsPolynomialCurves() const
{
    if (!SegmentedCubic::IsBuildable(maxCurve))
        return false;
    return !UsesMinCurve() || SegmentedCubic::IsBuildable(minCurve);
}

void MinMaxCurve::BuildPolynomialCurves(CurvePair<SegmentedCubic>& pair) const
{
    // Nothing is reported back here; call FitsPolynomialCurves first.
    SegmentedCubic::Build(pair.max, maxCurve, scalar);
    SegmentedCubic::Build(pair.min, UsesMinCurve() ? minCurve : maxCurve, scalar);
}

CurveRange MinMaxCurve::FindMinMax() const
{
    // Starts inverted, so the first value found sets both ends.
    CurveRange range = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()};
    ExpandByCurveValues(range, maxCurve);
    if (UsesMinCurve())
        ExpandByCurveValues(range, minCurve);
    return CurveRange{scalar * range.min, scalar * range.max};
}

CurveRange MinMaxCurve::FindMinMaxIntegrated() const
{
    if (isOptimized)
    {
        // The pair lists the upper form first. It is a copy, as integrating would otherwise
        // overwrite the stored forms.
        CurvePair<TwoSegmentCubic> pair = {optimizedMax, optimizedMin};
        pair.Integrate();
        return pair.FindIntegralRange();
    }
    CurvePair<SegmentedCubic> pair;
    BuildPolynomialCurves(pair);
    pair.Integrate();
    return pair.FindIntegralRange();
}

CurveRange MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    if (isOptimized)
    {
        CurvePair<TwoSegmentCubic> pair = {optimizedMax, optimizedMin};
        // Applied to the plain forms, not to the result of Integrate.
        pair.DoubleIntegrate();
        return pair.FindDoubleIntegralRange();
    }
    CurvePair<SegmentedCubic> pair;
    BuildPolynomialCurves(pair);
    pair.DoubleIntegrate();
    return pair.FindDoubleIntegralRange();
}

// The factor matters only with two curves. With scalar 2, curve values 1 and 3 and r = 0.25, the
// result is 0.25 * 6 + 0.75 * 2 = 3.
float MinMaxCurve::EvaluateCurves(const float t, const float r) const
{
    const float upper = maxCurve.Evaluate(t) * scalar;
    if (minMaxState != kModeTwoCurves)
        return upper;
    return r * upper + (1.0f - r) * (minCurve.Evaluate(t) * scalar);
}
