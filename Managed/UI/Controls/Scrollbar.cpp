/*
 * Turns a 0..1 value into the anchors of a handle inside its parent rect, and turns drags and
 * track presses back into that value. Drags and held presses go through Set, which clamps the
 * input, redraws through UpdateVisuals and fires the change event. UpdateVisuals and the drag code
 * depend on m_ContainerRect, which UpdateCachedReferences takes from the handle's parent, so that
 * has to run before either can have an effect. The press repeat is a coroutine that lives as long
 * as isPointerDownAndNotDragging stays true; a drag start or a release clears the flag.
 */
#include "Managed/UI/Controls/Scrollbar.h"

#include "Managed/UI/Controls/AxisControl.h"

#include <cmath>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Core/Coroutine.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::UI
{
void Scrollbar::Construct()
{
    m_Direction = Direction::LeftToRight;
    m_Value = 0.0f;
    m_Size = 0.2f;
    m_NumberOfSteps = 0;
    // Set calls Invoke on this event directly, so it must exist before a change is reported.
    m_OnValueChanged = ManagedNew<ScrollEvent>();
    m_OnValueChanged->Construct();
    m_Offset = Vector2::get_zero();
    isPointerDownAndNotDragging = false;
    Selectable::Construct();
}

void Scrollbar::set_handleRect(RectTransform* value)
{
    if (SetPropertyUtility::SetClass(m_HandleRect, value))
    {
        // The container has to be refreshed first, because UpdateVisuals returns early when there
        // is none.
        UpdateCachedReferences();
        UpdateVisuals();
    }
}

void Scrollbar::set_direction(const Direction value)
{
    if (SetPropertyUtility::SetStruct(m_Direction, value))
        UpdateVisuals();
}

float Scrollbar::get_value()
{
    // Fewer than two steps means continuous; the test also keeps the divisor below from being
    // zero.
    if (m_NumberOfSteps < 2)
        return m_Value;
    const float steps = static_cast<float>(m_NumberOfSteps - 1);
    // With 5 steps the divisor is 4: a stored 0.3 gives 1.2, rounds to 1 and reads as 0.25. The
    // stored value itself stays unrounded.
    return std::nearbyint(m_Value * steps) / steps;
}

void Scrollbar::set_size(const float value)
{
    // Clamping comes before the comparison, so asking for 1.5 when the size is already 1 counts as
    // no change. The value is left alone and no event fires.
    if (SetPropertyUtility::SetStruct(m_Size, Mathf::Clamp01(value)))
        UpdateVisuals();
}

void Scrollbar::set_numberOfSteps(const int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_NumberOfSteps, value))
    {
        // Feeding the stored value back in reports the new rounding: a continuous 0.3 switched to
        // 5 steps sends 0.25. When the reading equals the stored value Set returns early, for
        // example on going back to continuous, so the handle is redrawn separately below.
        Set(m_Value, true);
        UpdateVisuals();
    }
}

int32_t Scrollbar::get_axis() const
{
    return AxisControl::AxisOf(m_Direction);
}

bool Scrollbar::get_reverseValue() const
{
    return AxisControl::IsReversed(m_Direction);
}

void Scrollbar::Set(const float input, const bool sendCallback)
{
    // The stored value against the quantised reading: a new input in the
    // same step still reports that step.
    const float previous = m_Value;
    m_Value = Mathf::Clamp01(input);
    // With 5 steps and 0.3 stored, an input of 0.35 reads as 0.25, which differs from 0.3, so 0.25
    // is sent again. With 0.25 stored, an input of 0.3 also reads as 0.25 and ends here, though
    // 0.3 is now the stored value.
    if (previous == get_value())
        return;
    UpdateVisuals();
    if (sendCallback)
        m_OnValueChanged->Invoke(get_value());
}

// The handle's parent serves as the track. Without a handle or a parent the container becomes
// null, which turns off both drawing and dragging.
void Scrollbar::UpdateCachedReferences()
{
    if (!IsNone(m_HandleRect) && !IsNone(m_HandleRect->get_parent()))
        m_ContainerRect = m_HandleRect->get_parent()->GetComponent<RectTransform>();
    else
        m_ContainerRect = nullptr;
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    // Clamps the stored value without telling listeners. Set may return before drawing, hence the
    // explicit UpdateVisuals after it.
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    Selectable::OnRectTransformDimensionsChange();
    // An inactive scrollbar can skip this, since OnEnable redraws from the current state.
    if (IsActive())
        UpdateVisuals();
}

void Scrollbar::UpdateVisuals()
{
    m_Tracker.Clear();
    if (IsNone(m_ContainerRect))
        return;
    const int32_t axis = get_axis();
    Vector2 anchorMin = Vector2::get_zero();
    Vector2 anchorMax = Vector2::get_one();
    // The handle can travel over the part of the track it does not cover. For value 0.25 and size
    // 0.2 the movement is 0.25 * 0.8 = 0.2, giving anchors 0.2 to 0.4, or 0.6 to 0.8 when
    // reversed. The other axis keeps 0 to 1, so the handle's anchors span the track's full
    // thickness.
    const float movement = get_value() * (1.0f - m_Size);
    if (get_reverseValue())
    {
        AxisControl::SetAlong(anchorMin, axis, 1.0f - movement - m_Size);
        AxisControl::SetAlong(anchorMax, axis, 1.0f - movement);
    }
    else
    {
        AxisControl::SetAlong(anchorMin, axis, movement);
        AxisControl::SetAlong(anchorMax, axis, movement + m_Size);
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

// Shared by press, drag start and drag, and evaluated on each event, so a scrollbar that stops
// being interactable in mid-drag stops following the pointer.
bool Scrollbar::MayDrag(EventSystems::PointerEventData* eventData)
{
    return IsActive() && IsInteractable() &&
           eventData->get_button() == EventSystems::PointerEventData::InputButton::Left;
}

void Scrollbar::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    // Cleared before any early return, so that a drag start ends the press repeat even if the drag
    // itself is refused.
    isPointerDownAndNotDragging = false;
    if (!MayDrag(eventData) || IsNone(m_ContainerRect))
        return;
    // The offset from the handle's centre keeps the grabbed point under the pointer. It stays zero
    // when the drag starts off the handle, which then centres on the pointer.
    m_Offset = Vector2::get_zero();
    Vector2 localMousePos;
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(),
                                                           eventData->get_enterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->get_position(),
                                                                 eventData->get_pressEventCamera(), &localMousePos))
        m_Offset = localMousePos - m_HandleRect->get_rect().get_center();
}

void Scrollbar::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData) && !IsNone(m_ContainerRect))
        UpdateDrag(eventData);
}

void Scrollbar::UpdateDrag(EventSystems::PointerEventData* eventData)
{
    if (eventData->get_button() != EventSystems::PointerEventData::InputButton::Left || IsNone(m_ContainerRect))
        return;
    Vector2 localCursor;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(m_ContainerRect, eventData->get_position(),
                                                                  eventData->get_pressEventCamera(), &localCursor))
        return;
    const Rect containerRect = m_ContainerRect->get_rect();
    // Size minus sizeDelta is the span of the handle's anchors, so taking off half of it moves
    // from the handle's centre to its low corner, measured from the track's low corner. On a 200
    // long track with size 0.2 and no offset, a pointer at 100 gives 100 - 20 = 80, and 80 / 160
    // sets 0.5.
    const Vector2 handleCorner = localCursor - m_Offset - containerRect.get_position() -
                                 (m_HandleRect->get_rect().get_size() - m_HandleRect->get_sizeDelta()) * 0.5f;
    const float parentSize = get_axis() == 0 ? containerRect.get_width() : containerRect.get_height();
    const float remainingSize = parentSize * (1.0f - m_Size);
    // A handle that fills the track has nowhere to go, and the divisions below would be by zero.
    if (remainingSize <= 0.0f)
        return;
    switch (m_Direction)
    {
    case Direction::LeftToRight:
        Set(handleCorner.x / remainingSize);
        break;
    case Direction::RightToLeft:
        Set(1.0f - handleCorner.x / remainingSize);
        break;
    case Direction::BottomToTop:
        Set(handleCorner.y / remainingSize);
        break;
    case Direction::TopToBottom:
        Set(1.0f - handleCorner.y / remainingSize);
        break;
    }
}

void Scrollbar::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Selectable::OnPointerDown(eventData);
    // The flag must be set before the coroutine starts, because its loop tests it on entry.
    isPointerDownAndNotDragging = true;
    m_PointerDownRepeat = StartCoroutine(ClickRepeat(eventData));
}

// Runs one pass per frame and reads the pointer position again each time. Once the handle lies
// under the pointer the passes do nothing, but the loop goes on until the flag is cleared.
ManagedIterator Scrollbar::ClickRepeat(EventSystems::PointerEventData* eventData)
{
    while (isPointerDownAndNotDragging)
    {
        Vector2 localMousePos;
        if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventData->get_position(),
                                                                eventData->get_enterEventCamera()) &&
            RectTransformUtility::ScreenPointToLocalPointInRectangle(m_HandleRect, eventData->get_position(),
                                                                     eventData->get_pressEventCamera(), &localMousePos))
        {
            const float axisCoordinate = AxisControl::Along(localMousePos, get_axis());
            // The point is in the handle's own space, so its sign tells the side of the handle's
            // pivot. Set clamps a step that would pass either end.
            if (axisCoordinate < 0.0f)
                Set(get_value() - m_Size);
            else
                Set(get_value() + m_Size);
        }
        co_yield static_cast<System::Object*>(ManagedNew<WaitForEndOfFrame>());
    }
    if (m_PointerDownRepeat != nullptr)
        StopCoroutine(m_PointerDownRepeat);
}

void Scrollbar::OnPointerUp(EventSystems::PointerEventData* eventData)
{
    Selectable::OnPointerUp(eventData);
    // Not limited to the left button, unlike the base method's handling: any release ends the
    // repeat.
    isPointerDownAndNotDragging = false;
}

void Scrollbar::OnMove(EventSystems::AxisEventData* eventData)
{
    AxisControl::Move(this, eventData);
}

Selectable* Scrollbar::FindSelectableOnLeft()
{
    // The last argument is the axis of the move, 0 for left and right and 1 for up and down. A
    // null result means no neighbour in that direction.
    return AxisControl::KeepsAxis(m_Navigation, get_axis(), 0) ? nullptr : Selectable::FindSelectableOnLeft();
}

Selectable* Scrollbar::FindSelectableOnRight()
{
    return AxisControl::KeepsAxis(m_Navigation, get_axis(), 0) ? nullptr : Selectable::FindSelectableOnRight();
}

Selectable* Scrollbar::FindSelectableOnUp()
{
    return AxisControl::KeepsAxis(m_Navigation, get_axis(), 1) ? nullptr : Selectable::FindSelectableOnUp();
}

Selectable* Scrollbar::FindSelectableOnDown()
{
    return AxisControl::KeepsAxis(m_Navigation, get_axis(), 1) ? nullptr : Selectable::FindSelectableOnDown();
}

void Scrollbar::OnInitializePotentialDrag(EventSystems::PointerEventData* eventData)
{
    // Without a threshold the handle follows the pointer from its first movement.
    eventData->set_useDragThreshold(false);
}

void Scrollbar::SetDirection(const Direction direction, const bool includeRectLayouts)
{
    AxisControl::ChangeDirection(this, direction, includeRectLayouts);
}
} // namespace DerozEngine::UI
