/*
 * Declares the rope joint and its definition: the constructor copies the definition's anchors and
 * length, and the remaining members are working state that InitVelocityConstraints refreshes each
 * step.
 */
#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverRopeJointDef : SolverJointDef
{
    SolverRopeJointDef() { type = kSolverRopeJoint; }

    SolverVec2 localAnchorA = SolverVec2(-1.0f, 0.0f);
    SolverVec2 localAnchorB = SolverVec2(1.0f, 0.0f);
    // At the default of 0, any separation between the anchors counts as being at the limit.
    float maxLength = 0.0f;
};

// Keeps the anchors at most a maximum length apart (one-sided).
class SolverRopeJoint final : public SolverJoint
{
public:
    explicit SolverRopeJoint(const SolverRopeJointDef* definition);
    static bool IsValidDefinition(const SolverRopeJointDef& definition);

    SolverVec2 GetAnchorA() const override;
    SolverVec2 GetAnchorB() const override;
    SolverVec2 GetReactionForce(float invDt) const override;
    float GetReactionTorque(float invDt) const override;
    void Dump() override;

    void InitVelocityConstraints(const SolverData& data) override;
    void SolveVelocityConstraints(const SolverData& data) override;
    bool SolvePositionConstraints(const SolverData& data) override;

    const SolverVec2& GetLocalAnchorA() const { return m_LocalAnchorA; }
    const SolverVec2& GetLocalAnchorB() const { return m_LocalAnchorB; }
    float GetMaxLength() const { return m_MaxLength; }
    // A value that is not finite is ignored.
    void SetMaxLength(float length);
    // Reflects the last InitVelocityConstraints; SetMaxLength alone does not update it.
    SolverLimitState GetLimitState() const { return m_State; }

private:
    SolverVec2 m_LocalAnchorA;
    SolverVec2 m_LocalAnchorB;
    float m_MaxLength;
    float m_Length;
    // Accumulated pull along m_U, zero or negative; kept between steps for warm starting.
    float m_Impulse;

    SolverJointBodies m_Bodies;
    // Unit direction from A's anchor to B's, or zero when they coincide.
    SolverVec2 m_U;
    SolverVec2 m_RA;
    SolverVec2 m_RB;
    float m_Mass;
    SolverLimitState m_State;
};
