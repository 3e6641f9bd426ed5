#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Matrix4x4.h"
#include "Managed/Engine/Math/Rect.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/SystemDateTime.h"

namespace System
{
class String;
}

namespace DerozEngine
{
class GUIContent;
class GUISkin;
class GUIStyle;
class Material;
class TextEditor;
class Texture;

// The local date and time the slider's paging repeat reads. A wall clock can
// jump, so tests put a source of their own in (ticks of 100 ns since
// 0001-01-01, local time).
class LocalClock final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using TicksSource = int64_t (*)();

    static System::DateTime get_now();
    // Null puts the system's local clock back.
    static void SetTicksSource(TicksSource source) { s_Source = source; }
    // now plus milliseconds, rounded to whole ticks.
    static System::DateTime AddMilliseconds(System::DateTime time, double milliseconds);

    inline static TicksSource s_Source = nullptr;
};

// GUI/WindowCallback: a window's function, given the window's identifier.
class GUIWindowCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke(int32_t windowID);
};

// The positioned controls of OnGUI code: each is one call made in every event
// of the pass, handling the events it owns and drawing on repaint.
class GUI final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    static GUISkin* get_skin();
    static void set_skin(GUISkin* const value)
    {
        GUIUtility::CheckOnGUI();
        ApplySkin(value);
    }
    // set_skin(null) with its OnGUI check and the default skin read in one
    // call, as BeginGUI makes it in every OnGUI call.
    static void ApplyDefaultSkinInOnGUI()
    {
        GUISkin* const fallback = GUIUtility::Internal_GetDefaultSkinInOnGUI();
        s_CurrentSkin = fallback;
        if (fallback != nullptr)
            fallback->Activate();
    }
    static Color get_color();
    static bool get_changed();
    static void set_changed(bool value);
    static Matrix4x4 get_matrix();
    static void set_matrix(Matrix4x4 value);
    static Material* get_blendMaterial();
    static Material* get_blitMaterial();
    static bool get_usePageScrollbars();
    static void InternalRepaintEditorWindow();
    static System::DateTime get_nextRepeatTime();
    static void set_nextRepeatTime(System::DateTime value);
    static int32_t get_pageSide() { return s_PageSide; }
    static void set_pageSide(int32_t value) { s_PageSide = value; }

    static void Label(Rect position, System::String* text);
    static void Label(Rect position, System::String* text, GUIStyle* style);
    static void Label(Rect position, GUIContent* content, GUIStyle* style);
    // Label and Button for a caller that has just made CheckOnGUI's test
    // itself (the automatic-layout controls, through GetRect).
    static void LabelChecked(Rect position, GUIContent* content, GUIStyle* style);
    static bool ButtonChecked(Rect position, GUIContent* content, GUIStyle* style);

    // Scale modes: 0 stretch to fill, 1 scale and crop, 2 scale to fit; an
    // image aspect of 0 is the texture's own.
    static void DrawTexture(Rect position, Texture* image, int32_t scaleMode = 0, bool alphaBlend = true,
                            float imageAspect = 0.0f);
    // A region of the texture in texture coordinates; beyond 0..1 it repeats
    // or clamps by the texture's wrap mode.
    static void DrawTextureRegion(Rect position, Texture* image, Rect texCoords, bool alphaBlend = true);
    static void DrawTextureWithTexCoords(Rect position, Texture* image, Rect texCoords, bool alphaBlend = true)
    {
        DrawTextureRegion(position, image, texCoords, alphaBlend);
    }

    static void Box(Rect position, System::String* text);
    static void Box(Rect position, GUIContent* content, GUIStyle* style);

    static bool Button(Rect position, System::String* text);
    static bool Button(Rect position, System::String* text, GUIStyle* style);
    static bool Button(Rect position, GUIContent* content, GUIStyle* style);

    static bool Toggle(Rect position, bool value, System::String* text);
    static bool Toggle(Rect position, bool value, GUIContent* content, GUIStyle* style);

    static System::String* TextField(Rect position, System::String* text);
    static System::String* TextField(Rect position, System::String* text, int32_t maxLength);
    static System::String* TextArea(Rect position, System::String* text);
    // Shown as maskChar repeated; copy and cut put "" on the clipboard.
    static System::String* PasswordField(Rect position, System::String* password, char16_t maskChar);

    static float HorizontalSlider(Rect position, float value, float leftValue, float rightValue);
    static float VerticalSlider(Rect position, float value, float topValue, float bottomValue);
    static float Slider(Rect position, float value, float size, float start, float end, GUIStyle* slider,
                        GUIStyle* thumb, bool horizontal, int32_t id);

    static void BeginGroup(Rect position);
    static void BeginGroup(Rect position, GUIStyle* style);
    static void BeginGroup(Rect position, GUIContent* content, GUIStyle* style);
    static void EndGroup();
    static void BeginClip(Rect position);
    static void EndClip();

    // Looked up by the native pass: runs a window's function between its
    // layout steps with the window's skin (a forced size fixes its width and
    // height). An error from the function skips the steps after it.
    static void CallWindowDelegate(GUIWindowCallback* function, int32_t id, GUISkin* skin, int32_t forceRect,
                                   float width, float height, GUIStyle* style);

    // The password as mask characters on repaint and mouse down, else as it is.
    static System::String* MaskedText(System::String* password, char16_t maskChar);
    static void TextFieldCore(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                              GUIStyle* style, System::String* secureText = nullptr, char16_t maskChar = 0);

    // Control-identifier hints of the control kinds (string hashes of fixed names).
    static int32_t BoxHint();
    static int32_t ToggleHint();
    static int32_t SliderHint();
    static int32_t GroupHint();

    inline static int32_t s_KeyboardOwnerField = -1;
    inline static GUISkin* s_CurrentSkin = nullptr;
    inline static int32_t s_PageSide = 0;

private:
    // A null skin is no live object without the call: the default skin,
    // inline; another skin out of line.
    static void ApplySkin(GUISkin* const skin)
    {
        if (skin != nullptr)
        {
            ApplyGivenSkin(skin);
            return;
        }
        GUISkin* const fallback = GUIUtility::GetDefaultSkin();
        s_CurrentSkin = fallback;
        if (fallback != nullptr)
            fallback->Activate();
    }
    static void ApplyGivenSkin(GUISkin* skin);
    static void TextFieldTouchEvent(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                    GUIStyle* style, System::String* secureText, char16_t maskChar, TextEditor* editor);
    static void TextFieldDesktopEvent(Rect position, int32_t id, GUIContent* content, bool multiline, int32_t maxLength,
                                      GUIStyle* style, TextEditor* editor);

    inline static bool s_RepeatTimeSet = false;
    inline static System::DateTime s_NextRepeatTime{0};
};
} // namespace DerozEngine
