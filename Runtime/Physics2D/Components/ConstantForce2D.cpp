/*
 * Turns stored force values into pushes on a body, once per fixed step. The base behaviour hands
 * its own slot to the fixed behaviour manager when added and takes it back when removed. The
 * derived component loads, sanitizes and resets its three values, then reads them afresh in
 * FixedUpdate. Nothing derived from them is cached, so a value changed through a setter counts
 * from the next step.
 */
#include "Runtime/Physics2D/Components/ConstantForce2D.h"

#include <cmath>
#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"

namespace
{
constexpr float kConstantForceDegreesToRadians = 0.017453292f;

void SanitizeConstantForceVector(Vector2f& value)
{
    // One bad component clears both: (NaN, 5) becomes (0, 0), not (0, 5).
    if (!std::isfinite(value.x) || !std::isfinite(value.y))
        value = Vector2f(0.0f, 0.0f);
}
} // namespace

PhysicsUpdateBehaviour2D::PhysicsUpdateBehaviour2D(const MemoryLabel label) : Behaviour(label), m_FixedUpdateNode(this)
{
}

void PhysicsUpdateBehaviour2D::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void PhysicsUpdateBehaviour2D::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}

void PhysicsUpdateBehaviour2D::RegisterClassInfo()
{
    // The parent must be known before its ID is named below; the check stops a second registration
    // when several subclasses ask for it.
    if (Object::FindClassInfo(Behaviour::kClassID) == nullptr)
        Behaviour::RegisterClassInfo();
    Object::RegisterClass(kClassID, Behaviour::kClassID, "PhysicsUpdateBehaviour2D", sizeof(PhysicsUpdateBehaviour2D),
                          nullptr, true);
}

ConstantForce2D::ConstantForce2D(const MemoryLabel label)
    : PhysicsUpdateBehaviour2D(label), m_Force(0.0f, 0.0f), m_RelativeForce(0.0f, 0.0f), m_Torque(0.0f)
{
}

void ConstantForce2D::Reset()
{
    PhysicsUpdateBehaviour2D::Reset();
    m_Force = Vector2f(0.0f, 0.0f);
    m_RelativeForce = Vector2f(0.0f, 0.0f);
    m_Torque = 0.0f;
}

void ConstantForce2D::CheckConsistency()
{
    PhysicsUpdateBehaviour2D::CheckConsistency();
    SanitizeConstantForceVector(m_Force);
    SanitizeConstantForceVector(m_RelativeForce);
    if (!std::isfinite(m_Torque))
        m_Torque = 0.0f;
}

template <class TransferFunction>
void ConstantForce2D::Transfer(TransferFunction& transfer)
{
    // The intermediate base adds no stored fields, so the call goes straight to Behaviour.
    Behaviour::Transfer(transfer);
    // The fields below hold no object references, so a remap pass has nothing to visit.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_Force, "m_Force");
    transfer.Transfer(m_RelativeForce, "m_RelativeForce");
    transfer.Transfer(m_Torque, "m_Torque");
}

IMPLEMENT_OBJECT_TRANSFERS(ConstantForce2D, "ConstantForce2D", 1)

void ConstantForce2D::FixedUpdate()
{
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Only the GameObject's own body: parents are not searched.
    Rigidbody2D* const rigidbody =
        static_cast<Rigidbody2D*>(gameObject->QueryComponentExactClass(Rigidbody2D::kClassID));
    // Without a body the step does nothing; the lookup repeats each step, so one added later is
    // picked up.
    if (rigidbody == nullptr)
        return;
    rigidbody->AddForce(m_Force, kForceMode2DForce);
    rigidbody->AddRelativeForce(m_RelativeForce, kForceMode2DForce);
    // A stored torque of 90 is applied as about 1.5708.
    rigidbody->AddTorque(m_Torque * kConstantForceDegreesToRadians, kForceMode2DForce);
}

void ConstantForce2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(PhysicsUpdateBehaviour2D::kClassID) == nullptr)
        PhysicsUpdateBehaviour2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, PhysicsUpdateBehaviour2D::kClassID, "ConstantForce2D", sizeof(ConstantForce2D),
                          &ProduceObject<ConstantForce2D>, false);
}
