/*
 * Does the arithmetic behind the device statistics and packs them for the present callback. Draw
 * calls add to the counters through the two Add methods, which share GetStatsPrimitiveCount where
 * a topology is known, and FillDerozFrameStats later copies the totals into the fixed-layout
 * record. The counters accumulate until ResetCounters, so the record has to be filled before that.
 */
#include "Runtime/Graphics/Device/GfxDeviceStats.h"

#include <cstring>

void GfxDeviceStats::SetScreenParams(const int32_t width, const int32_t height, const int32_t firstBytes,
                                     const int32_t singleBytes, const int32_t secondBytes, const int32_t samples)
{
    screenWidth = width;
    screenHeight = height;
    if (firstBytes >= 0)
        firstSampleBytes = firstBytes;
    if (singleBytes >= 0)
        screenBytesPerPixel = singleBytes;
    if (secondBytes >= 0)
        secondSampleBytes = secondBytes;
    if (samples >= 0)
        antiAliasingSamples = samples;

    // Sample counts 0 and 1 both mean one sample. At 1920 x 1080 with 4 bytes in each of the three
    // sizes, 4 samples give 2073600 x (4 + 4 x 8) = 74649600 bytes. The factors are widened first
    // so that large targets do not overflow 32 bits.
    const int64_t sampleCount = antiAliasingSamples > 1 ? antiAliasingSamples : 1;
    screenMemory = int64_t(screenWidth) * int64_t(screenHeight) *
                   (int64_t(screenBytesPerPixel) + sampleCount * (int64_t(firstSampleBytes) + secondSampleBytes));
}

void GfxDeviceStats::CopyCountersFrom(const GfxDeviceStats& other)
{
    // The frame word travels too, while the start time, the clear ticks and the timing flag keep
    // the destination's values.
    counters = other.counters;
    frameTime = other.frameTime;
    frameWord = other.frameWord;
}

int32_t GetStatsPrimitiveCount(const GfxPrimitiveType topology, const uint32_t count)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
        return int32_t(count / 3);
    case kPrimitiveTriangleStrip:
        // The test keeps the unsigned subtraction from wrapping for strips too short to form a
        // primitive.
        return count > 2 ? int32_t(count - 2) : 0;
    case kPrimitiveQuads:
        // Dividing first drops an incomplete quad: 10 vertices give 10 / 4 * 2 = 4 triangles, not
        // 5.
        return int32_t(count / 4 * 2);
    case kPrimitiveLines:
        return int32_t(count / 2);
    case kPrimitiveLineStrip:
        return count > 1 ? int32_t(count - 1) : 0;
    case kPrimitivePoints:
        return int32_t(count);
    }
    return 0;
}

void GfxDeviceStats::AddDrawBuffersCall(const DrawBuffersRange* const ranges, const int rangeCount, const bool indexed)
{
    // Counted once per call, even with no ranges.
    counters.batches += 1;
    for (int i = 0; i < rangeCount; ++i)
    {
        const DrawBuffersRange& range = ranges[i];
        // An indexed triangle range with 36 indices and 24 vertices adds 12 primitives and 24
        // vertices.
        const int32_t primitives =
            GetStatsPrimitiveCount(range.topology, indexed ? range.indexCount : range.vertexCount);
        counters.drawCalls += 1;
        counters.triangles += primitives;
        counters.primitives += primitives;
        counters.vertices += int32_t(range.vertexCount);
    }
}

void GfxDeviceStats::AddProceduralDraw(const int64_t vertices)
{
    // No topology arrives here, so each vertex counts as one primitive.
    counters.batches += 1;
    counters.drawCalls += 1;
    counters.triangles += int32_t(vertices);
    counters.primitives += int32_t(vertices);
    counters.vertices += int32_t(vertices);
}

void FillDerozFrameStats(const GfxDeviceStats& stats, const int64_t* const phaseTimes, const int32_t fixedUpdateCount,
                         DerozFrameStats& out)
{
    const GfxDeviceCounters& counters = stats.counters;
    std::memset(&out, 0, sizeof(out)); // the padding too: the record goes to native code
    // Without phase times the seven entries are zero; otherwise the array must hold all of them.
    for (int phase = 0; phase < DerozFrameStats::kPhaseCount; ++phase)
        out.phaseTimes[phase] = phaseTimes != nullptr ? phaseTimes[phase] : 0;
    // Copied field by field because the record orders its fields differently from the counters and
    // has no place for some, such as uploads and shadow casters.
    out.presentValueB = counters.presentValueB;
    out.cameraRenderTicks = counters.cameraRenderTicks;
    out.fixedUpdateCount = fixedUpdateCount;
    out.batches = counters.batches;
    out.presentValueA = counters.presentValueA;
    out.drawCalls = counters.drawCalls;
    out.triangles = counters.triangles;
    out.vertices = counters.vertices;
    out.dynamicBatchingTicks = counters.dynamicBatchingTicks;
    out.dynamicBatches = counters.dynamicBatches;
    out.dynamicBatchedMeshes = counters.dynamicBatchedMeshes;
    out.dynamicBatchedTriangles = counters.dynamicBatchedTriangles;
    out.dynamicBatchedVertices = counters.dynamicBatchedVertices;
    out.staticBatches = counters.staticBatches;
    out.staticBatchedDraws = counters.staticBatchedDraws;
    out.staticBatchedTriangles = counters.staticBatchedTriangles;
    out.staticBatchedVertices = counters.staticBatchedVertices;
}
