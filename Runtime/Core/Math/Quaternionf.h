/*
 * Holds a quaternion as four floats and supplies the arithmetic for composing, blending and
 * normalising rotations. The operators are plain component arithmetic except the quaternion
 * product, which composes two rotations. None of them renormalises, so a caller that adds, scales
 * or chains many products has to call Normalize itself.
 */
#pragma once

#include <cmath>

struct Quaternionf
{
    float x;
    float y;
    float z;
    float w;

    // Leaves all four components uninitialised; use identity() for a rotation that does nothing.
    Quaternionf() = default;
    constexpr Quaternionf(const float inX, const float inY, const float inZ, const float inW)
        : x(inX), y(inY), z(inZ), w(inW)
    {
    }

    static constexpr Quaternionf identity() { return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f); }

    // Indexes 0 to 3 as x, y, z, w by stepping from x, so the four fields must stay adjacent and
    // in this order. The index is not checked.
    float& operator[](const int i) { return (&x)[i]; }
    const float& operator[](const int i) const { return (&x)[i]; }

    Quaternionf operator+(const Quaternionf& o) const { return Quaternionf(x + o.x, y + o.y, z + o.z, w + o.w); }
    Quaternionf operator-(const Quaternionf& o) const { return Quaternionf(x - o.x, y - o.y, z - o.z, w - o.w); }
    Quaternionf operator-() const { return Quaternionf(-x, -y, -z, -w); }
    Quaternionf operator*(const float s) const { return Quaternionf(x * s, y * s, z * s, w * s); }
    Quaternionf operator/(const float s) const { return Quaternionf(x / s, y / s, z / s, w / s); }
    // Exact comparison by component: q and -q describe the same rotation yet compare unequal.
    bool operator==(const Quaternionf& o) const { return x == o.x && y == o.y && z == o.z && w == o.w; }

    // Hamilton product: (a * b) applies b first, then a.
    Quaternionf operator*(const Quaternionf& b) const
    {
        return Quaternionf(w * b.x + x * b.w + y * b.z - z * b.y, w * b.y + y * b.w + z * b.x - x * b.z,
                           w * b.z + z * b.w + x * b.y - y * b.x, w * b.w - x * b.x - y * b.y - z * b.z);
    }

    // Serialized as "Quaternionf".
    static const char* GetTypeString() { return "Quaternionf"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.AddMetaFlag(0x200000); // value-type node
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(z, "z");
        transfer.Transfer(w, "w");
    }
};

inline float Dot(const Quaternionf& a, const Quaternionf& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}

inline float Magnitude(const Quaternionf& q)
{
    return std::sqrt(Dot(q, q));
}

// A zero quaternion divides 0 by 0 and gives NaN components.
inline Quaternionf Normalize(const Quaternionf& q)
{
    return q / Magnitude(q);
}

// Equals the inverse rotation only when q has unit length.
inline Quaternionf Conjugate(const Quaternionf& q)
{
    return Quaternionf(-q.x, -q.y, -q.z, q.w);
}
