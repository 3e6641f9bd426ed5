#pragma once

#include "Runtime/Graphics/Sprites/Polygon2D.h"
#include "Runtime/Physics2D/Components/Collider2D.h"

// Closed paths, possibly concave and with holes (odd winding), cut into
// convex pieces of at most 8 vertices: one polygon fixture per valid piece.
// Paths with a non-finite or far-away mapped point are dropped whole.
class PolygonCollider2D : public Collider2D
{
public:
    static constexpr int32_t kClassID = 60;

    explicit PolygonCollider2D(MemoryLabel label);

    // Removes every path.
    void Reset() override;
    // The outline of the sprite renderer's sprite; without one a pentagon
    // over the renderer's bounds, else of radius 1 at the origin.
    void ResetToDefaults() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    void Create(Rigidbody2D* ignoredRigidbody) override;

    Polygon2D& GetPolygon() { return m_Points; }
    const Polygon2D& GetPolygon() const { return m_Points; }

    static void RegisterClassInfo();
    // Older data stored the paths as "m_Poly".
    static void InitializeClass();

private:
    // The paths become the outline of the sprite renderer's sprite; false
    // (paths kept) without a sprite or when it gives no path.
    bool FitToSpriteOutline();

    Polygon2D m_Points;
};
