/*
 * Declares a pulley joint that ties two bodies to two fixed world points through one shared length
 * constraint. The definition supplies anchors, reference lengths and ratio; the joint turns the
 * lengths into a constant and keeps one impulse that drives both strands.
 */
#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverPulleyJointDef : SolverJointDef
{
    SolverPulleyJointDef()
    {
        type = kSolverPulleyJoint;
        // Assigned in the constructor body, after the base is built, so this value replaces
        // whatever default the base gave.
        collideConnected = true;
    }

    SolverVec2 groundAnchorA = SolverVec2(-1.0f, 1.0f);
    SolverVec2 groundAnchorB = SolverVec2(1.0f, 1.0f);
    SolverVec2 localAnchorA = SolverVec2(-1.0f, 0.0f);
    SolverVec2 localAnchorB = SolverVec2(1.0f, 0.0f);
    // Set both lengths to match the starting pose, because their weighted sum is what the joint
    // holds. Lengths 3 and 2 with ratio 2 give 3 + 2 * 2 = 7; if A's strand shortens to 1, B's
    // must grow to 3.
    float lengthA = 0.0f;
    float lengthB = 0.0f;
    float ratio = 1.0f;
};

// Two strands over fixed world points: lengthA + ratio * lengthB stays
// constant.
class SolverPulleyJoint final : public SolverJoint
{
public:
    explicit SolverPulleyJoint(const SolverPulleyJointDef* definition);
    static bool IsValidDefinition(const SolverPulleyJointDef& definition);

    SolverVec2 GetAnchorA() const override;
    SolverVec2 GetAnchorB() const override;
    SolverVec2 GetReactionForce(float invDt) const override;
    float GetReactionTorque(float invDt) const override;
    void Dump() override;
    void ShiftOrigin(const SolverVec2& newOrigin) override;

    void InitVelocityConstraints(const SolverData& data) override;
    void SolveVelocityConstraints(const SolverData& data) override;
    bool SolvePositionConstraints(const SolverData& data) override;

    const SolverVec2& GetGroundAnchorA() const { return m_GroundAnchorA; }
    const SolverVec2& GetGroundAnchorB() const { return m_GroundAnchorB; }
    // The reference lengths from the definition, which do not follow the bodies.
    float GetLengthA() const { return m_LengthA; }
    float GetLengthB() const { return m_LengthB; }
    float GetRatio() const { return m_Ratio; }
    // Current strand lengths from the bodies' transforms.
    float GetCurrentLengthA() const;
    float GetCurrentLengthB() const;

private:
    SolverVec2 m_GroundAnchorA;
    SolverVec2 m_GroundAnchorB;
    float m_LengthA;
    float m_LengthB;
    SolverVec2 m_LocalAnchorA;
    SolverVec2 m_LocalAnchorB;
    float m_Constant;
    float m_Ratio;
    float m_Impulse;

    // From here down, values are refreshed by InitVelocityConstraints and go stale once the bodies
    // move on.
    SolverJointBodies m_Bodies;
    SolverVec2 m_UA;
    SolverVec2 m_UB;
    SolverVec2 m_RA;
    SolverVec2 m_RB;
    float m_Mass;
};
