#pragma once

#include <cstdint>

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
};
