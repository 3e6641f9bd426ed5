#pragma once

#include <cstdint>

#include "Managed/Engine/Canvas/DrivenPropertyTracker.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Text/TextAnchor.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
class RectOffset;
class RectTransform;
} // namespace DerozEngine

namespace DerozEngine::UI
{
// Base of the groups that size themselves from their children and then place
// them. The horizontal calculation collects the children that take part; the
// other passes of the same layout rebuild reuse that list and the totals.
// Children are placed by inset from the parent's left or top edge, so their
// own anchors are overwritten. Axis 0 is horizontal.
class LayoutGroup : public EventSystems::UIBehaviour, public ILayoutElement, public ILayoutGroup
{
    DEROZ_MANAGED_CLASS()

public:
    using RectList = System::Collections::Generic::List<RectTransform*>;

    // Field initialisers: an all-zero padding, an empty child list.
    void Construct();

    RectOffset* get_padding() { return m_Padding; }
    void set_padding(RectOffset* value);
    TextAnchor get_childAlignment() { return m_ChildAlignment; }
    void set_childAlignment(TextAnchor value);
    RectTransform* get_rectTransform();
    RectList* get_rectChildren() { return m_RectChildren; }

    // Collects the children; derived groups call it first.
    void CalculateLayoutInputHorizontal() override;
    float get_minWidth() override { return GetTotalMinSize(0); }
    float get_preferredWidth() override { return GetTotalPreferredSize(0); }
    float get_flexibleWidth() override { return GetTotalFlexibleSize(0); }
    float get_minHeight() override { return GetTotalMinSize(1); }
    float get_preferredHeight() override { return GetTotalPreferredSize(1); }
    float get_flexibleHeight() override { return GetTotalFlexibleSize(1); }
    int32_t get_layoutPriority() override { return 0; }

    float GetTotalMinSize(int32_t axis);
    float GetTotalPreferredSize(int32_t axis);
    float GetTotalFlexibleSize(int32_t axis);
    void SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int32_t axis);
    // Where content of the required size (padding not included) starts on the
    // axis under the child alignment; a negative surplus shifts it outward.
    float GetStartOffset(int32_t axis, float requiredSpaceWithoutPadding);
    void SetChildAlongAxis(RectTransform* rect, int32_t axis, float pos, float size);
    // No parent, or no layout group on the parent (enabled or not).
    bool get_isRootLayoutGroup();
    void SetDirty();

    void OnEnable() override;
    void OnDisable() override;
    void OnDidApplyAnimationProperties() override;
    void OnRectTransformDimensionsChange() override;
    virtual void OnTransformChildrenChanged();

    // Registered fields, in declaration order.
    RectOffset* m_Padding;
    TextAnchor m_ChildAlignment;
    RectTransform* m_Rect;
    DrivenPropertyTracker m_Tracker;
    Vector2 m_TotalMinSize;
    Vector2 m_TotalPreferredSize;
    Vector2 m_TotalFlexibleSize;
    RectList* m_RectChildren;
};
} // namespace DerozEngine::UI
