#pragma once

namespace DerozEngine
{
// Two 32-bit floats.
struct Vector2
{
    float x;
    float y;
};
} // namespace DerozEngine
