/*
 * Checks two polynomial forms of an animation curve, and the cubic root solver, against results
 * that can be worked out by hand. The curve tests make keys, turn them into coefficients with
 * Build, and then read the coefficients or evaluate at chosen times. Integrate and DoubleIntegrate
 * rewrite a polynomial in place, so the tests keep a plain one, copy it for each integral, and
 * pair each copy with the evaluator that matches its preparation. The range queries rely on that
 * same prepared state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "Runtime/Particles/SegmentedCubic.h"
#include "Runtime/Particles/SolveCubic.h"
#include "Runtime/Particles/TwoSegmentCubic.h"

namespace
{
AnimationCurve CurveOfKeys(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    curve.Assign(keys.begin(), keys.end());
    return curve;
}

// Spreads the keys evenly from time 0 to 1 with values cycling through 0, 1 and 2. The count must
// be at least 2, since a single key would get the time 0 / 0.
AnimationCurve EvenKeys(const int count)
{
    std::vector<Keyframe> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(Keyframe(float(i) / float(count - 1), float(i % 3)));
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

// The solver fills a prefix of the array and returns its length, so just that prefix is copied; a
// count of 0 gives an empty vector. Sorting frees the tests from the order in which roots are
// found.
std::vector<float> SortedRoots(const double a, const double b, const double c, const double d)
{
    float roots[3];
    const int count = SolveCubic(a, b, c, d, roots);
    std::vector<float> sorted(roots, roots + count);
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}
} // namespace

TEST(TwoSegmentCubicTests, FlatTwoKeyCurveScalesToOneValueInBothSegments)
{
    const AnimationCurve curve = CurveOfKeys({Keyframe(0.0f, 2.0f), Keyframe(1.0f, 2.0f)});
    TwoSegmentCubic polynomial;
    ASSERT_TRUE(TwoSegmentCubic::Build(polynomial, curve, 3.0f));

    EXPECT_EQ(polynomial.split, 1.0f);
    // With two keys there is no middle key to split at: the split sits at 1 and segment 1 repeats
    // segment 0. The scale is part of the coefficients, so the value is 2 * 3 = 6.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(polynomial.segments[1][i], polynomial.segments[0][i]);
    for (const float t : {0.0f, 0.25f, 0.5f, 1.0f})
        EXPECT_FLOAT_EQ(polynomial.Evaluate(t), 6.0f) << t;
}

TEST(TwoSegmentCubicTests, CurvesItCannotHoldLeaveThePolynomialUntouched)
{
    const AnimationCurve fourKeys =
        CurveOfKeys({Keyframe(0.0f, 0.0f), Keyframe(0.3f, 1.0f), Keyframe(0.6f, 0.0f), Keyframe(1.0f, 1.0f)});
    // Two keys would fit, but the first one is at 0.1 instead of 0, which is refused as well.
    const AnimationCurve lateStart = CurveOfKeys({Keyframe(0.1f, 0.0f), Keyframe(1.0f, 1.0f)});

    for (const AnimationCurve* curve : {&fourKeys, &lateStart})
    {
        TwoSegmentCubic polynomial;
        // Marks all eight coefficients, two segments of four, with 7. A Build that wrote anything
        // into the last coefficient or the split before refusing would show up below.
        std::fill(&polynomial.segments[0][0], &polynomial.segments[0][0] + 8, 7.0f);
        polynomial.split = 0.5f;
        EXPECT_FALSE(TwoSegmentCubic::IsBuildable(*curve));
        EXPECT_FALSE(TwoSegmentCubic::Build(polynomial, *curve, 1.0f));
        EXPECT_EQ(polynomial.segments[1][3], 7.0f);
        EXPECT_EQ(polynomial.split, 0.5f);
    }
}

TEST(TwoSegmentCubicTests, ThreeKeysSplitAtTheMiddleKeyAndTheSplitBelongsToSegmentZero)
{
    // A step at the middle key: segment 0 holds 1, segment 1 holds 5.
    Keyframe middle(0.4f, 5.0f);
    middle.inSlope = 0.0f;
    Keyframe first(0.0f, 1.0f);
    // An infinite slope makes the curve hold the left key's value up to the next key; a finite one
    // would blend from 1 to 5 and hide which segment answers at the split.
    first.outSlope = std::numeric_limits<float>::infinity();
    const AnimationCurve curve = CurveOfKeys({first, middle, Keyframe(1.0f, 5.0f)});

    TwoSegmentCubic polynomial;
    ASSERT_TRUE(TwoSegmentCubic::Build(polynomial, curve, 1.0f));
    EXPECT_EQ(polynomial.split, 0.4f);
    EXPECT_EQ(polynomial.Evaluate(0.4f), 1.0f);
    // The next float above 0.4 is the earliest time that belongs to segment 1.
    EXPECT_EQ(polynomial.Evaluate(std::nextafter(0.4f, 1.0f)), 5.0f);
}

TEST(TwoSegmentCubicTests, AConstantIntegratesLinearlyAndQuadraticallyAcrossTheSplit)
{
    const float v = 3.0f;
    const AnimationCurve curve = CurveOfKeys({Keyframe(0.0f, v), Keyframe(0.5f, v), Keyframe(1.0f, v)});
    TwoSegmentCubic plain;
    ASSERT_TRUE(TwoSegmentCubic::Build(plain, curve, 1.0f));

    TwoSegmentCubic integrated = plain;
    integrated.Integrate();
    TwoSegmentCubic doubleIntegrated = plain;
    doubleIntegrated.DoubleIntegrate();
    // The times lie before, on and after the split. At 0.8 the integral is 3 * 0.8 = 2.4 and the
    // double integral 3 * 0.64 / 2 = 0.96, so segment 1 must carry on from what segment 0
    // accumulated.
    for (const float t : {0.2f, 0.5f, 0.8f, 1.0f})
    {
        EXPECT_NEAR(integrated.EvaluateIntegral(t), v * t, 1e-5f) << t;
        EXPECT_NEAR(doubleIntegrated.EvaluateDoubleIntegral(t), v * t * t / 2.0f, 1e-5f) << t;
    }
    const CurveRange range = integrated.FindIntegralRange();
    EXPECT_FLOAT_EQ(range.min, 0.0f);
    EXPECT_FLOAT_EQ(range.max, 3.0f);
}

TEST(TwoSegmentCubicTests, IntegralRangeFindsTheTurningPointOfASignChange)
{
    // Value 1 - 2t: the integral t - t^2 peaks at 0.25 for t = 0.5 and ends at 0.
    Keyframe start(0.0f, 1.0f);
    // Both tangents equal the slope of the line from 1 to -1, which makes the cubic a straight
    // line.
    start.outSlope = -2.0f;
    Keyframe end(1.0f, -1.0f);
    end.inSlope = -2.0f;
    const AnimationCurve curve = CurveOfKeys({start, end});
    TwoSegmentCubic polynomial;
    ASSERT_TRUE(TwoSegmentCubic::Build(polynomial, curve, 1.0f));
    polynomial.Integrate();

    // The integral is 0 at both ends, so a search of the end points alone would report a maximum
    // of 0.
    const CurveRange range = polynomial.FindIntegralRange();
    EXPECT_NEAR(range.min, 0.0f, 1e-6f);
    EXPECT_NEAR(range.max, 0.25f, 1e-6f);
}

TEST(SegmentedCubicTests, SegmentCountFollowsTheKeyTimes)
{
    const AnimationCurve inner = CurveOfKeys({Keyframe(0.5f, 1.0f), Keyframe(0.75f, 3.0f)});
    ASSERT_TRUE(SegmentedCubic::IsBuildable(inner));
    SegmentedCubic piecewise;
    SegmentedCubic::Build(piecewise, inner, 2.0f);

    // Two keys inside the span give three segments: flat up to 0.5, a cubic up to 0.75, and flat
    // again to the end.
    EXPECT_EQ(piecewise.segmentCount, 3);
    EXPECT_EQ(piecewise.segmentEnd[0], 0.5f);
    EXPECT_EQ(piecewise.segmentEnd[1], 0.75f);
    EXPECT_EQ(piecewise.segmentEnd[2], 1.01f);
    // Index 3 is the constant term, the scaled value at the segment's start: 1 * 2 = 2 for the
    // first two segments and 3 * 2 = 6 for the last.
    EXPECT_EQ(piecewise.coefficients[0][3], 2.0f);
    EXPECT_EQ(piecewise.coefficients[1][3], 2.0f);
    EXPECT_EQ(piecewise.coefficients[2][3], 6.0f);
    EXPECT_EQ(piecewise.coefficients[2][0], 0.0f);

    // Nine keys from 0 to 1 leave eight intervals, which still fit; ten keys leave nine and are
    // refused. A curve without keys counts as buildable.
    EXPECT_TRUE(SegmentedCubic::IsBuildable(EvenKeys(9)));
    EXPECT_FALSE(SegmentedCubic::IsBuildable(EvenKeys(10)));
    EXPECT_TRUE(SegmentedCubic::IsBuildable(AnimationCurve()));
}

TEST(SegmentedCubicTests, AConstantIntegratesLinearlyAndQuadraticallyOverEverySegment)
{
    const float v = -1.5f;
    const AnimationCurve curve = CurveOfKeys({Keyframe(0.25f, v), Keyframe(0.5f, v), Keyframe(0.75f, v)});
    SegmentedCubic plain;
    SegmentedCubic::Build(plain, curve, 1.0f);
    ASSERT_EQ(plain.segmentCount, 4);

    SegmentedCubic integrated = plain;
    integrated.Integrate();
    SegmentedCubic doubleIntegrated = plain;
    doubleIntegrated.DoubleIntegrate();
    for (const float t : {0.1f, 0.25f, 0.4f, 0.6f, 0.9f, 1.0f})
    {
        EXPECT_NEAR(integrated.EvaluateIntegral(t), v * t, 1e-5f) << t;
        EXPECT_NEAR(doubleIntegrated.EvaluateDoubleIntegral(t), v * t * t / 2.0f, 1e-5f) << t;
    }
    // Past every segment end the closed forms answer 1.
    EXPECT_EQ(integrated.EvaluateIntegral(1.5f), 1.0f);
    EXPECT_EQ(doubleIntegrated.EvaluateDoubleIntegral(1.5f), 1.0f);

    // The last segment runs to 1.01, whose integral is part of the range.
    const CurveRange range = integrated.FindIntegralRange();
    EXPECT_NEAR(range.min, v * 1.01f, 1e-5f);
    EXPECT_EQ(range.max, 0.0f);
    // Unlike the single integral, this range stops at 1: -1.5 / 2 = -0.75, where 1.01 would give
    // about -0.765 and miss the tolerance.
    const CurveRange doubleRange = doubleIntegrated.FindDoubleIntegralRange();
    EXPECT_NEAR(doubleRange.min, v / 2.0f, 1e-5f);
}

TEST(SolveCubicTests, RootsOfCubicsQuadraticsAndConstants)
{
    struct Case
    {
        double a, b, c, d;
        std::vector<float> roots;
    };
    // Coefficients run from the cubic term down to the constant. Leading zeros lower the degree,
    // and a bare constant has no roots. In the last case, dividing x^3 - 8 by x - 2 leaves x^2 +
    // 2x + 4, whose discriminant is 4 - 16 = -12.
    const Case cases[] = {
        {1, -6, 11, -6, {1.0f, 2.0f, 3.0f}},
        {0, 1, -3, 2, {1.0f, 2.0f}},
        {0, 0, 0, 5, {}},
        {0, 0, 2, -1, {0.5f}},
        // The deflated quadratic has no real roots.
        {1, 0, 0, -8, {2.0f}},
    };
    for (const Case& c : cases)
    {
        const std::vector<float> roots = SortedRoots(c.a, c.b, c.c, c.d);
        ASSERT_EQ(roots.size(), c.roots.size()) << c.a << " " << c.b << " " << c.c << " " << c.d;
        for (size_t i = 0; i < roots.size(); ++i)
            EXPECT_NEAR(roots[i], c.roots[i], 1e-4f);
    }
}
