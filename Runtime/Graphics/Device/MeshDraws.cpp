/*
 * Turns sub-meshes into device draw calls. The plain path gathers a mesh's buffers, picks and
 * checks an index and vertex range, and ends in one GfxDevice::DrawBuffers. DrawMeshWithCameraView
 * wraps that path in a temporary view and world matrix, while the dynamic-VBO path falls back to
 * it for renderer values other than 0 and 18. Procedural draws take no mesh: they check the
 * device's capabilities and add to the frame statistics. The camera query is the one piece of
 * state kept between calls.
 */
#include "Runtime/Graphics/Device/MeshDraws.h"

#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/GraphicsCaps.h"
#include "Runtime/Graphics/Device/VertexTransform.h"

namespace
{
// While this is null, DrawMeshWithCameraView leaves the device's view matrix as it is.
CurrentCameraViewQuery gCurrentCameraViewQuery = nullptr;

// Renderer values of devices that draw meshes from their own buffers: 0 is
// the recording-only client, 18 a renderer this engine has no backend for.
constexpr int32_t kRecordingOnlyRenderer = 0;
constexpr int32_t kDynamicVBOMeshRenderer = 18;
} // namespace

void SetCurrentCameraViewQuery(const CurrentCameraViewQuery query)
{
    gCurrentCameraViewQuery = query;
}

// The result in out counts only after a true return: without sub-meshes it is left untouched, and
// after a failed bounds check it already holds the rejected range.
bool GetSubMeshDrawRange(const DrawableMesh& mesh, int subMeshIndex, const bool tessellation, DrawBuffersRange& out)
{
    const uint32_t subMeshCount = mesh.GetSubMeshCount();
    if (subMeshCount == 0)
        return false;
    // With 3 sub-meshes, index -1 becomes 0 and index 7 becomes 2. The empty mesh has to be turned
    // away first, since subMeshCount - 1 would wrap round for it.
    if (subMeshIndex < 0)
        subMeshIndex = 0;
    if (uint32_t(subMeshIndex) >= subMeshCount)
        subMeshIndex = int(subMeshCount - 1);

    const SubMeshDescription subMesh = mesh.GetSubMesh(uint32_t(subMeshIndex));
    out = DrawBuffersRange{
        subMesh.topology, subMesh.firstByte, subMesh.indexCount, 0, subMesh.firstVertex, subMesh.vertexCount, 0};
    // With tessellation, strips are replaced and quads keep their own indices; without it, quads
    // are replaced and strips keep theirs.
    const bool fromTriangleList =
        tessellation ? subMesh.topology == kPrimitiveTriangleStrip : subMesh.topology == kPrimitiveQuads;
    if (fromTriangleList)
    {
        // Just the topology and the index span change. The sub-mesh's vertex range stays, so it
        // has to cover the triangle list as well.
        out.topology = kPrimitiveTriangles;
        out.firstIndexByte = subMesh.triangleListFirstByte;
        out.indexCount = subMesh.triangleListIndexCount;
    }

    // Indices are 16 bits wide, so byte offset 12 is index 6, and 6 indices from there end at 12,
    // which still fits a mesh of 12 indices. The sums are made in 64 bits because a 32-bit sum
    // could wrap round and pass the check.
    const uint64_t indexEnd = uint64_t(out.firstIndexByte / 2) + out.indexCount;
    const uint64_t vertexEnd = uint64_t(out.firstVertex) + out.vertexCount;
    ErrorAndReturnValueIf(
        out.firstIndexByte % 2 != 0 || indexEnd > mesh.GetIndexCount() || vertexEnd > mesh.GetVertexCount(),
        FormatString("Sub-mesh %d reaches past its mesh's data: indices %u to %llu of %u, vertices %u to "
                     "%llu of %u",
                     subMeshIndex, out.firstIndexByte / 2, (unsigned long long)indexEnd, mesh.GetIndexCount(),
                     out.firstVertex, (unsigned long long)vertexEnd, mesh.GetVertexCount()),
        false);
    return true;
}

bool IsTessellationActive(const GfxDevice& device)
{
    return device.IsShaderActive(kShaderHull) || device.IsShaderActive(kShaderDomain);
}

void DrawMeshBuffers(GfxDevice& device, const MeshBuffers& buffers, const DrawableMesh& mesh,
                     const VertexChannelBindings& bindings, const int subMeshIndex)
{
    DrawBuffersRange range;
    // The order of the two tests matters: range may still be unset after a false return, so its
    // index count is read only after a true one.
    if (!GetSubMeshDrawRange(mesh, subMeshIndex, IsTessellationActive(device), range) || range.indexCount == 0)
        return;
    device.DrawBuffers(buffers.indexBuffer, buffers.streams, int(buffers.streamCount), &range, 1, buffers.declaration,
                       bindings);
}

void DrawMeshRaw(GfxDevice& device, const VertexChannelBindings& bindings, DrawableMesh& mesh, const int subMeshIndex,
                 DrawableMesh* const additionalStreams)
{
    MeshBuffers buffers{};
    if (!mesh.GetMeshBuffers(buffers, bindings.channelMask, additionalStreams) || buffers.streamCount == 0)
        return;
    // The draw range comes from mesh alone; additionalStreams takes part only in gathering the
    // buffers.
    DrawMeshBuffers(device, buffers, mesh, bindings, subMeshIndex);
}

void DrawMeshThroughDynamicVBO(GfxDevice& device, const VertexChannelBindings& bindings, DrawableMesh& mesh,
                               const uint32_t channelMask)
{
    const int32_t renderer = device.GetRenderer();
    if (renderer != kRecordingOnlyRenderer && renderer != kDynamicVBOMeshRenderer)
    {
        DrawMeshRaw(device, bindings, mesh, 0);
        return;
    }

    const VertexBufferData* const vertexData = mesh.GetVertexBufferData();
    const uint16_t* const indices = mesh.GetIndexData();
    DynamicVBO* const dynamicVBO = device.GetDynamicVBO();
    if (vertexData == nullptr || indices == nullptr || dynamicVBO == nullptr)
        return;
    const uint32_t vertexCount = vertexData->vertexCount;
    const uint32_t indexCount = mesh.GetIndexCount();
    // The copy below reads the mesh's vertex memory directly, so every masked channel must lie
    // inside it for the whole vertex count.
    ErrorAndReturnIf(!IsVertexRangeInside(*vertexData, channelMask, 0, vertexCount),
                     "A mesh's vertex channels reach past its vertex data");

    ChannelLayout layout;
    // The stride covers the masked channels only, packed together. The same layout later yields
    // the vertex declaration, so the copied data and its description agree.
    const uint32_t stride = BuildPackedChannelLayout(vertexData->channels, channelMask, layout);
    DynamicVBOChunkHandle chunk;
    if (!dynamicVBO->GetChunk(stride, vertexCount, indexCount, kPrimitiveTriangles, chunk))
        return;
    // The identity matrix makes TransformVertices a plain repacking from the mesh's own channel
    // layout into the chunk's.
    Matrix4x4f identity;
    identity.SetIdentity();
    TransformVertices(*vertexData, channelMask, identity, static_cast<uint8_t*>(chunk.vertexData), 0, vertexCount, 0);
    if (indexCount > 0)
        std::memcpy(chunk.indexData, indices, size_t(indexCount) * sizeof(uint16_t));
    // Writing has to be finished before this call, which reports how many vertices and indices
    // were filled in; the chunk is drawn only afterwards.
    dynamicVBO->ReleaseChunk(chunk, vertexCount, indexCount);
    dynamicVBO->DrawChunk(chunk, bindings, channelMask, device.GetVertexDeclaration(layout), nullptr, 0);
}

void DrawMeshWithCameraView(GfxDevice& device, const VertexChannelBindings& bindings, DrawableMesh& mesh,
                            const Matrix4x4f& worldMatrix, const int subMeshIndex)
{
    // These are copies, because the calls below overwrite the device's matrices.
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();

    Matrix4x4f cameraView;
    // cameraView is read only when the query returns true, as it holds no usable matrix otherwise.
    if (gCurrentCameraViewQuery != nullptr && gCurrentCameraViewQuery(cameraView))
        device.SetViewMatrix(cameraView);
    device.SetWorldMatrixAndType(worldMatrix, kTransformTypeUniformScale);
    // The value -1 must be caught here: passed on to DrawMeshRaw it would be clamped to 0 and draw
    // the first sub-mesh alone.
    if (subMeshIndex == -1)
    {
        const uint32_t subMeshCount = mesh.GetSubMeshCount();
        for (uint32_t subMesh = 0; subMesh < subMeshCount; ++subMesh)
            DrawMeshRaw(device, bindings, mesh, int(subMesh));
    }
    else
    {
        DrawMeshRaw(device, bindings, mesh, subMeshIndex);
    }

    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}

void DrawProcedural(GfxDevice& device, const GfxPrimitiveType topology, const int vertexCount, const int instanceCount)
{
    // A single instance needs no capability. A refused draw returns before the statistics are
    // touched.
    ErrorAndReturnIf(instanceCount > 1 && !GetGraphicsCaps().hasInstancing,
                     "Can't do instanced Graphics.DrawProcedural");
    device.DrawNullGeometry(topology, vertexCount, instanceCount);
    // The cast comes before the multiplication: 100000 vertices in 50000 instances make
    // 5000000000, more than 32 bits can hold.
    device.GetFrameStats().AddProceduralDraw(int64_t(vertexCount) * instanceCount);
}

void DrawProceduralIndirect(GfxDevice& device, const GfxPrimitiveType topology, const ComputeBufferID argumentsBuffer,
                            const uint32_t argumentsOffset)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    ErrorAndReturnIf(!caps.hasInstancing || !caps.hasComputeShaders, "Can't do indirect Graphics.DrawProcedural");
    ErrorAndReturnIf(argumentsBuffer == 0, "Graphics.DrawProcedural with invalid buffer");
    device.DrawNullGeometryIndirect(topology, argumentsBuffer, argumentsOffset);
    // The counts live on the GPU: each counter goes up by one.
    device.GetFrameStats().AddProceduralDraw(1);
}
