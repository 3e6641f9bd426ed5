#pragma once

#include <cstdint>

namespace System
{
class String;

// The class library's 128-bit identifier, laid out as its fields: a 32-bit,
// two 16-bit and eight 8-bit parts.
struct Guid
{
    int32_t a;
    int16_t b;
    int16_t c;
    uint8_t d, e, f, g, h, i, j, k;

    // A random (version 4) identifier from the system's random source.
    static Guid NewGuid();
    static Guid get_Empty() { return Guid{}; }
    // The "D" form: 36 characters, lowercase hexadecimal digits in groups of
    // 8-4-4-4-12 joined by hyphens.
    String* ToString() const;
    // Reads the "D" form (either case); false, leaving the empty identifier,
    // for any other text.
    static bool TryParse(const String* text, Guid* result);
    bool Equals(const Guid& other) const;
};
static_assert(sizeof(Guid) == 16, "the class library's Guid is 16 bytes");
} // namespace System
