#pragma once

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/GameObjects/Component.h"

struct InterpolatedBody;

// The rigid-body side of 3D physics: a dynamic kit actor carrying the shapes
// of the colliders on its game object and below, with mass, damping,
// constraints, kinematic state and interpolation. The engine registers no
// class under kClassID; a body component that does builds on this. Main
// thread only.
class Rigidbody : public Deroz::Component
{
public:
    static constexpr int32_t kClassID = 54;

    enum Constraint : int32_t
    {
        kFreezePositionX = 2,
        kFreezePositionY = 4,
        kFreezePositionZ = 8,
        kFreezeRotationX = 0x10,
        kFreezeRotationY = 0x20,
        kFreezeRotationZ = 0x40,
    };

    enum Interpolation : uint8_t
    {
        kInterpolateNone = 0,
        kInterpolate = 1,
        kExtrapolate = 2,
    };

    explicit Rigidbody(MemoryLabel label);
    ~Rigidbody() override;

    int GetClassIDVirtual() const override { return kClassID; }
    void Deactivate(int reason) override;

    // Makes the kit actor (re-creating it keeps its state) and adds it to the
    // scene when asked; nothing when it exists with the same in-scene state.
    void CreateActor(bool addToScene);
    // Releases the actor; with re-creation the colliders move to static
    // actors or another body.
    void ReleaseActor(bool recreateColliders);

    void SetMass(float mass);
    void SetDrag(float drag);
    void SetAngularDrag(float drag);
    void SetConstraints(int32_t constraints);
    void SetIsKinematic(bool kinematic);
    void SetUseGravity(bool useGravity);
    void SetCollisionDetectionMode(int32_t mode);
    void SetDetectCollisions(bool detect);
    void SetCenterOfMass(const Vector3f& centre);
    void SetInertiaTensor(const Vector3f& tensor);
    void SetInertiaTensorRotation(const Quaternionf& rotation);
    void SetVelocity(const Vector3f& velocity);
    void SetAngularVelocity(const Vector3f& velocity);
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetInterpolation(uint8_t mode);

    // The actor's pose and velocities (zero without an actor).
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    Vector3f GetVelocity() const;
    Vector3f GetAngularVelocity() const;
    float GetMass() const;
    bool IsKinematic() const { return m_IsKinematic; }
    bool GetDetectCollisions() const { return m_DetectCollisions; }
    bool GetUseGravity() const { return m_UseGravity; }
    int32_t GetConstraints() const { return m_Constraints; }
    int32_t GetCollisionDetectionMode() const { return m_CollisionDetectionMode; }
    uint8_t GetInterpolation() const { return m_Interpolation; }
    bool IsCenterOfMassAutomatic() const { return m_AutomaticCenterOfMass; }
    bool IsInScene() const { return m_InScene; }
    PhysicsKit::RigidDynamic* GetActor() const { return m_Actor; }
    InterpolatedBody* GetInterpolationNode() const { return m_InterpolationNode; }

    // Bit 0 keeps the step from writing the actor's pose to the transform.
    uint32_t GetWriteBackSuppression() const { return m_WriteBackSuppression; }
    void SetWriteBackSuppression(uint32_t bits) { m_WriteBackSuppression = bits; }

    void UpdateMassDistribution();
    void ApplyConstraints();
    void UpdateInterpolationNode();
    void MarkVehicleDirty();
    // The supported messages of the game object reach the shapes' report bits.
    void UpdateSupportedMessages(uint32_t supported);
    void SupportedMessagesDidChange(uint32_t supported) override;

    // Which of the physics manager's body lists the body is in, -1 for none.
    int GetBodyListIndex() const { return m_BodyList; }

private:
    void ApplyKinematicFlag(bool kinematic);
    // Sets the actor's pose (and a kinematic body's target) after a
    // position or rotation change.
    void MoveTo(const PhysicsKit::Transform& pose, bool positionChanged);
    void RebuildShapesOnActor();
    bool HasConcaveMeshCollider() const;
    void BroadcastForceRecreate();
    void JoinBodyList();
    void LeaveBodyList();

    PhysicsKit::RigidDynamic* m_Actor;
    int32_t m_VehicleIndex;
    float m_Mass;
    float m_Drag;
    float m_AngularDrag;
    bool m_InScene;
    bool m_AutomaticCenterOfMass;
    bool m_AutomaticTensorRotation;
    bool m_UseGravity;
    bool m_IsKinematic;
    int32_t m_Constraints;
    int32_t m_CollisionDetectionMode;
    int32_t m_AppliedCollisionDetectionMode;
    bool m_DetectCollisions;
    bool m_AppliedDetectCollisions;
    uint8_t m_Interpolation;
    uint32_t m_WriteBackSuppression;
    InterpolatedBody* m_InterpolationNode;
    int m_BodyList;
};

// Wakes a dynamic actor that is in a scene and not kinematic.
void WakeUpIfSimulated(PhysicsKit::RigidActor* actor);

// The message a non-unit rotation gets.
extern const char kRotationNotUnitMessage[];
// A quaternion of four finite components whose length is within 0.01 of 1.
bool IsUnitRotation(const Quaternionf& rotation);
