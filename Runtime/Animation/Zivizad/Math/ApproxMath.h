#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Runtime/Animation/Zivizad/Math/Float4.h"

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
} // namespace zivizad::math
