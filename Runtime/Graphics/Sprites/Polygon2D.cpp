/*
 * Holds closed point paths and fills them from a caller's points, an ellipse or a sprite's
 * outline. The two generators empty the list first, so a run that yields nothing leaves no paths
 * instead of the old ones.
 */
#include "Runtime/Graphics/Sprites/Polygon2D.h"

#include <cmath>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

Polygon2D::Polygon2D()
{
    Reset();
}

void Polygon2D::Reset()
{
    SetPathCount(1);
    Path& path = m_Paths[0];
    // SetPathCount keeps the points of a first path that already exists, so they must go before
    // the square is added.
    path.clear_dealloc();
    path.reserve(4);
    path.push_back(Vector2f(-1.0f, -1.0f));
    path.push_back(Vector2f(-1.0f, 1.0f));
    path.push_back(Vector2f(1.0f, 1.0f));
    path.push_back(Vector2f(1.0f, -1.0f));
}

size_t Polygon2D::GetTotalPointCount() const
{
    size_t total = 0;
    for (const Path& path : m_Paths)
        total += path.size();
    return total;
}

void Polygon2D::SetPathCount(const size_t count)
{
    m_Paths.resize(count, Path(MemoryLabel::DynamicArray));
}

bool Polygon2D::SetPath(const int index, const Path& points)
{
    // Index 0 may create the path; index 1 on an empty polygon falls through to the bounds error.
    if (index == 0 && m_Paths.empty())
    {
        SetPathCount(1);
    }
    else if (index < 0 || size_t(index) >= m_Paths.size())
    {
        ErrorString("Failed setting path. Index is out of bounds.");
        return false;
    }
    Path& path = m_Paths[size_t(index)];
    // A path of this polygon handed back to itself would be read while it is overwritten.
    if (&path != &points)
        path.assign(points.begin(), points.end());
    return true;
}

void Polygon2D::GenerateNGon(const int pointCount, const Vector2f& scale, const Vector2f& offset)
{
    m_Paths.clear();
    if (pointCount <= 0)
        return;
    SetPathCount(1);
    Path& path = m_Paths[0];
    path.resize_uninitialized(size_t(pointCount));
    // The angle accumulates in single precision, as stored shapes expect.
    const float step = 6.2831855f / float(pointCount);
    float angle = 0.0f;
    for (int k = 0; k < pointCount; ++k)
    {
        path[size_t(k)] = Vector2f(offset.x + scale.x * std::cos(angle), offset.y + scale.y * std::sin(angle));
        angle += step;
    }
}

bool Polygon2D::GenerateFromSprite(Sprite& sprite, const Vector2f& offset, const int alphaTolerance,
                                   const bool holeDetection, const float detail)
{
    m_Paths.clear();
    // Extrude is 0 and not negative, so the sprite's own m_Extrude is not used.
    sprite.GeneratePhysicsShape(alphaTolerance, holeDetection, 0, detail, m_Paths);
    if (offset.x != 0.0f || offset.y != 0.0f)
    {
        for (Path& path : m_Paths)
        {
            for (Vector2f& point : path)
                point = Vector2f(point.x + offset.x, point.y + offset.y);
        }
    }
    return !m_Paths.empty();
}
