#pragma once

#include "Runtime/Physics2D/Components/Collider2D.h"

// An open polyline of m_Points (shifted by m_Offset), one chain fixture whose
// segments collide one by one. Points closer than the chain's weld distance
// to the previous kept point are dropped.
class EdgeCollider2D : public Collider2D
{
public:
    static constexpr int32_t kClassID = 68;

    explicit EdgeCollider2D(MemoryLabel label);

    void Reset() override;
    // Lays a horizontal line across the renderer's local bounds.
    void ResetToDefaults() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    void Create(Rigidbody2D* ignoredRigidbody) override;

    const dynamic_array<Vector2f>& GetPoints() const { return m_Points; }
    // Fewer than 2 points: false, nothing changed. Otherwise replaces the
    // points and rebuilds the fixture.
    bool SetPoints(const Vector2f* points, int count);

    static void RegisterClassInfo();
    static void InitializeClass();

private:
    dynamic_array<Vector2f> m_Points;
};
