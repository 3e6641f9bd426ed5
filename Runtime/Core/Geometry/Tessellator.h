#pragma once

struct TESStesselator;

// Triangulates closed 2D contours with libtess2. One instance per
// triangulation; not thread-safe, but separate instances may run on separate
// threads.
class Tessellator
{
public:
    Tessellator();
    ~Tessellator();
    Tessellator(const Tessellator&) = delete;
    Tessellator& operator=(const Tessellator&) = delete;

    // False when the library could not create its state (out of memory).
    bool IsValid() const { return m_Tess != nullptr; }

    // Adds one closed contour of count points; each point is two floats (x, y)
    // at the start of a record strideBytes long. Contours of fewer than one
    // point add nothing.
    void AddContour(const void* points, int count, int strideBytes);

    // Triangulates the contours added so far under the nonzero winding rule.
    // No contours give no triangles; false (and no triangles) on failure.
    bool TriangulateNonZero();

    // Cuts the contours into convex polygons of at most maxVertices (3 to 8)
    // under the odd winding rule: contours inside others become holes. Each
    // element holds maxVertices indices, unused ones -1.
    bool TessellateConvexOdd(int maxVertices);
    int GetElementCount() const { return m_TriangleCount; }

    // Output of the last successful triangulation: triangle count, three
    // vertex indices per triangle, two floats per vertex.
    int GetTriangleCount() const { return m_TriangleCount; }
    const int* GetIndices() const { return m_Indices; }
    const float* GetVertices() const { return m_Vertices; }

private:
    TESStesselator* m_Tess;
    int m_ContourCount;
    int m_TriangleCount;
    const int* m_Indices;
    const float* m_Vertices;
};
