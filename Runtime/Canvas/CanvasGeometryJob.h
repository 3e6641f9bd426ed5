#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"

struct SharedMeshData;

namespace UI
{

struct BatchJobData;

// One sorted record's share of the canvas geometry.
struct GeometryDraw
{
    SharedMeshData* meshData; // the reference the record took, unless borrowed
    int32_t firstVertex;
    int32_t vertexCount;
    int32_t firstByte; // into the mesh's 16-bit index data
    int32_t indexCount;
    Matrix4x4f matrix; // element space to root-canvas space
    ColorRGBAf color;
    int32_t baseVertex; // of the draw's sub-batch
    bool valid;         // false for nested-canvas batches
};

// The geometry job's data; the device fills the head (the mapped pointers)
// before the job runs. Label TempJobAlloc, freed by the job.
struct CanvasGeometryFillData
{
    GeometryJobDataHead head;
    BatchJobData* jobData;
    // The batch chain that runs as the geometry job and writes the geometry
    // as its last step, when it does.
    void* chain;
    bool linearColorSpace;
};

// Lets go of the mesh references of the valid draws in [begin, end), draws
// of one mesh in a row in one step.
void ReleaseDrawReferences(const GeometryDraw* draws, uint64_t begin, uint64_t end);

// Writes every valid draw's transformed vertices and rebased indices into the
// mapped buffers, releases the draws' mesh references (unless they borrow
// them) and frees the chain's data. Nothing is written where a pointer was
// not mapped.
void FillCanvasGeometry(void* fillData);

} // namespace UI
