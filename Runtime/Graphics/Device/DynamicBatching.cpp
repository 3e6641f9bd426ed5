/*
 * Merges small meshes into one draw by transforming their vertices on the processor and writing
 * them, with renumbered 16-bit indices, into one dynamic-VBO chunk. The begin resets the shared
 * DynamicBatchingState and reserves the chunk, appends move its write pointers and counts forward,
 * and the end releases the chunk, draws it and adds to the device counters. The calls must come in
 * that order; without a chunk the active flag turns appends and the end into no-ops. Sprites have
 * a separate writer that works on the caller's pointers and keeps no state.
 */
#include "Runtime/Graphics/Device/DynamicBatching.h"

#include <cstring>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Device/DrawableMesh.h"
#include "Runtime/Graphics/Device/GfxDevice.h"
#include "Runtime/Graphics/Device/VertexTransform.h"

namespace
{
// 16-bit indices address at most this many vertices of one batch.
constexpr uint32_t kMaxIndexableBatchVertices = 0x10000;
} // namespace

void GfxDevice::BeginDynamicBatching(const VertexChannelBindings& bindings, const uint32_t channelMask,
                                     const uint32_t vertexStride, VertexDeclaration* const declaration,
                                     const uint32_t maxVertices, const uint32_t maxIndices,
                                     const GfxPrimitiveType topology)
{
    DynamicBatchingState& batch = *m_DynamicBatching;
    batch.startTicks = GetMachAbsoluteTime();
    batch.bindings = bindings;
    batch.channelMask = channelMask;
    batch.vertexStride = vertexStride;
    batch.declaration = declaration;
    batch.maxVertices = maxVertices;
    // Four quad indices become six triangle indices, so the limit is scaled to what is written: 10
    // indices hold two whole quads, and 10 / 4 * 6 gives 12. Dividing first drops an incomplete
    // quad, as the append does.
    batch.maxIndices = topology == kPrimitiveQuads ? maxIndices / 4 * 6 : maxIndices;
    batch.topology = topology;
    batch.meshCount = 0;
    batch.verticesWritten = 0;
    batch.indicesWritten = 0;
    batch.chunk = DynamicVBOChunkHandle();
    batch.vertexWrite = nullptr;
    batch.indexWrite = nullptr;
    // Cleared before the checks below, so that each early return leaves the batch idle.
    batch.active = false;

    // Exactly 65536 vertices still pass, since the highest index is then 65535.
    ErrorAndReturnIf(maxVertices > kMaxIndexableBatchVertices,
                     FormatString("A dynamic batch of %u vertices is more than 16-bit indices address", maxVertices));
    DynamicVBO* const dynamicVBO = GetDynamicVBO();
    if (dynamicVBO == nullptr)
        return;
    // Quads are converted to triangles while appending.
    const GfxPrimitiveType chunkTopology = topology == kPrimitiveQuads ? kPrimitiveTriangles : topology;
    batch.active = dynamicVBO->GetChunk(vertexStride, maxVertices, batch.maxIndices, chunkTopology, batch.chunk);
    if (!batch.active)
    {
        batch.chunk = DynamicVBOChunkHandle();
        return;
    }
    batch.vertexWrite = static_cast<uint8_t*>(batch.chunk.vertexData);
    batch.indexWrite = static_cast<uint16_t*>(batch.chunk.indexData);
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const VertexBufferData& vertexData,
                                 const uint32_t firstVertex, const uint32_t vertexCount, const uint16_t* const indices,
                                 const uint32_t indexCount, const int transformFlags)
{
    DynamicBatchingState& batch = *m_DynamicBatching;
    if (!batch.active)
        return;

    // What this mesh writes: its vertices in the batch's layout, and its
    // indices as triangles (quads) or joined to the strip so far.
    ChannelLayout packed;
    // The vertex write pointer advances by this stride, so it has to equal the one the chunk was
    // reserved with; the check below drops the mesh otherwise.
    const uint32_t stride = BuildPackedChannelLayout(vertexData.channels, batch.channelMask, packed);
    const bool strip = batch.topology == kPrimitiveTriangleStrip;
    const bool quads = batch.topology == kPrimitiveQuads;
    const uint32_t quadIndexCount = indexCount / 4 * 4;
    // Strips are joined by two degenerate triangles (the last index so far
    // and this mesh's first); an odd strip repeats its last index so that
    // the next one keeps its winding.
    const bool joined = strip && batch.indicesWritten > 0 && indexCount > 0;
    // An even total per mesh makes the next strip start at an even position, where the winding is
    // not flipped: 5 indices joined to a strip write 5 + 2 + 1 = 8.
    const bool padded = strip && indexCount % 2 != 0;
    const uint32_t writtenIndexCount =
        (quads ? quadIndexCount / 4 * 6 : indexCount) + (joined ? 2 : 0) + (padded ? 1 : 0);

    ErrorAndReturnIf(stride != batch.vertexStride ||
                         !IsVertexRangeInside(vertexData, batch.channelMask, firstVertex, vertexCount),
                     FormatString("Dynamic batching: vertices %u to %u of a mesh do not fit its vertex data or the "
                                  "batch's layout",
                                  firstVertex, firstVertex + vertexCount));
    // The sums are 64-bit so that they cannot wrap past the limits. A mesh that does not fit is
    // dropped whole before anything is written, and the batch stays open for later ones.
    if (uint64_t(batch.verticesWritten) + vertexCount > batch.maxVertices ||
        uint64_t(batch.indicesWritten) + writtenIndexCount > batch.maxIndices ||
        (indexCount > 0 && (indices == nullptr || batch.indexWrite == nullptr)))
    {
        ErrorString(FormatString("Dynamic batching: a mesh of %u vertices and %u indices does not fit the batch",
                                 vertexCount, indexCount));
        return;
    }

    // Indices move to where this mesh's vertices land (16-bit arithmetic).
    const uint16_t shift = uint16_t(batch.verticesWritten - firstVertex);
    uint16_t* out = batch.indexWrite;
    if (quads)
    {
        for (uint32_t i = 0; i < quadIndexCount; i += 4)
        {
            const uint16_t a = uint16_t(indices[i] + shift);
            const uint16_t b = uint16_t(indices[i + 1] + shift);
            const uint16_t c = uint16_t(indices[i + 2] + shift);
            const uint16_t d = uint16_t(indices[i + 3] + shift);
            // Quad a b c d becomes triangles a b c and a c d, which share the diagonal a-c and
            // keep the quad's winding.
            out[0] = a;
            out[1] = b;
            out[2] = c;
            out[3] = a;
            out[4] = c;
            out[5] = d;
            out += 6;
        }
    }
    else
    {
        if (joined)
        {
            // Reading out[-1] relies on joined, which requires indices from an earlier mesh. After
            // strip 0 1 2 3, a mesh with indices 0 1 2 (shift 4) adds 3 4, then 4 5 6, then the
            // padding 6.
            out[0] = out[-1];
            out[1] = uint16_t(indices[0] + shift);
            out += 2;
        }
        for (uint32_t i = 0; i < indexCount; ++i)
            out[i] = uint16_t(indices[i] + shift);
        out += indexCount;
        if (padded)
        {
            out[0] = out[-1];
            out += 1;
        }
    }

    TransformVertices(vertexData, batch.channelMask, matrix, batch.vertexWrite, firstVertex, vertexCount,
                      transformFlags);

    // Pointers and counts advance together, once the mesh is complete: the next append takes its
    // shift from verticesWritten and its joining index from just before indexWrite.
    batch.vertexWrite += size_t(vertexCount) * stride;
    batch.indexWrite = out;
    batch.meshCount += 1;
    batch.verticesWritten += vertexCount;
    batch.indicesWritten += writtenIndexCount;
}

void GfxDevice::EndDynamicBatching(const TransformType transformType)
{
    DynamicBatchingState& batch = *m_DynamicBatching;
    if (!batch.active)
        return;

    DynamicVBO* const dynamicVBO = GetDynamicVBO();
    // Releasing comes first because only a released chunk may be drawn; it passes the counts
    // written, not the reserved maximum.
    dynamicVBO->ReleaseChunk(batch.chunk, batch.verticesWritten, batch.indicesWritten);
    Matrix4x4f identity;
    identity.SetIdentity();
    // The vertices are already in world space, so the draw must not transform them again.
    SetWorldMatrixAndType(identity, transformType);
    dynamicVBO->DrawChunk(batch.chunk, batch.bindings, batch.channelMask, batch.declaration, nullptr, 0);
    batch.chunk = DynamicVBOChunkHandle();

    // Quads went out as triangles.
    const GfxPrimitiveType drawnTopology = batch.topology == kPrimitiveQuads ? kPrimitiveTriangles : batch.topology;
    GfxDeviceCounters& counters = m_Stats.counters;
    counters.dynamicBatchingTicks += int64_t(GetMachAbsoluteTime() - batch.startTicks);
    counters.dynamicBatches += 1;
    counters.dynamicBatchedMeshes += int32_t(batch.meshCount);
    // Uses the converted topology because indicesWritten already counts six indices per quad.
    counters.dynamicBatchedTriangles += GetStatsPrimitiveCount(drawnTopology, batch.indicesWritten);
    counters.dynamicBatchedVertices += int32_t(batch.verticesWritten);
    batch.active = false;
}

// Writes tightly interleaved vertices in the order position, normal, color, texture coordinate,
// tangent. Nothing here checks capacity, so the caller must have room for vertexCount vertices of
// the chosen size and indexCount indices.
void AppendBatchedSpriteGeometry(uint8_t*& vertexWrite, uint16_t*& indexWrite, const uint32_t vertexFlags,
                                 const SpriteVertex* const vertices, const Matrix4x4f& matrix,
                                 const uint32_t vertexCount, const uint16_t* const indices, const uint32_t indexCount,
                                 const uint32_t color, const uint16_t indexOffset)
{
    const bool withNormal = (vertexFlags & (1u << kShaderChannelNormal)) != 0;
    // A tangent is written only together with a normal; a tangent bit alone leaves the vertex at
    // 24 bytes.
    const bool withTangent = withNormal && (vertexFlags & (1u << kShaderChannelTangent)) != 0;
    // A sprite faces -z: its normal is the matrix's negated z axis, its
    // tangent the x axis with w -1.
    const float normal[3] = {-matrix[8], -matrix[9], -matrix[10]};
    const float tangent[4] = {matrix[0], matrix[1], matrix[2], -1.0f};

    uint8_t* out = vertexWrite;
    for (uint32_t i = 0; i < vertexCount; ++i)
    {
        const Vector3f position = matrix.MultiplyPoint3(vertices[i].pos);
        std::memcpy(out, &position, 12);
        out += 12;
        if (withNormal)
        {
            std::memcpy(out, normal, 12);
            out += 12;
        }
        std::memcpy(out, &color, 4);
        out += 4;
        std::memcpy(out, &vertices[i].uv, 8);
        out += 8;
        if (withTangent)
        {
            std::memcpy(out, tangent, 16);
            out += 16;
        }
    }
    vertexWrite = out;

    if (indexOffset == 0)
    {
        std::memcpy(indexWrite, indices, size_t(indexCount) * sizeof(uint16_t));
    }
    else
    {
        // The sum is cut to 16 bits; with indexOffset 4, indices 0 1 2 become 4 5 6.
        for (uint32_t i = 0; i < indexCount; ++i)
            indexWrite[i] = uint16_t(indices[i] + indexOffset);
    }
    indexWrite += indexCount;
}
