/*
 * Feeds 2D contours to one libtess2 tessellator and keeps raw pointers into its output. Contours
 * go in first, then one of the two cutting calls runs. Both calls write the same result fields, so
 * the later one replaces what the earlier one left. The output arrays belong to the tessellator
 * and must not be used after it is deleted.
 */
#include "Runtime/Core/Geometry/Tessellator.h"

#include "Runtime/Core/Geometry/Tess2.h"
#include "Runtime/Core/Logging/LogMessage.h"

Tessellator::Tessellator()
    : m_Tess(tessNewTess(nullptr)), m_ContourCount(0), m_TriangleCount(0), m_Indices(nullptr), m_Vertices(nullptr)
{
    if (m_Tess == nullptr)
        ErrorString("Failed to create a polygon tessellator.");
}

Tessellator::~Tessellator()
{
    if (m_Tess != nullptr)
        tessDeleteTess(m_Tess);
}

void Tessellator::AddContour(const void* const points, const int count, const int strideBytes)
{
    if (m_Tess == nullptr || points == nullptr || count < 1)
        return;
    tessAddContour(m_Tess, 2, points, strideBytes, count);
    // Counted here so that the cutting calls can tell an empty input from a library failure.
    ++m_ContourCount;
}

bool Tessellator::TriangulateNonZero()
{
    // Cleared before any return, so a failed or empty run leaves count 0 and null pointers.
    m_TriangleCount = 0;
    m_Indices = nullptr;
    m_Vertices = nullptr;
    if (m_Tess == nullptr)
        return false;
    // The library reports failure when it was given nothing.
    if (m_ContourCount == 0)
        return true;
    if (tessTesselate(m_Tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr) == 0)
        return false;
    m_TriangleCount = tessGetElementCount(m_Tess);
    m_Indices = tessGetElements(m_Tess);
    m_Vertices = tessGetVertices(m_Tess);
    // Callers loop up to the count, so it drops to 0 when an array is missing.
    if (m_TriangleCount < 0 || (m_TriangleCount > 0 && (m_Indices == nullptr || m_Vertices == nullptr)))
        m_TriangleCount = 0;
    return true;
}

bool Tessellator::TessellateConvexOdd(const int maxVertices)
{
    m_TriangleCount = 0;
    m_Indices = nullptr;
    m_Vertices = nullptr;
    if (m_Tess == nullptr || maxVertices < 3)
        return false;
    if (m_ContourCount == 0)
        return true;
    if (tessTesselate(m_Tess, TESS_WINDING_ODD, TESS_POLYGONS, maxVertices, 2, nullptr) == 0)
        return false;
    // Counts polygons here, not triangles; element i starts at index i * maxVertices.
    m_TriangleCount = tessGetElementCount(m_Tess);
    m_Indices = tessGetElements(m_Tess);
    m_Vertices = tessGetVertices(m_Tess);
    if (m_TriangleCount < 0 || (m_TriangleCount > 0 && (m_Indices == nullptr || m_Vertices == nullptr)))
        m_TriangleCount = 0;
    return true;
}
