#pragma once

#include <cstddef>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
// The class library's Math as managed code calls it.
class Math final : public Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Nearest integer; halves go to the even neighbour.
    static double Round(double value);
};

// The parsing entry of System.Single (whose class is the float primitive's).
struct Single
{
    // Decimal text with optional sign, fraction and exponent, surrounded by
    // optional white space, or "NaN", "Infinity", "-Infinity"; the decimal
    // point is '.'. False (and 0) for anything else and for finite text
    // beyond the float range.
    static bool TryParse(String* text, float& result);
    // Every number style of the invariant format: white space around, a
    // leading or trailing sign or parentheses for a negative, the currency
    // sign U+00A4, "," between integer digits, a point, an exponent; or
    // "NaN", "Infinity", "-Infinity". Rounded to the nearest float; false
    // (and 0) for anything else and for finite text beyond the float range.
    static bool TryParseAnyStyle(const char16_t* units, size_t length, float& result);
    // The general format with 7 significant digits, as a float prints by
    // default: fixed point for decimal exponents -5 < e < 7, else
    // "d.ddddddE+XX"; "NaN", "Infinity", "-Infinity". Writes at most
    // kGeneralTextCapacity characters (no terminator) and answers the count.
    static constexpr size_t kGeneralTextCapacity = 16;
    static size_t FormatGeneral(float value, char* buffer);
    static String* ToString(float value);
};
} // namespace System
