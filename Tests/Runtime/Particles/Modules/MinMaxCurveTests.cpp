/*
 * Checks that MinMaxCurve and MinMaxGradient give matching values whichever way they are
 * evaluated. Both choose by mode between a single value, two values blended by a factor, and keys
 * over time. A curve of few keys can be turned into polynomials by BuildOptimizedCurves;
 * isOptimized stores the outcome and steers the evaluation, so the tests clear it by hand to
 * compare the fast form with the direct one. Gradients are compared in a similar way against an
 * OptimizedGradient.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include "Runtime/Particles/Modules/MinMaxCurve.h"
#include "Runtime/Particles/Modules/MinMaxGradient.h"
#include "Runtime/Serialize/Support/SerializeTestSupport.h"

namespace
{
void SetKeys(AnimationCurve& curve, std::initializer_list<Keyframe> keys)
{
    curve.Assign(keys.begin(), keys.end());
}

Keyframe SlopedKey(const float time, const float value, const float slope)
{
    Keyframe key(time, value);
    key.inSlope = slope;
    key.outSlope = slope;
    return key;
}
} // namespace

TEST(MinMaxCurveTests, DefaultIsOneAndAReadOfDefaultDataOptimises)
{
    MinMaxCurve curve;
    EXPECT_FALSE(curve.isOptimized);
    EXPECT_EQ(curve.Evaluate(0.3f, 0.7f), 1.0f);
    curve.minMaxState = MinMaxCurve::kModeCurve;
    EXPECT_EQ(curve.Evaluate(0.3f, 0.7f), 1.0f);

    MinMaxCurve written;
    // The flag comes out set after the read although the written curve did not have it: reading
    // builds the fast form.
    const std::vector<uint8_t> bytes = WriteBinary(written);
    MinMaxCurve read;
    ReadBinary<BinaryReadTransfer>(bytes, read);
    EXPECT_TRUE(read.isOptimized);
    EXPECT_EQ(read.Evaluate(0.5f, 0.5f), 1.0f);
}

TEST(MinMaxCurveTests, EvaluationByMode)
{
    MinMaxCurve curve;
    SetKeys(curve.minCurve, {Keyframe(0.0f, 2.0f), Keyframe(1.0f, 8.0f)});
    SetKeys(curve.maxCurve, {Keyframe(0.0f, 4.0f), Keyframe(0.5f, 0.0f), Keyframe(1.0f, 4.0f)});
    curve.scalar = 0.5f;

    // Two constants read only the first key of each curve.
    curve.minMaxState = MinMaxCurve::kModeTwoScalars;
    curve.isOptimized = curve.BuildOptimizedCurves();
    // 0.5 * (2 + 0.25 * (4 - 2)) = 1.25; the time 0.9 plays no part.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.9f, 0.25f), 1.25f);

    // Two curves blend the same values whether optimised or not.
    curve.minMaxState = MinMaxCurve::kModeTwoCurves;
    curve.isOptimized = curve.BuildOptimizedCurves();
    ASSERT_TRUE(curve.isOptimized);
    const float fast = curve.Evaluate(0.75f, 0.25f);
    // Only the flag changes, so both values come from the same keys.
    curve.isOptimized = false;
    const float slow = curve.Evaluate(0.75f, 0.25f);
    EXPECT_NEAR(fast, slow, 1e-5f);
    EXPECT_NEAR(slow, 0.25f * curve.maxCurve.Evaluate(0.75f) * 0.5f + 0.75f * curve.minCurve.Evaluate(0.75f) * 0.5f,
                1e-6f);

    // Four keys cannot be optimised: the curve itself is evaluated.
    SetKeys(curve.maxCurve, {Keyframe(0.0f, 1.0f), Keyframe(0.3f, 3.0f), Keyframe(0.6f, 1.0f), Keyframe(1.0f, 3.0f)});
    EXPECT_FALSE(curve.BuildOptimizedCurves());
    curve.minMaxState = MinMaxCurve::kModeCurve;
    // Key value 3 * scalar 0.5 = 1.5; the factor 0.9 is not used with one curve.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.3f, 0.9f), 1.5f);
}

TEST(MinMaxCurveTests, RangesKeepTheScalarSign)
{
    MinMaxCurve curve;
    SetKeys(curve.maxCurve, {Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    curve.minMaxState = MinMaxCurve::kModeCurve;
    curve.scalar = -2.0f;
    const CurveRange range = curve.FindMinMax();
    EXPECT_EQ(range.min, 0.0f);
    // The negative scalar is multiplied in without swapping the ends, so max can lie below min;
    // callers must not rely on their order.
    EXPECT_EQ(range.max, -2.0f);

    // A hump 0 -> 1 -> 0 peaks inside its only segment, at t = 0.5.
    SetKeys(curve.maxCurve, {SlopedKey(0.0f, 0.0f, 4.0f), SlopedKey(1.0f, 0.0f, -4.0f)});
    curve.scalar = 1.0f;
    // Both slopes lift the middle by 4 / 8 = 0.5, together 1. Looking at the keys alone would give
    // 0.
    EXPECT_NEAR(curve.FindMinMax().max, 1.0f, 1e-5f);
}

TEST(MinMaxCurveTests, IntegratedRangesAgreeBetweenFastAndClosedForms)
{
    MinMaxCurve curve;
    SetKeys(curve.maxCurve, {Keyframe(0.0f, 2.0f), Keyframe(1.0f, 2.0f)});
    SetKeys(curve.minCurve, {Keyframe(0.0f, -1.0f), Keyframe(1.0f, -1.0f)});
    curve.minMaxState = MinMaxCurve::kModeTwoCurves;
    curve.isOptimized = curve.BuildOptimizedCurves();
    ASSERT_TRUE(curve.FitsPolynomialCurves());

    const CurveRange fast = curve.FindMinMaxIntegrated();
    const CurveRange fastDouble = curve.FindMinMaxDoubleIntegrated();
    curve.isOptimized = false;
    const CurveRange closed = curve.FindMinMaxIntegrated();
    const CurveRange closedDouble = curve.FindMinMaxDoubleIntegrated();

    // The running integral starts at 0, so the extremes are its values at the end: -1 * 1 and 2 *
    // 1. Integrating a constant twice halves them, 2 / 2 = 1.
    EXPECT_FLOAT_EQ(fast.min, -1.0f);
    EXPECT_FLOAT_EQ(fast.max, 2.0f);
    // The closed form's last segment ends at 1.01.
    EXPECT_FLOAT_EQ(closed.min, -1.01f);
    EXPECT_FLOAT_EQ(closed.max, 2.02f);
    EXPECT_NEAR(fastDouble.max, 1.0f, 1e-5f);
    EXPECT_NEAR(closedDouble.min, -0.5f, 1e-5f);
}

TEST(MinMaxGradientTests, ColoursByModeAndLerp8Bounds)
{
    MinMaxGradient gradient;
    gradient.minColor = ColorRGBA32(0, 0, 0, 0);
    gradient.maxColor = ColorRGBA32(255, 128, 64, 32);
    EXPECT_EQ(gradient.Evaluate(200, 0.5f), gradient.maxColor.GetUInt32());

    gradient.minMaxState = MinMaxGradient::kModeTwoColors;
    EXPECT_EQ(gradient.Evaluate(0, 0.5f), 0u);
    EXPECT_EQ(ColorRGBA32::FromUInt32(gradient.Evaluate(128, 0.5f)), ColorRGBA32(127, 64, 32, 16));
    // The blend divides by 256, not 255: 255 * 255 / 256 is 254 after rounding down, so the full
    // factor stops just short of the maximum colour.
    EXPECT_EQ(ColorRGBA32::FromUInt32(gradient.Evaluate(255, 0.5f)), ColorRGBA32(254, 127, 63, 31));

    // One colour key (as set directly, not repaired) gives white with the alpha keys' alpha.
    gradient.minMaxState = MinMaxGradient::kModeGradient;
    // Colours and alphas share the m_Keys array but have their own counts, so too few colour keys
    // still leave the alpha usable.
    gradient.maxGradient.m_NumColorKeys = 1;
    gradient.maxGradient.m_Keys[0].a = 0;
    gradient.maxGradient.m_Keys[1].a = 200;
    EXPECT_EQ(ColorRGBA32::FromUInt32(gradient.Evaluate(0, 1.0f)), ColorRGBA32(255, 255, 255, 200));
}

TEST(MinMaxGradientTests, OptimizedGradientMatchesTheKeyEvaluation)
{
    Gradient gradient;
    const Gradient::ColorKey colors[3] = {
        {ColorRGBAf(1, 0, 0, 1), 0.0f}, {ColorRGBAf(0, 1, 0, 1), 0.3f}, {ColorRGBAf(0, 0, 1, 1), 1.0f}};
    const Gradient::AlphaKey alphas[2] = {{1.0f, 0.0f}, {0.0f, 0.8f}};
    gradient.SetColorKeys(colors, 3);
    gradient.SetAlphaKeys(alphas, 2);
    OptimizedGradient optimized;
    OptimizedGradient::Build(gradient, optimized);

    for (const float t : {0.0f, 0.1f, 0.3f, 0.55f, 0.8f, 0.95f, 1.0f})
    {
        // The direct form takes a 16-bit time, the fast one a float; a difference of two out of
        // 255 is allowed per channel.
        const ColorRGBA32 exact = ColorRGBA32::FromUInt32(EvaluateGradient(gradient, GradientTime16(t)));
        const ColorRGBA32 fast = ColorRGBA32::FromUInt32(EvaluateOptimizedGradient(optimized, t));
        EXPECT_NEAR(fast.r, exact.r, 2) << t;
        EXPECT_NEAR(fast.g, exact.g, 2) << t;
        EXPECT_NEAR(fast.b, exact.b, 2) << t;
        EXPECT_NEAR(fast.a, exact.a, 2) << t;
    }
}

TEST(MinMaxGradientTests, KeyTimesOutOfOrderStayBetweenTheirKeys)
{
    // Stored gradients are read as they come: times out of order must not blend past a segment.
    Gradient gradient;
    gradient.m_NumColorKeys = 3;
    gradient.m_NumAlphaKeys = 3;
    const uint16_t times[3] = {1000, 500, 50}; // falling: the last before the first
    for (int k = 0; k < 3; ++k)
    {
        gradient.m_ColorTimes[k] = times[k];
        gradient.m_AlphaTimes[k] = times[k];
    }
    gradient.m_Keys[0] = ColorRGBA32(0, 0, 0, 0);
    // 200 is the highest value of a key, so a result above it has left the range between its keys.
    gradient.m_Keys[1] = ColorRGBA32(200, 200, 200, 200);
    gradient.m_Keys[2] = ColorRGBA32(0, 0, 0, 0);
    for (const uint32_t time : {0u, 50u, 1500u, 30000u, 65535u})
    {
        const ColorRGBA32 color = ColorRGBA32::FromUInt32(EvaluateGradient(gradient, time));
        EXPECT_LE(color.a, 200) << time;
        EXPECT_LE(color.r, 200) << time;
    }
}

TEST(MinMaxGradientTests, ColourMultiply)
{
    const uint32_t color = ColorRGBA32(10, 100, 200, 255).GetUInt32();
    // White must leave the colour unchanged: 255 times 255 has to come back as 255, where dividing
    // by 256 would give 254.
    EXPECT_EQ(MultiplyColor(color, 0xFFFFFFFFu), color);
    EXPECT_EQ(MultiplyColor(color, 0u), 0u);
}
