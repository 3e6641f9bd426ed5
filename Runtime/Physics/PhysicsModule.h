#pragma once

#include "Runtime/Core/Modules/IPhysics.h"

// The 3D physics module the engine below reaches through GetIPhysics: mesh
// cooking for mesh collision data, gravity, and the managed collision
// records of script messages.
class PhysicsModule final : public IPhysics
{
public:
    void* CreateMeshShape(Mesh* mesh, int variant, const Matrix4x4f& transform, bool transformPoints) override;
    void ReleaseTriangleMesh(void* triangleMesh) override;
    void ReleaseConvexMesh(void* convexMesh) override;
    void* CreateCollisionMeshFromData(int kind, const uint8_t* bytes, uint32_t size) override;
    System::Object* CreateCollisionObject(const ContactRecord& record) override;
    Vector3f GetGravity() const override;
};

// The managed Collision of a contact record, seen from its receiver side.
System::Object* ConvertCollisionToManaged(const ContactRecord& record);

// Adds the module's creator and destroyer to the engine's module callbacks.
void RegisterPhysicsModule();
void CreatePhysicsModule();
void DestroyPhysicsModule();
