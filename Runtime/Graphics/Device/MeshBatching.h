#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class DrawableMesh;
class GfxDevice;
class ShaderPropertySheet;
class ThreadSharedObject;

// One mesh draw of a batched run, as the renderer and render-node forms of
// the mesh renderer hand it over.
struct MeshBatchItem
{
    DrawableMesh* mesh;
    // A mesh that supplies further vertex streams (renderers only), or null.
    DrawableMesh* additionalStreams;
    Matrix4x4f worldMatrix;
    TransformType transformType;
    int32_t subMeshIndex;
    // The instance identifier of the combined mesh of a static batch, else 0.
    int32_t staticBatchKey;
    bool forbidDynamicBatching;
};

// What the items of one run share: the pass's channel bindings (whose mask
// says which channels the shader reads) and the material's property sheet.
struct MeshBatchPass
{
    const VertexChannelBindings* bindings;
    // Null when the material has none.
    const ShaderPropertySheet* propertySheet;
    // The sheet is shared (reference counted) rather than copied per draw.
    bool sharedPropertySheet;
    bool allowDynamicBatching;
};

// Limits of batched drawing.
constexpr uint32_t kMaxStaticBatchIndices = 0xC000;
constexpr uint32_t kMaxDynamicBatchMeshVertices = 300;
constexpr uint32_t kMaxDynamicBatchMeshChannelVertices = 900;
constexpr uint32_t kMaxDynamicBatchVertices = 0xFFFF;
constexpr uint32_t kMaxDynamicBatchIndices = 32000;

// Draws a run of items in as few draws as it can: consecutive sub-meshes of
// one static batch in one GfxDevice::DrawBuffers, small meshes merged by the
// device's dynamic batching, everything else one by one.
void DrawMeshBatch(GfxDevice& device, const MeshBatchItem* items, int count, const MeshBatchPass& pass);

// Draws one item alone (a render node's single draw): its buffers for the
// bindings' channels, its matrix, its own shared property sheet when it has
// one, and its sub-mesh.
void DrawMeshBatchItem(GfxDevice& device, const MeshBatchItem& item, const VertexChannelBindings& bindings,
                       const ShaderPropertySheet* sharedPropertySheet);

// A mesh-renderer node's clean-up: releases its references to shared mesh
// data (the first and third are always held, the second and fourth when
// present; absent ones are null).
constexpr int kMeshNodeSharedDataCount = 4;
void ReleaseMeshNodeSharedData(ThreadSharedObject* const sharedData[kMeshNodeSharedDataCount]);

// The channel mask that decides batchability: the texture-coordinate bits
// filled in from the lowest set one up to the highest.
uint32_t WidenBatchChannelMask(uint32_t channelMask);
