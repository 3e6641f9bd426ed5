#pragma once

#include <cstdint>

// Table-driven float-to-half conversion, indexed by the float's exponent byte
// (the caller handles the sign).
struct FloatToHalfTables
{
    uint16_t base[256];
    uint8_t shift[256];
    bool initialized;
};

FloatToHalfTables& GetFloatToHalfTables();
void InitFloatToHalfTables();
