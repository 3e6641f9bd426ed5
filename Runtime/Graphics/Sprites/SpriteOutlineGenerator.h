#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"

struct ColorRGBA32;
struct Rectf;

// One outline point with the working data of the edge-collapse simplifier.
struct OutlineVertex
{
    float x;
    float y;
    float nx;
    float ny;
    int side;              // +1: removable by cutting it off; -1: by moving its neighbours
    float accumulatedCost; // cost already spent on collapses next to it
    float cost;            // cost of removing it; negative: not removable
    float move;            // distance its neighbours move along their normals (side -1)
};
static_assert(sizeof(OutlineVertex) == 32, "the tessellator reads points with a 32-byte stride");

// A closed outline in corner coordinates of its pixel block (x right, y down).
class SpriteOutline
{
public:
    static constexpr int kOuter = '+';
    static constexpr int kHole = '-';

    SpriteOutline();
    // A traced contour: the initial simplification moves its points by offset
    // along their normals; the result is kept as the saved points.
    SpriteOutline(const dynamic_array<Vector2f>& contour, int clipWidth, int clipHeight, int sign, float area,
                  float offset);

    // Resets the points to the saved ones and reduces them towards
    // (1 - detail) of their count: mode 1 collapses edges and clips outer
    // outlines to their bounds, other modes keep the farthest points.
    void Simplify(int mode, float detail);
    void SetClipSize(int width, int height);
    void UpdateBounds();

    int GetSign() const { return m_Sign; }
    float GetArea() const { return m_Area; }
    float GetMinX() const { return m_MinX; }
    float GetMinY() const { return m_MinY; }
    float GetMaxX() const { return m_MaxX; }
    float GetMaxY() const { return m_MaxY; }
    dynamic_array<OutlineVertex>& GetPoints() { return m_Points; }
    const dynamic_array<OutlineVertex>& GetPoints() const { return m_Points; }
    dynamic_array<OutlineVertex>& GetSavedPoints() { return m_SavedPoints; }

    // Segment A-B crosses an edge of the outline that shares no end with it.
    bool SegmentCrossesOutline(const Vector2f& a, const Vector2f& b) const;

private:
    void SimplifyInitial(float offset);
    void ComputeNormal(size_t index);
    void ComputeSide(size_t index);
    void ComputeCutCost(size_t index);
    void ComputeMoveCost(size_t index);
    bool CollapseCheapestVertex();
    int FindCheapestVertex() const;
    void SimplifyByFarthestPoints(int target);
    void ClipToBounds();

    dynamic_array<OutlineVertex> m_Points;
    int m_ClipWidth;
    int m_ClipHeight;
    int m_Sign;
    float m_Area;
    float m_MinX;
    float m_MinY;
    float m_MaxX;
    float m_MaxY;
    dynamic_array<OutlineVertex> m_SavedPoints;
    dynamic_array<int32_t> m_WorkList;
};

// Removes points within 1e-4 of the segment between their neighbours,
// including the first and the last point (closed outline).
void RemoveRedundantPoints(dynamic_array<OutlineVertex>& points);

// Traces the alpha of a pixel block into simplified outlines (outer
// boundaries '+' and holes '-') in corner coordinates of the block.
class SpriteOutlineGenerator
{
public:
    using OutlineList = std::vector<SpriteOutline, STLLabelAllocator<SpriteOutline, MemoryLabel::Sprites>>;

    // Pixels are w * h RGBA records, rows first. A pixel is solid when its
    // alpha exceeds alphaTolerance; extrude (0: none) grows the solid area by
    // that city-block distance. detail < 0 lets the generator choose. Bad
    // sizes or a failed allocation leave no outlines and log an error.
    void Generate(const ColorRGBA32* pixels, int width, int height, int alphaTolerance, bool detectHoles, int extrude,
                  int mode, float detail, float offset);

    size_t GetOutlineCount() const { return m_Outlines.size(); }
    const SpriteOutline& GetOutline(size_t index) const { return m_Outlines[index]; }
    // Outline index with its redundant points removed.
    SpriteOutline GetOutlineCopy(size_t index) const;
    // The union of the outlines' bounds (x, y, width, height); false when none.
    bool GetBounds(Rectf& bounds) const;
    // Triangles covering the outlines (nonzero winding); integer rounds every
    // coordinate. False (outputs empty) when tessellation fails or the
    // vertices do not fit 16-bit indices.
    bool Triangulate(dynamic_array<Vector2f>& vertices, dynamic_array<uint16_t>& indices, bool integer) const;

    void Clear() { m_Outlines.clear(); }

private:
    OutlineList m_Outlines;
};
