/*
 * Declares the definition record and the class of a joint that holds two body-local anchors at a
 * set distance. The record's constructor stamps the kind, which SolverJoint::Create switches on
 * before casting the record back to this type and handing it to the class constructor. The class
 * then fills in the anchor, reaction, dump and three solver operations of SolverJoint.
 */
#pragma once

#include "Runtime/Physics2D/Solver/Joints/SolverJoint.h"

struct SolverDistanceJointDef : SolverJointDef
{
    // The factory picks its static_cast by this value, so type must go on matching the record it
    // sits in.
    SolverDistanceJointDef() { type = kSolverDistanceJoint; }

    SolverVec2 localAnchorA = SolverVec2(0.0f, 0.0f);
    SolverVec2 localAnchorB = SolverVec2(0.0f, 0.0f);
    float length = 1.0f;
    // Hertz; 0 makes the distance rigid.
    float frequencyHz = 0.0f;
    float dampingRatio = 0.0f;
};

// Keeps the anchors at a distance, rigidly or through a soft spring.
class SolverDistanceJoint final : public SolverJoint
{
public:
    explicit SolverDistanceJoint(const SolverDistanceJointDef* definition);
    static bool IsValidDefinition(const SolverDistanceJointDef& definition);

    SolverVec2 GetAnchorA() const override;
    SolverVec2 GetAnchorB() const override;
    SolverVec2 GetReactionForce(float invDt) const override;
    float GetReactionTorque(float invDt) const override;
    void Dump() override;

    void InitVelocityConstraints(const SolverData& data) override;
    void SolveVelocityConstraints(const SolverData& data) override;
    bool SolvePositionConstraints(const SolverData& data) override;

    // Both anchor getters return references into the joint, so they last only as long as the joint
    // itself.
    const SolverVec2& GetLocalAnchorA() const { return m_LocalAnchorA; }
    const SolverVec2& GetLocalAnchorB() const { return m_LocalAnchorB; }
    float GetLength() const { return m_Length; }
    float GetFrequency() const { return m_FrequencyHz; }
    float GetDampingRatio() const { return m_DampingRatio; }
    // Values that are not finite are ignored.
    void SetLength(float length);
    void SetFrequency(float hz);
    void SetDampingRatio(float ratio);

private:
    SolverVec2 m_LocalAnchorA;
    SolverVec2 m_LocalAnchorB;
    float m_Length;
    float m_FrequencyHz;
    float m_DampingRatio;
    float m_Impulse;
    float m_Gamma;
    float m_Bias;

    SolverJointBodies m_Bodies;
    SolverVec2 m_U;
    SolverVec2 m_RA;
    SolverVec2 m_RB;
    float m_Mass;
};
