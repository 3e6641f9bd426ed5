#include "Managed/Sample/InputFieldProbe.h"

#include <string>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozSample
{
namespace
{
System::String* Name(const char* text)
{
    return System::String::NewUtf8(text);
}
} // namespace

void InputFieldProbe::Start()
{
    using namespace DerozEngine;
    GameObject* const eventSystem = GameObject::New(Name("EventSystem"));
    eventSystem->AddComponent<EventSystems::EventSystem>();
    eventSystem->AddComponent<EventSystems::StandaloneInputModule>();

    GameObject* const canvas = GameObject::New(Name("Canvas"));
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<UI::GraphicRaycaster>();

    GameObject* const root = UI::DefaultControls::CreateInputField(UI::DefaultControls::Resources{});
    UI::DefaultControls::SetParentAndAlign(root, canvas);
    auto* const rect = static_cast<RectTransform*>(root->get_transform());
    rect->set_anchorMin(Vector2::get_zero());
    rect->set_anchorMax(Vector2::get_zero());
    // A new canvas renders in world space; without a camera its world x and
    // y are screen pixels.
    rect->set_position(Vector3(float(Screen::get_width()) * 0.5f, float(Screen::get_height()) * 0.5f, 0.0f));

    UI::InputField* const field = root->GetComponent<UI::InputField>();
    GUISkin* const skin = GUIUtility::GetDefaultSkin();
    if (skin != nullptr)
        field->get_textComponent()->set_font(skin->get_font());
    using TextAction = Events::EventAction<System::String*>;
    field->get_onEndEdit()->AddListener(static_cast<TextAction*>(
        System::Delegate::Create(TextAction::s_Class, this, UIFindMethod(s_Class, "OnEndEdit"))));
}

void InputFieldProbe::OnEndEdit(System::String* text)
{
    char buffer[256];
    ManagedStringToUtf8(text, buffer, sizeof(buffer));
    DerozEngine::Debug::Log(Name(("InputFieldProbe end-edit " + std::string(buffer)).c_str()));
}

void RegisterInputFieldProbe(ManagedImage* const image)
{
    RegisterManagedClass<InputFieldProbe>(image, "", "InputFieldProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&InputFieldProbe::Start>("Start")
        .Method<&InputFieldProbe::OnEndEdit>("OnEndEdit");
}
} // namespace DerozSample
