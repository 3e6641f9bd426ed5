#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"

struct AABB;
struct ContactRecord;
class Mesh;
namespace Deroz
{
class Component;
}
namespace System
{
class Object;
}
struct Matrix4x4f;
struct Vector4f;

// A rigid body's state as networking exchanges it.
struct RigidbodyState
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f velocity;
    Vector3f angularVelocity;
};

// The 3D physics module's interface, reached through GetIPhysics; null means
// the build has no 3D physics. The seventeen operations keep their slot
// order; the cloth bounds query follows them. A module answers what it does
// not support with the defaults.
class IPhysics
{
public:
    IPhysics() = default;
    IPhysics(const IPhysics&) = delete;
    IPhysics& operator=(const IPhysics&) = delete;
    virtual ~IPhysics() = default;

    // The rotation must be a unit quaternion.
    virtual void SetRigidbodyState(Deroz::Component* body, const RigidbodyState& state)
    {
        (void)body;
        (void)state;
    }
    virtual void GetRigidbodyState(Deroz::Component* body, RigidbodyState& out)
    {
        (void)body;
        (void)out;
    }
    virtual Vector3f GetRigidbodyVelocity(Deroz::Component* body)
    {
        (void)body;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }
    // The world's gravity acceleration; a module without a world answers the
    // usual (0, -9.81, 0).
    virtual Vector3f GetGravity() const { return Vector3f(0.0f, -9.81f, 0.0f); }
    virtual void SetCapsuleHeight(Deroz::Component* collider, float height)
    {
        (void)collider;
        (void)height;
    }
    // The managed Collision a script's collision message receives for the
    // physics manager's contact record, seen from the record's receiver side;
    // null without the managed class.
    virtual System::Object* CreateCollisionObject(const ContactRecord& record)
    {
        (void)record;
        return nullptr;
    }
    // The instance ID of the collider's material; 0 for none.
    virtual int32_t GetColliderMaterialID(Deroz::Component* collider)
    {
        (void)collider;
        return 0;
    }
    // The instance ID of the mesh collider's mesh; 0 for none.
    virtual int32_t GetSharedMeshID(Deroz::Component* meshCollider)
    {
        (void)meshCollider;
        return 0;
    }
    // Cooks the mesh's positions and indices into a new kit convex mesh
    // (convex) or triangle mesh owned by the caller; null when cooking fails.
    // The matrix moves the points unless the transform type is 0.
    virtual void* CreateCollisionMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform, int transformType)
    {
        (void)mesh;
        (void)convex;
        (void)transform;
        (void)transformType;
        return nullptr;
    }
    // The cooked bytes of the mesh for a target platform; empty on failure.
    virtual void CookCollisionMesh(Mesh* mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& out)
    {
        (void)mesh;
        (void)convex;
        (void)targetPlatform;
        out.clear();
    }
    // One frame of skinned vertices for a cloth: positions, normals and
    // tangents (either may be null) read with the stride; update also runs
    // the cloth's update.
    virtual void SkinCloth(void* cloth, const Vector3f* positions, const Vector3f* normals, const Vector4f* tangents,
                           int stride, bool update)
    {
        (void)cloth;
        (void)positions;
        (void)normals;
        (void)tangents;
        (void)stride;
        (void)update;
    }
    virtual void ReleaseHeightField(void* heightField) { (void)heightField; }
    virtual void* CreateHeightField(const void* description)
    {
        (void)description;
        return nullptr;
    }
    virtual void ReleaseTriangleMesh(void* triangleMesh) { (void)triangleMesh; }
    virtual void ReleaseConvexMesh(void* convexMesh) { (void)convexMesh; }
    // A kit convex mesh (convex) or triangle mesh from cooked bytes stored
    // with a mesh; null when the bytes cannot be used.
    virtual void* CreateMeshFromCookedData(bool convex, const uint8_t* bytes, int32_t size)
    {
        (void)convex;
        (void)bytes;
        (void)size;
        return nullptr;
    }
    // Frees a block of the global allocator; null is ignored.
    virtual void FreeBlock(void* pointer) { (void)pointer; }

    // The cloth's world-space bounds; false when the module has none.
    virtual bool GetClothWorldBounds(void* cloth, AABB& out) const
    {
        (void)cloth;
        (void)out;
        return false;
    }
};
