/*
 * Turns polled input into UI events. Each Process call serves the selected object first, with
 * update, move, then submit or cancel, and afterwards the pointers, with touch ahead of the mouse.
 * A used event stops the navigation steps after it but not the pointer handling. UpdateModule
 * records the two mouse positions that ShouldActivateModule compares, and ActivateModule makes
 * them equal again.
 */
#include "Managed/UI/EventSystem/StandaloneInputModule.h"

#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::EventSystems
{
using UI::IsNone;
using UI::SameObject;

void StandaloneInputModule::Construct()
{
    PointerInputModule::Construct();
    m_HorizontalAxis = System::String::NewUtf8(kHorizontalAxisName);
    m_VerticalAxis = System::String::NewUtf8(kVerticalAxisName);
    m_SubmitButton = System::String::NewUtf8(kSubmitButtonName);
    m_CancelButton = System::String::NewUtf8(kCancelButtonName);
    // Ten actions per second means 0.1 s between repeated moves; the delay of 0.5 s applies once,
    // before the first repeat in a held direction.
    m_InputActionsPerSecond = 10.0f;
    m_RepeatDelay = 0.5f;
}

void StandaloneInputModule::UpdateModule()
{
    // The old position is saved before the new one is read; in the other order the two would
    // always match and mouse motion would go unnoticed.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition();
}

bool StandaloneInputModule::IsModuleSupported()
{
    return m_ForceModuleActive || Input::get_mousePresent() || Input::get_touchSupported();
}

bool StandaloneInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    // One sign of input is enough. The axes are compared with a tolerance, but mouse motion has
    // none: a shift of (1, 0) gives a squared length of 1 and counts.
    return m_ForceModuleActive || Input::GetButtonDown(m_SubmitButton) || Input::GetButtonDown(m_CancelButton) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_HorizontalAxis), 0.0f) ||
           !Mathf::Approximately(Input::GetAxisRaw(m_VerticalAxis), 0.0f) ||
           (m_MousePosition - m_LastMousePosition).get_sqrMagnitude() > 0.0f || Input::GetMouseButtonDown(0) ||
           Input::get_touchCount() > 0;
}

void StandaloneInputModule::ActivateModule()
{
    PointerInputModule::ActivateModule();
    // Both positions start out equal, so motion from before the activation is not taken for new
    // motion.
    m_MousePosition = MousePosition();
    m_LastMousePosition = m_MousePosition;

    EventSystem* const eventSystem = NullCheck(get_eventSystem());
    // An existing selection is kept; the event system's first selected object is only the
    // fallback.
    GameObject* toSelect = eventSystem->get_currentSelectedGameObject();
    if (IsNone(toSelect))
        toSelect = eventSystem->get_firstSelectedGameObject();
    eventSystem->SetSelectedGameObject(toSelect, GetBaseEventData());
}

void StandaloneInputModule::DeactivateModule()
{
    PointerInputModule::DeactivateModule();
    ClearSelection();
}

void StandaloneInputModule::Process()
{
    // The update event goes out even when navigation events are turned off. If it is used, both
    // move and submit are skipped; if the move is used, only submit is.
    bool usedEvent = SendUpdateEventToSelectedObject();
    if (NullCheck(get_eventSystem())->get_sendNavigationEvents())
    {
        if (!usedEvent)
            usedEvent = SendMoveEventToSelectedObject();
        if (!usedEvent)
            SendSubmitEventToSelectedObject();
    }
    // The mouse is read only when no direct touch was processed, so a platform that mirrors
    // touches as mouse input does not get the same press handled twice.
    if (!ProcessTouchEvents())
        ProcessMouseEvent();
}

bool StandaloneInputModule::ProcessTouchEvents()
{
    return ProcessEveryTouch();
}

void StandaloneInputModule::ProcessMouseEvent()
{
    ProcessMouseEvent(0);
}

void StandaloneInputModule::ProcessMouseEvent(const int32_t id)
{
    MouseState* const mouseData = GetMousePointerEventData(id);
    MouseButtonEventData* const leftButtonData = mouseData->GetButtonState(InputButton::Left)->m_EventData;

    // The press step comes before the drag step: it sets up the drag that ProcessDrag works on,
    // and a release ends the drag before ProcessDrag could send another event for it.
    ProcessMousePress(leftButtonData);
    ProcessMove(leftButtonData->buttonData);
    ProcessDrag(leftButtonData->buttonData);

    // Only the left record gets enter and exit events.
    MouseButtonEventData* const rightButtonData = mouseData->GetButtonState(InputButton::Right)->m_EventData;
    ProcessMousePress(rightButtonData);
    ProcessDrag(rightButtonData->buttonData);
    MouseButtonEventData* const middleButtonData = mouseData->GetButtonState(InputButton::Middle)->m_EventData;
    ProcessMousePress(middleButtonData);
    ProcessDrag(middleButtonData->buttonData);

    PointerEventData* const left = leftButtonData->buttonData;
    // The squared length covers both axes, so sideways scrolling counts too. Scrolling is taken
    // from the left record alone, which gives one scroll event per frame instead of one per
    // button.
    if (!Mathf::Approximately(left->scrollDelta.get_sqrMagnitude(), 0.0f))
    {
        GameObject* const scrollHandler =
            ExecuteEvents::GetEventHandler<IScrollHandler>(left->pointerCurrentRaycast.m_GameObject);
        ExecuteEvents::ExecuteHierarchy(scrollHandler, left, ExecuteEvents::get_scrollHandler());
    }
}

void StandaloneInputModule::ProcessMousePress(MouseButtonEventData* data)
{
    PointerEventData* const pointer = NullCheck(NullCheck(data)->buttonData);
    GameObject* const currentOverGo = pointer->pointerCurrentRaycast.m_GameObject;
    // The press and release tests are independent, so a button that went down and up within one
    // frame gets both, press first.
    if (data->PressedThisFrame())
        PressPointer(pointer, currentOverGo, false);
    if (!data->ReleasedThisFrame())
        return;

    ReleasePress(pointer, currentOverGo);
    // An object that ignored the pointer while another was pressed now gets
    // its enter.
    if (!DerozEngine::Object::op_Equality(currentOverGo, pointer->pointerEnter))
    {
        // Going through null makes this a full exit followed by a full enter, instead of a direct
        // change from one object to the other.
        HandlePointerExitAndEnter(pointer, nullptr);
        HandlePointerExitAndEnter(pointer, currentOverGo);
    }
}

bool StandaloneInputModule::SendUpdateEventToSelectedObject()
{
    EventSystem* const eventSystem = NullCheck(get_eventSystem());
    if (IsNone(eventSystem->get_currentSelectedGameObject()))
        return false;
    BaseEventData* const data = GetBaseEventData();
    ExecuteEvents::Execute(eventSystem->get_currentSelectedGameObject(), data,
                           ExecuteEvents::get_updateSelectedHandler());
    // The answer is whether a handler marked the data as used, not whether a handler was found.
    return data->get_used();
}

bool StandaloneInputModule::SendSubmitEventToSelectedObject()
{
    EventSystem* const eventSystem = NullCheck(get_eventSystem());
    if (IsNone(eventSystem->get_currentSelectedGameObject()))
        return false;
    BaseEventData* const data = GetBaseEventData();
    // Submit and cancel in the same frame are both sent, in that order and with the same data. The
    // selection is read again for cancel, since the submit handler may have changed it.
    if (Input::GetButtonDown(m_SubmitButton))
        ExecuteEvents::Execute(eventSystem->get_currentSelectedGameObject(), data, ExecuteEvents::get_submitHandler());
    if (Input::GetButtonDown(m_CancelButton))
        ExecuteEvents::Execute(eventSystem->get_currentSelectedGameObject(), data, ExecuteEvents::get_cancelHandler());
    return data->get_used();
}

Vector2 StandaloneInputModule::GetRawMoveVector()
{
    Vector2 move{Input::GetAxisRaw(m_HorizontalAxis), Input::GetAxisRaw(m_VerticalAxis)};
    // A fresh press counts as a full step.
    if (Input::GetButtonDown(m_HorizontalAxis))
        move.x = move.x < 0.0f ? -1.0f : (move.x > 0.0f ? 1.0f : 0.0f);
    // The sign replaces the raw value: 0.3 becomes 1 and -0.2 becomes -1. An axis at exactly 0
    // stays 0 although its button went down, as when opposite keys cancel out.
    if (Input::GetButtonDown(m_VerticalAxis))
        move.y = move.y < 0.0f ? -1.0f : (move.y > 0.0f ? 1.0f : 0.0f);
    return move;
}

bool StandaloneInputModule::SendMoveEventToSelectedObject()
{
    // Unscaled time keeps the repeat timing running while the game's time scale is zero.
    const float time = Time::get_unscaledTime();
    const Vector2 movement = GetRawMoveVector();
    if (Mathf::Approximately(movement.x, 0.0f) && Mathf::Approximately(movement.y, 0.0f))
    {
        // Letting go clears the count, so the next move is not held to the longer repeat delay.
        m_ConsecutiveMoveCount = 0;
        return false;
    }

    bool allow = Input::GetButtonDown(m_HorizontalAxis) || Input::GetButtonDown(m_VerticalAxis);
    // A positive dot product means less than 90 degrees apart: (1, 0) after (1, 1) gives 1 and is
    // similar, while (0, 1) after (1, 0) gives 0 and is a new direction.
    const bool similarDir = Vector2::Dot(movement, m_LastMoveVector) > 0.0f;
    if (!allow)
    {
        // With the defaults, a held direction that first moved at 2.0 s repeats once the time is
        // past 2.5 s, and from then on after every further 0.1 s. A new direction waits only the
        // 0.1 s, and a fresh button press skips both waits.
        if (similarDir && m_ConsecutiveMoveCount == 1)
            allow = time > m_PrevActionTime + m_RepeatDelay;
        else
            allow = time > m_PrevActionTime + 1.0f / m_InputActionsPerSecond;
    }
    if (!allow)
        return false;

    AxisEventData* const axisEventData = GetAxisEventData(movement.x, movement.y, kDefaultMoveDeadZone);
    if (axisEventData->get_moveDir() != MoveDirection::None)
    {
        ExecuteEvents::Execute(NullCheck(get_eventSystem())->get_currentSelectedGameObject(), axisEventData,
                               ExecuteEvents::get_moveHandler());
        // A new direction restarts the count, which the increment then brings to 1, so its first
        // repeat waits for the longer delay.
        if (!similarDir)
            m_ConsecutiveMoveCount = 0;
        ++m_ConsecutiveMoveCount;
        m_PrevActionTime = time;
        m_LastMoveVector = movement;
    }
    else
        m_ConsecutiveMoveCount = 0;
    return axisEventData->get_used();
}
} // namespace DerozEngine::EventSystems
