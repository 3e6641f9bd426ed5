/*
 * Cooks a mesh's collision shapes through the physics module and caches one triangle and one
 * convex shape. The getters cook on demand, PrepareForUsage cooks ahead by usage flags, and
 * Release gives both shapes back.
 */
#include "Runtime/Objects/MeshCollision/MeshCollisionData.h"

#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"

namespace
{
constexpr int kTriangleMeshVariant = 0;
constexpr int kConvexMeshVariant = 1;

void* CookShape(Mesh* mesh, const int variant)
{
    IPhysics* const physics = GetIPhysics();
    if (physics == nullptr)
        return nullptr;
    Matrix4x4f identity;
    // The identity matrix adds no scale or rotation to the cooked shape.
    identity.SetIdentity();
    return physics->CreateCollisionMesh(mesh, variant == kConvexMeshVariant, identity, 0);
}
} // namespace

MeshCollisionData::MeshCollisionData()
    : m_Reserved{nullptr, nullptr}, m_ConvexMesh(nullptr), m_TriangleMesh(nullptr), m_Changed(0)
{
}

MeshCollisionData::~MeshCollisionData()
{
    Release();
}

void MeshCollisionData::Release()
{
    IPhysics* const physics = GetIPhysics();
    if (m_TriangleMesh != nullptr)
    {
        // The pointer is cleared even without a physics module, so a second Release finds nothing
        // to do.
        if (physics != nullptr)
            physics->ReleaseTriangleMesh(m_TriangleMesh);
        m_TriangleMesh = nullptr;
    }
    if (m_ConvexMesh != nullptr)
    {
        if (physics != nullptr)
            physics->ReleaseConvexMesh(m_ConvexMesh);
        m_ConvexMesh = nullptr;
    }
}

void MeshCollisionData::MarkChanged()
{
    // With no shape cooked nothing can be out of date. The flag alone does not drop a cached
    // shape.
    if (m_ConvexMesh != nullptr || m_TriangleMesh != nullptr)
        m_Changed = 1;
}

void* MeshCollisionData::GetTriangleMesh(Mesh* mesh)
{
    if (m_TriangleMesh == nullptr)
        m_TriangleMesh = CookShape(mesh, kTriangleMeshVariant);
    return m_TriangleMesh;
}

void* MeshCollisionData::GetConvexMesh(Mesh* mesh)
{
    if (m_ConvexMesh == nullptr)
        m_ConvexMesh = CookShape(mesh, kConvexMeshVariant);
    return m_ConvexMesh;
}

void MeshCollisionData::PrepareForUsage(Mesh* mesh, const int meshUsageFlags)
{
    // The results stay cached, so they are ignored here. Flags of 6 cook both shapes, 2 only the
    // convex one and 4 only the triangle one.
    if ((meshUsageFlags & kNeedsTriangleMesh) != 0)
        GetTriangleMesh(mesh);
    if ((meshUsageFlags & kNeedsConvexMesh) != 0)
        GetConvexMesh(mesh);
}
