/*
 * Checks RuntimeEditorGui's line, polyline and curve drawing, its segment clipping, and its
 * texture rotation and swatches. Drawing tests open a clip or set an event, call a draw method and
 * read back the strips that the test device recorded. Vertices come in pairs, one on each side of
 * a point on the line and half the line width away from it. Texture tests use a source whose
 * colours name their own pixel, so a moved pixel tells where it came from.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

using DerozEngine::Color;
using DerozEngine::EventType;
using DerozEngine::Rect;
using DerozEngine::Texture2D;
using DerozEngine::Vector2;
using DerozGame::RuntimeEditorGui;

namespace
{
class RuntimeEditorGuiDrawingTest : public NodeGraphGuiTest
{
protected:
    static System::ArrayOf<Vector2>* Points(std::initializer_list<Vector2> points)
    {
        System::ArrayOf<Vector2>* const array = System::ArrayOf<Vector2>::From(
            System::Array::New(ManagedClassOf<Vector2>(), static_cast<uintptr_t>(points.size())));
        std::copy(points.begin(), points.end(), array->Data());
        return array;
    }

    // A texture whose pixel (x, y) encodes its coordinates.
    static Texture2D* Patterned(const int width, const int height)
    {
        Texture2D* const texture = MakeTexture(width, height, Color{});
        for (int x = 0; x < width; ++x)
        {
            for (int y = 0; y < height; ++y)
                texture->SetPixel(x, y, Code(x, y));
        }
        return texture;
    }
    // Red holds x and green holds y, unscaled: pixel (2, 4) reads back as red 2, green 4. A check
    // of both channels pins down one source pixel.
    static Color Code(const int x, const int y) { return Color{static_cast<float>(x), static_cast<float>(y), 0, 1}; }

    static void ExpectVertex(const RecordedStrip& strip, size_t index, float x, float y)
    {
        // An ASSERT, so a strip that is too short fails here instead of being read past its end.
        // It returns from this helper alone; the calling test carries on.
        ASSERT_LT(index, strip.vertices.size());
        EXPECT_FLOAT_EQ(x, strip.vertices[index].x) << "vertex " << index;
        EXPECT_FLOAT_EQ(y, strip.vertices[index].y) << "vertex " << index;
    }
};

TEST_F(RuntimeEditorGuiDrawingTest, StraightLinesAreClippedToTheInnermostGroup)
{
    PushClip(Rect(10.0f, 10.0f, 100.0f, 100.0f));
    const Color tint{0.2f, 0.4f, 0.6f, 1.0f};

    // Positions are relative to the group, which spans 0 to 100 in its own coordinates. Both ends
    // lie beyond x 100, so no strip may be recorded.
    RuntimeEditorGui::DrawStraightLine(Vector2(150.0f, 20.0f), Vector2(180.0f, 90.0f), tint, nullptr, 2.0f);
    EXPECT_TRUE(DrawnStrips().empty());

    // The end at x 150 is cut back to 100. Width 2 puts the vertices 1 to either side of y 50, at
    // 51 and 49.
    RuntimeEditorGui::DrawStraightLine(Vector2(50.0f, 50.0f), Vector2(150.0f, 50.0f), tint, nullptr, 2.0f);
    const std::vector<RecordedStrip> strips = DrawnStrips();
    ASSERT_EQ(1u, strips.size());
    const RecordedStrip& strip = strips[0];
    EXPECT_EQ(5, strip.mode);
    ASSERT_EQ(4u, strip.vertices.size());
    // The normal of a line toward +x points to -y; the clipped end sits on
    // the group's right edge in its own coordinates.
    ExpectVertex(strip, 0, 50.0f, 51.0f);
    ExpectVertex(strip, 1, 50.0f, 49.0f);
    ExpectVertex(strip, 2, 100.0f, 51.0f);
    ExpectVertex(strip, 3, 100.0f, 49.0f);
    EXPECT_FLOAT_EQ(0.0f, strip.texCoords[0].y);
    EXPECT_FLOAT_EQ(1.0f, strip.texCoords[1].y);
    EXPECT_FLOAT_EQ(1.0f, strip.colors[0].r);
    EXPECT_FLOAT_EQ(1.0f, strip.colors[0].b);
    // The colour is the material's; without a texture the line profile.
    EXPECT_FLOAT_EQ(0.4f, Device().materialColor.g);
    EXPECT_EQ(2, Device().passesSet);
    EXPECT_EQ(RuntimeEditorGui::lineProfile, Device().mainTexture);
}

TEST_F(RuntimeEditorGuiDrawingTest, NothingIsDrawnOutsideRepaintAndCurvesAlsoDrawOnKeyDown)
{
    const Vector2 start(0.0f, 0.0f);
    const Vector2 end(100.0f, 0.0f);
    for (const EventType type : {EventType::Layout, EventType::MouseDown, EventType::KeyDown})
    {
        SetEvent(type);
        RuntimeEditorGui::DrawStraightLine(start, end, Color::get_white(), nullptr, 3.0f);
        RuntimeEditorGui::DrawCurve(start, end, start, end, Color::get_white(), nullptr, 3.0f);
    }
    EXPECT_TRUE(Device().strips.empty());

    SetEvent(EventType::KeyDown);
    // The KeyDown round of the loop leaves out the segment count and records nothing; this call
    // passes 4 segments under the same event and records a strip. The event rule depends on which
    // form is called.
    RuntimeEditorGui::DrawCurve(start, end, start, end, Color::get_white(), nullptr, 3.0f, 4);
    EXPECT_EQ(1u, DrawnStrips().size());
}

TEST_F(RuntimeEditorGuiDrawingTest, PolylinesRestartTheirStripWhereTheyComeBackIntoView)
{
    PushClip(Rect(0.0f, 0.0f, 100.0f, 100.0f));
    // The first segment leaves at x 100 and ends strip one after 2 pairs. The second, from (150,
    // 50) to (50, 60), comes back in at (100, 55) and starts strip two, which runs on through (50,
    // 60) to (40, 60): 3 pairs, 6 vertices.
    RuntimeEditorGui::DrawPolyline(
        Points({Vector2(50.0f, 50.0f), Vector2(150.0f, 50.0f), Vector2(50.0f, 60.0f), Vector2(40.0f, 60.0f)}),
        Color::get_white(), nullptr, 2.0f);
    const std::vector<RecordedStrip> strips = DrawnStrips();
    ASSERT_EQ(2u, strips.size());
    // Out to the right edge, then back in from it (pairs centred on the
    // clipped points, turned by the chord at interior points).
    const auto pairCentre = [](const RecordedStrip& strip, size_t pair)
    { return (strip.vertices[2 * pair].x + strip.vertices[2 * pair + 1].x) / 2.0f; };
    ASSERT_EQ(4u, strips[0].vertices.size());
    // The mean of a pair cancels the two opposite offsets and gives back the clipped point,
    // whichever way the pair is turned.
    EXPECT_FLOAT_EQ(100.0f, pairCentre(strips[0], 1));
    ASSERT_EQ(6u, strips[1].vertices.size());
    EXPECT_FLOAT_EQ(100.0f, pairCentre(strips[1], 0));
    EXPECT_FLOAT_EQ(40.0f, pairCentre(strips[1], 2));

    // Two points are one straight quad; one point draws nothing.
    Device().strips.clear();
    RuntimeEditorGui::DrawPolyline(Points({Vector2(10.0f, 10.0f), Vector2(20.0f, 10.0f)}), Color::get_white(), nullptr,
                                   2.0f);
    RuntimeEditorGui::DrawPolyline(Points({Vector2(10.0f, 10.0f)}), Color::get_white(), nullptr, 2.0f);
    ASSERT_EQ(1u, DrawnStrips().size());
    EXPECT_EQ(4u, DrawnStrips()[0].vertices.size());
}

TEST_F(RuntimeEditorGuiDrawingTest, CurvesGetMoreSegmentsWhenLongAndBent)
{
    const Vector2 start(0.0f, 0.0f);
    const Vector2 end(100.0f, 0.0f);
    // Tangents along the line: 4 + trunc(2 x 101^0.25).
    EXPECT_EQ(10, RuntimeEditorGui::CurveSegmentCount(start, end, Vector2(50.0f, 0.0f), Vector2(50.0f, 0.0f)));
    // With length 0 the formula leaves 4 + trunc(2 x 1^0.25) = 6. For length 100 above, 101^0.25
    // is about 3.17, doubled 6.34, cut to 6, plus 4 is 10.
    EXPECT_EQ(6, RuntimeEditorGui::CurveSegmentCount(start, start, start, start));
    EXPECT_GT(RuntimeEditorGui::CurveSegmentCount(start, end, Vector2(0.0f, 80.0f), Vector2(100.0f, -80.0f)), 10);

    RuntimeEditorGui::DrawCurve(start, end, Vector2(50.0f, 0.0f), Vector2(50.0f, 0.0f), Color::get_white(), nullptr,
                                3.0f);
    const std::vector<RecordedStrip> strips = DrawnStrips();
    ASSERT_EQ(1u, strips.size());
    // 10 segments need 11 points, and each point gives a pair: 22 vertices. Vertex 20 opens the
    // last pair, offset by half of the width 3.
    EXPECT_EQ(22u, strips[0].vertices.size());
    ExpectVertex(strips[0], 20, 100.0f, 1.5f);

    // At 0.5 a cubic Bezier weighs start, first tangent, second tangent and end by 1/8, 3/8, 3/8
    // and 1/8. So x is 37.5 + 12.5 = 50 and y is 15 + 15 = 30. The tangents are absolute points,
    // not offsets from the ends.
    const Vector2 middle = RuntimeEditorGui::CurvePoint(0.5f, start, end, Vector2(0.0f, 40.0f), Vector2(100.0f, 40.0f));
    EXPECT_FLOAT_EQ(50.0f, middle.x);
    EXPECT_FLOAT_EQ(30.0f, middle.y);
}

TEST_F(RuntimeEditorGuiDrawingTest, SegmentClippingTable)
{
    const Rect bounds(0.0f, 0.0f, 100.0f, 100.0f);
    struct Case
    {
        Vector2 p0, p1;
        bool visible, clippedStart, clippedEnd;
        Vector2 out0, out1;
    };
    // ClipSegment edits both points in place and flags the ends it moved: in the second row the
    // start slides from x -50 to 0. In the last two rows the segment misses the bounds; the points
    // come back as they were, yet both flags are true, so a caller must look at the result before
    // the flags.
    const Case cases[] = {
        {{10, 10}, {90, 90}, true, false, false, {10, 10}, {90, 90}},
        {{-50, 50}, {50, 50}, true, true, false, {0, 50}, {50, 50}},
        {{50, 50}, {50, 150}, true, false, true, {50, 50}, {50, 100}},
        {{-10, 50}, {110, 50}, true, true, true, {0, 50}, {100, 50}},
        {{-10, -10}, {-5, 120}, false, true, true, {-10, -10}, {-5, 120}},
        {{120, 10}, {120, 90}, false, true, true, {120, 10}, {120, 90}},
    };
    for (const Case& c : cases)
    {
        Vector2 p0 = c.p0;
        Vector2 p1 = c.p1;
        bool clippedStart = false;
        bool clippedEnd = false;
        EXPECT_EQ(c.visible, RuntimeEditorGui::ClipSegment(bounds, p0, p1, clippedStart, clippedEnd)) << c.p0.x;
        EXPECT_EQ(c.clippedStart, clippedStart) << c.p0.x;
        EXPECT_EQ(c.clippedEnd, clippedEnd) << c.p0.x;
        EXPECT_FLOAT_EQ(c.out0.x, p0.x);
        EXPECT_FLOAT_EQ(c.out0.y, p0.y);
        EXPECT_FLOAT_EQ(c.out1.x, p1.x);
        EXPECT_FLOAT_EQ(c.out1.y, p1.y);
    }
}

TEST_F(RuntimeEditorGuiDrawingTest, QuarterTurnsKeepEveryPixelAndSwapTheSidesOfNonSquareTextures)
{
    Texture2D* const square = Patterned(3, 3);
    Texture2D* const once = RuntimeEditorGui::RotateQuarterTurns(square, 1);
    EXPECT_NE(square, once);
    // One turn brings the source's (0, height - 1) to (0, 0): that is (0, 2) here and (0, 4) for
    // the 3 x 5 texture below.
    EXPECT_FLOAT_EQ(Code(0, 2).r, PixelOf(once, 0, 0).r);
    EXPECT_FLOAT_EQ(Code(0, 2).g, PixelOf(once, 0, 0).g);
    Texture2D* const fourTimes = RuntimeEditorGui::RotateQuarterTurns(square, 4);
    for (int x = 0; x < 3; ++x)
    {
        for (int y = 0; y < 3; ++y)
        {
            EXPECT_FLOAT_EQ(Code(x, y).r, PixelOf(fourTimes, x, y).r);
            EXPECT_FLOAT_EQ(Code(x, y).g, PixelOf(fourTimes, x, y).g);
        }
    }

    Texture2D* const tall = Patterned(3, 5);
    Texture2D* const turned = RuntimeEditorGui::RotateQuarterTurns(tall, 1);
    EXPECT_EQ(5, turned->get_width());
    EXPECT_EQ(3, turned->get_height());
    EXPECT_FLOAT_EQ(Code(0, 4).g, PixelOf(turned, 0, 0).g);
    // A half turn keeps the sides and brings the opposite corner, (width - 1, height - 1) = (2,
    // 4), to (0, 0).
    Texture2D* const halfTurn = RuntimeEditorGui::RotateQuarterTurns(tall, 2);
    EXPECT_EQ(3, halfTurn->get_width());
    EXPECT_FLOAT_EQ(Code(2, 4).r, PixelOf(halfTurn, 0, 0).r);
    EXPECT_FLOAT_EQ(Code(2, 4).g, PixelOf(halfTurn, 0, 0).g);

    EXPECT_EQ(nullptr, RuntimeEditorGui::RotateQuarterTurns(nullptr, 1));
}

TEST_F(RuntimeEditorGuiDrawingTest, SwatchesAreOneColour)
{
    const Color grey{0.6f, 0.6f, 0.6f, 1.0f};
    Texture2D* const swatch = RuntimeEditorGui::MakeSwatch(1, grey);
    EXPECT_EQ(1, swatch->get_width());
    EXPECT_FLOAT_EQ(0.6f, PixelOf(swatch, 0, 0).g);
    Texture2D* const larger = RuntimeEditorGui::MakeSwatch(4, Color::get_red());
    // The first argument is the side length, so (3, 3) is the last pixel of a swatch of 4.
    EXPECT_FLOAT_EQ(1.0f, PixelOf(larger, 3, 3).r);
}
} // namespace
