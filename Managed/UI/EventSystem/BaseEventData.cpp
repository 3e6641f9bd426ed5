/*
 * Forwards an event record's module and selection queries to its event system, so each call reads
 * the current state and the record keeps no copy.
 */
#include "Managed/UI/EventSystem/BaseEventData.h"

#include "Managed/UI/EventSystem/EventSystem.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::EventSystems
{
// A null event system is stored as given; NullCheck meets it only when an accessor runs.
BaseEventData* BaseEventData::New(EventSystem* eventSystem)
{
    BaseEventData* const data = ManagedNew<BaseEventData>();
    data->Construct(eventSystem);
    return data;
}

BaseInputModule* BaseEventData::get_currentInputModule()
{
    return NullCheck(m_EventSystem)->get_currentInputModule();
}

GameObject* BaseEventData::get_selectedObject()
{
    return NullCheck(m_EventSystem)->get_currentSelectedGameObject();
}

void BaseEventData::set_selectedObject(GameObject* value)
{
    NullCheck(m_EventSystem)->SetSelectedGameObject(value, this);
}
} // namespace DerozEngine::EventSystems
