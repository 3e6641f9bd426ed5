/*
 * Lets body B slide along an axis fixed in body A while holding sideways offset and relative
 * angle, with an optional motor and optional translation limits. The velocity setup builds the
 * world axes, lever arms, matrix and limit state and applies last step's impulses; the velocity
 * solve then runs the motor row followed by the coupled rows. The position solve rebuilds its
 * geometry from the current positions and reports whether the error is within tolerance. Both
 * solves read the body data cached by the setup, so it has to run first. In the stored impulse x
 * is the perpendicular row, y the angle row and z the limit row.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverPrismaticJoint.h"

#include <algorithm>

#include "Runtime/Physics2D/Solver/Joints/SolverJointRows.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

namespace
{
// Limits closer than this hold the translation as one value.
constexpr float kPrismaticEqualLimitsTolerance = 2.0f * kSolverLinearSlop;

// The angle row's diagonal for two bodies that cannot turn: any value keeps
// the matrix invertible, and the angle row then moves nothing.
float PrismaticAngularMass(const float iA, const float iB)
{
    const float k = iA + iB;
    return k == 0.0f ? 1.0f : k;
}
} // namespace

SolverPrismaticJoint::SolverPrismaticJoint(const SolverPrismaticJointDef* definition)
    : SolverJoint(definition), m_LocalAnchorA(definition->localAnchorA), m_LocalAnchorB(definition->localAnchorB),
      m_LocalXAxisA(definition->localAxisA), m_LocalYAxisA(0.0f, 0.0f), m_ReferenceAngle(definition->referenceAngle),
      m_Impulse(0.0f, 0.0f, 0.0f), m_MotorImpulse(0.0f), m_LowerTranslation(definition->lowerTranslation),
      m_UpperTranslation(definition->upperTranslation), m_MaxMotorForce(definition->maxMotorForce),
      m_MotorSpeed(definition->motorSpeed), m_EnableLimit(definition->enableLimit),
      m_EnableMotor(definition->enableMotor), m_LimitState(kSolverInactiveLimit), m_Bodies(), m_Axis(0.0f, 0.0f),
      m_Perp(0.0f, 0.0f), m_S1(0.0f), m_S2(0.0f), m_A1(0.0f), m_A2(0.0f), m_K(), m_MotorMass(0.0f)
{
    // A zero axis stays zero: the joint then only holds the angle.
    m_LocalXAxisA.Normalize();
    // A quarter turn counterclockwise of the normalised axis, so (1, 0) gives (0, 1). Having unit
    // length, both axes give offsets and speeds in plain distance units.
    m_LocalYAxisA = SolverCross(1.0f, m_LocalXAxisA);
    m_K.SetZero();
}

bool SolverPrismaticJoint::IsValidDefinition(const SolverPrismaticJointDef& definition)
{
    return SolverIsFiniteDefValue(definition.localAnchorA) && SolverIsFiniteDefValue(definition.localAnchorB) &&
           SolverIsFiniteDefValue(definition.localAxisA) && SolverIsFiniteDefValue(definition.referenceAngle) &&
           SolverIsFiniteDefValue(definition.lowerTranslation) && SolverIsFiniteDefValue(definition.upperTranslation) &&
           SolverIsFiniteDefValue(definition.motorSpeed) && SolverIsLimitDefValue(definition.maxMotorForce);
}

SolverVec2 SolverPrismaticJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

SolverVec2 SolverPrismaticJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

SolverVec2 SolverPrismaticJoint::GetReactionForce(const float invDt) const
{
    // Motor and limit both push along the axis, so their impulses add up; the angle row's y part
    // is a torque and is reported separately.
    return invDt * (m_Impulse.x * m_Perp + (m_MotorImpulse + m_Impulse.z) * m_Axis);
}

float SolverPrismaticJoint::GetReactionTorque(const float invDt) const
{
    return invDt * m_Impulse.y;
}

float SolverPrismaticJoint::GetJointTranslation() const
{
    const SolverVec2 pA = m_BodyA->GetWorldPoint(m_LocalAnchorA);
    const SolverVec2 pB = m_BodyB->GetWorldPoint(m_LocalAnchorB);
    const SolverVec2 axis = m_BodyA->GetWorldVector(m_LocalXAxisA);
    // The sign follows A's axis and sideways offset drops out: with A's anchor at (1, 0), B's at
    // (4, 2) and axis (1, 0) the result is 3.
    return SolverDot(pB - pA, axis);
}

void SolverPrismaticJoint::EnableMotor(const bool flag)
{
    WakeBodies();
    m_EnableMotor = flag;
}

void SolverPrismaticJoint::SetMotorSpeed(const float speed)
{
    if (!SolverIsFinite(speed))
        return;
    WakeBodies();
    m_MotorSpeed = speed;
}

void SolverPrismaticJoint::SetMaxMotorForce(const float force)
{
    // NaN is refused because it would spread through the clamp into the velocities; infinity is
    // accepted.
    if (std::isnan(force))
        return;
    WakeBodies();
    m_MaxMotorForce = force;
}

void SolverPrismaticJoint::EnableLimit(const bool flag)
{
    if (flag == m_EnableLimit)
        return;
    WakeBodies();
    m_EnableLimit = flag;
    // The limit impulse belongs to the previous setting and must not be warm started under the new
    // one.
    m_Impulse.z = 0.0f;
}

void SolverPrismaticJoint::SetLimits(const float lower, const float upper)
{
    // One bad value rejects the pair, so the two limits change together or not at all.
    if (!SolverIsFinite(lower) || !SolverIsFinite(upper))
        return;
    // Repeating the current limits keeps both the gathered limit impulse and the bodies' sleep
    // state.
    if (lower == m_LowerTranslation && upper == m_UpperTranslation)
        return;
    WakeBodies();
    m_LowerTranslation = lower;
    m_UpperTranslation = upper;
    m_Impulse.z = 0.0f;
}

void SolverPrismaticJoint::InitVelocityConstraints(const SolverData& data)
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

    const SolverRot qA(aA);
    const SolverRot qB(aB);
    const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);
    // Vector from A's anchor to B's anchor in world axes; its part along the axis is the
    // translation, its part across it the sideways error.
    const SolverVec2 d = (cB - cA) + rB - rA;

    // Motor and limit row along the axis.
    m_Axis = SolverMul(qA, m_LocalXAxisA);
    // A's arm reaches to B's anchor, not its own, because the axis turns with A and sweeps B's
    // anchor along. If A's centre is at its anchor and B sits 3 out along x, the axial arm is 0
    // but the perpendicular arm s1 below is 3.
    m_A1 = SolverCross(d + rA, m_Axis);
    m_A2 = SolverCross(rB, m_Axis);
    m_MotorMass = mA + mB + iA * m_A1 * m_A1 + iB * m_A2 * m_A2;
    // Stays zero when neither body can move, so the motor row then yields no impulse.
    if (m_MotorMass > 0.0f)
        m_MotorMass = 1.0f / m_MotorMass;

    // Perpendicular and angle rows.
    m_Perp = SolverMul(qA, m_LocalYAxisA);
    m_S1 = SolverCross(d + rA, m_Perp);
    m_S2 = SolverCross(rB, m_Perp);

    // Symmetric matrix for the perpendicular, angle and axial rows, in the same order as the
    // impulse components. The rows are solved together because they share the bodies' spin: an
    // impulse on one changes the speed seen by the others.
    const float k11 = mA + mB + iA * m_S1 * m_S1 + iB * m_S2 * m_S2;
    const float k12 = iA * m_S1 + iB * m_S2;
    const float k13 = iA * m_S1 * m_A1 + iB * m_S2 * m_A2;
    const float k22 = PrismaticAngularMass(iA, iB);
    const float k23 = iA * m_A1 + iB * m_A2;
    const float k33 = mA + mB + iA * m_A1 * m_A1 + iB * m_A2 * m_A2;
    m_K.ex = SolverVec3(k11, k12, k13);
    m_K.ey = SolverVec3(k12, k22, k23);
    m_K.ez = SolverVec3(k13, k23, k33);

    if (m_EnableLimit)
    {
        const float jointTranslation = SolverDot(m_Axis, d);
        // Tested before the one-sided limits, since a translation held at nearly equal limits
        // would otherwise flip between lower and upper and lose its impulse at each flip.
        if (std::fabs(m_UpperTranslation - m_LowerTranslation) < kPrismaticEqualLimitsTolerance)
        {
            m_LimitState = kSolverEqualLimits;
        }
        else if (jointTranslation <= m_LowerTranslation)
        {
            // Staying at the same limit from step to step keeps the impulse, so a resting load is
            // carried at once by the warm start. On arrival it is cleared, because a value
            // gathered in another state, such as the upper limit's negative push, would act the
            // wrong way.
            if (m_LimitState != kSolverAtLowerLimit)
            {
                m_LimitState = kSolverAtLowerLimit;
                m_Impulse.z = 0.0f;
            }
        }
        else if (jointTranslation >= m_UpperTranslation)
        {
            if (m_LimitState != kSolverAtUpperLimit)
            {
                m_LimitState = kSolverAtUpperLimit;
                m_Impulse.z = 0.0f;
            }
        }
        else
        {
            // Between the limits the axis is free, so no limit impulse may be carried over.
            m_LimitState = kSolverInactiveLimit;
            m_Impulse.z = 0.0f;
        }
    }
    else
    {
        m_LimitState = kSolverInactiveLimit;
        m_Impulse.z = 0.0f;
    }

    // Has to precede the warm start, or a motor that was switched off would push once more with
    // its old impulse.
    if (!m_EnableMotor)
        m_MotorImpulse = 0.0f;

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        m_MotorImpulse *= data.step.dtRatio;

        const float axial = m_MotorImpulse + m_Impulse.z;
        const SolverVec2 P = m_Impulse.x * m_Perp + axial * m_Axis;
        // Angular impulse on A: the perpendicular and axial impulses times their arms, plus the
        // angle row's torque. B gets the same impulses through its own arms, with opposite sign
        // when applied.
        const float LA = m_Impulse.x * m_S1 + m_Impulse.y + axial * m_A1;
        const float LB = m_Impulse.x * m_S2 + m_Impulse.y + axial * m_A2;

        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }
    else
    {
        m_Impulse.SetZero();
        m_MotorImpulse = 0.0f;
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

void SolverPrismaticJoint::SolveVelocityConstraints(const SolverData& data)
{
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;

    SolverVec2 vA, vB;
    float wA, wB;
    SolverLoadJointVelocities(data, m_Bodies, vA, wA, vB, wB);

    // At equal limits the translation is held fixed, so the motor would merely fight the limit
    // row. The motor runs first so that the joint rows, solved after it, have the last word in an
    // iteration.
    if (m_EnableMotor && m_LimitState != kSolverEqualLimits)
    {
        const float Cdot = SolverDot(m_Axis, vB - vA) + m_A2 * wB - m_A1 * wA;
        float impulse = m_MotorMass * (m_MotorSpeed - Cdot);
        const float oldImpulse = m_MotorImpulse;
        const float maxImpulse = data.step.dt * m_MaxMotorForce;
        // Clamping the total lets a later iteration take back part of an earlier push. With a cap
        // of 0.5, a total of 0.4 and a new impulse of 0.3, the total becomes 0.5 and just 0.1 is
        // applied.
        m_MotorImpulse = SolverClamp(m_MotorImpulse + impulse, -maxImpulse, maxImpulse);
        impulse = m_MotorImpulse - oldImpulse;

        const SolverVec2 P = impulse * m_Axis;
        vA -= mA * P;
        wA -= iA * impulse * m_A1;
        vB += mB * P;
        wB += iB * impulse * m_A2;
    }

    // Measured after the motor, so the rows below also remove the sideways and turning speed the
    // motor caused.
    const SolverVec2 Cdot1(SolverDot(m_Perp, vB - vA) + m_S2 * wB - m_S1 * wA, wB - wA);

    if (m_EnableLimit && m_LimitState != kSolverInactiveLimit)
    {
        const float Cdot2 = SolverDot(m_Axis, vB - vA) + m_A2 * wB - m_A1 * wA;
        const SolverVec3 Cdot(Cdot1.x, Cdot1.y, Cdot2);

        const SolverVec3 f1 = m_Impulse;
        // A trial solve of the three rows together; the z part may still have a sign the limit
        // does not permit.
        m_Impulse += m_K.Solve33(-Cdot);

        // A lower limit can push B along the axis but not pull it, so the total z stays at or
        // above zero; the upper limit mirrors this. Equal limits skip both clamps and may act in
        // either direction.
        if (m_LimitState == kSolverAtLowerLimit)
            m_Impulse.z = m_Impulse.z > 0.0f ? m_Impulse.z : 0.0f;
        else if (m_LimitState == kSolverAtUpperLimit)
            m_Impulse.z = m_Impulse.z < 0.0f ? m_Impulse.z : 0.0f;

        // With the limit impulse clamped, re-solve the first two rows:
        // f2(1:2) = invK(1:2,1:2) * (-Cdot(1:2) - K(1:2,3) * (f2(3) - f1(3))) + f1(1:2)
        const SolverVec2 b = -Cdot1 - (m_Impulse.z - f1.z) * SolverVec2(m_K.ez.x, m_K.ez.y);
        // The right-hand side holds the axial impulse that remains after the clamp. Without this
        // second solve, x and y would still balance the unclamped one and leave sideways speed or
        // spin behind.
        const SolverVec2 f2r = m_K.Solve22(b) + SolverVec2(f1.x, f1.y);
        m_Impulse.x = f2r.x;
        m_Impulse.y = f2r.y;

        // The bodies already carry f1, so just the difference is applied. If z was 1 and the trial
        // gave -2 at the lower limit, the total is clamped to 0 and df.z is -1.
        const SolverVec3 df = m_Impulse - f1;
        const SolverVec2 P = df.x * m_Perp + df.z * m_Axis;
        const float LA = df.x * m_S1 + df.y + df.z * m_A1;
        const float LB = df.x * m_S2 + df.y + df.z * m_A2;

        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }
    else
    {
        // With the axis free two rows remain. They act in both directions and have no cap, so the
        // solved impulse is applied in full.
        const SolverVec2 df = m_K.Solve22(-Cdot1);
        m_Impulse.x += df.x;
        m_Impulse.y += df.y;

        const SolverVec2 P = df.x * m_Perp;
        const float LA = df.x * m_S1 + df.y;
        const float LB = df.x * m_S2 + df.y;

        vA -= mA * P;
        wA -= iA * LA;
        vB += mB * P;
        wB += iB * LB;
    }

    SolverStoreJointVelocities(data, m_Bodies, vA, wA, vB, wB);
}

bool SolverPrismaticJoint::SolvePositionConstraints(const SolverData& data)
{
    const float mA = m_Bodies.invMassA;
    const float mB = m_Bodies.invMassB;
    const float iA = m_Bodies.invIA;
    const float iB = m_Bodies.invIB;
    const float maxLinearCorrection = GetSolverTuning().maxLinearCorrection;

    SolverVec2 cA, cB;
    float aA, aB;
    SolverLoadJointPositions(data, m_Bodies, cA, aA, cB, aB);

    // Axes and arms are worked out again because the bodies have moved since the setup; the cached
    // ones describe the pose before that.
    const SolverRot qA(aA);
    const SolverRot qB(aB);
    const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_Bodies.localCenterA);
    const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_Bodies.localCenterB);
    const SolverVec2 d = cB + rB - cA - rA;

    const SolverVec2 axis = SolverMul(qA, m_LocalXAxisA);
    const float a1 = SolverCross(d + rA, axis);
    const float a2 = SolverCross(rB, axis);
    const SolverVec2 perp = SolverMul(qA, m_LocalYAxisA);
    const float s1 = SolverCross(d + rA, perp);
    const float s2 = SolverCross(rB, perp);

    // Sideways distance between the anchors and deviation from the reference angle; both should be
    // zero.
    const SolverVec2 C1(SolverDot(perp, d), aB - aA - m_ReferenceAngle);

    float linearError = std::fabs(C1.x);
    const float angularError = std::fabs(C1.y);

    bool active = false;
    float C2 = 0.0f;
    if (m_EnableLimit)
    {
        const float translation = SolverDot(axis, d);
        if (std::fabs(m_UpperTranslation - m_LowerTranslation) < kPrismaticEqualLimitsTolerance)
        {
            // Equal limits hold the translation at the limit value.
            const float error = translation - m_LowerTranslation;
            // The correction in one pass is bounded to avoid large jumps, while the error reported
            // below is the full one, so the joint does not count as solved early.
            C2 = SolverClamp(error, -maxLinearCorrection, maxLinearCorrection);
            linearError = std::max(linearError, std::fabs(error));
            active = true;
        }
        else if (translation <= m_LowerTranslation)
        {
            // The slop leaves a small overlap in place, so the limit stays touched instead of
            // switching on and off. With limit 0, translation -0.03 and a slop of 0.005, C2 is
            // -0.025 while the reported error is 0.03. Inside the slop the clamp gives 0, so there
            // is no pull toward the limit.
            C2 = SolverClamp(translation - m_LowerTranslation + kSolverLinearSlop, -maxLinearCorrection, 0.0f);
            linearError = std::max(linearError, m_LowerTranslation - translation);
            active = true;
        }
        else if (translation >= m_UpperTranslation)
        {
            // Mirror of the lower case: limit 1, translation 1.03 and the same slop give 0.025,
            // and the range from zero up keeps the correction pointing back inside.
            C2 = SolverClamp(translation - m_UpperTranslation - kSolverLinearSlop, 0.0f, maxLinearCorrection);
            linearError = std::max(linearError, translation - m_UpperTranslation);
            active = true;
        }
    }

    SolverVec3 impulse;
    if (active)
    {
        const float k11 = mA + mB + iA * s1 * s1 + iB * s2 * s2;
        const float k12 = iA * s1 + iB * s2;
        const float k13 = iA * s1 * a1 + iB * s2 * a2;
        const float k22 = PrismaticAngularMass(iA, iB);
        const float k23 = iA * a1 + iB * a2;
        const float k33 = mA + mB + iA * a1 * a1 + iB * a2 * a2;

        SolverMat33 K;
        K.ex = SolverVec3(k11, k12, k13);
        K.ey = SolverVec3(k12, k22, k23);
        K.ez = SolverVec3(k13, k23, k33);
        // The negated error yields a correction in position terms. It is kept local and not added
        // to the stored impulse, which would otherwise distort the next warm start.
        impulse = K.Solve33(-SolverVec3(C1.x, C1.y, C2));
    }
    else
    {
        const float k11 = mA + mB + iA * s1 * s1 + iB * s2 * s2;
        const float k12 = iA * s1 + iB * s2;
        const float k22 = PrismaticAngularMass(iA, iB);

        SolverMat22 K;
        K.ex.Set(k11, k12);
        K.ey.Set(k12, k22);
        const SolverVec2 impulse1 = K.Solve(-C1);
        // A zero axial part leaves the translation alone while no limit is reached.
        impulse = SolverVec3(impulse1.x, impulse1.y, 0.0f);
    }

    const SolverVec2 P = impulse.x * perp + impulse.z * axis;
    const float LA = impulse.x * s1 + impulse.y + impulse.z * a1;
    const float LB = impulse.x * s2 + impulse.y + impulse.z * a2;

    // Inverse masses share out the correction, so the lighter body moves further and one with zero
    // inverse mass stays put. Velocities are untouched.
    cA -= mA * P;
    aA -= iA * LA;
    cB += mB * P;
    aB += iB * LB;

    SolverStoreJointPositions(data, m_Bodies, cA, aA, cB, aB);

    // The errors were measured before this pass moved the bodies, so a pass that repairs a large
    // error still returns false and a further one has to confirm the result.
    return linearError <= kSolverLinearSlop && angularError <= kSolverAngularSlop;
}

void SolverPrismaticJoint::Dump()
{
    DumpHeader("SolverPrismaticJointDef");
    DumpVector("localAnchorA", m_LocalAnchorA);
    DumpVector("localAnchorB", m_LocalAnchorB);
    // This is the normalised axis, so its length can differ from the one in the definition the
    // joint was built from.
    DumpVector("localAxisA", m_LocalXAxisA);
    DumpFloat("referenceAngle", m_ReferenceAngle);
    DumpBool("enableLimit", m_EnableLimit);
    DumpFloat("lowerTranslation", m_LowerTranslation);
    DumpFloat("upperTranslation", m_UpperTranslation);
    DumpBool("enableMotor", m_EnableMotor);
    DumpFloat("maxMotorForce", m_MaxMotorForce);
    DumpFloat("motorSpeed", m_MotorSpeed);
    DumpFooter();
}
