#include "Runtime/IMGUI/EventBindings.h"

#include <cstdint>

#include "Runtime/Core/Containers/TempString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputEvent.h"

namespace
{
// The m_Ptr slots of the managed events that own a record. An event owns its
// record from Init to its finalizer, but the master event lives for the run:
// records still owned when the GUI shuts down are released then. Main thread.
dynamic_array<void**>* gOwnedRecordSlots = nullptr;

void TrackRecordSlot(void** const slot)
{
    if (gOwnedRecordSlots == nullptr)
        gOwnedRecordSlots = NewWithLabel<dynamic_array<void**>>(MemoryLabel::EditorGui, MemoryLabel::EditorGui);
    gOwnedRecordSlots->push_back(slot);
}

void UntrackRecordSlot(void** const slot)
{
    if (gOwnedRecordSlots == nullptr)
        return;
    dynamic_array<void**>& slots = *gOwnedRecordSlots;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        if (slots[i] != slot)
            continue;
        slots[i] = slots.back();
        slots.pop_back();
        return;
    }
}

// The event unwrapped last and its record: a script reads the current event
// many times per control. It holds under the class layout epoch it was found
// in, and every change of a record pointer (Init, Cleanup, the release at GUI
// shutdown) forgets it, so an object made later at the same address never
// finds it. The object is kept complemented: static storage is where the
// collector looks, and the cache must not keep an event alive. Main thread.
struct KnownEvent
{
    uintptr_t hiddenObject = 0;
    uint32_t epoch = 0;
    InputEvent* record = nullptr;
};
KnownEvent gKnownEvent;

void ForgetKnownEvent()
{
    gKnownEvent = KnownEvent{};
}

[[gnu::noinline]] InputEvent& FindEvent(const ScriptingPtrArg self, const uintptr_t hidden, const uint32_t epoch)
{
    InputEvent* const record = self.GetRef<InputEvent>();
    gKnownEvent = KnownEvent{hidden, epoch, record};
    return *record;
}

[[gnu::always_inline]] inline InputEvent& EventOf(const ScriptingPtrArg self)
{
    const uintptr_t hidden = ~reinterpret_cast<uintptr_t>(self.object);
    const uint32_t epoch = gManagedLayoutEpoch.load(std::memory_order_acquire);
    if (hidden == gKnownEvent.hiddenObject && epoch == gKnownEvent.epoch) [[likely]]
        return *gKnownEvent.record;
    return FindEvent(self, hidden, epoch);
}

// The state of the event's display; the type is read unfiltered without one.
const DisplayGUIState* StateOf(const InputEvent& event)
{
    return GetGUIState(event.displayIndex);
}

void Event_Init(const ScriptingPtrArg self, const int32_t displayIndex)
{
    ForgetKnownEvent();
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr)
        RaiseNullException("%s", "GetRef");
    // The new record is made before the old one goes: it never takes the old
    // one's address.
    InputEvent* const record = NewWithLabel<InputEvent>(MemoryLabel::EditorGui, displayIndex);
    if (*slot != nullptr)
    {
        DeleteWithLabel(static_cast<InputEvent*>(*slot), MemoryLabel::EditorGui);
        UntrackRecordSlot(slot);
    }
    *slot = record;
    TrackRecordSlot(slot);
}

void Event_Cleanup(const ScriptingPtrArg self)
{
    ForgetKnownEvent();
    void** const slot = self.GetPtrSlot();
    if (slot == nullptr || *slot == nullptr)
        return;
    DeleteWithLabel(static_cast<InputEvent*>(*slot), MemoryLabel::EditorGui);
    *slot = nullptr;
    UntrackRecordSlot(slot);
}

int32_t Event_get_rawType(const ScriptingPtrArg self)
{
    return EventOf(self).type;
}

int32_t Event_get_type(const ScriptingPtrArg self)
{
    const InputEvent& event = EventOf(self);
    // Repaint, layout and used events pass the filter as they are, whatever
    // the state: no state is looked up for them.
    if (event.type == InputEvent::kRepaint || event.type == InputEvent::kLayout || event.type == InputEvent::kUsed)
        return event.type;
    const DisplayGUIState* const state = StateOf(event);
    return state != nullptr ? GetFilteredEventType(event, *state) : event.type;
}

void Event_set_type(const ScriptingPtrArg self, const int32_t type)
{
    EventOf(self).type = type;
}

int32_t Event_GetTypeForControl(const ScriptingPtrArg self, const int32_t controlID)
{
    const InputEvent& event = EventOf(self);
    const DisplayGUIState* const state = StateOf(event);
    return state != nullptr ? GetEventTypeForControl(event, *state, controlID) : event.type;
}

void Event_Internal_GetMousePosition(const ScriptingPtrArg self, Vector2f* const value)
{
    *ScriptingArgumentCheckNotNull(value) = EventOf(self).mousePosition;
}

void Event_Internal_GetMouseDelta(const ScriptingPtrArg self, Vector2f* const value)
{
    *ScriptingArgumentCheckNotNull(value) = EventOf(self).delta;
}

void Event_INTERNAL_CALL_Internal_SetMouseDelta(const ScriptingPtrArg self, const Vector2f* const value)
{
    EventOf(self).delta = *ScriptingArgumentCheckNotNull(value);
}

// clang-format off
int32_t Event_get_button(const ScriptingPtrArg self) { return EventOf(self).button; }
int32_t Event_get_modifiers(const ScriptingPtrArg self) { return EventOf(self).modifiers; }
void Event_set_modifiers(const ScriptingPtrArg self, const int32_t value) { EventOf(self).modifiers = value; }
int32_t Event_get_clickCount(const ScriptingPtrArg self) { return EventOf(self).clickCount; }
uint16_t Event_get_character(const ScriptingPtrArg self) { return EventOf(self).character; }
void Event_set_character(const ScriptingPtrArg self, const uint16_t value) { EventOf(self).character = value; }
int32_t Event_get_keyCode(const ScriptingPtrArg self) { return EventOf(self).keyCode; }
void Event_set_keyCode(const ScriptingPtrArg self, const int32_t value) { EventOf(self).keyCode = uint16_t(value); }
// clang-format on

ScriptingString Event_get_commandName(const ScriptingPtrArg self)
{
    const char* const name = EventOf(self).GetCommandName();
    return ScriptingStringNew(name != nullptr ? name : "");
}

void Event_set_displayIndex(const ScriptingPtrArg self, const int32_t displayIndex)
{
    InputEvent& event = EventOf(self);
    ErrorAndReturnIf(displayIndex < 0 || displayIndex >= InputEvent::kDisplayCount,
                     FormatTempString("Event.displayIndex %d refused: displays are 0 to 7", displayIndex).c_str());
    event.displayIndex = displayIndex;
}

void Event_Internal_SetNativeEvent(void* const pointer)
{
    InputEvent* const event = static_cast<InputEvent*>(ScriptingArgumentCheckNotNull(pointer));
    if (DisplayGUIState* const state = GetGUIState(event->displayIndex))
        state->SetCurrentEvent(event);
}

void Event_Use(const ScriptingPtrArg self)
{
    EventOf(self).type = InputEvent::kUsed;
}

bool Event_PopEvent(const ScriptingPtrArg event)
{
    InputEvent& target = EventOf(event);
    GUIEventManager* const queue = GetGUIEventManager();
    return queue != nullptr && queue->PopEvent(target);
}
} // namespace

void ReleaseManagedEventRecords()
{
    ForgetKnownEvent();
    if (gOwnedRecordSlots == nullptr)
        return;
    for (void** const slot : *gOwnedRecordSlots)
    {
        DeleteWithLabel(static_cast<InputEvent*>(*slot), MemoryLabel::EditorGui);
        *slot = nullptr;
    }
    DeleteWithLabel(gOwnedRecordSlots, MemoryLabel::EditorGui);
    gOwnedRecordSlots = nullptr;
}

void RegisterEventBindings()
{
    RegisterInternalCall("DerozEngine.Event::Init", &Event_Init);
    RegisterInternalCall("DerozEngine.Event::Cleanup", &Event_Cleanup);
    RegisterInternalCall("DerozEngine.Event::get_rawType", &Event_get_rawType);
    RegisterInternalCall("DerozEngine.Event::get_type", &Event_get_type);
    RegisterInternalCall("DerozEngine.Event::set_type", &Event_set_type);
    RegisterInternalCall("DerozEngine.Event::GetTypeForControl", &Event_GetTypeForControl);
    RegisterInternalCall("DerozEngine.Event::Internal_GetMousePosition", &Event_Internal_GetMousePosition);
    RegisterInternalCall("DerozEngine.Event::Internal_GetMouseDelta", &Event_Internal_GetMouseDelta);
    RegisterInternalCall("DerozEngine.Event::INTERNAL_CALL_Internal_SetMouseDelta",
                         &Event_INTERNAL_CALL_Internal_SetMouseDelta);
    RegisterInternalCall("DerozEngine.Event::get_button", &Event_get_button);
    RegisterInternalCall("DerozEngine.Event::get_modifiers", &Event_get_modifiers);
    RegisterInternalCall("DerozEngine.Event::set_modifiers", &Event_set_modifiers);
    RegisterInternalCall("DerozEngine.Event::get_clickCount", &Event_get_clickCount);
    RegisterInternalCall("DerozEngine.Event::get_character", &Event_get_character);
    RegisterInternalCall("DerozEngine.Event::set_character", &Event_set_character);
    RegisterInternalCall("DerozEngine.Event::get_keyCode", &Event_get_keyCode);
    RegisterInternalCall("DerozEngine.Event::set_keyCode", &Event_set_keyCode);
    RegisterInternalCall("DerozEngine.Event::get_commandName", &Event_get_commandName);
    RegisterInternalCall("DerozEngine.Event::set_displayIndex", &Event_set_displayIndex);
    RegisterInternalCall("DerozEngine.Event::Internal_SetNativeEvent", &Event_Internal_SetNativeEvent);
    RegisterInternalCall("DerozEngine.Event::Use", &Event_Use);
    RegisterInternalCall("DerozEngine.Event::PopEvent", &Event_PopEvent);
}
