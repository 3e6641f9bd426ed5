/*
 * Solves a hinge with two point rows, an angle limit row and a separate motor row.
 * InitVelocityConstraints must come first in a step: it caches body data, arms and masses, picks
 * the limit state and applies the stored impulses. The velocity passes add to those impulses, and
 * the position passes then remove leftover drift. Both kinds of pass rely on the limit state
 * chosen at the start, so it does not change between passes. Setters that alter the limit clear
 * its stored impulse, which belonged to the old limit.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverRevoluteJoint.h"

#include "Runtime/Physics2D/Solver/Joints/SolverJointRows.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

namespace
{
// Limits closer than this hold the angle as one value.
constexpr float kRevoluteEqualLimitsTolerance = 2.0f * kSolverAngularSlop;
} // namespace

SolverRevoluteJoint::SolverRevoluteJoint(const SolverRevoluteJointDef* definition)
    : SolverJoint(definition), m_LocalAnchorA(definition->localAnchorA), m_LocalAnchorB(definition->localAnchorB),
      m_Impulse(0.0f, 0.0f, 0.0f), m_MotorImpulse(0.0f), m_EnableMotor(definition->enableMotor),
      m_MaxMotorTorque(definition->maxMotorTorque), m_MotorSpeed(definition->motorSpeed),
      m_EnableLimit(definition->enableLimit), m_ReferenceAngle(definition->referenceAngle),
      m_LowerAngle(definition->lowerAngle), m_UpperAngle(definition->upperAngle), m_Bodies(), m_RA(0.0f, 0.0f),
      m_RB(0.0f, 0.0f), m_Mass(), m_MotorMass(0.0f), m_LimitState(kSolverInactiveLimit)
{
    m_Mass.SetZero();
}

bool SolverRevoluteJoint::IsValidDefinition(const SolverRevoluteJointDef& definition)
{
    // The torque bound goes through a different check from the other fields because it is a limit,
    // not a plain quantity.
    return SolverIsFiniteDefValue(definition.localAnchorA) && SolverIsFiniteDefValue(definition.localAnchorB) &&
           SolverIsFiniteDefValue(definition.referenceAngle) && SolverIsFiniteDefValue(definition.lowerAngle) &&
           SolverIsFiniteDefValue(definition.upperAngle) && SolverIsFiniteDefValue(definition.motorSpeed) &&
           SolverIsLimitDefValue(definition.maxMotorTorque);
}

SolverVec2 SolverRevoluteJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

SolverVec2 SolverRevoluteJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

SolverVec2 SolverRevoluteJoint::GetReactionForce(const float invDt) const
{
    return invDt * SolverVec2(m_Impulse.x, m_Impulse.y);
}

float SolverRevoluteJoint::GetReactionTorque(const float invDt) const
{
    // Covers the limit row only; the motor's share is reported by GetMotorTorque.
    return invDt * m_Impulse.z;
}

float SolverRevoluteJoint::GetJointAngle() const
{
    // A plain difference with no wrapping here, so angles beyond one turn are compared with the
    // limits as they are.
    return m_BodyB->m_Sweep.a - m_BodyA->m_Sweep.a - m_ReferenceAngle;
}

float SolverRevoluteJoint::GetJointSpeed() const
{
    return m_BodyB->m_AngularVelocity - m_BodyA->m_AngularVelocity;
}

void SolverRevoluteJoint::EnableMotor(const bool flag)
{
    // Wakes the bodies even when the flag is unchanged, unlike EnableLimit.
    WakeBodies();
    m_EnableMotor = flag;
}

void SolverRevoluteJoint::SetMotorSpeed(const float speed)
{
    if (!SolverIsFinite(speed))
        return;
    WakeBodies();
    m_MotorSpeed = speed;
}

void SolverRevoluteJoint::SetMaxMotorTorque(const float torque)
{
    // Only NaN is refused. Infinity passes and leaves the motor without a torque bound.
    if (std::isnan(torque))
        return;
    WakeBodies();
    m_MaxMotorTorque = torque;
}

void SolverRevoluteJoint::EnableLimit(const bool flag)
{
    // Returning early keeps the stored limit impulse, so repeating the same call does not disturb
    // warm starting or wake sleeping bodies.
    if (flag == m_EnableLimit)
        return;
    WakeBodies();
    m_EnableLimit = flag;
    m_Impulse.z = 0.0f;
}

void SolverRevoluteJoint::SetLimits(const float lower, const float upper)
{
    // Both values are checked before anything is written, so a bad pair leaves the old limits
    // whole.
    if (!SolverIsFinite(lower) || !SolverIsFinite(upper))
        return;
    if (lower == m_LowerAngle && upper == m_UpperAngle)
        return;
    WakeBodies();
    m_Impulse.z = 0.0f;
    m_LowerAngle = lower;
    m_UpperAngle = upper;
}

void SolverRevoluteJoint::InitVelocityConstraints(const SolverData& data)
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
    // World arms from each centre of mass to the anchor; the velocity passes use them unchanged
    // for the whole step.
    m_RA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    m_RB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);

    // J = [-I -r1_skew I r2_skew]
    //     [ 0       -1 0       1]
    const bool fixedRotation = iA + iB == 0.0f;
    // Fills the symmetric 3x3 matrix column by column: x and y are the point rows, z the angle
    // row. The off-diagonal terms are computed once and mirrored.
    m_Mass.ex.x = mA + mB + m_RA.y * m_RA.y * iA + m_RB.y * m_RB.y * iB;
    m_Mass.ey.x = -m_RA.y * m_RA.x * iA - m_RB.y * m_RB.x * iB;
    m_Mass.ez.x = -m_RA.y * iA - m_RB.y * iB;
    m_Mass.ex.y = m_Mass.ey.x;
    m_Mass.ey.y = mA + mB + m_RA.x * m_RA.x * iA + m_RB.x * m_RB.x * iB;
    m_Mass.ez.y = m_RA.x * iA + m_RB.x * iB;
    m_Mass.ex.z = m_Mass.ez.x;
    m_Mass.ey.z = m_Mass.ez.y;
    // Zero when neither body can turn. The whole angle row is then zero and the matrix cannot be
    // inverted, which is why fixedRotation keeps the code away from Solve33.
    m_Mass.ez.z = iA + iB;

    // Inverse of the same sum, for solving an angle row alone: the motor in the velocity passes
    // and the limit in the position passes.
    m_MotorMass = iA + iB;
    if (m_MotorMass > 0.0f)
        m_MotorMass = 1.0f / m_MotorMass;

    // Clears the motor total so that warm starting does not replay torque from a motor that is now
    // off.
    if (!m_EnableMotor || fixedRotation)
        m_MotorImpulse = 0.0f;

    if (m_EnableLimit && !fixedRotation)
    {
        const float jointAngle = aB - aA - m_ReferenceAngle;
        // Tested first, because limits this close would otherwise make the state flip between
        // lower and upper. Equal limits act as an equality, so an impulse of either sign may be
        // kept.
        if (std::fabs(m_UpperAngle - m_LowerAngle) < kRevoluteEqualLimitsTolerance)
        {
            m_LimitState = kSolverEqualLimits;
        }
        else if (jointAngle <= m_LowerAngle)
        {
            // An impulse kept from another state may have the wrong sign for this limit; it is
            // reused only if the joint was already at the lower limit.
            if (m_LimitState != kSolverAtLowerLimit)
                m_Impulse.z = 0.0f;
            m_LimitState = kSolverAtLowerLimit;
        }
        else if (jointAngle >= m_UpperAngle)
        {
            if (m_LimitState != kSolverAtUpperLimit)
                m_Impulse.z = 0.0f;
            m_LimitState = kSolverAtUpperLimit;
        }
        else
        {
            m_LimitState = kSolverInactiveLimit;
            // Between the limits nothing may push on the angle, so the stored impulse goes before
            // warm starting can apply it.
            m_Impulse.z = 0.0f;
        }
    }
    else
    {
        m_LimitState = kSolverInactiveLimit;
    }

    if (data.step.warmStarting)
    {
        // Scaled for a changed step length. The scaled totals are applied below and stay in the
        // members, so later clamps work on the full impulse of the step.
        m_Impulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;

        const SolverVec2 P(m_Impulse.x, m_Impulse.y);
        vA -= mA * P;
        // Impulses act on B and their opposites on A, hence the minus signs. Motor and limit
        // impulses are purely angular and bypass the arms.
        wA -= iA * (SolverCross(m_RA, P) + m_MotorImpulse + m_Impulse.z);
        vB += mB * P;
        wB += iB * (SolverCross(m_RB, P) + m_MotorImpulse + m_Impulse.z);
    }
    else
    {
        m_Impulse.SetZero();
        m_MotorImpulse = 0.0f;
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

void SolverRevoluteJoint::SolveVelocityConstraints(const SolverData& data)
{
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;

    SolverVec2 vA, vB;
    float wA, wB;
    SolverLoadJointVelocities(data, m_Bodies, vA, wA, vB, wB);

    const bool fixedRotation = iA + iB == 0.0f;

    // With equal limits the angle is held fixed, so a motor would only fight the limit row.
    if (m_EnableMotor && m_LimitState != kSolverEqualLimits && !fixedRotation)
    {
        const float Cdot = wB - wA - m_MotorSpeed;
        float impulse = -m_MotorMass * Cdot;
        const float oldImpulse = m_MotorImpulse;
        // The clamp applies to the step's total, not to each pass. With dt 0.02 and torque 50 the
        // bound is 1; if the total is 0.75 and a pass asks for 0.5, the total stops at 1 and only
        // 0.25 is applied.
        const float maxImpulse = data.step.dt * m_MaxMotorTorque;
        m_MotorImpulse = SolverClamp(m_MotorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_MotorImpulse - oldImpulse;

        wA -= iA * impulse;
        wB += iB * impulse;
    }

    if (m_EnableLimit && m_LimitState != kSolverInactiveLimit && !fixedRotation)
    {
        // Relative velocity at the anchor, read after the motor has changed wA and wB. Solving the
        // point last lets it correct what the motor disturbed.
        const SolverVec2 Cdot1 = vB + SolverCross(wB, m_RB) - vA - SolverCross(wA, m_RA);
        const float Cdot2 = wB - wA;
        const SolverVec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        // Solves point and angle together, because an impulse at the point also turns the bodies
        // and the limit impulse also moves the point.
        SolverVec3 impulse = -m_Mass.Solve33(Cdot);

        if (m_LimitState == kSolverEqualLimits)
        {
            m_Impulse += impulse;
        }
        else
        {
            // A limit only pushes: at the lower limit its impulse stays
            // positive, at the upper limit negative. When the block answer
            // breaks that, the point rows are solved alone with the limit
            // released.
            const float newImpulse = m_Impulse.z + impulse.z;
            // At the lower limit, a total of 2 with a new impulse of -3 would end at -1, which
            // would pull the joint towards the limit, so the limit is released.
            const bool releases = m_LimitState == kSolverAtLowerLimit ? newImpulse < 0.0f : newImpulse > 0.0f;
            if (releases)
            {
                // Taking back the stored limit impulse changes the point velocity by -m_Impulse.z
                // times the ez column. Adding that term to the right side makes the two point rows
                // cancel this change as well.
                const SolverVec2 rhs = -Cdot1 + m_Impulse.z * SolverVec2(m_Mass.ez.x, m_Mass.ez.y);
                const SolverVec2 reduced = m_Mass.Solve22(rhs);
                impulse.x = reduced.x;
                impulse.y = reduced.y;
                // Applies exactly the amount that brings the total to zero: -2 in the example, not
                // the -3 that was asked for.
                impulse.z = -m_Impulse.z;
                m_Impulse.x += reduced.x;
                m_Impulse.y += reduced.y;
                m_Impulse.z = 0.0f;
            }
            else
            {
                m_Impulse += impulse;
            }
        }

        const SolverVec2 P(impulse.x, impulse.y);
        vA -= mA * P;
        wA -= iA * (SolverCross(m_RA, P) + impulse.z);
        vB += mB * P;
        wB += iB * (SolverCross(m_RB, P) + impulse.z);
    }
    else
    {
        // With no active limit only the upper 2x2 block is used, which also works when neither
        // body can turn.
        const SolverVec2 Cdot = vB + SolverCross(wB, m_RB) - vA - SolverCross(wA, m_RA);
        const SolverVec2 impulse = m_Mass.Solve22(-Cdot);
        m_Impulse.x += impulse.x;
        m_Impulse.y += impulse.y;

        vA -= mA * impulse;
        wA -= iA * SolverCross(m_RA, impulse);
        vB += mB * impulse;
        wB += iB * SolverCross(m_RB, impulse);
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

bool SolverRevoluteJoint::SolvePositionConstraints(const SolverData& data)
{
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;
    const float maxAngularCorrection = GetSolverTuning().maxAngularCorrection;

    SolverVec2 cA, cB;
    float aA, aB;
    SolverLoadJointPositions(data, m_Bodies, cA, aA, cB, aB);

    float angularError = 0.0f;
    const bool fixedRotation = iA + iB == 0.0f;

    // The angle limit first, clamped by the maximum angular correction.
    if (m_EnableLimit && m_LimitState != kSolverInactiveLimit && !fixedRotation)
    {
        const float angle = aB - aA - m_ReferenceAngle;
        float limitImpulse = 0.0f;

        if (m_LimitState == kSolverEqualLimits)
        {
            // Equal limits aim at the lower angle and correct in both directions, without the slop
            // used for a single limit.
            const float C = SolverClamp(angle - m_LowerAngle, -maxAngularCorrection, maxAngularCorrection);
            limitImpulse = -m_MotorMass * C;
            angularError = std::fabs(C);
        }
        else if (m_LimitState == kSolverAtLowerLimit)
        {
            float C = angle - m_LowerAngle;
            // Positive only when the angle is below the limit. If an earlier pass has already
            // moved it inside, the error is negative and counts as solved.
            angularError = -C;
            // Aims to leave one slop of overlap, so that the contact with the limit persists
            // between steps. With lower 0.5 and angle 0.4, C is -0.1 and the correction covers 0.1
            // less the slop. The upper bound of zero stops it from pulling the joint back towards
            // the limit.
            C = SolverClamp(C + kSolverAngularSlop, -maxAngularCorrection, 0.0f);
            limitImpulse = -m_MotorMass * C;
        }
        else
        {
            float C = angle - m_UpperAngle;
            angularError = C;
            // Mirror image of the lower case: the correction can only reduce the angle.
            C = SolverClamp(C - kSolverAngularSlop, 0.0f, maxAngularCorrection);
            limitImpulse = -m_MotorMass * C;
        }

        aA -= iA * limitImpulse;
        aB += iB * limitImpulse;
    }

    // Then the point, unclamped.
    const SolverRot qA(aA);
    const SolverRot qB(aB);
    // The arms must follow the limit correction, which has just changed both angles.
    const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);

    // Gap between the two anchors in world space; the length is taken before correction, so the
    // return value describes the state this pass started from.
    const SolverVec2 C = cB + rB - cA - rA;
    const float positionError = C.Length();

    // The point block of the matrix again, built from the new arms because m_Mass still holds
    // those from the start of the step.
    SolverMat22 K;
    K.ex.x = mA + mB + iA * rA.y * rA.y + iB * rB.y * rB.y;
    K.ex.y = -iA * rA.x * rA.y - iB * rB.x * rB.y;
    K.ey.x = K.ex.y;
    K.ey.y = mA + mB + iA * rA.x * rA.x + iB * rB.x * rB.x;

    const SolverVec2 impulse = -K.Solve(C);

    cA -= mA * impulse;
    aA -= iA * SolverCross(rA, impulse);
    cB += mB * impulse;
    aB += iB * SolverCross(rB, impulse);

    SolverStoreJointPositions(data, m_Bodies, cA, aA, cB, aB);

    // Both errors must be within their slop. With no active limit the angular error stays zero and
    // the point alone decides.
    return positionError <= kSolverLinearSlop && angularError <= kSolverAngularSlop;
}

void SolverRevoluteJoint::Dump()
{
    // Writes the settings a definition takes, not impulses or limit state, so a joint rebuilt from
    // them starts without stored impulses.
    DumpHeader("SolverRevoluteJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    DumpFloat("referenceAngle", m_ReferenceAngle);
    DumpBool("enableLimit", m_EnableLimit);
    DumpFloat("lowerAngle", m_LowerAngle);
    DumpFloat("upperAngle", m_UpperAngle);
    DumpBool("enableMotor", m_EnableMotor);
    DumpFloat("motorSpeed", m_MotorSpeed);
    DumpFloat("maxMotorTorque", m_MaxMotorTorque);
    DumpFooter();
}
