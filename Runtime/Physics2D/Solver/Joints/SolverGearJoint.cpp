/*
 * Ties two existing joints together with one scalar constraint over four bodies: coordinateA +
 * m_Ratio * coordinateB must stay at m_Constant. The constructor copies the anchors, axes and
 * reference angles out of the joints and takes the constant from the current poses. In each step
 * InitVelocityConstraints caches body data and the Jacobian, SolveVelocityConstraints cancels the
 * constraint's velocity with them, and SolvePositionConstraints removes drift with a Jacobian
 * recomputed from the latest poses. Both solves depend on the indices, centres and masses stored
 * by the setup, so they must not run in a step where it set m_SkipSolve.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverGearJoint.h"

#include "Runtime/Physics2D/Solver/Joints/SolverPrismaticJoint.h"
#include "Runtime/Physics2D/Solver/Joints/SolverRevoluteJoint.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverMemory.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

namespace
{
// Accepts null so that validation can pass unset joints. Code that runs after this check may treat
// every joint that is not revolute as prismatic.
bool IsGearableJoint(const SolverJoint* joint)
{
    return joint != nullptr && (joint->GetType() == kSolverRevoluteJoint || joint->GetType() == kSolverPrismaticJoint);
}

// What the gear keeps of one of its joints: the anchors on its two bodies,
// its axis (prismatic) and its reference angle.
struct GearJointFrame
{
    SolverVec2 localAnchorFixed;  // on the joint's first body
    SolverVec2 localAnchorMoving; // on the joint's second body
    SolverVec2 localAxis;
    float referenceAngle;
};

// The type alone selects the cast, and anything not revolute is read as prismatic, so the joint
// must have passed IsGearableJoint.
GearJointFrame ReadGearJointFrame(const SolverJoint* joint)
{
    GearJointFrame frame;
    if (joint->GetType() == kSolverRevoluteJoint)
    {
        const SolverRevoluteJoint* const revolute = static_cast<const SolverRevoluteJoint*>(joint);
        frame.localAnchorFixed = revolute->GetLocalAnchorA();
        frame.localAnchorMoving = revolute->GetLocalAnchorB();
        // A revolute joint has no axis; the revolute branches of GearCoordinate and
        // ComputeJacobian never read it.
        frame.localAxis.SetZero();
        frame.referenceAngle = revolute->GetReferenceAngle();
    }
    else
    {
        const SolverPrismaticJoint* const prismatic = static_cast<const SolverPrismaticJoint*>(joint);
        frame.localAnchorFixed = prismatic->GetLocalAnchorA();
        frame.localAnchorMoving = prismatic->GetLocalAnchorB();
        frame.localAxis = prismatic->GetLocalAxisA();
        frame.referenceAngle = prismatic->GetReferenceAngle();
    }
    return frame;
}

// The joint's coordinate at the given poses of its fixed body (centre,
// rotation) and moving body: an angle for a revolute joint, the translation
// along the axis for a prismatic one.
float GearCoordinate(const SolverJointType type, const GearJointFrame& frame, const SolverVec2& cFixed,
                     const float aFixed, const SolverRot& qFixed, const SolverVec2& lcFixed, const SolverVec2& cMoving,
                     const float aMoving, const SolverRot& qMoving, const SolverVec2& lcMoving)
{
    // With the moving body at 1.0, the fixed one at 0.2 and a reference angle of 0.3, the
    // coordinate is 0.5.
    if (type == kSolverRevoluteJoint)
        return aMoving - aFixed - frame.referenceAngle;
    // Both anchors are brought into the fixed body's frame, relative to its centre, and their
    // difference is projected on the axis. With no rotation, zero anchors and centres, a centre
    // offset of (3, 1) and the axis (1, 0), the translation is 3.
    const SolverVec2 pFixed = frame.localAnchorFixed - lcFixed;
    const SolverVec2 rMoving = SolverMul(qMoving, frame.localAnchorMoving - lcMoving);
    const SolverVec2 pMoving = SolverMulT(qFixed, rMoving + (cMoving - cFixed));
    return SolverDot(pMoving - pFixed, frame.localAxis);
}
} // namespace

// The initializers dereference both joints without a test, so the definition must have passed
// IsValidDefinition, as the factory ensures.
SolverGearJoint::SolverGearJoint(const SolverGearJointDef* definition)
    : SolverJoint(definition), m_Joint1(definition->joint1), m_Joint2(definition->joint2),
      m_TypeA(definition->joint1->GetType()), m_TypeB(definition->joint2->GetType()),
      m_BodyC(definition->joint1->GetBodyA()), m_BodyD(definition->joint2->GetBodyA()), m_Ratio(definition->ratio),
      m_Impulse(0.0f), m_IndexA(0), m_IndexB(0), m_IndexC(0), m_IndexD(0), m_LcA(0.0f, 0.0f), m_LcB(0.0f, 0.0f),
      m_LcC(0.0f, 0.0f), m_LcD(0.0f, 0.0f), m_MA(0.0f), m_MB(0.0f), m_MC(0.0f), m_MD(0.0f), m_IA(0.0f), m_IB(0.0f),
      m_IC(0.0f), m_ID(0.0f), m_JvAC(0.0f, 0.0f), m_JvBD(0.0f, 0.0f), m_JwA(0.0f), m_JwB(0.0f), m_JwC(0.0f),
      m_JwD(0.0f), m_Mass(0.0f)
{
    // Replaces what the base constructor copied from the definition, which may be null for a gear.
    // This has to come before the coordinates are measured below, as they read both bodies.
    m_BodyA = m_Joint1->GetBodyB();
    m_BodyB = m_Joint2->GetBodyB();

    const GearJointFrame frame1 = ReadGearJointFrame(m_Joint1);
    m_LocalAnchorC = frame1.localAnchorFixed;
    m_LocalAnchorA = frame1.localAnchorMoving;
    m_LocalAxisC = frame1.localAxis;
    m_ReferenceAngleA = frame1.referenceAngle;

    const GearJointFrame frame2 = ReadGearJointFrame(m_Joint2);
    m_LocalAnchorD = frame2.localAnchorFixed;
    m_LocalAnchorB = frame2.localAnchorMoving;
    m_LocalAxisD = frame2.localAxis;
    m_ReferenceAngleB = frame2.referenceAngle;

    // The coordinates measured at the bodies' current transforms, origins
    // as the reference points (no centre-of-mass shift).
    const SolverVec2 zero(0.0f, 0.0f);
    // Origins go with zero local centres here, while the position solve passes centres of mass
    // with their local centres. The shift cancels out in GearCoordinate, so both give the same
    // coordinate and can be compared with one constant.
    const float coordinateA = GearCoordinate(m_TypeA, frame1, m_BodyC->m_Xf.p, m_BodyC->m_Sweep.a, m_BodyC->m_Xf.q,
                                             zero, m_BodyA->m_Xf.p, m_BodyA->m_Sweep.a, m_BodyA->m_Xf.q, zero);
    const float coordinateB = GearCoordinate(m_TypeB, frame2, m_BodyD->m_Xf.p, m_BodyD->m_Sweep.a, m_BodyD->m_Xf.q,
                                             zero, m_BodyB->m_Xf.p, m_BodyB->m_Sweep.a, m_BodyB->m_Xf.q, zero);
    // With coordinates 0.5 and 0.25 and a ratio of 2 the constant is 1.0; when the first then
    // moves to 0.7, the second has to go to 0.15.
    m_Constant = coordinateA + m_Ratio * coordinateB;
}

bool SolverGearJoint::IsValidDefinition(const SolverGearJointDef& definition)
{
    if (!IsGearableJoint(definition.joint1) || !IsGearableJoint(definition.joint2))
        return false;
    // The two second bodies must differ, as they become A and B. The first bodies are not
    // compared, so C and D may be one shared body.
    if (definition.joint1->GetBodyB() == definition.joint2->GetBodyB())
        return false;
    return SolverIsFiniteDefValue(definition.ratio);
}

SolverVec2 SolverGearJoint::GetAnchorA() const
{
    return m_BodyA->GetWorldPoint(m_LocalAnchorA);
}

SolverVec2 SolverGearJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

// Force on body A along joint 1's axis. When joint 1 is revolute m_JvAC is zero, and the whole
// reaction shows up as torque.
SolverVec2 SolverGearJoint::GetReactionForce(const float invDt) const
{
    return (invDt * m_Impulse) * m_JvAC;
}

float SolverGearJoint::GetReactionTorque(const float invDt) const
{
    return invDt * m_Impulse * m_JwA;
}

// Takes the rotations as arguments because the velocity setup and each position iteration evaluate
// it at different poses. The centres and inverse masses come from members, so the setup must have
// cached them first.
SolverGearJoint::Jacobian SolverGearJoint::ComputeJacobian(const SolverRot& qA, const SolverRot& qB,
                                                           const SolverRot& qC, const SolverRot& qD) const
{
    Jacobian J;
    J.invMass = 0.0f;

    if (m_TypeA == kSolverRevoluteJoint)
    {
        J.JvAC.SetZero();
        // The joint angle changes at wA - wC. Both coefficients are stored as positive, and the
        // minus sign for C is applied wherever the Jacobian is used; the same holds for D.
        J.JwA = 1.0f;
        J.JwC = 1.0f;
        J.invMass += m_IA + m_IC;
    }
    else
    {
        // The axis is fixed in body C and turns with it, so it needs C's present rotation.
        const SolverVec2 u = SolverMul(qC, m_LocalAxisC);
        const SolverVec2 rC = SolverMul(qC, m_LocalAnchorC - m_LcC);
        const SolverVec2 rA = SolverMul(qA, m_LocalAnchorA - m_LcA);
        J.JvAC = u;
        J.JwC = SolverCross(rC, u);
        J.JwA = SolverCross(rA, u);
        // Sums each inverse mass times its squared coefficient: with C immovable, m_MA 1, m_IA 0.5
        // and JwA 2 this adds 1 + 0.5 * 4 = 3.
        J.invMass += m_MC + m_MA + m_IC * J.JwC * J.JwC + m_IA * J.JwA * J.JwA;
    }

    if (m_TypeB == kSolverRevoluteJoint)
    {
        J.JvBD.SetZero();
        // The ratio is folded into the coefficients of B and D, so the solves don't multiply by it
        // again. In the inverse mass it appears squared: a ratio of 2 with m_IB 0.5 and m_ID 0
        // adds 2.
        J.JwB = m_Ratio;
        J.JwD = m_Ratio;
        J.invMass += m_Ratio * m_Ratio * (m_IB + m_ID);
    }
    else
    {
        const SolverVec2 u = SolverMul(qD, m_LocalAxisD);
        const SolverVec2 rD = SolverMul(qD, m_LocalAnchorD - m_LcD);
        const SolverVec2 rB = SolverMul(qB, m_LocalAnchorB - m_LcB);
        J.JvBD = m_Ratio * u;
        J.JwD = m_Ratio * SolverCross(rD, u);
        J.JwB = m_Ratio * SolverCross(rB, u);
        // JwD and JwB already contain the ratio, so only the linear masses are multiplied by its
        // square.
        J.invMass += m_Ratio * m_Ratio * (m_MD + m_MB) + m_ID * J.JwD * J.JwD + m_IB * J.JwB * J.JwB;
    }
    return J;
}

void SolverGearJoint::InitVelocityConstraints(const SolverData& data)
{
    // Island indices are read anew each step. For C and D, membership is tested before the
    // position and velocity checks, and the short-circuit keeps an index from outside the island
    // from subscripting the arrays.
    m_IndexA = m_BodyA->m_IslandIndex;
    m_IndexB = m_BodyB->m_IslandIndex;
    m_IndexC = m_BodyC->m_IslandIndex;
    m_IndexD = m_BodyD->m_IslandIndex;

    // Bodies C and D join the island through the gear's two joints; when
    // either is not in this island (inactive, or cut off behind a static
    // body) or not finite, the gear sits this step out.
    if (!data.IsInIsland(m_BodyC, m_IndexC) || !data.IsInIsland(m_BodyD, m_IndexD) ||
        !SolverIsFinite(data.positions[m_IndexC]) || !SolverIsFinite(data.positions[m_IndexD]) ||
        !SolverIsFinite(data.velocities[m_IndexC]) || !SolverIsFinite(data.velocities[m_IndexD]))
    {
        // Leaving here keeps the masses and Jacobian of an earlier step in the members, so the
        // flag must stop the two solves from using them.
        m_SkipSolve = true;
        return;
    }

    m_LcA = m_BodyA->m_Sweep.localCenter;
    m_LcB = m_BodyB->m_Sweep.localCenter;
    m_LcC = m_BodyC->m_Sweep.localCenter;
    m_LcD = m_BodyD->m_Sweep.localCenter;
    m_MA = m_BodyA->m_InvMass;
    m_MB = m_BodyB->m_InvMass;
    m_MC = m_BodyC->m_InvMass;
    m_MD = m_BodyD->m_InvMass;
    m_IA = m_BodyA->m_InvI;
    m_IB = m_BodyB->m_InvI;
    m_IC = m_BodyC->m_InvI;
    m_ID = m_BodyD->m_InvI;

    const SolverRot qA(data.positions[m_IndexA].a);
    const SolverRot qB(data.positions[m_IndexB].a);
    const SolverRot qC(data.positions[m_IndexC].a);
    const SolverRot qD(data.positions[m_IndexD].a);

    const Jacobian J = ComputeJacobian(qA, qB, qC, qD);
    m_JvAC = J.JvAC;
    m_JvBD = J.JvBD;
    m_JwA = J.JwA;
    m_JwB = J.JwB;
    m_JwC = J.JwC;
    m_JwD = J.JwD;
    // Zero when nothing can move, which makes every velocity impulse zero; otherwise an inverse
    // mass of 4 gives 0.25.
    m_Mass = J.invMass > 0.0f ? 1.0f / J.invMass : 0.0f;

    if (data.step.warmStarting)
    {
        // Applies the impulse kept from the last step, so the iterations start near the solution.
        // It acts along this step's Jacobian, which therefore has to be stored first.
        SolverVelocity& velocityA = data.velocities[m_IndexA];
        SolverVelocity& velocityB = data.velocities[m_IndexB];
        SolverVelocity& velocityC = data.velocities[m_IndexC];
        SolverVelocity& velocityD = data.velocities[m_IndexD];
        velocityA.v += (m_MA * m_Impulse) * m_JvAC;
        velocityA.w += m_IA * m_Impulse * m_JwA;
        velocityB.v += (m_MB * m_Impulse) * m_JvBD;
        velocityB.w += m_IB * m_Impulse * m_JwB;
        velocityC.v -= (m_MC * m_Impulse) * m_JvAC;
        velocityC.w -= m_IC * m_Impulse * m_JwC;
        velocityD.v -= (m_MD * m_Impulse) * m_JvBD;
        velocityD.w -= m_ID * m_Impulse * m_JwD;
    }
    else
    {
        m_Impulse = 0.0f;
    }
}

void SolverGearJoint::SolveVelocityConstraints(const SolverData& data)
{
    // References, not copies: if C and D are one body, both updates add up in the same entry
    // instead of the later one overwriting the earlier.
    SolverVelocity& velocityA = data.velocities[m_IndexA];
    SolverVelocity& velocityB = data.velocities[m_IndexB];
    SolverVelocity& velocityC = data.velocities[m_IndexC];
    SolverVelocity& velocityD = data.velocities[m_IndexD];

    // The rate of change of coordinateA + m_Ratio * coordinateB, which is zero when the gear
    // holds.
    float Cdot = SolverDot(m_JvAC, velocityA.v - velocityC.v) + SolverDot(m_JvBD, velocityB.v - velocityD.v);
    Cdot += (m_JwA * velocityA.w - m_JwC * velocityC.w) + (m_JwB * velocityB.w - m_JwD * velocityD.w);

    // The impulse is not clamped, since a gear pushes both ways: with m_Mass 0.25 and Cdot 2 it is
    // -0.5.
    const float impulse = -m_Mass * Cdot;
    m_Impulse += impulse;

    velocityA.v += (m_MA * impulse) * m_JvAC;
    velocityA.w += m_IA * impulse * m_JwA;
    velocityB.v += (m_MB * impulse) * m_JvBD;
    velocityB.w += m_IB * impulse * m_JwB;
    velocityC.v -= (m_MC * impulse) * m_JvAC;
    velocityC.w -= m_IC * impulse * m_JwC;
    velocityD.v -= (m_MD * impulse) * m_JvBD;
    velocityD.w -= m_ID * impulse * m_JwD;
}

bool SolverGearJoint::SolvePositionConstraints(const SolverData& data)
{
    SolverPosition& positionA = data.positions[m_IndexA];
    SolverPosition& positionB = data.positions[m_IndexB];
    SolverPosition& positionC = data.positions[m_IndexC];
    SolverPosition& positionD = data.positions[m_IndexD];

    const SolverRot qA(positionA.a);
    const SolverRot qB(positionB.a);
    const SolverRot qC(positionC.a);
    const SolverRot qD(positionD.a);

    // The poses move with every position iteration, so the Jacobian cached for the velocity solve
    // would be out of date here.
    const Jacobian J = ComputeJacobian(qA, qB, qC, qD);

    // Rebuilt from the constructor's copies; A and B are the moving sides, C and D the fixed ones.
    GearJointFrame frame1;
    frame1.localAnchorFixed = m_LocalAnchorC;
    frame1.localAnchorMoving = m_LocalAnchorA;
    frame1.localAxis = m_LocalAxisC;
    frame1.referenceAngle = m_ReferenceAngleA;
    GearJointFrame frame2;
    frame2.localAnchorFixed = m_LocalAnchorD;
    frame2.localAnchorMoving = m_LocalAnchorB;
    frame2.localAxis = m_LocalAxisD;
    frame2.referenceAngle = m_ReferenceAngleB;

    const float coordinateA =
        GearCoordinate(m_TypeA, frame1, positionC.c, positionC.a, qC, m_LcC, positionA.c, positionA.a, qA, m_LcA);
    const float coordinateB =
        GearCoordinate(m_TypeB, frame2, positionD.c, positionD.a, qD, m_LcD, positionB.c, positionB.a, qB, m_LcB);

    // Drift from the constant: coordinates 0.7 and 0.25 with ratio 2 and constant 1.0 give C =
    // 0.2, and an inverse mass of 4 then gives an impulse of -0.05.
    const float C = (coordinateA + m_Ratio * coordinateB) - m_Constant;
    const float impulse = J.invMass > 0.0f ? -C / J.invMass : 0.0f;

    positionA.c += (m_MA * impulse) * J.JvAC;
    positionA.a += m_IA * impulse * J.JwA;
    positionB.c += (m_MB * impulse) * J.JvBD;
    positionB.a += m_IB * impulse * J.JwB;
    positionC.c -= (m_MC * impulse) * J.JvAC;
    positionC.a -= m_IC * impulse * J.JwC;
    positionD.c -= (m_MD * impulse) * J.JvBD;
    positionD.a -= m_ID * impulse * J.JwD;

    // The gear never holds up convergence.
    return true;
}

void SolverGearJoint::Dump()
{
    DumpHeader("SolverGearJointDef");
    // Names the joints by their m_Index, so the printed text relies on the joints[] entries that
    // each joint's own DumpFooter line assigns.
    SolverLog("  jd.joint1 = joints[%d];\n", m_Joint1->m_Index);
    SolverLog("  jd.joint2 = joints[%d];\n", m_Joint2->m_Index);
    DumpFloat("ratio", m_Ratio);
    DumpFooter();
}
