#pragma once

#include <cstdint>

#include "Managed/Engine/Input/Touch.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/EventSystem/BaseInputModule.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine::EventSystems
{
// An input module that tracks pointers: one record per touch finger and per
// mouse button, the mouse buttons' press states of the frame, and the drag
// logic. Records are refilled every frame, never made anew.
class PointerInputModule : public BaseInputModule
{
    DEROZ_MANAGED_CLASS()

public:
    using InputButton = PointerEventData::InputButton;
    using FramePressState = PointerEventData::FramePressState;

    // One mouse button's press state and record this frame.
    class MouseButtonEventData final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        bool PressedThisFrame() const;
        bool ReleasedThisFrame() const;

        FramePressState buttonState;
        PointerEventData* buttonData;
    };

    class ButtonState final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        void Construct();
        InputButton get_button() const { return m_Button; }
        void set_button(const InputButton value) { m_Button = value; }
        MouseButtonEventData* get_eventData() const { return m_EventData; }
        void set_eventData(MouseButtonEventData* value) { m_EventData = value; }

        InputButton m_Button;
        MouseButtonEventData* m_EventData;
    };

    // The three mouse buttons of the current frame.
    class MouseState final : public System::Object
    {
        DEROZ_MANAGED_CLASS()

    public:
        using ButtonList = System::Collections::Generic::List<ButtonState*>;

        void Construct();
        bool AnyPressesThisFrame();
        bool AnyReleasesThisFrame();
        // The tracked state of the button, made and tracked on first use.
        ButtonState* GetButtonState(InputButton button);
        void SetButtonState(InputButton button, FramePressState stateForMouseButton, PointerEventData* data);

        ButtonList* m_TrackedButtons;
    };

    using PointerList = System::Collections::Generic::List<PointerEventData*>;

    void Construct();

    bool IsPointerOverGameObject(int32_t pointerId) override;
    System::String* ToString() override;

    // The mouse's three records, refreshed and raycast; the id is not used.
    virtual MouseState* GetMousePointerEventData();
    virtual MouseState* GetMousePointerEventData(int32_t id);
    // Enter and exit for the object under the pointer.
    virtual void ProcessMove(PointerEventData* pointerEvent);
    // Begins a drag past the threshold and sends drag while dragging; a drag
    // of another object than the pressed one ends the press without a click.
    virtual void ProcessDrag(PointerEventData* pointerEvent);

    // The record of the id: created (and the answer true) when missing and
    // create is set, else null when missing.
    bool GetPointerData(int32_t id, PointerEventData*& data, bool create);
    void RemovePointerData(PointerEventData* data);
    // The finger's record, reset, moved and raycast; pressed on its first
    // frame or on Began, released on Ended or Canceled.
    PointerEventData* GetTouchPointerEventData(Touch input, bool& pressed, bool& released);
    // Position, delta, scroll delta, current raycast and enter object.
    void CopyFromTo(PointerEventData* from, PointerEventData* to);
    FramePressState StateForMouseButton(int32_t buttonId);
    PointerEventData* GetLastPointerEventData(int32_t id);
    static bool ShouldStartDrag(Vector2 pressPos, Vector2 currentPos, float threshold, bool useDragThreshold);
    // Exit events for every pointer's hovered objects, forgets the pointers,
    // deselects.
    void ClearSelection();
    // Deselects when the nearest select handler at or above the pressed
    // object is not the current selection.
    void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData* pointerEvent);
    // Press and release of a touch (or of a faked one): down, click and drag
    // set-up on press; up, click or drop, end-drag and exit on release.
    void ProcessTouchPress(PointerEventData* pointerEvent, bool pressed, bool released);

    // Registered fields, in declaration order.
    // The known pointers, found by their records' pointer ids (a handful at
    // most, so a search beats hashing).
    PointerList* m_PointerData;
    MouseState* m_MouseState;
    // Records removed at a touch's release, one per pointer id: a new record
    // of that id takes over their last press, click time and count, so that
    // a second tap within the click window counts as a double click.
    PointerList* m_ReleasedPointerData;

    static constexpr int32_t kMouseLeftId = -1;
    static constexpr int32_t kMouseRightId = -2;
    static constexpr int32_t kMouseMiddleId = -3;
    static constexpr float kDoubleClickWindow = 0.3f;

protected:
    // The engine's mouse position without its z.
    static Vector2 MousePosition();
    // Every direct touch: press and release, then move and drag while held;
    // a released touch's record is removed. False when there are none.
    bool ProcessEveryTouch();
    // The event system's raycast into the shared scratch list; the first hit.
    RaycastResult RaycastPointer(PointerEventData* pointer);
    int32_t IndexOfPointer(int32_t id) const;
    void TakeClickHistory(PointerEventData* data);
    // Sends pointer-up, then click or drop, and ends the press and drag.
    void ReleasePress(PointerEventData* pointerEvent, GameObject* currentOverGo);
    // Down, click count and drag set-up; a touch also gets its enter events
    // here (the mouse has them from ProcessMove).
    void PressPointer(PointerEventData* pointerEvent, GameObject* currentOverGo, bool enterFirst);
};
} // namespace DerozEngine::EventSystems
