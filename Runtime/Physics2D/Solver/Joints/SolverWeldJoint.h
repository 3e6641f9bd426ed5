/*
 * Declares the weld joint and the definition it is built from. The settings are copied at
 * construction and have getters but no setters, while the impulse and the cached solver terms
 * change as the joint is solved.
 */
#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverWeldJointDef : SolverJointDef
{
    SolverWeldJointDef() { type = kSolverWeldJoint; }

    SolverVec2 localAnchorA = SolverVec2(0.0f, 0.0f);
    SolverVec2 localAnchorB = SolverVec2(0.0f, 0.0f);
    // Angle of B minus angle of A, in the units of the solver's body angles, that the joint holds.
    float referenceAngle = 0.0f;
    // Above 0 the angle is held by a soft spring.
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

// Glues B to A: a shared point and a fixed relative angle.
class SolverWeldJoint final : public SolverJoint
{
public:
    explicit SolverWeldJoint(const SolverWeldJointDef* definition);
    static bool IsValidDefinition(const SolverWeldJointDef& definition);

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
    float GetFrequency() const { return m_FrequencyHz; }
    float GetDampingRatio() const { return m_DampingRatio; }

private:
    float m_FrequencyHz;
    float m_DampingRatio;
    // Spring term driven by the angle error; 0 when the angle is rigid.
    float m_Bias;
    SolverVec2 m_LocalAnchorA;
    SolverVec2 m_LocalAnchorB;
    float m_ReferenceAngle;
    // Softness of the angle row; 0 when the angle is rigid.
    float m_Gamma;
    SolverVec3 m_Impulse; // point x, point y, angle

    SolverJointBodies m_Bodies;
    // Anchor offsets from each centre of mass, turned into world axes by the setup and used by the
    // velocity solve.
    SolverVec2 m_RA;
    SolverVec2 m_RB;
    SolverMat33 m_Mass; // inverse effective mass
};
