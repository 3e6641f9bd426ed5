#pragma once

#include "Runtime/Physics2D/Components/Joint2D.h"

// Keeps its two anchors at a rest distance through a soft spring (a distance
// joint with a frequency and a damping ratio); frequency 0 holds them rigidly.
class SpringJoint2D final : public AnchoredJoint2D
{
public:
    static constexpr int32_t kClassID = 231;

    explicit SpringJoint2D(MemoryLabel label);

    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    void CreateJoint() override;

    float GetDistance() const { return m_Distance; }
    void SetDistance(float distance) { m_Distance = distance; }
    bool GetAutoConfigureDistance() const { return m_AutoConfigureDistance; }
    void SetAutoConfigureDistance(bool automatic) { m_AutoConfigureDistance = automatic; }
    float GetDampingRatio() const { return m_DampingRatio; }
    void SetDampingRatio(float ratio) { m_DampingRatio = ratio; }
    float GetFrequency() const { return m_Frequency; }
    void SetFrequency(float frequency) { m_Frequency = frequency; }

    static void RegisterClassInfo();

private:
    void ClampSpring();

    bool m_AutoConfigureDistance;
    float m_Distance;
    float m_DampingRatio;
    float m_Frequency;
};
