#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Rect.h"
#include "Managed/IMGUI/GUILayoutEntry.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
}

namespace DerozEngine
{
class GUIContent;
class GUIStyle;
class Texture;

// The controls of OnGUI code placed by automatic layout: each asks the
// layout for its rectangle (recorded on the layout event, replayed after it)
// and calls the positioned control with it. Also the groups, free-standing
// areas, spaces and the option constructors.
class GUILayout final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static void Label(System::String* text, GUILayoutOptions* options = nullptr);
    static void Label(GUIContent* content, GUILayoutOptions* options = nullptr);
    static void Label(GUIContent* content, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static void DoLabel(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    // DoLabel in the skin's label style: GUI.skin makes the OnGUI test.
    static void DoSkinLabel(GUIContent* content, GUILayoutOptions* options);

    static void Box(GUIContent* content, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static void DoBox(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);

    static bool Button(Texture* image, GUILayoutOptions* options = nullptr);
    static bool Button(System::String* text, GUILayoutOptions* options = nullptr);
    static bool Button(GUIContent* content, GUILayoutOptions* options = nullptr);
    static bool Button(GUIContent* content, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static bool DoButton(GUIContent* content, GUIStyle* style, GUILayoutOptions* options);
    // DoButton in the skin's button style: GUI.skin makes the OnGUI test.
    static bool DoSkinButton(GUIContent* content, GUILayoutOptions* options);

    static System::String* TextField(System::String* text, GUILayoutOptions* options = nullptr);
    // A focused field is measured with the pending composition appended but
    // edits the text without it.
    static System::String* DoTextField(System::String* text, int32_t maxLength, bool multiline, GUIStyle* style,
                                       GUILayoutOptions* options);

    static bool Toggle(bool value, System::String* text, GUILayoutOptions* options = nullptr);
    static bool Toggle(bool value, GUIContent* content, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static bool DoToggle(bool value, GUIContent* content, GUIStyle* style, GUILayoutOptions* options);

    // A fixed gap along the current group's direction.
    static void Space(float pixels);

    static void BeginHorizontal(GUILayoutOptions* options = nullptr);
    // The box is drawn unless both style and content are the empty ones.
    static void BeginHorizontal(GUIContent* content, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static void EndHorizontal();
    static void BeginVertical(GUILayoutOptions* options = nullptr);
    // The box is drawn only with a style other than the empty one.
    static void BeginVertical(GUIContent* content, GUIStyle* style, GUILayoutOptions* options = nullptr);
    static void EndVertical();

    // A free-standing area at screenRect whose children are laid out from
    // its corner inside its clip.
    static void BeginArea(Rect screenRect);
    static void BeginArea(Rect screenRect, GUIStyle* style);
    static void BeginArea(Rect screenRect, GUIContent* content, GUIStyle* style);
    // Nothing in the used event.
    static void EndArea();

    static GUILayoutOption* Width(float width);
    static GUILayoutOption* Height(float height);
    static GUILayoutOption* MaxWidth(float maxWidth);
    static GUILayoutOption* MaxHeight(float maxHeight);
    static GUILayoutOption* ExpandWidth(bool expand);
};
} // namespace DerozEngine
