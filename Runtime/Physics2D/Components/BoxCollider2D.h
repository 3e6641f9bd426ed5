#pragma once

#include "Runtime/Physics2D/Components/Collider2D.h"

// A rectangle of m_Size around m_Offset, one convex polygon fixture; a box
// that the Transform squashes into a degenerate shape gets none.
class BoxCollider2D : public Collider2D
{
public:
    static constexpr int32_t kClassID = 61;

    explicit BoxCollider2D(MemoryLabel label);

    void CheckConsistency() override;
    void Reset() override;
    // Fits the box to the renderer's local bounds.
    void ResetToDefaults() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    void Create(Rigidbody2D* ignoredRigidbody) override;

    const Vector2f& GetSize() const { return m_Size; }
    void SetSize(const Vector2f& size) { m_Size = size; }

    static void RegisterClassInfo();

private:
    Vector2f m_Size;
};
