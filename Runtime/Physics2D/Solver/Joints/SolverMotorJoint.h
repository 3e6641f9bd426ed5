#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverMotorJointDef : SolverJointDef
{
    SolverMotorJointDef() { type = kSolverMotorJoint; }

    // B's origin relative to A's, in A's frame.
    SolverVec2 linearOffset = SolverVec2(0.0f, 0.0f);
    // B's angle minus A's.
    float angularOffset = 0.0f;
    float maxForce = 1.0f;
    float maxTorque = 1.0f;
    // Fraction of the position error removed per second (times the inverse
    // time step).
    float correctionFactor = 0.3f;
};

// Drives B's pose relative to A toward an offset with a limited force and
// torque.
class SolverMotorJoint final : public SolverJoint
{
public:
    explicit SolverMotorJoint(const SolverMotorJointDef* definition);
    static bool IsValidDefinition(const SolverMotorJointDef& definition);

    SolverVec2 GetAnchorA() const override;
    SolverVec2 GetAnchorB() const override;
    SolverVec2 GetReactionForce(float invDt) const override;
    float GetReactionTorque(float invDt) const override;
    void Dump() override;

    void InitVelocityConstraints(const SolverData& data) override;
    void SolveVelocityConstraints(const SolverData& data) override;
    bool SolvePositionConstraints(const SolverData& data) override;

    const SolverVec2& GetLinearOffset() const { return m_LinearOffset; }
    float GetAngularOffset() const { return m_AngularOffset; }
    // Values that are not finite are ignored; a change wakes both bodies.
    void SetLinearOffset(const SolverVec2& offset);
    void SetAngularOffset(float offset);

private:
    SolverVec2 m_LinearOffset;
    float m_AngularOffset;
    SolverVec2 m_LinearImpulse;
    float m_AngularImpulse;
    float m_MaxForce;
    float m_MaxTorque;
    float m_CorrectionFactor;

    SolverJointBodies m_Bodies;
    SolverVec2 m_RA;
    SolverVec2 m_RB;
    SolverVec2 m_LinearError;
    float m_AngularError;
    SolverMat22 m_LinearMass;
    float m_AngularMass;
};
