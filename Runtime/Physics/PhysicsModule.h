#pragma once

#include "Runtime/Core/Modules/IPhysics.h"

// The 3D physics module the engine below reaches through GetIPhysics: mesh
// cooking for mesh collision data, gravity, collider and mesh-collider
// references, the managed collision records of script messages, and the
// state of rigid bodies and capsule heights for components that register the
// body and capsule classes (the engine registers none).
class PhysicsModule final : public IPhysics
{
public:
    void SetRigidbodyState(Deroz::Component* body, const RigidbodyState& state) override;
    void GetRigidbodyState(Deroz::Component* body, RigidbodyState& out) override;
    Vector3f GetRigidbodyVelocity(Deroz::Component* body) override;
    void SetCapsuleHeight(Deroz::Component* collider, float height) override;
    void SkinCloth(void* cloth, const Vector3f* positions, const Vector3f* normals, const Vector4f* tangents,
                   int stride, bool update) override;
    bool GetClothWorldBounds(void* cloth, AABB& out) const override;
    Vector3f GetGravity() const override;
    System::Object* CreateCollisionObject(const ContactRecord& record) override;
    int32_t GetColliderMaterialID(Deroz::Component* collider) override;
    int32_t GetSharedMeshID(Deroz::Component* meshCollider) override;
    void* CreateCollisionMesh(Mesh* mesh, bool convex, const Matrix4x4f& transform, int transformType) override;
    void CookCollisionMesh(Mesh* mesh, bool convex, int targetPlatform, dynamic_array<uint8_t>& out) override;
    void ReleaseTriangleMesh(void* triangleMesh) override;
    void ReleaseConvexMesh(void* convexMesh) override;
    void* CreateMeshFromCookedData(bool convex, const uint8_t* bytes, int32_t size) override;
    void FreeBlock(void* pointer) override;
};

// The managed Collision of a contact record, seen from its receiver side.
System::Object* ConvertCollisionToManaged(const ContactRecord& record);

// Adds the module's creator and destroyer to the engine's module callbacks.
void RegisterPhysicsModule();
void CreatePhysicsModule();
void DestroyPhysicsModule();

class ClassRegistrationList;

// The 3D physics's classes, for the class list (RegisterAllClasses).
void RegisterPhysicsClasses(ClassRegistrationList& list);
// The 3D physics's internal calls, for the internal-call list (RegisterAllInternalCalls).
void RegisterPhysicsInternalCalls();
