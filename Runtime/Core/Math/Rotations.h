#pragma once

#include <cmath>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct Matrix3x3f;
struct Matrix4x4f;

// Order in which the three axis rotations are applied to a vector.
enum RotationOrder
{
    kOrderXYZ = 0,
    kOrderXZY = 1,
    kOrderYZX = 2,
    kOrderYXZ = 3,
    kOrderZXY = 4,
    kOrderZYX = 5,
};

// For unit quaternions; the 4x4 form has no translation.
void QuaternionToMatrix(const Quaternionf& q, Matrix4x4f& m);
void QuaternionToMatrix3x3(const Quaternionf& q, Matrix3x3f& m);
Quaternionf MatrixToQuaternion(const Matrix3x3f& m);
// v rotated by the unit quaternion q: the matrix of QuaternionToMatrix times v.
Vector3f RotateVectorByQuat(const Quaternionf& q, const Vector3f& v);

// The rotation matrix of a unit quaternion, worked out once to rotate many
// vectors; Apply gives RotateVectorByQuat's result bit for bit.
struct QuaternionRotation
{
    explicit QuaternionRotation(const Quaternionf& q)
    {
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        m00 = 1.0f - (yy + zz);
        m01 = xy - wz;
        m02 = xz + wy;
        m10 = xy + wz;
        m11 = 1.0f - (xx + zz);
        m12 = yz - wx;
        m20 = xz - wy;
        m21 = yz + wx;
        m22 = 1.0f - (xx + yy);
    }

    Vector3f Apply(const Vector3f& v) const
    {
        return Vector3f(m00 * v.x + m01 * v.y + m02 * v.z, m10 * v.x + m11 * v.y + m12 * v.z,
                        m20 * v.x + m21 * v.y + m22 * v.z);
    }

    float m00, m01, m02, m10, m11, m12, m20, m21, m22;
};
// angle in radians about a unit axis.
Quaternionf AxisAngleToQuaternion(const Vector3f& axis, float angle);
Quaternionf MatrixToQuaternion(const Matrix4x4f& m);

// Angles in radians; the result is Ry x Rx x Rz.
Matrix3x3f EulerToMatrix(const Vector3f& angles);
// (0, 0, 0, 0) for an order outside 0 to 5.
Quaternionf EulerToQuaternion(const Vector3f& angles, int order);
// Angles in about [-0.0001, 6.2830853]; order must be 0 to 5.
Vector3f QuaternionToEuler(const Quaternionf& q, int order);

// False (identity written) for a degenerate forward or up; false without
// writing when the basis comes out skewed.
bool LookRotationToMatrix(const Vector3f& forward, const Vector3f& up, Matrix3x3f& out);
bool LookRotationToQuaternion(const Vector3f& forward, const Vector3f& up, Quaternionf& out);

// Shortest arc; the normalised blend when the two are within about 18 degrees.
// Inline: the 2D bodies' interpolation runs it for every body every frame.
[[gnu::always_inline]] inline Quaternionf Slerp(const Quaternionf& a, const Quaternionf& b, const float t)
{
    Quaternionf to = b;
    float d = Dot(a, b);
    if (d < 0.0f)
    {
        to = -to;
        d = -d;
    }

    if (d < 0.95f)
    {
        const float angle = std::acos(d);
        return (a * std::sin((1.0f - t) * angle) + to * std::sin(t * angle)) / std::sin(angle);
    }

    return Normalize(a + (to - a) * t);
}
