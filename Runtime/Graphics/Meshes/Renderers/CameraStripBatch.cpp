/*
 * Builds the vertices of camera-facing strips for one camera and later draws them, either one at a
 * time or as a run with a single draw. A batch snapshots the camera's matrices and culling mask;
 * callers ask whether a strip is already built, add it if not, then run one job function over the
 * lot. Strips and job heads are held by pointer from the add to the run, so both must outlive that
 * span. The chunk handle and byte offset left in the strip are what the drawing functions use
 * afterwards.
 */
#include "Runtime/Graphics/Meshes/Renderers/CameraStripBatch.h"

#include <cstring>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Graphics/Cameras/Camera.h"
#include "Runtime/Graphics/Cameras/RenderManager.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"

namespace
{
bool SameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    // Compares raw bytes, so the match is exact with no tolerance: even 0.0 and -0.0 count as
    // different, which at worst costs a rebuild.
    return std::memcmp(a.m_Data, b.m_Data, sizeof(a.m_Data)) == 0;
}

// Strip vertices are in world space.
void SetIdentityWorldMatrix(GfxDevice& device)
{
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, TransformType(0));
}

void DrawStripRanges(DynamicVBO& vbo, const DynamicVBOChunkHandle& chunk, const ChunkDrawRange* const ranges,
                     const int count, const VertexChannelBindings& channels)
{
    MeshVertexFormat* const format = GetMeshVertexFormatManager().GetDefaultMeshVertexFormat(kLineChannelMask);
    vbo.DrawChunk(chunk, channels, kLineChannelMask, format->GetVertexDeclaration(channels.channelMask, nullptr),
                  ranges, count);
}
} // namespace

CameraStrip::CameraStrip() : chunk(), vertexByteOffset(0), builtForCullingMask(0)
{
    builtForWorldToClip.SetIdentity();
}

CameraStripBatch::CameraStripBatch(Camera& camera)
    : m_Device(GetGfxDevice()), m_WorldToCamera(camera.GetWorldToCameraMatrix()),
      m_WorldToClip(camera.GetWorldToClipMatrix()), m_CameraToWorld(camera.GetCameraToWorldMatrix()),
      m_CullingMask(camera.GetCullingMask()), m_Fence(0), m_ByteOffset(0), m_Requests(MemoryLabel::TempAlloc),
      m_Built(MemoryLabel::TempAlloc)
{
}

bool CameraStripBatch::IsBuiltFor(const CameraStrip& strip) const
{
    const DynamicVBO* const vbo = m_Device.GetDynamicVBO();
    // Matching camera state alone is not enough: the chunk the vertices were written to must still
    // be valid in the dynamic VBO.
    return vbo != nullptr && vbo->IsHandleValid(strip.chunk) && strip.builtForCullingMask == m_CullingMask &&
           SameMatrix(strip.builtForWorldToClip, m_WorldToClip);
}

void CameraStripBatch::Add(CameraStrip& strip, DynamicVBOGeometryJobDataHead& head, const uint32_t vertexCount)
{
    // One fence serves the whole batch and is created with the first strip, so an empty batch has
    // none for Run to end.
    if (m_Built.empty())
        m_Fence = m_Device.CreateGeometryJobFence();
    head = DynamicVBOGeometryJobDataHead{};
    m_Requests.push_back(DynamicVBOGeometryJobData{m_Fence, &head, kLineVertexStride, vertexCount, 0});
    strip.vertexByteOffset = m_ByteOffset;
    // Offsets run on in the order of adding, which is also the order of the requests: strips of 10
    // and 6 vertices start at 0 and 240, and the next would start at 384.
    m_ByteOffset += kLineVertexStride * vertexCount;
    // Recorded before the vertices exist; the chunk handle follows in Run, so IsBuiltFor speaks of
    // the new vertices only after that.
    strip.builtForWorldToClip = m_WorldToClip;
    strip.builtForCullingMask = m_CullingMask;
    m_Built.push_back(&strip);
}

void CameraStripBatch::Run(JobFunc* const job)
{
    if (m_Built.empty())
        return;
    DynamicVBOChunkHandle chunk;
    m_Device.ScheduleDynamicVBOGeometryJobs(job, m_Requests.data(), static_cast<int>(m_Requests.size()),
                                            kPrimitiveTriangleStrip, &chunk);
    for (CameraStrip* const strip : m_Built)
        strip->chunk = chunk;
    m_Device.EndGeometryJob(m_Fence);
    m_Requests.clear();
    m_Built.clear();
}

void RenderCameraStrip(Renderer& renderer, const CameraStrip& strip, const uint32_t vertexCount,
                       const VertexChannelBindings& channels)
{
    // Without a current camera the callbacks are skipped but the strip is still drawn. The strip's
    // chunk and offset are read only after the callbacks, so a rebuild done there is picked up.
    RenderManager* const manager = GetRenderManagerPtr();
    Camera* const camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    if (camera != nullptr)
    {
        BaseRenderer* self = &renderer;
        EngineCallbackRegistry::Get().rendererTypeVisible[renderer.GetRendererKind()].Invoke(&self, 1, *camera);
    }

    GfxDevice& device = GetGfxDevice();
    DynamicVBO* const vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;
    SetIdentityWorldMatrix(device);
    if (const ShaderPropertySheet* const properties = renderer.GetCustomProperties())
        device.ApplyPropertySheet(*properties);
    const ChunkDrawRange range{kLineVertexStride, strip.vertexByteOffset, vertexCount, 0, 0};
    DrawStripRanges(*vbo, strip.chunk, &range, 1, channels);
}

void RenderCameraStrips(const RenderNode* const nodes, const int count, const VertexChannelBindings& channels,
                        const CameraStripOfNode stripOfNode)
{
    GfxDevice& device = GetGfxDevice();
    DynamicVBO* const vbo = device.GetDynamicVBO();
    if (vbo == nullptr)
        return;
    dynamic_array<ChunkDrawRange> ranges(MemoryLabel::TempAlloc);
    const DynamicVBOChunkHandle* chunk = nullptr;
    for (int i = 0; i < count; ++i)
    {
        const BaseRenderer& renderer = *nodes[i].renderer;
        uint32_t vertexCount = 0;
        const CameraStrip& strip = stripOfNode(renderer, vertexCount);
        if (vertexCount == 0)
            continue;
        // The ranges are all offsets into this one chunk, so the drawn nodes must have been built
        // by the same batch.
        if (chunk == nullptr)
            chunk = &strip.chunk;
        if (const ShaderPropertySheet* const properties = renderer.GetCustomProperties())
            device.ApplyPropertySheet(*properties);
        ranges.push_back(ChunkDrawRange{kLineVertexStride, strip.vertexByteOffset, vertexCount, 0, 0});
    }
    if (ranges.empty())
        return;
    SetIdentityWorldMatrix(device);
    DrawStripRanges(*vbo, *chunk, ranges.data(), static_cast<int>(ranges.size()), channels);
}
