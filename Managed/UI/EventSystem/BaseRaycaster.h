#pragma once

#include <climits>
#include <cstdint>

#include "Managed/UI/EventSystem/RaycastResult.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine
{
class Camera;
}

namespace DerozEngine::EventSystems
{
class PointerEventData;

// Base of the raycasters: answers which objects lie under a pointer. While
// enabled it is listed with RaycasterManager, whose list the event system's
// RaycastAll walks.
class BaseRaycaster : public UIBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Appends the hits under the pointer.
    virtual void Raycast(PointerEventData* eventData,
                         System::Collections::Generic::List<RaycastResult>* resultAppendList) = 0;
    // The camera the raycaster casts through; may be null.
    virtual Camera* get_eventCamera() = 0;
    // Obsolete.
    virtual int32_t get_priority() { return 0; }
    // Greater ranks first; the base places a raycaster after every raycaster
    // that sets a priority.
    virtual int32_t get_sortOrderPriority() { return INT32_MIN; }
    virtual int32_t get_renderOrderPriority() { return INT32_MIN; }

    void OnEnable() override;
    void OnDisable() override;
    System::String* ToString() override;

    static constexpr const char* kPriorityObsoleteText = "Please use sortOrderPriority and renderOrderPriority";
};
} // namespace DerozEngine::EventSystems
