/*
 * Exercises the screen-space helpers of the UI namespace: hit tests on rectangles and quads,
 * snapping to canvas pixels, and distances to segments and quads. Scene objects come from the
 * CanvasTest fixture, get their geometry through RectOf or TransformOf, and are then passed to a
 * helper whose answer is compared with numbers worked out by hand. The last test instead holds two
 * helpers against each other over many generated points. Some tests also pass null arguments, and
 * those results are part of the expected behaviour.
 */
#include "Runtime/Canvas/RectTransformUtility.h"

#include <cmath>
#include <vector>

#include "Tests/Runtime/Canvas/CanvasTestSupport.h"

namespace
{
using RectTransformUtilityTests = CanvasTest;

TEST_F(RectTransformUtilityTests, OverlayRectangleContainsPointsOnItsEdges)
{
    Deroz::GameObject* const node = MakeUI("Button", {});
    RectOf(*node).SetPosition(Vector3f(200.0f, 100.0f, 0.0f)); // 100 x 100 about its centre
    struct Case
    {
        Vector2f point;
        bool contained;
    };
    // The rectangle spans x 150 to 250 and y 50 to 150, with both the lower and the upper edges
    // included. So (150, 100) and the corner (250, 150) count, while 149 in x and 150.5 in y fall
    // outside.
    const Case cases[] = {{Vector2f(200.0f, 100.0f), true},  {Vector2f(150.0f, 100.0f), true},
                          {Vector2f(250.0f, 150.0f), true},  {Vector2f(149.0f, 100.0f), false},
                          {Vector2f(200.0f, 150.5f), false}, {Vector2f(250.0f, 100.0f), true}};
    for (const Case& c : cases)
        EXPECT_EQ(c.contained, UI::RectangleContainsScreenPoint(&RectOf(*node), c.point, nullptr))
            << c.point.x << ", " << c.point.y;
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(nullptr, Vector2f(0.0f, 0.0f), nullptr));
}

TEST_F(RectTransformUtilityTests, WithACameraTheRayMustHitTheRectangle)
{
    Camera& camera = MakeCamera("Camera");
    Deroz::GameObject* const node = MakeUI("Panel", {});
    RectOf(*node).SetSizeDelta(Vector2f(2.0f, 2.0f));
    RectOf(*node).SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    const Rectf pixels = camera.GetPixelRect();
    // With a camera the point is in pixels and becomes a ray. The middle of the view meets the 2 x
    // 2 panel at depth 10, while the ray through pixel (0, 0) passes it by.
    const Vector2f centre(pixels.width * 0.5f, pixels.height * 0.5f);
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(&RectOf(*node), centre, &camera));
    EXPECT_FALSE(UI::RectangleContainsScreenPoint(&RectOf(*node), Vector2f(0.0f, 0.0f), &camera));
    // Seen from behind it still counts.
    RectOf(*node).SetRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
    // The quaternion (0, 1, 0, 0) is a half turn about y, so the panel keeps its place and outline
    // but its normal is reversed. The test therefore must not reject back faces.
    EXPECT_TRUE(UI::RectangleContainsScreenPoint(&RectOf(*node), centre, &camera));
}

TEST_F(RectTransformUtilityTests, PointsAndRectanglesSnapToTheCanvasPixels)
{
    UI::Canvas& canvas = MakeRootCanvas("Overlay", UI::kCanvasScreenSpaceOverlay);
    // At scale factor 2 one canvas unit covers two pixels, so results fall on steps of 0.5. For x,
    // 10.3 * 2 = 20.6 rounds to 21 and gives 10.5; for y, 14.4 rounds to 14 and gives 7.
    canvas.SetScaleFactor(2.0f);
    Deroz::GameObject* const element = MakeUI("Element", {}, &canvas.GetGameObject());

    const Vector2f snapped = UI::PixelAdjustPoint(Vector2f(10.3f, 7.2f), &TransformOf(*element), &canvas);
    EXPECT_FLOAT_EQ(10.5f, snapped.x);
    EXPECT_FLOAT_EQ(7.0f, snapped.y);

    // The two edges are snapped separately and the width is their difference: -5.15 and 5.15
    // become -5 and 5, so the width is 10. Snapping the width 10.3 by itself would give 10.5.
    RectOf(*element).SetSizeDelta(Vector2f(10.3f, 10.0f));
    const Rectf rect = UI::PixelAdjustRect(&RectOf(*element), &canvas);
    EXPECT_FLOAT_EQ(-5.0f, rect.x); // -5.15 snaps to -5
    EXPECT_FLOAT_EQ(-5.0f, rect.y);
    EXPECT_FLOAT_EQ(10.0f, rect.width); // 5.15 snaps to 5
    EXPECT_FLOAT_EQ(10.0f, rect.height);

    // Missing pieces leave the input as it is.
    EXPECT_EQ(Vector2f(10.3f, 7.2f), UI::PixelAdjustPoint(Vector2f(10.3f, 7.2f), nullptr, &canvas));
    EXPECT_EQ(Vector2f(10.3f, 7.2f), UI::PixelAdjustPoint(Vector2f(10.3f, 7.2f), &TransformOf(*element), nullptr));
    // With no rectangle there is no input to hand back, so the answer is the empty rectangle.
    EXPECT_EQ(Rectf(0.0f, 0.0f, 0.0f, 0.0f), UI::PixelAdjustRect(nullptr, &canvas));
}

TEST_F(RectTransformUtilityTests, AWorldCanvasIsNotSnapped)
{
    UI::Canvas& canvas = MakeRootCanvas("World", UI::kCanvasWorldSpace);
    Deroz::GameObject* const element = MakeUI("Element", {}, &canvas.GetGameObject());
    RectOf(*element).SetSizeDelta(Vector2f(10.3f, 10.0f));
    // The comparisons here are exact, not approximate: on a world-space canvas the values have to
    // come back untouched.
    EXPECT_EQ(Vector2f(10.3f, 7.2f), UI::PixelAdjustPoint(Vector2f(10.3f, 7.2f), &TransformOf(*element), &canvas));
    EXPECT_EQ(RectOf(*element).GetRect(), UI::PixelAdjustRect(&RectOf(*element), &canvas));
}

TEST_F(RectTransformUtilityTests, AncestorsSnapWithJustBelowOneHalf)
{
    Deroz::GameObject* const ancestor = MakeGameObject("Ancestor", {});
    Deroz::GameObject* const element = MakeGameObject("Element", {});
    TransformOf(*element).SetParent(&TransformOf(*ancestor), 0);
    TransformOf(*ancestor).SetLocalPosition(Vector3f(0.50005f, 2.0f, 0.0f));
    const Vector3f offset = UI::GetParentPixelSnapOffset(TransformOf(*element), nullptr, 1.0f);
    // Ordinary rounding would take 0.50005 up to 1. Here it goes down to 0, so the offset is 0 -
    // 0.50005. The y position 2 is already whole and adds nothing.
    EXPECT_FLOAT_EQ(-0.50005f, offset.x);
    EXPECT_FLOAT_EQ(0.0f, offset.y);
    // The stop transform's own position does not count.
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 0.0f),
              UI::GetParentPixelSnapOffset(TransformOf(*element), &TransformOf(*ancestor), 1.0f));
}

TEST_F(RectTransformUtilityTests, DistancesToSegmentsAndQuads)
{
    const Vector3f a(0.0f, 0.0f, 0.0f);
    const Vector3f b(10.0f, 0.0f, 0.0f);
    // The nearest point is clamped to the segment. At x = 5 the perpendicular distance 3 counts;
    // at x = -3 and x = 13 the nearest point is an end, 3 across and 4 up, hence 5. With both ends
    // equal the segment has no length and the distance to that one point is expected, not a
    // division by zero.
    EXPECT_FLOAT_EQ(3.0f, UI::DistancePointToSegment(Vector3f(5.0f, 3.0f, 0.0f), a, b));
    EXPECT_FLOAT_EQ(5.0f, UI::DistancePointToSegment(Vector3f(-3.0f, 4.0f, 0.0f), a, b));
    EXPECT_FLOAT_EQ(5.0f, UI::DistancePointToSegment(Vector3f(13.0f, 4.0f, 0.0f), a, b));
    EXPECT_FLOAT_EQ(5.0f, UI::DistancePointToSegment(Vector3f(3.0f, 4.0f, 0.0f), a, a));

    const Vector3f quad[4] = {Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.0f, 10.0f, 0.0f), Vector3f(10.0f, 10.0f, 0.0f),
                              Vector3f(10.0f, 0.0f, 0.0f)};
    EXPECT_EQ(0.0f, UI::DistancePointToQuad(quad, Vector2f(5.0f, 5.0f)));
    EXPECT_FLOAT_EQ(2.0f, UI::DistancePointToQuad(quad, Vector2f(12.0f, 5.0f)));
}

// The hit test answers exactly whether the distance is 0: inside, on every
// edge and corner, one float step off them, far away, and with NaN.
TEST_F(RectTransformUtilityTests, AQuadTouchesAPointExactlyWhereItsDistanceIsZero)
{
    const float angle = 0.3f;
    const float c = std::cos(angle), s = std::sin(angle);
    // Rotates by 0.3 radians and shifts by 400 in x. The edges are then parallel to neither axis,
    // so points computed on them carry rounding errors.
    const auto turned = [&](const float x, const float y)
    { return Vector3f(x * c - y * s + 400.0f, x * s + y * c, 0.0f); };
    // In order: an upright rectangle, a turned one, a quad collapsed into a single point, and one
    // with a NaN corner.
    const Vector3f quads[][4] = {
        {{100.0f, 50.0f, 0.0f}, {100.0f, 150.0f, 0.0f}, {300.0f, 150.0f, 0.0f}, {300.0f, 50.0f, 0.0f}},
        {turned(-60.0f, -20.0f), turned(-60.0f, 20.0f), turned(60.0f, 20.0f), turned(60.0f, -20.0f)},
        {{5.0f, 5.0f, 0.0f}, {5.0f, 5.0f, 0.0f}, {5.0f, 5.0f, 0.0f}, {5.0f, 5.0f, 0.0f}},
        {{0.0f, 0.0f, 0.0f}, {0.0f, NAN, 0.0f}, {10.0f, 10.0f, 0.0f}, {10.0f, 0.0f, 0.0f}},
    };
    for (const auto& quad : quads)
    {
        // The pair with 1e30 is so far away that its squared distance overflows a float to
        // infinity.
        std::vector<Vector2f> points = {{0.0f, 0.0f}, {NAN, 1.0f}, {1e30f, -1e30f}};
        // j trails i by one and starts at 3, so the edges visited are 3-0, 0-1, 1-2 and 2-3,
        // including the closing one.
        for (int i = 0, j = 3; i < 4; j = i++)
        {
            // The values 0 and 1 yield the corners themselves. Each quad is tested with 3 + 4 * 4
            // * 6 + 1 = 100 points.
            for (const float t : {0.0f, 0.25f, 0.5f, 1.0f})
            {
                const Vector2f onEdge(quad[j].x + (quad[i].x - quad[j].x) * t, quad[j].y + (quad[i].y - quad[j].y) * t);
                points.push_back(onEdge);
                points.push_back({std::nextafter(onEdge.x, INFINITY), onEdge.y});
                points.push_back({std::nextafter(onEdge.x, -INFINITY), onEdge.y});
                points.push_back({onEdge.x, std::nextafter(onEdge.y, INFINITY)});
                points.push_back({onEdge.x, std::nextafter(onEdge.y, -INFINITY)});
                points.push_back({onEdge.x + 3.0f, onEdge.y - 2.0f});
            }
        }
        const Vector3f centre = (quad[0] + quad[2]) * 0.5f;
        points.push_back({centre.x, centre.y});
        // Only agreement is demanded, not a particular answer. A NaN distance is not equal to 0,
        // so the hit test must say no there as well.
        for (const Vector2f& point : points)
            EXPECT_EQ(UI::QuadTouchesPoint(quad, point), UI::DistancePointToQuad(quad, point) == 0.0f)
                << point.x << ", " << point.y;
    }
}
} // namespace
