#pragma once

#include "Managed/UI/EventSystem/PhysicsRaycaster.h"

namespace DerozEngine::EventSystems
{
// Finds the 2D colliders the camera's ray through a pointer crosses, in the
// order 2D physics answers them; results carry the sprite renderer's sorting
// so that the event system orders them by it before distance.
class Physics2DRaycaster final : public PhysicsRaycaster
{
    DEROZ_MANAGED_CLASS()

public:
    void Raycast(PointerEventData* eventData,
                 System::Collections::Generic::List<RaycastResult>* resultAppendList) override;
};
} // namespace DerozEngine::EventSystems
