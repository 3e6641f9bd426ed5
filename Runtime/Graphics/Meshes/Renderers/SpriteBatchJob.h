#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"
#include "Runtime/Graphics/Meshes/Renderers/SpriteRenderer.h"

class SharedSpriteRenderData;
struct RenderNode;

// What a batch job reads of a sprite's renderer, copied out beside the
// sprite IDs before the draws are laid out.
struct SpriteBatchStyle
{
    ColorRGBAf color;
    bool flipX;
    bool flipY;
};

// A run of a group's nodes on one sprite's data, after `skipped` nodes that
// draw nothing; the mesh's arrays are read once, as the run is made.
struct SpriteBatchRun
{
    SharedSpriteRenderData* data;
    const uint8_t* vertices;
    const uint16_t* indices;
    uint32_t vertexCount;
    uint32_t indexCount;
    uint32_t skipped;
    uint32_t count;
};

// One geometry job: up to 64 sprites written into the job's slice of the
// draw's chunk. The device fills the head before the job runs. Each sprite's
// matrix is read from its node, its colour and flips from the style in step
// with the node; the caller keeps the nodes, styles, runs and the record
// itself until the draw's jobs have ended. The group holds one reference per
// run.
struct SpriteBatchJobData
{
    DynamicVBOGeometryJobDataHead head;
    // The node and the style of the group's first sprite.
    const RenderNode* nodes;
    const SpriteBatchStyle* styles;
    const SpriteBatchRun* runs;
    uint32_t runCount;
    uint32_t mask;
    // Indices count from the chunk's first vertex.
    uint32_t firstVertex;
    // The colour space is read once per draw on the main thread.
    bool linearColors;
    uint32_t vertexCount;
    uint32_t indexCount;
};

// Writes the group's sprites into its slice, then drops the group's
// references to their data (on the job's thread).
void SpriteBatchJob(void* userData);

// A sprite vertex colour, converted to linear space when asked.
uint32_t SpriteVertexColor(const ColorRGBAf& color, bool linear);
// The bytes of one vertex with the channels of the mask.
uint32_t SpriteVertexStride(uint32_t mask);
// The vertices through the matrix at the write position, and the indices
// shifted by the base vertex.
void WriteSpriteGeometry(uint8_t* vertexOut, uint16_t* indexOut, uint32_t mask, const Matrix4x4f& matrix,
                         const SharedSpriteRenderData& data, uint32_t color, uint32_t baseVertex);
