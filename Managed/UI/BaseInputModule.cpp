#include "Managed/UI/BaseInputModule.h"

#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/GenericLookups.h"
#include "Managed/UI/EventSystem.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::EventSystems
{
void BaseInputModule::Construct()
{
    m_RaycastResultCache = ManagedNew<System::Collections::Generic::List<RaycastResult>>();
    m_RaycastResultCache->Construct();
}

void BaseInputModule::OnEnable()
{
    UIBehaviour::OnEnable();
    m_EventSystem = GetComponent<EventSystem>();
    NullCheck(m_EventSystem)->UpdateModules();
}

void BaseInputModule::OnDisable()
{
    NullCheck(m_EventSystem)->UpdateModules();
    UIBehaviour::OnDisable();
}

bool BaseInputModule::ShouldActivateModule()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}
} // namespace DerozEngine::EventSystems
