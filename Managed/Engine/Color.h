#pragma once

namespace DerozEngine
{
// Red, green, blue and alpha as 32-bit floats.
struct Color
{
    float r;
    float g;
    float b;
    float a;
};
} // namespace DerozEngine
