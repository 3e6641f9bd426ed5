/*
 * Deforms one mesh's vertices on the CPU, adding weighted blend shape deltas first and bone
 * matrices second. A record is allocated as one block and filled by its creator, then passed to
 * the job entry, which picks the output, deforms and may free the record. Deforming waits on the
 * pose fence before it reads a matrix, and blends into a temporary buffer so that the source
 * vertices stay unchanged. Skinning tries the packed kernels first and falls back to the strided
 * loop when they refuse the layout.
 */
#include "Runtime/Graphics/Meshes/SkinMeshInfo.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Meshes/SkinningKernels.h"

namespace
{
constexpr size_t kSkinInfoAlignment = 64;
// Rounds the record size up to a multiple of 64, so the matrices behind it start on an aligned
// address. A record of 150 bytes would take (150 + 63) & ~63 = 192.
constexpr size_t kSkinInfoFixedSize = (sizeof(SkinMeshInfo) + kSkinInfoAlignment - 1) & ~(kSkinInfoAlignment - 1);
// Applied twice: to a channel's weight, and again to the share each frame gets from it.
constexpr float kMinimumBlendWeight = 1e-4f;

// Goes through memcpy because target is a byte position inside an interleaved vertex, with no
// promise of float alignment.
void AddScaledVector(uint8_t* target, const Vector3f& delta, const float weight)
{
    float values[3];
    std::memcpy(values, target, sizeof(values));
    values[0] += delta.x * weight;
    values[1] += delta.y * weight;
    values[2] += delta.z * weight;
    std::memcpy(target, values, sizeof(values));
}
} // namespace

// The tail holds the matrices first and the weights right behind them. With 2 bones and 3 weights,
// blendWeights starts two matrices into the tail.
SkinMeshInfo* SkinMeshInfo::Allocate(const int32_t bones, const int32_t weights)
{
    // Allocate(0, 0) still reserves one matrix, while Allocate(0, 3) reserves none and leaves
    // skinMatrices null.
    const int32_t matrices = bones == 0 && weights == 0 ? 1 : bones;
    const size_t size = kSkinInfoFixedSize + size_t(matrices) * sizeof(Matrix4x4f) + size_t(weights) * sizeof(float);
    void* const block = MallocWithLabel(size, kSkinInfoAlignment, MemoryLabel::TempJobAlloc, 0, __FILE__, __LINE__);
    // Only the fixed part is cleared. The tail keeps whatever the allocator returned, so matrices
    // and weights must be written before the job reads them.
    std::memset(block, 0, kSkinInfoFixedSize);
    SkinMeshInfo* const info = new (block) SkinMeshInfo{};
    info->freeAfterJob = true;
    uint8_t* const tail = static_cast<uint8_t*>(block) + kSkinInfoFixedSize;
    // A null pointer marks an empty array; DeformSkinnedMesh tests skinMatrices this way before
    // turning positions.
    if (matrices > 0)
        info->skinMatrices = reinterpret_cast<Matrix4x4f*>(tail);
    if (weights > 0)
        info->blendWeights = reinterpret_cast<float*>(tail + size_t(matrices) * sizeof(Matrix4x4f));
    return info;
}

// info must not be null. The whole block goes at once, so skinMatrices and blendWeights die with
// the record and must not be freed separately.
void SkinMeshInfo::Free(SkinMeshInfo* info)
{
    if (info->skinPoseFence.HasGroup())
        SyncJobFence(info->skinPoseFence);
    if (info->sharedMeshData != nullptr)
        info->sharedMeshData->Release(MemoryLabel::VertexData);
    FreeWithLabel(info, MemoryLabel::TempJobAlloc);
}

void DeformSkinnedMeshJob(void* userData)
{
    SkinMeshInfo* const info = static_cast<SkinMeshInfo*>(userData);
    // Has to come before the deform call, which looks at output alone.
    if (info->mappedVertices != nullptr)
        info->output = info->mappedVertices;
    DeformSkinnedMesh(*info);
    // Allocate sets this flag, so by default the record is gone once the job ends and no caller
    // may touch it afterwards.
    if (info->freeAfterJob)
        SkinMeshInfo::Free(info);
}

void DeformSkinnedMesh(SkinMeshInfo& info)
{
    // Waits ahead of the early return and of any read of skinMatrices.
    if (info.skinPoseFence.HasGroup())
        SyncJobFence(info.skinPoseFence);
    if (info.output == nullptr || info.vertexCount <= 0)
        return;
    const size_t bytes = size_t(info.vertexCount) * info.inputStride;

    if (info.blendShapeCount == 0 && info.boneCount == 0)
    {
        // Equal strides allow one block copy. Otherwise each vertex copies the smaller stride: 40
        // bytes in and 24 out keeps the first 24.
        if (info.inputStride == info.outputStride)
            std::memcpy(info.output, info.source, bytes);
        else
            for (int32_t vertex = 0; vertex < info.vertexCount; ++vertex)
                std::memcpy(info.output + size_t(vertex) * info.outputStride,
                            info.source + size_t(vertex) * info.inputStride,
                            std::min(info.inputStride, info.outputStride));
        // Runs after the copy and overwrites only the first 12 bytes of each vertex; normals and
        // tangents stay as copied. Positions are read from source, so output is only written.
        if (info.skinMatrices != nullptr)
        {
            // The single tail matrix turns positions (no translation).
            const float* const m = info.skinMatrices->m_Data;
            for (int32_t vertex = 0; vertex < info.vertexCount; ++vertex)
            {
                float p[3];
                std::memcpy(p, info.source + size_t(vertex) * info.inputStride, sizeof(p));
                const float turned[3] = {m[0] * p[0] + m[4] * p[1] + m[8] * p[2],
                                         m[1] * p[0] + m[5] * p[1] + m[9] * p[2],
                                         m[2] * p[0] + m[6] * p[1] + m[10] * p[2]};
                std::memcpy(info.output + size_t(vertex) * info.outputStride, turned, sizeof(turned));
            }
        }
        return;
    }

    // Stays null when no shapes apply, which the steps below read as "skin straight from source".
    uint8_t* blended = nullptr;
    if (info.blendShapeCount > 0 && info.blendShapes != nullptr)
    {
        // 16 bytes of slack: the kernels may load a whole vector at the last vertex.
        blended = static_cast<uint8_t*>(MallocWithLabel(bytes + 16, 16, MemoryLabel::TempAlloc, 0, __FILE__, __LINE__));
        std::memset(blended + bytes, 0, 16);
        ApplyBlendShapes(info, blended);
        if (info.boneCount == 0)
            std::memcpy(info.output, blended, bytes);
    }
    if (info.boneCount > 0)
    {
        // A shallow copy lets source be redirected to the blended vertices without altering the
        // caller's record.
        SkinMeshInfo skin = info;
        if (blended != nullptr)
            skin.source = blended;
        if (!SkinVerticesFast(skin))
            SkinVerticesGeneric(skin);
    }
    if (blended != nullptr)
        FreeWithLabel(blended, MemoryLabel::TempAlloc);
}

// buffer must hold vertexCount * inputStride bytes, and info.blendShapes must not be null.
// Vertices without a delta keep their source values.
void ApplyBlendShapes(const SkinMeshInfo& info, uint8_t* buffer)
{
    std::memcpy(buffer, info.source, size_t(info.vertexCount) * info.inputStride);
    const BlendShapeData& data = *info.blendShapes;
    const int32_t channelCount = std::min<int32_t>(info.blendShapeCount, static_cast<int32_t>(data.channels.size()));
    const float* const full = data.fullWeights.data();
    // A frame needs both a shape and a full weight, so the shorter array sets the limit.
    const int32_t frameTotal = static_cast<int32_t>(std::min(data.shapes.size(), data.fullWeights.size()));
    for (int32_t c = 0; c < channelCount; ++c)
    {
        const float w = info.blendWeights[c];
        // Written as a negated comparison so that a NaN weight is skipped too.
        if (!(w > kMinimumBlendWeight))
            continue;
        const MeshBlendShapeChannel& channel = data.channels[c];
        const int32_t first = channel.frameIndex;
        const int32_t n = channel.frameCount;
        // Channels naming frames outside the data apply nothing.
        if (first < 0 || n <= 0 || first > frameTotal - n)
            continue;
        // Below the first frame's full weight the frame fades in from nothing: weight 25 against a
        // full weight of 50 applies it at 0.5. A lone frame past its full weight is capped by
        // ApplyBlendShapeFrame.
        if (w < full[first] || n == 1)
        {
            ApplyBlendShapeFrame(data.shapes[first], data, info, buffer, w / full[first]);
            continue;
        }
        int32_t j = 0;
        // Finds the last frame whose full weight lies below w. With full weights 50 and 100, w =
        // 75 stops at j = 0 and w = 120 reaches j = 1, the last frame.
        while (j < n - 1 && full[first + j + 1] < w)
            ++j;
        if (j == n - 1)
        {
            // At or past the last frame's full weight: that frame in full,
            // without reading a weight past the channel's frames.
            ApplyBlendShapeFrame(data.shapes[first + j], data, info, buffer, 1.0f);
            continue;
        }
        const float lo = full[first + j];
        const float hi = full[first + j + 1];
        // For w = 75 between 50 and 100, t is 0.5 and both frames are added at half strength.
        const float t = (w - lo) / (hi - lo);
        ApplyBlendShapeFrame(data.shapes[first + j], data, info, buffer, 1.0f - t);
        ApplyBlendShapeFrame(data.shapes[first + j + 1], data, info, buffer, t);
    }
}

void ApplyBlendShapeFrame(const MeshBlendShape& frame, const BlendShapeData& data, const SkinMeshInfo& info,
                          uint8_t* buffer, float weight)
{
    // A NaN passes through std::min in this argument order and is then dropped by the negated
    // test.
    weight = std::min(weight, 1.0f);
    if (!(weight > kMinimumBlendWeight))
        return;
    const bool normals = info.hasNormals && frame.hasNormals;
    const bool tangents = normals && info.hasTangents && frame.hasTangents;
    // The sum is widened to size_t before it is clipped to the stored deltas, so a frame running
    // past the array stops at its end.
    const size_t end = std::min<size_t>(size_t(frame.firstVertex) + frame.vertexCount, data.vertices.size());
    for (size_t i = frame.firstVertex; i < end; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[i];
        if (delta.index >= uint32_t(info.vertexCount))
            continue;
        // Offsets use the input stride because buffer is a copy of source, not of the output
        // layout.
        uint8_t* const vertex = buffer + size_t(delta.index) * info.inputStride;
        AddScaledVector(vertex, delta.vertex, weight);
        if (normals)
            AddScaledVector(vertex + info.normalOffset, delta.normal, weight);
        // Adds to three floats only; the tangent's fourth component keeps its source value.
        if (tangents)
            AddScaledVector(vertex + info.tangentOffset, delta.tangent, weight);
    }
}

bool SkinVerticesFast(const SkinMeshInfo& info)
{
    // No kernel exists for tangents without normals; the generic path then skins positions alone.
    if (info.hasTangents && !info.hasNormals)
        return false;
    if (info.bonesPerVertex != 1 && info.bonesPerVertex != 2 && info.bonesPerVertex != 4)
        return true;
    // The kernels read and write tightly packed float vertices only.
    const int32_t packed = 12 + (info.hasNormals ? 12 : 0) + (info.hasTangents ? 16 : 0);
    // Packed sizes are 12, 24 or 40 bytes. A 40-byte vertex must have its normal at 12 and its
    // tangent at 24, since the kernels take no offsets.
    if (info.inputStride != packed || info.outputStride != packed || (info.hasNormals && info.normalOffset != 12) ||
        (info.hasTangents && info.tangentOffset != 24))
        return false;
    SkinVertices(info.bonesPerVertex, info.hasNormals, info.hasTangents, info.skinMatrices, info.source,
                 static_cast<uint32_t>(info.vertexCount), info.influences, info.output);
    return true;
}

void SkinVerticesGeneric(const SkinMeshInfo& info)
{
    // Without normals only positions are skinned, tangents or not.
    SkinVerticesStrided(info.bonesPerVertex, info.skinMatrices, info.source, static_cast<uint32_t>(info.inputStride),
                        info.output, static_cast<uint32_t>(info.outputStride), static_cast<uint32_t>(info.vertexCount),
                        info.influences, info.hasNormals ? info.normalOffset : -1,
                        info.hasNormals && info.hasTangents ? info.tangentOffset : -1);
}
