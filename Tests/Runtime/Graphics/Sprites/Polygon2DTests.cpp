/*
 * Checks Polygon2D as a container of paths and as a generator of shapes. The plain tests drive a
 * polygon by itself, while the last one needs a real sprite and so runs on the sprite fixture.
 * Paths are turned into vectors before they are compared, so point order counts as well as the
 * points.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Graphics/Sprites/Polygon2D.h"
#include "Support/LogCapture.h"
#include "Tests/Runtime/Graphics/Sprites/SpriteTestSupport.h"

namespace
{
// Copies the path into a std::vector, which googletest can compare and print as a whole.
std::vector<Vector2f> Polygon2DPoints(const Polygon2D::Path& path)
{
    return std::vector<Vector2f>(path.begin(), path.end());
}

Polygon2D::Path Polygon2DPath(const std::vector<Vector2f>& points)
{
    Polygon2D::Path path;
    for (const Vector2f& point : points)
        path.push_back(point);
    return path;
}

// Clockwise from the lower left corner. The comparisons are ordered, so a square with another
// first corner or winding fails.
const std::vector<Vector2f> kPolygon2DSquare = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
} // namespace

TEST(Polygon2D, NewAndResetHoldTheDefaultSquare)
{
    Polygon2D polygon;
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(Polygon2DPoints(polygon.GetPath(0)), kPolygon2DSquare);

    // Extra paths, one of them filled, make Reset do both halves of its work: drop the paths
    // beyond the first and put the square back.
    polygon.SetPathCount(3);
    polygon.SetPath(2, Polygon2DPath({{5, 5}, {6, 5}, {6, 6}}));
    polygon.Reset();
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(Polygon2DPoints(polygon.GetPath(0)), kPolygon2DSquare);
}

TEST(Polygon2D, SetPathCopiesInRangeAndRefusesOutOfRange)
{
    const Polygon2D::Path triangle = Polygon2DPath({{0, 0}, {1, 0}, {0, 1}});
    Polygon2D polygon;
    polygon.Clear();
    EXPECT_TRUE(polygon.SetPath(0, triangle));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(Polygon2DPoints(polygon.GetPath(0)), Polygon2DPoints(triangle));

    // With one path stored, 1 is the first index past the end and -1 lies below the range. A
    // refused call must neither append a path nor touch the triangle.
    for (const int index : {1, -1})
    {
        LogCapture log;
        EXPECT_FALSE(polygon.SetPath(index, Polygon2DPath({{9, 9}})));
        EXPECT_NE(log.Text().find("Failed setting path. Index is out of bounds."), std::string::npos);
        ASSERT_EQ(polygon.GetPathCount(), 1u);
        EXPECT_EQ(Polygon2DPoints(polygon.GetPath(0)), Polygon2DPoints(triangle));
    }

    // A path set from itself stays as it is.
    EXPECT_TRUE(polygon.SetPath(0, polygon.GetPath(0)));
    EXPECT_EQ(Polygon2DPoints(polygon.GetPath(0)), Polygon2DPoints(triangle));
}

TEST(Polygon2D, NGonStartsAtAngleZeroCounterClockwise)
{
    Polygon2D polygon;
    // Starting from two paths shows that the generator replaces the whole set and does not just
    // overwrite path 0.
    polygon.SetPathCount(2);
    polygon.GenerateNGon(5, Vector2f(1, 1), Vector2f(0, 0));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    const Polygon2D::Path& path = polygon.GetPath(0);
    ASSERT_EQ(path.size(), 5u);
    EXPECT_EQ(path[0].x, 1.0f);
    EXPECT_EQ(path[0].y, 0.0f);
    float angle = 0.0f;
    float signedArea = 0.0f;
    for (size_t k = 0; k < 5; ++k)
    {
        // Single-precision accumulation of the angle, exactly.
        EXPECT_EQ(path[k].x, std::cos(angle)) << k;
        EXPECT_EQ(path[k].y, std::sin(angle)) << k;
        // Adds the step up as the generator is expected to. Computing k * step could round
        // differently and break the exact comparisons above.
        angle += 6.2831855f / 5.0f;
        const Vector2f& next = path[(k + 1) % 5];
        // Shoelace sum, twice the enclosed area; a positive total means counter-clockwise.
        signedArea += path[k].x * next.y - path[k].y * next.x;
    }
    EXPECT_GT(signedArea, 0.0f);

    // Point 1 of 4 is at a quarter turn: x = 10 + 2 * 0, y = 20 + 3 * 1 = 23. The float cosine
    // there is not exactly zero, hence the tolerance.
    polygon.GenerateNGon(4, Vector2f(2, 3), Vector2f(10, 20));
    EXPECT_NEAR(polygon.GetPath(0)[1].x, 10.0f, 1e-5f);
    EXPECT_NEAR(polygon.GetPath(0)[1].y, 23.0f, 1e-5f);
}

// googletest does not allow TEST and TEST_F in one suite, so the sprite case has a suite of its
// own.
class Polygon2DSpriteTests : public SpriteFixture
{
};

TEST_F(Polygon2DSpriteTests, SpriteOutlinesShiftOnlyByANonZeroOffset)
{
    const std::vector<Vector3f> quad = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    Sprite& sprite = MakeSprite(quad, {0, 1, 2, 0, 2, 3});
    sprite.SetIsPolygon(true);
    SpritePathList outline;
    // The sprite's own physics shape, made with the same threshold, hole and detail arguments, is
    // the reference for both calls below.
    sprite.GeneratePhysicsShape(200, true, 0, 0.25f, outline);
    ASSERT_EQ(outline.size(), 1u);

    Polygon2D polygon;
    EXPECT_TRUE(polygon.GenerateFromSprite(sprite, Vector2f(0, 0), 200, true, 0.25f));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    EXPECT_EQ(Polygon2DPoints(polygon.GetPath(0)), Polygon2DPoints(outline[0]));

    EXPECT_TRUE(polygon.GenerateFromSprite(sprite, Vector2f(0.5f, -2), 200, true, 0.25f));
    ASSERT_EQ(polygon.GetPathCount(), 1u);
    for (size_t i = 0; i < outline[0].size(); ++i)
    {
        EXPECT_EQ(polygon.GetPath(0)[i].x, outline[0][i].x + 0.5f);
        EXPECT_EQ(polygon.GetPath(0)[i].y, outline[0][i].y - 2.0f);
    }
}
