#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverMouseJointDef : SolverJointDef
{
    SolverMouseJointDef() { type = kSolverMouseJoint; }

    // World point body B's anchor is pulled to.
    SolverVec2 target = SolverVec2(0.0f, 0.0f);
    // The anchor on body B, in B's frame (copied, not derived from target).
    SolverVec2 localAnchorB = SolverVec2(0.0f, 0.0f);
    float maxForce = 0.0f;
    float frequencyHz = 5.0f;
    float dampingRatio = 0.7f;
};

// A soft pull of a point of body B toward a world target; body A is only
// the joint's anchor in the world.
class SolverMouseJoint final : public SolverJoint
{
public:
    explicit SolverMouseJoint(const SolverMouseJointDef* definition);
    static bool IsValidDefinition(const SolverMouseJointDef& definition);

    SolverVec2 GetAnchorA() const override;
    SolverVec2 GetAnchorB() const override;
    SolverVec2 GetReactionForce(float invDt) const override;
    float GetReactionTorque(float invDt) const override;
    void Dump() override;
    void ShiftOrigin(const SolverVec2& newOrigin) override;

    void InitVelocityConstraints(const SolverData& data) override;
    void SolveVelocityConstraints(const SolverData& data) override;
    bool SolvePositionConstraints(const SolverData& data) override;

    const SolverVec2& GetTarget() const { return m_TargetA; }
    // Wakes body B; a target that is not finite is ignored.
    void SetTarget(const SolverVec2& target);
    float GetMaxForce() const { return m_MaxForce; }
    void SetMaxForce(float force);
    float GetFrequency() const { return m_FrequencyHz; }
    void SetFrequency(float hz);
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio);

private:
    SolverVec2 m_LocalAnchorB;
    SolverVec2 m_TargetA;
    float m_FrequencyHz;
    float m_DampingRatio;
    float m_Beta;
    SolverVec2 m_Impulse;
    float m_MaxForce;
    float m_Gamma;

    int32_t m_IndexB;
    SolverVec2 m_RB;
    SolverVec2 m_LocalCenterB;
    float m_InvMassB;
    float m_InvIB;
    SolverMat22 m_Mass;
    SolverVec2 m_C;
};
