#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector3.h"

namespace System
{
class Object;
class String;
} // namespace System

namespace DerozEngine
{
// An axis-aligned box by centre and half sizes; crosses to the engine as its
// box of centre and extent, the same two vectors in the same order.
struct Bounds
{
    Vector3 m_Center;
    Vector3 m_Extent;

    // The (centre, size) constructor.
    static Bounds FromCenterSize(const Vector3& center, const Vector3& size);

    Vector3 get_center() const { return m_Center; }
    void set_center(const Vector3& value) { m_Center = value; }
    Vector3 get_size() const;
    void set_size(const Vector3& value);
    Vector3 get_extents() const { return m_Extent; }
    void set_extents(const Vector3& value) { m_Extent = value; }
    Vector3 get_min() const;
    Vector3 get_max() const;

    void SetMinMax(const Vector3& minimum, const Vector3& maximum);
    // Grows the box to hold the point.
    void IncludePoint(const Vector3& point);

    int32_t GetHashCode() const;
    // Exact per component (NaN equals NaN); false unless other is a boxed Bounds.
    bool Equals(System::Object* other) const;
    // Centres and extents each within the Vector3 tolerance.
    static bool op_Equality(const Bounds& left, const Bounds& right);
    static bool op_Inequality(const Bounds& left, const Bounds& right) { return !op_Equality(left, right); }
    System::String* ToString() const;
};
} // namespace DerozEngine
