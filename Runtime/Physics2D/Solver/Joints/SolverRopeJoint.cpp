/*
 * Solves a one-sided distance limit that acts like a rope: it pulls when the anchors would pass
 * the maximum length and never pushes. InitVelocityConstraints caches the body data, lever arms,
 * direction and effective mass, so it has to run before the two solve methods, which read those
 * members. The velocity solve builds up m_Impulse, which stays at or below zero and carries into
 * the next step as the warm start. The position solve then shortens remaining overstretch and
 * reports whether the length is within tolerance.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverRopeJoint.h"

#include "Runtime/Physics2D/Solver/Joints/SolverJointRows.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

SolverRopeJoint::SolverRopeJoint(const SolverRopeJointDef* definition)
    : SolverJoint(definition), m_LocalAnchorA(definition->localAnchorA), m_LocalAnchorB(definition->localAnchorB),
      m_MaxLength(definition->maxLength), m_Length(0.0f), m_Impulse(0.0f), m_Bodies(), m_U(0.0f, 0.0f),
      m_RA(0.0f, 0.0f), m_RB(0.0f, 0.0f), m_Mass(0.0f), m_State(kSolverInactiveLimit)
{
}

bool SolverRopeJoint::IsValidDefinition(const SolverRopeJointDef& definition)
{
    return SolverIsFiniteDefValue(definition.localAnchorA) && SolverIsFiniteDefValue(definition.localAnchorB) &&
           SolverIsFiniteDefValue(definition.maxLength);
}

SolverVec2 SolverRopeJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

SolverVec2 SolverRopeJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

SolverVec2 SolverRopeJoint::GetReactionForce(const float invDt) const
{
    return (invDt * m_Impulse) * m_U;
}

float SolverRopeJoint::GetReactionTorque(const float invDt) const
{
    (void)invDt;
    // The pull acts along the line between the anchors, so there is no separate torque to report.
    return 0.0f;
}

void SolverRopeJoint::SetMaxLength(const float length)
{
    if (SolverIsFinite(length))
        m_MaxLength = length;
}

void SolverRopeJoint::InitVelocityConstraints(const SolverData& data)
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

    m_RA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    m_RB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);
    // Points from A's anchor to B's and holds the full separation until the scaling below makes it
    // a unit vector.
    m_U = cB + m_RB - cA - m_RA;

    m_Length = m_U.Length();
    m_State = m_Length - m_MaxLength > 0.0f ? kSolverAtUpperLimit : kSolverInactiveLimit;

    if (m_Length > kSolverLinearSlop)
    {
        m_U *= 1.0f / m_Length;
    }
    else
    {
        // Anchors on top of each other: nothing to pull along.
        m_U.SetZero();
        // A zero mass makes the impulses of both later solves zero. Returning before the store
        // loses nothing, because the loaded velocities are still unchanged here.
        m_Mass = 0.0f;
        m_Impulse = 0.0f;
        return;
    }

    const float crA = SolverCross(m_RA, m_U);
    const float crB = SolverCross(m_RB, m_U);
    const float invMass = mA + iA * crA * crA + mB + iB * crB * crB;
    m_Mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    SolverWarmStartAxialRow(data.step, m_Bodies, m_RA, m_RB, m_U, m_Impulse, vA, wA, vB, wB);
    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

void SolverRopeJoint::SolveVelocityConstraints(const SolverData& data)
{
    SolverVec2 vA, vB;
    float wA, wB;
    SolverLoadJointVelocities(data, m_Bodies, vA, wA, vB, wB);

    const float C = m_Length - m_MaxLength;
    // Example for the slack case below: with a maximum of 5, a length of 4.9 and invDt 10, C is
    // -0.1 and Cdot drops by 1. Separating at 0.8 then needs no pull, while 1.5 leaves 0.5 to
    // remove.
    float Cdot = SolverAxialRelativeVelocity(m_U, m_RA, m_RB, vA, wA, vB, wB);

    // While slack, the anchors may use up the slack within the step but not
    // pass the maximum length.
    if (C < 0.0f)
        Cdot += data.step.invDt * C;

    float impulse = -m_Mass * Cdot;
    const float oldImpulse = m_Impulse;
    // The running total is clamped, not the single change, so a later iteration can give back pull
    // applied earlier. A total of -2 with a change of 3 becomes 0, and only 2 is applied.
    m_Impulse = m_Impulse + impulse < 0.0f ? m_Impulse + impulse : 0.0f;
    impulse = m_Impulse - oldImpulse;

    SolverApplyJointImpulse(m_Bodies, m_RA, m_RB, impulse * m_U, vA, wA, vB, wB);
    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

bool SolverRopeJoint::SolvePositionConstraints(const SolverData& data)
{
    SolverVec2 cA, cB;
    float aA, aB;
    SolverLoadJointPositions(data, m_Bodies, cA, aA, cB, aB);

    const SolverRot qA(aA);
    const SolverRot qB(aB);
    const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);
    SolverVec2 u = cB + rB - cA - rA;

    const float length = u.Normalize();
    // Slack gives 0 and so no impulse, while a long overstretch is corrected by a limited amount
    // per call.
    const float C = SolverClamp(length - m_MaxLength, 0.0f, GetSolverTuning().maxLinearCorrection);

    const float impulse = -m_Mass * C;
    SolverApplyJointImpulse(m_Bodies, rA, rB, impulse * u, cA, aA, cB, aB);
    SolverStoreJointPositions(data, m_Bodies, cA, aA, cB, aB);

    // Tests the unclamped stretch measured before this correction, so a slack rope passes at once.
    return length - m_MaxLength < kSolverLinearSlop;
}

void SolverRopeJoint::Dump()
{
    DumpHeader("SolverRopeJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpFloat("maxLength", m_MaxLength);
    DumpFooter();
}
