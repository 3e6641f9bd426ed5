/*
 * Follows trails from recording points to drawing strips, with game time under the tests' control.
 * A test moves the object, runs Frame so that pending renderer updates record and expire points,
 * then calls PrepareForCamera to build the strips and Render or RenderMultiple to draw them. That
 * order matters, since drawing uses the strip the last preparation left in a dynamic chunk. The
 * fixture puts a time manager and a delayed call manager in the context, which point ages and
 * autodestruction depend on.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Graphics/Meshes/Renderers/RendererTestSupport.h"
#include "Tests/Runtime/Player/ObjectTransferSupport.h"
#include "Tests/Support/SteppedTimeClock.h"

namespace
{
// Mirrors one vertex as the strip builder writes it, so chunk bytes can be copied straight into
// it. The assertion below ties its size, 12 + 4 + 4 + 4 = 24 bytes, to the stride of the real
// vertices.
struct StripVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u;
    float v;
};
static_assert(sizeof(StripVertex) == kLineVertexStride);

// Trails over the recording device and real cameras, with game time stepped
// by a clock of the test's own and the delayed calls of autodestruction.
class TrailRendererTest : public RendererCameraTest
{
protected:
    // The base set-up comes first because the managers are created by class ID. The clock is
    // started on the time manager only once that manager is in the context.
    void SetUp() override
    {
        RendererCameraTest::SetUp();
        m_Time = Create<TimeManager>(TimeManager::kClassID);
        ASSERT_TRUE(SetManagerInContext(kTimeManager, m_Time));
        m_Clock.Start(*m_Time);
        m_DelayedCalls = Create<DelayedCallManager>(DelayedCallManager::kClassID);
        ASSERT_TRUE(SetManagerInContext(kDelayedCallManager, m_DelayedCalls));
    }

    // The managers leave the context before the base fixture is torn down, in the reverse order of
    // their set-up, so the context no longer points to them from then on.
    void TearDown() override
    {
        SetManagerInContext(kDelayedCallManager, nullptr);
        SetManagerInContext(kTimeManager, nullptr);
        RendererCameraTest::TearDown();
    }

    void RegisterTestClasses() override
    {
        RendererCameraTest::RegisterTestClasses();
        RegisterClassCallbacks(TrailRenderer::kClassID, &TrailRenderer::RegisterClassInfo,
                               &TrailRenderer::InitializeClass, nullptr, &TrailRenderer::CleanupClass);
        RegisterClassCallbacks(TimeManager::kClassID, &TimeManager::RegisterClassInfo, nullptr, nullptr, nullptr);
        RegisterClassCallbacks(DelayedCallManager::kClassID, &DelayedCallManager::RegisterClassInfo, nullptr, nullptr,
                               nullptr);
    }

    // Game time advanced to seconds (exactly, as the trails read it: in
    // single precision), in frames shorter than the longest step the time
    // manager takes.
    void AdvanceTo(const double seconds)
    {
        // Going from 0 to 10 takes 40 steps of 0.25, and the last step is cut to what is left.
        // Both sides are compared as floats: a double that falls short of the target by less than
        // single precision shows would otherwise cause needless tiny steps. A target already
        // passed returns at once.
        while (static_cast<float>(m_Time->GetCurTime()) < static_cast<float>(seconds))
        {
            m_Clock.Advance(std::min(0.25, seconds - m_Time->GetCurTime()));
        }
    }

    // The renderers' pending pass of one frame.
    static void Frame() { Renderer::ProcessPendingRendererUpdates(true); }

    static TrailRenderer& MakeTrail()
    {
        Deroz::GameObject* const gameObject = MakeGameObject("Trail", {TrailRenderer::kClassID});
        return ComponentOf<TrailRenderer>(*gameObject);
    }

    static void MoveTo(TrailRenderer& trail, const Vector3f& position)
    {
        TransformOf(trail.GetGameObject()).SetPosition(position);
    }

    // A trail with points recorded at x = 0, 1, ..., count - 1, then moved on
    // to x = count without recording.
    TrailRenderer& MakeTrailWithPoints(const int count)
    {
        // Every step is one unit, beyond the default minimum distance of 0.1, so each frame
        // records one point. The last move sends no notification, so the object stands ahead of
        // its newest point and later frames run for other trails add no point here.
        TrailRenderer& trail = MakeTrail();
        for (int i = 0; i < count; ++i)
        {
            MoveTo(trail, Vector3f(float(i), 0, 0));
            Frame();
        }
        TransformOf(trail.GetGameObject()).SetPositionWithoutNotification(Vector3f(float(count), 0, 0));
        return trail;
    }

    TimeManager* m_Time = nullptr;
    SteppedTimeClock m_Clock;
    DelayedCallManager* m_DelayedCalls = nullptr;
};

TEST_F(TrailRendererTest, AStillObjectRecordsOnePointAfterReset)
{
    TrailRenderer& trail = MakeTrail();
    EXPECT_EQ(trail.GetTime(), 5.0f);
    EXPECT_EQ(trail.GetMinVertexDistance(), 0.1f);
    EXPECT_EQ(trail.GetColors().m_Color[4].GetUInt32(), ColorRGBA32(255, 255, 255, 0).GetUInt32());
    // The first frame records a point. The next two find the object at distance 0 from it and add
    // nothing.
    for (int frame = 0; frame < 3; ++frame)
        Frame();
    EXPECT_EQ(trail.GetPointCount(), 1);
    EXPECT_TRUE(trail.IsQueued()) << "a trail queues itself for every frame";
}

TEST_F(TrailRendererTest, APointLivesThroughItsTimeAndNoLonger)
{
    TrailRenderer& trail = MakeTrail();
    AdvanceTo(10.0);
    Frame();
    ASSERT_EQ(trail.GetPointCount(), 1);
    EXPECT_EQ(trail.GetPoint(0).time, 10.0f);

    // The point was recorded at 10 and the trail keeps points for 5 seconds. An age of exactly 5
    // is still allowed; only a greater one removes the point. The object has not moved, so no new
    // point replaces it at 15.01.
    AdvanceTo(15.0);
    Frame();
    EXPECT_EQ(trail.GetPointCount(), 1) << "still there at 15.0";
    AdvanceTo(15.01);
    Frame();
    EXPECT_EQ(trail.GetPointCount(), 0) << "gone at 15.01";
}

TEST_F(TrailRendererTest, OnlyAMoveBeyondTheMinimumDistanceRecords)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetMinVertexDistance(0.5f);
    Frame();
    MoveTo(trail, Vector3f(0.5f, 0, 0));
    Frame();
    EXPECT_EQ(trail.GetPointCount(), 1) << "exactly the minimum distance";
    // Distance is measured from the last recorded point, not from the last position. At 0.75 the
    // object is 0.25 from where it was but 0.75 from the point at 0, so it records. Both values
    // are exact in binary, which makes the check at exactly 0.5 dependable.
    MoveTo(trail, Vector3f(0.75f, 0, 0));
    Frame();
    ASSERT_EQ(trail.GetPointCount(), 2);
    EXPECT_EQ(trail.GetPoint(1).position, Vector3f(0.75f, 0, 0));
}

TEST_F(TrailRendererTest, TheRingGrowsKeepingItsPointsOldestFirst)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetTime(1.0f);
    // Points at 0.25 s steps: the oldest expire while new ones wrap around
    // the ring, and growing a full ring keeps the order.
    for (int i = 0; i < 12; ++i)
    {
        AdvanceTo(0.25 * (i + 1));
        MoveTo(trail, Vector3f(float(i), 0, 0));
        Frame();
    }
    // Point i is recorded at 0.25 * (i + 1), so the last one has time 3.0. With a lifetime of 1
    // second those from 2.0 on remain, the first of them exactly at the limit: points 7 to 11,
    // five in all.
    ASSERT_EQ(trail.GetPointCount(), 5);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(trail.GetPoint(k).position, Vector3f(float(7 + k), 0, 0)) << k;
}

TEST_F(TrailRendererTest, ThreePointsBuildEightVerticesAndDrawSix)
{
    TrailRenderer& trail = MakeTrailWithPoints(3);
    ASSERT_EQ(trail.GetPointCount(), 3);
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 10), Quaternionf());
    BaseRenderer* renderers[] = {&trail};
    // Each point gives a pair of vertices, and the object's current position gives one more: (3 +
    // 1) * 2 = 8. Nothing is drawn yet; Render below uses the strip built here.
    TrailRenderer::PrepareForCamera(renderers, 1, camera);

    ASSERT_EQ(device.DynamicChunks().size(), 1u);
    const auto& chunk = *device.DynamicChunks()[0];
    ASSERT_EQ(chunk.vertexCount, 8u);
    std::vector<StripVertex> vertices(8);
    std::memcpy(vertices.data(), chunk.vertices.data(), sizeof(StripVertex) * 8);
    // From the object (x = 3) through the points, newest first; the colour
    // runs through the gradient from its first key at the object.
    const float expectedX[4] = {3, 2, 1, 0};
    for (size_t pair = 0; pair < 4; ++pair)
    {
        // The two vertices of a pair lie on opposite sides of the trail, so their middle falls on
        // its centre line whatever the width.
        const Vector3f middle = (vertices[2 * pair].position + vertices[2 * pair + 1].position) * 0.5f;
        EXPECT_NEAR(middle.x, expectedX[pair], 1e-5f) << pair;
    }
    EXPECT_EQ(vertices[0].color.GetUInt32(), trail.GetColors().m_Color[0].GetUInt32());
    EXPECT_EQ(vertices[7].color.a, 0) << "the last key, transparent";
    EXPECT_EQ(vertices[7].u, 1.0f);

    VertexChannelBindings channels;
    channels.channelMask = kLineChannelMask;
    trail.Render(0, channels);
    ASSERT_EQ(chunk.drawnRanges.size(), 1u);
    EXPECT_EQ(chunk.drawnRanges[0].vertexOffset, 0u);
    // The draw covers two vertices per recorded point, 6 of the 8 that were built.
    EXPECT_EQ(chunk.drawnRanges[0].vertexCount, 6u);
}

TEST_F(TrailRendererTest, TrailsOfOneCameraShareAChunkAndAreNotRebuiltForTheSameView)
{
    TrailRenderer& first = MakeTrailWithPoints(2);
    TrailRenderer& second = MakeTrailWithPoints(3);
    TrailRenderer& single = MakeTrailWithPoints(1);
    Camera& camera = MakeCamera("Camera", Vector3f(0, 0, 10), Quaternionf());
    BaseRenderer* renderers[] = {&first, &single, &second};
    TrailRenderer::PrepareForCamera(renderers, 3, camera);
    ASSERT_EQ(device.DynamicChunks().size(), 1u);
    // Two points give 3 pairs, three points give 4, and a single point gives no strip. The second
    // strip therefore begins after 6 vertices, at byte 144 of the shared chunk.
    EXPECT_EQ(device.DynamicChunks()[0]->vertexCount, 6u + 8u) << "one point builds nothing";
    EXPECT_EQ(second.GetStrip().vertexByteOffset, 6u * kLineVertexStride);

    // Neither the trails nor the camera changed, so the strips are kept and no second chunk
    // appears.
    TrailRenderer::PrepareForCamera(renderers, 3, camera);
    EXPECT_EQ(device.DynamicChunks().size(), 1u);

    RenderNode nodes[3] = {};
    for (int i = 0; i < 3; ++i)
        nodes[i].renderer = renderers[i];
    VertexChannelBindings channels;
    channels.channelMask = kLineChannelMask;
    TrailRenderer::RenderMultiple(nodes, 3, channels);
    const auto& ranges = device.DynamicChunks()[0]->drawnRanges;
    // The trail with one point has no strip and is skipped, leaving two ranges in node order.
    // Their offsets are in bytes and their counts in vertices.
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].vertexCount, 4u);
    EXPECT_EQ(ranges[1].vertexOffset, 6u * kLineVertexStride);
    EXPECT_EQ(ranges[1].vertexCount, 6u);
}

TEST_F(TrailRendererTest, BoundsGrowByHalfTheLargerWidthAroundEachNewestPoint)
{
    TrailRenderer& trail = MakeTrail();
    trail.SetWidth(1.0f, 3.0f);
    MoveTo(trail, Vector3f(10, 0, 0));
    Frame();
    // The larger width is 3, so the box reaches 1.5 around the point: 10 + 1.5 = 11.5 on x. The
    // lower x stays 0 because the box also holds the origin. Centre and extent on x are then both
    // 11.5 / 2 = 5.75.
    EXPECT_EQ(trail.GetBoundsMax(), Vector3f(11.5f, 1.5f, 1.5f));
    EXPECT_EQ(trail.GetBoundsMin(), Vector3f(0, -1.5f, -1.5f)) << "the box starts at the origin";
    AABB bounds;
    trail.GetTransformInfo(bounds);
    EXPECT_EQ(bounds.m_Center, Vector3f(5.75f, 0, 0));
    EXPECT_EQ(bounds.m_Extent, Vector3f(5.75f, 1.5f, 1.5f));
}

TEST_F(TrailRendererTest, AutodestructionFollowsATrailThatShowedSeveralPoints)
{
    TrailRenderer& single = MakeTrail();
    single.SetAutodestruct(true);
    TrailRenderer& trail = MakeTrailWithPoints(2);
    trail.SetAutodestruct(true);
    // The ID is kept because the object is gone after the delayed call runs, and neither it nor
    // the trail may be touched then.
    const int32_t gameObjectID = trail.GetGameObject().GetInstanceID();
    ASSERT_TRUE(trail.GetHasShown());
    // All points were recorded at time 0 and are older than 5 seconds now. Losing the last point
    // only queues the destruction; the object goes when the delayed calls are updated.
    AdvanceTo(6.0);
    Frame();
    EXPECT_EQ(trail.GetPointCount(), 0);
    EXPECT_EQ(m_DelayedCalls->GetCallCount(), 1u) << "only the trail that showed several points";

    m_DelayedCalls->Update(kRunDynamicFrameRate);
    EXPECT_EQ(Object::IDToPointer(gameObjectID), nullptr);
}

TEST_F(TrailRendererTest, LoadingWithoutAutodestructForgetsTheTrailWasShown)
{
    TrailRenderer& trail = MakeTrailWithPoints(2);
    ASSERT_TRUE(trail.GetHasShown());
    TrailGradient colors;
    // The red byte numbers the keys, so a key read into the wrong place would show.
    for (int i = 0; i < 5; ++i)
        colors.m_Color[i] = ColorRGBA32(uint8_t(i), 2, 3, 4);
    trail.SetColors(colors);
    trail.SetWidth(2.0f, 0.5f);
    const std::vector<uint8_t> bytes = WriteObject(trail);

    // Autodestruct is off in the written data, and reading it back resets the shown flag, which
    // decides whether an emptied trail destroys its object.
    ReadObject<BinaryReadTransfer>(bytes, trail);
    EXPECT_FALSE(trail.GetHasShown());
    EXPECT_EQ(trail.GetColors().m_Color[3].GetUInt32(), ColorRGBA32(3, 2, 3, 4).GetUInt32());

    TrailRenderer& copy = MakeTrail();
    ReadObject<BinaryReadTransfer>(bytes, copy);
    EXPECT_EQ(copy.GetTime(), 5.0f);
    EXPECT_EQ(copy.GetMinVertexDistance(), 0.1f);
    EXPECT_EQ(copy.GetColors().m_Color[4].GetUInt32(), ColorRGBA32(4, 2, 3, 4).GetUInt32());
}
} // namespace
