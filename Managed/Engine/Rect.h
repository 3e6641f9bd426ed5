#pragma once

namespace DerozEngine
{
// A rectangle by its minimum corner and size, four 32-bit floats.
struct Rect
{
    float m_XMin;
    float m_YMin;
    float m_Width;
    float m_Height;
};
} // namespace DerozEngine
