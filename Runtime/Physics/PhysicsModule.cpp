/*
 * Implements the IPhysics interface by forwarding to colliders, rigid bodies, cloth and the
 * physics kit. Components arrive as base or void pointers and are downcast unchecked, so passing
 * the right kind of object is the caller's duty, while null ones are tolerated. Contact records
 * become managed Collision objects in ConvertCollisionToManaged, through the class handles and
 * field offsets of GetPhysicsScriptingClasses. RegisterPhysicsModule has to run before the
 * engine's initialize callbacks fire, since these create the one instance and publish it through
 * SetIPhysics; the cleanup callback withdraws and deletes it.
 */
#include "Runtime/Physics/PhysicsModule.h"

#include <cstring>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Objects/Registration/ClassRegistrationList.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/CollisionMeshCooking.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsBindings.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsSDK.h"
#include "Runtime/Physics/PhysicsScriptingClasses.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"

namespace
{
// Owned here: set by CreatePhysicsModule, deleted and nulled by DestroyPhysicsModule.
PhysicsModule* gPhysicsModule = nullptr;

// Copies the value's bytes to base plus a byte offset known at run time. T has to match the size
// of the managed field, because sizeof(T) bytes are written whatever the field is. memcpy keeps
// this valid even for an offset that is not aligned for T.
template <class T>
void WriteField(void* const base, const int offset, const T& value)
{
    std::memcpy(static_cast<uint8_t*>(base) + offset, &value, sizeof(T));
}

// Contact points store their colliders as instance IDs, with 0 for no collider.
int32_t InstanceIDOf(const Collider* collider)
{
    return collider != nullptr ? collider->GetInstanceID() : 0;
}
} // namespace

void* PhysicsModule::CreateCollisionMesh(Mesh* mesh, const bool convex, const Matrix4x4f& transform,
                                         const int transformType)
{
    if (mesh == nullptr)
        return nullptr;
    // The leading :: picks the free function; unqualified, the name would find this method first.
    return ::CreateCollisionMesh(*mesh, convex, transform, transformType);
}

void PhysicsModule::CookCollisionMesh(Mesh* mesh, const bool convex, const int targetPlatform,
                                      dynamic_array<uint8_t>& out)
{
    // Cleared before the null test, so a reused buffer comes back empty for a null mesh instead of
    // keeping the bytes of an earlier cook.
    out.clear();
    if (mesh != nullptr)
        ::CookCollisionMesh(*mesh, convex, targetPlatform, out);
}

void PhysicsModule::SetRigidbodyState(Deroz::Component* body, const RigidbodyState& state)
{
    if (body == nullptr)
        return;
    Rigidbody& rigidbody = *static_cast<Rigidbody*>(body);
    rigidbody.SetPosition(state.position);
    rigidbody.SetRotation(state.rotation);
    rigidbody.SetVelocity(state.velocity);
    rigidbody.SetAngularVelocity(state.angularVelocity);
}

void PhysicsModule::GetRigidbodyState(Deroz::Component* body, RigidbodyState& out)
{
    // A null body leaves out as the caller filled it, with no sign that nothing was read.
    if (body == nullptr)
        return;
    const Rigidbody& rigidbody = *static_cast<const Rigidbody*>(body);
    out.position = rigidbody.GetPosition();
    out.rotation = rigidbody.GetRotation();
    out.velocity = rigidbody.GetVelocity();
    out.angularVelocity = rigidbody.GetAngularVelocity();
}

Vector3f PhysicsModule::GetRigidbodyVelocity(Deroz::Component* body)
{
    return body != nullptr ? static_cast<const Rigidbody*>(body)->GetVelocity() : Vector3f(0.0f, 0.0f, 0.0f);
}

void PhysicsModule::SetCapsuleHeight(Deroz::Component* collider, const float height)
{
    if (collider != nullptr)
        static_cast<CapsuleShape*>(collider)->SetHeight(height);
}

// The tangents are ignored. The update flag decides whether WriteBack follows, not whether the
// skinning itself runs.
void PhysicsModule::SkinCloth(void* cloth, const Vector3f* positions, const Vector3f* normals, const Vector4f*,
                              const int stride, const bool update)
{
    if (cloth == nullptr)
        return;
    Cloth& component = *static_cast<Cloth*>(cloth);
    component.UpdateFromSkinning(positions, normals, stride);
    if (update)
        component.WriteBack();
}

bool PhysicsModule::GetClothWorldBounds(void* cloth, AABB& out) const
{
    // Cloth without a kit object has no bounds to report; out keeps its old value then.
    if (cloth == nullptr || static_cast<const Cloth*>(cloth)->GetKitCloth() == nullptr)
        return false;
    const PhysicsKit::Bounds3& bounds = static_cast<const Cloth*>(cloth)->GetBounds();
    const Vector3f minimum(bounds.minimum.x, bounds.minimum.y, bounds.minimum.z);
    const Vector3f maximum(bounds.maximum.x, bounds.maximum.y, bounds.maximum.z);
    // The kit gives two corners, AABB takes centre and half size: corners (0, 0, 0) and (2, 4, 6)
    // give centre (1, 2, 3) and extent (1, 2, 3).
    out = AABB((minimum + maximum) * 0.5f, (maximum - minimum) * 0.5f);
    return true;
}

int32_t PhysicsModule::GetColliderMaterialID(Deroz::Component* collider)
{
    return collider != nullptr ? static_cast<Collider*>(collider)->GetMaterialInstanceID() : 0;
}

int32_t PhysicsModule::GetSharedMeshID(Deroz::Component* meshCollider)
{
    return meshCollider != nullptr ? static_cast<MeshCollider*>(meshCollider)->GetSharedMeshInstanceID() : 0;
}

// The block has to be allocated under the Physics label, since it is freed under that one.
void PhysicsModule::FreeBlock(void* pointer)
{
    if (pointer != nullptr)
        FreeWithLabel(pointer, MemoryLabel::Physics);
}

void PhysicsModule::ReleaseTriangleMesh(void* triangleMesh)
{
    // With no SDK the kit is not running, so the pointer is not followed and the call does
    // nothing.
    if (triangleMesh != nullptr && GetPhysicsSDK() != nullptr)
        static_cast<PhysicsKit::TriangleMesh*>(triangleMesh)->Release();
}

// Takes meshes made with the convex flag set; those made without it belong in ReleaseTriangleMesh,
// because the void pointer carries no type to check.
void PhysicsModule::ReleaseConvexMesh(void* convexMesh)
{
    if (convexMesh != nullptr && GetPhysicsSDK() != nullptr)
        static_cast<PhysicsKit::ConvexMesh*>(convexMesh)->Release();
}

void* PhysicsModule::CreateMeshFromCookedData(const bool convex, const uint8_t* bytes, const int32_t size)
{
    PhysicsKit::Physics* const physics = GetPhysicsSDK();
    // The sign is tested before the cast to uint32_t below, where a size of -1 would turn into
    // 4294967295.
    if (physics == nullptr || bytes == nullptr || size <= 0)
        return nullptr;
    MemoryStream stream(const_cast<uint8_t*>(bytes), static_cast<uint32_t>(size));
    if (convex)
        return physics->CreateConvexMesh(stream);
    return physics->CreateTriangleMesh(stream);
}

System::Object* PhysicsModule::CreateCollisionObject(const ContactRecord& record)
{
    return ConvertCollisionToManaged(record);
}

Vector3f PhysicsModule::GetGravity() const
{
    const PhysicsManager* const manager = GetPhysicsManagerPtr();
    // Without a manager the answer matches the gravity CreatePhysicsScene gives a new scene.
    return manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
}

System::Object* ConvertCollisionToManaged(const ContactRecord& record)
{
    const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
    if (classes.collision == nullptr)
        return nullptr;
    const ScriptingObject collision = ScriptingObjectNew(classes.collision);
    if (collision == nullptr)
        return nullptr;

    // The receiver hears about the other side.
    const bool sideB = record.receiverSideB;
    // A receiver on side A gets body and collider B, one on side B gets those of A.
    const ScriptingObject rigidbody = GetOrCreateScriptingWrapper(sideB ? record.bodyA : record.bodyB);
    const ScriptingObject collider = GetOrCreateScriptingWrapper(sideB ? record.colliderA : record.colliderB);
    // The stored velocity is kept for side B and negated for side A, while the contact normals
    // below flip the other way round. With velocity (0, -3, 0) and normal (0, 1, 0), receiver A
    // reads (0, 3, 0) and (0, 1, 0), receiver B reads (0, -3, 0) and (0, -1, 0).
    const Vector3f relativeVelocity = sideB ? record.relativeVelocity : -record.relativeVelocity;

    // Stays null when the contact class is missing; the Collision is still returned, just without
    // contacts.
    ScriptingArray contacts = nullptr;
    if (classes.contactPoint != nullptr)
    {
        contacts = ScriptingArrayNew(classes.contactPoint, classes.contactElementSize,
                                     static_cast<uintptr_t>(record.pointCount));
        int index = 0;
        // Testing contacts in the condition skips the loop when the array could not be made. Array
        // order is list order.
        for (const ContactPointNode* node = record.firstPoint; contacts != nullptr && node != nullptr;
             node = node->next, ++index)
        {
            void* const element = ScriptingArrayElementPtr(contacts, index, classes.contactElementSize);
            WriteField(element, classes.contactPointOffset, node->point);
            WriteField(element, classes.contactNormalOffset, sideB ? -node->normal : node->normal);
            WriteField(element, classes.contactThisColliderOffset,
                       InstanceIDOf(sideB ? node->colliderB : node->colliderA));
            WriteField(element, classes.contactOtherColliderOffset,
                       InstanceIDOf(sideB ? node->colliderA : node->colliderB));
        }
    }

    // The impulse is written as recorded for both sides, unlike velocity and normals.
    WriteField(collision, classes.collisionImpulseOffset, record.totalImpulse);
    WriteField(collision, classes.collisionRelativeVelocityOffset, relativeVelocity);
    WriteField(collision, classes.collisionRigidbodyOffset, rigidbody);
    WriteField(collision, classes.collisionColliderOffset, collider);
    WriteField(collision, classes.collisionContactsOffset, contacts);
    return static_cast<System::Object*>(collision);
}

void RegisterPhysicsModule()
{
    ModuleLifecycleCallbacks& callbacks = ModuleLifecycleCallbacks::Get();
    callbacks.initialize.Register(&CreatePhysicsModule);
    callbacks.cleanup.Register(&DestroyPhysicsModule);
}

void CreatePhysicsModule()
{
    // A repeated initialize keeps the existing module and its registration.
    if (gPhysicsModule != nullptr)
        return;
    gPhysicsModule = NewWithLabel<PhysicsModule>(MemoryLabel::Physics);
    SetIPhysics(gPhysicsModule);
}

void DestroyPhysicsModule()
{
    // The interface is cleared before the delete, so GetIPhysics cannot hand out a freed module.
    // The comparison leaves another implementation in place if one was set since.
    if (GetIPhysics() == gPhysicsModule)
        SetIPhysics(nullptr);
    if (gPhysicsModule != nullptr)
        DeleteWithLabel(gPhysicsModule, MemoryLabel::Physics);
    gPhysicsModule = nullptr;
}

void RegisterPhysicsClasses(ClassRegistrationList& list)
{
    list.Add(Collider::kClassID, &Collider::RegisterClassInfo, &Collider::InitializeClass);
    list.Add(MeshCollider::kClassID, &MeshCollider::RegisterClassInfo, &MeshCollider::InitializeClass);
    list.Add(PhysicsManager::kClassID, &PhysicsManager::RegisterClassInfo, &PhysicsManager::InitializeClass, nullptr,
             &PhysicsManager::CleanupClass);
}

void RegisterPhysicsInternalCalls()
{
    RegisterPhysicsBindings();
}
