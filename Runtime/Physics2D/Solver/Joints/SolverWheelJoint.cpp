/*
 * Keeps B's anchor on a line fixed to A, as in a wheel suspension, with an optional spring along
 * that line and an optional motor that drives the relative spin. InitVelocityConstraints has to
 * run first in a step, since it caches the axes, lever factors and masses for the solves. The
 * velocity solve handles spring, motor and line as three separate rows, each with its own
 * accumulated impulse. The position solve corrects only the drift across the line.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverWheelJoint.h"

#include "Runtime/Physics2D/Solver/Joints/SolverJointRows.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

// Both bodies must be set, as they are dereferenced here. One world point gives both local
// anchors, so the anchors coincide in the pose the bodies have at this call.
void SolverWheelJointDef::Initialize(SolverBody* inBodyA, SolverBody* inBodyB, const SolverVec2& anchor,
                                     const SolverVec2& axis)
{
    bodyA = inBodyA;
    bodyB = inBodyB;
    localAnchorA = bodyA->GetLocalPoint(anchor);
    localAnchorB = bodyB->GetLocalPoint(anchor);
    localAxisA = bodyA->GetLocalVector(axis);
}

// The second axis is the first turned a quarter turn: (1, 0) gives (0, 1). It has the same length
// as the given axis, so a scaled axis scales both directions.
SolverWheelJoint::SolverWheelJoint(const SolverWheelJointDef* definition)
    : SolverJoint(definition), m_LocalAnchorA(definition->localAnchorA), m_LocalAnchorB(definition->localAnchorB),
      m_LocalXAxisA(definition->localAxisA), m_LocalYAxisA(SolverCross(1.0f, definition->localAxisA)), m_Impulse(0.0f),
      m_MotorImpulse(0.0f), m_SpringImpulse(0.0f), m_MaxMotorTorque(definition->maxMotorTorque),
      m_MotorSpeed(definition->motorSpeed), m_EnableMotor(definition->enableMotor),
      m_FrequencyHz(definition->frequencyHz), m_DampingRatio(definition->dampingRatio), m_Bodies(), m_Ax(0.0f, 0.0f),
      m_Ay(0.0f, 0.0f), m_SAx(0.0f), m_SBx(0.0f), m_SAy(0.0f), m_SBy(0.0f), m_Mass(0.0f), m_MotorMass(0.0f),
      m_SpringMass(0.0f), m_Bias(0.0f), m_Gamma(0.0f)
{
}

bool SolverWheelJoint::IsValidDefinition(const SolverWheelJointDef& definition)
{
    return SolverIsFiniteDefValue(definition.localAnchorA) && SolverIsFiniteDefValue(definition.localAnchorB) &&
           SolverIsFiniteDefValue(definition.localAxisA) && SolverIsFiniteDefValue(definition.motorSpeed) &&
           SolverIsLimitDefValue(definition.maxMotorTorque) && SolverIsFiniteDefValue(definition.frequencyHz) &&
           SolverIsFiniteDefValue(definition.dampingRatio);
}

SolverVec2 SolverWheelJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

SolverVec2 SolverWheelJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

SolverVec2 SolverWheelJoint::GetReactionForce(const float invDt) const
{
    // The line pushes across the axis and the spring along it; the motor adds no linear force and
    // is reported as torque.
    return invDt * (m_Impulse * m_Ay + m_SpringImpulse * m_Ax);
}

float SolverWheelJoint::GetReactionTorque(const float invDt) const
{
    return invDt * m_MotorImpulse;
}

void SolverWheelJoint::InitVelocityConstraints(const SolverData& data)
{
    m_Bodies.Set(m_BodyA, m_BodyB);
    const int32_t indexA = m_Bodies.indexA;
    const int32_t indexB = m_Bodies.indexB;
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;

    const SolverVec2 cA = data.positions[indexA].c;
    const SolverRot qA(data.positions[indexA].a);
    SolverVec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    const SolverVec2 cB = data.positions[indexB].c;
    const SolverRot qB(data.positions[indexB].a);
    SolverVec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;

    const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);
    const SolverVec2 d = cB + rB - cA - rA;

    // Point to line, across the axis.
    m_Ay = SolverMul(qA, m_LocalYAxisA);
    // The line turns with A, so A's lever reaches from its centre to B's anchor (d + rA), not
    // merely to its own anchor.
    m_SAy = SolverCross(d + rA, m_Ay);
    m_SBy = SolverCross(rB, m_Ay);
    // Holds the inverse mass until it is inverted below; it stays 0 when neither body can move,
    // which makes the line's velocity impulses 0.
    m_Mass = mA + mB + iA * m_SAy * m_SAy + iB * m_SBy * m_SBy;
    if (m_Mass > 0.0f)
        m_Mass = 1.0f / m_Mass;

    // Spring along the axis.
    m_Ax = SolverMul(qA, m_LocalXAxisA);
    m_SAx = SolverCross(d + rA, m_Ax);
    m_SBx = SolverCross(rB, m_Ax);
    // Cleared first, so a joint without a spring, or with bodies that cannot respond, keeps no
    // terms from an earlier step.
    m_SpringMass = 0.0f;
    m_Bias = 0.0f;
    m_Gamma = 0.0f;
    if (m_FrequencyHz > 0.0f)
    {
        const float invMass = mA + mB + iA * m_SAx * m_SAx + iB * m_SBx * m_SBx;
        if (invMass > 0.0f)
        {
            // The displacement is the anchor offset along the axis, so the spring rests where that
            // offset is 0.
            const SolverSoftConstraint soft = SolverComputeSoftConstraint(
                1.0f / invMass, kSolverTwoPi * m_FrequencyHz, m_DampingRatio, data.step.dt, SolverDot(d, m_Ax));
            m_Gamma = soft.gamma;
            m_Bias = soft.bias;
            const float softInvMass = invMass + m_Gamma;
            m_SpringMass = softInvMass != 0.0f ? 1.0f / softInvMass : 0.0f;
        }
    }
    else
    {
        m_SpringImpulse = 0.0f;
    }

    if (m_EnableMotor)
    {
        // The motor acts on rotation alone, so only the inverse inertias count.
        m_MotorMass = iA + iB;
        if (m_MotorMass > 0.0f)
            m_MotorMass = 1.0f / m_MotorMass;
    }
    else
    {
        m_MotorMass = 0.0f;
        // Dropped here so that the warm start below does not apply a leftover motor impulse.
        m_MotorImpulse = 0.0f;
    }

    // Without spring or motor the joint is a pure constraint: it starts every
    // step from zero impulses, as the rigid body's position locks expect.
    if (data.step.warmStarting && (m_FrequencyHz > 0.0f || m_EnableMotor))
    {
        m_Impulse *= data.step.dtRatio;
        m_SpringImpulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;

        const SolverVec2 P = m_Impulse * m_Ay + m_SpringImpulse * m_Ax;
        // The lever factors turn the linear impulses into angular ones. The motor impulse is
        // already angular and is added unscaled.
        const float LA = m_Impulse * m_SAy + m_SpringImpulse * m_SAx + m_MotorImpulse;
        const float LB = m_Impulse * m_SBy + m_SpringImpulse * m_SBx + m_MotorImpulse;

        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }
    else
    {
        m_Impulse = 0.0f;
        m_SpringImpulse = 0.0f;
        m_MotorImpulse = 0.0f;
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

void SolverWheelJoint::SolveVelocityConstraints(const SolverData& data)
{
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;

    SolverVec2 vA, vB;
    float wA, wB;
    SolverLoadJointVelocities(data, m_Bodies, vA, wA, vB, wB);

    if (m_FrequencyHz > 0.0f)
    {
        // Speed of B's anchor along the axis relative to A, including the share that comes from
        // each body's spin.
        const float Cdot = SolverDot(m_Ax, vB - vA) + m_SBx * wB - m_SAx * wA;
        const float impulse = -m_SpringMass * (Cdot + m_Bias + m_Gamma * m_SpringImpulse);
        m_SpringImpulse += impulse;

        const SolverVec2 P = impulse * m_Ax;
        vA -= mA * P;
        wA -= iA * impulse * m_SAx;
        vB += mB * P;
        wB += iB * impulse * m_SBx;
    }

    if (m_EnableMotor)
    {
        // Zero when B spins faster than A by exactly the motor speed, so the motor sets a relative
        // speed and not B's own.
        const float Cdot = wB - wA - m_MotorSpeed;
        float impulse = -m_MotorMass * Cdot;
        const float oldImpulse = m_MotorImpulse;
        // Torque times step time is the most the motor may give in one step. With dt 0.02 and
        // torque 50 the limit is 1: a total of 0.9 plus a change of 0.3 clamps to 1, and 0.1 is
        // applied.
        const float maxImpulse = data.step.dt * m_MaxMotorTorque;
        m_MotorImpulse = SolverClamp(m_MotorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_MotorImpulse - oldImpulse;

        wA -= iA * impulse;
        wB += iB * impulse;
    }

    {
        // The line row comes last and reads the velocities already changed by spring and motor, so
        // their effect cannot leave motion across the line within the same iteration.
        const float Cdot = SolverDot(m_Ay, vB - vA) + m_SBy * wB - m_SAy * wA;
        const float impulse = -m_Mass * Cdot;
        m_Impulse += impulse;

        const SolverVec2 P = impulse * m_Ay;
        vA -= mA * P;
        wA -= iA * impulse * m_SAy;
        vB += mB * P;
        wB += iB * impulse * m_SBy;
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

bool SolverWheelJoint::SolvePositionConstraints(const SolverData& data)
{
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;

    SolverVec2 cA, cB;
    float aA, aB;
    SolverLoadJointPositions(data, m_Bodies, cA, aA, cB, aB);

    const SolverRot qA(aA);
    const SolverRot qB(aB);
    const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);
    // Only the part of this offset across the axis counts as error; sliding along the axis is left
    // to the spring.
    const SolverVec2 d = (cB - cA) + rB - rA;

    const SolverVec2 ay = SolverMul(qA, m_LocalYAxisA);
    const float sAy = SolverCross(d + rA, ay);
    const float sBy = SolverCross(rB, ay);
    const float C = SolverDot(d, ay);

    // The effective mass keeps the lever factors of the velocity setup.
    const float k = mA + mB + iA * m_SAy * m_SAy + iB * m_SBy * m_SBy;
    // A zero k means neither body can respond, so no correction is tried.
    const float impulse = k != 0.0f ? -C / k : 0.0f;

    const SolverVec2 P = impulse * ay;
    const float LA = impulse * sAy;
    const float LB = impulse * sBy;

    cA -= mA * P;
    aA -= iA * LA;
    cB += mB * P;
    aB += iB * LB;

    SolverStoreJointPositions(data, m_Bodies, cA, aA, cB, aB);

    // C is the offset before this correction, so true means the anchor was already close enough to
    // the line.
    return std::fabs(C) <= kSolverLinearSlop;
}

void SolverWheelJoint::Dump()
{
    DumpHeader("SolverWheelJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpVector("localAxisA", m_LocalXAxisA);
    DumpBool("enableMotor", m_EnableMotor);
    DumpFloat("maxMotorTorque", m_MaxMotorTorque);
    DumpFloat("motorSpeed", m_MotorSpeed);
    DumpFloat("frequencyHz", m_FrequencyHz);
    DumpFloat("dampingRatio", m_DampingRatio);
    DumpFooter();
}
