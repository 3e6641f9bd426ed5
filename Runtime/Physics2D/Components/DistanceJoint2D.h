#pragma once

#include <algorithm>

#include "Runtime/Physics2D/Components/Joint2D.h"

// Keeps its two anchors at a distance: rigidly (a distance joint) or only as
// a maximum (a rope joint).
class DistanceJoint2D final : public AnchoredJoint2D
{
public:
    static constexpr int32_t kClassID = 232;
    static constexpr float kMinimumDistance = 0.005f;
    static constexpr float kMaximumDistance = 1000000.0f;
    // Into [kMinimumDistance, kMaximumDistance]; the spring joint's range too.
    static float ClampDistance(float distance) { return std::clamp(distance, kMinimumDistance, kMaximumDistance); }

    explicit DistanceJoint2D(MemoryLabel label);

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
    bool GetMaxDistanceOnly() const { return m_MaxDistanceOnly; }
    void SetMaxDistanceOnly(bool maximumOnly) { m_MaxDistanceOnly = maximumOnly; }

    static void RegisterClassInfo();

private:
    bool m_AutoConfigureDistance;
    float m_Distance;
    bool m_MaxDistanceOnly;
};
