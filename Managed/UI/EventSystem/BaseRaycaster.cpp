/*
 * Keeps a raycaster listed with RaycasterManager from OnEnable to OnDisable and describes it as
 * text. The list is joined after the base class has been enabled and left before it is disabled,
 * so the two methods mirror each other.
 */
#include "Managed/UI/EventSystem/BaseRaycaster.h"

#include <string>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::EventSystems
{
void BaseRaycaster::OnEnable()
{
    UIBehaviour::OnEnable();
    RaycasterManager::AddRaycaster(this);
}

void BaseRaycaster::OnDisable()
{
    RaycasterManager::RemoveRaycasters(this);
    UIBehaviour::OnDisable();
}

System::String* BaseRaycaster::ToString()
{
    std::string text = "Name: ";
    AppendObjectText(text, get_gameObject());
    text += "\neventCamera: ";
    AppendObjectText(text, get_eventCamera());
    // Both priorities come from virtual getters; a raycaster that overrides neither prints
    // -2147483648 twice.
    text += "\nsortOrderPriority: " + std::to_string(get_sortOrderPriority());
    text += "\nrenderOrderPriority: " + std::to_string(get_renderOrderPriority());
    return System::String::NewUtf8(text.c_str());
}
} // namespace DerozEngine::EventSystems
