/*
 * Does decimal arithmetic on a 96-bit integer magnitude with a sign and a power-of-ten scale, so
 * that 1.25 is magnitude 125 at scale 2. Calculations widen the magnitude to 128 bits, Add and
 * Compare bring their operands to a common scale through Rescale, and Make packs results and
 * enforces the 96-bit limit. Digits dropped by rescaling are rounded half to even, whereas ToInt64
 * truncates.
 */
#include "Platform/ManagedRuntime/SystemDecimal.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace System
{
namespace
{
using Magnitude128 = unsigned __int128;

constexpr Magnitude128 kMagnitudeLimit = Magnitude128{1} << 96;
constexpr int32_t kSignBit = static_cast<int32_t>(0x80000000u);
constexpr const char* kOverflowText = "Value was either too large or too small for a Decimal.";

Magnitude128 PowerOfTen(const int exponent)
{
    Magnitude128 power = 1;
    for (int i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

// Packs the scale from bit 16 of flags and the sign into bit 31. The scale is not checked here, so
// callers must pass 0 to 28.
Decimal Make(const Magnitude128 magnitude, const bool negative, const int scale)
{
    if (magnitude >= kMagnitudeLimit)
        ThrowOverflowException(kOverflowText);
    Decimal result{};
    result.lo = static_cast<uint32_t>(magnitude);
    result.mid = static_cast<uint32_t>(magnitude >> 32);
    result.hi = static_cast<uint32_t>(magnitude >> 64);
    result.flags = scale << 16;
    // Zero is stored without a sign, so negating zero gives plain zero.
    if (negative && magnitude != 0)
        result.flags |= kSignBit;
    return result;
}

// Divides by 10^digits, rounding half to even.
Magnitude128 DivideRounded(const Magnitude128 value, const int digits)
{
    if (digits <= 0)
        return value;
    const Magnitude128 divisor = PowerOfTen(digits);
    Magnitude128 quotient = value / divisor;
    const Magnitude128 remainder = value % divisor;
    // Doubling the remainder finds the halfway point without fractions. 25 by 10 leaves 5, a tie,
    // and the even quotient 2 stays; 35 by 10 ties at 3, which is odd and becomes 4.
    const Magnitude128 twice = remainder * 2;
    if (twice > divisor || (twice == divisor && (quotient & 1) != 0))
        ++quotient;
    return quotient;
}

// The magnitude at another scale: false when raising it overflows 127 bits.
bool Rescale(const Decimal& value, const int scale, Magnitude128& out)
{
    const int from = value.Scale();
    if (scale <= from)
    {
        out = DivideRounded(value.Magnitude(), from - scale);
        return true;
    }
    const Magnitude128 factor = PowerOfTen(scale - from);
    Magnitude128 scaled;
    // Keeping results below 2^126 lets Add sum two of them in a signed 128-bit integer, as the
    // total stays below 2^127.
    if (__builtin_mul_overflow(value.Magnitude(), factor, &scaled) || (scaled >> 126) != 0)
        return false;
    out = scaled;
    return true;
}

std::string Digits(Magnitude128 value)
{
    std::string digits;
    // Runs at least once, so zero gives the digit 0 and not an empty string.
    do
    {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(value % 10)));
        value /= 10;
    } while (value != 0);
    return digits;
}
} // namespace

Magnitude128 Decimal::Magnitude() const
{
    return (Magnitude128{hi} << 64) | (Magnitude128{mid} << 32) | lo;
}

Decimal Decimal::FromInt64(const int64_t value)
{
    // Negating in unsigned arithmetic covers the smallest int64, whose magnitude 2^63 does not fit
    // a positive int64.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return Make(magnitude, value < 0, 0);
}

Decimal Decimal::FromUInt64(const uint64_t value)
{
    return Make(value, false, 0);
}

Decimal Decimal::FromDouble(const double value)
{
    if (!std::isfinite(value) || std::fabs(value) >= 79228162514264337593543950335.0)
        ThrowOverflowException(kOverflowText);
    if (std::fabs(value) < 1e-28)
        return Make(0, false, 0);
    // Fifteen significant digits: d.dddddddddddddde[+-]x.
    char text[40];
    std::snprintf(text, sizeof(text), "%.14e", std::fabs(value));
    std::string mantissaDigits;
    const char* cursor = text;
    for (; *cursor != 'e'; ++cursor)
    {
        if (*cursor != '.')
            mantissaDigits.push_back(*cursor);
    }
    // Reading the 15 digits as an integer lowers the exponent by 14. For 0.1 the text is
    // 1.00000000000000e-01, so the digits give 10^14 with exponent -15, and stripping zeros below
    // ends at magnitude 1, scale 1.
    const int exponent = std::atoi(cursor + 1) - 14;
    Magnitude128 magnitude = 0;
    for (const char digit : mantissaDigits)
        magnitude = magnitude * 10 + static_cast<unsigned>(digit - '0');
    int scale = 0;
    if (exponent >= 0)
        magnitude *= PowerOfTen(exponent);
    else
        scale = -exponent;
    // A value of 1e-28 arrives with scale 42, so its last 14 digits are divided away to reach 28.
    if (scale > kMaxScale)
    {
        magnitude = DivideRounded(magnitude, scale - kMaxScale);
        scale = kMaxScale;
    }
    while (scale > 0 && magnitude % 10 == 0)
    {
        magnitude /= 10;
        --scale;
    }
    return Make(magnitude, value < 0, scale);
}

Decimal Decimal::New(const int32_t lo, const int32_t mid, const int32_t hi, const bool negative, const uint8_t scale)
{
    if (scale > kMaxScale)
        ThrowArgumentException("Decimal's scale value must be between 0 and 28, inclusive.", "scale");
    // Without the casts to unsigned, a negative lo or mid would sign-extend over the parts above
    // it.
    const Magnitude128 magnitude = (Magnitude128{static_cast<uint32_t>(hi)} << 64) |
                                   (Magnitude128{static_cast<uint32_t>(mid)} << 32) | static_cast<uint32_t>(lo);
    return Make(magnitude, negative, scale);
}

double Decimal::ToDouble() const
{
    const long double magnitude = static_cast<long double>(Magnitude()) / std::pow(10.0L, Scale());
    return static_cast<double>(IsNegative() ? -magnitude : magnitude);
}

int64_t Decimal::ToInt64() const
{
    // Integer division drops the fraction, so 2.9 gives 2 and -2.9 gives -2. The negative limit is
    // one larger, which admits the smallest int64.
    const Magnitude128 whole = Magnitude() / PowerOfTen(Scale());
    const Magnitude128 limit = IsNegative() ? Magnitude128{1} << 63 : (Magnitude128{1} << 63) - 1;
    if (whole > limit)
        ThrowOverflowException("Value was either too large or too small for an Int64.");
    return IsNegative() ? static_cast<int64_t>(0 - static_cast<uint64_t>(whole)) : static_cast<int64_t>(whole);
}

int32_t Decimal::Compare(const Decimal& a, const Decimal& b)
{
    // Zero gets sign 0, so zeros of different scales compare equal.
    const bool aZero = a.Magnitude() == 0;
    const bool bZero = b.Magnitude() == 0;
    const int aSign = aZero ? 0 : (a.IsNegative() ? -1 : 1);
    const int bSign = bZero ? 0 : (b.IsNegative() ? -1 : 1);
    if (aSign != bSign)
        return aSign < bSign ? -1 : 1;
    if (aSign == 0)
        return 0;
    // Same sign: compare the magnitudes at the larger scale. A magnitude that
    // cannot be raised that far is the larger one.
    const int scale = a.Scale() > b.Scale() ? a.Scale() : b.Scale();
    // The operand already at the larger scale passes through unchanged, so at most one Rescale can
    // fail. 1.0 and 1.00 both become 100 at scale 2 and compare equal.
    Magnitude128 aScaled = 0;
    Magnitude128 bScaled = 0;
    const bool aFits = Rescale(a, scale, aScaled);
    const bool bFits = Rescale(b, scale, bScaled);
    int order = 0;
    if (!aFits)
        order = 1;
    else if (!bFits)
        order = -1;
    else
        order = aScaled < bScaled ? -1 : (aScaled > bScaled ? 1 : 0);
    // Between two negative values the one with the larger magnitude is the smaller.
    return aSign < 0 ? -order : order;
}

Decimal Decimal::Negate(const Decimal& value)
{
    return Make(value.Magnitude(), !value.IsNegative(), value.Scale());
}

Decimal Decimal::Add(const Decimal& a, const Decimal& b)
{
    int scale = a.Scale() > b.Scale() ? a.Scale() : b.Scale();
    // Starts at the larger scale and gives up one decimal place at a time until the sum fits 96
    // bits. 79228162514264337593543950335 plus 0.1 is too large at scale 1; at scale 0 the 0.1
    // rounds to 0 and the sum fits.
    for (; scale >= 0; --scale)
    {
        Magnitude128 aScaled = 0;
        Magnitude128 bScaled = 0;
        if (!Rescale(a, scale, aScaled) || !Rescale(b, scale, bScaled))
            continue;
        const __int128 aSigned = a.IsNegative() ? -static_cast<__int128>(aScaled) : static_cast<__int128>(aScaled);
        const __int128 bSigned = b.IsNegative() ? -static_cast<__int128>(bScaled) : static_cast<__int128>(bScaled);
        const __int128 sum = aSigned + bSigned;
        const Magnitude128 magnitude = sum < 0 ? static_cast<Magnitude128>(-sum) : static_cast<Magnitude128>(sum);
        if (magnitude < kMagnitudeLimit)
            return Make(magnitude, sum < 0, scale);
    }
    ThrowOverflowException(kOverflowText);
}

String* Decimal::ToString() const
{
    const int scale = Scale();
    std::string digits = Digits(Magnitude());
    // Pads so that a digit remains before the point: magnitude 5 at scale 2 becomes 005, and the
    // point then goes in two places from the end, giving 0.05.
    if (static_cast<int>(digits.size()) <= scale)
        digits.insert(0, static_cast<size_t>(scale + 1) - digits.size(), '0');
    if (scale > 0)
        digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    if (IsNegative() && Magnitude() != 0)
        digits.insert(0, 1, '-');
    return String::NewUtf8(digits.c_str());
}
} // namespace System
