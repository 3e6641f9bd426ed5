#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class GfxBuffer;
class ShaderPropertySheet;
class VertexDeclaration;

namespace UI
{

struct CanvasElement;
class SortScratch;

// Bytes of one canvas vertex: position, normal, colour, uv0, uv1, tangent.
constexpr int32_t kCanvasVertexStride = 60;
// Channels 0 to 4 and 7 of the canvas vertex.
constexpr uint32_t kCanvasVertexChannels = 159;

// One batch of a canvas: one material drawn with a run of sub-batches, or a
// stand-in for a nested canvas drawn at this point.
struct CanvasBatch
{
    int32_t nested;
    int32_t material;
    int32_t firstSubBatch;
    int32_t subBatchCount;
};

// One device draw of a batch with its own properties (texture, clipping).
struct CanvasSubBatch
{
    ShaderPropertySheet* properties; // owned, label Shader
    DrawBuffersRange range;
};

// How a canvas's elements are sorted into batches.
struct CanvasBatchSettings
{
    bool notWorld;
    float bucketSize;
    int32_t pixelBucket;
};

// What a canvas's batch jobs produce: the batches in drawing order, a pool of
// sub-batches and the device buffers every batch draws ranges of. The main
// thread reads it only after the job fence and the geometry job are done.
struct CanvasBatchData
{
    CanvasBatchData();
    ~CanvasBatchData();
    CanvasBatchData(const CanvasBatchData&) = delete;
    CanvasBatchData& operator=(const CanvasBatchData&) = delete;

    // Waits for the jobs, frees the sheets, both arrays and the device buffers.
    void Clear();
    // Waits for the job chain and for the geometry job.
    void WaitForJobs();
    // Grows the device buffers to hold the counts; they never shrink.
    void EnsureBuffers(int32_t vertexCount, int32_t indexCount);
    // Starts the job chain that turns the elements into batches and geometry.
    void ScheduleBatchJobs(int32_t elementCount, const CanvasElement* elements, int32_t vertexTotal, int32_t indexTotal,
                           const CanvasBatchSettings& settings, float alpha);

    CanvasBatch& AddBatch();
    // The next pool entry (a new one with an empty sheet when all are used).
    CanvasSubBatch& AddSubBatch();

    int32_t GetBatchCount() const { return static_cast<int32_t>(batches.size()); }

    dynamic_array<CanvasBatch> batches;
    dynamic_array<CanvasSubBatch> subBatches;
    int32_t subBatchesInUse;
    // Union of the drawn records' canvas bounds (root-canvas space).
    MinMaxAABB bounds;
    GfxBuffer* vertexBuffer;
    GfxBuffer* indexBuffer;
    // Bytes the device buffers were last sized to.
    uint32_t vertexBufferSize;
    uint32_t indexBufferSize;
    int32_t vertexStride;
    VertexDeclaration* vertexDeclaration;
    // Completion of the merge job, i.e. of the chain before the geometry job.
    JobFence batchJobFence;
    uint32_t geometryJobHandle;
    // The sort job's overlap grid and keys, kept from build to build.
    SortScratch* sortScratch;
};

} // namespace UI
