#pragma once

#include <cstdint>

class Mesh;

// The collision shapes the physics module cooked from a mesh, created on first
// demand and released with the mesh. Owned by the mesh, which calls it from its
// life-cycle hooks and geometry setters.
class MeshCollisionData
{
public:
    // Bits of the mesh's m_MeshUsageFlags.
    enum UsageFlags
    {
        kNeedsConvexMesh = 1 << 1,
        kNeedsTriangleMesh = 1 << 2,
    };

    MeshCollisionData();
    ~MeshCollisionData();
    MeshCollisionData(const MeshCollisionData&) = delete;
    MeshCollisionData& operator=(const MeshCollisionData&) = delete;

    void Release();
    // Notes a geometry change when a cooked shape exists.
    void MarkChanged();
    // The cooked shape, cooking it when missing; null when cooking fails (the
    // next call tries again) or the physics module is absent.
    void* GetTriangleMesh(Mesh* mesh);
    void* GetConvexMesh(Mesh* mesh);
    // Loading thread, before the mesh is visible to the main thread.
    void PrepareForUsage(Mesh* mesh, int meshUsageFlags);
    void AwakeHook() {}

    bool HasChanged() const { return m_Changed != 0; }

    // Fields, in order.
    void* m_Reserved[2];
    void* m_ConvexMesh;
    void* m_TriangleMesh;
    uint8_t m_Changed;
};
