#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozEngine
{
class GameObject;
}

namespace DerozEngine::EventSystems
{
class BaseInputModule;
class EventSystem;

// The used flag of every event record: a handler that consumes an event
// marks it used; modules reset a record before they reuse it.
class AbstractEventData : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    virtual void Reset() { m_Used = false; }
    virtual void Use() { m_Used = true; }
    virtual bool get_used() { return m_Used; }

    bool m_Used;
};

// An event record bound to its event system, which owns the selection.
class BaseEventData : public AbstractEventData
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct(EventSystem* eventSystem) { m_EventSystem = eventSystem; }
    static BaseEventData* New(EventSystem* eventSystem);

    BaseInputModule* get_currentInputModule();
    GameObject* get_selectedObject();
    // Selects through the event system, with this record as the event data.
    void set_selectedObject(GameObject* value);

    EventSystem* m_EventSystem;
};
} // namespace DerozEngine::EventSystems
