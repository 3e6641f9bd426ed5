#pragma once

#include <cstdint>

#include "Runtime/Core/Jobs/JobTypes.h"

struct BlendShapeData;
struct Matrix4x4f;
struct MeshBlendShape;
struct SharedMeshData;

// One skinning job: where a mesh's stream-0 vertices come from and go, their
// bone influences, and the skin matrices and blend weights in the record's
// tail. One allocation (TempJobAlloc) holds the record and its tail.
struct SkinMeshInfo
{
    // Filled by the device's geometry-job mechanism; when set it replaces output.
    uint8_t* mappedVertices;
    uint8_t* mappedIndices;
    uint32_t mappedVertexBytes;
    uint32_t mappedIndexBytes;
    int32_t bonesPerVertex;
    const void* influences;
    int32_t boneCount;
    int32_t blendShapeCount;
    const uint8_t* source;
    uint8_t* output;
    int32_t inputStride;
    int32_t outputStride;
    int32_t normalOffset;
    int32_t tangentOffset;
    bool hasNormals;
    bool hasTangents;
    int32_t vertexCount;
    // boneCount matrices (one with neither bones nor blend shapes).
    Matrix4x4f* skinMatrices;
    float* blendWeights;
    const BlendShapeData* blendShapes;
    JobFence skinPoseFence;
    bool freeAfterJob;
    bool deviceSkinning;
    void* deviceSkinBuffer;
    // Keeps the mesh's data alive while the job runs; released by Free.
    SharedMeshData* sharedMeshData;

    // A zeroed record with room for bones matrices and weights floats.
    static SkinMeshInfo* Allocate(int32_t bones, int32_t weights);
    // Waits for the pose, drops the mesh data reference, frees the block.
    static void Free(SkinMeshInfo* info);
};

// The job entry: runs DeformSkinnedMesh, then frees the record when asked.
void DeformSkinnedMeshJob(void* info);
// Blend shapes, then bones, from source into output (or the mapped buffer).
void DeformSkinnedMesh(SkinMeshInfo& info);
// Source copied into buffer with the weighted frames of every channel added.
void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* buffer);
void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, const SkinMeshInfo& info,
                          uint8_t* buffer, float weight);
// The packed-layout kernels; false when the layout does not suit them.
bool SkinVerticesFast(const SkinMeshInfo& info);
void SkinVerticesGeneric(const SkinMeshInfo& info);
