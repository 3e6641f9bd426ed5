#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"

// The abstract behaviour of 2D physics components that act once per fixed
// step: while enabled and active it is listed in the fixed behaviour manager
// (execution order -1), whose pass runs before the 2D world steps.
class PhysicsUpdateBehaviour2D : public Behaviour
{
public:
    static constexpr int32_t kClassID = 246;

    explicit PhysicsUpdateBehaviour2D(MemoryLabel label);
    int GetClassIDVirtual() const override { return kClassID; }

    static void RegisterClassInfo();

protected:
    void AddToManager() override;
    void RemoveFromManager() override;

private:
    BehaviourUpdateSlot m_FixedUpdateNode;
};

// Pushes the Rigidbody2D of its own GameObject every fixed step with a world
// force, a force in the body's frame and a torque (degrees, converted before
// it is applied); only a dynamic body is affected.
class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
public:
    static constexpr int32_t kClassID = 247;

    explicit ConstantForce2D(MemoryLabel label);

    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    void FixedUpdate() override;

    const Vector2f& GetForce() const { return m_Force; }
    void SetForce(const Vector2f& force) { m_Force = force; }
    const Vector2f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector2f& force) { m_RelativeForce = force; }
    float GetTorque() const { return m_Torque; }
    void SetTorque(const float torque) { m_Torque = torque; }

    static void RegisterClassInfo();

private:
    Vector2f m_Force;
    Vector2f m_RelativeForce;
    float m_Torque; // degrees
};
