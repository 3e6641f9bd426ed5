#pragma once

#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Math/Vector3.h"

namespace DerozEngine
{
// A plane by unit normal and distance: p lies on it when normal . p + distance = 0.
struct Plane
{
    Vector3 m_Normal;
    float m_Distance;

    Plane() = default;
    // The plane through point facing direction. The distance uses the
    // normalised normal, so that a direction of any length gives a plane
    // through the point.
    Plane(Vector3 direction, Vector3 point);

    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    // Distance along the ray to the plane in enter; false for a parallel ray
    // (enter 0) and for a plane behind the origin (enter negative).
    bool Raycast(Ray ray, float& enter) const;
};
} // namespace DerozEngine
