/*
 * Declares the definition record and the class of a joint that acts as friction between two
 * bodies, with separate limits for force and torque. The class keeps its accumulated impulses from
 * step to step and rebuilds the arms and effective masses at each velocity setup.
 */
#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverFrictionJointDef : SolverJointDef
{
    SolverFrictionJointDef() { type = kSolverFrictionJoint; }

    SolverVec2 localAnchorA = SolverVec2(0.0f, 0.0f);
    SolverVec2 localAnchorB = SolverVec2(0.0f, 0.0f);
    // Both limits start at 0, which makes the impulse bounds 0 as well, so a definition left as it
    // is resists nothing.
    float maxForce = 0.0f;
    float maxTorque = 0.0f;
};

// Top-down friction: resists relative motion of the anchors and relative
// turning, up to a maximum force and torque.
class SolverFrictionJoint final : public SolverJoint
{
public:
    explicit SolverFrictionJoint(const SolverFrictionJointDef* definition);
    static bool IsValidDefinition(const SolverFrictionJointDef& definition);

    SolverVec2 GetAnchorA() const override;
    SolverVec2 GetAnchorB() const override;
    SolverVec2 GetReactionForce(float invDt) const override;
    float GetReactionTorque(float invDt) const override;
    void Dump() override;

    void InitVelocityConstraints(const SolverData& data) override;
    void SolveVelocityConstraints(const SolverData& data) override;
    bool SolvePositionConstraints(const SolverData& data) override;

    float GetMaxForce() const { return m_MaxForce; }
    float GetMaxTorque() const { return m_MaxTorque; }

private:
    SolverVec2 m_LocalAnchorA;
    SolverVec2 m_LocalAnchorB;
    SolverVec2 m_LinearImpulse;
    float m_AngularImpulse;
    float m_MaxForce;
    float m_MaxTorque;

    // From here down the members are per-step caches, valid only after InitVelocityConstraints.
    SolverJointBodies m_Bodies;
    SolverVec2 m_RA;
    SolverVec2 m_RB;
    SolverMat22 m_LinearMass;
    float m_AngularMass;
};
