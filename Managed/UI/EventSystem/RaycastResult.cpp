/*
 * Tests whether a raycast hit still has its object and raycaster, resets a hit for reuse, and
 * renders one as multi-line text. The text form runs the validity test first because it reads
 * through the raycaster.
 */
#include "Managed/UI/EventSystem/RaycastResult.h"

#include <string>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::EventSystems
{
// Both comparisons go through Object's own inequality operator rather than a raw pointer test, so
// that operator decides what counts as missing.
bool RaycastResult::get_isValid() const
{
    return DerozEngine::Object::op_Inequality(module, nullptr) &&
           DerozEngine::Object::op_Inequality(m_GameObject, nullptr);
}

void RaycastResult::Clear()
{
    m_GameObject = nullptr;
    module = nullptr;
    distance = 0.0f;
    index = 0.0f;
    depth = 0;
    sortingLayer = 0;
    sortingOrder = 0;
    worldNormal = Vector3{0.0f, 1.0f, 0.0f};
    worldPosition = Vector3{0.0f, 0.0f, 0.0f};
    screenPosition = Vector2{0.0f, 0.0f};
}

System::String* RaycastResult::ToString() const
{
    // The lines below call through module without a check of their own, so this return has to stay
    // ahead of them.
    if (!get_isValid())
        return System::String::Empty();
    std::string text = "Name: ";
    AppendObjectText(text, m_GameObject);
    text += "\nmodule: ";
    AppendObjectText(text, module);
    text += "\nmodule camera: ";
    AppendObjectText(text, module->GetComponent<Camera>());
    // std::to_string prints floats with six decimals: a distance of 2.5 reads 2.500000. The index
    // is a float too and prints as 3.000000, while depth prints as a plain integer.
    text += "\ndistance: " + std::to_string(distance);
    text += "\nindex: " + std::to_string(index);
    text += "\ndepth: " + std::to_string(depth);
    text += "\nworldNormal: ";
    AppendManagedText(text, worldNormal.ToString());
    text += "\nworldPosition: ";
    AppendManagedText(text, worldPosition.ToString());
    text += "\nscreenPosition: ";
    AppendManagedText(text, screenPosition.ToString());
    text += "\nmodule.sortOrderPriority: " + std::to_string(module->get_sortOrderPriority());
    text += "\nmodule.renderOrderPriority: " + std::to_string(module->get_renderOrderPriority());
    text += "\nsortingLayer: " + std::to_string(sortingLayer);
    text += "\nsortingOrder: " + std::to_string(sortingOrder);
    // The pieces are gathered in a native string and the finished text becomes a managed string
    // once, here.
    return System::String::NewUtf8(text.c_str());
}
} // namespace DerozEngine::EventSystems
