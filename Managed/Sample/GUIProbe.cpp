#include "Managed/Sample/GUIProbe.h"

#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozSample
{
namespace
{
System::String* Literal(const char* text)
{
    return System::String::NewUtf8(text);
}

std::string Utf8Of(const System::String* text)
{
    std::string buffer(static_cast<size_t>(text->GetLength()) * 3 + 1, '\0');
    ManagedStringToUtf8(text, buffer.data(), buffer.size());
    buffer.resize(std::char_traits<char>::length(buffer.c_str()));
    return buffer;
}
} // namespace

void GUIProbe::Start()
{
    m_Text = System::String::Empty();
    m_Slider = 2.5f;
}

void GUIProbe::OnGUI()
{
    using DerozEngine::GUI;
    using DerozEngine::GUIContent;
    using DerozEngine::GUILayout;
    using DerozEngine::Rect;
    using DerozEngine::Vector2;
    if (m_Text == nullptr)
        return;

    // An area of the skin's box holding a label, a row of a button and a
    // toggle, and the text field, placed by automatic layout.
    GUILayout::BeginArea(Rect(4.0f, 4.0f, 152.0f, 112.0f), GUIContent::Temp(Literal("Panel")),
                         GUI::get_skin()->get_box());
    GUILayout::Space(14.0f);
    GUILayout::Label(Literal("Deroz GUI"));
    GUILayout::BeginHorizontal();
    if (GUILayout::Button(Literal("Button")))
        DerozEngine::Debug::Log(Literal("GUIProbe button"));
    m_Toggle = GUILayout::Toggle(m_Toggle, Literal("Toggle"));
    GUILayout::EndHorizontal();
    System::String* const text = GUILayout::TextField(m_Text);
    if (!System::String::AreEqual(text, m_Text))
    {
        m_Text = text != nullptr ? text : System::String::Empty();
        DerozEngine::Debug::Log(Literal(("GUIProbe text " + Utf8Of(m_Text)).c_str()));
    }
    GUILayout::EndArea();

    GUI::BeginGroup(Rect(10.0f, 96.0f, 140.0f, 18.0f));
    m_Slider = GUI::HorizontalSlider(Rect(0.0f, 3.0f, 100.0f, 12.0f), m_Slider, 0.0f, 10.0f);
    const DerozEngine::Matrix4x4 saved = GUI::get_matrix();
    DerozEngine::GUIUtility::ScaleAroundPoint(Vector2(2.0f, 2.0f), Vector2(110.0f, 1.0f));
    GUI::DrawTexture(Rect(110.0f, 1.0f, 8.0f, 8.0f), DerozEngine::Texture2D::get_whiteTexture());
    GUI::set_matrix(saved);
    GUI::EndGroup();
}

void RegisterGUIProbe(ManagedImage* const image)
{
    RegisterManagedClass<GUIProbe>(image, "", "GUIProbe")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(GUIProbe, m_Text), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(GUIProbe, m_Slider), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(GUIProbe, m_Toggle), kFieldAttributePrivate)
        .Method<&GUIProbe::Start>("Start")
        .Method<&GUIProbe::OnGUI>("OnGUI");
}
} // namespace DerozSample
