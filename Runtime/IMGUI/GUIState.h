#pragma once

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/IMGUI/ClipStack.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/Player/Input/InputEvent.h"

constexpr int kGUIDisplayCount = 8;

// The control-identifier record all displays share: identifiers are handed
// out once for the whole run, and one control at a time owns the mouse.
struct SharedControlIDState
{
    int32_t nextControlID = 1;
    int32_t hotControl = 0;

    // The next identifier; after INT_MAX it starts again at 1, so that 0
    // (none) and -1 (used event) are never handed out.
    int32_t TakeNextControlID();
};

// The GUI state of one display: what every GUI call works on while OnGUI
// runs for that display. Main thread only.
class DisplayGUIState
{
public:
    DisplayGUIState(int32_t displayIndex, SharedControlIDState& shared);
    ~DisplayGUIState();
    DisplayGUIState(const DisplayGUIState&) = delete;
    DisplayGUIState& operator=(const DisplayGUIState&) = delete;

    // Bracket one behaviour's OnGUI call; inline, as every call of a pass
    // makes both.
    inline void BeginOnGUI(ControlIDList& list);
    void EndOnGUI()
    {
        currentIDList = nullptr;
        --guiDepth;
    }
    // A pass's step around one behaviour's OnGUI: the clip stack begun for
    // the current event, then the call begun; the call ended, then the clip
    // stack, answering whether the event is now used.
    inline void BeginBehaviourOnGUI(ControlIDList& list);
    inline bool EndBehaviourOnGUI();

    // Uses the event from now on; a previously owned event is freed.
    void SetCurrentEvent(InputEvent* event);
    InputEvent& GetCurrentEvent() const { return *m_CurrentEvent; }

    // -1 for a used event; outside OnGUI a fresh identifier.
    int32_t GetControlID(int32_t hint, int32_t focusType);
    // Tab navigation over the identifier lists of one pass, in depth order.
    void SetNextKeyboardControl(ControlIDList* const* lists, int count, bool forward);

    int32_t keyboardControl;
    ColorRGBAf color;
    ColorRGBAf backgroundColor;
    ColorRGBAf contentColor;
    int32_t enabled;
    int32_t changed;
    int32_t depth;
    ControlIDList* currentIDList;
    ClipStack clip;
    int32_t mouseUsed;
    SharedControlIDState* shared;
    int32_t displayIndex;
    int32_t guiDepth;
    float pixelsPerPoint;

private:
    InputEvent* m_CurrentEvent;
    bool m_OwnsEvent;
};

inline void DisplayGUIState::BeginOnGUI(ControlIDList& list)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    currentIDList = &list;
    color = white;
    backgroundColor = white;
    contentColor = white;
    enabled = 1;
    changed = 0;
    depth = 1;
    list.Reset();
    ++guiDepth;
}

[[gnu::always_inline]] inline void DisplayGUIState::BeginBehaviourOnGUI(ControlIDList& list)
{
    clip.Begin(*m_CurrentEvent);
    BeginOnGUI(list);
}

[[gnu::always_inline]] inline bool DisplayGUIState::EndBehaviourOnGUI()
{
    EndOnGUI();
    InputEvent& event = *m_CurrentEvent;
    clip.End(event);
    return event.type == InputEvent::kUsed;
}

// The eight display states and the shared record, from module start to
// shutdown. Creating twice or destroying without states does nothing.
void CreateGUIStates();
void DestroyGUIStates();
bool HasGUIStates();

namespace GUIStateDetail
{
// The displays' states while they exist, else null.
extern DisplayGUIState* const* gDisplayStates;
// Kept by the display stack's changes.
extern DisplayGUIState* gCurrentGUIState;
} // namespace GUIStateDetail

// The state of a display 0..7; null for other indices or without states.
inline DisplayGUIState* GetGUIState(const int displayIndex)
{
    DisplayGUIState* const* const states = GUIStateDetail::gDisplayStates;
    if (states == nullptr || displayIndex < 0 || displayIndex >= kGUIDisplayCount)
        return nullptr;
    return states[displayIndex];
}
// The state of the display on top of the display stack (display 0 when the
// stack is empty); null without states.
inline DisplayGUIState* GetCurrentGUIState()
{
    return GUIStateDetail::gCurrentGUIState;
}
SharedControlIDState* GetSharedControlIDState();

// The displays the running GUI code works for, 128 deep. A push past the
// top, or of a display outside 0..7, is refused with an error and answers
// false; the caller then must not pop.
bool PushGUIDisplay(int displayIndex);
void PopGUIDisplay();
int GetCurrentGUIDisplay();

// The type GUI code sees for the event of the state's display: with the GUI
// disabled only repaint, layout and used pass; mouse presses outside the top
// clip rectangle read as ignore. Inline: every read of Event.type comes here.
inline int32_t GetFilteredEventType(const InputEvent& event, const DisplayGUIState& state)
{
    const int32_t type = event.type;
    if (state.enabled != 0)
    {
        const bool mouseLike = type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == 9 ||
                               type == 10 || type == InputEvent::kNeverQueued;
        return mouseLike && !state.clip.IsMouseInside() ? int32_t(InputEvent::kIgnore) : type;
    }
    return type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed
               ? type
               : int32_t(InputEvent::kIgnore);
}
// The type as one control sees it: the hot control (and, for keys, the one
// with keyboard focus) still gets events outside the clip rectangle.
int32_t GetEventTypeForControl(const InputEvent& event, const DisplayGUIState& state, int32_t controlID);
