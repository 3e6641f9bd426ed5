/*
 * Solves a pulley as one scalar constraint that keeps lengthA + ratio * lengthB at the constant
 * fixed in the constructor. InitVelocityConstraints must run first in a step: it caches body data,
 * lever arms, strand directions and effective mass, and applies the previous impulse.
 * SolveVelocityConstraints then reuses that cache and adds to m_Impulse on each pass.
 * SolvePositionConstraints reuses only the cached body data and works out its geometry afresh,
 * because each pass moves the bodies.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverPulleyJoint.h"

#include "Runtime/Physics2D/Solver/Joints/SolverJointRows.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

namespace
{
// Ten linear slops in single precision: a strand this short or shorter has
// no usable direction.
constexpr float kPulleyMinStrandLength = 0.049999997f;

// The unit direction of a strand, zero when it is too short.
SolverVec2 PulleyStrandDirection(const SolverVec2& strand, const float length)
{
    // The strict test also keeps a zero length away from the division. A zero direction makes that
    // strand drop out: its impulse and its lever arm term both become zero.
    if (length > kPulleyMinStrandLength)
        return (1.0f / length) * strand;
    return SolverVec2(0.0f, 0.0f);
}
} // namespace

SolverPulleyJoint::SolverPulleyJoint(const SolverPulleyJointDef* definition)
    : SolverJoint(definition), m_GroundAnchorA(definition->groundAnchorA), m_GroundAnchorB(definition->groundAnchorB),
      m_LengthA(definition->lengthA), m_LengthB(definition->lengthB), m_LocalAnchorA(definition->localAnchorA),
      m_LocalAnchorB(definition->localAnchorB),
      m_Constant(definition->lengthA + definition->ratio * definition->lengthB), m_Ratio(definition->ratio),
      m_Impulse(0.0f), m_Bodies(), m_UA(0.0f, 0.0f), m_UB(0.0f, 0.0f), m_RA(0.0f, 0.0f), m_RB(0.0f, 0.0f), m_Mass(0.0f)
{
}

// Every field must pass, since a NaN in ratio, for example, would spread through m_Constant into
// the positions of both bodies.
bool SolverPulleyJoint::IsValidDefinition(const SolverPulleyJointDef& definition)
{
    return SolverIsFiniteDefValue(definition.groundAnchorA) && SolverIsFiniteDefValue(definition.groundAnchorB) &&
           SolverIsFiniteDefValue(definition.localAnchorA) && SolverIsFiniteDefValue(definition.localAnchorB) &&
           SolverIsFiniteDefValue(definition.lengthA) && SolverIsFiniteDefValue(definition.lengthB) &&
           SolverIsFiniteDefValue(definition.ratio);
}

SolverVec2 SolverPulleyJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

SolverVec2 SolverPulleyJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

SolverVec2 SolverPulleyJoint::GetReactionForce(const float invDt) const
{
    return (invDt * m_Impulse) * m_UB;
}

float SolverPulleyJoint::GetReactionTorque(const float invDt) const
{
    (void)invDt;
    // The strands act at the anchor points and carry no pure torque; the bodies turn only through
    // the lever arms.
    return 0.0f;
}

float SolverPulleyJoint::GetCurrentLengthA() const
{
    // Measured from the body's own transform, not the solver's position array, so it can be asked
    // for outside a solve.
    return SolverDistance(m_BodyA->GetWorldPoint(m_LocalAnchorA), m_GroundAnchorA);
}

float SolverPulleyJoint::GetCurrentLengthB() const
{
    return SolverDistance(m_BodyB->GetWorldPoint(m_LocalAnchorB), m_GroundAnchorB);
}

void SolverPulleyJoint::ShiftOrigin(const SolverVec2& newOrigin)
{
    // Only the ground anchors are world points. The local anchors move with their bodies, and
    // strand lengths do not change under a shift.
    m_GroundAnchorA -= newOrigin;
    m_GroundAnchorB -= newOrigin;
}

void SolverPulleyJoint::InitVelocityConstraints(const SolverData& data)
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

    // Arms run from the centre of mass, not the body origin, because the solver's positions are
    // centres of mass.
    m_RA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    m_RB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);

    const SolverVec2 strandA = cA + m_RA - m_GroundAnchorA;
    const SolverVec2 strandB = cB + m_RB - m_GroundAnchorB;
    // Each direction points from the ground anchor to the body, so a positive impulse, applied
    // with a minus sign, pulls the body towards its ground anchor.
    m_UA = PulleyStrandDirection(strandA, strandA.Length());
    m_UB = PulleyStrandDirection(strandB, strandB.Length());

    const float ruA = SolverCross(m_RA, m_UA);
    const float ruB = SolverCross(m_RB, m_UB);
    const float massA = mA + iA * ruA * ruA;
    const float massB = mB + iB * ruB * ruB;
    // The ratio enters squared: once for the impulse B receives and once for how B's speed counts
    // in the constraint. With inverse masses 1 and 0.5, no lever arms and ratio 2, the sum is 1 +
    // 4 * 0.5 = 3, so m_Mass becomes 1/3. A sum of zero stays zero, and no impulse is then
    // produced.
    m_Mass = massA + m_Ratio * m_Ratio * massB;
    if (m_Mass > 0.0f)
        m_Mass = 1.0f / m_Mass;

    if (data.step.warmStarting)
    {
        // Rescales the stored impulse when the step length changes, so that it still stands for
        // about the same force.
        m_Impulse *= data.step.dtRatio;
        const SolverVec2 PA = -m_Impulse * m_UA;
        const SolverVec2 PB = (-m_Ratio * m_Impulse) * m_UB;
        vA += mA * PA;
        wA += iA * SolverCross(m_RA, PA);
        vB += mB * PB;
        wB += iB * SolverCross(m_RB, PB);
    }
    else
    {
        // Without warm starting the total must restart here, or the reaction force would include
        // earlier steps.
        m_Impulse = 0.0f;
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

void SolverPulleyJoint::SolveVelocityConstraints(const SolverData& data)
{
    SolverVec2 vA, vB;
    float wA, wB;
    SolverLoadJointVelocities(data, m_Bodies, vA, wA, vB, wB);

    const SolverVec2 vpA = vA + SolverCross(wA, m_RA);
    const SolverVec2 vpB = vB + SolverCross(wB, m_RB);

    // Rate of change of the constraint. Continuing the numbers above, if A approaches its ground
    // anchor at 2 and B rests, Cdot is 2 and the impulse -2/3. A's approach slows to 4/3 and B
    // moves in at 2/3 away from its ground anchor's opposite side, so 4/3 - 2 * 2/3 = 0.
    const float Cdot = -SolverDot(m_UA, vpA) - m_Ratio * SolverDot(m_UB, vpB);
    const float impulse = -m_Mass * Cdot;
    // The total is not clamped: the constraint is an equality and may act in either direction.
    m_Impulse += impulse;

    const SolverVec2 PA = -impulse * m_UA;
    const SolverVec2 PB = (-m_Ratio * impulse) * m_UB;
    vA += m_Bodies.invMassA * PA;
    wA += m_Bodies.invIA * SolverCross(m_RA, PA);
    vB += m_Bodies.invMassB * PB;
    wB += m_Bodies.invIB * SolverCross(m_RB, PB);

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

bool SolverPulleyJoint::SolvePositionConstraints(const SolverData& data)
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
    // Arms, directions and mass are rebuilt from the current positions; the values cached for the
    // velocity passes are left untouched.
    const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);

    const SolverVec2 strandA = cA + rA - m_GroundAnchorA;
    const SolverVec2 strandB = cB + rB - m_GroundAnchorB;
    const float lengthA = strandA.Length();
    const float lengthB = strandB.Length();
    const SolverVec2 uA = PulleyStrandDirection(strandA, lengthA);
    const SolverVec2 uB = PulleyStrandDirection(strandB, lengthB);

    const float ruA = SolverCross(rA, uA);
    const float ruB = SolverCross(rB, uB);
    const float massA = mA + iA * ruA * ruA;
    const float massB = mB + iB * ruB * ruB;
    float mass = massA + m_Ratio * m_Ratio * massB;
    if (mass > 0.0f)
        mass = 1.0f / mass;

    // Positive when the strands are too short in total. The impulse is then negative and moves
    // both bodies away from their ground anchors.
    const float C = m_Constant - lengthA - m_Ratio * lengthB;
    const float linearError = std::fabs(C);
    const float impulse = -mass * C;

    const SolverVec2 PA = -impulse * uA;
    const SolverVec2 PB = (-m_Ratio * impulse) * uB;
    cA += mA * PA;
    aA += iA * SolverCross(rA, PA);
    cB += mB * PB;
    aB += iB * SolverCross(rB, PB);

    SolverStoreJointPositions(data, m_Bodies, cA, aA, cB, aB);

    // Judges the error found before this pass's correction, so a pass that has just fixed a large
    // error still reports false.
    return linearError < kSolverLinearSlop;
}

void SolverPulleyJoint::Dump()
{
    DumpHeader("SolverPulleyJointDef");
    DumpVector("groundAnchorA", m_GroundAnchorA);
    DumpVector("groundAnchorB", m_GroundAnchorB);
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    // Writes the definition's lengths, not the current ones, so that m_Constant comes out the same
    // when rebuilt.
    DumpFloat("lengthA", m_LengthA);
    DumpFloat("lengthB", m_LengthB);
    DumpFloat("ratio", m_Ratio);
    DumpFooter();
}
