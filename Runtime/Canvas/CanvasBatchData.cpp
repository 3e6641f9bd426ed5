/*
 * Holds the storage that a canvas's batch build writes into and later draws read from: batches, a
 * pool of sub-batches with their property sheets, and the device buffers. ScheduleBatchJobs waits
 * for the previous build, resets the batch list and the pool's use count, then grows the buffers
 * before starting new jobs. Those jobs append through AddBatch and AddSubBatch, so other code must
 * call WaitForJobs before touching the results.
 */
#include "Runtime/Canvas/CanvasBatchData.h"

#include "Runtime/Canvas/CanvasBatchJobs.h"
#include "Runtime/Canvas/CanvasElementList.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/VertexData.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace UI
{

CanvasBatchData::CanvasBatchData()
    : batches(MemoryLabel::DynamicArray), subBatches(MemoryLabel::DynamicArray), subBatchesInUse(0),
      bounds(EmptyMinMaxAABB()), vertexBuffer(nullptr), indexBuffer(nullptr), vertexBufferSize(0), indexBufferSize(0),
      vertexStride(0), vertexDeclaration(nullptr), batchJobFence(), geometryJobHandle(0), sortScratch(nullptr)
{
}

CanvasBatchData::~CanvasBatchData()
{
    Clear();
}

void CanvasBatchData::WaitForJobs()
{
    if (batchJobFence.HasGroup())
        SyncJobFence(batchJobFence);
    // Zeroing the handle afterwards keeps a second wait from ending the same geometry job twice.
    if (geometryJobHandle != 0)
    {
        GetGfxDevice().EndGeometryJob(geometryJobHandle);
        geometryJobHandle = 0;
    }
}

void CanvasBatchData::Clear()
{
    // The merge step writes to the sub-batches and their sheets, so it must finish before they are
    // released.
    if (batchJobFence.HasGroup())
        SyncJobFence(batchJobFence);
    for (CanvasSubBatch& subBatch : subBatches)
    {
        if (subBatch.properties != nullptr)
            subBatch.properties->Release(MemoryLabel::Shader);
        subBatch.properties = nullptr;
    }
    // Without a device there is no geometry job and no buffer left to delete.
    if (IsGfxDeviceAvailable())
    {
        GfxDevice& device = GetGfxDevice();
        // The geometry job fills the mapped buffers, so it has to end before they are deleted.
        device.EndGeometryJob(geometryJobHandle);
        device.DeleteBuffer(vertexBuffer);
        device.DeleteBuffer(indexBuffer);
    }
    geometryJobHandle = 0;
    batches.clear_dealloc();
    subBatches.clear_dealloc();
    subBatchesInUse = 0;
    bounds = EmptyMinMaxAABB();
    vertexBuffer = nullptr;
    indexBuffer = nullptr;
    vertexBufferSize = 0;
    indexBufferSize = 0;
    vertexStride = 0;
    vertexDeclaration = nullptr;
    DeleteSortScratch(sortScratch);
    sortScratch = nullptr;
}

void CanvasBatchData::EnsureBuffers(const int32_t vertexCount, const int32_t indexCount)
{
    GfxDevice& device = GetGfxDevice();
    if (vertexDeclaration == nullptr)
    {
        ChannelLayout layout = {};
        vertexStride =
            static_cast<int32_t>(BuildChannelLayoutFromMask(kCanvasVertexChannels, kDefaultChannelFormats, layout));
        vertexDeclaration = GetMeshVertexFormatManager().GetMeshVertexFormat(layout)->GetVertexDeclaration(
            kCanvasVertexChannels, nullptr);
    }

    if (vertexBuffer == nullptr)
        vertexBuffer = device.CreateVertexBuffer();
    // Clamping first keeps a negative count from wrapping to a huge unsigned size. 100 vertices
    // need 6000 bytes; a later request for 80 needs 4800 and leaves the buffer alone.
    const uint32_t vertexBytes = uint32_t(std::max(vertexCount, 0)) * kCanvasVertexStride;
    if (vertexBuffer != nullptr && vertexBufferSize < vertexBytes)
    {
        device.UpdateBuffer(vertexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, vertexBytes, nullptr, 0);
        vertexBufferSize = vertexBytes;
    }

    if (indexBuffer == nullptr)
        indexBuffer = device.CreateIndexBuffer();
    // Indices are 16-bit, hence two bytes each: 300 indices take 600 bytes.
    const uint32_t indexBytes = uint32_t(std::max(indexCount, 0)) * 2;
    if (indexBuffer != nullptr && indexBufferSize < indexBytes)
    {
        device.UpdateBuffer(indexBuffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, indexBytes, nullptr, 0);
        indexBufferSize = indexBytes;
    }
}

CanvasBatch& CanvasBatchData::AddBatch()
{
    CanvasBatch& batch = batches.push_back();
    // BuildBatches sets only nested for a placeholder, so the other fields must start at zero.
    batch = CanvasBatch{0, 0, 0, 0};
    return batch;
}

CanvasSubBatch& CanvasBatchData::AddSubBatch()
{
    // A new build resets the use count but keeps the entries. After a build using five, one
    // needing three reuses entries 0 to 2, whose sheets still hold old values until BeginSubBatch
    // clears them.
    if (subBatchesInUse == static_cast<int32_t>(subBatches.size()))
    {
        CanvasSubBatch& added = subBatches.push_back();
        added.properties = NewWithLabel<ShaderPropertySheet>(MemoryLabel::Shader, MemoryLabel::Shader);
        added.range = DrawBuffersRange{};
    }
    return subBatches[size_t(subBatchesInUse++)];
}

} // namespace UI
