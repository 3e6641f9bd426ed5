#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector3.h"

namespace System
{
class Object;
class String;
} // namespace System

namespace DerozEngine
{
// A rotation as four 32-bit floats (vector part x, y, z, scalar w); crosses
// to the engine by address as the engine's Quaternionf. A zeroed value is not
// the identity. Euler angles are degrees here and radians at the engine.
// There is no equality operator: callers use op_Inequality or Equals.
struct Quaternion
{
    float x;
    float y;
    float z;
    float w;

    static constexpr float kDegreesToRadians = 0.017453292f;
    static constexpr float kRadiansToDegrees = 57.29578f;
    // Dot products above this count as the same rotation.
    static constexpr float kSameRotationDot = 0.999999f;

    Quaternion() = default;
    constexpr Quaternion(const float inX, const float inY, const float inZ, const float inW)
        : x(inX), y(inY), z(inZ), w(inW)
    {
    }

    static constexpr Quaternion get_identity() { return Quaternion(0.0f, 0.0f, 0.0f, 1.0f); }
    static float Dot(const Quaternion a, const Quaternion b)
    {
        return ((a.x * b.x + a.y * b.y) + a.z * b.z) + a.w * b.w;
    }

    // Engine-side: angle in degrees about the axis (normalised by the engine).
    static Quaternion AngleAxis(float angle, Vector3 axis);
    static Quaternion Slerp(Quaternion a, Quaternion b, float t);
    static Quaternion Lerp(Quaternion a, Quaternion b, float t);
    static Quaternion Inverse(Quaternion rotation);
    Vector3 get_eulerAngles() const;
    void set_eulerAngles(Vector3 value);
    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(Vector3 euler);
    static Vector3 Internal_ToEulerRad(Quaternion rotation);
    static Quaternion Internal_FromEulerRad(Vector3 euler);

    // a x b applies b first, then a.
    static Quaternion op_Multiply(const Quaternion a, const Quaternion b)
    {
        return Quaternion(
            ((a.w * b.x + a.x * b.w) + a.y * b.z) - a.z * b.y, ((a.w * b.y + a.y * b.w) + a.z * b.x) - a.x * b.z,
            ((a.w * b.z + a.z * b.w) + a.x * b.y) - a.y * b.x, ((a.w * b.w - a.x * b.x) - a.y * b.y) - a.z * b.z);
    }
    // Rotates the point; the rotation is not normalised first.
    static Vector3 op_Multiply(const Quaternion q, const Vector3 p)
    {
        const float tx = q.x + q.x;
        const float ty = q.y + q.y;
        const float tz = q.z + q.z;
        const float xx = q.x * tx;
        const float yy = q.y * ty;
        const float zz = q.z * tz;
        const float xy = q.x * ty;
        const float xz = q.x * tz;
        const float yz = q.y * tz;
        const float wx = q.w * tx;
        const float wy = q.w * ty;
        const float wz = q.w * tz;
        return Vector3(((1.0f - (yy + zz)) * p.x + (xy - wz) * p.y) + (xz + wy) * p.z,
                       ((xy + wz) * p.x + (1.0f - (xx + zz)) * p.y) + (yz - wx) * p.z,
                       ((xz - wy) * p.x + (yz + wx) * p.y) + (1.0f - (xx + yy)) * p.z);
    }
    // True when the dot product is at most kSameRotationDot: q and -q differ,
    // and a NaN component gives false.
    static bool op_Inequality(const Quaternion a, const Quaternion b) { return Dot(a, b) <= kSameRotationDot; }

    // True only for a boxed Quaternion whose components are equal by the
    // runtime's float equality (NaN equals NaN).
    bool Equals(System::Object* other) const;
    int32_t GetHashCode() const;
    // The components boxed as floats through DerozString::Format.
    System::String* ToString() const;

    Quaternion operator*(const Quaternion b) const { return op_Multiply(*this, b); }
    Vector3 operator*(const Vector3 p) const { return op_Multiply(*this, p); }
};
} // namespace DerozEngine
