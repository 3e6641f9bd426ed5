#pragma once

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
};
} // namespace System
