/*
 * Holds the state of one pointer between frames: where it is, what it is over, what it pressed and
 * what it drags. Input modules write most fields directly, but the pressed object goes through
 * set_pointerPress, which also keeps lastPress for click counting. The enter and press cameras are
 * looked up from the stored raycasts on each call, not cached.
 */
#include "Managed/UI/EventSystem/PointerEventData.h"

#include <string>

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/UIText.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::EventSystems
{
namespace
{
Camera* EventCameraOf(const RaycastResult& result)
{
    // A default RaycastResult, as left by a raycast that hit nothing, may carry no module, so this
    // is checked before the call.
    if (DerozEngine::Object::op_Equality(result.module, nullptr))
        return nullptr;
    return result.module->get_eventCamera();
}

void AppendBool(std::string& text, const bool value)
{
    text += value ? "True" : "False";
}
} // namespace

void PointerEventData::Construct(EventSystem* eventSystem)
{
    BaseEventData::Construct(eventSystem);
    // Each record owns a separate hovered list, created here before use.
    hovered = ManagedNew<System::Collections::Generic::List<GameObject*>>();
    hovered->Construct();
    eligibleForClick = false;
    // Stands in until the creator assigns an id, as GetPointerData does right after New.
    pointerId = -1;
    position = Vector2{0.0f, 0.0f};
    delta = Vector2{0.0f, 0.0f};
    pressPosition = Vector2{0.0f, 0.0f};
    clickTime = 0.0f;
    clickCount = 0;
    scrollDelta = Vector2{0.0f, 0.0f};
    useDragThreshold = true;
    dragging = false;
    button = InputButton::Left;
}

PointerEventData* PointerEventData::New(EventSystem* eventSystem)
{
    PointerEventData* const data = ManagedNew<PointerEventData>();
    data->Construct(eventSystem);
    return data;
}

void PointerEventData::set_pointerPress(GameObject* value)
{
    // Setting null twice in a row therefore keeps lastPress. Without this return the second call
    // would replace it with null.
    if (DerozEngine::Object::op_Equality(m_PointerPress, value))
        return;
    // Pressing A, releasing (null) and pressing B gives lastPress null, then A, then null again.
    // Code that needs the previously pressed object must read lastPress before setting the new
    // one.
    lastPress = m_PointerPress;
    m_PointerPress = value;
}

Camera* PointerEventData::get_enterEventCamera() const
{
    return EventCameraOf(pointerCurrentRaycast);
}

Camera* PointerEventData::get_pressEventCamera() const
{
    return EventCameraOf(pointerPressRaycast);
}

// Builds the text in UTF-8 and makes the managed string once at the end. The tags are rich text
// markup.
System::String* PointerEventData::ToString()
{
    std::string text = "<b>Position</b>: ";
    AppendManagedText(text, position.ToString());
    text += "\n<b>delta</b>: ";
    AppendManagedText(text, delta.ToString());
    text += "\n<b>eligibleForClick</b>: ";
    AppendBool(text, eligibleForClick);
    text += "\n<b>pointerEnter</b>: ";
    AppendObjectText(text, pointerEnter);
    text += "\n<b>pointerPress</b>: ";
    AppendObjectText(text, m_PointerPress);
    text += "\n<b>lastPointerPress</b>: ";
    AppendObjectText(text, lastPress);
    text += "\n<b>pointerDrag</b>: ";
    AppendObjectText(text, pointerDrag);
    text += "\n<b>Use Drag Threshold</b>: ";
    AppendBool(text, useDragThreshold);
    text += "\n<b>Current Raycast:</b>\n";
    AppendManagedText(text, pointerCurrentRaycast.ToString());
    text += "\n<b>Press Raycast:</b>\n";
    AppendManagedText(text, pointerPressRaycast.ToString());
    return System::String::NewUtf8(text.c_str());
}
} // namespace DerozEngine::EventSystems
