#pragma once

// Smallest and largest value seen; curve ranges start either empty
// (+inf, -inf) or at (0, 0), as their callers say.
struct CurveRange
{
    float min;
    float max;
};

inline void ExpandRange(CurveRange& range, const float value)
{
    range.min = value < range.min ? value : range.min;
    range.max = value > range.max ? value : range.max;
}

// Real roots of a t^3 + b t^2 + c t + d, computed in double precision and
// stored as floats; returns how many were written (0 to 3). Repeated roots are
// reported separately and a degenerate deflation may give NaN: callers only use
// the roots as candidate times inside a range test.
int SolveCubic(double a, double b, double c, double d, float roots[3]);
