#pragma once

#include <cstdint>
#include <cstring>

// Float helpers shared by the value types: the runtime's float equality,
// hash terms built from bit patterns, and saturating conversions. Hash terms
// shift the pattern as an unsigned value so that no shift overflows; right
// shifts of the signed pattern are arithmetic.
namespace DerozEngine
{
// The float's 32-bit pattern read as a signed integer.
inline int32_t FloatBits(const float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline int32_t ShiftLeftBits(const int32_t bits, const int count)
{
    return static_cast<int32_t>(static_cast<uint32_t>(bits) << count);
}

// The runtime's Single.Equals: == except that NaN equals NaN.
inline bool FloatEquals(const float a, const float b)
{
    return a == b || (a != a && b != b);
}

// Truncation toward zero into a 32-bit int; out-of-range values saturate and
// NaN gives 0.
inline int32_t SaturatingToInt32(const double value)
{
    if (value != value)
        return 0;
    if (value >= 2147483648.0)
        return INT32_MAX;
    if (value <= -2147483649.0)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Hash of four floats: h(a) ^ (h(b) << 2) ^ (h(c) >> 2) ^ (h(d) >> 1).
inline int32_t HashFourFloats(const float a, const float b, const float c, const float d)
{
    return FloatBits(a) ^ ShiftLeftBits(FloatBits(b), 2) ^ (FloatBits(c) >> 2) ^ (FloatBits(d) >> 1);
}
} // namespace DerozEngine
