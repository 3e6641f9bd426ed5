#pragma once

#include <gtest/gtest.h>

#include "Runtime/Animation/Zivizad/Math/Float4.h"

// A unit length normalized again may move by one unit in the last place: two Newton steps
// from the processor's reciprocal square root estimate end on either side of 1, by processor.
inline constexpr float kRenormalizedUlp = 1.2e-7f;

// A quarter turn about the vertical axis.
inline constexpr zivizad::math::float4 kQuarterY = {0.0f, 0.70710677f, 0.0f, 0.70710677f};

inline void ExpectFloat4Near(const zivizad::math::float4 actual, const zivizad::math::float4 expected,
                             const float tolerance = 1e-6f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
    EXPECT_NEAR(actual.w, expected.w, tolerance);
}

inline void ExpectXformNear(const zivizad::math::xform& actual, const zivizad::math::xform& expected,
                            const float tolerance = 1e-5f)
{
    ExpectFloat4Near(actual.t, expected.t, tolerance);
    ExpectFloat4Near(actual.q, expected.q, tolerance);
    ExpectFloat4Near(actual.s, expected.s, tolerance);
}
