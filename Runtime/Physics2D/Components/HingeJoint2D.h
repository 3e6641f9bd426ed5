#pragma once

#include "Runtime/Physics2D/Components/Joint2D.h"

// Motor of a hinge: target speed in degrees per second, maximum torque.
struct JointMotor2D
{
    float m_MotorSpeed;
    float m_MaximumMotorForce;

    static const char* GetTypeString() { return "JointMotor2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_MotorSpeed, "m_MotorSpeed");
        transfer.Transfer(m_MaximumMotorForce, "m_MaximumMotorForce");
    }
};

// Angle limits of a hinge, in degrees.
struct JointAngleLimits2D
{
    float m_LowerAngle;
    float m_UpperAngle;

    static const char* GetTypeString() { return "JointAngleLimits2D"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_LowerAngle, "m_LowerAngle");
        transfer.Transfer(m_UpperAngle, "m_UpperAngle");
    }
};

// Lets the two bodies turn about a shared anchor (a revolute joint), with an
// optional motor and optional angle limits. A hinge re-created for another
// reason than a new connected body keeps its zero angle.
class HingeJoint2D final : public AnchoredJoint2D
{
public:
    static constexpr int32_t kClassID = 233;

    explicit HingeJoint2D(MemoryLabel label);

    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    void CreateJoint() override;
    void DestroyJoint(bool forget) override;

    // Stored clamped; the motor (or limits) turn on, and a live joint follows.
    void SetMotor(const JointMotor2D& motor);
    void SetLimits(const JointAngleLimits2D& limits);
    const JointMotor2D& GetMotor() const { return m_Motor; }
    const JointAngleLimits2D& GetLimits() const { return m_AngleLimits; }
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use) { m_UseMotor = use; }
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use) { m_UseLimits = use; }

    static void RegisterClassInfo();

private:
    bool m_UseMotor;
    JointMotor2D m_Motor;
    bool m_UseLimits;
    JointAngleLimits2D m_AngleLimits;
    float m_SavedReferenceAngle;
    bool m_ReferenceAngleSaved;
};
