#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverRevoluteJointDef : SolverJointDef
{
    SolverRevoluteJointDef() { type = kSolverRevoluteJoint; }

    SolverVec2 localAnchorA = SolverVec2(0.0f, 0.0f);
    SolverVec2 localAnchorB = SolverVec2(0.0f, 0.0f);
    // Angle of B minus angle of A that counts as zero joint angle.
    float referenceAngle = 0.0f;
    bool enableLimit = false;
    float lowerAngle = 0.0f;
    float upperAngle = 0.0f;
    bool enableMotor = false;
    float motorSpeed = 0.0f; // radians per second
    float maxMotorTorque = 0.0f;
};

// Pins a point of B to a point of A, with an optional angular motor and
// optional angle limits.
class SolverRevoluteJoint final : public SolverJoint
{
public:
    explicit SolverRevoluteJoint(const SolverRevoluteJointDef* definition);
    static bool IsValidDefinition(const SolverRevoluteJointDef& definition);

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
    float GetReferenceAngle() const { return m_ReferenceAngle; }
    // Angle and angular speed of B relative to A.
    float GetJointAngle() const;
    float GetJointSpeed() const;
    float GetMotorTorque(float invDt) const { return invDt * m_MotorImpulse; }
    SolverLimitState GetLimitState() const { return m_LimitState; }

    // The motor setters wake both bodies; values that are not numbers are
    // ignored.
    bool IsMotorEnabled() const { return m_EnableMotor; }
    void EnableMotor(bool flag);
    float GetMotorSpeed() const { return m_MotorSpeed; }
    void SetMotorSpeed(float speed);
    float GetMaxMotorTorque() const { return m_MaxMotorTorque; }
    void SetMaxMotorTorque(float torque);
    // The limit setters act only on a change; then they wake both bodies and
    // zero the limit impulse.
    bool IsLimitEnabled() const { return m_EnableLimit; }
    void EnableLimit(bool flag);
    float GetLowerLimit() const { return m_LowerAngle; }
    float GetUpperLimit() const { return m_UpperAngle; }
    void SetLimits(float lower, float upper);

private:
    SolverVec2 m_LocalAnchorA;
    SolverVec2 m_LocalAnchorB;
    SolverVec3 m_Impulse; // point x, point y, limit
    float m_MotorImpulse;
    bool m_EnableMotor;
    float m_MaxMotorTorque;
    float m_MotorSpeed;
    bool m_EnableLimit;
    float m_ReferenceAngle;
    float m_LowerAngle;
    float m_UpperAngle;

    SolverJointBodies m_Bodies;
    SolverVec2 m_RA;
    SolverVec2 m_RB;
    SolverMat33 m_Mass; // point-and-angle effective mass (not yet inverted)
    float m_MotorMass;
    SolverLimitState m_LimitState;
};
