/*
 * Turns the UI events an object receives into callbacks chosen by data. Each handler override
 * passes its event data, with the matching EventTriggerType, to Execute, which walks the entry
 * list and invokes the callbacks whose id is equal. The list lives in m_Delegates and is reached
 * here through get_triggers, which creates it when it is missing, so Execute needs no null check
 * on it. Entry::Construct gives a new entry a usable default state.
 */
#include "Managed/UI/EventSystem/EventTrigger.h"

#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::EventSystems
{
void EventTrigger::Entry::Construct()
{
    // The default has to be written out: the value 0 means PointerEnter, while PointerClick is 4.
    eventID = EventTriggerType::PointerClick;
    // Allocation and construction are separate steps, so the event is stored first and then
    // constructed through the field.
    callback = ManagedNew<TriggerEvent>();
    callback->Construct();
}

EventTrigger::EntryList* EventTrigger::get_triggers()
{
    // Also true again after set_triggers(nullptr), so the next call starts a fresh empty list. The
    // new list is stored before it is returned, so entries a caller adds to it are found by
    // Execute.
    if (m_Delegates == nullptr)
    {
        m_Delegates = ManagedNew<EntryList>();
        m_Delegates->Construct();
    }
    return m_Delegates;
}

// Every entry with a matching id runs, not just the first: with ids Drag, Drop, Drag, a Drag event
// invokes indexes 0 and 2. The list pointer is taken once, so a callback that assigns another list
// through set_triggers affects the next event, not this walk.
void EventTrigger::Execute(const EventTriggerType id, BaseEventData* eventData)
{
    EntryList* const entries = get_triggers();
    // The count is fixed when the walk starts, so entries a callback adds do
    // not run now; the list is read again at every step, so one that removes
    // entries ends the walk early instead of reading past the list.
    const int32_t count = entries->get_Count();
    for (int32_t index = 0; index < count && index < entries->get_Count(); ++index)
    {
        Entry* const entry = entries->get_Item(index);
        // Null entries and entries without a callback are skipped, so half-filled data does not
        // stop the later entries.
        if (entry != nullptr && entry->eventID == id && entry->callback != nullptr)
            entry->callback->Invoke(eventData);
    }
}

// The pointer data is passed on as its BaseEventData base, which needs the full class definition
// included above; callbacks get the same object, not a copy.
void EventTrigger::OnPointerEnter(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerEnter, eventData);
}

void EventTrigger::OnPointerExit(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerExit, eventData);
}

void EventTrigger::OnPointerDown(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerDown, eventData);
}

void EventTrigger::OnPointerUp(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerUp, eventData);
}

void EventTrigger::OnPointerClick(PointerEventData* eventData)
{
    Execute(EventTriggerType::PointerClick, eventData);
}

void EventTrigger::OnInitializePotentialDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::InitializePotentialDrag, eventData);
}

void EventTrigger::OnBeginDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::BeginDrag, eventData);
}

void EventTrigger::OnDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::Drag, eventData);
}

void EventTrigger::OnEndDrag(PointerEventData* eventData)
{
    Execute(EventTriggerType::EndDrag, eventData);
}

void EventTrigger::OnDrop(PointerEventData* eventData)
{
    Execute(EventTriggerType::Drop, eventData);
}

void EventTrigger::OnScroll(PointerEventData* eventData)
{
    Execute(EventTriggerType::Scroll, eventData);
}

void EventTrigger::OnUpdateSelected(BaseEventData* eventData)
{
    Execute(EventTriggerType::UpdateSelected, eventData);
}

void EventTrigger::OnSelect(BaseEventData* eventData)
{
    Execute(EventTriggerType::Select, eventData);
}

void EventTrigger::OnDeselect(BaseEventData* eventData)
{
    Execute(EventTriggerType::Deselect, eventData);
}

void EventTrigger::OnMove(AxisEventData* eventData)
{
    Execute(EventTriggerType::Move, eventData);
}

void EventTrigger::OnSubmit(BaseEventData* eventData)
{
    Execute(EventTriggerType::Submit, eventData);
}

void EventTrigger::OnCancel(BaseEventData* eventData)
{
    Execute(EventTriggerType::Cancel, eventData);
}
} // namespace DerozEngine::EventSystems
