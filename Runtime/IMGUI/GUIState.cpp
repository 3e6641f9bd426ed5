/*
 * Keeps one GUI state per display, tracks which display is current, and gives controls their
 * identifiers. CreateGUIStates must come first; pushing and popping displays then moves a cached
 * pointer to the current state. The identifier counter and the hot control are shared by all
 * displays, while keyboard focus belongs to each one. During a key-down event GetControlID notes
 * the focusable controls in the current list, and SetNextKeyboardControl later reads those notes
 * to move the focus.
 */
#include "Runtime/IMGUI/GUIState.h"

#include <climits>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/Player/Input/InputEvent.h"

DisplayGUIState* const* GUIStateDetail::gDisplayStates = nullptr;
DisplayGUIState* GUIStateDetail::gCurrentGUIState = nullptr;

namespace
{
constexpr int kGUIDisplayStackSize = 128;

// Each display state points at the shared part, so the displays are deleted before this record.
struct GUIStates
{
    SharedControlIDState shared;
    DisplayGUIState* displays[kGUIDisplayCount];
};

GUIStates* gGUIStates = nullptr;
int gDisplayStack[kGUIDisplayStackSize];
// -1 is the empty stack, for which display 0 is current.
int gDisplayStackTop = -1;

// Has to follow every change of the stack or of the states, since the cached pointer does not
// update itself.
void UpdateCurrentGUIState()
{
    GUIStateDetail::gCurrentGUIState = GetGUIState(GetCurrentGUIDisplay());
}

const ColorRGBAf kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Odd values and everything above 2 count as focusable: 1, 3 and 4 do, 0 and 2 do not.
bool IsFocusable(const int32_t focusType)
{
    return (focusType & 1) != 0 || focusType > 2;
}

// The entry with the hint from the cursor on, else a new one at the end.
int32_t FindOrCreateControlID(ControlIDList& list, SharedControlIDState& shared, const int32_t hint,
                              const bool focusable)
{
    const int32_t count = static_cast<int32_t>(list.entries.size());
    // Searching from the cursor gives controls with equal hints different entries, in call order.
    // With hints 7, 8, 9, asking for 8 moves the cursor to 2; a later request for 7 finds nothing
    // from there and appends a new entry.
    for (int32_t i = list.cursor; i < count; ++i)
    {
        if (list.entries[size_t(i)].hint != hint)
            continue;
        list.cursor = i + 1;
        // A matching entry with identifier 0 is not reused; the search stops and a new entry is
        // appended.
        if (list.entries[size_t(i)].identifier != 0)
            return list.entries[size_t(i)].identifier;
        break;
    }
    const int32_t identifier = shared.TakeNextControlID();
    list.entries.push_back(ControlIDEntry{hint, identifier, uint8_t(focusable ? 1 : 0)});
    // The cursor goes behind the new entry, so older entries that were passed over are no longer
    // found from here.
    list.cursor = static_cast<int32_t>(list.entries.size());
    return identifier;
}
} // namespace

int32_t SharedControlIDState::TakeNextControlID()
{
    const int32_t identifier = nextControlID;
    // Wraps to 1 rather than 0, because 0 stands for no control in the hot and keyboard fields.
    // The test also avoids signed overflow.
    nextControlID = nextControlID == INT_MAX ? 1 : nextControlID + 1;
    return identifier;
}

DisplayGUIState::DisplayGUIState(const int32_t display, SharedControlIDState& sharedState)
    : keyboardControl(0), color(kWhite), backgroundColor(kWhite), contentColor(kWhite), enabled(1), changed(0),
      depth(0), currentIDList(nullptr), mouseUsed(0), shared(&sharedState), displayIndex(display), guiDepth(0),
      pixelsPerPoint(1.0f), m_CurrentEvent(NewWithLabel<InputEvent>(MemoryLabel::EditorGui, display)), m_OwnsEvent(true)
{
    // The clip gets the address of this state's own field, not its value, so the state must stay
    // where it was built.
    clip.SetPixelsPerPoint(&pixelsPerPoint);
}

DisplayGUIState::~DisplayGUIState()
{
    if (m_OwnsEvent)
        DeleteWithLabel(m_CurrentEvent, MemoryLabel::EditorGui);
}

// The state never owns an event set here, so the caller must keep it alive until another replaces
// it. Null is ignored, which keeps the current event non-null. Passing the current event again is
// ignored too; otherwise an owned one would be deleted and then kept.
void DisplayGUIState::SetCurrentEvent(InputEvent* const event)
{
    if (event == nullptr || event == m_CurrentEvent)
        return;
    if (m_OwnsEvent)
        DeleteWithLabel(m_CurrentEvent, MemoryLabel::EditorGui);
    m_CurrentEvent = event;
    m_OwnsEvent = false;
}

int32_t DisplayGUIState::GetControlID(const int32_t hint, const int32_t focusType)
{
    // Without a list the identifier is fresh on each call, as nothing remembers the hint.
    if (currentIDList == nullptr)
        return shared->TakeNextControlID();
    // Returns before the list is touched, so a used event moves neither the cursor nor the
    // counter.
    if (m_CurrentEvent->type == InputEvent::kUsed)
        return -1;

    ControlIDList& list = *currentIDList;
    const bool focusable = IsFocusable(focusType);
    const int32_t identifier = FindOrCreateControlID(list, *shared, hint, focusable);

    // Records the neighbours of the focused control for tabbing. With controls 10, 11, 12 and
    // focus on 11, starting in kBeforeFocused: 10 becomes first and previous, 11 sets
    // hasKeyboardControl, 12 becomes next and last.
    if (m_CurrentEvent->type == InputEvent::kKeyDown && enabled == 1 && focusable)
    {
        if (list.tabState == ControlIDList::kJustAfterFocused)
        {
            list.nextFocusable = identifier;
            list.tabState = ControlIDList::kAfterSuccessor;
        }
        else if (list.tabState == ControlIDList::kBeforeFocused)
        {
            if (list.firstFocusable == -1)
                list.firstFocusable = identifier;
            if (identifier == keyboardControl)
            {
                list.tabState = ControlIDList::kJustAfterFocused;
                list.hasKeyboardControl = 1;
            }
            else
            {
                list.previousFocusable = identifier;
            }
        }
        list.lastFocusable = identifier;
    }
    return identifier;
}

// Moves the focus within the focused list if it has a neighbour there, else on to the nearest list
// with a focusable control. The first list that holds the focus wins, and without any candidate
// the focus is cleared to 0.
void DisplayGUIState::SetNextKeyboardControl(ControlIDList* const* const lists, const int count, const bool forward)
{
    if (count <= 0)
    {
        keyboardControl = 0;
        return;
    }
    int focused = -1;
    for (int i = 0; i < count && focused < 0; ++i)
    {
        if (lists[i]->hasKeyboardControl != 0)
            focused = i;
    }

    int32_t result = 0;
    if (forward)
    {
        if (focused >= 0 && lists[focused]->nextFocusable != -1)
        {
            keyboardControl = lists[focused]->nextFocusable;
            return;
        }
        // The focused list comes last in the round, so a single list wraps to its own first
        // control. With three lists and focus in list 2 the order is 0, 1, 2.
        const int start = focused >= 0 ? (focused + 1) % count : 0;
        for (int step = 0; step < count; ++step)
        {
            const ControlIDList& list = *lists[(start + step) % count];
            if (list.firstFocusable != -1)
            {
                result = list.firstFocusable;
                break;
            }
        }
    }
    else
    {
        if (focused >= 0 && lists[focused]->previousFocusable != -1)
        {
            keyboardControl = lists[focused]->previousFocusable;
            return;
        }
        // Adding count keeps the remainder from going negative: from list 0 of three the order is
        // 2, 1, 0.
        const int start = focused >= 0 ? (focused - 1 + count) % count : count - 1;
        for (int step = 0; step < count; ++step)
        {
            const ControlIDList& list = *lists[(start - step + count) % count];
            if (list.lastFocusable != -1)
            {
                result = list.lastFocusable;
                break;
            }
        }
    }
    keyboardControl = result;
}

void CreateGUIStates()
{
    if (gGUIStates != nullptr)
        return;
    gGUIStates = NewWithLabel<GUIStates>(MemoryLabel::EditorGui);
    for (int display = 0; display < kGUIDisplayCount; ++display)
        gGUIStates->displays[display] =
            NewWithLabel<DisplayGUIState>(MemoryLabel::EditorGui, display, gGUIStates->shared);
    gDisplayStackTop = -1;
    GUIStateDetail::gDisplayStates = gGUIStates->displays;
    UpdateCurrentGUIState();
}

void DestroyGUIStates()
{
    if (gGUIStates == nullptr)
        return;
    for (DisplayGUIState* const state : gGUIStates->displays)
        DeleteWithLabel(state, MemoryLabel::EditorGui);
    DeleteWithLabel(gGUIStates, MemoryLabel::EditorGui);
    gGUIStates = nullptr;
    GUIStateDetail::gDisplayStates = nullptr;
    gDisplayStackTop = -1;
    // Runs after the pointers are cleared; the cached pointer would otherwise still name a deleted
    // state.
    UpdateCurrentGUIState();
}

bool HasGUIStates()
{
    return gGUIStates != nullptr;
}

SharedControlIDState* GetSharedControlIDState()
{
    return gGUIStates != nullptr ? &gGUIStates->shared : nullptr;
}

// On failure nothing is pushed, so a caller must not pop after a false result, or it would remove
// an outer display.
bool PushGUIDisplay(const int displayIndex)
{
    ErrorAndReturnValueIf(displayIndex < 0 || displayIndex >= kGUIDisplayCount,
                          FormatTempString("GUI display %d does not exist: displays are 0 to 7", displayIndex).c_str(),
                          false);
    ErrorAndReturnValueIf(gDisplayStackTop + 1 >= kGUIDisplayStackSize, "GUI displays nested more than 128 deep",
                          false);
    gDisplayStack[++gDisplayStackTop] = displayIndex;
    UpdateCurrentGUIState();
    return true;
}

void PopGUIDisplay()
{
    if (gDisplayStackTop >= 0)
        --gDisplayStackTop;
    UpdateCurrentGUIState();
}

int GetCurrentGUIDisplay()
{
    return gDisplayStackTop >= 0 ? gDisplayStack[gDisplayStackTop] : 0;
}

int32_t GetEventTypeForControl(const InputEvent& event, const DisplayGUIState& state, const int32_t controlID)
{
    const int32_t hot = state.shared->hotControl;
    if (hot == 0)
        return GetFilteredEventType(event, state);
    const int32_t type = event.type;
    // Repaint, higher types and negative ones reach every control, even in a disabled GUI, because
    // this test precedes the one on enabled.
    if (type >= InputEvent::kRepaint || type < 0)
        return type;
    if (state.enabled == 0)
        return InputEvent::kIgnore;
    // With the mouse inside the clip, the type passes to all controls, hot or not; the limits
    // below apply only outside it.
    if (state.clip.IsMouseInside())
        return type;
    // With 12 hot and 15 holding the keyboard, types up to kMouseDrag reach only 12, while those
    // between kMouseDrag and kRepaint reach both.
    if (type <= InputEvent::kMouseDrag)
        return controlID == hot ? type : int32_t(InputEvent::kIgnore);
    return controlID == hot || controlID == state.keyboardControl ? type : int32_t(InputEvent::kIgnore);
}
