/*
 * Keeps two anchor points, one on each body, at a set distance, either rigidly or as a damped
 * spring when the frequency is above zero. Each step InitVelocityConstraints must run first: it
 * stores the direction, lever arms, effective mass and spring terms, and applies the impulse kept
 * from the previous step. SolveVelocityConstraints then refines that impulse on each call, and
 * SolvePositionConstraints removes remaining length error for the rigid form. Bodies are read and
 * written through the solver's position and velocity arrays.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverDistanceJoint.h"

#include "Runtime/Physics2D/Solver/Joints/SolverJointRows.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

SolverDistanceJoint::SolverDistanceJoint(const SolverDistanceJointDef* definition)
    : SolverJoint(definition), m_LocalAnchorA(definition->localAnchorA), m_LocalAnchorB(definition->localAnchorB),
      m_Length(definition->length), m_FrequencyHz(definition->frequencyHz), m_DampingRatio(definition->dampingRatio),
      m_Impulse(0.0f), m_Gamma(0.0f), m_Bias(0.0f), m_Bodies(), m_U(0.0f, 0.0f), m_RA(0.0f, 0.0f), m_RB(0.0f, 0.0f),
      m_Mass(0.0f)
{
}

// The constructor copies the definition without testing it, so this check belongs before
// construction.
bool SolverDistanceJoint::IsValidDefinition(const SolverDistanceJointDef& definition)
{
    return SolverIsFiniteDefValue(definition.localAnchorA) && SolverIsFiniteDefValue(definition.localAnchorB) &&
           SolverIsFiniteDefValue(definition.length) && SolverIsFiniteDefValue(definition.frequencyHz) &&
           SolverIsFiniteDefValue(definition.dampingRatio);
}

SolverVec2 SolverDistanceJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

SolverVec2 SolverDistanceJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

SolverVec2 SolverDistanceJoint::GetReactionForce(const float invDt) const
{
    // Impulse divided by time gives force: an impulse of 0.5 with invDt 60 is a force of 30 along
    // the joint.
    return (invDt * m_Impulse) * m_U;
}

float SolverDistanceJoint::GetReactionTorque(const float invDt) const
{
    (void)invDt;
    // The joint acts only along the line through both anchors and has no angular part of its own.
    return 0.0f;
}

void SolverDistanceJoint::SetLength(const float length)
{
    // A NaN or infinite value is ignored and the old one stays, since it would otherwise spread
    // into the bodies' positions.
    if (SolverIsFinite(length))
        m_Length = length;
}

// A value of zero or less makes the joint rigid. The spring terms follow at the next
// InitVelocityConstraints.
void SolverDistanceJoint::SetFrequency(const float hz)
{
    if (SolverIsFinite(hz))
        m_FrequencyHz = hz;
}

void SolverDistanceJoint::SetDampingRatio(const float ratio)
{
    if (SolverIsFinite(ratio))
        m_DampingRatio = ratio;
}

void SolverDistanceJoint::InitVelocityConstraints(const SolverData& data)
{
    // The later passes of the step reuse this body data, so it is refreshed before anything else.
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

    // Lever arms run from the centre of mass, not the body origin, so the local centre is
    // subtracted before rotating.
    m_RA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    m_RB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);
    // Points from anchor A to anchor B; its length is the current distance.
    m_U = cB + m_RB - cA - m_RA;

    // Anchors closer than the slop have no usable direction this step.
    const float length = m_U.Length();
    if (length > kSolverLinearSlop)
        m_U *= 1.0f / length;
    else
        m_U.Set(0.0f, 0.0f);

    const float crAu = SolverCross(m_RA, m_U);
    const float crBu = SolverCross(m_RB, m_U);
    // Inverse mass felt along the joint. With inverse masses of 1 and both anchors at the centres
    // of mass it is 2, so m_Mass becomes 0.5.
    float invMass = mA + iA * crAu * crAu + mB + iB * crBu * crBu;
    // The sum is zero when neither body can be moved, and a zero mass then yields zero impulses.
    m_Mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;

    if (m_FrequencyHz > 0.0f)
    {
        // Takes the rigid effective mass from above, which is why m_Mass is computed before the
        // spring case and again after it.
        const SolverSoftConstraint soft = SolverComputeSoftConstraint(m_Mass, kSolverTwoPi * m_FrequencyHz,
                                                                      m_DampingRatio, data.step.dt, length - m_Length);
        m_Gamma = soft.gamma;
        m_Bias = soft.bias;
        // Gamma softens the row: an inverse mass of 2 with a gamma of 2 lowers m_Mass from 0.5 to
        // 0.25.
        invMass += m_Gamma;
        m_Mass = invMass != 0.0f ? 1.0f / invMass : 0.0f;
    }
    else
    {
        m_Gamma = 0.0f;
        m_Bias = 0.0f;
    }

    // Starting from the impulse of the previous step leaves less for the iterations to find.
    SolverWarmStartAxialRow(data.step, m_Bodies, m_RA, m_RB, m_U, m_Impulse, vA, wA, vB, wB);
    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

void SolverDistanceJoint::SolveVelocityConstraints(const SolverData& data)
{
    SolverVec2 vA, vB;
    float wA, wB;
    SolverLoadJointVelocities(data, m_Bodies, vA, wA, vB, wB);

    const float Cdot = SolverAxialRelativeVelocity(m_U, m_RA, m_RB, vA, wA, vB, wB);
    // For a rigid joint bias and gamma are 0, leaving -m_Mass * Cdot: a mass of 0.5 and a relative
    // speed of 2 give -1. For a spring, the gamma term uses the total impulse so far, so the sum
    // must be updated after this line.
    const float impulse = -m_Mass * (Cdot + m_Bias + m_Gamma * m_Impulse);
    // The total is not clamped, so the joint can both push and pull.
    m_Impulse += impulse;

    SolverApplyJointImpulse(m_Bodies, m_RA, m_RB, impulse * m_U, vA, wA, vB, wB);
    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

bool SolverDistanceJoint::SolvePositionConstraints(const SolverData& data)
{
    // A spring has no position error to remove.
    if (m_FrequencyHz > 0.0f)
        return true;

    SolverVec2 cA, cB;
    float aA, aB;
    SolverLoadJointPositions(data, m_Bodies, cA, aA, cB, aB);

    const SolverRot qA(aA);
    const SolverRot qB(aB);
    // Recomputed because the positions have changed since the velocity setup; m_U stays as it was
    // for GetReactionForce.
    const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);
    SolverVec2 u = cB + rB - cA - rA;

    const float length = u.Normalize();
    float C = length - m_Length;
    // Limits the correction of one pass. With the default limit of 0.2, an anchor distance of 5
    // and a length of 4, the error of 1 is cut to 0.2; a mass of 0.5 then gives an impulse of
    // -0.1.
    C = SolverClamp(C, -GetSolverTuning().maxLinearCorrection, GetSolverTuning().maxLinearCorrection);

    const float impulse = -m_Mass * C;
    SolverApplyJointImpulse(m_Bodies, rA, rB, impulse * u, cA, aA, cB, aB);
    SolverStoreJointPositions(data, m_Bodies, cA, aA, cB, aB);

    // Judges the error found before this pass corrected it, so a pass that removes a large error
    // still reports false.
    return std::fabs(C) < kSolverLinearSlop;
}

void SolverDistanceJoint::Dump()
{
    // The labels repeat the definition's field names and have to follow them if they change.
    DumpHeader("SolverDistanceJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpFloat("length", m_Length);
    DumpFloat("frequencyHz", m_FrequencyHz);
    DumpFloat("dampingRatio", m_DampingRatio);
    DumpFooter();
}
