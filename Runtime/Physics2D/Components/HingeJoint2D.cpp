/*
 * Turns a motor and a pair of angle limits, stored in degrees, into a revolute solver joint that
 * works in radians. The setters clamp and store first and then update a live joint, so CreateJoint
 * can rebuild the joint from the stored fields. DestroyJoint and CreateJoint share a saved
 * reference angle: the first reads it from the joint about to go, the second hands it to the next
 * one, so a rebuild does not move the hinge's zero.
 */
#include "Runtime/Physics2D/Components/HingeJoint2D.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRevoluteJoint.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"

namespace
{
constexpr int32_t kHingeJoint2DVersion = 4;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kHingeLimit = 1000000.0f;

JointMotor2D ClampMotor(const JointMotor2D& motor)
{
    // The speed keeps its sign, which picks the turning direction, while a negative torque becomes
    // 0.
    return JointMotor2D{std::clamp(motor.m_MotorSpeed, -kHingeLimit, kHingeLimit),
                        std::clamp(motor.m_MaximumMotorForce, 0.0f, kHingeLimit)};
}

JointAngleLimits2D ClampLimits(const JointAngleLimits2D& limits)
{
    // Each bound is clamped alone and a lower angle above the upper one is stored as it is; the
    // pair is sorted only when it goes to the solver.
    return JointAngleLimits2D{std::clamp(limits.m_LowerAngle, -kHingeLimit, kHingeLimit),
                              std::clamp(limits.m_UpperAngle, -kHingeLimit, kHingeLimit)};
}

// Yields null both for a missing joint and for one of another type, so callers need a single
// check.
SolverRevoluteJoint* Revolute(SolverJoint* joint)
{
    return joint != nullptr && joint->GetType() == kSolverRevoluteJoint ? static_cast<SolverRevoluteJoint*>(joint)
                                                                        : nullptr;
}
} // namespace

HingeJoint2D::HingeJoint2D(const MemoryLabel label)
    : AnchoredJoint2D(label), m_UseMotor(false), m_Motor{0.0f, 10000.0f},
      m_UseLimits(false), m_AngleLimits{0.0f, 359.0f}, m_SavedReferenceAngle(0.0f), m_ReferenceAngleSaved(false)
{
}

void HingeJoint2D::Reset()
{
    AnchoredJoint2D::Reset();
    m_UseMotor = false;
    m_Motor = JointMotor2D{0.0f, 10000.0f};
    m_UseLimits = false;
    m_AngleLimits = JointAngleLimits2D{0.0f, 359.0f};
}

void HingeJoint2D::CheckConsistency()
{
    AnchoredJoint2D::CheckConsistency();
    m_Motor = ClampMotor(m_Motor);
    m_AngleLimits = ClampLimits(m_AngleLimits);
}

template <class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    AnchoredJoint2D::Transfer(transfer);
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    transfer.Transfer(m_UseMotor, "m_UseMotor");
    // The order of these calls and the padding after each bool form the stored layout.
    transfer.Align();
    transfer.Transfer(m_Motor, "m_Motor");
    transfer.Transfer(m_UseLimits, "m_UseLimits");
    transfer.Align();
    transfer.Transfer(m_AngleLimits, "m_AngleLimits");
}

IMPLEMENT_OBJECT_TRANSFERS(HingeJoint2D, "HingeJoint2D", kHingeJoint2DVersion)

void HingeJoint2D::PostLoadSetup(const int mode)
{
    AnchoredJoint2D::PostLoadSetup(mode);
    if ((mode & 0x10) == 0)
        return;
    // SetMotor and SetLimits switch their flags on as a side effect, so the loaded flags are
    // copied first and put back afterwards. With m_UseMotor false, SetMotor makes it true and
    // enables the live motor; the lines below undo both.
    const bool useMotor = m_UseMotor;
    const bool useLimits = m_UseLimits;
    SetMotor(m_Motor);
    SetLimits(m_AngleLimits);
    m_UseMotor = useMotor;
    m_UseLimits = useLimits;
    if (SolverRevoluteJoint* const joint = Revolute(m_Joint))
    {
        joint->EnableMotor(useMotor);
        joint->EnableLimit(useLimits);
    }
}

void HingeJoint2D::SetMotor(const JointMotor2D& motor)
{
    m_Motor = ClampMotor(motor);
    m_UseMotor = true;
    if (SolverRevoluteJoint* const joint = Revolute(m_Joint))
    {
        joint->EnableMotor(true);
        // Only the speed is an angle: 180 degrees per second becomes about 3.14 radians per
        // second, and the torque passes unscaled.
        joint->SetMotorSpeed(m_Motor.m_MotorSpeed * kDegreesToRadians);
        joint->SetMaxMotorTorque(m_Motor.m_MaximumMotorForce);
    }
}

void HingeJoint2D::SetLimits(const JointAngleLimits2D& limits)
{
    m_AngleLimits = ClampLimits(limits);
    m_UseLimits = true;
    if (SolverRevoluteJoint* const joint = Revolute(m_Joint))
    {
        joint->EnableLimit(true);
        // The solver gets the smaller angle as its lower bound whatever the stored order: 90 and
        // -30 arrive as about -0.52 and 1.57.
        joint->SetLimits(std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians,
                         std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians);
    }
}

void HingeJoint2D::CreateJoint()
{
    if (!CanCreate())
        return;
    SolverRevoluteJointDef definition;
    // A saved angle wins over the current pose. Without one, the pose at creation becomes zero:
    // bodies at 0.2 and 0.5 radians give a reference of 0.3.
    if (m_ReferenceAngleSaved)
    {
        definition.referenceAngle = m_SavedReferenceAngle;
    }
    else
    {
        const SolverBody* const bodyA = GetOwnBody();
        const SolverBody* const bodyB = GetConnectedBody();
        definition.referenceAngle = bodyA != nullptr && bodyB != nullptr ? bodyB->GetAngle() - bodyA->GetAngle() : 0.0f;
    }
    definition.enableLimit = m_UseLimits;
    definition.lowerAngle = std::min(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians;
    definition.upperAngle = std::max(m_AngleLimits.m_LowerAngle, m_AngleLimits.m_UpperAngle) * kDegreesToRadians;
    definition.enableMotor = m_UseMotor;
    definition.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
    definition.maxMotorTorque = m_Motor.m_MaximumMotorForce;
    ComputeLocalAnchors(definition.localAnchorA, definition.localAnchorB);
    CreateSolverJoint(definition);
}

void HingeJoint2D::DestroyJoint(const bool forget)
{
    // The angle has to be read before the base call, which clears m_Joint. With no live joint and
    // forget false, an angle saved earlier stays valid.
    if (forget)
    {
        m_ReferenceAngleSaved = false;
    }
    else if (const SolverRevoluteJoint* const joint = Revolute(m_Joint))
    {
        m_SavedReferenceAngle = joint->GetReferenceAngle();
        m_ReferenceAngleSaved = true;
    }
    AnchoredJoint2D::DestroyJoint(forget);
}

void HingeJoint2D::RegisterClassInfo()
{
    if (Object::FindClassInfo(AnchoredJoint2D::kClassID) == nullptr)
        AnchoredJoint2D::RegisterClassInfo();
    Object::RegisterClass(kClassID, AnchoredJoint2D::kClassID, "HingeJoint2D", sizeof(HingeJoint2D),
                          &ProduceObject<HingeJoint2D>, false);
}
