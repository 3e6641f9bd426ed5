#pragma once

#include <cstdint>

namespace System
{
class Object;
class String;
} // namespace System

namespace DerozEngine
{
struct Vector3;

// Two 32-bit floats; crosses to the engine by address as the engine's
// Vector2f. All arithmetic is single precision in the order written.
struct Vector2
{
    float x;
    float y;

    // Lengths at or below this normalise to zero.
    static constexpr float kNormalizeThreshold = 1e-05f;
    // Compared with the squared length of a difference; the float nearest 1e-10.
    static constexpr float kEqualityThreshold = 9.99999944e-11f;

    Vector2() = default;
    constexpr Vector2(const float inX, const float inY) : x(inX), y(inY) {}

    // Index 0 is x, 1 is y; any other raises IndexOutOfRangeException.
    float get_Item(int32_t index) const;
    void set_Item(int32_t index, float value);

    static constexpr Vector2 get_zero() { return Vector2(0.0f, 0.0f); }
    static constexpr Vector2 get_one() { return Vector2(1.0f, 1.0f); }
    static constexpr Vector2 get_up() { return Vector2(0.0f, 1.0f); }
    static constexpr Vector2 get_down() { return Vector2(0.0f, -1.0f); }
    static constexpr Vector2 get_left() { return Vector2(-1.0f, 0.0f); }
    static constexpr Vector2 get_right() { return Vector2(1.0f, 0.0f); }

    // t clamped to [0, 1] first; a NaN t gives NaN components.
    static Vector2 Lerp(Vector2 a, Vector2 b, float t);
    static Vector2 Scale(const Vector2 a, const Vector2 b) { return Vector2(a.x * b.x, a.y * b.y); }
    // Divides by the length (once computed), or becomes zero when the length
    // is not above kNormalizeThreshold.
    void Normalize()
    {
        const float length = get_magnitude();
        if (length > kNormalizeThreshold)
        {
            x = x / length;
            y = y / length;
        }
        else
        {
            x = 0.0f;
            y = 0.0f;
        }
    }
    Vector2 get_normalized() const
    {
        Vector2 copy = *this;
        copy.Normalize();
        return copy;
    }
    float get_magnitude() const { return __builtin_sqrtf(x * x + y * y); }
    float get_sqrMagnitude() const { return x * x + y * y; }
    static float SqrMagnitude(const Vector2 a) { return a.x * a.x + a.y * a.y; }
    static float Dot(const Vector2 a, const Vector2 b) { return a.x * b.x + a.y * b.y; }
    // Degrees between the two directions; a zero vector gives 90.
    static float Angle(Vector2 from, Vector2 to);
    static float Distance(Vector2 a, Vector2 b);

    static Vector2 op_Addition(const Vector2 a, const Vector2 b) { return Vector2(a.x + b.x, a.y + b.y); }
    static Vector2 op_Subtraction(const Vector2 a, const Vector2 b) { return Vector2(a.x - b.x, a.y - b.y); }
    static Vector2 op_UnaryNegation(const Vector2 a) { return Vector2(-a.x, -a.y); }
    static Vector2 op_Multiply(const Vector2 a, const float d) { return Vector2(a.x * d, a.y * d); }
    static Vector2 op_Division(const Vector2 a, const float d) { return Vector2(a.x / d, a.y / d); }
    static bool op_Equality(const Vector2 a, const Vector2 b) { return DifferenceSquared(a, b) < kEqualityThreshold; }
    // Not the negation of op_Equality: a NaN component makes both false.
    static bool op_Inequality(const Vector2 a, const Vector2 b)
    {
        return DifferenceSquared(a, b) >= kEqualityThreshold;
    }
    // The z component is dropped; the other way it becomes 0.
    static Vector2 op_Implicit(Vector3 v);
    static Vector3 op_Implicit(Vector2 v);

    // True only for a boxed Vector2 whose components are equal by the
    // runtime's float equality (NaN equals NaN).
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    // The components boxed as floats through DerozString::Format.
    System::String* ToString() const;

    Vector2 operator+(const Vector2 b) const { return op_Addition(*this, b); }
    Vector2 operator-(const Vector2 b) const { return op_Subtraction(*this, b); }
    Vector2 operator-() const { return op_UnaryNegation(*this); }
    Vector2 operator*(const float d) const { return op_Multiply(*this, d); }
    Vector2 operator/(const float d) const { return op_Division(*this, d); }

private:
    static float DifferenceSquared(const Vector2 a, const Vector2 b)
    {
        const float dx = a.x - b.x;
        const float dy = a.y - b.y;
        return dx * dx + dy * dy;
    }
};
} // namespace DerozEngine
