#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Core/Geometry/Tess2.h"
#include "Runtime/Core/Geometry/Tessellator.h"

namespace
{
struct TessPoint
{
    float x, y;
};

// Signed area of triangle t of the output (positive: counter-clockwise with y up).
float TessTriangleArea(const float* vertices, const int* indices, int t)
{
    const float* a = vertices + 2 * indices[3 * t];
    const float* b = vertices + 2 * indices[3 * t + 1];
    const float* c = vertices + 2 * indices[3 * t + 2];
    return 0.5f * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

// Sum of triangle areas; no triangle may have the opposite orientation of the
// others (slivers of zero area are allowed).
float TessTotalArea(const Tessellator& tess)
{
    float total = 0.0f;
    float sign = 0.0f;
    for (int t = 0; t < tess.GetTriangleCount(); ++t)
    {
        const float area = TessTriangleArea(tess.GetVertices(), tess.GetIndices(), t);
        if (sign == 0.0f && area != 0.0f)
            sign = area < 0.0f ? -1.0f : 1.0f;
        EXPECT_GE(area * sign, 0.0f) << "triangle " << t;
        total += std::fabs(area);
    }
    return total;
}
} // namespace

// The engine's own declarations of the library calls, used directly: creating,
// adding a contour with a record stride, triangulating, reading elements and
// vertices, deleting.
TEST(Tess2Interface, DeclaredCallsTriangulateASquare)
{
    TESStesselator* tess = tessNewTess(nullptr);
    ASSERT_NE(tess, nullptr);
    // Points inside 16-byte records: the stride argument must be honoured.
    const float records[4][4] = {{0, 0, 99, 99}, {2, 0, 99, 99}, {2, 2, 99, 99}, {0, 2, 99, 99}};
    tessAddContour(tess, 2, records, sizeof(records[0]), 4);
    ASSERT_EQ(tessTesselate(tess, TESS_WINDING_NONZERO, TESS_POLYGONS, 3, 2, nullptr), 1);
    const int count = tessGetElementCount(tess);
    ASSERT_EQ(count, 2);
    const int* elements = tessGetElements(tess);
    const float* vertices = tessGetVertices(tess);
    float area = 0.0f;
    for (int t = 0; t < count; ++t)
    {
        for (int k = 0; k < 3; ++k)
        {
            ASSERT_NE(elements[3 * t + k], TESS_UNDEF);
            const float* v = vertices + 2 * elements[3 * t + k];
            EXPECT_TRUE((v[0] == 0 || v[0] == 2) && (v[1] == 0 || v[1] == 2));
        }
        area += std::fabs(TessTriangleArea(vertices, elements, t));
    }
    EXPECT_FLOAT_EQ(area, 4.0f);
    tessDeleteTess(tess);
}

TEST(Tessellator, AreaUnderNonZeroWinding)
{
    const TessPoint outer[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    const TessPoint outerClockwise[] = {{0, 0}, {0, 4}, {4, 4}, {4, 0}};
    const TessPoint holeReversed[] = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
    const TessPoint overlapping[] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    struct Case
    {
        const char* name;
        const TessPoint* first;
        const TessPoint* second;
        float area;
    };
    const Case cases[] = {
        {"counter-clockwise square", outer, nullptr, 16.0f},
        {"clockwise square", outerClockwise, nullptr, 16.0f},
        {"square with an opposite hole", outer, holeReversed, 12.0f},
        {"two overlapping squares are united", outer, overlapping, 28.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Tessellator tess;
        ASSERT_TRUE(tess.IsValid());
        tess.AddContour(c.first, 4, sizeof(TessPoint));
        if (c.second != nullptr)
            tess.AddContour(c.second, 4, sizeof(TessPoint));
        ASSERT_TRUE(tess.TriangulateNonZero());
        EXPECT_NEAR(TessTotalArea(tess), c.area, 1e-4f);
    }
}

TEST(Tessellator, NoContoursGiveNoTriangles)
{
    Tessellator tess;
    tess.AddContour(nullptr, 4, 8);
    EXPECT_TRUE(tess.TriangulateNonZero());
    EXPECT_EQ(tess.GetTriangleCount(), 0);
}
