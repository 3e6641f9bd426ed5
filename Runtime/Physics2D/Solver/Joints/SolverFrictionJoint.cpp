/*
 * Applies friction between two bodies by driving their relative spin and the relative velocity of
 * their anchors towards zero, within a maximum torque and force. InitVelocityConstraints has to
 * run first in a step, since it caches the body data, arms and effective masses that every
 * SolveVelocityConstraints iteration reads. The accumulated impulses live on between steps, where
 * they serve warm starting and the reaction getters. Positions are not corrected at all.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverFrictionJoint.h"

#include "Runtime/Physics2D/Solver/Joints/SolverJointRows.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

SolverFrictionJoint::SolverFrictionJoint(const SolverFrictionJointDef* definition)
    : SolverJoint(definition), m_LocalAnchorA(definition->localAnchorA), m_LocalAnchorB(definition->localAnchorB),
      m_LinearImpulse(0.0f, 0.0f), m_AngularImpulse(0.0f), m_MaxForce(definition->maxForce),
      m_MaxTorque(definition->maxTorque), m_Bodies(), m_RA(0.0f, 0.0f), m_RB(0.0f, 0.0f), m_LinearMass(),
      m_AngularMass(0.0f)
{
    m_LinearMass.SetZero();
}

bool SolverFrictionJoint::IsValidDefinition(const SolverFrictionJointDef& definition)
{
    return SolverIsFiniteDefValue(definition.localAnchorA) && SolverIsFiniteDefValue(definition.localAnchorB) &&
           SolverIsLimitDefValue(definition.maxForce) && SolverIsLimitDefValue(definition.maxTorque);
}

SolverVec2 SolverFrictionJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

SolverVec2 SolverFrictionJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

// Impulse over time is force: an accumulated impulse of 0.5 with invDt 60 reports 30.
SolverVec2 SolverFrictionJoint::GetReactionForce(const float invDt) const
{
    return invDt * m_LinearImpulse;
}

float SolverFrictionJoint::GetReactionTorque(const float invDt) const
{
    return invDt * m_AngularImpulse;
}

void SolverFrictionJoint::InitVelocityConstraints(const SolverData& data)
{
    m_Bodies.Set(m_BodyA, m_BodyB);
    const int32_t indexA = m_Bodies.indexA;
    const int32_t indexB = m_Bodies.indexB;
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;

    const SolverRot qA(data.positions[indexA].a);
    SolverVec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    const SolverRot qB(data.positions[indexB].a);
    SolverVec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;

    // Arms from each centre of mass to its anchor, turned to world orientation, because the
    // solver's velocities are those of the centres of mass.
    m_RA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    m_RB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);

    // K maps an impulse at the anchors to the change in their relative velocity, and its inverse
    // gives the impulse that cancels a given velocity. With both inverse masses 1 and zero arms, K
    // is diag(2, 2) and the inverse diag(0.5, 0.5).
    SolverMat22 K;
    K.ex.x = mA + mB + iA * m_RA.y * m_RA.y + iB * m_RB.y * m_RB.y;
    K.ex.y = -iA * m_RA.x * m_RA.y - iB * m_RB.x * m_RB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * m_RA.x * m_RA.x + iB * m_RB.x * m_RB.x;
    m_LinearMass = K.GetInverse();

    // Stays 0 when neither body can turn, which avoids the division; inverse inertias of 0.5 and
    // 1.5 give 0.5.
    m_AngularMass = iA + iB;
    if (m_AngularMass > 0.0f)
        m_AngularMass = 1.0f / m_AngularMass;

    if (data.step.warmStarting)
    {
        // An impulse is force times time, so last step's value is rescaled before reuse: a dtRatio
        // of 0.5 turns 4 into 2.
        m_LinearImpulse *= data.step.dtRatio;
        m_AngularImpulse *= data.step.dtRatio;

        const SolverVec2 P = m_LinearImpulse;
        // Body A takes the opposite of what B receives, which conserves momentum.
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

void SolverFrictionJoint::SolveVelocityConstraints(const SolverData& data)
{
    const float h = data.step.dt;

    SolverVec2 vA, vB;
    float wA, wB;
    SolverLoadJointVelocities(data, m_Bodies, vA, wA, vB, wB);

    // Angular friction.
    SolverSolveClampedAngularRow(m_Bodies, wB - wA, m_AngularMass, h * m_MaxTorque, m_AngularImpulse, wA, wB);

    // Linear friction, its accumulated impulse within a circle.
    const SolverVec2 Cdot = vB + SolverCross(wB, m_RB) - vA - SolverCross(wA, m_RA);
    // Runs after the angular row, so Cdot is measured with the wA and wB that row leaves. The
    // force limit becomes an impulse limit through the step: 100 over 0.02 s allows 2.
    SolverSolveCircleClampedLinearRows(m_Bodies, m_RA, m_RB, Cdot, m_LinearMass, h * m_MaxForce, m_LinearImpulse, vA,
                                       wA, vB, wB);

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

// Friction has no target pose and so no position error to report; returning true keeps it from
// holding up convergence.
bool SolverFrictionJoint::SolvePositionConstraints(const SolverData& data)
{
    (void)data;
    return true;
}

void SolverFrictionJoint::Dump()
{
    DumpHeader("SolverFrictionJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpFloat("maxForce", m_MaxForce);
    DumpFloat("maxTorque", m_MaxTorque);
    DumpFooter();
}
