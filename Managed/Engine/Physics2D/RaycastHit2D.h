#pragma once

#include "Managed/Engine/Math/Vector2.h"

namespace DerozEngine
{
class Collider2D;
class Rigidbody2D;
class Transform;

// One result of a 2D physics query, written whole in place by the query.
// Managed code only reads it; a null collider stands for a miss.
struct RaycastHit2D
{
    Vector2 m_Centroid;
    Vector2 m_Point;
    Vector2 m_Normal;
    float m_Distance;
    float m_Fraction;
    Collider2D* m_Collider;

    Vector2 get_point() const { return m_Point; }
    Vector2 get_normal() const { return m_Normal; }
    float get_fraction() const { return m_Fraction; }
    Collider2D* get_collider() const { return m_Collider; }
    // The collider's body while the collider is alive, else null.
    Rigidbody2D* get_rigidbody() const;
    // The body's transform, else the live collider's, else null: a collider
    // on a child object answers its body's transform.
    Transform* get_transform() const;
};
} // namespace DerozEngine
