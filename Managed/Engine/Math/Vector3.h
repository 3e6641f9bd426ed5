#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Mathf.h"

namespace System
{
class Object;
class String;
} // namespace System

namespace DerozEngine
{
// Three 32-bit floats; crosses to the engine by address as the engine's
// Vector3f. All arithmetic is single precision in the order written.
struct Vector3
{
    float x;
    float y;
    float z;

    // Lengths at or below this normalise to zero.
    static constexpr float kNormalizeThreshold = 1e-05f;
    // Compared with the squared length of a difference; the float nearest 1e-10.
    static constexpr float kEqualityThreshold = 9.99999944e-11f;

    Vector3() = default;
    constexpr Vector3(const float inX, const float inY, const float inZ) : x(inX), y(inY), z(inZ) {}
    constexpr Vector3(const float inX, const float inY) : x(inX), y(inY), z(0.0f) {}

    // Index 0 is x, 1 is y, 2 is z; any other raises IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static constexpr Vector3 get_zero() { return Vector3(0.0f, 0.0f, 0.0f); }
    static constexpr Vector3 get_one() { return Vector3(1.0f, 1.0f, 1.0f); }
    static constexpr Vector3 get_forward() { return Vector3(0.0f, 0.0f, 1.0f); }
    static constexpr Vector3 get_back() { return Vector3(0.0f, 0.0f, -1.0f); }
    static constexpr Vector3 get_up() { return Vector3(0.0f, 1.0f, 0.0f); }
    static constexpr Vector3 get_down() { return Vector3(0.0f, -1.0f, 0.0f); }
    static constexpr Vector3 get_left() { return Vector3(-1.0f, 0.0f, 0.0f); }
    static constexpr Vector3 get_right() { return Vector3(1.0f, 0.0f, 0.0f); }

    // t clamped to [0, 1] first; a NaN t gives NaN components.
    static Vector3 Lerp(const Vector3 a, const Vector3 b, const float t)
    {
        const float c = Mathf::Clamp01(t);
        return Vector3(a.x + (b.x - a.x) * c, a.y + (b.y - a.y) * c, a.z + (b.z - a.z) * c);
    }
    // Target itself once within reach (or at distance 0); a negative step
    // moves away, a NaN step gives NaN components.
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);
    // Divides by the length (once computed), or gives zero when the length is
    // not above kNormalizeThreshold.
    static Vector3 Normalize(const Vector3 v)
    {
        const float length = Magnitude(v);
        if (length > kNormalizeThreshold)
            return Vector3(v.x / length, v.y / length, v.z / length);
        return get_zero();
    }
    Vector3 get_normalized() const { return Normalize(*this); }
    static float Magnitude(const Vector3 v) { return __builtin_sqrtf(SqrMagnitude(v)); }
    float get_magnitude() const { return Magnitude(*this); }
    static float SqrMagnitude(const Vector3 v) { return (v.x * v.x + v.y * v.y) + v.z * v.z; }
    float get_sqrMagnitude() const { return SqrMagnitude(*this); }
    static float Dot(const Vector3 a, const Vector3 b) { return (a.x * b.x + a.y * b.y) + a.z * b.z; }
    static float Distance(const Vector3 a, const Vector3 b) { return Magnitude(op_Subtraction(a, b)); }
    // Per component Mathf.Min / Mathf.Max (a NaN in a gives b's component).
    static Vector3 Min(Vector3 a, Vector3 b);
    static Vector3 Max(Vector3 a, Vector3 b);

    static Vector3 op_Addition(const Vector3 a, const Vector3 b) { return Vector3(a.x + b.x, a.y + b.y, a.z + b.z); }
    static Vector3 op_Subtraction(const Vector3 a, const Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
    static Vector3 op_Multiply(const Vector3 a, const float d) { return Vector3(a.x * d, a.y * d, a.z * d); }
    static Vector3 op_Multiply(const float d, const Vector3 a) { return Vector3(a.x * d, a.y * d, a.z * d); }
    static Vector3 op_Division(const Vector3 a, const float d) { return Vector3(a.x / d, a.y / d, a.z / d); }
    static bool op_Equality(const Vector3 a, const Vector3 b)
    {
        return SqrMagnitude(op_Subtraction(a, b)) < kEqualityThreshold;
    }
    // Not the negation of op_Equality: a NaN component makes both false.
    static bool op_Inequality(const Vector3 a, const Vector3 b)
    {
        return SqrMagnitude(op_Subtraction(a, b)) >= kEqualityThreshold;
    }

    // True only for a boxed Vector3 whose components are equal by the
    // runtime's float equality (NaN equals NaN).
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    // The components boxed as floats through DerozString::Format.
    System::String* ToString() const;

    Vector3 operator+(const Vector3 b) const { return op_Addition(*this, b); }
    Vector3 operator-(const Vector3 b) const { return op_Subtraction(*this, b); }
    Vector3 operator*(const float d) const { return op_Multiply(*this, d); }
    Vector3 operator/(const float d) const { return op_Division(*this, d); }
};

inline Vector3 operator*(const float d, const Vector3 a)
{
    return Vector3::op_Multiply(d, a);
}
} // namespace DerozEngine
