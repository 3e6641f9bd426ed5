#pragma once

#include <cstdint>

#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace UI
{
class RectTransform;
}

// What a rect transform sizes itself from in ResetToDefaults: the sprite a
// sprite renderer shows.
struct RectTransformSpriteSize
{
    float rectWidth;  // pixels
    float rectHeight; // pixels
    float pixelsPerUnit;
    Vector2f boundsMin; // lower corner of the sprite's bounds, in units
};

// Services of higher layers a rect transform calls; installed at start-up.
// An unset entry does nothing and answers false.
struct RectTransformHooks
{
    // Invokes the managed RectTransform.SendReapplyDrivenProperties with the
    // rect transform's wrapper (when the scripting runtime is up).
    void (*sendReapplyDrivenProperties)(UI::RectTransform& rectTransform);
    // The sprite a SpriteRenderer component shows; false when it shows none.
    bool (*getRendererSprite)(Deroz::Component& spriteRenderer, RectTransformSpriteSize& out);
};

void SetRectTransformHooks(const RectTransformHooks& hooks);
const RectTransformHooks& GetRectTransformHooks();

// Equal when each component differs by less than max(1e-6 x the larger
// magnitude, 8e-5).
bool CompareApproximatelyVector2f(const Vector2f& a, const Vector2f& b);

namespace UI
{

// A user-interface rectangle placed relative to its parent's rectangle: two
// anchors (fractions of the parent's rectangle), the pivot's position
// relative to them, a size added to the span between the anchors, and a pivot
// (a fraction of its own rectangle). It derives its local position from
// these and caches its rectangle in its own space (pivot at the origin).
class RectTransform : public Transform
{
public:
    static constexpr int32_t kClassID = 224;

    // Bits of UpdateRect's result.
    static constexpr int kLocalPositionMoved = 1;
    static constexpr int kRectChanged = 2;

    explicit RectTransform(MemoryLabel label);

    // The transform's set-up, then the rectangle and local position
    // recomputed and announced, and the driven properties re-applied.
    void PostLoadSetup(int mode) override;
    // The transform's reset, then the default anchors, position, size and pivot.
    void Reset() override;
    // Sized from the sprite of a SpriteRenderer on the game object, if any.
    void ResetToDefaults() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;
    // A rect transform handles "OnTransformChanged" itself.
    void SupportedMessagesDidChange(uint32_t supported) override;
    // reason 1 (the component itself is destroyed) tells the subtree
    // "OnRectTransformRemoved".
    void Deactivate(int reason) override;

    // m_Rect, computed first while it is all zero.
    Rectf GetRect();
    // False while m_Rect is all zero (GetRect computes it then).
    bool HasComputedRect() const
    {
        return m_Rect.x != 0.0f || m_Rect.y != 0.0f || m_Rect.width != 0.0f || m_Rect.height != 0.0f;
    }
    const Vector2f& GetAnchorMin() const { return m_AnchorMin; }
    const Vector2f& GetAnchorMax() const { return m_AnchorMax; }
    const Vector2f& GetAnchoredPosition() const { return m_AnchoredPosition; }
    const Vector2f& GetSizeDelta() const { return m_SizeDelta; }
    const Vector2f& GetPivot() const { return m_Pivot; }
    // Each does nothing for an approximately equal value (CompareApproximatelyVector2f).
    void SetAnchorMin(const Vector2f& value);
    void SetAnchorMax(const Vector2f& value);
    void SetAnchoredPosition(const Vector2f& value);
    void SetSizeDelta(const Vector2f& value);
    void SetPivot(const Vector2f& value);

    // Recomputes the local position and the rectangle; kLocalPositionMoved | kRectChanged.
    int UpdateRect();
    // UpdateRect; when the rectangle changed, the changed descendants and
    // then this one hear "OnRectTransformDimensionsChange".
    void UpdateRectAndNotify();
    Rectf CalculateRectInParentSpace() const;
    Vector3f CalculateLocalPosition() const;
    void SendReapplyDrivenProperties();

    // The driven-properties record keeps nothing.
    void SetDrivenByObject(Object*) {}
    void SetDrivenProperties(int) {}
    Object* GetDrivenByObject() const { return nullptr; }

    // The "OnTransformChanged" handler of class 224.
    void OnTransformChanged(int mask);

    // What a reparent keeping the world position records first, and restores after.
    struct ParentChangeRecord
    {
        Rectf rect;
        Vector3f position;
    };
    ParentChangeRecord BeforeParentChange();
    void AfterParentChange(const ParentChangeRecord& record);

    static void RegisterClassInfo();
    // Registers the former field name and the "OnTransformChanged" handler.
    static void InitializeClass();
    static Object* Produce(MemoryLabel label, CreationMode mode);

private:
    Vector3f LocalPositionForRect(const Rectf& rectInParent) const;
    void UpdateChildRects();

    Rectf m_Rect;
    Vector2f m_AnchorMin;
    Vector2f m_AnchorMax;
    Vector2f m_AnchoredPosition;
    Vector2f m_SizeDelta;
    Vector2f m_Pivot;
};

} // namespace UI

// The transform when its class derives from RectTransform, else null.
UI::RectTransform* CastToRectTransform(Transform* transform);
