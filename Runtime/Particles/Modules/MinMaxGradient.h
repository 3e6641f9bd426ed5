#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Gradient.h"

// p + (q - p) * k / 256 on each 8-bit channel of two packed colours, two
// channels at a time in wrap-around arithmetic: k = 0 gives p, and q is never
// quite reached.
inline uint32_t Lerp8(const uint32_t p, const uint32_t q, const uint32_t k)
{
    constexpr uint32_t kRedBlue = 0x00FF00FFu;
    constexpr uint32_t kGreenAlpha = 0xFF00FF00u;
    const uint32_t p1 = p & kRedBlue;
    const uint32_t q1 = q & kRedBlue;
    const uint32_t redBlue = (p1 + (((q1 - p1) * k) >> 8)) & kRedBlue;
    const uint32_t p2 = p & kGreenAlpha;
    const uint32_t greenAlpha = (p2 + k * (((q >> 8) & kRedBlue) - (p2 >> 8))) & kGreenAlpha;
    return redBlue | greenAlpha;
}

// A normalised time as a 16-bit gradient time: 0 at or below 0, 65535 above 1.
inline uint32_t GradientTime16(const float t)
{
    if (t <= 0.0f)
        return 0;
    if (t > 1.0f)
        return 65535;
    return uint32_t(t * 65535.0f + 0.5f);
}

// The gradient's packed colour at a 16-bit time, from its keys.
uint32_t EvaluateGradient(const Gradient& gradient, uint32_t time16);
// The same from a flat table; opaque white with fewer than two entries.
uint32_t EvaluateOptimizedGradient(const OptimizedGradient& gradient, float t);
// Lerp8(second(t), first(t), k).
uint32_t EvaluateOptimizedGradients(const OptimizedGradient pair[2], uint32_t k, float t);

// Each channel of c times (m + 1) / 256: how colour modules apply a colour.
inline uint32_t MultiplyColor(const uint32_t c, const uint32_t m)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
    {
        const uint32_t channel = (((c >> shift) & 0xFFu) * (((m >> shift) & 0xFFu) + 1u)) >> 8;
        result |= channel << shift;
    }
    return result;
}

// A module colour: one colour, a gradient, or a random pick between two
// colours or two gradients.
struct MinMaxGradient
{
    enum Mode : int16_t
    {
        kModeColor = 0,
        kModeGradient = 1,
        kModeTwoColors = 2,
        kModeTwoGradients = 3,
    };

    MinMaxGradient();

    // Packs maxGradient into the first; minGradient into the second only in mode 3.
    void BuildOptimizedGradients(OptimizedGradient pair[2]) const;
    // Lerp8(minGradient(t), maxGradient(t), k) from the keys.
    uint32_t EvaluateTwoGradients(uint32_t k, float t) const;
    // The colour at normalised time t with the random byte k.
    uint32_t Evaluate(uint32_t k, float t) const;

    // Serialized as "MinMaxGradient": maxGradient, minGradient, minColor,
    // maxColor, minMaxState, aligned. Nothing is rebuilt after a read.
    static const char* GetTypeString() { return "MinMaxGradient"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(maxGradient, "maxGradient");
        transfer.Transfer(minGradient, "minGradient");
        transfer.Transfer(minColor, "minColor");
        transfer.Transfer(maxColor, "maxColor");
        transfer.Transfer(minMaxState, "minMaxState");
        transfer.Align();
    }

    Gradient maxGradient;
    Gradient minGradient;
    ColorRGBA32 minColor;
    ColorRGBA32 maxColor;
    int16_t minMaxState;
};
