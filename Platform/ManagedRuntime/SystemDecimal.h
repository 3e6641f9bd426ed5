#pragma once

#include <cstdint>

namespace System
{
class String;

// The class library's 128-bit decimal: a 96-bit unsigned integer (lo, mid,
// hi) divided by 10^scale, scale 0 to 28 in bits 16-23 of flags, the sign in
// bit 31. Values too large for 96 bits raise System.OverflowException
// "Value was either too large or too small for a Decimal."
struct Decimal
{
    int32_t flags;
    uint32_t hi;
    uint32_t lo;
    uint32_t mid;

    static constexpr int32_t kMaxScale = 28;

    static Decimal FromInt32(int32_t value) { return FromInt64(value); }
    static Decimal FromInt64(int64_t value);
    static Decimal FromUInt64(uint64_t value);
    // Rounded to 15 significant digits as the class library converts doubles,
    // trailing zeros dropped; NaN, infinities and magnitudes of 2^96 or more
    // overflow, magnitudes below 1e-28 give 0.
    static Decimal FromDouble(double value);
    // Sign, 96-bit magnitude and scale; a scale above 28 raises
    // ArgumentOutOfRangeException's base ArgumentException.
    static Decimal New(int32_t lo, int32_t mid, int32_t hi, bool negative, uint8_t scale);

    bool IsNegative() const { return flags < 0; }
    int32_t Scale() const { return (flags >> 16) & 0xFF; }
    unsigned __int128 Magnitude() const;

    double ToDouble() const;
    // Truncated toward zero; out of range overflows.
    int64_t ToInt64() const;
    // Compares values: 1.0 and 1.00 are equal.
    static int32_t Compare(const Decimal& a, const Decimal& b);
    bool Equals(const Decimal& other) const { return Compare(*this, other) == 0; }
    static Decimal Negate(const Decimal& value);
    // Exact when the result fits; otherwise scale is given up digit by digit
    // (rounded half to even) until it does, and overflows at scale 0.
    static Decimal Add(const Decimal& a, const Decimal& b);
    static Decimal Subtract(const Decimal& a, const Decimal& b) { return Add(a, Negate(b)); }

    // The invariant text: digits with the scale's decimal places ("1.50"
    // keeps its zero), "-" for negative values, "0" for a zero of scale 0.
    String* ToString() const;
};
static_assert(sizeof(Decimal) == 16, "the class library's Decimal is 16 bytes");
} // namespace System
