/*
 * Checks how a line of points becomes a camera-facing strip, and how LineRenderer stores its
 * points and shares built vertices between cameras. The strip tests call BuildLineStrip directly
 * with a hand-made camera and inspect the two vertices made for each point. The component tests
 * create a game object with a LineRenderer, change its points, and then follow the path from
 * PrepareForCamera, which fills a dynamic vertex chunk, to RenderMultiple, which draws ranges of
 * it. Chunks and draws are read back from the recording device.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/LineRenderer.h"
#include "Support/RecordingGfxDevice.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Mirrors the layout BuildLineStrip writes through its raw output pointer: position, packed
// colour, then u and v. A change to the real vertex has to be repeated here, or the tests read the
// wrong bytes; the assert below catches a change in size.
struct LineVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
static_assert(sizeof(LineVertex) == kLineVertexStride);

// The strip of the points as a camera at cameraPosition looking along
// cameraRotation sees it.
std::vector<LineVertex> BuildStrip(LineParameters parameters, const std::vector<Vector3f>& points,
                                   const Vector3f& cameraPosition, const Quaternionf& cameraRotation)
{
    // Unit scale keeps the inverse a plain rotation and translation. Both matrices must describe
    // the same camera, so one is derived from the other.
    parameters.cameraToWorld.SetTRS(cameraPosition, cameraRotation, Vector3f(1, 1, 1));
    InvertMatrix4x4_General3D(parameters.cameraToWorld.m_Data, parameters.worldToCamera.m_Data);
    // Point i owns vertices 2i and 2i + 1. The storage has to be at full size before its address
    // is handed over, since the builder cannot grow it.
    std::vector<LineVertex> vertices(2 * points.size());
    parameters.vertexOut = vertices.data();
    BuildLineStrip(parameters, points.data(), static_cast<int>(points.size()));
    return vertices;
}

// Compares within 1e-5 per component, because the positions pass through a camera matrix and its
// inverse and pick up rounding.
void ExpectNear(const Vector3f& actual, const Vector3f& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}
} // namespace

TEST(LineStripTests, TwoPointsSeenFromTheSideSpreadAcrossTheView)
{
    // A camera on the x axis looking back at the origin (its forward -z
    // turned onto -x).
    const Quaternionf lookAlongMinusX(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    // The line runs along z and the view along -x, so the direction across both is y, and that is
    // where the strip must gain its width.
    const std::vector<LineVertex> strip =
        BuildStrip(LineParameters(), {Vector3f(0, 0, 0), Vector3f(0, 0, 1)}, Vector3f(10, 0, 0), lookAlongMinusX);
    ASSERT_EQ(strip.size(), 4u);
    for (int point = 0; point < 2; ++point)
    {
        const Vector3f& a = strip[size_t(2 * point)].position;
        const Vector3f& b = strip[size_t(2 * point + 1)].position;
        // The two vertices lie symmetrically about their point, and their distance is the default
        // width of 1.
        ExpectNear((a + b) * 0.5f, Vector3f(0, 0, float(point)));
        EXPECT_NEAR(std::abs(a.y - b.y), 1.0f, 1e-5f) << "across the view: the world y axis";
        EXPECT_NEAR(a.x, 0.0f, 1e-5f);
    }
    // u runs from 0 at the first point to 1 at the last, while v is 1 on the first vertex of each
    // pair and 0 on the second.
    const float uvs[4][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(strip[i].u, uvs[i][0]);
        EXPECT_EQ(strip[i].v, uvs[i][1]);
    }
}

TEST(LineStripTests, ColoursBlendFromStartToEnd)
{
    LineParameters parameters;
    parameters.m_StartColor = ColorRGBA32(255, 0, 0, 255);
    parameters.m_EndColor = ColorRGBA32(0, 0, 255, 255);
    const std::vector<LineVertex> strip = BuildStrip(
        parameters, {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(2, 0, 0)}, Vector3f(0, 0, 10), Quaternionf());
    // Vertices 2 and 3 belong to the middle point, halfway along. Red and blue are each half of
    // 255, 127.5, which ends up as 128, and both sides of the strip share the colour.
    EXPECT_EQ(strip[2].color.GetUInt32(), ColorRGBA32(128, 0, 128, 255).GetUInt32());
    EXPECT_EQ(strip[3].color.GetUInt32(), strip[2].color.GetUInt32());
}

TEST(LineStripTests, PointBehindAnotherOnTheViewingRayGivesOneSpot)
{
    const std::vector<LineVertex> strip =
        BuildStrip(LineParameters(), {Vector3f(0, 0, 0), Vector3f(0, 0, -1)}, Vector3f(0, 0, 10), Quaternionf());
    // Seen from z = 10 the two points cover each other, so the segment has no direction on screen
    // to spread across. The pair must collapse onto the point instead of producing invalid
    // coordinates.
    ExpectNear(strip[0].position, strip[1].position);
    ExpectNear(strip[0].position, Vector3f(0, 0, 0));
}

TEST(LineStripTests, GradientSamplesItsFiveColours)
{
    ColorRGBA32 colors[5];
    // Red takes the values 0, 60, 120, 180 and 240 at even steps, so 0.5 hits the third colour and
    // 1.0 the last. The tolerance of 1 allows for integer rounding.
    for (int i = 0; i < 5; ++i)
        colors[i] = ColorRGBA32(uint8_t(i * 60), 0, 0, 255);
    EXPECT_EQ(SampleColorGradient5(colors, 0.0f).r, 0);
    EXPECT_NEAR(SampleColorGradient5(colors, 0.5f).r, 120, 1);
    EXPECT_NEAR(SampleColorGradient5(colors, 1.0f).r, 240, 1);
}

class LineRendererTest : public RendererCameraTest
{
protected:
    void RegisterTestClasses() override
    {
        RendererCameraTest::RegisterTestClasses();
        // Unlike a plain registration, this passes class-wide initialize and cleanup callbacks
        // along with the class info.
        RegisterClassCallbacks(LineRenderer::kClassID, &LineRenderer::RegisterClassInfo, &LineRenderer::InitializeClass,
                               nullptr, &LineRenderer::CleanupClass);
    }

    static LineRenderer& MakeLine(const int pointCount)
    {
        Deroz::GameObject* const gameObject = MakeGameObject("Line", {LineRenderer::kClassID});
        LineRenderer& line = ComponentOf<LineRenderer>(*gameObject);
        // The count has to be set first, because SetPosition refuses an index beyond it. The
        // points then lie one unit apart on the x axis: (0,0,0), (1,0,0) and so on.
        line.SetVertexCount(pointCount);
        for (int i = 0; i < pointCount; ++i)
            line.SetPosition(i, Vector3f(float(i), 0, 0));
        return line;
    }
};

TEST_F(LineRendererTest, ResetLineHasTwoWhitePointsInWorldSpace)
{
    Deroz::GameObject* const gameObject = MakeGameObject("Line", {LineRenderer::kClassID});
    const LineRenderer& line = ComponentOf<LineRenderer>(*gameObject);
    // No point was set here, so the two points and the white colour are what a newly created
    // component starts with.
    EXPECT_EQ(line.GetPositionCount(), 2);
    EXPECT_TRUE(line.GetUseWorldSpace());
    EXPECT_EQ(line.GetParameters().m_StartColor.GetUInt32(), 0xFFFFFFFFu);
    EXPECT_TRUE(line.IsRenderable());
}

TEST_F(LineRendererTest, NegativeVertexCountLeavesAnEmptyLine)
{
    LineRenderer& line = MakeLine(3);
    LogCapture capture;
    // A negative count is logged and then treated as 0; the three existing points are dropped, not
    // kept.
    line.SetVertexCount(-3);
    EXPECT_NE(capture.Text().find("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"),
              std::string::npos);
    EXPECT_EQ(line.GetPositionCount(), 0);
    EXPECT_FALSE(line.IsRenderable());
}

TEST_F(LineRendererTest, AddedPointsAreZero)
{
    LineRenderer& line = MakeLine(2);
    line.SetVertexCount(4);
    EXPECT_EQ(line.GetPositions()[3], Vector3f(0, 0, 0));
    AABB bounds;
    line.GetTransformInfo(bounds);
    // The points are (0,0,0), (1,0,0) and two added zeros, so x spans 0 to 1. Half of that is both
    // centre and extent, and the line's width does not enter these bounds.
    EXPECT_EQ(bounds.m_Center, Vector3f(0.5f, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(0.5f, 0, 0));
}

TEST_F(LineRendererTest, OutOfRangeIndicesAreRefused)
{
    LineRenderer& line = MakeLine(5);
    LogCapture capture;
    // With five points, 5 is the first invalid index; the last point must keep its value.
    line.SetPosition(5, Vector3f(9, 9, 9));
    EXPECT_NE(capture.Text().find("LineRenderer.SetPosition index out of bounds!"), std::string::npos);
    EXPECT_EQ(line.GetPositions()[4], Vector3f(4, 0, 0));

    capture.Clear();
    const std::vector<Vector3f> seven(7, Vector3f(7, 7, 7));
    // Seven values for five points: the excess is logged, the five that fit are still written, and
    // the line does not grow.
    line.SetPositions(seven.data(), 7);
    EXPECT_NE(capture.Text().find("LineRenderer.SetPosition index out of bounds!"), std::string::npos);
    EXPECT_EQ(line.GetPositionCount(), 5);
    EXPECT_EQ(line.GetPositions()[4], Vector3f(7, 7, 7));

    line.SetPositions(seven.data(), -2);
    EXPECT_EQ(line.GetPositions()[0], Vector3f(7, 7, 7)) << "a negative count copies nothing";
}

TEST_F(LineRendererTest, ASecondCameraWithTheSameViewReusesTheVertices)
{
    LineRenderer& line = MakeLine(3);
    LineRenderer& other = MakeLine(2);
    BaseRenderer* renderers[] = {&line, &other};
    // Both cameras share position and rotation, so they differ only as objects until the culling
    // mask is changed further down.
    Camera& first = MakeCamera("First", Vector3f(0, 0, 10), Quaternionf());
    Camera& second = MakeCamera("Second", Vector3f(0, 0, 10), Quaternionf());
    LineRenderer::PrepareForCamera(renderers, 2, first);
    ASSERT_EQ(device.DynamicChunks().size(), 1u);
    EXPECT_EQ(device.DynamicChunks()[0]->vertexCount, 6u + 4u) << "both lines in one chunk";
    // The second line follows the first in the shared chunk, so its offset is the 6 vertices of
    // the three-point line times the stride.
    EXPECT_EQ(other.GetStrip().vertexByteOffset, 6u * kLineVertexStride);

    LineRenderer::PrepareForCamera(renderers, 2, second);
    EXPECT_EQ(device.DynamicChunks().size(), 1u) << "same culling mask and world-to-clip matrix";

    // The view is unchanged, so the mask alone must be enough to force a rebuild into a new chunk.
    second.SetCullingMask(1);
    LineRenderer::PrepareForCamera(renderers, 2, second);
    EXPECT_EQ(device.DynamicChunks().size(), 2u) << "another culling mask";

    RenderNode nodes[2] = {};
    nodes[0].renderer = &line;
    nodes[1].renderer = &other;
    VertexChannelBindings channels;
    channels.channelMask = kLineChannelMask;
    LineRenderer::RenderMultiple(nodes, 2, channels);
    // The draw has to use the chunk from the latest preparation, index 1. Each line gets its own
    // range, because joining the two strips would connect unrelated lines.
    const auto& ranges = device.DynamicChunks()[1]->drawnRanges;
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].vertexCount, 6u);
    EXPECT_EQ(ranges[1].vertexOffset, 6u * kLineVertexStride);
    EXPECT_EQ(ranges[1].vertexCount, 4u);
}
