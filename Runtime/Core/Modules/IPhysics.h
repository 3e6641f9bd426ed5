#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector3f.h"

struct AABB;
struct ContactRecord;
class Mesh;
namespace System
{
class Object;
}
struct Matrix4x4f;
struct Vector4f;

// The 3D physics module's interface, reached through GetIPhysics. Only the
// operations that engine code below the module calls are declared here.
class IPhysics
{
public:
    virtual ~IPhysics() = default;

    // Cooks the mesh's positions and indices into a triangle mesh (variant 0)
    // or a convex mesh (variant 1); null when cooking fails. The matrix is
    // applied only when transformPoints is set.
    virtual void* CreateMeshShape(Mesh* mesh, int variant, const Matrix4x4f& transform, bool transformPoints) = 0;
    virtual void ReleaseTriangleMesh(void* triangleMesh) = 0;
    virtual void ReleaseConvexMesh(void* convexMesh) = 0;
    // A collision mesh from baked data stored with a mesh: triangle mesh (kind
    // 0) or convex mesh (kind 1); null when the data cannot be used.
    virtual void* CreateCollisionMeshFromData(int kind, const uint8_t* bytes, uint32_t size)
    {
        (void)kind;
        (void)bytes;
        (void)size;
        return nullptr;
    }
    // The managed Collision a script's collision message receives for the
    // physics manager's contact record, seen from the record's receiver side;
    // null without the managed class.
    virtual System::Object* CreateCollisionObject(const ContactRecord& record)
    {
        (void)record;
        return nullptr;
    }
    // The world's gravity acceleration; a module without a world answers the
    // usual (0, -9.81, 0).
    virtual Vector3f GetGravity() const { return Vector3f(0.0f, -9.81f, 0.0f); }
    // One frame of skinned vertices for a cloth: positions, normals and
    // tangents (either may be null) read with the stride.
    virtual void SetClothSkinnedVertices(void* cloth, const Vector3f* positions, const Vector3f* normals,
                                         const Vector4f* tangents, int stride, int flags)
    {
        (void)cloth;
        (void)positions;
        (void)normals;
        (void)tangents;
        (void)stride;
        (void)flags;
    }
    // The cloth's world-space bounds; false when the module has none.
    virtual bool GetClothWorldBounds(void* cloth, AABB& out) const
    {
        (void)cloth;
        (void)out;
        return false;
    }
};
