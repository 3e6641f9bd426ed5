#pragma once

#include "Runtime/Physics2D/Components/Collider2D.h"

// A circle of m_Radius around m_Offset, scaled by the larger of the
// Transform's lossy x and y scales.
class CircleCollider2D : public Collider2D
{
public:
    static constexpr int32_t kClassID = 58;

    explicit CircleCollider2D(MemoryLabel label);

    void CheckConsistency() override;
    void Reset() override;
    // Fits the circle to the renderer's local bounds.
    void ResetToDefaults() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    void Create(Rigidbody2D* ignoredRigidbody) override;

    float GetRadius() const { return m_Radius; }
    void SetRadius(const float radius) { m_Radius = radius; }

    static void RegisterClassInfo();

private:
    float m_Radius;
};
