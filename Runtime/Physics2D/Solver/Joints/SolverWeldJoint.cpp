/*
 * Holds two bodies together at a shared point and a fixed relative angle, either fully rigid or
 * with the angle on a damped spring. InitVelocityConstraints has to run first in a step: it caches
 * the body data, lever arms, inverse mass matrix and spring terms that the velocity solve uses.
 * The velocity solve adds to m_Impulse, which the next step reuses as a warm start. The position
 * solve rebuilds its matrix from the current angles and corrects drift directly. Both solves
 * choose their branch by m_FrequencyHz, as the setup does.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverWeldJoint.h"

#include "Runtime/Physics2D/Solver/Joints/SolverJointRows.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

namespace
{
// The point-and-angle effective mass of the weld for the lever arms.
SolverMat33 WeldEffectiveMass(const SolverVec2& rA, const SolverVec2& rB, const float mA, const float mB,
                              const float iA, const float iB)
{
    // Maps an impulse to the velocity change it causes, so callers invert or solve it to get
    // impulses. With both inverse masses and inertias 1, rA (1, 0) and rB (-1, 0), the diagonal is
    // 2, 4, 2 and the other entries are 0.
    SolverMat33 K;
    K.ex.x = mA + mB + rA.y * rA.y * iA + rB.y * rB.y * iB;
    K.ey.x = -rA.y * rA.x * iA - rB.y * rB.x * iB;
    K.ez.x = -rA.y * iA - rB.y * iB;
    // The matrix is symmetric, so the lower entries are copied from the upper ones, which must be
    // filled first.
    K.ex.y = K.ey.x;
    K.ey.y = mA + mB + rA.x * rA.x * iA + rB.x * rB.x * iB;
    K.ez.y = rA.x * iA + rB.x * iB;
    K.ex.z = K.ez.x;
    K.ey.z = K.ez.y;
    K.ez.z = iA + iB;
    return K;
}
} // namespace

SolverWeldJoint::SolverWeldJoint(const SolverWeldJointDef* definition)
    : SolverJoint(definition), m_FrequencyHz(definition->frequencyHz), m_DampingRatio(definition->dampingRatio),
      m_Bias(0.0f), m_LocalAnchorA(definition->localAnchorA), m_LocalAnchorB(definition->localAnchorB),
      m_ReferenceAngle(definition->referenceAngle), m_Gamma(0.0f), m_Impulse(0.0f, 0.0f, 0.0f), m_Bodies(),
      m_RA(0.0f, 0.0f), m_RB(0.0f, 0.0f), m_Mass()
{
    m_Mass.SetZero();
}

bool SolverWeldJoint::IsValidDefinition(const SolverWeldJointDef& definition)
{
    return SolverIsFiniteDefValue(definition.localAnchorA) && SolverIsFiniteDefValue(definition.localAnchorB) &&
           SolverIsFiniteDefValue(definition.referenceAngle) && SolverIsFiniteDefValue(definition.frequencyHz) &&
           SolverIsFiniteDefValue(definition.dampingRatio);
}

SolverVec2 SolverWeldJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

SolverVec2 SolverWeldJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

SolverVec2 SolverWeldJoint::GetReactionForce(const float invDt) const
{
    // Dividing an impulse by the step time gives a force; the z part is an angular impulse and
    // belongs to GetReactionTorque.
    return invDt * SolverVec2(m_Impulse.x, m_Impulse.y);
}

float SolverWeldJoint::GetReactionTorque(const float invDt) const
{
    return invDt * m_Impulse.z;
}

void SolverWeldJoint::InitVelocityConstraints(const SolverData& data)
{
    m_Bodies.Set(m_BodyA, m_BodyB);
    const int32_t indexA = m_Bodies.indexA;
    const int32_t indexB = m_Bodies.indexB;
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;

    const float aA = data.positions[indexA].a;
    SolverVec2 vA = data.velocities[indexA].v;
    float wA = data.velocities[indexA].w;
    const float aB = data.positions[indexB].a;
    SolverVec2 vB = data.velocities[indexB].v;
    float wB = data.velocities[indexB].w;

    const SolverRot qA(aA);
    const SolverRot qB(aB);
    m_RA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    m_RB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);

    const SolverMat33 K = WeldEffectiveMass(m_RA, m_RB, mA, mB, iA, iB);

    if (m_FrequencyHz > 0.0f)
    {
        // The angle row becomes a soft spring on the angular mass.
        K.GetInverse22(&m_Mass);

        // With two bodies that cannot turn this is 0, and m stays 0 instead of dividing by zero.
        float invM = iA + iB;
        const float m = invM > 0.0f ? 1.0f / invM : 0.0f;
        // The spring's displacement is the angle error: angles 0.2 and 0.5 with a reference of 0.3
        // give 0, so the spring is at rest.
        const SolverSoftConstraint soft = SolverComputeSoftConstraint(m, kSolverTwoPi * m_FrequencyHz, m_DampingRatio,
                                                                      data.step.dt, aB - aA - m_ReferenceAngle);
        m_Gamma = soft.gamma;
        m_Bias = soft.bias;
        invM += m_Gamma;
        // Written after GetInverse22 has filled m_Mass, so that the softened angular mass stands
        // beside the point block. Gamma in the denominator makes the row yield.
        m_Mass.ez.z = invM != 0.0f ? 1.0f / invM : 0.0f;
    }
    else if (K.ez.z == 0.0f)
    {
        // Neither body turns: the point block alone.
        K.GetInverse22(&m_Mass);
        m_Gamma = 0.0f;
        m_Bias = 0.0f;
    }
    else
    {
        K.GetSymInverse33(&m_Mass);
        m_Gamma = 0.0f;
        m_Bias = 0.0f;
    }

    if (data.step.warmStarting)
    {
        // The stored impulse belongs to the previous step, so it is rescaled for the length of
        // this one before it is applied.
        m_Impulse *= data.step.dtRatio;
        const SolverVec2 P(m_Impulse.x, m_Impulse.y);
        vA -= mA * P;
        wA -= iA * (SolverCross(m_RA, P) + m_Impulse.z);
        vB += mB * P;
        wB += iB * (SolverCross(m_RB, P) + m_Impulse.z);
    }
    else
    {
        // Old impulses must not stay in the total when they were not applied to the velocities.
        m_Impulse.SetZero();
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

void SolverWeldJoint::SolveVelocityConstraints(const SolverData& data)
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
        const float Cdot2 = wB - wA;
        // The gamma term feeds the accumulated impulse back, so the more the spring already
        // pushes, the less is added.
        const float impulse2 = -m_Mass.ez.z * (Cdot2 + m_Bias + m_Gamma * m_Impulse.z);
        m_Impulse.z += impulse2;
        wA -= iA * impulse2;
        wB += iB * impulse2;

        // Uses the angular velocities just changed by the spring, so the point row ends the
        // iteration satisfied by its own solve.
        const SolverVec2 Cdot1 = vB + SolverCross(wB, m_RB) - vA - SolverCross(wA, m_RA);
        const SolverVec2 impulse1 = -SolverMul22(m_Mass, Cdot1);
        m_Impulse.x += impulse1.x;
        m_Impulse.y += impulse1.y;

        vA -= mA * impulse1;
        wA -= iA * SolverCross(m_RA, impulse1);
        vB += mB * impulse1;
        wB += iB * SolverCross(m_RB, impulse1);
    }
    else
    {
        const SolverVec2 Cdot1 = vB + SolverCross(wB, m_RB) - vA - SolverCross(wA, m_RA);
        const float Cdot2 = wB - wA;
        const SolverVec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        // Point and angle are solved together because an impulse at an off-centre anchor also
        // turns the bodies; solving them apart would let one disturb the other.
        const SolverVec3 impulse = -SolverMul(m_Mass, Cdot);
        m_Impulse += impulse;

        const SolverVec2 P(impulse.x, impulse.y);
        vA -= mA * P;
        wA -= iA * (SolverCross(m_RA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (SolverCross(m_RB, P) + impulse.z);
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

bool SolverWeldJoint::SolvePositionConstraints(const SolverData& data)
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

    float positionError;
    float angularError;

    // Built from the fresh lever arms, not m_RA and m_RB, since position corrections turn the
    // bodies between calls.
    const SolverMat33 K = WeldEffectiveMass(rA, rB, mA, mB, iA, iB);

    if (m_FrequencyHz > 0.0f)
    {
        const SolverVec2 C1 = cB + rB - cA - rA;
        positionError = C1.Length();
        // The spring owns the angle, so its error is neither corrected nor counted. Correcting it
        // here would make the soft angle rigid.
        angularError = 0.0f;

        const SolverVec2 P = -K.Solve22(C1);
        cA -= mA * P;
        aA -= iA * SolverCross(rA, P);
        cB += mB * P;
        aB += iB * SolverCross(rB, P);
    }
    else
    {
        const SolverVec2 C1 = cB + rB - cA - rA;
        const float C2 = aB - aA - m_ReferenceAngle;
        positionError = C1.Length();
        angularError = std::fabs(C2);

        const SolverVec3 C(C1.x, C1.y, C2);
        SolverVec3 impulse;
        // The full solve needs at least one body that can turn; otherwise the matrix is singular
        // and just the point is corrected.
        if (K.ez.z > 0.0f)
        {
            impulse = -K.Solve33(C);
        }
        else
        {
            const SolverVec2 impulse2 = -K.Solve22(C1);
            impulse = SolverVec3(impulse2.x, impulse2.y, 0.0f);
        }

        const SolverVec2 P(impulse.x, impulse.y);
        cA -= mA * P;
        aA -= iA * (SolverCross(rA, P) + impulse.z);
        cB += mB * P;
        aB += iB * (SolverCross(rB, P) + impulse.z);
    }

    SolverStoreJointPositions(data, m_Bodies, cA, aA, cB, aB);

    // Both errors were measured before this call's correction, so true means the pose was already
    // within tolerance on entry.
    return positionError <= kSolverLinearSlop && angularError <= kSolverAngularSlop;
}

void SolverWeldJoint::Dump()
{
    DumpHeader("SolverWeldJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpFloat("referenceAngle", m_ReferenceAngle);
    DumpFloat("frequencyHz", m_FrequencyHz);
    DumpFloat("dampingRatio", m_DampingRatio);
    DumpFooter();
}
