#pragma once

namespace DerozEngine
{
// Three 32-bit floats; crosses to the engine by address.
struct Vector3
{
    float x;
    float y;
    float z;
};
} // namespace DerozEngine
