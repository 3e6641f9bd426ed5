#pragma once

#include <cstdint>

#include "Managed/UI/RaycastResult.h"
#include "Managed/UI/UIBehaviour.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine::EventSystems
{
class AxisEventData;
class BaseEventData;
class EventSystem;

// Base of the input modules: the event system on the module's own object
// picks one module per frame and lets it turn raw input into UI events.
// Enabling or disabling a module makes that event system refresh its list.
class BaseInputModule : public UIBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();

    void OnEnable() override;
    void OnDisable() override;

    // The per-frame work of the active module.
    virtual void Process() = 0;
    virtual bool IsPointerOverGameObject(int32_t) { return false; }
    // Enabled on an object active in the hierarchy.
    virtual bool ShouldActivateModule();
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }

    EventSystem* get_eventSystem() const { return m_EventSystem; }

    // Registered fields, in declaration order.
    System::Collections::Generic::List<RaycastResult>* m_RaycastResultCache;
    AxisEventData* m_AxisEventData;
    EventSystem* m_EventSystem;
    BaseEventData* m_BaseEventData;
};
} // namespace DerozEngine::EventSystems
