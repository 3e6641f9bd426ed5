#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
template <class T>
class ArrayOf;
} // namespace System

namespace System::Security::Cryptography
{
class RandomNumberGenerator;
} // namespace System::Security::Cryptography

namespace DerozEngineInternal
{
// The float limits Mathf's static constructor reads.
class MathfInternal final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static float FloatMinNormal;
    static float FloatMinDenormal;
    static bool IsFlushToZeroEnabled;

    static void EnsureInitialized();
};
} // namespace DerozEngineInternal

namespace DerozEngine
{
// The float and integer math of the managed API; all static. Single
// precision unless noted. Comparisons are written out so that NaN behaves as
// the callers rely on: Min and Max answer b for a NaN operand on the tested
// side, Clamp and Clamp01 pass NaN through.
struct Mathf
{
    // The smallest normal float while flush-to-zero is on; set by the static
    // constructor (EnsureInitialized).
    static float Epsilon;
    static float get_Epsilon()
    {
        EnsureInitialized();
        return Epsilon;
    }
    static void EnsureInitialized();

    // Through the double-precision library functions, narrowed.
    static float Sin(float f);
    static float Cos(float f);
    static float Acos(float f);
    static float Atan2(float y, float x);
    static float Pow(float f, float p);
    // Logarithm of f to base p, with the class library's special cases.
    static float Log(float f, float p);

    static float Sqrt(const float f) { return __builtin_sqrtf(f); }
    static float Abs(const float f) { return __builtin_fabsf(f); }

    static float Min(const float a, const float b) { return a < b ? a : b; }
    static float Max(const float a, const float b) { return a > b ? a : b; }
    static int32_t Min(const int32_t a, const int32_t b) { return a < b ? a : b; }
    static int32_t Max(const int32_t a, const int32_t b) { return a <= b ? b : a; }

    static float Ceil(const float f) { return __builtin_ceilf(f); }
    static float Floor(const float f) { return __builtin_floorf(f); }
    // Saturating at the int range; NaN gives 0.
    static int32_t CeilToInt(float f);
    static int32_t FloorToInt(float f);
    // Half to even, computed in double precision.
    static float Round(float f);
    static int32_t RoundToInt(float f);
    // -1 for negatives and NaN, 1 otherwise (also for -0).
    static float Sign(const float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    // min is tested first, so min > max gives min for small values and max for large ones.
    static float Clamp(const float value, const float min, const float max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    static int32_t Clamp(const int32_t value, const int32_t min, const int32_t max)
    {
        if (value < min)
            return min;
        if (value > max)
            return max;
        return value;
    }
    static float Clamp01(const float value)
    {
        if (value < 0.0f)
            return 0.0f;
        if (value > 1.0f)
            return 1.0f;
        return value;
    }
    // a + (b - a) * Clamp01(t).
    static float Lerp(const float a, const float b, const float t) { return (b - a) * Clamp01(t) + a; }
    // 0 when a equals b.
    static float InverseLerp(float a, float b, float value);
    static float Repeat(const float t, const float length) { return t - Floor(t / length) * length; }
    static float PingPong(float t, float length);
    // Interpolates the short way round; the result is not wrapped into [0, 360).
    static float LerpAngle(float a, float b, float t);
    static bool Approximately(float a, float b);
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed,
                            float deltaTime);
    // Eight bytes of the generator as a little-endian 64-bit value, sign bit cleared.
    static int64_t RandomToLong(System::Security::Cryptography::RandomNumberGenerator* generator);
};
} // namespace DerozEngine
