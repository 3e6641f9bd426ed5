#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// The mixer's fast powers: base-2 approximations whose exact results (not the library
// functions') are what mixes and fader ramps are built on.
namespace AudioMixerFastMath
{
// 2^x as 2^floor(x) x (1 + 0.6822701 f + 0.31772992 f^2), f the fraction; x at least -127.
inline float FastExp2(float x)
{
    x = x < -127.0f ? -127.0f : x;
    const float whole = std::floor(x);
    const float f = x - whole;
    return std::ldexp(1.0f + 0.6822701f * f + 0.31772992f * f * f, static_cast<int>(whole));
}

// log2 of a positive value: exponent plus d x 1.4379071 + d^2 x (0.19438113 d - 0.6322882),
// d the mantissa's fraction.
inline float FastLog2(const float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    const int exponent = static_cast<int>((bits >> 23) & 0xFF) - 127;
    const uint32_t mantissaBits = (bits & 0x007FFFFFu) | 0x3F800000u;
    float mantissa = 0.0f;
    std::memcpy(&mantissa, &mantissaBits, sizeof(mantissa));
    const float d = mantissa - 1.0f;
    return static_cast<float>(exponent) + d * 1.4379071f + d * d * (0.19438113f * d - 0.6322882f);
}

inline float FastPow(const float base, const float exponent)
{
    return FastExp2(exponent * FastLog2(base));
}

// Decibels to a linear gain: 0 at -80 dB and below.
inline float DecibelsToLinear(const float decibels)
{
    if (decibels <= -80.0f)
    {
        return 0.0f;
    }
    return FastExp2(decibels * 0.05f * 3.322996f);
}
} // namespace AudioMixerFastMath
