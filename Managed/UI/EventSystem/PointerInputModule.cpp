/*
 * Turns touches and mouse buttons into pointer records and sends the press, click, drag and drop
 * events that follow from them. m_PointerData holds one record per active pointer id, and
 * m_ReleasedPointerData keeps removed ones so that click counts carry over. For touches,
 * ProcessEveryTouch runs the whole path: refill the record, raycast, press or release, then move
 * and drag, or removal. For the mouse, GetMousePointerEventData refills three records and returns
 * them with their button states in the shared m_MouseState. The raycast must come before press and
 * move handling, which read pointerCurrentRaycast.
 */
#include "Managed/UI/EventSystem/PointerInputModule.h"

#include <string>

#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::EventSystems
{
using UI::IsNone;
using UI::SameObject;

// PressedAndReleased satisfies this and ReleasedThisFrame alike, so a click that fits within one
// frame is handled as a press and as a release.
bool PointerInputModule::MouseButtonEventData::PressedThisFrame() const
{
    return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
}

bool PointerInputModule::MouseButtonEventData::ReleasedThisFrame() const
{
    return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
}

void PointerInputModule::ButtonState::Construct()
{
    m_Button = InputButton::Left;
}

void PointerInputModule::MouseState::Construct()
{
    m_TrackedButtons = ManagedNew<ButtonList>();
    m_TrackedButtons->Construct();
}

bool PointerInputModule::MouseState::AnyPressesThisFrame()
{
    for (int32_t index = 0; index < m_TrackedButtons->get_Count(); ++index)
    {
        if (m_TrackedButtons->get_Item(index)->m_EventData->PressedThisFrame())
            return true;
    }
    return false;
}

bool PointerInputModule::MouseState::AnyReleasesThisFrame()
{
    for (int32_t index = 0; index < m_TrackedButtons->get_Count(); ++index)
    {
        if (m_TrackedButtons->get_Item(index)->m_EventData->ReleasedThisFrame())
            return true;
    }
    return false;
}

// Finds the button's entry or adds one on first request, so the result is not null and the list
// holds one entry per button. A new entry has no record in buttonData until SetButtonState stores
// one.
PointerInputModule::ButtonState* PointerInputModule::MouseState::GetButtonState(const InputButton button)
{
    for (int32_t index = 0; index < m_TrackedButtons->get_Count(); ++index)
    {
        ButtonState* const tracked = m_TrackedButtons->get_Item(index);
        if (tracked->m_Button == button)
            return tracked;
    }
    ButtonState* const created = ManagedNew<ButtonState>();
    created->Construct();
    created->m_Button = button;
    created->m_EventData = ManagedNew<MouseButtonEventData>();
    m_TrackedButtons->Add(created);
    return created;
}

void PointerInputModule::MouseState::SetButtonState(const InputButton button, const FramePressState stateForMouseButton,
                                                    PointerEventData* data)
{
    MouseButtonEventData* const eventData = GetButtonState(button)->m_EventData;
    eventData->buttonState = stateForMouseButton;
    // Keeps a reference to the live record, so later changes to it show through the mouse state.
    eventData->buttonData = data;
}

void PointerInputModule::Construct()
{
    BaseInputModule::Construct();
    m_PointerData = ManagedNew<PointerList>();
    m_PointerData->Construct();
    m_MouseState = ManagedNew<MouseState>();
    m_MouseState->Construct();
    m_ReleasedPointerData = ManagedNew<PointerList>();
    m_ReleasedPointerData->Construct();
}

int32_t PointerInputModule::IndexOfPointer(const int32_t id) const
{
    for (int32_t index = 0; index < m_PointerData->get_Count(); ++index)
    {
        if (m_PointerData->get_Item(index)->pointerId == id)
            return index;
    }
    return -1;
}

// True means only that a record was created. False covers both a record found and, with create
// off, none found, so callers must look at data to tell these apart.
bool PointerInputModule::GetPointerData(const int32_t id, PointerEventData*& data, const bool create)
{
    const int32_t index = IndexOfPointer(id);
    if (index >= 0)
    {
        data = m_PointerData->get_Item(index);
        return false;
    }
    if (!create)
    {
        data = nullptr;
        return false;
    }
    data = PointerEventData::New(get_eventSystem());
    data->pointerId = id;
    // Must follow the id assignment, since the history is looked up by pointerId.
    TakeClickHistory(data);
    m_PointerData->Add(data);
    return true;
}

// Moves a record from the active to the released list. A pointer that is not active changes
// neither list.
void PointerInputModule::RemovePointerData(PointerEventData* data)
{
    const int32_t index = IndexOfPointer(NullCheck(data)->pointerId);
    if (index < 0)
        return;
    m_PointerData->RemoveAt(index);

    // Kept so that the pointer's next record continues its click count.
    for (int32_t released = 0; released < m_ReleasedPointerData->get_Count(); ++released)
    {
        if (m_ReleasedPointerData->get_Item(released)->pointerId == data->pointerId)
        {
            // Replacing the entry with the same id keeps one record per id, so the list does not
            // grow with each tap of the same finger.
            m_ReleasedPointerData->set_Item(released, data);
            return;
        }
    }
    m_ReleasedPointerData->Add(data);
}

// Copies the click fields from the released record with the same id and then drops that record.
// This lets a second tap count up: lifting the finger removed its record, and the new one would
// otherwise know nothing of the first tap. Without a match the new record stays as it was.
void PointerInputModule::TakeClickHistory(PointerEventData* data)
{
    for (int32_t index = 0; index < m_ReleasedPointerData->get_Count(); ++index)
    {
        PointerEventData* const released = m_ReleasedPointerData->get_Item(index);
        if (released->pointerId != data->pointerId)
            continue;
        data->lastPress = released->lastPress;
        data->clickTime = released->clickTime;
        data->clickCount = released->clickCount;
        // Removing inside the loop is fine because the method returns at once and does not use the
        // shifted indices.
        m_ReleasedPointerData->RemoveAt(index);
        return;
    }
}

RaycastResult PointerInputModule::RaycastPointer(PointerEventData* pointer)
{
    NullCheck(get_eventSystem())->RaycastAll(pointer, m_RaycastResultCache);
    // The hit is copied out before the clear, which leaves the shared cache empty for the next
    // pointer.
    const RaycastResult first = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache->Clear();
    return first;
}

// Refills the touch's record, creating it if needed, and reports whether the touch starts or ends
// in this frame. Both can be true at once, for instance when a finger is first seen in its Ended
// phase.
PointerEventData* PointerInputModule::GetTouchPointerEventData(const Touch input, bool& pressed, bool& released)
{
    PointerEventData* pointer = nullptr;
    const bool created = GetPointerData(input.fingerId(), pointer, true);
    pointer->Reset();

    // A new record counts as a press whatever the phase, so a touch whose Began phase was not seen
    // still gets its press handling.
    pressed = created || input.phase() == TouchPhase::Began;
    released = input.phase() == TouchPhase::Canceled || input.phase() == TouchPhase::Ended;
    if (created)
        pointer->position = input.position();
    // Needs the old position, so it comes before the assignment below: from (100, 50) to (104, 53)
    // the delta is (4, 3). A press gets zero, so that no jump from an earlier position looks like
    // movement.
    pointer->delta = pressed ? Vector2{0.0f, 0.0f} : input.position() - pointer->position;
    pointer->position = input.position();
    pointer->button = InputButton::Left;
    // Comes after the position update because the raycast reads the record's position.
    pointer->pointerCurrentRaycast = RaycastPointer(pointer);
    return pointer;
}

// Copies what the buttons of one mouse share: position, movement, scroll and hover. Press, drag
// and click state is left alone, since each button keeps its own.
void PointerInputModule::CopyFromTo(PointerEventData* from, PointerEventData* to)
{
    NullCheck(to)->position = NullCheck(from)->position;
    to->delta = from->delta;
    to->scrollDelta = from->scrollDelta;
    to->pointerCurrentRaycast = from->pointerCurrentRaycast;
    to->pointerEnter = from->pointerEnter;
}

PointerInputModule::FramePressState PointerInputModule::StateForMouseButton(const int32_t buttonId)
{
    const bool pressed = Input::GetMouseButtonDown(buttonId);
    const bool released = Input::GetMouseButtonUp(buttonId);
    // Tested first, or a press and release in the same frame would be reported as Pressed and the
    // release lost.
    if (pressed && released)
        return FramePressState::PressedAndReleased;
    if (pressed)
        return FramePressState::Pressed;
    if (released)
        return FramePressState::Released;
    return FramePressState::NotChanged;
}

PointerInputModule::MouseState* PointerInputModule::GetMousePointerEventData()
{
    return GetMousePointerEventData(0);
}

Vector2 PointerInputModule::MousePosition()
{
    const Vector3 position = Input::get_mousePosition();
    return Vector2{position.x, position.y};
}

// The argument is unused. The result is the one m_MouseState, overwritten by the next call, so
// callers should not keep it as a snapshot.
PointerInputModule::MouseState* PointerInputModule::GetMousePointerEventData(int32_t)
{
    PointerEventData* left = nullptr;
    const bool created = GetPointerData(kMouseLeftId, left, true);
    left->Reset();

    const Vector2 position = MousePosition();
    // Makes the first delta zero instead of the distance from the origin.
    if (created)
        left->position = position;
    left->delta = position - left->position;
    left->position = position;
    left->scrollDelta = Input::get_mouseScrollDelta();
    left->button = InputButton::Left;
    left->pointerCurrentRaycast = RaycastPointer(left);

    // The right and middle records follow the left one; they are neither
    // reset nor raycast themselves.
    PointerEventData* right = nullptr;
    GetPointerData(kMouseRightId, right, true);
    CopyFromTo(left, right);
    right->button = InputButton::Right;
    PointerEventData* middle = nullptr;
    GetPointerData(kMouseMiddleId, middle, true);
    CopyFromTo(left, middle);
    middle->button = InputButton::Middle;

    // The states are read and stored after the three records are filled, so each entry pairs this
    // frame's button state with this frame's position and hit.
    m_MouseState->SetButtonState(InputButton::Left, StateForMouseButton(0), left);
    m_MouseState->SetButtonState(InputButton::Right, StateForMouseButton(1), right);
    m_MouseState->SetButtonState(InputButton::Middle, StateForMouseButton(2), middle);
    return m_MouseState;
}

// Never creates a record: an id that is not active gives null.
PointerEventData* PointerInputModule::GetLastPointerEventData(const int32_t id)
{
    PointerEventData* data = nullptr;
    GetPointerData(id, data, false);
    return data;
}

bool PointerInputModule::ShouldStartDrag(const Vector2 pressPos, const Vector2 currentPos, const float threshold,
                                         const bool useDragThreshold)
{
    if (!useDragThreshold)
        return true;
    // Compares squares and so needs no root. With a threshold of 10, a move of (6, 8) gives 36 +
    // 64 = 100 and starts the drag, while (6, 7) gives 85 and does not.
    return (pressPos - currentPos).get_sqrMagnitude() >= threshold * threshold;
}

void PointerInputModule::ProcessMove(PointerEventData* pointerEvent)
{
    HandlePointerExitAndEnter(pointerEvent, NullCheck(pointerEvent)->pointerCurrentRaycast.m_GameObject);
}

// Starts a drag once the pointer has moved far enough and then sends a drag event for each frame
// with movement. The frame that begins the drag also sends the first drag event, as the second
// block runs right after the first.
void PointerInputModule::ProcessDrag(PointerEventData* pointerEvent)
{
    PointerEventData* const pointer = NullCheck(pointerEvent);
    // A pointer at rest gets neither a begin nor a drag event, even when the threshold is off.
    if (pointer->delta.get_sqrMagnitude() == 0.0f)
        return;

    if (!IsNone(pointer->pointerDrag) && !pointer->dragging &&
        ShouldStartDrag(pointer->pressPosition, pointer->position,
                        static_cast<float>(NullCheck(get_eventSystem())->get_pixelDragThreshold()),
                        pointer->useDragThreshold))
    {
        ExecuteEvents::Execute(pointer->pointerDrag, pointer, ExecuteEvents::get_beginDragHandler());
        pointer->dragging = true;
    }

    // pointerDrag is tested again because the begin handler was handed the record and may have
    // cleared it.
    if (pointer->dragging && !IsNone(pointer->pointerDrag))
    {
        // When the dragged object is not the pressed one, the press ends here with a pointer-up.
        // Clearing eligibleForClick keeps ReleasePress from sending a click when the drag ends.
        if (!SameObject(pointer->m_PointerPress, pointer->pointerDrag))
        {
            ExecuteEvents::Execute(pointer->m_PointerPress, pointer, ExecuteEvents::get_pointerUpHandler());
            pointer->eligibleForClick = false;
            pointer->set_pointerPress(nullptr);
            pointer->rawPointerPress = nullptr;
        }
        ExecuteEvents::Execute(pointer->pointerDrag, pointer, ExecuteEvents::get_dragHandler());
    }
}

bool PointerInputModule::IsPointerOverGameObject(const int32_t pointerId)
{
    PointerEventData* const last = GetLastPointerEventData(pointerId);
    return last != nullptr && !IsNone(last->pointerEnter);
}

// Ends hovering for each active pointer, forgets the pointers and their click history, and clears
// the event system's selection. The exits must come before the list is cleared, as they need its
// records.
void PointerInputModule::ClearSelection()
{
    BaseEventData* const baseEventData = GetBaseEventData();
    for (int32_t index = 0; index < m_PointerData->get_Count(); ++index)
        HandlePointerExitAndEnter(m_PointerData->get_Item(index), nullptr);
    m_PointerData->Clear();
    m_ReleasedPointerData->Clear();
    NullCheck(get_eventSystem())->SetSelectedGameObject(nullptr, baseEventData);
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData* pointerEvent)
{
    GameObject* const selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
    EventSystem* const eventSystem = NullCheck(get_eventSystem());
    // Only clears the selection and does not select selectHandler. If the handler under the press
    // is already the selected object, the selection stays.
    if (!SameObject(selectHandler, eventSystem->get_currentSelectedGameObject()))
        eventSystem->SetSelectedGameObject(nullptr, pointerEvent);
}

// Starts a press on currentOverGo. The order matters: press state is reset first, then selection,
// enter and pointer-down are handled, and the click count is worked out before the pressed object
// is stored.
void PointerInputModule::PressPointer(PointerEventData* pointerEvent, GameObject* currentOverGo, const bool enterFirst)
{
    PointerEventData* const pointer = pointerEvent;
    pointer->eligibleForClick = true;
    pointer->delta = Vector2{0.0f, 0.0f};
    pointer->dragging = false;
    // Set before any handler runs, so a handler that turns the threshold off is still respected
    // when ProcessDrag reads it.
    pointer->useDragThreshold = true;
    pointer->pressPosition = pointer->position;
    pointer->pointerPressRaycast = pointer->pointerCurrentRaycast;

    // Done before the pointer-down event, so that a selection made by its handler is not cleared
    // again.
    DeselectIfSelectionChanged(currentOverGo, pointer);

    if (enterFirst && !SameObject(pointer->pointerEnter, currentOverGo))
    {
        HandlePointerExitAndEnter(pointer, currentOverGo);
        pointer->pointerEnter = currentOverGo;
    }

    // An object that handles clicks but not presses still takes the press.
    GameObject* newPressed =
        ExecuteEvents::ExecuteHierarchy(currentOverGo, pointer, ExecuteEvents::get_pointerDownHandler());
    if (IsNone(newPressed))
        newPressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);

    const float time = Time::get_unscaledTime();
    // lastPress still names the object let go by the previous release; set_pointerPress below
    // would overwrite it, so the comparison has to come first.
    if (SameObject(newPressed, pointer->lastPress))
    {
        // clickTime holds the time of the previous press, not of its release. A second press on
        // the same object within kDoubleClickWindow makes the count 2, and a later one starts
        // again at 1.
        if (time - pointer->clickTime < kDoubleClickWindow)
            ++pointer->clickCount;
        else
            pointer->clickCount = 1;
        pointer->clickTime = time;
    }
    else
        pointer->clickCount = 1;

    pointer->set_pointerPress(newPressed);
    // Keeps the object actually hit, which can differ from the handler that took the press.
    pointer->rawPointerPress = currentOverGo;
    pointer->clickTime = time;

    // This is only a candidate: dragging stays false until ProcessDrag sees enough movement.
    pointer->pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(currentOverGo);
    if (!IsNone(pointer->pointerDrag))
        ExecuteEvents::Execute(pointer->pointerDrag, pointer, ExecuteEvents::get_initializePotentialDrag());
}

// Ends a press in a fixed order: pointer-up, then click or drop, then end of drag. The press and
// drag fields are cleared only after the events that depend on them.
void PointerInputModule::ReleasePress(PointerEventData* pointerEvent, GameObject* currentOverGo)
{
    PointerEventData* const pointer = pointerEvent;
    ExecuteEvents::Execute(pointer->m_PointerPress, pointer, ExecuteEvents::get_pointerUpHandler());

    GameObject* const clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(currentOverGo);
    // A click needs the release to be over the same click handler that was pressed. Click and drop
    // exclude each other: pressing A and dragging it onto B sends B the drop and A no click.
    if (SameObject(pointer->m_PointerPress, clickHandler) && pointer->eligibleForClick)
        ExecuteEvents::Execute(pointer->m_PointerPress, pointer, ExecuteEvents::get_pointerClickHandler());
    else if (!IsNone(pointer->pointerDrag) && pointer->dragging)
        ExecuteEvents::ExecuteHierarchy(currentOverGo, pointer, ExecuteEvents::get_dropHandler());

    pointer->eligibleForClick = false;
    // Moves the released object into lastPress, where the next PressPointer looks for a repeated
    // click.
    pointer->set_pointerPress(nullptr);
    pointer->rawPointerPress = nullptr;

    if (!IsNone(pointer->pointerDrag) && pointer->dragging)
        ExecuteEvents::Execute(pointer->pointerDrag, pointer, ExecuteEvents::get_endDragHandler());
    // Cleared after the end-drag event, whose handlers still see dragging as true.
    pointer->dragging = false;
    pointer->pointerDrag = nullptr;
}

// When pressed and released are both true, the full press runs first and the release follows in
// the same call.
void PointerInputModule::ProcessTouchPress(PointerEventData* pointerEvent, const bool pressed, const bool released)
{
    PointerEventData* const pointer = NullCheck(pointerEvent);
    GameObject* const currentOverGo = pointer->pointerCurrentRaycast.m_GameObject;
    if (pressed)
        PressPointer(pointer, currentOverGo, true);
    if (!released)
        return;

    ReleasePress(pointer, currentOverGo);
    // A lifted finger leaves whatever it was over.
    ExecuteEvents::ExecuteHierarchy(pointer->pointerEnter, pointer, ExecuteEvents::get_pointerExitHandler());
    pointer->pointerEnter = nullptr;
}

bool PointerInputModule::ProcessEveryTouch()
{
    // The count is read again for each index.
    for (int32_t index = 0; index < Input::get_touchCount(); ++index)
    {
        const Touch touch = Input::GetTouch(index);
        // Indirect touches get no record and no events, yet they still count in the return value
        // below.
        if (touch.type() == TouchType::Indirect)
            continue;
        bool pressed = false;
        bool released = false;
        PointerEventData* const pointer = GetTouchPointerEventData(touch, pressed, released);
        ProcessTouchPress(pointer, pressed, released);
        // A released touch is not moved or dragged, since its press, drag and hover state has just
        // been cleared. Its record is retired instead, with the click history kept for the next
        // tap.
        if (!released)
        {
            ProcessMove(pointer);
            ProcessDrag(pointer);
        }
        else
            RemovePointerData(pointer);
    }
    return Input::get_touchCount() > 0;
}

System::String* PointerInputModule::ToString()
{
    std::string text = "Pointer input module of type: ";
    // Takes the name from the object's managed class, so a derived module reports its own type.
    text += GetManagedClass()->fullName;
    text += "\n";
    for (int32_t index = 0; index < m_PointerData->get_Count(); ++index)
    {
        PointerEventData* const pointer = m_PointerData->get_Item(index);
        text += "Pointer: " + std::to_string(pointer->pointerId) + "\n";
        AppendManagedText(text, pointer->ToString());
        text += "\n";
    }
    return System::String::NewUtf8(text.c_str());
}
} // namespace DerozEngine::EventSystems
