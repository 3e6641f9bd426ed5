#pragma once

#include <cstdint>

#include "Runtime/Graphics/Device/GfxDeviceTypes.h"

class DrawableMesh;
class GfxDevice;
struct Matrix4x4f;
struct MeshBuffers;

// How the rest of the engine draws one sub-mesh, a mesh under a temporary
// transform, a mesh copied into the dynamic VBO, and geometry without vertex
// buffers. All of them run on the thread that owns the device.

// The range that draws a sub-mesh: the index is clamped to the last
// sub-mesh; with tessellation a strip sub-mesh is drawn from its triangle
// list, without it a quad sub-mesh is. False for a mesh without sub-meshes,
// and (logged) for a range past the mesh's vertex or index data.
bool GetSubMeshDrawRange(const DrawableMesh& mesh, int subMeshIndex, bool tessellation, DrawBuffersRange& out);

// True when a hull or domain program is active on the device.
bool IsTessellationActive(const GfxDevice& device);

// One GfxDevice::DrawBuffers of the sub-mesh from the mesh's buffers;
// nothing for a sub-mesh without indices.
void DrawMeshBuffers(GfxDevice& device, const MeshBuffers& buffers, const DrawableMesh& mesh,
                     const VertexChannelBindings& bindings, int subMeshIndex);

// Brings the mesh's buffers up to date for the bindings' channels and, when
// it has a vertex buffer, draws the sub-mesh.
void DrawMeshRaw(GfxDevice& device, const VertexChannelBindings& bindings, DrawableMesh& mesh, int subMeshIndex,
                 DrawableMesh* additionalStreams = nullptr);

// On a device with a renderer (not 0) other than 18, DrawMeshRaw of
// sub-mesh 0; otherwise the mesh's vertices (the channels of the mask) and
// indices are copied into one dynamic-VBO chunk and drawn from it.
void DrawMeshThroughDynamicVBO(GfxDevice& device, const VertexChannelBindings& bindings, DrawableMesh& mesh,
                               uint32_t channelMask);

// Draws the sub-mesh (every sub-mesh in order for -1) with the world matrix
// and, when there is a current camera, its view; the device's view and world
// matrices are restored afterwards.
void DrawMeshWithCameraView(GfxDevice& device, const VertexChannelBindings& bindings, DrawableMesh& mesh,
                            const Matrix4x4f& worldMatrix, int subMeshIndex);

// Draws vertexCount x instanceCount vertices without buffers. Several
// instances need the instancing capability.
void DrawProcedural(GfxDevice& device, GfxPrimitiveType topology, int vertexCount, int instanceCount);
// The same with the counts in a compute buffer (instancing and compute
// capabilities needed; buffer 0 is refused).
void DrawProceduralIndirect(GfxDevice& device, GfxPrimitiveType topology, ComputeBufferID argumentsBuffer,
                            uint32_t argumentsOffset);

// The camera layer answers the current camera's world-to-camera matrix
// (false without a current camera). Installed at start-up.
using CurrentCameraViewQuery = bool (*)(Matrix4x4f& worldToCamera);
void SetCurrentCameraViewQuery(CurrentCameraViewQuery query);
