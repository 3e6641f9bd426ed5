#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA32.h"

struct Gradient;

// Internal calls of the script value types whose state lives in native
// records or is computed natively: Gradient, AnimationCurve, RectOffset, LayerMask,
// Quaternion and Matrix4x4. Registered before the runtime starts
// (RegisterAllInternalCalls).
void RegisterValueBindings();

// The gradient's colour at time (clamped to 0..1, NaN as 0) in fixed point:
// 16-bit key times, an 8-bit fraction 0..256 and two channels interpolated
// per 32-bit operation. Allocates nothing.
ColorRGBA32 EvaluateGradientFixedPoint(const Gradient& gradient, float time);

// The byte lanes at bits 0 and 16 of from and to (the rest is ignored),
// each as from + floor((to - from) * fraction / 256), for fraction 0..256.
inline uint32_t LerpTwoChannels(const uint32_t from, const uint32_t to, const uint32_t fraction)
{
    constexpr uint32_t kLanes = 0x00FF00FFu;
    const uint32_t a = from & kLanes;
    const uint32_t b = to & kLanes;
    // Wrapping arithmetic: a lane's negative step borrows from the bits above
    // it, which the mask drops once the start is added back.
    return (a + (((b - a) * fraction) >> 8)) & kLanes;
}
