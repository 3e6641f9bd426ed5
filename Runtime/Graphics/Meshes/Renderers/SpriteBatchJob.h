#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"

class SharedSpriteRenderData;

// One geometry job: up to 64 sprites written into the job's slice of the
// draw's chunk. The device fills the head before the job runs; the group
// holds one reference per run of one sprite's data.
struct SpriteBatchJobData
{
    // Every field the job reads is set as the group fills: nothing is zeroed.
    SpriteBatchJobData() {}

    DynamicVBOGeometryJobDataHead head;
    SharedSpriteRenderData* data[SpriteRenderer::kSpritesPerJob];
    ColorRGBAf colors[SpriteRenderer::kSpritesPerJob];
    uint32_t masks[SpriteRenderer::kSpritesPerJob];
    Matrix4x4f matrices[SpriteRenderer::kSpritesPerJob];
    uint32_t firstVertex;
    uint32_t spriteCount;
    // The colour space is read once per draw on the main thread.
    bool linearColors;
    uint32_t vertexCount;
    uint32_t indexCount;
};

// Writes the group's sprites into its slice, then drops the group's
// references to their data and frees the group (on the job's thread).
void SpriteBatchJob(void* userData);

// A sprite vertex colour, converted to linear space when asked.
uint32_t SpriteVertexColor(const ColorRGBAf& color, bool linear);
// The bytes of one vertex with the channels of the mask.
uint32_t SpriteVertexStride(uint32_t mask);
// The vertices through the matrix at the write position, and the indices
// shifted by the base vertex.
void WriteSpriteGeometry(uint8_t* vertexOut, uint16_t* indexOut, uint32_t mask, const Matrix4x4f& matrix,
                         const SharedSpriteRenderData& data, uint32_t color, uint32_t baseVertex);
