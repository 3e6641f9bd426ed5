/*
 * Pulls a point of body B toward a world point with a damped spring of limited force. The velocity
 * setup converts frequency and damping ratio into a softness and a bias speed, and the velocity
 * solve uses both, so the setup must come first in a step. The accumulated impulse is kept between
 * steps for warm starting, and just body B's velocity is read and written.
 */
#include "Runtime/Physics2D/Solver/Joints/SolverMouseJoint.h"

#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverMemory.h"
#include "Runtime/Physics2D/Solver/SolverTimeStep.h"

namespace
{
// The frequency is floored at 0.0001 Hz, whose angular frequency is this.
constexpr float kMouseMinFrequencyHz = 0.0001f;
constexpr float kMouseMinOmega = 0.0006283185f;
// Body B's angular velocity is damped at every velocity setup.
constexpr float kMouseAngularDamping = 0.98f;
} // namespace

SolverMouseJoint::SolverMouseJoint(const SolverMouseJointDef* definition)
    : SolverJoint(definition), m_LocalAnchorB(definition->localAnchorB), m_TargetA(definition->target),
      m_FrequencyHz(definition->frequencyHz), m_DampingRatio(definition->dampingRatio), m_Beta(0.0f),
      m_Impulse(0.0f, 0.0f), m_MaxForce(definition->maxForce), m_Gamma(0.0f), m_IndexB(0), m_RB(0.0f, 0.0f),
      m_LocalCenterB(0.0f, 0.0f), m_InvMassB(0.0f), m_InvIB(0.0f), m_Mass(), m_C(0.0f, 0.0f)
{
    m_Mass.SetZero();
}

bool SolverMouseJoint::IsValidDefinition(const SolverMouseJointDef& definition)
{
    return SolverIsFiniteDefValue(definition.target) && SolverIsFiniteDefValue(definition.localAnchorB) &&
           SolverIsLimitDefValue(definition.maxForce) && SolverIsFiniteDefValue(definition.frequencyHz) &&
           SolverIsFiniteDefValue(definition.dampingRatio);
}

SolverVec2 SolverMouseJoint::GetAnchorA() const
{
    return m_TargetA;
}

SolverVec2 SolverMouseJoint::GetAnchorB() const
{
    return m_BodyB->GetWorldPoint(m_LocalAnchorB);
}

SolverVec2 SolverMouseJoint::GetReactionForce(const float invDt) const
{
    return invDt * m_Impulse;
}

float SolverMouseJoint::GetReactionTorque(const float invDt) const
{
    (void)invDt;
    // The pull acts at a point and has no angular row, so there is no separate torque to report.
    return 0.0f;
}

void SolverMouseJoint::Dump()
{
    SolverLog("Mouse joint dumping is not supported.\n");
}

void SolverMouseJoint::ShiftOrigin(const SolverVec2& newOrigin)
{
    // The target is a world point and has to move with the origin; the anchor is stored in B's
    // frame and needs no change.
    m_TargetA -= newOrigin;
}

void SolverMouseJoint::SetTarget(const SolverVec2& target)
{
    if (!target.IsFinite())
        return;
    if (target != m_TargetA)
    {
        m_BodyB->SetAwake(true);
        m_TargetA = target;
    }
}

void SolverMouseJoint::SetMaxForce(const float force)
{
    // Infinity passes this test, and for a positive step length it lifts the cap in the velocity
    // solve.
    if (!std::isnan(force))
        m_MaxForce = force;
}

void SolverMouseJoint::SetFrequency(const float hz)
{
    if (SolverIsFinite(hz))
        m_FrequencyHz = hz;
}

void SolverMouseJoint::SetDampingRatio(const float ratio)
{
    if (SolverIsFinite(ratio))
        m_DampingRatio = ratio;
}

void SolverMouseJoint::InitVelocityConstraints(const SolverData& data)
{
    m_IndexB = m_BodyB->m_IslandIndex;
    m_LocalCenterB = m_BodyB->m_Sweep.localCenter;
    m_InvMassB = m_BodyB->m_InvMass;
    m_InvIB = m_BodyB->m_InvI;

    const SolverVec2 cB = data.positions[m_IndexB].c;
    const SolverRot qB(data.positions[m_IndexB].a);
    SolverVec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    // Always soft, with body B's mass as the spring's mass.
    const float mass = m_BodyB->GetMass();
    // Zero and negative frequencies also land on the floor value, which keeps the stiffness above
    // zero for a body with mass.
    const float omega = m_FrequencyHz > kMouseMinFrequencyHz ? kSolverTwoPi * m_FrequencyHz : kMouseMinOmega;
    const float d = 2.0f * mass * m_DampingRatio * omega;
    const float k = mass * omega * omega;
    const float h = data.step.dt;
    // Worked example: mass 1, omega 10, ratio 0.5 and h 0.01 give d = 10 and k = 100, so gamma is
    // 1 / 0.11, about 9.09, and beta is also about 9.09. An anchor 0.1 off target then asks for a
    // speed of about 0.91.
    m_Gamma = h * (d + h * k);
    // A zero mass or zero step length leaves gamma at zero, and beta with it, rather than dividing
    // by zero.
    if (m_Gamma != 0.0f)
        m_Gamma = 1.0f / m_Gamma;
    m_Beta = h * k * m_Gamma;

    m_RB = SolverMul(qB, m_LocalAnchorB - m_LocalCenterB);

    // K = [(1/m1 + 1/m2) * eye(2) - skew(r1) * invI1 * skew(r1) - skew(r2) * invI2 * skew(r2)]
    // with gamma added to the diagonal.
    SolverMat22 K;
    // Body A adds no terms because the target acts as an immovable point.
    K.ex.x = m_InvMassB + m_InvIB * m_RB.y * m_RB.y + m_Gamma;
    K.ex.y = -m_InvIB * m_RB.x * m_RB.y;
    K.ey.x = K.ex.y;
    K.ey.y = m_InvMassB + m_InvIB * m_RB.x * m_RB.x + m_Gamma;
    m_Mass = K.GetInverse();

    // After the scaling by beta this is a speed, ready to be added to the anchor velocity. The
    // target is sampled here, so a new one takes effect at the next setup.
    m_C = cB + m_RB - m_TargetA;
    m_C *= m_Beta;

    // Damping comes before the warm start so that the spin from the carried impulse is not
    // reduced.
    wB *= kMouseAngularDamping;

    if (data.step.warmStarting)
    {
        m_Impulse *= data.step.dtRatio;
        vB += m_InvMassB * m_Impulse;
        wB += m_InvIB * SolverCross(m_RB, m_Impulse);
    }
    else
    {
        m_Impulse.SetZero();
    }

    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

void SolverMouseJoint::SolveVelocityConstraints(const SolverData& data)
{
    SolverVec2 vB = data.velocities[m_IndexB].v;
    float wB = data.velocities[m_IndexB].w;

    const SolverVec2 Cdot = vB + SolverCross(wB, m_RB);
    // The gamma term feeds the impulse gathered so far back into the row, so the joint yields in
    // proportion to its load like a spring.
    SolverVec2 impulse = SolverMul(m_Mass, -(Cdot + m_C + m_Gamma * m_Impulse));

    const SolverVec2 oldImpulse = m_Impulse;
    m_Impulse += impulse;
    const float maxImpulse = data.step.dt * m_MaxForce;
    // The cap applies to the total, not to one iteration's share. With a limit of 2, a total of
    // (3, 4) has length 5 and is scaled to (1.2, 1.6). The strict comparison also means the length
    // divided by is above zero.
    if (m_Impulse.LengthSquared() > maxImpulse * maxImpulse)
        m_Impulse *= maxImpulse / m_Impulse.Length();
    // What the bodies receive is the change in the clamped total, which can point against the
    // impulse just computed.
    impulse = m_Impulse - oldImpulse;

    vB += m_InvMassB * impulse;
    wB += m_InvIB * SolverCross(m_RB, impulse);

    data.velocities[m_IndexB].v = vB;
    data.velocities[m_IndexB].w = wB;
}

bool SolverMouseJoint::SolvePositionConstraints(const SolverData& data)
{
    (void)data;
    return true;
}
