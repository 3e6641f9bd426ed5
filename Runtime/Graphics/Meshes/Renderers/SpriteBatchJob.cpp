#include "Runtime/Graphics/Meshes/Renderers/SpriteBatchJob.h"

#include <cstring>

#include "Runtime/Core/Math/ColorRGBA32.h"
#include "Runtime/Core/Math/ColorSpace.h"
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
                                      const Matrix4x4f& matrix, const SharedSpriteRenderData& data,
                                      const uint32_t color, const uint32_t baseVertex)
{
    const uint32_t vertexCount = static_cast<uint32_t>(data.vertices.size());
    const uint8_t* const vertices = reinterpret_cast<const uint8_t*>(data.vertices.data());
    if ((mask & kChannelNormalBit) == 0)
        TransformSpriteVerticesUnlit(vertexOut, matrix.m_Data, vertexCount, vertices, color);
    else
        TransformSpriteVertices(vertexOut, matrix, vertexCount * sizeof(SpriteVertex), vertices, color, true,
                                (mask & kChannelTangentBit) != 0);
    const size_t indexCount = data.indices.size();
    const uint16_t* const indices = data.indices.data();
    for (size_t i = 0; i < indexCount; ++i)
        indexOut[i] = static_cast<uint16_t>(indices[i] + baseVertex);
}
} // namespace

uint32_t SpriteVertexColor(const ColorRGBAf& color, const bool linear)
{
    ColorRGBAf converted = color;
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
    uint32_t offsets[kShaderChannelCount];
    return CalculateChannelOffsets(mask, kDefaultChannelFormats, offsets);
}

void WriteSpriteGeometry(uint8_t* const vertexOut, uint16_t* const indexOut, const uint32_t mask,
                         const Matrix4x4f& matrix, const SharedSpriteRenderData& data, const uint32_t color,
                         const uint32_t baseVertex)
{
    WriteSpriteGeometryInline(vertexOut, indexOut, mask, matrix, data, color, baseVertex);
}

void SpriteBatchJob(void* const userData)
{
    SpriteBatchJobData* const job = static_cast<SpriteBatchJobData*>(userData);
    if (job->head.vertexData != nullptr && job->head.indexData != nullptr)
    {
        uint8_t* vertexOut = static_cast<uint8_t*>(job->head.vertexData);
        uint16_t* indexOut = job->head.indexData;
        // Indices count from the chunk's first vertex.
        uint32_t baseVertex = job->firstVertex;
        uint32_t strideMask = job->spriteCount > 0 ? job->masks[0] : 0;
        uint32_t stride = SpriteVertexStride(strideMask);
        // Neighbouring sprites mostly share a colour: it is converted once per run.
        ColorRGBAf lastColor = job->spriteCount > 0 ? job->colors[0] : ColorRGBAf();
        uint32_t color = SpriteVertexColor(lastColor, job->linearColors);
        for (uint32_t i = 0; i < job->spriteCount; ++i)
        {
            const SharedSpriteRenderData& data = *job->data[i];
            if (std::memcmp(&job->colors[i], &lastColor, sizeof(ColorRGBAf)) != 0)
            {
                lastColor = job->colors[i];
                color = SpriteVertexColor(lastColor, job->linearColors);
            }
            WriteSpriteGeometryInline(vertexOut, indexOut, job->masks[i], job->matrices[i], data, color, baseVertex);
            const uint32_t vertexCount = static_cast<uint32_t>(data.vertices.size());
            if (job->masks[i] != strideMask)
            {
                strideMask = job->masks[i];
                stride = SpriteVertexStride(strideMask);
            }
            vertexOut += size_t(vertexCount) * stride;
            indexOut += data.indices.size();
            baseVertex += vertexCount;
        }
    }
    for (uint32_t i = 0; i < job->spriteCount; ++i)
    {
        if (i == 0 || job->data[i] != job->data[i - 1])
            job->data[i]->Release(MemoryLabel::Sprites);
    }
    DeleteWithLabel(job, MemoryLabel::TempJobAlloc);
}
