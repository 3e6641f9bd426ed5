#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Graphics/Meshes/Renderers/Renderer.h"
#include "Runtime/Particles/ParticleGeometry.h"

class Mesh;
class ParticleSystem;

constexpr RendererType kRendererTypeParticle = RendererType(8);

// One draw of a run of particle vertices (and indices) in the chunk.
struct ParticleDrawSection
{
    int32_t stride;
    int32_t vertexByteOffset;
    int32_t vertexCount;
    int32_t indexByteOffset;
    int32_t indexCount;
};

// The renderer beside a particle system: its render settings, up to four
// meshes for mesh particles, the particle bounds the system pushes after
// every update, and the geometry PrepareParticleGeometry built for the
// current camera. Main thread only.
class ParticleSystemRenderer : public Renderer
{
public:
    static constexpr int32_t kClassID = 199;

    explicit ParticleSystemRenderer(MemoryLabel label);
    ~ParticleSystemRenderer() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;
    void UpdateRenderer() override;
    float GetSortingFudge() const override { return m_SortingFudge; }

    // Builds this renderer's geometry for the current camera, then draws it.
    void Render(int subsetIndex, const VertexChannelBindings& channels) override;
    // Draws the particle renderers of a run of nodes: mesh particles section
    // by section, then every quad renderer's sections in one draw.
    static void RenderMultiple(const RenderNode* nodes, int count, const VertexChannelBindings& channels);
    // The draw sections of a quad renderer with particleCount particles.
    static void AppendQuadSections(const ParticleGeometryCache& cache, dynamic_array<ParticleDrawSection>& sections);

    // World-space bounds from the particle system; queues a bounds refresh.
    void SetParticleBounds(const AABB& worldBounds);
    const AABB& GetParticleBounds() const { return m_ParticleBounds; }
    // Packs the meshes of m_Mesh..m_Mesh3 with exactly one sub-mesh into the
    // usable list with their triangle-list indices.
    void ResolveMeshes();
    // A used mesh was deleted or changed: it leaves the usable list (the
    // serialized references stay).
    void OnMeshDeleted(const Mesh* mesh);

    ParticleSystem* GetParticleSystem() const;
    ParticleRenderSettings GetRenderSettings() const;
    Mesh* GetUsableMesh(const int index) const { return m_UsableMeshes[index]; }
    const dynamic_array<uint16_t>& GetMeshIndices(const int index) const { return m_MeshIndices[index]; }
    float GetMaxMeshExtent() const { return m_MaxMeshExtent; }

    uint16_t GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(const uint16_t mode) { m_RenderMode = mode; }
    uint16_t GetSortMode() const { return m_SortMode; }
    void SetSortMode(const uint16_t mode) { m_SortMode = mode; }
    float GetMinParticleSize() const { return m_MinParticleSize; }
    void SetMinParticleSize(const float size) { m_MinParticleSize = size; }
    float GetMaxParticleSize() const { return m_MaxParticleSize; }
    void SetMaxParticleSize(const float size) { m_MaxParticleSize = size; }
    float GetCameraVelocityScale() const { return m_CameraVelocityScale; }
    void SetCameraVelocityScale(const float scale) { m_CameraVelocityScale = scale; }
    float GetVelocityScale() const { return m_VelocityScale; }
    void SetVelocityScale(const float scale) { m_VelocityScale = scale; }
    float GetLengthScale() const { return m_LengthScale; }
    void SetLengthScale(const float scale) { m_LengthScale = scale; }
    void SetSortingFudge(const float fudge) { m_SortingFudge = fudge; }
    float GetNormalDirection() const { return m_NormalDirection; }
    void SetNormalDirection(const float direction) { m_NormalDirection = direction; }
    int32_t GetRenderAlignment() const { return m_RenderAlignment; }
    void SetRenderAlignment(const int32_t alignment) { m_RenderAlignment = alignment; }
    const Vector3f& GetPivot() const { return m_Pivot; }
    void SetPivot(const Vector3f& pivot) { m_Pivot = pivot; }
    const PPtr<Mesh>& GetMesh(int index) const;
    void SetMesh(int index, const PPtr<Mesh>& mesh);

    // Written by PrepareParticleGeometry, read by the draws.
    ParticleGeometryCache geometry;

    static void RegisterClassInfo();
    static void InitializeClass();
    static void CleanupClass();
    static Object* Produce(MemoryLabel label, CreationMode mode);

private:
    void UnlinkMeshListeners();

    uint16_t m_RenderMode;
    uint16_t m_SortMode;
    float m_MinParticleSize;
    float m_MaxParticleSize;
    float m_CameraVelocityScale;
    float m_VelocityScale;
    float m_LengthScale;
    float m_SortingFudge;
    float m_NormalDirection;
    int32_t m_RenderAlignment;
    Vector3f m_Pivot;
    float m_MaxMeshExtent;
    Mesh* m_UsableMeshes[kMaxParticleMeshes];
    ListNode<Object> m_MeshListeners[kMaxParticleMeshes];
    dynamic_array<uint16_t> m_MeshIndices[kMaxParticleMeshes];
    PPtr<Mesh> m_Mesh;
    PPtr<Mesh> m_Mesh1;
    PPtr<Mesh> m_Mesh2;
    PPtr<Mesh> m_Mesh3;
    AABB m_ParticleBounds;
};
