#pragma once

#include <cstdint>

namespace System
{
class Object;
class String;
} // namespace System

namespace DerozEngine
{
// Four 32-bit floats, laid out as the engine's Vector4f. All arithmetic is
// single precision in the order written.
struct Vector4
{
    float x;
    float y;
    float z;
    float w;

    // Compared with the squared length of a difference; the float nearest 1e-10.
    static constexpr float kEqualityThreshold = 9.99999944e-11f;

    Vector4() = default;
    constexpr Vector4(const float inX, const float inY, const float inZ, const float inW)
        : x(inX), y(inY), z(inZ), w(inW)
    {
    }

    // Index 0 to 3 is x, y, z, w; any other raises IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static constexpr Vector4 get_zero() { return Vector4(0.0f, 0.0f, 0.0f, 0.0f); }

    static float Dot(const Vector4 a, const Vector4 b) { return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w; }
    float get_magnitude() const { return __builtin_sqrtf(SqrMagnitude(*this)); }
    static float SqrMagnitude(const Vector4 a) { return ((a.x * a.x + a.y * a.y) + a.z * a.z) + a.w * a.w; }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }

    static Vector4 op_Subtraction(const Vector4 a, const Vector4 b)
    {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
    }
    static Vector4 op_Division(const Vector4 a, const float d) { return Vector4(a.x / d, a.y / d, a.z / d, a.w / d); }
    static bool op_Equality(const Vector4 a, const Vector4 b)
    {
        return SqrMagnitude(op_Subtraction(a, b)) < kEqualityThreshold;
    }

    // True only for a boxed Vector4 whose components are equal by the
    // runtime's float equality (NaN equals NaN).
    bool Equals(System::Object* other) const;
    // The component comparison of Equals, without boxing.
    bool Equals(const Vector4& other) const;
    // Also the hash of a colour and of a matrix column.
    int32_t GetHashCode() const;
    // The components boxed as floats through DerozString::Format.
    System::String* ToString() const;

    Vector4 operator-(const Vector4 b) const { return op_Subtraction(*this, b); }
    Vector4 operator/(const float d) const { return op_Division(*this, d); }
};
} // namespace DerozEngine
