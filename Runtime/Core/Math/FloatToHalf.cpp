/*
 * Fills one base and one shift for each of the 256 float exponent bytes, and sets the initialized
 * flag last.
 */
#include "Runtime/Core/Math/FloatToHalf.h"

namespace
{
FloatToHalfTables gFloatToHalfTables;
}

FloatToHalfTables& GetFloatToHalfTables()
{
    return gFloatToHalfTables;
}

void InitFloatToHalfTables()
{
    FloatToHalfTables& tables = gFloatToHalfTables;
    for (int i = 0; i < 256; ++i)
    {
        const int e = i - 127;
        if (i == 255)
        {
            // Infinity and NaN: shift 13 keeps the top ten mantissa bits.
            tables.base[i] = 0x7C00;
            tables.shift[i] = 13;
        }
        else if (e < -24)
        {
            tables.base[i] = 0;
            tables.shift[i] = 24;
        }
        else if (e < -14)
        {
            // Half subnormals: e = -15 gives base 0x0400 >> 1 = 0x0200 and shift 14.
            tables.base[i] = uint16_t(0x0400 >> (-e - 14));
            tables.shift[i] = uint8_t(-e - 1);
        }
        else if (e <= 15)
        {
            tables.base[i] = uint16_t((e + 15) << 10);
            tables.shift[i] = 13;
        }
        else
        {
            tables.base[i] = 0x7C00;
            tables.shift[i] = 24;
        }
    }
    tables.initialized = true;
}
