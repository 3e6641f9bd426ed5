#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Graphics/Sprites/SpriteOutlineGenerator.h"
#include "Runtime/Graphics/Sprites/SpriteOutlineTracer.h"
#include "Support/LogCapture.h"

namespace
{
// A block drawn with '#' for opaque and '.' for transparent pixels, one
// string per row.
std::vector<ColorRGBA32> OutlineBitmap(const std::vector<std::string>& rows)
{
    std::vector<ColorRGBA32> pixels;
    for (const std::string& row : rows)
    {
        for (const char c : row)
            pixels.push_back(ColorRGBA32(255, 255, 255, c == '#' ? 255 : 0));
    }
    return pixels;
}

// The 12 x 9 block with a one-pixel frame of 10 x 7 around an 8 x 5 hole.
std::vector<std::string> OutlineFrameRows()
{
    std::vector<std::string> rows(9, std::string(12, '.'));
    for (int y = 1; y <= 7; ++y)
    {
        for (int x = 1; x <= 10; ++x)
        {
            if (y == 1 || y == 7 || x == 1 || x == 10)
                rows[size_t(y)][size_t(x)] = '#';
        }
    }
    return rows;
}

float OutlineSignedArea(const dynamic_array<OutlineVertex>& points)
{
    float area = 0.0f;
    for (size_t i = 0; i < points.size(); ++i)
    {
        const OutlineVertex& a = points[i];
        const OutlineVertex& b = points[(i + 1) % points.size()];
        area += a.x * b.y - a.y * b.x;
    }
    return area * 0.5f;
}

void GenerateOutlines(SpriteOutlineGenerator& generator, const std::vector<std::string>& rows, const int extrude,
                      const bool holes, const int mode = 0, const float detail = 0.0f, const float offset = 0.0f)
{
    const std::vector<ColorRGBA32> pixels = OutlineBitmap(rows);
    generator.Generate(pixels.data(), int(rows[0].size()), int(rows.size()), 0, holes, extrude, mode, detail, offset);
}

dynamic_array<OutlineVertex> OutlinePoints(const std::vector<Vector2f>& points)
{
    dynamic_array<OutlineVertex> result;
    for (const Vector2f& point : points)
    {
        OutlineVertex vertex{};
        vertex.x = point.x;
        vertex.y = point.y;
        result.push_back(vertex);
    }
    return result;
}
} // namespace

TEST(SpriteOutlineGenerator, TracedContoursOfBitmaps)
{
    SpriteOutlineGenerator generator;

    GenerateOutlines(generator, {"....", "....", "...."}, 1, true);
    EXPECT_EQ(generator.GetOutlineCount(), 0u);
    Rectf bounds;
    EXPECT_FALSE(generator.GetBounds(bounds));

    // One pixel grown by one becomes a plus of five pixels whose corner walk
    // cuts its four inner corners.
    GenerateOutlines(generator, {"...", ".#.", "..."}, 1, true);
    ASSERT_EQ(generator.GetOutlineCount(), 1u);
    EXPECT_EQ(generator.GetOutline(0).GetSign(), SpriteOutline::kOuter);
    EXPECT_FLOAT_EQ(generator.GetOutline(0).GetArea(), 7.0f);

    // Grown by two: a diamond of 13 pixels, its stair corners cut (5 x 5
    // minus four corner triangles of area 2).
    GenerateOutlines(generator, {".....", ".....", "..#..", ".....", "....."}, 2, true);
    ASSERT_EQ(generator.GetOutlineCount(), 1u);
    EXPECT_FLOAT_EQ(generator.GetOutline(0).GetArea(), 17.0f);

    // Blocks touching at one corner are one contour; the walk steps
    // diagonally past the shared corner (two half units more than the pixels).
    GenerateOutlines(generator, {"##..", "##..", "..##", "..##"}, 0, true);
    ASSERT_EQ(generator.GetOutlineCount(), 1u);
    EXPECT_FLOAT_EQ(generator.GetOutline(0).GetArea(), 9.0f);

    // Contours below an area of 4 are dropped.
    GenerateOutlines(generator, {"#...", "....", "...#"}, 0, true);
    EXPECT_EQ(generator.GetOutlineCount(), 0u);
}

TEST(SpriteOutlineGenerator, FrameHasAnOuterContourAndAnOppositeHole)
{
    SpriteOutlineGenerator generator;
    GenerateOutlines(generator, OutlineFrameRows(), 1, true);
    ASSERT_EQ(generator.GetOutlineCount(), 2u);
    const SpriteOutline& outer = generator.GetOutline(0);
    const SpriteOutline& hole = generator.GetOutline(1);
    EXPECT_EQ(outer.GetSign(), SpriteOutline::kOuter);
    EXPECT_FLOAT_EQ(outer.GetArea(), 106.0f);
    EXPECT_EQ(hole.GetSign(), SpriteOutline::kHole);
    EXPECT_FLOAT_EQ(hole.GetArea(), 4.0f);
    // Kept points, without offset and with every point (mode 0, detail 0):
    // the traced areas, in opposite orientations.
    EXPECT_FLOAT_EQ(OutlineSignedArea(outer.GetPoints()), 106.0f);
    EXPECT_FLOAT_EQ(OutlineSignedArea(hole.GetPoints()), -4.0f);
    Rectf bounds;
    ASSERT_TRUE(generator.GetBounds(bounds));
    EXPECT_EQ(bounds, Rectf(0, 0, 12, 9));

    // The triangles cover the frame without its hole.
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
    ASSERT_TRUE(generator.Triangulate(vertices, indices, true));
    ASSERT_EQ(indices.size() % 3, 0u);
    float covered = 0.0f;
    for (size_t i = 0; i < indices.size(); i += 3)
    {
        const Vector2f& a = vertices[indices[i]];
        const Vector2f& b = vertices[indices[i + 1]];
        const Vector2f& c = vertices[indices[i + 2]];
        covered += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) * 0.5f;
    }
    EXPECT_FLOAT_EQ(covered, 102.0f);

    GenerateOutlines(generator, OutlineFrameRows(), 1, false);
    ASSERT_EQ(generator.GetOutlineCount(), 1u);
    EXPECT_EQ(generator.GetOutline(0).GetSign(), SpriteOutline::kOuter);
}

TEST(SpriteOutlineGenerator, InitialSimplificationKeepsTheCornersOfStraightRuns)
{
    SpriteOutlineGenerator generator;
    GenerateOutlines(generator, {"....", ".##.", ".##.", ".##.", "...."}, 0, true);
    ASSERT_EQ(generator.GetOutlineCount(), 1u);
    const dynamic_array<OutlineVertex>& points = generator.GetOutline(0).GetPoints();
    ASSERT_EQ(points.size(), 4u);
    EXPECT_FLOAT_EQ(OutlineSignedArea(points), 6.0f);
}

TEST(SpriteOutlineGenerator, EdgeCollapseRunsOnceEvenAtFullDetail)
{
    // An octagonal hole outline (holes are not clipped afterwards), whose
    // corners can all be cut off.
    SpriteOutline outline(dynamic_array<Vector2f>(), 16, 16, SpriteOutline::kHole, 1.0f, 0.0f);
    outline.GetSavedPoints() = OutlinePoints({{0, 2}, {0, 6}, {2, 8}, {6, 8}, {8, 6}, {8, 2}, {6, 0}, {2, 0}});
    outline.Simplify(1, 0.0f);
    EXPECT_EQ(outline.GetPoints().size(), 7u);
    // The lowest target is five points, checked before each collapse.
    outline.Simplify(1, 1.0f);
    EXPECT_EQ(outline.GetPoints().size(), 4u);
}

TEST(SpriteOutlineGenerator, RedundantPointsWithinTheTolerance)
{
    struct Case
    {
        const char* name;
        std::vector<Vector2f> points;
        size_t expected;
    };
    const Case cases[] = {
        {"point exactly on the segment", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, 4},
        {"point 0.001 off the segment", {{0, 0}, {1, 0.001f}, {2, 0}, {2, 2}, {0, 2}}, 5},
        {"first point between last and second", {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}, 4},
        {"last point between its neighbours", {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}}, 4},
        {"triangle stays", {{0, 0}, {1, 0}, {0, 1}}, 3},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        dynamic_array<OutlineVertex> points = OutlinePoints(c.points);
        RemoveRedundantPoints(points);
        EXPECT_EQ(points.size(), c.expected);
    }
}

TEST(SpriteOutlineGenerator, BadBlockSizesGiveNoOutlines)
{
    SpriteOutlineGenerator generator;
    const std::vector<ColorRGBA32> pixels = OutlineBitmap({"##", "##"});
    generator.Generate(pixels.data(), 0, 2, 0, true, 0, 1, 0.0f, 1.0f);
    EXPECT_EQ(generator.GetOutlineCount(), 0u);
    generator.Generate(nullptr, 2, 2, 0, true, 0, 1, 0.0f, 1.0f);
    EXPECT_EQ(generator.GetOutlineCount(), 0u);

    LogCapture log;
    generator.Generate(pixels.data(), 1 << 20, 1, 0, true, 0, 1, 0.0f, 1.0f);
    EXPECT_EQ(generator.GetOutlineCount(), 0u);
    EXPECT_NE(log.Text().find("the pixel block is too large"), std::string::npos);
}

TEST(SpriteOutlineTracer, TracesSpriteBlocksIntoPaths)
{
    // What the sprite code asks: mode 1, offset 1, requested detail 0.75.
    SpriteOutlineTracer tracer;
    const std::vector<std::string> rows = OutlineFrameRows();
    const std::vector<ColorRGBA32> pixels = OutlineBitmap(rows);
    tracer.Trace(pixels.data(), 12, 9, 0, true, 1, 1, 0.25f, 1.0f);
    ASSERT_EQ(tracer.GetPathCount(), 2);
    SpritePath outer;
    SpritePath hole;
    tracer.GetPath(0, outer);
    tracer.GetPath(1, hole);
    ASSERT_GE(outer.size(), 3u);
    ASSERT_GE(hole.size(), 3u);
    // Points are whole pixels; the outer path stays within its grown bounds.
    for (const Vector2f& point : outer)
    {
        EXPECT_EQ(point.x, std::floor(point.x));
        EXPECT_GE(point.x, -1.0f);
        EXPECT_LE(point.x, 13.0f);
        EXPECT_GE(point.y, -1.0f);
        EXPECT_LE(point.y, 10.0f);
    }
    SpritePath none;
    tracer.GetPath(2, none);
    EXPECT_TRUE(none.empty());
}
