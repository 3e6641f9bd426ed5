#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Device/DynamicVBO.h"
#include "Runtime/Graphics/Device/GeometryJobs.h"

class BaseRenderer;
class Camera;
class GfxDevice;
class Renderer;
struct RenderNode;
struct VertexChannelBindings;

// The 24-byte strip vertex: world position, colour, texture coordinate.
constexpr uint32_t kLineVertexStride = 24;
constexpr uint32_t kLineChannelMask = 0x0D;

// Where a camera-facing strip (line or trail) keeps the vertices it built for
// the last camera: its byte range of the chunk every strip of that camera
// shares, and the camera state they were built for.
struct CameraStrip
{
    DynamicVBOChunkHandle chunk;
    uint32_t vertexByteOffset;
    Matrix4x4f builtForWorldToClip;
    uint32_t builtForCullingMask;

    CameraStrip();
};

// One camera's build of strips: each strip not yet built for this camera
// adds one geometry job, and Run writes all of them into one dynamic-VBO
// chunk with concurrent jobs, then waits for them. Main thread only.
class CameraStripBatch
{
public:
    explicit CameraStripBatch(Camera& camera);

    const Matrix4x4f& GetWorldToCamera() const { return m_WorldToCamera; }
    const Matrix4x4f& GetCameraToWorld() const { return m_CameraToWorld; }

    // Its vertices of this frame fit this camera (same culling mask, the very
    // same world-to-clip matrix).
    bool IsBuiltFor(const CameraStrip& strip) const;
    // One strip of vertexCount 24-byte vertices, written by the job that
    // receives the block starting with head.
    void Add(CameraStrip& strip, DynamicVBOGeometryJobDataHead& head, uint32_t vertexCount);
    // Nothing when no strip was added.
    void Run(JobFunc* job);

private:
    GfxDevice& m_Device;
    Matrix4x4f m_WorldToCamera;
    Matrix4x4f m_WorldToClip;
    Matrix4x4f m_CameraToWorld;
    uint32_t m_CullingMask;
    GeometryJobFence m_Fence;
    uint32_t m_ByteOffset;
    dynamic_array<DynamicVBOGeometryJobData> m_Requests;
    dynamic_array<CameraStrip*> m_Built;
};

// Draws one strip renderer alone: the camera-preparation callbacks of its
// renderer type first run for it with the render manager's current camera
// (normally its vertices are already built), then its first vertexCount
// vertices are drawn in world space.
void RenderCameraStrip(Renderer& renderer, const CameraStrip& strip, uint32_t vertexCount,
                       const VertexChannelBindings& channels);

// The strip of a node's renderer and how many of its vertices are drawn; 0
// draws nothing.
using CameraStripOfNode = const CameraStrip& (*)(const BaseRenderer& renderer, uint32_t& vertexCount);

// Draws a run of strip nodes from the first drawn one's chunk with one draw;
// each renderer's custom properties are applied in turn (the last wins).
void RenderCameraStrips(const RenderNode* nodes, int count, const VertexChannelBindings& channels,
                        CameraStripOfNode stripOfNode);
