#pragma once

#include <cstddef>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Graphics/Sprites/SpritePaths.h"

class Sprite;

// The point data of a 2D polygon shape: closed paths of points (the last
// point connects to the first; orientation as given).
class Polygon2D
{
public:
    using Path = SpritePath;
    using PathList = SpritePathList;

    // One path, the square (-1, -1), (-1, 1), (1, 1), (1, -1).
    Polygon2D();
    void Reset();

    size_t GetPathCount() const { return m_Paths.size(); }
    const Path& GetPath(size_t index) const { return m_Paths[index]; }
    const PathList& GetPaths() const { return m_Paths; }
    size_t GetTotalPointCount() const;
    // Grows with empty paths or drops paths from the end.
    void SetPathCount(size_t count);
    void Clear() { m_Paths.clear(); }

    // Path index receives a copy of the points; index 0 on an empty polygon
    // adds the path. Other indices out of range log an error and change
    // nothing (false).
    bool SetPath(int index, const Path& points);

    // One path of pointCount points on the ellipse of the given scale around
    // offset, counter-clockwise from angle 0. pointCount must be positive.
    void GenerateNGon(int pointCount, const Vector2f& scale, const Vector2f& offset);

    // The sprite's outline (in its local units), shifted by offset. True
    // when it left at least one path.
    bool GenerateFromSprite(Sprite& sprite, const Vector2f& offset, int alphaTolerance, bool holeDetection,
                            float detail);

    static const char* GetTypeString() { return "Polygon2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }

private:
    PathList m_Paths;
};
