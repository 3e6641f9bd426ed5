#pragma once

#include <cmath>

#include "Runtime/Physics2D/Solver/SolverSettings.h"

// Small value types of the solver core. Angles are radians.

inline bool SolverIsFinite(const float value)
{
    return std::isfinite(value);
}

struct SolverVec2
{
    float x;
    float y;

    SolverVec2() = default;
    constexpr SolverVec2(const float inX, const float inY) : x(inX), y(inY) {}

    void SetZero()
    {
        x = 0.0f;
        y = 0.0f;
    }
    void Set(const float inX, const float inY)
    {
        x = inX;
        y = inY;
    }

    SolverVec2 operator-() const { return SolverVec2(-x, -y); }
    void operator+=(const SolverVec2& v)
    {
        x += v.x;
        y += v.y;
    }
    void operator-=(const SolverVec2& v)
    {
        x -= v.x;
        y -= v.y;
    }
    void operator*=(const float s)
    {
        x *= s;
        y *= s;
    }

    float Length() const { return std::sqrt(x * x + y * y); }
    float LengthSquared() const { return x * x + y * y; }

    // Scales to unit length and answers the old length; a vector shorter than
    // kSolverEpsilon is left as it is and 0 is answered.
    float Normalize()
    {
        const float length = Length();
        if (length < kSolverEpsilon)
            return 0.0f;
        const float inverse = 1.0f / length;
        x *= inverse;
        y *= inverse;
        return length;
    }

    bool IsFinite() const { return SolverIsFinite(x) && SolverIsFinite(y); }
};

inline SolverVec2 operator+(const SolverVec2& a, const SolverVec2& b)
{
    return SolverVec2(a.x + b.x, a.y + b.y);
}
inline SolverVec2 operator-(const SolverVec2& a, const SolverVec2& b)
{
    return SolverVec2(a.x - b.x, a.y - b.y);
}
inline SolverVec2 operator*(const float s, const SolverVec2& a)
{
    return SolverVec2(s * a.x, s * a.y);
}
inline bool operator==(const SolverVec2& a, const SolverVec2& b)
{
    return a.x == b.x && a.y == b.y;
}
inline bool operator!=(const SolverVec2& a, const SolverVec2& b)
{
    return !(a == b);
}

inline float SolverDot(const SolverVec2& a, const SolverVec2& b)
{
    return a.x * b.x + a.y * b.y;
}
inline float SolverCross(const SolverVec2& a, const SolverVec2& b)
{
    return a.x * b.y - a.y * b.x;
}
// Vector crossed with a scalar: (s * v.y, -s * v.x).
inline SolverVec2 SolverCross(const SolverVec2& a, const float s)
{
    return SolverVec2(s * a.y, -s * a.x);
}
// Scalar crossed with a vector: (-s * v.y, s * v.x).
inline SolverVec2 SolverCross(const float s, const SolverVec2& a)
{
    return SolverVec2(-s * a.y, s * a.x);
}
// max(low, min(value, high)); a low bound above the high one wins.
inline float SolverClamp(const float value, const float low, const float high)
{
    const float upper = high < value ? high : value;
    return low < upper ? upper : low;
}
inline float SolverDistance(const SolverVec2& a, const SolverVec2& b)
{
    return (a - b).Length();
}
inline float SolverDistanceSquared(const SolverVec2& a, const SolverVec2& b)
{
    const SolverVec2 c = a - b;
    return SolverDot(c, c);
}
inline SolverVec2 SolverMin(const SolverVec2& a, const SolverVec2& b)
{
    return SolverVec2(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y);
}
inline SolverVec2 SolverMax(const SolverVec2& a, const SolverVec2& b)
{
    return SolverVec2(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y);
}
inline SolverVec2 SolverAbs(const SolverVec2& a)
{
    return SolverVec2(std::fabs(a.x), std::fabs(a.y));
}

struct SolverVec3
{
    float x;
    float y;
    float z;

    SolverVec3() = default;
    constexpr SolverVec3(const float inX, const float inY, const float inZ) : x(inX), y(inY), z(inZ) {}

    void SetZero()
    {
        x = 0.0f;
        y = 0.0f;
        z = 0.0f;
    }
    SolverVec3 operator-() const { return SolverVec3(-x, -y, -z); }
    void operator+=(const SolverVec3& v)
    {
        x += v.x;
        y += v.y;
        z += v.z;
    }
    void operator-=(const SolverVec3& v)
    {
        x -= v.x;
        y -= v.y;
        z -= v.z;
    }
    void operator*=(const float s)
    {
        x *= s;
        y *= s;
        z *= s;
    }
};

inline SolverVec3 operator+(const SolverVec3& a, const SolverVec3& b)
{
    return SolverVec3(a.x + b.x, a.y + b.y, a.z + b.z);
}
inline SolverVec3 operator-(const SolverVec3& a, const SolverVec3& b)
{
    return SolverVec3(a.x - b.x, a.y - b.y, a.z - b.z);
}
inline SolverVec3 operator*(const float s, const SolverVec3& a)
{
    return SolverVec3(s * a.x, s * a.y, s * a.z);
}
inline float SolverDot(const SolverVec3& a, const SolverVec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline SolverVec3 SolverCross(const SolverVec3& a, const SolverVec3& b)
{
    return SolverVec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// 2x2 matrix stored as two columns.
struct SolverMat22
{
    SolverVec2 ex;
    SolverVec2 ey;

    SolverMat22() = default;
    constexpr SolverMat22(const SolverVec2& c1, const SolverVec2& c2) : ex(c1), ey(c2) {}

    void SetZero()
    {
        ex.SetZero();
        ey.SetZero();
    }
    // The inverse; the zero matrix when the determinant is 0. Inline: every two-point
    // manifold takes one each step.
    SolverMat22 GetInverse() const
    {
        const float a = ex.x;
        const float b = ey.x;
        const float c = ex.y;
        const float d = ey.y;
        float det = a * d - b * c;
        if (det != 0.0f)
            det = 1.0f / det;
        SolverMat22 inverse;
        inverse.ex.x = det * d;
        inverse.ey.x = -det * b;
        inverse.ex.y = -det * c;
        inverse.ey.y = det * a;
        return inverse;
    }
    // x with A x = b by Cramer's rule; the zero vector when the determinant is 0.
    SolverVec2 Solve(const SolverVec2& b) const;
};

inline SolverVec2 SolverMul(const SolverMat22& a, const SolverVec2& v)
{
    return SolverVec2(a.ex.x * v.x + a.ey.x * v.y, a.ex.y * v.x + a.ey.y * v.y);
}

// 3x3 matrix stored as three columns.
struct SolverMat33
{
    SolverVec3 ex;
    SolverVec3 ey;
    SolverVec3 ez;

    SolverMat33() = default;
    constexpr SolverMat33(const SolverVec3& c1, const SolverVec3& c2, const SolverVec3& c3) : ex(c1), ey(c2), ez(c3) {}

    void SetZero()
    {
        ex.SetZero();
        ey.SetZero();
        ez.SetZero();
    }
    // Cramer's rule on the whole matrix; 0 when the determinant is 0.
    SolverVec3 Solve33(const SolverVec3& b) const;
    // Cramer's rule on the upper-left 2x2 block; 0 when its determinant is 0.
    SolverVec2 Solve22(const SolverVec2& b) const;
    // The inverse of the upper-left 2x2 block, third row and column zero.
    void GetInverse22(SolverMat33* out) const;
    // The inverse of the symmetric matrix from its upper triangle; the zero
    // matrix when the determinant is 0.
    void GetSymInverse33(SolverMat33* out) const;
};

inline SolverVec3 SolverMul(const SolverMat33& a, const SolverVec3& v)
{
    return v.x * a.ex + v.y * a.ey + v.z * a.ez;
}
inline SolverVec2 SolverMul22(const SolverMat33& a, const SolverVec2& v)
{
    return SolverVec2(a.ex.x * v.x + a.ey.x * v.y, a.ex.y * v.x + a.ey.y * v.y);
}

// A rotation as the sine and cosine of its angle.
struct SolverRot
{
    float s;
    float c;

    SolverRot() = default;
    explicit SolverRot(const float angle) { Set(angle); }

    void Set(const float angle)
    {
        s = std::sin(angle);
        c = std::cos(angle);
    }
    void SetIdentity()
    {
        s = 0.0f;
        c = 1.0f;
    }
    float GetAngle() const { return std::atan2(s, c); }
    SolverVec2 GetXAxis() const { return SolverVec2(c, s); }
    SolverVec2 GetYAxis() const { return SolverVec2(-s, c); }
};

// Rotates then translates.
struct SolverTransform
{
    SolverVec2 p;
    SolverRot q;

    SolverTransform() = default;
    SolverTransform(const SolverVec2& position, const SolverRot& rotation) : p(position), q(rotation) {}

    void SetIdentity()
    {
        p.SetZero();
        q.SetIdentity();
    }
    void Set(const SolverVec2& position, const float angle)
    {
        p = position;
        q.Set(angle);
    }
    bool IsFinite() const { return p.IsFinite() && SolverIsFinite(q.s) && SolverIsFinite(q.c); }
};

inline SolverVec2 SolverMul(const SolverRot& q, const SolverVec2& v)
{
    return SolverVec2(q.c * v.x - q.s * v.y, q.s * v.x + q.c * v.y);
}
// Inverse rotation of v.
inline SolverVec2 SolverMulT(const SolverRot& q, const SolverVec2& v)
{
    return SolverVec2(q.c * v.x + q.s * v.y, -q.s * v.x + q.c * v.y);
}
// q * r.
inline SolverRot SolverMul(const SolverRot& q, const SolverRot& r)
{
    SolverRot qr;
    qr.s = q.s * r.c + q.c * r.s;
    qr.c = q.c * r.c - q.s * r.s;
    return qr;
}
// transpose(q) * r.
inline SolverRot SolverMulT(const SolverRot& q, const SolverRot& r)
{
    SolverRot qr;
    qr.s = q.c * r.s - q.s * r.c;
    qr.c = q.c * r.c + q.s * r.s;
    return qr;
}
inline SolverVec2 SolverMul(const SolverTransform& t, const SolverVec2& v)
{
    return SolverVec2((t.q.c * v.x - t.q.s * v.y) + t.p.x, (t.q.s * v.x + t.q.c * v.y) + t.p.y);
}
inline SolverVec2 SolverMulT(const SolverTransform& t, const SolverVec2& v)
{
    const float px = v.x - t.p.x;
    const float py = v.y - t.p.y;
    return SolverVec2(t.q.c * px + t.q.s * py, -t.q.s * px + t.q.c * py);
}
// inverse(a) * b.
inline SolverTransform SolverMulT(const SolverTransform& a, const SolverTransform& b)
{
    SolverTransform c;
    c.q = SolverMulT(a.q, b.q);
    c.p = SolverMulT(a.q, b.p - a.p);
    return c;
}

// The motion of a body's centre of mass over one step, from the start
// fraction alpha0 of the step to its end.
struct SolverSweep
{
    SolverVec2 localCenter;
    SolverVec2 c0;
    SolverVec2 c;
    float a0;
    float a;
    float alpha0;

    // The transform at the fraction beta in [0, 1] between start and end.
    void GetTransform(SolverTransform* transform, const float beta) const
    {
        transform->p = (1.0f - beta) * c0 + beta * c;
        const float angle = (1.0f - beta) * a0 + beta * a;
        transform->q.Set(angle);
        transform->p -= SolverMul(transform->q, localCenter);
    }

    // Moves the start to the fraction alpha (alpha0 <= alpha < 1).
    void Advance(const float alpha)
    {
        const float beta = (alpha - alpha0) / (1.0f - alpha0);
        c0 += beta * (c - c0);
        a0 += beta * (a - a0);
        alpha0 = alpha;
    }

    // Shifts both angles by a whole number of turns so that a0 lies in [0, 2 pi).
    void Normalize()
    {
        constexpr float kTwoPi = 2.0f * kSolverPi;
        const float d = kTwoPi * std::floor(a0 / kTwoPi);
        a0 -= d;
        a -= d;
    }
};
