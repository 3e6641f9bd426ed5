#pragma once

#include "Runtime/Core/Math/Vector3f.h"

// A plane as normal and d: the signed distance of a point p is
// dot(normal, p) + d, and the kept side ("inside") is distance >= 0. Arrays of
// planes are contiguous runs of four floats (nx, ny, nz, d).
struct Plane
{
    Vector3f normal;
    float d;

    Plane() = default;
    constexpr Plane(const Vector3f& planeNormal, const float distance) : normal(planeNormal), d(distance) {}

    float GetDistanceToPoint(const Vector3f& point) const { return Dot(normal, point) + d; }

    // Divides all four components by the length of the normal.
    void Normalize()
    {
        const float length = Magnitude(normal);
        const float inverse = 1.0f / length;
        normal = normal * inverse;
        d *= inverse;
    }
};

static_assert(sizeof(Plane) == 4 * sizeof(float));
