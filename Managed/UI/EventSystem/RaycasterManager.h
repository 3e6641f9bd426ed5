#pragma once

#include "Platform/ManagedRuntime/ManagedList.h"

namespace DerozEngine::EventSystems
{
class BaseRaycaster;

// The enabled raycasters, in registration order. Main thread only.
class RaycasterManager final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using RaycasterList = System::Collections::Generic::List<BaseRaycaster*>;

    // Appends the raycaster unless it is listed already.
    static void AddRaycaster(BaseRaycaster* baseRaycaster);
    // The list itself: callers walk it and leave it alone.
    static RaycasterList* GetRaycasters();
    static void RemoveRaycasters(BaseRaycaster* baseRaycaster);

    static RaycasterList* s_Raycasters;
};
} // namespace DerozEngine::EventSystems
