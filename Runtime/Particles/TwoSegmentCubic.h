#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Particles/SolveCubic.h"

// A curve over [0, 1] of at most three keys as two cubics that evaluate with
// one comparison. The record holds one of three forms and the caller knows
// which: plain (values), integrated (first integral) or double-integrated
// (second integral plus integralAtSplit). Integrated forms are always made
// on a copy.
struct TwoSegmentCubic
{
    // a, b, c, d of each segment; segment 0 in x = t, segment 1 in x = t - split.
    float segments[2][4];
    float split;
    // Double-integrated form only: the integral of segment 0 over [0, split].
    float integralAtSplit;

    // At most 3 keys, and with 2 or more the first within 1e-4 of time 0 and
    // the last within 1e-4 of time 1.
    static bool IsBuildable(const AnimationCurve& curve);
    // False, leaving the polynomial untouched, when the curve is not buildable.
    static bool Build(TwoSegmentCubic& polynomial, const AnimationCurve& curve, float scale);
    // Replaces the curve's keys by a flat line at value and builds from it.
    static void BuildConstant(AnimationCurve& curve, TwoSegmentCubic& polynomial, float value);

    // Plain form; t equal to split belongs to segment 0.
    float Evaluate(const float t) const
    {
        const int segment = t > split ? 1 : 0;
        const float x = t > split ? t - split : t;
        const float* const k = segments[segment];
        return k[3] + x * (k[2] + x * (k[1] + x * k[0]));
    }

    void Integrate();
    void DoubleIntegrate();
    // The (double) integral from 0 to t of the integrated (double-integrated) form.
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
    // Range of the integral over [0, 1], starting from (0, 0).
    CurveRange FindIntegralRange() const;
    // Range of the double integral sampled at 0.05, 0.10, ... 1.00, starting from (0, 0).
    CurveRange FindDoubleIntegralRange() const;
};

// Value of one integrated cubic over local length x: x (d + x (c + x (b + x a))).
inline float IntegratedCubicAt(const float* k, const float x)
{
    return x * (k[3] + x * (k[2] + x * (k[1] + x * k[0])));
}

// Value of one double-integrated cubic over local length x: x^2 (d + x (c + x (b + x a))).
inline float DoubleIntegratedCubicAt(const float* k, const float x)
{
    return x * x * (k[3] + x * (k[2] + x * (k[1] + x * k[0])));
}
