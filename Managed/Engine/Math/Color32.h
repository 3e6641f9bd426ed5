#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"

namespace System
{
class String;
}

namespace DerozEngine
{
// Red, green, blue and alpha as bytes, in this order in memory: as one
// 32-bit word, red is the lowest byte.
struct Color32
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;

    // Each channel clamped to [0, 1], times 255, truncated toward zero; the
    // low 8 bits are kept.
    static Color32 FromColor(const Color& color);
    // Each byte divided by 255.
    Color ToColor() const;
    System::String* ToString() const;
};
} // namespace DerozEngine
