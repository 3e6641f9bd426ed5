#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/GameObjects/Component.h"
#include "Runtime/Physics2D/Solver/SolverBodyOwner.h"

class Collider2D;
class SolverBody;
class SolverJoint;
struct RootMotionData;

namespace Deroz
{
class GameObject;
}

class Rigidbody2D;

// A rigid body's poses and pending moves, driven by the module's passes.
// Poses are world positions and rotations of the Transform.
struct Rigidbody2DMotionState
{
    explicit Rigidbody2DMotionState(Rigidbody2D* owner);

    // Sets the velocity that reaches the target in one fixed step; the body's
    // own velocity is saved by the first move and comes back after the step.
    void MovePosition(const Vector2f& target);
    // The same for the angle (radians), by the shortest turn.
    void MoveToAngle(float targetAngle);
    void FinishMovePosition();
    void FinishMoveRotation();
    void StorePreviousPose()
    {
        previousPosition = latestPosition;
        previousRotation = latestRotation;
        previousPoseValid = 1;
    }
    void InvalidatePreviousPose() { previousPoseValid = 0; }
    // Latest and previous pose become the current one, and the previous one invalid.
    void ResetPoses();

    ListNode<Rigidbody2D> interpolationNode;
    Vector3f previousPosition;
    Quaternionf previousRotation;
    Vector3f currentPosition;
    Quaternionf currentRotation;
    Vector3f latestPosition;
    Quaternionf latestRotation;
    Vector2f savedLinearVelocity;
    float savedAngularVelocity; // radians per second
    uint8_t writingTransform;
    uint8_t previousPoseValid;
    uint8_t positionMovePending;
    uint8_t rotationMovePending;
};

enum RigidbodyInterpolation2D : uint8_t
{
    kRigidbodyInterpolateNone = 0,
    kRigidbodyInterpolate = 1,
    kRigidbodyExtrapolate = 2
};

enum RigidbodySleepMode2D : uint8_t
{
    kRigidbodyNeverSleep = 0,
    kRigidbodyStartAwake = 1,
    kRigidbodyStartAsleep = 2
};

enum RigidbodyConstraints2D : int32_t
{
    kRigidbodyFreezePositionX = 1,
    kRigidbodyFreezePositionY = 2,
    kRigidbodyFreezeRotation = 4
};

// Force mode 0 is a force for the next step; every other mode an impulse.
constexpr int kForceMode2DForce = 0;

// Makes its GameObject a simulated 2D body: while the GameObject is active it
// owns one solver body of the module's world, keeps it in step with its
// fields, and teleports it when the Transform is moved from outside. Angles
// are degrees at its angular operations, radians in the solver. Main thread
// only.
class Rigidbody2D : public Deroz::Component, public SolverBodyOwner
{
public:
    static constexpr int32_t kClassID = 50;

    explicit Rigidbody2D(MemoryLabel label);
    ~Rigidbody2D() override;

    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    void Deactivate(int reason) override;
    // Deleted without a deactivation first (an unload): the body still goes,
    // so that no collider or solver body keeps pointing at this component.
    void PrepareForDelete() override;
    DECLARE_OBJECT_TRANSFERS;

    // SolverBodyOwner.
    float GetOwnerMass() const override { return m_Mass; }
    bool GetOwnerUseAutoMass() const override { return m_UseAutoMass; }
    void WriteBackMass(float mass) override { m_Mass = mass; }
    void UpdateConstraints() override { UpdateConstraints(false); }

    // The body's position, or the Transform's (x, y) without a body.
    Vector2f GetPosition() const;
    void MovePosition(const Vector2f& target);
    Vector2f GetVelocity() const;
    void SetVelocity(const Vector2f& velocity);
    // Degrees per second.
    float GetAngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    bool GetIsKinematic() const { return m_IsKinematic; }
    void SetIsKinematic(bool kinematic);
    float GetMass() const { return m_Mass; }
    // Refused with a warning under auto mass.
    void SetMass(float mass);
    bool GetUseAutoMass() const { return m_UseAutoMass; }
    void SetUseAutoMass(bool useAutoMass) { m_UseAutoMass = useAutoMass; }
    float GetLinearDrag() const { return m_LinearDrag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    uint8_t GetSleepMode() const { return m_SleepingMode; }
    // Mode 2 acts only when the body is created.
    void SetSleepMode(uint8_t mode);
    uint8_t GetInterpolation() const { return m_Interpolate; }
    void SetInterpolation(const uint8_t mode) { m_Interpolate = mode; }
    int32_t GetConstraints() const { return m_Constraints; }
    // Stored and applied to an existing body.
    void SetConstraints(int32_t constraints);
    uint8_t GetCollisionDetection() const { return m_CollisionDetection; }

    void AddForce(const Vector2f& force, int mode);
    // The force is given in the body's frame.
    void AddRelativeForce(const Vector2f& force, int mode);
    // Radians: callers holding degrees convert first.
    void AddTorque(float torque, int mode);

    bool IsSleeping() const;
    bool IsBodyActive() const;
    void SetSleeping(bool sleep);

    void CreateBody();
    SolverBody* GetBody() const { return m_Body; }
    SolverJoint* GetFreezeXJoint() const { return m_FreezeXJoint; }
    SolverJoint* GetFreezeYJoint() const { return m_FreezeYJoint; }
    // The distinct colliders owning the body's fixtures, in the order they
    // first appear in the body's fixture list (fixture creation order), never
    // by address.
    int GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const;
    void RefilterColliders();
    void ReCreateAttachedJoints();
    // Every enabled collider of the GameObject and its active children
    // rebuilds its fixtures (so that they move onto this body).
    void ReCreateHierarchyColliders();
    // Destroys the freeze joints and, unless destroyOnly, builds the ones
    // m_Constraints asks for at the current centre of mass.
    void UpdateConstraints(bool destroyOnly);

    void TransformChanged(uint32_t mask);
    void ApplyRootMotion(RootMotionData& data);
    // After a step left the pose infinite or NaN: back to the origin at rest.
    void ResetInvalidPose();

    Rigidbody2DMotionState& GetMotionState() { return m_MotionState; }
    const Rigidbody2DMotionState& GetMotionState() const { return m_MotionState; }
    ListNode<Rigidbody2D>& GetDepthNode() { return m_DepthNode; }

    static void RegisterClassInfo();
    // The message handlers: transform changes, layer changes, root motion.
    static void InitializeClass();

    bool m_UseAutoMass;
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_IsKinematic;
    uint8_t m_Interpolate;
    uint8_t m_SleepingMode;
    uint8_t m_CollisionDetection;
    int32_t m_Constraints;

private:
    void WakeBody();

    SolverBody* m_Body;
    SolverJoint* m_FreezeXJoint;
    SolverJoint* m_FreezeYJoint;
    ListNode<Rigidbody2D> m_DepthNode;
    Rigidbody2DMotionState m_MotionState;
};

// The GameObject's own active Rigidbody2D unless it is the excluded one, else
// the nearest ancestor's; null when none.
Rigidbody2D* FindAttachedRigidbody2D(Deroz::GameObject* gameObject, const Rigidbody2D* excluded);

// The 2D angle of a world rotation: 2·atan2(z, w) after negating a rotation whose w is negative.
float GetRotationAngle2D(const Quaternionf& rotation);
