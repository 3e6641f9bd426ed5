/*
 * Checks the device's frame statistics: the screen memory figure, the counters fed by buffer draws
 * and batching calls, and what save, restore and present keep or clear. DrawThreeQuadRanges gives
 * the device tests a fixed load of 1 batch, 3 draw calls, 12 triangles and 24 vertices, so a count
 * carried over from another stage shows as a different total. Counters are restored or cleared,
 * while screen and render-texture sizes sit beside them in GfxDeviceStats and are left alone.
 */
#include <gtest/gtest.h>

#include "Runtime/Graphics/Device/GfxDeviceStats.h"
#include "Support/RecordingGfxDevice.h"

namespace
{
// Three quad ranges of 8 indices each, drawn from device buffers.
void DrawThreeQuadRanges(RecordingGfxDevice& device)
{
    IndexBuffer* const indices = device.CreateIndexBuffer();
    VertexBuffer* const vertices = device.CreateVertexBuffer();
    const VertexStreamSource stream{vertices, 12};
    // Each range has 8 two-byte indices, so the first bytes step by 16, and covers its own 8
    // vertices. Eight quad indices are 2 quads, counted as 4 triangles.
    const DrawBuffersRange ranges[3] = {{kPrimitiveQuads, 0, 8, 0, 0, 8, 0},
                                        {kPrimitiveQuads, 16, 8, 0, 8, 8, 0},
                                        {kPrimitiveQuads, 32, 8, 0, 16, 8, 0}};
    device.DrawBuffers(indices, &stream, 1, ranges, 3, nullptr, VertexChannelBindings());
}
} // namespace

TEST(FrameStatsTests, ScreenMemoryFollowsTheScreenParameters)
{
    GfxDeviceStats stats;
    EXPECT_EQ(stats.screenMemory, 49152);

    // Passing -1 falls back to defaults: 4 bytes per pixel and no multisampling.
    stats.SetScreenParams(640, 480, -1, -1, -1, -1);
    EXPECT_EQ(stats.screenBytesPerPixel, 4);
    EXPECT_EQ(stats.antiAliasingSamples, 0);
    EXPECT_EQ(stats.screenMemory, 640 * 480 * 12);

    stats.SetScreenParams(640, 480, 4, 4, 4, 4);
    // The 36 is 4 + 4 * 8, the same kind of sum as 8 + 8 * 16 in the next case.
    EXPECT_EQ(stats.screenMemory, 640 * 480 * 36);

    // 64-bit: a large multisampled screen does not wrap.
    stats.SetScreenParams(8192, 8192, 8, 8, 8, 8);
    // 8 + 8 * 16 is 136 bytes per pixel, 9126805504 in total, which is beyond 32 bits. The cast
    // comes first so that the expected product is not computed in int.
    EXPECT_EQ(stats.screenMemory, int64_t(8192) * 8192 * (8 + 8 * 16));
}

TEST(FrameStatsTests, ABufferDrawCountsOneBatchAndEachRange)
{
    RecordingGfxDevice device;
    DrawThreeQuadRanges(device);

    const GfxDeviceCounters& counters = device.GetFrameStats().counters;
    EXPECT_EQ(counters.batches, 1);
    EXPECT_EQ(counters.drawCalls, 3);
    EXPECT_EQ(counters.triangles, 12);
    EXPECT_EQ(counters.primitives, 12);
    EXPECT_EQ(counters.vertices, 24);
}

TEST(FrameStatsTests, PrimitiveCountsFollowTheTopology)
{
    // Incomplete primitives are dropped and quads count as two triangles: 9 quad indices hold 2
    // whole quads, so 4. Strips too short for a primitive give 0, not a negative count.
    const struct
    {
        GfxPrimitiveType topology;
        uint32_t count;
        int32_t primitives;
    } cases[] = {
        {kPrimitiveTriangles, 9, 3}, {kPrimitiveTriangleStrip, 9, 7}, {kPrimitiveTriangleStrip, 1, 0},
        {kPrimitiveQuads, 9, 4},     {kPrimitiveLines, 9, 4},         {kPrimitiveLineStrip, 9, 8},
        {kPrimitiveLineStrip, 0, 0}, {kPrimitivePoints, 9, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetStatsPrimitiveCount(c.topology, c.count), c.primitives) << c.topology << " " << c.count;

    // Without an index buffer a range counts by its vertices.
    GfxDeviceStats stats;
    // The index count is 0 and the vertex count 10; a strip of 10 vertices has 8 triangles.
    const DrawBuffersRange strip{kPrimitiveTriangleStrip, 0, 0, 0, 0, 10, 0};
    stats.AddDrawBuffersCall(&strip, 1, false);
    EXPECT_EQ(stats.counters.triangles, 8);
}

TEST(FrameStatsTests, RestoreAfterSaveAndMoreDrawingGivesTheSavedCounters)
{
    RecordingGfxDevice device;
    DrawThreeQuadRanges(device);
    device.AddSetPassCall();
    device.SaveStats();

    DrawThreeQuadRanges(device);
    // Counts one static batch after the save, which RestoreStats must take back to 0.
    device.AddBatchingStats(10, 20, 2);
    device.GetFrameStats().SetScreenParams(320, 200, -1, -1, -1, -1);
    device.GetFrameStats().renderTextureMemory = 1024;
    device.RestoreStats();

    const GfxDeviceStats& stats = device.GetFrameStats();
    EXPECT_EQ(stats.counters.batches, 1);
    EXPECT_EQ(stats.counters.drawCalls, 3);
    EXPECT_EQ(stats.counters.triangles, 12);
    EXPECT_EQ(stats.counters.setPassCalls, 1);
    EXPECT_EQ(stats.counters.staticBatches, 0);
    // Screen parameters and render-texture memory describe the targets: they stay.
    EXPECT_EQ(stats.screenWidth, 320);
    EXPECT_EQ(stats.screenMemory, 320 * 200 * 12);
    EXPECT_EQ(stats.renderTextureMemory, 1024);
}

// Each present hands over the frame's own counters: the counters start
// again once they were handed over, so a later frame does not carry the
// earlier ones.
TEST(FrameStatsTests, ThePresentRecordHoldsOneFrame)
{
    RecordingGfxDevice device;
    device.GetFrameStats().renderTextureMemory = 4096;
    const int64_t phaseTimes[DerozFrameStats::kPhaseCount] = {1, 2, 3, 4, 5, 6, 7};

    DrawThreeQuadRanges(device);
    device.AddDrawCallStats(30, 40, 5);
    device.AddBatchingStats(10, 20, 2);
    device.GetFrameStats().counters.presentValueA = 77;
    device.GetFrameStats().counters.cameraRenderTicks = 99;
    DerozFrameStats first;
    device.HandOverFrameStats(phaseTimes, 3, first);

    EXPECT_EQ(first.phaseTimes[6], 7);
    EXPECT_EQ(first.fixedUpdateCount, 3);
    EXPECT_EQ(first.batches, 1);
    EXPECT_EQ(first.presentValueA, 77);
    EXPECT_EQ(first.cameraRenderTicks, 99);
    // The 30 triangles and 5 meshes of the dynamic batch are not added to the general counters,
    // which still show the buffer draws alone.
    EXPECT_EQ(first.drawCalls, 3);
    EXPECT_EQ(first.triangles, 12);
    EXPECT_EQ(first.vertices, 24);
    EXPECT_EQ(first.dynamicBatches, 1);
    EXPECT_EQ(first.dynamicBatchedMeshes, 5);
    EXPECT_EQ(first.dynamicBatchedTriangles, 30);
    EXPECT_EQ(first.staticBatches, 1);
    EXPECT_EQ(first.staticBatchedDraws, 2);
    EXPECT_EQ(first.staticBatchedVertices, 20);

    DrawThreeQuadRanges(device);
    DerozFrameStats second;
    device.HandOverFrameStats(phaseTimes, 0, second);
    EXPECT_EQ(second.batches, 1);
    EXPECT_EQ(second.drawCalls, 3);
    // Zero although the first frame had one of each, because HandOverFrameStats cleared the
    // counters.
    EXPECT_EQ(second.dynamicBatches, 0);
    EXPECT_EQ(second.staticBatches, 0);
    EXPECT_EQ(second.presentValueA, 0);
    EXPECT_EQ(device.GetFrameStats().renderTextureMemory, 4096);
    EXPECT_EQ(device.GetFrameStats().screenMemory, 49152);
}
