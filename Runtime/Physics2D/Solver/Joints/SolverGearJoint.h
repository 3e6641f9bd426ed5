#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverGearJointDef : SolverJointDef
{
    SolverGearJointDef() { type = kSolverGearJoint; }

    // Each a revolute or prismatic joint; their second bodies become the
    // gear's bodies A and B, whatever bodyA and bodyB say.
    SolverJoint* joint1 = nullptr;
    SolverJoint* joint2 = nullptr;
    float ratio = 1.0f;
};

// Couples two revolute or prismatic joints: coordinate 1 + ratio *
// coordinate 2 stays constant (an angle for a revolute joint, a translation
// along its axis for a prismatic one). The world destroys a gear together
// with either of its joints.
class SolverGearJoint final : public SolverJoint
{
public:
    explicit SolverGearJoint(const SolverGearJointDef* definition);
    static bool IsValidDefinition(const SolverGearJointDef& definition);

    SolverVec2 GetAnchorA() const override;
    SolverVec2 GetAnchorB() const override;
    SolverVec2 GetReactionForce(float invDt) const override;
    float GetReactionTorque(float invDt) const override;
    void Dump() override;

    void InitVelocityConstraints(const SolverData& data) override;
    void SolveVelocityConstraints(const SolverData& data) override;
    bool SolvePositionConstraints(const SolverData& data) override;

    SolverJoint* GetJoint1() const { return m_Joint1; }
    SolverJoint* GetJoint2() const { return m_Joint2; }
    float GetRatio() const { return m_Ratio; }

private:
    // Jacobian of the gear at the given angles: linear parts of A-C and
    // B-D, angular parts of the four bodies, and the inverse effective mass.
    struct Jacobian
    {
        SolverVec2 JvAC;
        SolverVec2 JvBD;
        float JwA;
        float JwB;
        float JwC;
        float JwD;
        float invMass;
    };
    Jacobian ComputeJacobian(const SolverRot& qA, const SolverRot& qB, const SolverRot& qC, const SolverRot& qD) const;

    SolverJoint* m_Joint1;
    SolverJoint* m_Joint2;
    SolverJointType m_TypeA;
    SolverJointType m_TypeB;
    // Body A is joint 1's second body and C its first; B and D likewise for
    // joint 2.
    SolverBody* m_BodyC;
    SolverBody* m_BodyD;
    SolverVec2 m_LocalAnchorA;
    SolverVec2 m_LocalAnchorB;
    SolverVec2 m_LocalAnchorC;
    SolverVec2 m_LocalAnchorD;
    SolverVec2 m_LocalAxisC;
    SolverVec2 m_LocalAxisD;
    float m_ReferenceAngleA;
    float m_ReferenceAngleB;
    float m_Constant;
    float m_Ratio;
    float m_Impulse;

    int32_t m_IndexA;
    int32_t m_IndexB;
    int32_t m_IndexC;
    int32_t m_IndexD;
    SolverVec2 m_LcA;
    SolverVec2 m_LcB;
    SolverVec2 m_LcC;
    SolverVec2 m_LcD;
    float m_MA;
    float m_MB;
    float m_MC;
    float m_MD;
    float m_IA;
    float m_IB;
    float m_IC;
    float m_ID;
    SolverVec2 m_JvAC;
    SolverVec2 m_JvBD;
    float m_JwA;
    float m_JwB;
    float m_JwC;
    float m_JwD;
    float m_Mass;
};
