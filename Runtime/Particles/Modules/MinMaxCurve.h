#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Particles/SegmentedCubic.h"
#include "Runtime/Particles/TwoSegmentCubic.h"

// The upper (max) and lower (min) fast or closed form of one MinMaxCurve.
template <class Form>
struct CurvePair
{
    Form max;
    Form min;

    void Integrate()
    {
        max.Integrate();
        min.Integrate();
    }
    void DoubleIntegrate()
    {
        max.DoubleIntegrate();
        min.DoubleIntegrate();
    }
    // The lower of the two lows and the higher of the two highs.
    CurveRange FindIntegralRange() const { return Merge(max.FindIntegralRange(), min.FindIntegralRange()); }
    CurveRange FindDoubleIntegralRange() const
    {
        return Merge(max.FindDoubleIntegralRange(), min.FindDoubleIntegralRange());
    }

private:
    static CurveRange Merge(const CurveRange& a, const CurveRange& b)
    {
        return CurveRange{a.min < b.min ? a.min : b.min, a.max > b.max ? a.max : b.max};
    }
};

// A module value that is a constant, a curve over normalised time, or a
// random pick between two curves or two constants, all times scalar.
struct MinMaxCurve
{
    enum Mode : int16_t
    {
        kModeScalar = 0,
        kModeCurve = 1,
        kModeTwoCurves = 2,
        kModeTwoScalars = 3,
    };

    MinMaxCurve();

    // Builds optimizedMax from maxCurve, then (only if that worked)
    // optimizedMin from minCurve in modes 2 and 3, else again from maxCurve,
    // all times scalar; true when both were built. A failed build leaves that
    // form as it was. Callers store the result in isOptimized.
    bool BuildOptimizedCurves();
    // maxCurve fits a SegmentedCubic and, in modes 2 and 3, so does minCurve.
    bool FitsPolynomialCurves() const;
    // Only for curves that pass FitsPolynomialCurves.
    void BuildPolynomialCurves(CurvePair<SegmentedCubic>& pair) const;

    // Value range of the curves used, times scalar (not reordered for a negative scalar).
    CurveRange FindMinMax() const;
    // Ranges over [0, 1] of the first and second integral of the value.
    CurveRange FindMinMaxIntegrated() const;
    CurveRange FindMinMaxDoubleIntegrated() const;

    // The value at normalised time t with the random value r in [0, 1].
    // Mode values outside 0..3 evaluate as a curve.
    float Evaluate(const float t, const float r) const
    {
        if (minMaxState == kModeTwoScalars)
            return (1.0f - r) * (FirstKeyValue(minCurve) * scalar) + r * (FirstKeyValue(maxCurve) * scalar);
        if (minMaxState == kModeScalar)
            return scalar;
        if (isOptimized)
            return (1.0f - r) * optimizedMin.Evaluate(t) + r * optimizedMax.Evaluate(t);
        return EvaluateCurves(t, r);
    }

    // Serialized as "MinMaxCurve": scalar, maxCurve, minCurve, minMaxState,
    // aligned; every read rebuilds the fast forms.
    static const char* GetTypeString() { return "MinMaxCurve"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(scalar, "scalar");
        transfer.Transfer(maxCurve, "maxCurve");
        transfer.Transfer(minCurve, "minCurve");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
        if (transfer.IsReading())
            isOptimized = BuildOptimizedCurves();
    }

    // A curve without keys reads as 0 in the constant mode.
    static float FirstKeyValue(const AnimationCurve& curve)
    {
        return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
    }

    TwoSegmentCubic optimizedMax;
    TwoSegmentCubic optimizedMin;
    float scalar;
    int16_t minMaxState;
    bool isOptimized;
    AnimationCurve maxCurve;
    AnimationCurve minCurve;

private:
    bool UsesMinCurve() const { return minMaxState == kModeTwoCurves || minMaxState == kModeTwoScalars; }
    float EvaluateCurves(float t, float r) const;
};
