#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Zivizad/Math/Float4.h"
#include "Runtime/Animation/Zivizad/Math/XformMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The arctangent, arcsine, arccosine and fourth power the muscle conversions and the limb
// solver evaluate with. Their polynomials are fixed: poses computed in different places
// agree only when all use these same forms.
namespace zivizad::math
{
// atan2(a, b) from a quadrant-folded odd polynomial in min/max of the magnitudes.
inline float Atan2Approx(const float a, const float b)
{
    const float absA = std::fabs(a);
    const float absB = std::fabs(b);
    const float r = std::min(absA, absB) / std::max(std::max(absA, absB), 1.17549435e-38f);
    float p = r * (0.97056276f - 0.18951416f * (r * r));
    if (absA > absB)
    {
        p = 1.5707964f - p;
    }
    if (b < 0.0f)
    {
        p = 3.1415927f - p;
    }
    return std::copysign(p, a);
}

inline float AsinApprox(const float x)
{
    const float a = std::fabs(x);
    const float oneMinusA = 1.0f - a;
    const float s = oneMinusA == 0.0f ? 0.0f : std::sqrt(oneMinusA);
    const float p = 1.57046f - s * (1.57046f - 0.202755f * a + 0.0472596f * (a * a));
    return std::copysign(p, x);
}

inline float AcosApprox(const float x)
{
    return 1.5707964f - AsinApprox(x);
}

// The exponent plus a cubic in the mantissa's fraction.
inline float Log2Approx(const float y)
{
    uint32_t bits;
    std::memcpy(&bits, &y, sizeof(bits));
    const float exponent = static_cast<float>(static_cast<int32_t>((bits >> 23) & 0xFFu) - 127);
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float mantissa;
    std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    const float m = mantissa - 1.0f;
    return exponent + m * 1.4379071f + (m * m) * (0.19438113f * m - 0.6322882f);
}

// 2^floor(k) times a quadratic in the fraction of k.
inline float Exp2Approx(const float k)
{
    const float whole = std::floor(k);
    const float f = k - whole;
    return std::ldexp(1.0f + f * 0.6822701f + (f * f) * 0.31772992f, static_cast<int>(whole));
}

// y^4 through the logarithm; 0 gives 0.
inline float Pow4Approx(const float y)
{
    if (y == 0.0f)
    {
        return 0.0f;
    }
    return Exp2Approx(std::max(4.0f * Log2Approx(y), -127.0f));
}

#if defined(__SSE2__)
// The tangent of half of each wrapped angle (radians), from the turn polynomials:
// SinTurns(HalfAngleTurns(a)) / CosTurns(HalfAngleTurns(a)) per lane, with the same
// operations in the same order.
inline __m128 HalfAngleTangents(const __m128 a)
{
    const __m128 signBit = _mm_set1_ps(-0.0f);
    const __m128 zero = _mm_setzero_ps();
    const __m128 pi = _mm_set1_ps(kPi);
    const __m128 twoPi = _mm_set1_ps(kTwoPi);
    const __m128 twoPow23 = _mm_set1_ps(8388608.0f);
    const auto select = [](const __m128 mask, const __m128 yes, const __m128 no)
    { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); };
    const auto absolute = [signBit](const __m128 v) { return _mm_andnot_ps(signBit, v); };
    // Whole part toward zero; 2^23 and more (and not-a-number) pass through.
    const auto truncate = [&](const __m128 v)
    { return select(_mm_cmplt_ps(absolute(v), twoPow23), _mm_cvtepi32_ps(_mm_cvttps_epi32(v)), v); };
    const auto roundNearest = [&](const __m128 v)
    {
        const __m128 magnitude = absolute(v);
        const __m128 rounded = _mm_sub_ps(_mm_add_ps(magnitude, twoPow23), twoPow23);
        return select(_mm_cmplt_ps(magnitude, twoPow23), _mm_or_ps(rounded, _mm_and_ps(v, signBit)), v);
    };
    const auto sinOfTurns = [](const __m128 u)
    {
        const __m128 u2 = _mm_mul_ps(u, u);
        const __m128 inner = _mm_add_ps(_mm_sub_ps(_mm_set1_ps(6.2831855f), _mm_mul_ps(_mm_set1_ps(41.283184f), u2)),
                                        _mm_mul_ps(_mm_mul_ps(_mm_set1_ps(76.03546f), u2), u2));
        return _mm_mul_ps(u, inner);
    };
    const auto fold = [&](const __m128 v)
    { return _mm_sub_ps(_mm_set1_ps(0.25f), absolute(_mm_sub_ps(v, roundNearest(v)))); };

    // WrapAngle: below a whole turn the truncated quotient is 0.
    const __m128 shifted = _mm_add_ps(absolute(a), pi);
    const __m128 belowTurn = _mm_cmplt_ps(shifted, twoPi);
    __m128 wrappedMagnitude = _mm_sub_ps(shifted, pi);
    if (_mm_movemask_ps(belowTurn) != 0xF)
    {
        const __m128 whole = _mm_mul_ps(truncate(_mm_div_ps(shifted, twoPi)), twoPi);
        wrappedMagnitude = select(belowTurn, wrappedMagnitude, _mm_sub_ps(_mm_sub_ps(shifted, whole), pi));
    }
    const __m128 wrapped = _mm_xor_ps(wrappedMagnitude, _mm_and_ps(_mm_cmplt_ps(a, zero), signBit));

    // HalfAngleTurns: the clamp as compares, so that not-a-number passes as std::clamp lets it.
    const __m128 half = _mm_mul_ps(wrapped, _mm_set1_ps(0.5f));
    const __m128 low = _mm_set1_ps(-1.5707954f);
    const __m128 high = _mm_set1_ps(1.5707954f);
    const __m128 clamped = select(_mm_cmplt_ps(half, low), low, select(_mm_cmplt_ps(high, half), high, half));
    const __m128 turns = _mm_mul_ps(clamped, _mm_set1_ps(0.15915494f));

    const __m128 sine = sinOfTurns(fold(_mm_sub_ps(turns, _mm_set1_ps(0.25f))));
    const __m128 cosine = sinOfTurns(fold(turns));
    return _mm_div_ps(sine, cosine);
}
#endif

// The same for the four components of a float4.
inline float4 HalfAngleTangents(const float4 radians)
{
#if defined(__SSE2__)
    float4 result;
    _mm_store_ps(&result.x, HalfAngleTangents(_mm_load_ps(&radians.x)));
    return result;
#else
    const auto tangent = [](const float angle)
    {
        const float turns = HalfAngleTurns(angle);
        return SinTurns(turns) / CosTurns(turns);
    };
    return {tangent(radians.x), tangent(radians.y), tangent(radians.z), tangent(radians.w)};
#endif
}
} // namespace zivizad::math
