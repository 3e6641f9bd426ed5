#pragma once

#include <cstdint>

// Half-precision conversions of the image code. Both tables are built at
// compile time, so they are complete before any image work on any thread.
struct HalfConversionTables
{
    // Float bit patterns indexed by the half's 16 bits (exact).
    uint32_t halfToFloat[65536];
    // Sign and exponent bits of the half, indexed by the float's sign and 8
    // exponent bits; 0 sends the value to the slow path.
    uint16_t exponentToHalf[512];
};

const HalfConversionTables& GetHalfConversionTables();

inline uint32_t HalfToFloat(const uint16_t halfBits)
{
    return GetHalfConversionTables().halfToFloat[halfBits];
}

// Rounds the 13 dropped mantissa bits half up; overflow gives infinity and
// raises the floating-point overflow flag.
uint16_t FloatToHalf(uint32_t floatBits);
