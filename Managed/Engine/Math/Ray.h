#pragma once

#include "Managed/Engine/Math/Vector3.h"

namespace DerozEngine
{
// An origin and a unit direction; crosses to the engine by address.
struct Ray
{
    Vector3 m_Origin;
    Vector3 m_Direction;

    Ray() = default;
    // The direction is normalised: one of length 1e-05 or less becomes zero.
    Ray(const Vector3 origin, const Vector3 direction) : m_Origin(origin), m_Direction(direction.get_normalized()) {}

    Vector3 get_origin() const { return m_Origin; }
    Vector3 get_direction() const { return m_Direction; }
    // Not clamped: a negative distance lies behind the origin.
    Vector3 GetPoint(const float distance) const
    {
        return Vector3::op_Addition(m_Origin, Vector3::op_Multiply(m_Direction, distance));
    }
    // Origin and direction boxed as Vector3 values (each in its own text form)
    // through DerozString::Format.
    System::String* ToString() const;
};
} // namespace DerozEngine
