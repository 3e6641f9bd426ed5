#pragma once

#include <cstdint>

#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/UIObjectChecks.h"

// What the slider and the scrollbar share: a value along one axis of their
// rect, moves that step the value along that axis, and the direction change
// that can flip the rect's layout with it.
namespace DerozEngine::UI::AxisControl
{
// Axis 0 is x, 1 is y.
inline float Along(const Vector2 v, const int32_t axis)
{
    return axis == 0 ? v.x : v.y;
}

inline void SetAlong(Vector2& v, const int32_t axis, const float value)
{
    (axis == 0 ? v.x : v.y) = value;
}

// Left-to-right and right-to-left run along x; the second and fourth of the
// four directions run reversed.
template <class Direction>
int32_t AxisOf(const Direction direction)
{
    return static_cast<int32_t>(direction) < 2 ? 0 : 1;
}

template <class Direction>
bool IsReversed(const Direction direction)
{
    return static_cast<int32_t>(direction) == 1 || static_cast<int32_t>(direction) == 3;
}

// Automatic navigation leaves the control's own axis to its value.
inline bool KeepsAxis(const Navigation& navigation, const int32_t ownAxis, const int32_t moveAxis)
{
    return navigation.m_Mode == Navigation::Mode::Automatic && ownAxis == moveAxis;
}

// A move along the control's axis with no neighbour on that side steps its
// value (the step sent through Set); any other move navigates.
template <class Control>
void Move(Control* control, EventSystems::AxisEventData* eventData)
{
    if (!control->IsActive() || !control->IsInteractable())
    {
        control->Selectable::OnMove(eventData);
        return;
    }
    const bool horizontal = control->get_axis() == 0;
    // +1 where the value grows in the move's direction, -1 where it shrinks.
    const float sign = control->get_reverseValue() ? -1.0f : 1.0f;
    bool alongAxis = false;
    Selectable* neighbour = nullptr;
    float towards = 0.0f;
    switch (eventData->get_moveDir())
    {
    case EventSystems::MoveDirection::Left:
        alongAxis = horizontal;
        towards = -sign;
        if (alongAxis)
            neighbour = control->FindSelectableOnLeft();
        break;
    case EventSystems::MoveDirection::Right:
        alongAxis = horizontal;
        towards = sign;
        if (alongAxis)
            neighbour = control->FindSelectableOnRight();
        break;
    case EventSystems::MoveDirection::Up:
        alongAxis = !horizontal;
        towards = sign;
        if (alongAxis)
            neighbour = control->FindSelectableOnUp();
        break;
    case EventSystems::MoveDirection::Down:
        alongAxis = !horizontal;
        towards = -sign;
        if (alongAxis)
            neighbour = control->FindSelectableOnDown();
        break;
    case EventSystems::MoveDirection::None:
        return;
    }
    if (alongAxis && IsNone(neighbour))
        control->Set(control->get_value() + towards * control->get_stepSize());
    else
        control->Selectable::OnMove(eventData);
}

// Sets the direction; with the layouts, flips the control's rect axes when
// the axis changed, then its layout on the new axis when the reversal did.
template <class Control, class Direction>
void ChangeDirection(Control* control, const Direction direction, const bool includeRectLayouts)
{
    const int32_t oldAxis = control->get_axis();
    const bool oldReverse = control->get_reverseValue();
    control->set_direction(direction);
    if (!includeRectLayouts)
        return;
    RectTransform* const rect = dynamic_cast<RectTransform*>(control->get_transform());
    if (control->get_axis() != oldAxis)
        RectTransformUtility::FlipLayoutAxes(rect, true, true);
    if (control->get_reverseValue() != oldReverse)
        RectTransformUtility::FlipLayoutOnAxis(rect, control->get_axis(), true, true);
}
} // namespace DerozEngine::UI::AxisControl
