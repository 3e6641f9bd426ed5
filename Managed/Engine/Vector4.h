#pragma once

namespace DerozEngine
{
// Four 32-bit floats.
struct Vector4
{
    float x;
    float y;
    float z;
    float w;
};
} // namespace DerozEngine
