/*
 * Declares a sliding joint as a definition struct with ready defaults and the class built from it.
 * IsValidDefinition is static, so a definition can be tested before a joint exists. In the class,
 * settings copied from a definition, impulses and values for the solver passes sit side by side as
 * plain members.
 */
#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverPrismaticJointDef : SolverJointDef
{
    SolverPrismaticJointDef() { type = kSolverPrismaticJoint; }

    // By default both anchors are the body origins and the slide runs along A's x axis.
    SolverVec2 localAnchorA = SolverVec2(0.0f, 0.0f);
    SolverVec2 localAnchorB = SolverVec2(0.0f, 0.0f);
    // The sliding axis in body A's frame; normalised by the joint.
    SolverVec2 localAxisA = SolverVec2(1.0f, 0.0f);
    float referenceAngle = 0.0f;
    // Both bounds start at zero, so enabling the limit without setting them asks for a range of
    // zero width.
    bool enableLimit = false;
    float lowerTranslation = 0.0f;
    float upperTranslation = 0.0f;
    // The force starts at zero, so enabling the motor alone gives it nothing to push with.
    bool enableMotor = false;
    float maxMotorForce = 0.0f;
    float motorSpeed = 0.0f;
};

// Lets B slide along an axis fixed in A without turning relative to A, with
// an optional linear motor and optional translation limits.
class SolverPrismaticJoint final : public SolverJoint
{
public:
    explicit SolverPrismaticJoint(const SolverPrismaticJointDef* definition);
    static bool IsValidDefinition(const SolverPrismaticJointDef& definition);

    SolverVec2 GetAnchorA() const override;
    SolverVec2 GetAnchorB() const override;
    SolverVec2 GetReactionForce(float invDt) const override;
    float GetReactionTorque(float invDt) const override;
    void Dump() override;

    void InitVelocityConstraints(const SolverData& data) override;
    void SolveVelocityConstraints(const SolverData& data) override;
    bool SolvePositionConstraints(const SolverData& data) override;

    // These getters return references into the joint, so they must not outlive it.
    const SolverVec2& GetLocalAnchorA() const { return m_LocalAnchorA; }
    const SolverVec2& GetLocalAnchorB() const { return m_LocalAnchorB; }
    const SolverVec2& GetLocalAxisA() const { return m_LocalXAxisA; }
    float GetReferenceAngle() const { return m_ReferenceAngle; }
    // Translation of B's anchor from A's along the axis.
    float GetJointTranslation() const;
    SolverLimitState GetLimitState() const { return m_LimitState; }

    bool IsMotorEnabled() const { return m_EnableMotor; }
    void EnableMotor(bool flag);
    void SetMotorSpeed(float speed);
    void SetMaxMotorForce(float force);
    bool IsLimitEnabled() const { return m_EnableLimit; }
    void EnableLimit(bool flag);
    // Both bounds measure the same quantity as GetJointTranslation, a signed distance along the
    // axis.
    float GetLowerLimit() const { return m_LowerTranslation; }
    float GetUpperLimit() const { return m_UpperTranslation; }
    void SetLimits(float lower, float upper);

private:
    SolverVec2 m_LocalAnchorA;
    SolverVec2 m_LocalAnchorB;
    SolverVec2 m_LocalXAxisA;
    SolverVec2 m_LocalYAxisA;
    float m_ReferenceAngle;
    SolverVec3 m_Impulse; // perpendicular, angle, limit
    // Kept outside m_Impulse, so the motor has a total of its own, separate from the limit's.
    float m_MotorImpulse;
    float m_LowerTranslation;
    float m_UpperTranslation;
    float m_MaxMotorForce;
    float m_MotorSpeed;
    bool m_EnableLimit;
    bool m_EnableMotor;
    SolverLimitState m_LimitState;

    SolverJointBodies m_Bodies;
    SolverVec2 m_Axis;
    SolverVec2 m_Perp;
    float m_S1;
    float m_S2;
    float m_A1;
    float m_A2;
    SolverMat33 m_K;
    float m_MotorMass;
};
