#pragma once

namespace DerozEngine
{
// Four 32-bit floats; crosses to the engine by address.
struct Quaternion
{
    float x;
    float y;
    float z;
    float w;
};
} // namespace DerozEngine
