/*
 * Registers the physics classes that body tests need and provides a fixture which records velocity
 * changes and collider re-creation. The fixture's class callbacks run the two free functions,
 * while its handlers route both messages from a PhysicsListener component to static recorders.
 * MakeBody puts that listener on the same object as the body and its box, so messages sent to the
 * object have a receiver. The recorders have no fixture instance to work with, so their results
 * are static and SetUp empties them before each test.
 */
#pragma once

#include <vector>

#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PrimitiveColliders.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"

// The scene fixture with the body classes a body component would register:
// the rigid body on class 54, the capsule and sphere colliders, the mesh
// collider, and listeners for the velocity and re-create messages.
inline void RegisterPhysicsBodyClasses()
{
    // Base classes go in before the classes that name them: GlobalGameManager before the managers,
    // and Collider before the box, capsule, sphere and mesh colliders.
    GlobalGameManager::RegisterClassInfo();
    TimeManager::RegisterClassInfo();
    PhysicsManager::RegisterClassInfo();
    Collider::RegisterClassInfo();
    Mesh::RegisterClassInfo();
    MeshCollider::RegisterClassInfo();
    Object::RegisterClass(TestBoxCollider::kClassID, Collider::kClassID, "BoxCollider", sizeof(TestBoxCollider),
                          &ProduceObject<TestBoxCollider>, false);
    Object::RegisterClass(CapsuleShape::kClassID, Collider::kClassID, "CapsuleCollider", sizeof(CapsuleShape),
                          &ProduceObject<CapsuleShape>, false);
    Object::RegisterClass(SphereShape::kClassID, Collider::kClassID, "SphereCollider", sizeof(SphereShape),
                          &ProduceObject<SphereShape>, false);
    Object::RegisterClass(PhysicsListener::kClassID, Deroz::Component::kClassID, "PhysicsListener",
                          sizeof(PhysicsListener), &ProduceObject<PhysicsListener>, false);
    Object::RegisterClass(Rigidbody::kClassID, Deroz::Component::kClassID, "Rigidbody", sizeof(Rigidbody),
                          &ProduceObject<Rigidbody>, false);
}

inline void InitializePhysicsBodyClasses()
{
    PhysicsManager::InitializeClass();
    Collider::InitializeClass();
    MeshCollider::InitializeClass();
}

class PhysicsBodyTest : public PhysicsSceneTest
{
protected:
    void SetUp() override
    {
        velocities.clear();
        recreations.clear();
        observedBody = nullptr;
        PhysicsSceneTest::SetUp();
        // Runs after the base set-up, so messages heard while the scene was being built do not
        // count in the test.
        ClearHeard();
    }

    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(0, &RegisterPhysicsBodyClasses, &InitializePhysicsBodyClasses, nullptr,
                               &PhysicsManager::CleanupClass);
    }

    void RegisterHandlers() override
    {
        // The base handlers are kept and these two are added to them. Without this call the
        // messages the scene fixture listens for would go unrecorded.
        PhysicsSceneTest::RegisterHandlers();
        Deroz::GameObject::RegisterMessageHandler(PhysicsListener::kClassID, kOnDidVelocityChange, &RecordVelocity,
                                                  kMessageArgumentVelocity);
        Deroz::GameObject::RegisterMessageHandler(PhysicsListener::kClassID, kForceRecreateCollider, &RecordRecreate,
                                                  kMessageArgumentNone);
    }

    // A body at the position with a unit box collider and a listener.
    Rigidbody& MakeBody(const char* name, const Vector3f& position, const uint32_t supportedMessages = 0)
    {
        Deroz::GameObject* const gameObject = MakeGameObject(name, {PhysicsListener::kClassID});
        // The position is set before the body is added, so the body finds the transform already in
        // place.
        TransformOf(*gameObject).SetPosition(position);
        SetSupportedMessages(*gameObject, supportedMessages);
        Rigidbody& body = *static_cast<Rigidbody*>(FakeAddComponent(*gameObject, Rigidbody::kClassID));
        FakeAddComponent(*gameObject, TestBoxCollider::kClassID);
        // An EXPECT is used because ASSERT macros return without a value, which a function
        // returning a reference cannot do.
        EXPECT_NE(body.GetActor(), nullptr);
        return body;
    }

    static void RecordVelocity(Object*, int32_t, const MessageArgument& argument)
    {
        // The message carries only a pointer to the velocity, so the value is copied while the
        // handler runs.
        velocities.push_back(*static_cast<const Vector3f*>(argument.value.pointerValue));
    }

    // Whether the observed body's actor was kinematic when the message came.
    static void RecordRecreate(Object*, int32_t, const MessageArgument&)
    {
        // A test has to set observedBody before it expects entries. Messages that arrive without
        // one, or while the body has no actor, leave no entry, so the list may be shorter than the
        // number of messages sent.
        if (observedBody != nullptr && observedBody->GetActor() != nullptr)
            recreations.push_back((observedBody->GetActor()->GetRigidBodyFlags() & PhysicsKit::kRigidBodyKinematic) !=
                                  0);
    }

    static inline std::vector<Vector3f> velocities;
    static inline std::vector<bool> recreations;
    // Not owned. SetUp resets it, so a body from an earlier test is not read.
    static inline Rigidbody* observedBody = nullptr;
};
