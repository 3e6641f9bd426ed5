/*
 * Keeps one shared list of raycasters, created at the first request from any of its methods and
 * free of duplicates, so a single removal is enough to unlist a raycaster.
 */
#include "Managed/UI/EventSystem/RaycasterManager.h"

#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/UIThreadCheck.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::EventSystems
{
RaycasterManager::RaycasterList* RaycasterManager::s_Raycasters = nullptr;

RaycasterManager::RaycasterList* RaycasterManager::GetRaycasters()
{
    DEROZ_UI_ASSERT_MAIN_THREAD();
    // Creation takes no lock and relies on callers staying on one thread.
    if (s_Raycasters == nullptr)
    {
        s_Raycasters = ManagedNew<RaycasterList>();
        s_Raycasters->Construct();
    }
    return s_Raycasters;
}

void RaycasterManager::AddRaycaster(BaseRaycaster* baseRaycaster)
{
    RaycasterList* const raycasters = GetRaycasters();
    if (raycasters->IndexOf(baseRaycaster) < 0)
        raycasters->Add(baseRaycaster);
}

void RaycasterManager::RemoveRaycasters(BaseRaycaster* baseRaycaster)
{
    RaycasterList* const raycasters = GetRaycasters();
    // Entries behind the removed one move down by one index and keep their order; an unlisted
    // raycaster changes nothing.
    raycasters->Remove(baseRaycaster);
}
} // namespace DerozEngine::EventSystems
