/*
 * Drives UI events from touches, or from the left mouse button when the device has no touch
 * support. UpdateModule records the pointer's movement, ShouldActivateModule uses it to decide
 * whether this module should take over, and Process then picks real or faked touches. Both
 * positions are shared between the first two, so the activation test relies on UpdateModule having
 * run.
 */
#include "Managed/UI/EventSystem/TouchInputModule.h"

#include <string>

#include "Managed/Engine/Input/Input.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::EventSystems
{
void TouchInputModule::UpdateModule()
{
    // The old position must be saved before the new one is read, or the movement would come out as
    // zero.
    m_LastMousePosition = m_MousePosition;
    m_MousePosition = MousePosition();
}

bool TouchInputModule::IsModuleSupported()
{
    return m_ForceModuleActive || Input::get_touchSupported();
}

bool TouchInputModule::UseFakeInput()
{
    return !Input::get_touchSupported();
}

bool TouchInputModule::ShouldActivateModule()
{
    if (!BaseInputModule::ShouldActivateModule())
        return false;
    if (m_ForceModuleActive)
        return true;
    // A click or any movement activates: from (100, 50) to (103, 54) the squared length is 9 + 16
    // = 25, above zero.
    if (UseFakeInput())
        return Input::GetMouseButtonDown(0) || (m_MousePosition - m_LastMousePosition).get_sqrMagnitude() > 0.0f;
    return Input::get_touchCount() > 0;
}

void TouchInputModule::DeactivateModule()
{
    PointerInputModule::DeactivateModule();
    ClearSelection();
}

void TouchInputModule::Process()
{
    if (UseFakeInput())
        FakeTouches();
    else
        ProcessEveryTouch();
}

void TouchInputModule::FakeTouches()
{
    MouseButtonEventData* const leftButtonData =
        GetMousePointerEventData(0)->GetButtonState(InputButton::Left)->m_EventData;
    PointerEventData* const pointer = leftButtonData->buttonData;
    // A touch has no earlier position when it lands, so a press starts without movement.
    if (leftButtonData->PressedThisFrame())
        pointer->delta = Vector2{0.0f, 0.0f};
    ProcessTouchPress(pointer, leftButtonData->PressedThisFrame(), leftButtonData->ReleasedThisFrame());
    // The button is no longer held in the frame of its release, so that frame gets neither move
    // nor drag.
    if (Input::GetMouseButton(0))
    {
        ProcessMove(pointer);
        ProcessDrag(pointer);
    }
}

System::String* TouchInputModule::ToString()
{
    std::string text = UseFakeInput() ? "Input: faked" : "Input: touch";
    text += "\n";
    if (UseFakeInput())
    {
        PointerEventData* const left = GetLastPointerEventData(kMouseLeftId);
        if (left != nullptr)
            AppendManagedText(text, left->ToString());
    }
    else
    {
        for (int32_t index = 0; index < m_PointerData->get_Count(); ++index)
        {
            PointerEventData* const pointer = m_PointerData->get_Item(index);
            text += "Pointer: " + std::to_string(pointer->pointerId) + "\n";
            AppendManagedText(text, pointer->ToString());
            text += "\n";
        }
    }
    return System::String::NewUtf8(text.c_str());
}
} // namespace DerozEngine::EventSystems
