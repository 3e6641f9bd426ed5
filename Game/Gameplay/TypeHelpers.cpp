/*
 * Draws a labelled value with the immediate-mode GUI, choosing the form by the value's exact
 * run-time class.
 */
#include "Game/Gameplay/TypeHelpers.h"

#include "Game/Shared/GameSharedRegistration.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace game::gameplay
{
void TypeHelpers::DrawField(DerozEngine::GUIContent* const label, System::Object* const value)
{
    using DerozEngine::GUILayout;
    // IsExactly throws on a null value, so a null ends the call before anything is drawn. A
    // subclass of the texture class falls through to the label form.
    if (IsExactly<FieldTexture>(value))
    {
        GUILayout::BeginHorizontal();
        GUILayout::Label(label);
        // The button's result is not used: it only shows the picture, at most 64 by 64.
        GUILayout::Button(
            static_cast<DerozEngine::Texture*>(value),
            DerozEngine::GUILayoutOption::Array({GUILayout::MaxWidth(64.0f), GUILayout::MaxHeight(64.0f)}));
        GUILayout::EndHorizontal();
        return;
    }
    GUILayout::Button(label, DerozEngine::GUIStyle::New(DerozEngine::GUI::get_skin()->get_box()));
}

// The System::Object versions are registered as the open generic methods. DrawField is not
// registered and is reached through DrawValueField.
void TypeHelpers::RegisterMembers()
{
    ManagedClassBuilder(TypeHelpers::s_Class)
        .Parent(System::Object::s_Class)
        .Method<&TypeHelpers::IsExactly<System::Object>>("IsExactly", kGamePublicStatic)
        .OpenGeneric()
        .Method<&TypeHelpers::DrawValueField<System::Object>>("DrawValueField", kGamePublicStatic)
        .OpenGeneric();
}
} // namespace game::gameplay
