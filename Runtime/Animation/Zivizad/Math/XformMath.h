#pragma once

#include <algorithm>
#include <cstdint>

#include "Runtime/Animation/Zivizad/Math/QuaternionMath.h"

// Rotations of vectors, compositions and inverses of xform values, and the affine
// matrices that poses are converted to.
namespace zivizad::math
{
// Three basis columns (fourth component 0) and the translation column.
struct alignas(16) float4x4
{
    float4 c0, c1, c2, c3;
};

inline float4x4 MatrixIdentity()
{
    return {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f}};
}

// Cross product of the x, y, z parts; w is 0.
inline float4 Cross(const float4 a, const float4 b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

inline float Dot3(const float4 a, const float4 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline float Length3(const float4 v)
{
    return std::sqrt(Dot3(v, v));
}

// v turned by the unit quaternion q: v + q.w u + q.xyz x u with u = 2 (q.xyz x v). The
// fourth component of v is carried along.
inline float4 QuatRotate(const float4 q, const float4 v)
{
    const float4 u = Cross(q, v) * 2.0f;
    const float4 turned = v + q.w * u + Cross(q, u);
    return {turned.x, turned.y, turned.z, v.w};
}

inline float4 Divide(const float4 a, const float s)
{
    return {a.x / s, a.y / s, a.z / s, a.w / s};
}

// Component-wise a / b; a zero component of b gives 0 there instead of inf or NaN.
inline float4 DivideOrZero(const float4 a, const float4 b)
{
    return {b.x != 0.0f ? a.x / b.x : 0.0f, b.y != 0.0f ? a.y / b.y : 0.0f, b.z != 0.0f ? a.z / b.z : 0.0f,
            b.w != 0.0f ? a.w / b.w : 0.0f};
}

// The global transform of a child: parent composed with its local transform.
inline xform XformMul(const xform& parent, const xform& local)
{
    return {parent.t + QuatRotate(parent.q, parent.s * local.t), QuatNormalize(QuatMul(parent.q, local.q)),
            parent.s * local.s};
}

// The local transform of a child from its parent's and its own global transform.
inline xform XformInvMul(const xform& parent, const xform& global)
{
    const float4 inverseQ = QuatConj(parent.q);
    return {DivideOrZero(QuatRotate(inverseQ, global.t - parent.t), parent.s),
            QuatNormalize(QuatMul(inverseQ, global.q)), DivideOrZero(global.s, parent.s)};
}

// Rigid composition, scales ignored (the result has unit scale).
inline xform XformMulRigid(const xform& a, const xform& b)
{
    return {a.t + QuatRotate(a.q, b.t), QuatNormalize(QuatMul(a.q, b.q)), kUnitScale};
}

// Rigid inverse: q conjugated, t = rotate(conj(q), -t), unit scale.
inline xform XformInverseRigid(const xform& x)
{
    const float4 inverseQ = QuatConj(x.q);
    return {QuatRotate(inverseQ, -x.t), inverseQ, kUnitScale};
}

inline float4x4 XformToMatrix(const xform& x)
{
    const float4 q = x.q;
    const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    return {float4{1.0f - 2.0f * yy - 2.0f * zz, 2.0f * xy + 2.0f * wz, 2.0f * xz - 2.0f * wy, 0.0f} * x.s.x,
            float4{2.0f * xy - 2.0f * wz, 1.0f - 2.0f * xx - 2.0f * zz, 2.0f * yz + 2.0f * wx, 0.0f} * x.s.y,
            float4{2.0f * xz + 2.0f * wy, 2.0f * yz - 2.0f * wx, 1.0f - 2.0f * xx - 2.0f * yy, 0.0f} * x.s.z, x.t};
}

// The basis of m applied to v's x, y, z (the fourth component comes from the basis, 0).
inline float4 MatrixApplyBasis(const float4x4& m, const float4 v)
{
    return m.c0 * v.x + m.c1 * v.y + m.c2 * v.z;
}

inline float4x4 MatrixMul(const float4x4& parent, const float4x4& local)
{
    return {MatrixApplyBasis(parent, local.c0), MatrixApplyBasis(parent, local.c1), MatrixApplyBasis(parent, local.c2),
            parent.c3 + MatrixApplyBasis(parent, local.c3)};
}

// The local matrix of a child from its parent's and its own global matrix. A parent
// basis with |determinant| below 1e-6 counts as the identity.
inline float4x4 MatrixInvMul(const float4x4& parent, const float4x4& global)
{
    const float4 a = parent.c0, b = parent.c1, c = parent.c2;
    const float4 r0 = Cross(b, c);
    const float4 r1 = Cross(c, a);
    const float4 r2 = Cross(a, b);
    const float determinant = Dot3(a, r0);
    float4x4 inverse = MatrixIdentity();
    if (std::fabs(determinant) >= 0.000001f)
    {
        // Rows of the inverse are the cofactor vectors over the determinant; as columns:
        const float scale = 1.0f / determinant;
        inverse.c0 = float4{r0.x, r1.x, r2.x, 0.0f} * scale;
        inverse.c1 = float4{r0.y, r1.y, r2.y, 0.0f} * scale;
        inverse.c2 = float4{r0.z, r1.z, r2.z, 0.0f} * scale;
    }
    return {MatrixApplyBasis(inverse, global.c0), MatrixApplyBasis(inverse, global.c1),
            MatrixApplyBasis(inverse, global.c2), MatrixApplyBasis(inverse, global.c3 - parent.c3)};
}

// The rotation of the basis with columns x, y, z (orthonormal or not), by the largest-diagonal
// choice of the four quaternion forms, normalised.
inline float4 QuatFromBasis(const float4 x, const float4 y, const float4 z)
{
    float4 f;
    if (x.x >= 0.0f)
    {
        if (y.y + z.z >= 0.0f)
        {
            f = {y.z - z.y, z.x - x.z, x.y - y.x, 1.0f + x.x + y.y + z.z};
        }
        else
        {
            f = {1.0f + x.x - y.y - z.z, x.y + y.x, z.x + x.z, y.z - z.y};
        }
    }
    else if (y.y - z.z >= 0.0f)
    {
        f = {x.y + y.x, 1.0f - x.x + y.y - z.z, y.z + z.y, z.x - x.z};
    }
    else
    {
        f = {z.x + x.z, y.z + z.y, 1.0f - x.x - y.y + z.z, x.y - y.x};
    }
    return QuatNormalize(f);
}

inline constexpr float kPi = 3.1415927f;
inline constexpr float kTwoPi = 6.2831855f;

// std::trunc without the library call: floats of 2^23 and more are whole already, and the
// conversion through int32 truncates the rest (not-a-number passes through).
inline float TruncWhole(const float value)
{
    if (!(std::fabs(value) < 8388608.0f))
    {
        return value;
    }
    return static_cast<float>(static_cast<int32_t>(value));
}

// An angle in radians wrapped into [-pi, pi) by its magnitude, the sign kept.
inline float WrapAngle(const float angle)
{
    const float shifted = std::fabs(angle) + kPi;
    // Below a whole turn the quotient truncates to 0: the same value without the division.
    const float wrapped = shifted < kTwoPi ? shifted - kPi : shifted - TruncWhole(shifted / kTwoPi) * kTwoPi - kPi;
    return angle < 0.0f ? -wrapped : wrapped;
}

// Half of a wrapped angle, kept just inside a quarter turn so its cosine stays positive,
// in turns for SinTurns and CosTurns.
inline float HalfAngleTurns(const float angle)
{
    return std::clamp(WrapAngle(angle) * 0.5f, -1.5707954f, 1.5707954f) * 0.15915494f;
}

inline float Clamp01(const float value)
{
    return std::min(std::max(value, 0.0f), 1.0f);
}
} // namespace zivizad::math
