#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

// What a frame cost the device. Backends and renderers add to the counters as
// they work; the screen parameters and the render-texture memory describe the
// targets and survive a reset.
struct GfxDeviceCounters
{
    int32_t renderTargetSwitches = 0;
    int32_t vertexBufferUploads = 0;
    int32_t vertexBufferUploadBytes = 0;
    int32_t indexBufferUploads = 0;
    int32_t indexBufferUploadBytes = 0;

    int32_t batches = 0;
    int32_t drawCalls = 0;
    int32_t triangles = 0;
    int32_t primitives = 0;
    int32_t vertices = 0;

    int32_t dynamicBatches = 0;
    int32_t dynamicBatchedMeshes = 0;
    int32_t dynamicBatchedTriangles = 0;
    int32_t dynamicBatchedVertices = 0;

    int32_t staticBatches = 0;
    int32_t staticBatchedDraws = 0;
    int32_t staticBatchedTriangles = 0;
    int32_t staticBatchedVertices = 0;

    int32_t setPassCalls = 0;
    // Handed to the present callback; no device operation writes it.
    int64_t presentValueA = 0;
    // Host clock ticks spent between the begin and the end of dynamic batches.
    int64_t dynamicBatchingTicks = 0;
    int32_t shadowCasters = 0;
    // Handed to the present callback; no device operation writes it.
    int64_t presentValueB = 0;
    int64_t cameraRenderTicks = 0;
};

struct GfxDeviceStats
{
    GfxDeviceCounters counters;

    int32_t screenWidth = 64;
    int32_t screenHeight = 64;
    int32_t screenBytesPerPixel = 4;
    int32_t firstSampleBytes = 4;
    int32_t secondSampleBytes = 4;
    int32_t antiAliasingSamples = 0;
    // width x height x (single bytes + max(samples, 1) x (first + second)).
    int64_t screenMemory = 64 * 64 * (4 + 1 * (4 + 4));
    // Bytes of the render textures that exist.
    int64_t renderTextureMemory = 0;

    // Host clock ticks the cameras' target clears took.
    int64_t clearTicks = 0;

    double frameStartTime = 0.0; // seconds
    float frameTime = 0.0f;      // seconds, summed over begin/end pairs
    int32_t frameWord = 0;
    bool timingActive = false;

    // Negative byte counts and samples keep their stored value.
    void SetScreenParams(int32_t width, int32_t height, int32_t firstBytes, int32_t singleBytes, int32_t secondBytes,
                         int32_t samples);

    // Zeroes the counters; screen parameters, memory and times stay.
    void ResetCounters() { counters = GfxDeviceCounters(); }
    // The counters and the frame time; screen parameters and memory stay.
    void CopyCountersFrom(const GfxDeviceStats& other);

    // What every backend counts for one GfxDevice::DrawBuffers call: one
    // batch, and per range one draw call with its primitives and vertices.
    // A range's primitives come from its index count, or from its vertex
    // count when nothing is indexed.
    void AddDrawBuffersCall(const DrawBuffersRange* ranges, int rangeCount, bool indexed);
    // A procedural or skinning draw of vertexCount x instanceCount vertices:
    // one batch, one draw call, and that many primitives and vertices.
    void AddProceduralDraw(int64_t vertices);
};

static_assert(std::is_trivially_copyable_v<GfxDeviceCounters> && std::is_standard_layout_v<GfxDeviceCounters>,
              "the counters are copied and streamed as plain bytes");
static_assert(std::is_trivially_copyable_v<GfxDeviceStats> && std::is_standard_layout_v<GfxDeviceStats>,
              "the statistics record is copied as plain bytes");
static_assert(sizeof(GfxDeviceCounters) == 120, "counter layout changed");

// Primitives that n indices (or vertices) of a topology make, as statistics
// count them: quads count two triangles each.
int32_t GetStatsPrimitiveCount(GfxPrimitiveType topology, uint32_t count);

// The record handed to the platform's present callback after each frame:
// the player loop's phase times, then the device's counters of the frame.
struct DerozFrameStats
{
    static constexpr int kPhaseCount = 7;

    int64_t phaseTimes[kPhaseCount];
    int64_t presentValueB;
    int64_t cameraRenderTicks;
    int32_t fixedUpdateCount;
    int32_t batches;
    int64_t presentValueA;
    int32_t drawCalls;
    int32_t triangles;
    int32_t vertices;
    int64_t dynamicBatchingTicks;
    int32_t dynamicBatches;
    int32_t dynamicBatchedMeshes;
    int32_t dynamicBatchedTriangles;
    int32_t dynamicBatchedVertices;
    int32_t staticBatches;
    int32_t staticBatchedDraws;
    int32_t staticBatchedTriangles;
    int32_t staticBatchedVertices;
};
static_assert(std::is_trivially_copyable_v<DerozFrameStats> && std::is_standard_layout_v<DerozFrameStats>,
              "the present record is handed to native code as plain bytes");
static_assert(offsetof(DerozFrameStats, presentValueB) == 56 && offsetof(DerozFrameStats, fixedUpdateCount) == 72 &&
                  offsetof(DerozFrameStats, presentValueA) == 80 && offsetof(DerozFrameStats, drawCalls) == 88 &&
                  offsetof(DerozFrameStats, dynamicBatchingTicks) == 104 &&
                  offsetof(DerozFrameStats, staticBatches) == 128 && sizeof(DerozFrameStats) == 144,
              "the present record's layout is what native code reads");

// Fills the present record from the device's statistics and the player
// loop's phase times (kPhaseCount values) and fixed-update count.
void FillDerozFrameStats(const GfxDeviceStats& stats, const int64_t* phaseTimes, int32_t fixedUpdateCount,
                         DerozFrameStats& out);
