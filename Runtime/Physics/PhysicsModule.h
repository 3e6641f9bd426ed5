#pragma once

#include "Runtime/Core/Modules/IPhysics.h"

// The 3D physics module the engine below reaches through GetIPhysics: mesh
// cooking for mesh collision data, gravity, collider and mesh-collider
// references, and the managed collision records of script messages. No
// rigid-body, capsule, cloth or height-field component is registered: those
// operations keep the interface's defaults.
class PhysicsModule final : public IPhysics
{
public:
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
