/*
 * Steers body B toward a pose set relative to body A by changing velocities alone. The velocity
 * setup measures the pose error once from the island positions and caches it with the lever arms
 * and effective masses; the velocity solve then turns a share of that error into an extra relative
 * speed to cancel. The setup therefore has to run before the solve in a step. The accumulated
 * linear and angular impulses persist between steps for warm starting and are capped by the force
 * and torque limits times the step length.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverMotorJoint.h"

#include "Runtime/Physics2D/Solver/Joints/SolverJointRows.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

SolverMotorJoint::SolverMotorJoint(const SolverMotorJointDef* definition)
    : SolverJoint(definition), m_LinearOffset(definition->linearOffset), m_AngularOffset(definition->angularOffset),
      m_LinearImpulse(0.0f, 0.0f), m_AngularImpulse(0.0f), m_MaxForce(definition->maxForce),
      m_MaxTorque(definition->maxTorque), m_CorrectionFactor(definition->correctionFactor), m_Bodies(),
      m_RA(0.0f, 0.0f), m_RB(0.0f, 0.0f), m_LinearError(0.0f, 0.0f), m_AngularError(0.0f), m_LinearMass(),
      m_AngularMass(0.0f)
{
    m_LinearMass.SetZero();
}

bool SolverMotorJoint::IsValidDefinition(const SolverMotorJointDef& definition)
{
    return SolverIsFiniteDefValue(definition.linearOffset) && SolverIsFiniteDefValue(definition.angularOffset) &&
           SolverIsLimitDefValue(definition.maxForce) && SolverIsLimitDefValue(definition.maxTorque) &&
           SolverIsFiniteDefValue(definition.correctionFactor);
}

SolverVec2 SolverMotorJoint::GetAnchorA() const
{
    return m_BodyA->GetPosition();
}

SolverVec2 SolverMotorJoint::GetAnchorB() const
{
    return m_BodyB->GetPosition();
}

SolverVec2 SolverMotorJoint::GetReactionForce(const float invDt) const
{
    // An impulse spread over the step is a mean force: an impulse of 0.5 with invDt 60 reads as
    // 30.
    return invDt * m_LinearImpulse;
}

float SolverMotorJoint::GetReactionTorque(const float invDt) const
{
    return invDt * m_AngularImpulse;
}

void SolverMotorJoint::SetLinearOffset(const SolverVec2& offset)
{
    // Writing the current offset again returns before the wake-up, so a caller may set it
    // repeatedly without keeping resting bodies awake.
    if (!offset.IsFinite() || offset == m_LinearOffset)
        return;
    WakeBodies();
    m_LinearOffset = offset;
}

void SolverMotorJoint::SetAngularOffset(const float offset)
{
    if (!SolverIsFinite(offset) || offset == m_AngularOffset)
        return;
    WakeBodies();
    m_AngularOffset = offset;
}

void SolverMotorJoint::InitVelocityConstraints(const SolverData& data)
{
    m_Bodies.Set(m_BodyA, m_BodyB);
    const int32_t indexA = m_Bodies.indexA;
    const int32_t indexB = m_Bodies.indexB;
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;

    const SolverVec2 cA = data.positions[indexA].c;
    const float aA = data.positions[indexA].a;
    SolverVec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    const SolverVec2 cB = data.positions[indexB].c;
    const float aB = data.positions[indexB].a;
    SolverVec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;

    // The anchors are the bodies' origins.
    const SolverRot qA(aA);
    const SolverRot qB(aB);
    // Seen from the centre of mass, the body origin lies at minus the local centre. If the two
    // coincide the arm is zero and linear impulses cause no spin.
    m_RA = SolverMul(qA, -m_Bodies.localCenterA);
    m_RB = SolverMul(qB, -m_Bodies.localCenterB);

    SolverMat22 K;
    // K maps an impulse at the two origins to the change in their relative velocity. With inverse
    // masses of 1 and zero arms it is 2 on the diagonal, so its inverse is 0.5 and a relative
    // speed of 3 needs an impulse of size 1.5.
    K.ex.x = mA + mB + iA * m_RA.y * m_RA.y + iB * m_RB.y * m_RB.y;
    K.ex.y = -iA * m_RA.x * m_RA.y - iB * m_RB.x * m_RB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * m_RA.x * m_RA.x + iB * m_RB.x * m_RB.x;
    m_LinearMass = K.GetInverse();

    m_AngularMass = iA + iB;
    // Two bodies that cannot turn leave this at zero, which makes the angular row produce no
    // impulse instead of dividing by zero.
    if (m_AngularMass > 0.0f)
        m_AngularMass = 1.0f / m_AngularMass;

    // The offset is turned by A's angle, so the goal travels with A. With A at the origin
    // unrotated, zero arms, offset (2, 0) and B at (3, 0), the error is (1, 0).
    m_LinearError = cB + m_RB - cA - m_RA - SolverMul(qA, m_LinearOffset);
    m_AngularError = aB - aA - m_AngularOffset;

    if (data.step.warmStarting)
    {
        m_LinearImpulse *= data.step.dtRatio;
        m_AngularImpulse *= data.step.dtRatio;

        const SolverVec2 P = m_LinearImpulse;
        vA -= mA * P;
        wA -= iA * (SolverCross(m_RA, P) + m_AngularImpulse);
        vB += mB * P;
        wB += iB * (SolverCross(m_RB, P) + m_AngularImpulse);
    }
    else
    {
        m_LinearImpulse.SetZero();
        m_AngularImpulse = 0.0f;
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

void SolverMotorJoint::SolveVelocityConstraints(const SolverData& data)
{
    const float h = data.step.dt;
    const float invH = data.step.invDt;

    SolverVec2 vA, vB;
    float wA, wB;
    SolverLoadJointVelocities(data, m_Bodies, vA, wA, vB, wB);

    // Angular row: velocity error plus a share of the angle error.
    const float angularCdot = wB - wA + invH * m_CorrectionFactor * m_AngularError;
    // With invH 60, factor 0.3 and an angle error of 0.1, two bodies at rest are driven to a
    // relative spin of -1.8, which takes back 0.03 in that step if the torque limit allows. The
    // new spins feed the linear rows below.
    SolverSolveClampedAngularRow(m_Bodies, angularCdot, m_AngularMass, h * m_MaxTorque, m_AngularImpulse, wA, wB);

    // Linear rows, the accumulated impulse within a circle.
    const SolverVec2 linearCdot =
        vB + SolverCross(wB, m_RB) - vA - SolverCross(wA, m_RA) + (invH * m_CorrectionFactor) * m_LinearError;
    SolverSolveCircleClampedLinearRows(m_Bodies, m_RA, m_RB, linearCdot, m_LinearMass, h * m_MaxForce, m_LinearImpulse,
                                       vA, wA, vB, wB);

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

bool SolverMotorJoint::SolvePositionConstraints(const SolverData& data)
{
    (void)data;
    // The pose error is already worked off through the velocity rows, so there is nothing to
    // correct or wait for here.
    return true;
}

void SolverMotorJoint::Dump()
{
    DumpHeader("SolverMotorJointDef");
    DumpVector("linearOffset", m_LinearOffset);
    DumpFloat("angularOffset", m_AngularOffset);
    DumpFloat("maxForce", m_MaxForce);
    DumpFloat("maxTorque", m_MaxTorque);
    DumpFloat("correctionFactor", m_CorrectionFactor);
    DumpFooter();
}
