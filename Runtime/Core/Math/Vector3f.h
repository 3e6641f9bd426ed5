/*
 * Supplies the three-float vector and the free functions that the rotation, plane and matrix code
 * builds on. Operators and functions return new values, apart from +=, which changes its left
 * side. Lengths all come from Dot.
 */
#pragma once

#include <cmath>

struct Vector3f
{
    float x;
    float y;
    float z;

    // Leaves the components uninitialised.
    Vector3f() = default;
    constexpr Vector3f(const float inX, const float inY, const float inZ) : x(inX), y(inY), z(inZ) {}

    // Steps from x, so x, y and z must stay adjacent and in order; the index must be 0 to 2 and is
    // not checked.
    float& operator[](const int i) { return (&x)[i]; }
    const float& operator[](const int i) const { return (&x)[i]; }

    Vector3f operator+(const Vector3f& o) const { return Vector3f(x + o.x, y + o.y, z + o.z); }
    Vector3f operator-(const Vector3f& o) const { return Vector3f(x - o.x, y - o.y, z - o.z); }
    Vector3f operator-() const { return Vector3f(-x, -y, -z); }
    Vector3f operator*(const float s) const { return Vector3f(x * s, y * s, z * s); }
    Vector3f operator/(const float s) const { return Vector3f(x / s, y / s, z / s); }
    Vector3f& operator+=(const Vector3f& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    bool operator==(const Vector3f& o) const { return x == o.x && y == o.y && z == o.z; }

    // Serialized as "Vector3f".
    static const char* GetTypeString() { return "Vector3f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000); // value-type node
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
    }
};

inline float Dot(const Vector3f& a, const Vector3f& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Swapping the arguments negates the result; x cross y gives z.
inline Vector3f Cross(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Avoids the square root, which is enough for comparing lengths.
inline float SqrMagnitude(const Vector3f& v)
{
    return Dot(v, v);
}

inline float Magnitude(const Vector3f& v)
{
    return std::sqrt(Dot(v, v));
}

// A zero vector gives NaN components; NormalizeRobust returns (0, 1, 0) for it instead.
inline Vector3f Normalize(const Vector3f& v)
{
    return v / Magnitude(v);
}

inline Vector3f Abs(const Vector3f& v)
{
    return Vector3f(std::fabs(v.x), std::fabs(v.y), std::fabs(v.z));
}

// Works per component, so the result may equal neither input: (1, 5, 0) and (2, 3, 0) give (1, 3,
// 0). If either component is NaN, b's is taken.
inline Vector3f Min(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z);
}

inline Vector3f Max(const Vector3f& a, const Vector3f& b)
{
    return Vector3f(a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z);
}

// Treats components within 1e-5 of zero as zero; a vector with nothing left
// becomes (0, 1, 0) with inverse length 0.
Vector3f NormalizeRobust(const Vector3f& v, float& outInverseLength);
