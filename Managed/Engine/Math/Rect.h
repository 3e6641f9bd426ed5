#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"

namespace System
{
class Object;
class String;
} // namespace System

namespace DerozEngine
{
struct Vector3;

// A rectangle by its minimum corner and size, four 32-bit floats; crosses to
// the engine by address as the engine's Rectf. The maximum edges are derived;
// a negative size stays as set (only OrderMinMax and Overlaps with
// allowInverse normalise it).
struct Rect
{
    float m_XMin;
    float m_YMin;
    float m_Width;
    float m_Height;

    Rect() = default;
    constexpr Rect(const float x, const float y, const float width, const float height)
        : m_XMin(x), m_YMin(y), m_Width(width), m_Height(height)
    {
    }

    static Rect MinMaxRect(const float xmin, const float ymin, const float xmax, const float ymax)
    {
        return Rect(xmin, ymin, xmax - xmin, ymax - ymin);
    }

    float get_x() const { return m_XMin; }
    float get_xMin() const { return m_XMin; }
    float get_y() const { return m_YMin; }
    float get_yMin() const { return m_YMin; }
    float get_width() const { return m_Width; }
    float get_height() const { return m_Height; }
    float get_xMax() const { return m_Width + m_XMin; }
    float get_yMax() const { return m_Height + m_YMin; }
    // Moves the left edge alone; the width is kept, so the right edge moves.
    void set_x(const float value) { m_XMin = value; }
    void set_y(const float value) { m_YMin = value; }
    void set_width(const float value) { m_Width = value; }
    void set_height(const float value) { m_Height = value; }
    // Moves the left edge while the right edge stays.
    void set_xMin(const float value)
    {
        m_Width = (m_Width + m_XMin) - value;
        m_XMin = value;
    }
    void set_yMin(const float value)
    {
        m_Height = (m_Height + m_YMin) - value;
        m_YMin = value;
    }
    void set_xMax(const float value) { m_Width = value - m_XMin; }
    void set_yMax(const float value) { m_Height = value - m_YMin; }

    Vector2 get_position() const { return Vector2(m_XMin, m_YMin); }
    void set_position(const Vector2 value)
    {
        m_XMin = value.x;
        m_YMin = value.y;
    }
    Vector2 get_size() const { return Vector2(m_Width, m_Height); }
    void set_size(const Vector2 value)
    {
        m_Width = value.x;
        m_Height = value.y;
    }
    Vector2 get_center() const { return Vector2(m_XMin + m_Width * 0.5f, m_YMin + m_Height * 0.5f); }
    Vector2 get_min() const { return Vector2(m_XMin, m_YMin); }
    Vector2 get_max() const { return Vector2(m_XMin + m_Width, m_YMin + m_Height); }

    // Half-open: the minimum edges are inside, the maximum edges outside; a
    // NaN or a non-positive size contains nothing.
    bool Contains(const Vector2 point) const { return ContainsXY(point.x, point.y); }
    bool Contains(Vector3 point) const;
    // Non-negative size covering the same area; NaN fields stay as they are.
    static Rect OrderMinMax(Rect rect);
    // Strict on every edge: rectangles that only touch do not overlap.
    bool Overlaps(Rect other) const;
    bool Overlaps(Rect other, bool allowInverse) const;

    // Plain float comparison of all four fields: NaN is never equal.
    static bool op_Equality(const Rect a, const Rect b)
    {
        return a.m_XMin == b.m_XMin && a.m_YMin == b.m_YMin && a.m_Width == b.m_Width && a.m_Height == b.m_Height;
    }
    static bool op_Inequality(const Rect a, const Rect b)
    {
        return a.m_XMin != b.m_XMin || a.m_YMin != b.m_YMin || a.m_Width != b.m_Width || a.m_Height != b.m_Height;
    }

    // True only for a boxed Rect whose fields are equal by the runtime's
    // float equality (NaN equals NaN).
    bool Equals(System::Object* other) const;
    // Terms in the order x, width, y, height.
    int32_t GetHashCode() const;
    // x, y, width and height boxed as floats through DerozString::Format.
    System::String* ToString() const;

private:
    bool ContainsXY(const float px, const float py) const
    {
        return px >= m_XMin && px < m_XMin + m_Width && py >= m_YMin && py < m_YMin + m_Height;
    }
};
} // namespace DerozEngine
