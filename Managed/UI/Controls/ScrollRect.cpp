/*
 * Scrolls a content rect inside a view rect and keeps two optional scrollbars in step with it.
 * Pointer handlers and the per-frame update work out an anchored position, correct it through
 * CalculateOffset and apply it with SetContentAnchoredPosition; normalized positions, including
 * those sent back by the scrollbars, move the local position instead. Both paths rely on
 * m_ViewBounds and m_ContentBounds, which must be measured again after a move or resize. Rebuild
 * caches scrollbar data before layout, the layout methods make room for the bars, and LateUpdate
 * then animates, updates the bars and reports changes.
 */
#include "Managed/UI/Controls/ScrollRect.h"

#include <cfloat>
#include <limits>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Layout/LayoutRebuilder.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::UI
{
namespace
{
using EventSystems::PointerEventData;

// Returns a reference, so LateUpdate and SetNormalizedPosition can write one component of a
// position or velocity through it. Axis 0 is x and every other value is y.
float& AxisOf(Vector2& vector, const int32_t axis)
{
    return axis == 0 ? vector.x : vector.y;
}

float AxisOf(const Vector3& vector, const int32_t axis)
{
    return axis == 0 ? vector.x : vector.y;
}

bool IsLeftButton(const PointerEventData* eventData)
{
    return NullCheck(eventData)->get_button() == PointerEventData::InputButton::Left;
}

// Lifts a rect into a flat box at z = 0, so the view can be compared with the content box, which
// is measured in the same local space.
Bounds RectBounds(const Rect& rect)
{
    const Vector2 center = rect.get_center();
    const Vector2 size = rect.get_size();
    return Bounds::FromCenterSize(Vector3{center.x, center.y, 0.0f}, Vector3{size.x, size.y, 0.0f});
}
} // namespace

void ScrollRect::Construct()
{
    m_Horizontal = true;
    m_Vertical = true;
    m_MovementType = MovementType::Elastic;
    m_Elasticity = 0.1f;
    m_Inertia = true;
    m_DecelerationRate = 0.135f;
    m_ScrollSensitivity = 1.0f;
    m_OnValueChanged = ManagedNew<ScrollRectEvent>();
    m_OnValueChanged->Construct();
    // GetBounds reads four corners from this array on every measurement, so it is allocated once
    // here and reused.
    m_Corners = System::ArrayOf<Vector3>::From(System::Array::New(ManagedClassOf<Vector3>(), 4));
}

void ScrollRect::set_viewport(RectTransform* value)
{
    m_Viewport = value;
    SetDirtyCaching();
}

// Binds the scrollbar's value event to one of this class's setters, which is looked up by name.
// The two strings must match the method names declared in the header, or the lookup finds nothing
// to bind.
void ScrollRect::AddScrollbarListener(Scrollbar* scrollbar, const int32_t axis)
{
    const char* const setter = axis == 0 ? "SetHorizontalNormalizedPosition" : "SetVerticalNormalizedPosition";
    auto* const listener = static_cast<Events::EventAction<float>*>(
        System::Delegate::Create(Events::EventAction<float>::s_Class, this, NullCheck(UIFindMethod(s_Class, setter))));
    NullCheck(scrollbar->get_onValueChanged())->AddListener(listener);
}

void ScrollRect::RemoveScrollbarListener(Scrollbar* scrollbar, const int32_t axis)
{
    const char* const setter = axis == 0 ? "SetHorizontalNormalizedPosition" : "SetVerticalNormalizedPosition";
    Events::ScriptEventBase* const event = NullCheck(scrollbar->get_onValueChanged());
    // The listener is identified by its target and method, so the delegate made in
    // AddScrollbarListener need not be kept.
    event->RemoveListener(this, NullCheck(UIFindMethod(s_Class, setter)));
}

void ScrollRect::set_horizontalScrollbar(Scrollbar* value)
{
    // The old bar must be unhooked before the field is overwritten, otherwise it would keep
    // driving this view with no reference left to detach it.
    if (!IsNone(m_HorizontalScrollbar))
        RemoveScrollbarListener(m_HorizontalScrollbar, 0);
    m_HorizontalScrollbar = value;
    if (!IsNone(m_HorizontalScrollbar))
        AddScrollbarListener(m_HorizontalScrollbar, 0);
    // UpdateCachedData derives the bar's rect, thickness and expand flag from this field, so the
    // caches have to be refreshed along with the layout.
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbar(Scrollbar* value)
{
    if (!IsNone(m_VerticalScrollbar))
        RemoveScrollbarListener(m_VerticalScrollbar, 1);
    m_VerticalScrollbar = value;
    if (!IsNone(m_VerticalScrollbar))
        AddScrollbarListener(m_VerticalScrollbar, 1);
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarVisibility(const ScrollbarVisibility value)
{
    m_HorizontalScrollbarVisibility = value;
    SetDirtyCaching();
}

void ScrollRect::set_verticalScrollbarVisibility(const ScrollbarVisibility value)
{
    m_VerticalScrollbarVisibility = value;
    SetDirtyCaching();
}

void ScrollRect::set_horizontalScrollbarSpacing(const float value)
{
    m_HorizontalScrollbarSpacing = value;
    // Spacing is read directly during layout and is not part of the cached data, so marking the
    // layout is enough here.
    SetDirty();
}

void ScrollRect::set_verticalScrollbarSpacing(const float value)
{
    m_VerticalScrollbarSpacing = value;
    SetDirty();
}

RectTransform* ScrollRect::get_viewRect()
{
    if (m_ViewRect == nullptr)
        m_ViewRect = m_Viewport;
    if (m_ViewRect == nullptr)
        m_ViewRect = ManagedCastChecked<RectTransform*>(Component::get_transform());
    return m_ViewRect;
}

RectTransform* ScrollRect::get_rectTransform()
{
    if (m_Rect == nullptr)
        m_Rect = GetComponent<RectTransform>();
    return m_Rect;
}

// Caching has to come first because SetLayoutHorizontal and SetLayoutVertical read the expand
// flags and bar sizes. After layout, the bounds are measured, the bars are set with no
// over-stretch, and the state is recorded so that LateUpdate does not report the layout's own
// movement as a change.
void ScrollRect::Rebuild(const CanvasUpdate executing)
{
    if (executing == CanvasUpdate::Prelayout)
        UpdateCachedData();
    if (executing == CanvasUpdate::PostLayout)
    {
        UpdateBounds();
        UpdateScrollbars(Vector2::get_zero());
        UpdatePrevData();
        m_HasRebuiltLayout = true;
    }
}

void ScrollRect::UpdateCachedData()
{
    Transform* const own = Component::get_transform();
    m_HorizontalScrollbarRect = IsNone(m_HorizontalScrollbar)
                                    ? nullptr
                                    : ManagedCastChecked<RectTransform*>(m_HorizontalScrollbar->get_transform());
    m_VerticalScrollbarRect = IsNone(m_VerticalScrollbar)
                                  ? nullptr
                                  : ManagedCastChecked<RectTransform*>(m_VerticalScrollbar->get_transform());
    // When the view falls back to the own transform this is false, since a transform is not its
    // own parent. Expansion is then off for both axes, which keeps the layout code from resizing
    // the scroll view itself.
    const bool viewIsChild = SameObject(get_viewRect()->get_parent(), own);
    // A missing bar counts as a child, so a view with a single scrollbar can still expand.
    const bool hScrollbarIsChild =
        IsNone(m_HorizontalScrollbarRect) || SameObject(m_HorizontalScrollbarRect->get_parent(), own);
    const bool vScrollbarIsChild =
        IsNone(m_VerticalScrollbarRect) || SameObject(m_VerticalScrollbarRect->get_parent(), own);
    const bool allAreChildren = viewIsChild && hScrollbarIsChild && vScrollbarIsChild;
    m_HSliderExpand = allAreChildren && !IsNone(m_HorizontalScrollbarRect) &&
                      m_HorizontalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    m_VSliderExpand = allAreChildren && !IsNone(m_VerticalScrollbarRect) &&
                      m_VerticalScrollbarVisibility == ScrollbarVisibility::AutoHideAndExpandViewport;
    // A missing bar has zero thickness. The height matters for the horizontal bar and the width
    // for the vertical one, as these are the sizes taken from the view.
    m_HSliderHeight = IsNone(m_HorizontalScrollbarRect) ? 0.0f : m_HorizontalScrollbarRect->get_rect().get_height();
    m_VSliderWidth = IsNone(m_VerticalScrollbarRect) ? 0.0f : m_VerticalScrollbarRect->get_rect().get_width();
}

// Content is part of being active. Drag, wheel and dirty-marking code test this first, which is
// what lets the pointer handlers use m_Content without a check of their own.
bool ScrollRect::IsActive()
{
    return UIBehaviour::IsActive() && !IsNone(m_Content);
}

void ScrollRect::OnEnable()
{
    UIBehaviour::OnEnable();
    if (!IsNone(m_HorizontalScrollbar))
        AddScrollbarListener(m_HorizontalScrollbar, 0);
    if (!IsNone(m_VerticalScrollbar))
        AddScrollbarListener(m_VerticalScrollbar, 1);
    // Registering leads to a Rebuild, which fills the cached scrollbar data and takes the first
    // measurements.
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
}

void ScrollRect::OnDisable()
{
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (!IsNone(m_HorizontalScrollbar))
        RemoveScrollbarListener(m_HorizontalScrollbar, 0);
    if (!IsNone(m_VerticalScrollbar))
        RemoveScrollbarListener(m_VerticalScrollbar, 1);
    // Clearing this makes the next EnsureLayoutHasRebuilt after enabling force a layout, rather
    // than rely on bounds from before the disable.
    m_HasRebuiltLayout = false;
    m_Tracker.Clear();
    // Without this, content that was coasting when disabled would continue to move once enabled
    // again.
    m_Velocity = Vector2::get_zero();
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
    UIBehaviour::OnDisable();
}

// Forces the canvases to update when no layout has finished since enabling, so that callers
// measure real sizes. During a running layout rebuild it does nothing, which avoids starting an
// update from inside one.
void ScrollRect::EnsureLayoutHasRebuilt()
{
    if (!m_HasRebuiltLayout && !CanvasUpdateRegistry::IsRebuildingLayout())
        Canvas::ForceUpdateCanvases();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData* eventData)
{
    // A touch on moving content stops it.
    if (IsLeftButton(eventData))
        m_Velocity = Vector2::get_zero();
}

// Records where the pointer and the content were at the start. OnDrag works from this pair rather
// than adding up small moves, so the rubber band never feeds back into the next drag position.
void ScrollRect::OnBeginDrag(PointerEventData* eventData)
{
    if (!IsLeftButton(eventData) || !IsActive())
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = Vector2::get_zero();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(
        get_viewRect(), eventData->get_position(), eventData->get_pressEventCamera(), &m_PointerStartLocalCursor);
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

// IsActive is not tested here, so the drag flag is cleared even if the content was removed or the
// view went inactive during the drag.
void ScrollRect::OnEndDrag(PointerEventData* eventData)
{
    if (IsLeftButton(eventData))
        m_Dragging = false;
}

void ScrollRect::OnDrag(PointerEventData* eventData)
{
    if (!IsLeftButton(eventData) || !IsActive())
        return;
    Vector2 localCursor{};
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(get_viewRect(), eventData->get_position(),
                                                                  eventData->get_pressEventCamera(), &localCursor))
        return;
    UpdateBounds();

    // The position the content would have if it followed the pointer exactly.
    Vector2 position = m_ContentStartPosition + (localCursor - m_PointerStartLocalCursor);
    // CalculateOffset expects a move relative to the measured bounds, hence the subtraction of the
    // current position. Adding the result puts the content exactly at its limit.
    const Vector2 offset = CalculateOffset(position - m_Content->get_anchoredPosition());
    position = position + offset;
    if (m_MovementType == MovementType::Elastic)
    {
        // The offset points back towards the limit, so subtracting its damped form lets the
        // content pass the limit in the drag direction. With a view 200 wide and a drag 100 past
        // the edge, the content goes only about 43 past it.
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, m_ViewBounds.get_size().x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, m_ViewBounds.get_size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnScroll(PointerEventData* data)
{
    if (!IsActive())
        return;
    // The wheel can arrive before the first layout, when the bounds would not yet be meaningful.
    EnsureLayoutHasRebuilt();
    UpdateBounds();

    // Wheel down is positive, content up is positive.
    Vector2 delta = NullCheck(data)->get_scrollDelta();
    delta.y *= -1.0f;
    // A view that scrolls on one axis accepts the wheel's stronger direction for it. A delta of
    // (3, 1) becomes (3, -1) after the flip, and a vertical-only view then scrolls by y = 3.
    if (m_Vertical && !m_Horizontal)
    {
        if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }

    const Vector2 current = m_Content->get_anchoredPosition();
    Vector2 position = current + delta * m_ScrollSensitivity;
    // Only clamped movement is corrected at once. Elastic content may overshoot here and is pulled
    // back by LateUpdate.
    if (m_MovementType == MovementType::Clamped)
        position = position + CalculateOffset(position - current);
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// A locked axis keeps its current coordinate whatever the caller asks for. The bounds are measured
// again only after a real move, so later offset calculations in the same frame start from the new
// place.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (Vector2::op_Inequality(position, current))
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

void ScrollRect::LateUpdate()
{
    if (IsNone(m_Content))
        return;
    EnsureLayoutHasRebuilt();
    UpdateScrollbarVisibility();
    UpdateBounds();
    const float deltaTime = Time::get_unscaledDeltaTime();
    // A zero delta asks how far the content is already out of its limits.
    Vector2 offset = CalculateOffset(Vector2::get_zero());

    if (!m_Dragging && (Vector2::op_Inequality(offset, Vector2::get_zero()) ||
                        Vector2::op_Inequality(m_Velocity, Vector2::get_zero())))
    {
        Vector2 position = m_Content->get_anchoredPosition();
        // The axes are handled separately, so one can spring back while the other still coasts.
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            float& coordinate = AxisOf(position, axis);
            float& speed = AxisOf(m_Velocity, axis);
            const float axisOffset = AxisOf(offset, axis);
            if (m_MovementType == MovementType::Elastic && axisOffset != 0.0f)
            {
                float smoothedSpeed = speed;
                // The target is the coordinate at the limit, and m_Elasticity is the smoothing
                // time. An infinite maximum leaves the speed uncapped. SmoothDamp updates the
                // speed it is given, which must be stored for the next frame to continue smoothly.
                coordinate = Mathf::SmoothDamp(coordinate, coordinate + axisOffset, smoothedSpeed, m_Elasticity,
                                               std::numeric_limits<float>::infinity(), deltaTime);
                speed = smoothedSpeed;
            }
            else if (m_Inertia)
            {
                // Raising the rate to the elapsed time makes the decay independent of frame rate.
                // With a rate of 0.135, a speed of 1000 falls to 135 after one second, whether in
                // 30 steps or 120. Speeds below 1 unit per second are cut to zero, since the decay
                // alone would only approach it.
                speed *= Mathf::Pow(m_DecelerationRate, deltaTime);
                if (Mathf::Abs(speed) < 1.0f)
                    speed = 0.0f;
                coordinate += speed * deltaTime;
            }
            else
            {
                // Without inertia, and with no spring acting on this axis, released content stops
                // at once.
                speed = 0.0f;
            }
        }

        // A spring landing exactly on its target reports no speed: that
        // frame's position is not applied.
        if (Vector2::op_Inequality(m_Velocity, Vector2::get_zero()))
        {
            if (m_MovementType == MovementType::Clamped)
            {
                // Inertia may have carried the position past a limit during this step, so it is
                // corrected before being applied. The same offset later shortens the scrollbar
                // handle.
                offset = CalculateOffset(position - m_Content->get_anchoredPosition());
                position = position + offset;
            }
            SetContentAnchoredPosition(position);
        }
    }

    // While dragging, the speed is taken from the movement since the last recorded position, so
    // that releasing the content lets it coast. Blending smooths out jitter: at 0.02 s per frame,
    // each new sample has a weight of 0.2.
    if (m_Dragging && m_Inertia)
    {
        const Vector2 newVelocity = (m_Content->get_anchoredPosition() - m_PrevPosition) / deltaTime;
        m_Velocity = Vector2::Lerp(m_Velocity, newVelocity, deltaTime * 10.0f);
    }

    // Bounds are compared as well as the position, because a resized view or content changes the
    // normalized position and handle size even when the content has not moved. Recording the state
    // last means the event fires once per change rather than every frame.
    if (Bounds::op_Inequality(m_ViewBounds, m_PrevViewBounds) ||
        Bounds::op_Inequality(m_ContentBounds, m_PrevContentBounds) ||
        Vector2::op_Inequality(m_Content->get_anchoredPosition(), m_PrevPosition))
    {
        UpdateScrollbars(offset);
        m_OnValueChanged->Invoke(get_normalizedPosition());
        UpdatePrevData();
    }
}

// Must run after the comparisons and the drag velocity in LateUpdate, both of which need the
// earlier values. Missing content is recorded as position zero.
void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = IsNone(m_Content) ? Vector2::get_zero() : m_Content->get_anchoredPosition();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::UpdateScrollbars(const Vector2 offset)
{
    // An over-stretched view shows a shorter handle. Setting the value
    // calls back into the setters, which ignore moves below the threshold.
    if (!IsNone(m_HorizontalScrollbar))
    {
        const float contentWidth = m_ContentBounds.get_size().x;
        // The handle shows the visible share of the content. A view of 100 over content of 400
        // gives 0.25, and with 20 units of over-stretch it gives (100 - 20) / 400 = 0.2. Content
        // without width fills the bar and avoids a division by zero.
        m_HorizontalScrollbar->set_size(
            contentWidth > 0.0f ? Mathf::Clamp01((m_ViewBounds.get_size().x - Mathf::Abs(offset.x)) / contentWidth)
                                : 1.0f);
        m_HorizontalScrollbar->set_value(get_horizontalNormalizedPosition());
    }
    if (!IsNone(m_VerticalScrollbar))
    {
        const float contentHeight = m_ContentBounds.get_size().y;
        m_VerticalScrollbar->set_size(
            contentHeight > 0.0f ? Mathf::Clamp01((m_ViewBounds.get_size().y - Mathf::Abs(offset.y)) / contentHeight)
                                 : 1.0f);
        m_VerticalScrollbar->set_value(get_verticalNormalizedPosition());
    }
}

Vector2 ScrollRect::get_normalizedPosition()
{
    return Vector2{get_horizontalNormalizedPosition(), get_verticalNormalizedPosition()};
}

void ScrollRect::set_normalizedPosition(const Vector2 value)
{
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

// Measures how much of the hidden length lies before the view's left edge. With a view from -50 to
// 50 and content from -100 to 200, this is 50 / 200 = 0.25. Over-stretched content gives values
// outside 0..1.
float ScrollRect::get_horizontalNormalizedPosition()
{
    UpdateBounds();
    const float contentSize = m_ContentBounds.get_size().x;
    const float viewSize = m_ViewBounds.get_size().x;
    // No hidden length is left to divide by, so the result is one of the two ends: 1 when the
    // content starts left of the view, otherwise 0.
    if (contentSize <= viewSize)
        return m_ViewBounds.get_min().x > m_ContentBounds.get_min().x ? 1.0f : 0.0f;
    return (m_ViewBounds.get_min().x - m_ContentBounds.get_min().x) / (contentSize - viewSize);
}

void ScrollRect::set_horizontalNormalizedPosition(const float value)
{
    SetNormalizedPosition(value, 0);
}

// As on the horizontal axis, but counted from the bottom edge: 0 shows the bottom of the content
// and 1 shows the top.
float ScrollRect::get_verticalNormalizedPosition()
{
    UpdateBounds();
    const float contentSize = m_ContentBounds.get_size().y;
    const float viewSize = m_ViewBounds.get_size().y;
    if (contentSize <= viewSize)
        return m_ViewBounds.get_min().y > m_ContentBounds.get_min().y ? 1.0f : 0.0f;
    return (m_ViewBounds.get_min().y - m_ContentBounds.get_min().y) / (contentSize - viewSize);
}

void ScrollRect::set_verticalNormalizedPosition(const float value)
{
    SetNormalizedPosition(value, 1);
}

void ScrollRect::SetNormalizedPosition(const float value, const int32_t axis)
{
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hiddenLength = AxisOf(m_ContentBounds.get_size(), axis) - AxisOf(m_ViewBounds.get_size(), axis);
    // Where the content's lower edge has to be for the requested value. With a view starting at
    // -50, a hidden length of 200 and a value of 0.75, that is -50 - 150 = -200. Content now
    // starting at -100 is therefore shifted by -100.
    const float contentMinPosition = AxisOf(m_ViewBounds.get_min(), axis) - value * hiddenLength;
    Vector3 localPosition = m_Content->get_localPosition();
    const float current = localPosition.get_Item(axis);
    const float newLocalPosition = current + contentMinPosition - AxisOf(m_ContentBounds.get_min(), axis);
    // The threshold ends the loop in which UpdateScrollbars sets a bar's value and the bar calls
    // back here. It also keeps such echoes from clearing the velocity of coasting content.
    if (Mathf::Abs(current - newLocalPosition) > kNormalizedMoveThreshold)
    {
        localPosition.set_Item(axis, newLocalPosition);
        m_Content->set_localPosition(localPosition);
        // An explicit position overrides coasting on this axis only; the other axis keeps its
        // speed.
        AxisOf(m_Velocity, axis) = 0.0f;
        UpdateBounds();
    }
}

// The result grows ever more slowly with the stretch and keeps its sign. For a stretch of 100 in a
// view of 200: 100 * 0.55 / 200 = 0.275, 1 - 1 / 1.275 is about 0.216, and times 200 that is about
// 43.
float ScrollRect::RubberDelta(const float overStretching, const float viewSize)
{
    return (1.0f - 1.0f / (Mathf::Abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::Sign(overStretching);
}

void ScrollRect::OnRectTransformDimensionsChange()
{
    SetDirty();
}

// Outside play mode the answer is yes, so the bars stay visible and layout keeps room for them. In
// play, the content must exceed the view by more than the threshold, so rounding in equal sizes
// does not bring up a bar.
bool ScrollRect::get_hScrollingNeeded()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.get_size().x > m_ViewBounds.get_size().x + kNormalizedMoveThreshold;
}

bool ScrollRect::get_vScrollingNeeded()
{
    if (!Application::get_isPlaying())
        return true;
    return m_ContentBounds.get_size().y > m_ViewBounds.get_size().y + kNormalizedMoveThreshold;
}

// Unlike UpdateBounds, this leaves content smaller than the view at its measured size, which is
// enough for the layout code to decide whether a bar is needed.
void ScrollRect::RemeasureBounds()
{
    m_ViewBounds = RectBounds(get_viewRect()->get_rect());
    m_ContentBounds = GetBounds();
}

// Starts from a full-size view and takes away room bar by bar, measuring in between because each
// bar can make the other necessary. The vertical bar goes first, as a narrower view can make the
// content overflow sideways. The last step returns to it if the horizontal bar took height; a zero
// x size delta shows that its room has not been taken yet.
void ScrollRect::SetLayoutHorizontal()
{
    m_Tracker.Clear();
    RectTransform* const view = get_viewRect();
    if (m_HSliderExpand || m_VSliderExpand)
    {
        // The view fills the scroll view.
        view->set_anchorMin(Vector2::get_zero());
        view->set_anchorMax(Vector2::get_one());
        view->set_sizeDelta(Vector2::get_zero());
        view->set_anchoredPosition(Vector2::get_zero());
        // The content has to be laid out at the full view size before the test for overflow means
        // anything.
        LayoutRebuilder::ForceRebuildLayoutImmediate(m_Content);
        RemeasureBounds();
    }
    if (m_VSliderExpand && get_vScrollingNeeded())
    {
        // The content may grow taller at the new width.
        view->set_sizeDelta(Vector2{-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
        LayoutRebuilder::ForceRebuildLayoutImmediate(m_Content);
        RemeasureBounds();
    }
    if (m_HSliderExpand && get_hScrollingNeeded())
    {
        // With the anchors stretched, the size delta is the difference from the parent's size. A
        // bar 20 high with a spacing of 2 gives -22, so the view ends up 22 units shorter.
        view->set_sizeDelta(Vector2{view->get_sizeDelta().x, -(m_HSliderHeight + m_HorizontalScrollbarSpacing)});
        RemeasureBounds();
    }
    // The horizontal bar appeared and now the content no longer fits
    // vertically.
    if (m_VSliderExpand && get_vScrollingNeeded() && view->get_sizeDelta().x == 0.0f && view->get_sizeDelta().y < 0.0f)
        view->set_sizeDelta(Vector2{-(m_VSliderWidth + m_VerticalScrollbarSpacing), view->get_sizeDelta().y});
}

void ScrollRect::SetLayoutVertical()
{
    UpdateScrollbarLayout();
    // SetLayoutHorizontal can end with a resize of the view that it does not measure, so the boxes
    // are brought up to date here.
    RemeasureBounds();
}

void ScrollRect::UpdateScrollbarVisibility()
{
    // Only the scrollbar's own active flag, and only when it differs.
    if (!IsNone(m_VerticalScrollbar) && m_VerticalScrollbarVisibility != ScrollbarVisibility::Permanent)
    {
        GameObject* const bar = m_VerticalScrollbar->get_gameObject();
        const bool needed = get_vScrollingNeeded();
        if (NullCheck(bar)->get_activeSelf() != needed)
            bar->SetActive(needed);
    }
    if (!IsNone(m_HorizontalScrollbar) && m_HorizontalScrollbarVisibility != ScrollbarVisibility::Permanent)
    {
        GameObject* const bar = m_HorizontalScrollbar->get_gameObject();
        const bool needed = get_hScrollingNeeded();
        if (NullCheck(bar)->get_activeSelf() != needed)
            bar->SetActive(needed);
    }
}

void ScrollRect::UpdateScrollbarLayout()
{
    // Each bar spans its side and leaves room for the other when that shows.
    if (m_VSliderExpand && !IsNone(m_HorizontalScrollbar))
    {
        RectTransform* const bar = m_HorizontalScrollbarRect;
        bar->set_anchorMin(Vector2{0.0f, bar->get_anchorMin().y});
        bar->set_anchorMax(Vector2{1.0f, bar->get_anchorMax().y});
        bar->set_anchoredPosition(Vector2{0.0f, bar->get_anchoredPosition().y});
        const float width = get_vScrollingNeeded() ? -(m_VSliderWidth + m_VerticalScrollbarSpacing) : 0.0f;
        bar->set_sizeDelta(Vector2{width, bar->get_sizeDelta().y});
    }
    if (m_HSliderExpand && !IsNone(m_VerticalScrollbar))
    {
        RectTransform* const bar = m_VerticalScrollbarRect;
        bar->set_anchorMin(Vector2{bar->get_anchorMin().x, 0.0f});
        bar->set_anchorMax(Vector2{bar->get_anchorMax().x, 1.0f});
        bar->set_anchoredPosition(Vector2{bar->get_anchoredPosition().x, 0.0f});
        const float height = get_hScrollingNeeded() ? -(m_HSliderHeight + m_HorizontalScrollbarSpacing) : 0.0f;
        bar->set_sizeDelta(Vector2{bar->get_sizeDelta().x, height});
    }
}

// Call this after anything that moves or resizes the view or content and before using either box.
// Without content, the content box stays empty.
void ScrollRect::UpdateBounds()
{
    m_ViewBounds = RectBounds(get_viewRect()->get_rect());
    m_ContentBounds = GetBounds();
    if (IsNone(m_Content))
        return;

    // Content smaller than the view counts as the view's size, grown away
    // from its pivot: it cannot scroll on that axis.
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 contentPosition = m_ContentBounds.get_center();
    const Vector3 viewSize = m_ViewBounds.get_size();
    const Vector2 pivot = m_Content->get_pivot();
    const Vector3 excess{viewSize.x - contentSize.x, viewSize.y - contentSize.y, viewSize.z - contentSize.z};
    if (excess.x > 0.0f)
    {
        // Shifting the centre keeps the edge at the pivot in place. Content 60 high in a view of
        // 100 has an excess of 40; on the y axis, a pivot of 1 lowers the centre by 20 and the top
        // edge stays where it was. A pivot of 0.5 leaves the centre alone.
        contentPosition.x -= excess.x * (pivot.x - 0.5f);
        contentSize.x = viewSize.x;
    }
    if (excess.y > 0.0f)
    {
        contentPosition.y -= excess.y * (pivot.y - 0.5f);
        contentSize.y = viewSize.y;
    }
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentPosition);
}

// Takes the content's world corners into the view's local space and encloses them, so scaled or
// rotated content is measured by the box around it.
Bounds ScrollRect::GetBounds()
{
    if (IsNone(m_Content))
        return Bounds{};
    m_Content->GetWorldCorners(m_Corners);
    const Matrix4x4 viewWorldToLocal = get_viewRect()->get_worldToLocalMatrix();
    // Starting from the opposite extremes lets the first corner replace both values.
    Vector3 minimum{FLT_MAX, FLT_MAX, FLT_MAX};
    Vector3 maximum{-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int32_t corner = 0; corner < 4; ++corner)
    {
        const Vector3 point = viewWorldToLocal.MultiplyPoint3x4(m_Corners->Data()[corner]);
        minimum = Vector3::Min(point, minimum);
        maximum = Vector3::Max(point, maximum);
    }
    Bounds bounds = Bounds::FromCenterSize(minimum, Vector3{0.0f, 0.0f, 0.0f});
    bounds.IncludePoint(maximum);
    return bounds;
}

// Returns the correction that would bring the content back within its limits after a move by
// delta, or zero if it still covers the view. With a view from -50 to 50 and content from -100 to
// 100, a delta of 70 puts the left edge at -30, so x is -20. Locked axes and unrestricted movement
// give zero.
Vector2 ScrollRect::CalculateOffset(const Vector2 delta)
{
    Vector2 offset = Vector2::get_zero();
    if (m_MovementType == MovementType::Unrestricted)
        return offset;

    Vector2 minimum{m_ContentBounds.get_min().x, m_ContentBounds.get_min().y};
    Vector2 maximum{m_ContentBounds.get_max().x, m_ContentBounds.get_max().y};
    const Vector3 viewMin = m_ViewBounds.get_min();
    const Vector3 viewMax = m_ViewBounds.get_max();
    if (m_Horizontal)
    {
        minimum.x += delta.x;
        maximum.x += delta.x;
        // At most one edge is corrected per axis. If both fall short, the left edge wins here and
        // the top edge wins on the vertical axis.
        if (minimum.x > viewMin.x)
            offset.x = viewMin.x - minimum.x;
        else if (maximum.x < viewMax.x)
            offset.x = viewMax.x - maximum.x;
    }
    if (m_Vertical)
    {
        minimum.y += delta.y;
        maximum.y += delta.y;
        if (maximum.y < viewMax.y)
            offset.y = viewMax.y - maximum.y;
        else if (minimum.y > viewMin.y)
            offset.y = viewMin.y - minimum.y;
    }
    return offset;
}

void ScrollRect::SetDirty()
{
    if (!IsActive())
        return;
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}

// Registering this element as well makes Rebuild run its pre-layout step, which refreshes the
// cached scrollbar data before the marked layout uses it.
void ScrollRect::SetDirtyCaching()
{
    if (!IsActive())
        return;
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    LayoutRebuilder::MarkLayoutForRebuild(get_rectTransform());
}
} // namespace DerozEngine::UI
