#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverWheelJointDef : SolverJointDef
{
    SolverWheelJointDef() { type = kSolverWheelJoint; }

    // Bodies, anchors and axis from a world anchor and a world axis; the
    // axis is taken into A's frame as it is (not normalised).
    void Initialize(SolverBody* inBodyA, SolverBody* inBodyB, const SolverVec2& anchor, const SolverVec2& axis);

    SolverVec2 localAnchorA = SolverVec2(0.0f, 0.0f);
    SolverVec2 localAnchorB = SolverVec2(0.0f, 0.0f);
    SolverVec2 localAxisA = SolverVec2(1.0f, 0.0f);
    bool enableMotor = false;
    float maxMotorTorque = 0.0f;
    float motorSpeed = 0.0f;
    // Spring along the axis; 0 leaves the axis free.
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

// Holds B's anchor on a line through A's anchor along A's axis, with an
// optional spring along the line and an optional angular motor.
class SolverWheelJoint final : public SolverJoint
{
public:
    explicit SolverWheelJoint(const SolverWheelJointDef* definition);
    static bool IsValidDefinition(const SolverWheelJointDef& definition);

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
    const SolverVec2& GetLocalAxisA() const { return m_LocalXAxisA; }
    bool IsMotorEnabled() const { return m_EnableMotor; }
    float GetMotorSpeed() const { return m_MotorSpeed; }
    float GetMaxMotorTorque() const { return m_MaxMotorTorque; }
    float GetSpringFrequencyHz() const { return m_FrequencyHz; }
    float GetSpringDampingRatio() const { return m_DampingRatio; }

private:
    SolverVec2 m_LocalAnchorA;
    SolverVec2 m_LocalAnchorB;
    SolverVec2 m_LocalXAxisA;
    SolverVec2 m_LocalYAxisA;
    float m_Impulse;
    float m_MotorImpulse;
    float m_SpringImpulse;
    float m_MaxMotorTorque;
    float m_MotorSpeed;
    bool m_EnableMotor;
    float m_FrequencyHz;
    float m_DampingRatio;

    SolverJointBodies m_Bodies;
    SolverVec2 m_Ax;
    SolverVec2 m_Ay;
    float m_SAx;
    float m_SBx;
    float m_SAy;
    float m_SBy;
    float m_Mass;
    float m_MotorMass;
    float m_SpringMass;
    float m_Bias;
    float m_Gamma;
};
