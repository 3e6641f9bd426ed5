#pragma once

#include <cstdint>

namespace DerozEngine
{
// Red, green, blue and alpha as bytes, in this order in memory.
struct Color32
{
    uint8_t r;
    uint8_t g;
    uint8_t b;
    uint8_t a;
};
} // namespace DerozEngine
