/*
 * Converts between half and single precision on raw bit patterns, so the rounding does not depend
 * on the floating-point mode. Two compile-time tables carry the common cases: one holds the float
 * for each half, the other gives FloatToHalf the sign and exponent of floats that land on a normal
 * half. A zero entry in the second sends FloatToHalf through its branches for small values,
 * infinity, NaN and the top exponents.
 */
#include "Runtime/Graphics/Textures/Image/HalfConversion.h"

namespace
{
constexpr uint32_t HalfToFloatBits(const uint32_t half)
{
    const uint32_t sign = (half & 0x8000u) << 16;
    const uint32_t exponent = (half >> 10) & 0x1Fu;
    uint32_t mantissa = half & 0x3FFu;
    // Infinity has mantissa 0 and stays infinity; a NaN keeps its payload in the upper mantissa
    // bits.
    if (exponent == 31)
        return sign | 0x7F800000u | (mantissa << 13);
    // 112 is the difference of the exponent biases, 127 - 15. Half 0x3C00 has exponent 15, which
    // becomes 127 and gives 0x3F800000, or 1.0.
    if (exponent != 0)
        return sign | ((exponent + 112) << 23) | (mantissa << 13);
    if (mantissa == 0)
        return sign;

    // Subnormal half: normalise into the float's wider exponent range.
    uint32_t floatExponent = 113;
    // Ends because the mantissa is non-zero here. Half 0x0001 shifts ten times, leaving exponent
    // 103, which is 2^-24.
    while ((mantissa & 0x400u) == 0)
    {
        mantissa <<= 1;
        --floatExponent;
    }
    return sign | (floatExponent << 23) | ((mantissa & 0x3FFu) << 13);
}

constexpr HalfConversionTables BuildHalfConversionTables()
{
    HalfConversionTables tables{};
    for (uint32_t half = 0; half < 65536; ++half)
        tables.halfToFloat[half] = HalfToFloatBits(half);
    for (uint32_t index = 0; index < 512; ++index)
    {
        const uint32_t exponent = index & 0xFFu;
        const uint32_t sign = (index & 0x100u) != 0 ? 0x8000u : 0u;
        // Exponent 142 (half exponent 30) stays on the slow path, where a
        // rounding carry into infinity is caught.
        tables.exponentToHalf[index] =
            exponent >= 113 && exponent <= 141 ? static_cast<uint16_t>(sign | ((exponent - 112) << 10)) : 0;
    }
    return tables;
}

constexpr HalfConversionTables kHalfConversionTables = BuildHalfConversionTables();

void RaiseFloatOverflow()
{
    // Volatile keeps the multiplications at run time, where they set the flag; the second
    // squaring, 1e20 to 1e40, already overflows.
    volatile float value = 1e10f;
    for (int i = 0; i < 4; ++i)
        value = value * value;
}
} // namespace

const HalfConversionTables& GetHalfConversionTables()
{
    return kHalfConversionTables;
}

uint16_t FloatToHalf(const uint32_t floatBits)
{
    // Negative zero also returns 0, so its sign is not kept.
    if ((floatBits & 0x7FFFFFFFu) == 0)
        return 0;

    const uint32_t mantissa = floatBits & 0x7FFFFFu;
    const uint16_t base = kHalfConversionTables.exponentToHalf[floatBits >> 23];
    // This must be an addition, because a rounding carry moves into the exponent: 0x3FFFFFFF, just
    // below 2, gives 0x3C00 + 0x400 = 0x4000, which is 2.0.
    if (base != 0)
        return static_cast<uint16_t>(base + ((mantissa + 0x1000u) >> 13));

    const uint32_t sign = (floatBits >> 16) & 0x8000u;
    const uint32_t exponent = (floatBits >> 23) & 0xFFu;
    if (exponent < 113)
    {
        // Values below 2^-25 become 0 without a sign. At exponent 102 the shift is 24, and the
        // rounding bit lifts 2^-25 to the smallest half, 0x0001.
        if (exponent < 102)
            return 0;
        const uint32_t shift = 126 - exponent;
        const uint32_t full = mantissa | 0x800000u;
        return static_cast<uint16_t>(sign | ((full >> shift) + ((full >> (shift - 1)) & 1u)));
    }
    if (exponent == 255)
    {
        // A NaN whose payload lies only in the dropped bits stays a NaN.
        uint32_t payload = mantissa >> 13;
        if (mantissa != 0 && payload == 0)
            payload = 0x200;
        return static_cast<uint16_t>(sign | 0x7C00u | payload);
    }

    // Exponents 142 to 254: round, then check for overflow into infinity.
    uint32_t halfExponent = exponent - 112;
    // 65504 has mantissa 0x7FE000 and stays the largest half, 0x7BFF. 65520 has 0x7FF000, which
    // rounds to 0x400, carries into exponent 31 and becomes infinity.
    uint32_t halfMantissa = (mantissa + 0x1000u) >> 13;
    if (halfMantissa == 0x400)
    {
        halfMantissa = 0;
        ++halfExponent;
    }
    if (halfExponent >= 31)
    {
        RaiseFloatOverflow();
        return static_cast<uint16_t>(sign | 0x7C00u);
    }
    return static_cast<uint16_t>(sign | (halfExponent << 10) | halfMantissa);
}
