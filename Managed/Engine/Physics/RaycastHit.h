#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"

namespace DerozEngine
{
class Collider;

// One result of a 3D physics query, written whole in place by the query.
// Managed code only reads it.
struct RaycastHit
{
    Vector3 m_Point;
    Vector3 m_Normal;
    int32_t m_FaceID;
    float m_Distance;
    Vector2 m_UV;
    Collider* m_Collider; // null for a miss

    Vector3 get_point() const { return m_Point; }
    Vector3 get_normal() const { return m_Normal; }
    float get_distance() const { return m_Distance; }
    Collider* get_collider() const { return m_Collider; }
};
} // namespace DerozEngine
