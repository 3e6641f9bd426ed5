#pragma once

#include <cstdint>

#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine::EventSystems
{
class BaseEventData;
class EventSystem;
class PointerEventData;

// Base of the input modules: the event system on the module's own object
// picks one module per frame and lets it turn raw input into UI events.
// Enabling or disabling a module makes that event system refresh its list.
// The module owns the shared axis and base records and the enter/exit walk.
class BaseInputModule : public UIBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    using ResultList = System::Collections::Generic::List<RaycastResult>;

    void Construct();

    void OnEnable() override;
    void OnDisable() override;

    // The per-frame work of the active module.
    virtual void Process() = 0;
    // The shared axis record, reset, holding the move and its direction.
    virtual AxisEventData* GetAxisEventData(float x, float y, float moveDeadZone);
    // The shared base record, reset.
    virtual BaseEventData* GetBaseEventData();
    virtual bool IsPointerOverGameObject(int32_t) { return false; }
    // Enabled on an object active in the hierarchy.
    virtual bool ShouldActivateModule();
    virtual void DeactivateModule() {}
    virtual void ActivateModule() {}
    virtual void UpdateModule() {}
    virtual bool IsModuleSupported() { return true; }

    EventSystem* get_eventSystem() const { return m_EventSystem; }

    // The first result whose object exists; all zero when there is none.
    static RaycastResult FindFirstRaycast(ResultList* candidates);
    // Dead zone 0.6.
    static MoveDirection DetermineMoveDirection(float x, float y);
    // None inside the dead zone; else the dominant axis, vertical on a tie.
    static MoveDirection DetermineMoveDirection(float x, float y, float deadZone);
    // The nearest ancestor of g1 (itself included) that is also an ancestor
    // of g2 (itself included); null when either is missing or none is shared.
    static GameObject* FindCommonRoot(GameObject* g1, GameObject* g2);
    // Sends exit to the objects the pointer leaves and enter to those it
    // now is inside, both walks from the deepest object up to (not
    // including) the common root; exits first.
    void HandlePointerExitAndEnter(PointerEventData* currentPointerData, GameObject* newEnterTarget);

    // Registered fields, in declaration order.
    ResultList* m_RaycastResultCache;
    AxisEventData* m_AxisEventData;
    EventSystem* m_EventSystem;
    BaseEventData* m_BaseEventData;

    static constexpr float kDefaultMoveDeadZone = 0.6f;
};
} // namespace DerozEngine::EventSystems
