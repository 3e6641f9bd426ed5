#include "Runtime/Physics2D/Solver/Joints/SolverRopeJoint.h"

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
        m_Mass = 0.0f;
        m_Impulse = 0.0f;
        return;
    }

    const float crA = SolverCross(m_RA, m_U);
    const float crB = SolverCross(m_RB, m_U);
    const float invMass = mA + iA * crA * crA + mB + iB * crB * crB;
    m_Mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        const SolverVec2 P = m_Impulse * m_U;
        vA -= mA * P;
        wA -= iA * SolverCross(m_RA, P);
        vB += mB * P;
        wB += iB * SolverCross(m_RB, P);
    }
    else
    {
        m_Impulse = 0.0f;
    }

    data.velocities[indexA].v = vA;
    data.velocities[indexA].w = wA;
    data.velocities[indexB].v = vB;
    data.velocities[indexB].w = wB;
}

void SolverRopeJoint::SolveVelocityConstraints(const SolverData& data)
{
    const int32_t indexA = m_Bodies.indexA;
    const int32_t indexB = m_Bodies.indexB;
    SolverVec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    SolverVec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;

    const SolverVec2 vpA = vA + SolverCross(wA, m_RA);
    const SolverVec2 vpB = vB + SolverCross(wB, m_RB);
    const float C = m_Length - m_MaxLength;
    float Cdot = SolverDot(m_U, vpB - vpA);

    // While slack, the anchors may use up the slack within the step but not
    // pass the maximum length.
    if (C < 0.0f)
        Cdot += data.step.invDt * C;

    float impulse = -m_Mass * Cdot;
    const float oldImpulse = m_Impulse;
    m_Impulse = m_Impulse + impulse < 0.0f ? m_Impulse + impulse : 0.0f;
    impulse = m_Impulse - oldImpulse;

    const SolverVec2 P = impulse * m_U;
    vA -= m_Bodies.invMassA * P;
    wA -= m_Bodies.invIA * SolverCross(m_RA, P);
    vB += m_Bodies.invMassB * P;
    wB += m_Bodies.invIB * SolverCross(m_RB, P);

    data.velocities[indexA].v = vA;
    data.velocities[indexA].w = wA;
    data.velocities[indexB].v = vB;
    data.velocities[indexB].w = wB;
}

bool SolverRopeJoint::SolvePositionConstraints(const SolverData& data)
{
    const int32_t indexA = m_Bodies.indexA;
    const int32_t indexB = m_Bodies.indexB;
    SolverVec2 cA = data.positions[indexA].c;
    float aA = data.positions[indexA].a;
    SolverVec2 cB = data.positions[indexB].c;
    float aB = data.positions[indexB].a;

    const SolverRot qA(aA);
    const SolverRot qB(aB);
    const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);
    SolverVec2 u = cB + rB - cA - rA;

    const float length = u.Normalize();
    const float C = SolverClamp(length - m_MaxLength, 0.0f, GetSolverTuning().maxLinearCorrection);

    const float impulse = -m_Mass * C;
    const SolverVec2 P = impulse * u;
    cA -= m_Bodies.invMassA * P;
    aA -= m_Bodies.invIA * SolverCross(rA, P);
    cB += m_Bodies.invMassB * P;
    aB += m_Bodies.invIB * SolverCross(rB, P);

    data.positions[indexA].c = cA;
    data.positions[indexA].a = aA;
    data.positions[indexB].c = cB;
    data.positions[indexB].a = aB;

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
