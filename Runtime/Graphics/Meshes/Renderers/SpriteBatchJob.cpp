/*
 * Writes sprite geometry, transformed on the processor, into vertex and index memory that the
 * caller supplies. The batch job walks the runs of one group and keeps its node, style, vertex,
 * index and base-vertex positions in step, while the single-sprite entry point goes through the
 * same inline helper. The stride follows from the channel mask, so the memory has to be laid out
 * with the mask the writer is given.
 */
#include "Runtime/Graphics/Meshes/Renderers/SpriteBatchJob.h"

#include <cstring>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "Runtime/Graphics/Meshes/SkinningKernels.h"
#include "Runtime/Graphics/Meshes/VertexData.h"
#include "Runtime/Graphics/Sprites/Sprite.h"

namespace
{
constexpr uint32_t kChannelNormalBit = 1u << 1;
constexpr uint32_t kChannelTangentBit = 1u << 7;

// WriteSpriteGeometry, inline in the batch job's loop over its many small
// sprites (the common channels transformed in place).
inline void WriteSpriteGeometryInline(uint8_t* const vertexOut, uint16_t* const indexOut, const uint32_t mask,
                                      const Matrix4x4f& matrix, const uint8_t* const vertices,
                                      const uint32_t vertexCount, const uint16_t* const indices,
                                      const size_t indexCount, const uint32_t color, const uint32_t baseVertex)
{
    // The two kernels take the amount of work differently: the unlit one a vertex count, the other
    // the source size in bytes.
    if ((mask & kChannelNormalBit) == 0)
        TransformSpriteVerticesUnlit(vertexOut, matrix.m_Data, vertexCount, vertices, color);
    else
        TransformSpriteVertices(vertexOut, matrix, vertexCount * sizeof(SpriteVertex), vertices, color, true,
                                (mask & kChannelTangentBit) != 0);
    // The sum is cut to 16 bits, so the base vertex plus the largest index has to stay below
    // 65536. With a base of 40, the indices 0, 1, 2 become 40, 41, 42.
    for (size_t i = 0; i < indexCount; ++i)
        indexOut[i] = static_cast<uint16_t>(indices[i] + baseVertex);
}
} // namespace

uint32_t SpriteVertexColor(const ColorRGBAf& color, const bool linear)
{
    ColorRGBAf converted = color;
    // Alpha is no part of the gamma curve and keeps the value copied above.
    if (linear)
    {
        converted.r = GammaToLinearSpace(color.r);
        converted.g = GammaToLinearSpace(color.g);
        converted.b = GammaToLinearSpace(color.b);
    }
    return ColorRGBA32(converted).GetUInt32();
}

uint32_t SpriteVertexStride(const uint32_t mask)
{
    // The call needs room for the offsets, but only the stride it returns is used.
    uint32_t offsets[kShaderChannelCount];
    return CalculateChannelOffsets(mask, kDefaultChannelFormats, offsets);
}

void WriteSpriteGeometry(uint8_t* const vertexOut, uint16_t* const indexOut, const uint32_t mask,
                         const Matrix4x4f& matrix, const SharedSpriteRenderData& data, const uint32_t color,
                         const uint32_t baseVertex)
{
    WriteSpriteGeometryInline(vertexOut, indexOut, mask, matrix, reinterpret_cast<const uint8_t*>(data.vertices.data()),
                              static_cast<uint32_t>(data.vertices.size()), data.indices.data(), data.indices.size(),
                              color, baseVertex);
}

void SpriteBatchJob(void* const userData)
{
    const SpriteBatchJobData* const job = static_cast<const SpriteBatchJobData*>(userData);
    // Without memory nothing is written, yet the loop at the end still runs, so the references are
    // dropped either way.
    if (job->head.vertexData != nullptr && job->head.indexData != nullptr && job->runCount > 0)
    {
        uint8_t* vertexOut = static_cast<uint8_t*>(job->head.vertexData);
        uint16_t* indexOut = job->head.indexData;
        uint32_t baseVertex = job->firstVertex;
        const uint32_t mask = job->mask;
        const size_t stride = SpriteVertexStride(mask);
        const RenderNode* node = job->nodes;
        const SpriteBatchStyle* style = job->styles;
        // Neighbouring sprites mostly share a colour: it is converted once per run.
        ColorRGBAf lastColor = style->color;
        uint32_t color = SpriteVertexColor(lastColor, job->linearColors);
        for (uint32_t r = 0; r < job->runCount; ++r)
        {
            const SpriteBatchRun& run = job->runs[r];
            // Node and style must step together. A run with skipped 2 and count 3 at the group's
            // start passes nodes 0 and 1, writes 2, 3 and 4, and leaves both pointers on 5.
            node += run.skipped;
            style += run.skipped;
            for (uint32_t i = 0; i < run.count; ++i, ++node, ++style)
            {
                if (std::memcmp(&style->color, &lastColor, sizeof(ColorRGBAf)) != 0)
                {
                    lastColor = style->color;
                    color = SpriteVertexColor(lastColor, job->linearColors);
                }
                if (style->flipX || style->flipY)
                {
                    // The flip goes into a copy, as the nodes are read-only to the job.
                    Matrix4x4f matrix = node->worldMatrix;
                    matrix.Scale(Vector3f(style->flipX ? -1.0f : 1.0f, style->flipY ? -1.0f : 1.0f, 1.0f));
                    WriteSpriteGeometryInline(vertexOut, indexOut, mask, matrix, run.vertices, run.vertexCount,
                                              run.indices, run.indexCount, color, baseVertex);
                }
                else
                {
                    WriteSpriteGeometryInline(vertexOut, indexOut, mask, node->worldMatrix, run.vertices,
                                              run.vertexCount, run.indices, run.indexCount, color, baseVertex);
                }
                // The vertex position moves in bytes, the index position in elements. After a
                // sprite of 4 vertices and 6 indices they advance by 4 strides and 6 entries, and
                // the next sprite's indices start 4 higher.
                vertexOut += run.vertexCount * stride;
                indexOut += run.indexCount;
                baseVertex += run.vertexCount;
            }
        }
    }
    // One release per run, not per sprite. It comes last because the vertex and index pointers in
    // the runs point into this data.
    for (uint32_t r = 0; r < job->runCount; ++r)
        job->runs[r].data->Release(MemoryLabel::Sprites);
}
