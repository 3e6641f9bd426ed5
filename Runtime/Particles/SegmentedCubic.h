#pragma once

#include <cstdint>

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Particles/SolveCubic.h"

// A curve over [0, 1] as up to eight cubic segments, for closed forms of
// motion: integrated once (velocity to offset) or twice (acceleration to
// offset). Built into temporary storage for each use; never stored.
struct SegmentedCubic
{
    static constexpr int kMaxSegments = 8;

    // a, b, c, d of each segment in local time x = t - start of the segment.
    float coefficients[kMaxSegments][4];
    // Integral of the plain curve from 0 to the start of segment i.
    float integralCache[kMaxSegments];
    // Double integral from 0 to the start of segment i.
    float doubleIntegralCache[kMaxSegments];
    // Segment i runs from segmentEnd[i - 1] (0 for the first) to segmentEnd[i];
    // the last ends at 1.01 so that times slightly past 1 fall into it.
    float segmentEnd[kMaxSegments];
    int32_t segmentCount;

    // At most 8 segments: one per key pair, plus a constant one before a first
    // key later than 0 and one after a last key other than 1.
    static bool IsBuildable(const AnimationCurve& curve);
    // The caller checks IsBuildable first.
    static void Build(SegmentedCubic& piecewise, const AnimationCurve& curve, float scale);

    float SegmentStart(const int segment) const { return segment == 0 ? 0.0f : segmentEnd[segment - 1]; }

    void ComputeIntegralCache();
    void ComputeDoubleIntegralCache();
    void Integrate();
    void DoubleIntegrate();
    // The (double) integral from 0 to t; 1.0 past the last segment's end.
    float EvaluateIntegral(float t) const;
    float EvaluateDoubleIntegral(float t) const;
    // As for TwoSegmentCubic, over the segments in order.
    CurveRange FindIntegralRange() const;
    CurveRange FindDoubleIntegralRange() const;

private:
    int FindSegment(float t) const;
};
