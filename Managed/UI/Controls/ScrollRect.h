/*
 * Declares a scroll view that is at once a pointer event handler, a canvas element and a layout
 * group. Settings changed through the setters either take effect on the next use or mark the
 * layout dirty when scrollbar room or cached data depends on them. The remaining fields hold state
 * passed between calls: the drag start, the velocity, the latest measured boxes and the previous
 * values that LateUpdate compares against.
 */
#pragma once

#include <cstdint>

#include "Managed/Engine/Canvas/DrivenPropertyTracker.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Math/Bounds.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Math/Vector3.h"
#include "Managed/UI/EventSystem/EventInterfaces.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/Graphics/ICanvasElement.h"
#include "Managed/UI/Layout/LayoutInterfaces.h"
#include "Platform/ManagedRuntime/ManagedArray.h"

namespace DerozEngine
{
class RectTransform;
}

namespace DerozEngine::UI
{
class Scrollbar;

// Moves a content rect inside a view rect by drag, wheel or normalized
// position. Past its limits the content stretches with a rubber band and
// springs back (elastic), stops at them (clamped) or moves freely; released
// content coasts and decelerates. Motion runs in unscaled time. Positions are
// in the view rect's local space; the content moves by its anchored position.
class ScrollRect : public EventSystems::UIBehaviour,
                   public EventSystems::IInitializePotentialDragHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IScrollHandler,
                   public ICanvasElement,
                   public ILayoutElement,
                   public ILayoutGroup
{
    DEROZ_MANAGED_CLASS()

public:
    // Chooses what happens at the limits. CalculateOffset returns no correction for Unrestricted,
    // Elastic springs back over several frames, and Clamped is corrected before the position is
    // applied.
    enum class MovementType : int32_t
    {
        Unrestricted = 0,
        Elastic = 1,
        Clamped = 2,
    };

    // Permanent leaves the bar's active flag alone, while the other two switch it by need.
    // AutoHideAndExpandViewport also resizes the view, but only when the view and the scrollbars
    // present are direct children of this object; otherwise it acts like AutoHide.
    enum class ScrollbarVisibility : int32_t
    {
        Permanent = 0,
        AutoHide = 1,
        AutoHideAndExpandViewport = 2,
    };

    // Receives the normalized position.
    class ScrollRectEvent final : public Events::ScriptEvent<Vector2>
    {
        DEROZ_MANAGED_CLASS()
    };

    void Construct();

    RectTransform* get_content() const { return m_Content; }
    // Marks nothing dirty; LateUpdate measures the content that is set at that time and reports
    // any difference.
    void set_content(RectTransform* value) { m_Content = value; }
    bool get_horizontal() const { return m_Horizontal; }
    void set_horizontal(const bool value) { m_Horizontal = value; }
    bool get_vertical() const { return m_Vertical; }
    void set_vertical(const bool value) { m_Vertical = value; }
    MovementType get_movementType() const { return m_MovementType; }
    void set_movementType(const MovementType value) { m_MovementType = value; }
    float get_elasticity() const { return m_Elasticity; }
    void set_elasticity(const float value) { m_Elasticity = value; }
    bool get_inertia() const { return m_Inertia; }
    void set_inertia(const bool value) { m_Inertia = value; }
    float get_decelerationRate() const { return m_DecelerationRate; }
    void set_decelerationRate(const float value) { m_DecelerationRate = value; }
    float get_scrollSensitivity() const { return m_ScrollSensitivity; }
    void set_scrollSensitivity(const float value) { m_ScrollSensitivity = value; }
    RectTransform* get_viewport() const { return m_Viewport; }
    void set_viewport(RectTransform* value);
    Scrollbar* get_horizontalScrollbar() const { return m_HorizontalScrollbar; }
    // Moves this view's listener from the old scrollbar to the new one.
    void set_horizontalScrollbar(Scrollbar* value);
    Scrollbar* get_verticalScrollbar() const { return m_VerticalScrollbar; }
    void set_verticalScrollbar(Scrollbar* value);
    ScrollbarVisibility get_horizontalScrollbarVisibility() const { return m_HorizontalScrollbarVisibility; }
    void set_horizontalScrollbarVisibility(ScrollbarVisibility value);
    ScrollbarVisibility get_verticalScrollbarVisibility() const { return m_VerticalScrollbarVisibility; }
    void set_verticalScrollbarVisibility(ScrollbarVisibility value);
    float get_horizontalScrollbarSpacing() const { return m_HorizontalScrollbarSpacing; }
    void set_horizontalScrollbarSpacing(float value);
    float get_verticalScrollbarSpacing() const { return m_VerticalScrollbarSpacing; }
    void set_verticalScrollbarSpacing(float value);
    ScrollRectEvent* get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(ScrollRectEvent* value) { m_OnValueChanged = value; }
    // The viewport, else the own rect transform (an invalid cast when the
    // transform is not one).
    RectTransform* get_viewRect();
    // Content units per second, for each axis.
    Vector2 get_velocity() const { return m_Velocity; }
    void set_velocity(const Vector2 value) { m_Velocity = value; }
    void StopMovement() { m_Velocity = Vector2::get_zero(); }
    RectTransform* get_rectTransform();

    Vector2 get_normalizedPosition();
    void set_normalizedPosition(Vector2 value);
    float get_horizontalNormalizedPosition();
    void set_horizontalNormalizedPosition(float value);
    float get_verticalNormalizedPosition();
    void set_verticalNormalizedPosition(float value);
    // This and its vertical counterpart are found by name when a scrollbar listener is added or
    // removed, so renaming them requires changing the strings there too.
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    // Unclamped: values outside 0..1 move the content past its limits.
    virtual void SetNormalizedPosition(float value, int32_t axis);

    // True only when the base behaviour is active and there is content to move.
    bool IsActive() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    // Requests a new layout only, and does nothing while inactive. Use SetDirtyCaching when a
    // scrollbar, its visibility or the viewport changes.
    void SetDirty();
    void SetDirtyCaching();

    // ICanvasElement: caches before layout, measures after it.
    void Rebuild(CanvasUpdate executing) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    Transform* get_transform() override { return Component::get_transform(); }
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    // ILayoutElement: no size of its own.
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float get_minWidth() override { return -1.0f; }
    float get_preferredWidth() override { return -1.0f; }
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return -1.0f; }
    float get_preferredHeight() override { return -1.0f; }
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return -1; }
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

    void OnInitializePotentialDrag(EventSystems::PointerEventData* eventData) override;
    void OnBeginDrag(EventSystems::PointerEventData* eventData) override;
    void OnDrag(EventSystems::PointerEventData* eventData) override;
    void OnEndDrag(EventSystems::PointerEventData* eventData) override;
    void OnScroll(EventSystems::PointerEventData* data) override;
    // Advances springing and coasting by one frame, then updates the scrollbars and raises the
    // value event if anything changed.
    void LateUpdate();

    // Drag, wheel and inertia all move the content through here, so an override sees those moves.
    // SetNormalizedPosition writes the local position itself and does not pass through it.
    virtual void SetContentAnchoredPosition(Vector2 position);
    // (1 - 1 / (|s| * 0.55 / v + 1)) * v * sign(s): about 0.55 s when
    // small, never v.
    static float RubberDelta(float overStretching, float viewSize);

    // Registered fields, in declaration order.
    RectTransform* m_Content;
    bool m_Horizontal;
    bool m_Vertical;
    MovementType m_MovementType;
    // Smoothing time of the spring: larger values return the content more slowly.
    float m_Elasticity;
    bool m_Inertia;
    // The share of speed left after one second of coasting. At 1 the content would never slow
    // down, and at 0 it stops at once.
    float m_DecelerationRate;
    float m_ScrollSensitivity;
    RectTransform* m_Viewport;
    Scrollbar* m_HorizontalScrollbar;
    Scrollbar* m_VerticalScrollbar;
    ScrollbarVisibility m_HorizontalScrollbarVisibility;
    ScrollbarVisibility m_VerticalScrollbarVisibility;
    // Added to the bar's thickness when room is taken from the view, so a negative value lets the
    // view and bar overlap.
    float m_HorizontalScrollbarSpacing;
    float m_VerticalScrollbarSpacing;
    ScrollRectEvent* m_OnValueChanged;
    // Pointer position in the view's local space when the drag began; it is paired with
    // m_ContentStartPosition and both are set together.
    Vector2 m_PointerStartLocalCursor;
    Vector2 m_ContentStartPosition;
    // Result of get_viewRect, kept so that the cast and lookup are not repeated for each
    // measurement.
    RectTransform* m_ViewRect;
    // After UpdateBounds this is at least as large as the view on both axes; after RemeasureBounds
    // it is the plain measured box.
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    Vector2 m_Velocity;
    // While set, LateUpdate neither springs nor coasts, and samples the velocity instead if
    // inertia is on.
    bool m_Dragging;
    // This and the two boxes after it are the state at the last UpdatePrevData, used to detect
    // changes and to derive the drag velocity.
    Vector2 m_PrevPosition;
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    // Set after a post-layout Rebuild and cleared on disable; while false, the bounds may not
    // reflect a finished layout.
    bool m_HasRebuiltLayout;
    // The expand flags, bar sizes and bar rects are written only by UpdateCachedData, so they are
    // current only after a pre-layout Rebuild.
    bool m_HSliderExpand;
    bool m_VSliderExpand;
    float m_HSliderHeight;
    float m_VSliderWidth;
    RectTransform* m_Rect;
    RectTransform* m_HorizontalScrollbarRect;
    RectTransform* m_VerticalScrollbarRect;
    DrivenPropertyTracker m_Tracker;
    // Scratch space for the content's four world corners, overwritten by each GetBounds call.
    System::ArrayOf<Vector3>* m_Corners;

    // Normalized moves below this (content units) are ignored.
    static constexpr float kNormalizedMoveThreshold = 0.01f;

private:
    bool get_hScrollingNeeded();
    bool get_vScrollingNeeded();
    void UpdateCachedData();
    void UpdateScrollbars(Vector2 offset);
    void UpdateScrollbarVisibility();
    void UpdateScrollbarLayout();
    void UpdatePrevData();
    void UpdateBounds();
    Bounds GetBounds();
    // Takes a planned move relative to the measured bounds, not a target position.
    Vector2 CalculateOffset(Vector2 delta);
    void EnsureLayoutHasRebuilt();
    // The scrollbar's value listener: this view's setter of the axis.
    void AddScrollbarListener(Scrollbar* scrollbar, int32_t axis);
    void RemoveScrollbarListener(Scrollbar* scrollbar, int32_t axis);
    // The view and content boxes measured again.
    void RemeasureBounds();
};
} // namespace DerozEngine::UI
