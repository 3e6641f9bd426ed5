#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

// The value types of every animation runtime record, and the approximations the runtime
// evaluates with: poses agree between operations only when all use these same forms.
namespace zivizad::math
{
struct alignas(16) float4
{
    float x, y, z, w;

    // Serialized as "float4": "x", "y", "z", "w".
    static const char* GetTypeString() { return "float4"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Translation, rotation quaternion (x, y, z, w with w the scalar part) and scale.
struct alignas(16) xform
{
    float4 t, q, s;

    // Serialized as "xform": "t", "q", "s".
    static const char* GetTypeString() { return "xform"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

inline constexpr float4 kQuaternionIdentity = {0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr float4 kUnitScale = {1.0f, 1.0f, 1.0f, 1.0f};

inline xform XformIdentity()
{
    return {{0.0f, 0.0f, 0.0f, 0.0f}, kQuaternionIdentity, kUnitScale};
}

inline float4 operator+(const float4 a, const float4 b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

inline float4 operator-(const float4 a, const float4 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
}

inline float4 operator-(const float4 a)
{
    return {-a.x, -a.y, -a.z, -a.w};
}

inline float4 operator*(const float4 a, const float s)
{
    return {a.x * s, a.y * s, a.z * s, a.w * s};
}

inline float4 operator*(const float s, const float4 a)
{
    return a * s;
}

// Component-wise product.
inline float4 operator*(const float4 a, const float4 b)
{
    return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
}

// Summed in pairs, (x + y) + (z + w), as the vector code does.
inline float Dot(const float4 a, const float4 b)
{
    return (a.x * b.x + a.y * b.y) + (a.z * b.z + a.w * b.w);
}

// The processor's reciprocal square root estimate refined by two Newton-Raphson steps.
inline float RsqrtRefined(const float value)
{
#if defined(__SSE__)
    float estimate = _mm_cvtss_f32(_mm_rsqrt_ss(_mm_set_ss(value)));
#else
    float estimate = 1.0f / std::sqrt(value);
#endif
    estimate = estimate * (1.5f - 0.5f * value * estimate * estimate);
    estimate = estimate * (1.5f - 0.5f * value * estimate * estimate);
    return estimate;
}

// Round to nearest by adding and subtracting 2^23 with the value's sign; values of 2^23
// and more are already integers and come back unchanged.
inline float RoundNearest(const float value)
{
    constexpr float kTwoPow23 = 8388608.0f;
    const float magnitude = std::fabs(value);
    if (!(magnitude < kTwoPow23))
    {
        return value;
    }
    return std::copysign((magnitude + kTwoPow23) - kTwoPow23, value);
}

// sin(2 pi u) for u in [-0.25, 0.25].
inline float SinOfTurns(const float u)
{
    const float u2 = u * u;
    return u * (6.2831855f - 41.283184f * u2 + 76.03546f * u2 * u2);
}

// Cosine and sine of an angle given in turns, from the polynomial above.
inline float CosTurns(const float turns)
{
    return SinOfTurns(0.25f - std::fabs(turns - RoundNearest(turns)));
}

inline float SinTurns(const float turns)
{
    const float shifted = turns - 0.25f;
    return SinOfTurns(0.25f - std::fabs(shifted - RoundNearest(shifted)));
}

inline bool SignBitSet(const float value)
{
    return std::signbit(value);
}
} // namespace zivizad::math
