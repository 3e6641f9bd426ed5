#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Objects/ScriptableObject.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
namespace Collections
{
class IEnumerator;
}
} // namespace System

namespace DerozEngine
{
class Font;
class GUIStyle;

// The text-editing settings of a skin.
class GUISettings final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    void Construct();
    static GUISettings* New();

    bool get_wordOnDoubleClick() { return m_WordOnDoubleClick; }
    bool get_lineOnTripleClick() { return m_LineOnTripleClick; }
    Color get_cursorColor() { return m_CursorColor; }
    Color get_selectionColor() { return m_SelectionColor; }
    // A negative stored period is the platform's.
    float get_cursorFlashSpeed();

    bool m_WordOnDoubleClick;
    bool m_LineOnTripleClick;
    Color m_CursorColor;
    float m_CursorFlashSpeed;
    Color m_SelectionColor;
};

// GUISkin/SkinChangedCallback: told whenever a skin is made current.
class GUISkinChangedCallback final : public System::MulticastDelegate
{
    DEROZ_MANAGED_CLASS()

public:
    void Invoke();
};

// The styles of the built-in controls, named custom styles, a font and the
// text-editing settings. Styles are found by name, ignoring case, through a
// cache built when the skin is enabled, on every assignment and on the first
// lookup; a missing name gives the visible error style.
class GUISkin final : public ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    static constexpr int kSlotCount = 20;
    // The slot styles' names, in the order the cache stores them: box,
    // button, toggle, label, window, textfield, textarea, the sliders and
    // their thumbs, the scrollbars with their thumbs and buttons, scrollview.
    static const char* const kSlotNames[kSlotCount];

    void Construct();
    static GUISkin* New();

    void OnEnable() { Refresh(); }

    Font* get_font() { return m_Font; }
    void set_font(Font* value);

    GUIStyle* get_box() { return m_Box; }
    GUIStyle* get_button() { return m_Button; }
    GUIStyle* get_toggle() { return m_Toggle; }
    GUIStyle* get_label() { return m_Label; }
    GUIStyle* get_textField() { return m_TextField; }
    GUIStyle* get_textArea() { return m_TextArea; }
    GUIStyle* get_window() { return m_Window; }
    GUIStyle* get_horizontalSlider() { return m_HorizontalSlider; }
    GUIStyle* get_horizontalSliderThumb() { return m_HorizontalSliderThumb; }
    GUIStyle* get_verticalSlider() { return m_VerticalSlider; }
    GUIStyle* get_verticalSliderThumb() { return m_VerticalSliderThumb; }
    GUIStyle* get_horizontalScrollbar() { return m_HorizontalScrollbar; }
    GUIStyle* get_horizontalScrollbarThumb() { return m_HorizontalScrollbarThumb; }
    GUIStyle* get_horizontalScrollbarLeftButton() { return m_HorizontalScrollbarLeftButton; }
    GUIStyle* get_horizontalScrollbarRightButton() { return m_HorizontalScrollbarRightButton; }
    GUIStyle* get_verticalScrollbar() { return m_VerticalScrollbar; }
    GUIStyle* get_verticalScrollbarThumb() { return m_VerticalScrollbarThumb; }
    GUIStyle* get_verticalScrollbarUpButton() { return m_VerticalScrollbarUpButton; }
    GUIStyle* get_verticalScrollbarDownButton() { return m_VerticalScrollbarDownButton; }
    GUIStyle* get_scrollView() { return m_ScrollView; }
    System::ArrayOf<GUIStyle*>* get_customStyles() { return m_CustomStyles; }
    GUISettings* get_settings() { return m_Settings; }

    void set_box(GUIStyle* value) { SetSlot(m_Box, value); }
    void set_button(GUIStyle* value) { SetSlot(m_Button, value); }
    void set_toggle(GUIStyle* value) { SetSlot(m_Toggle, value); }
    void set_label(GUIStyle* value) { SetSlot(m_Label, value); }
    void set_textField(GUIStyle* value) { SetSlot(m_TextField, value); }
    void set_textArea(GUIStyle* value) { SetSlot(m_TextArea, value); }
    void set_window(GUIStyle* value) { SetSlot(m_Window, value); }
    void set_horizontalSlider(GUIStyle* value) { SetSlot(m_HorizontalSlider, value); }
    void set_horizontalSliderThumb(GUIStyle* value) { SetSlot(m_HorizontalSliderThumb, value); }
    void set_verticalSlider(GUIStyle* value) { SetSlot(m_VerticalSlider, value); }
    void set_verticalSliderThumb(GUIStyle* value) { SetSlot(m_VerticalSliderThumb, value); }
    void set_horizontalScrollbar(GUIStyle* value) { SetSlot(m_HorizontalScrollbar, value); }
    void set_horizontalScrollbarThumb(GUIStyle* value) { SetSlot(m_HorizontalScrollbarThumb, value); }
    void set_horizontalScrollbarLeftButton(GUIStyle* value) { SetSlot(m_HorizontalScrollbarLeftButton, value); }
    void set_horizontalScrollbarRightButton(GUIStyle* value) { SetSlot(m_HorizontalScrollbarRightButton, value); }
    void set_verticalScrollbar(GUIStyle* value) { SetSlot(m_VerticalScrollbar, value); }
    void set_verticalScrollbarThumb(GUIStyle* value) { SetSlot(m_VerticalScrollbarThumb, value); }
    void set_verticalScrollbarUpButton(GUIStyle* value) { SetSlot(m_VerticalScrollbarUpButton, value); }
    void set_verticalScrollbarDownButton(GUIStyle* value) { SetSlot(m_VerticalScrollbarDownButton, value); }
    void set_scrollView(GUIStyle* value) { SetSlot(m_ScrollView, value); }
    void set_customStyles(System::ArrayOf<GUIStyle*>* value);

    static GUIStyle* get_errorStyle();

    void Refresh();
    void RebuildStyleMap();
    // The named style, else the error style and a warning naming the style,
    // the skin and the current event's type.
    GUIStyle* GetStyle(System::String* styleName);
    // Null for a missing name and, with an error, for a destroyed skin.
    GUIStyle* FindStyle(System::String* styleName) { return TryFindStyle(styleName); }
    GUIStyle* TryFindStyle(System::String* styleName);
    // Makes this skin current and its font the styles' default, then tells
    // the skin-changed callbacks.
    void Activate();
    // The cached styles, slots and custom ones, in the cache's order.
    System::Collections::IEnumerator* GetEnumerator();

    // The cached styles in insertion order (a later equal name replaces an
    // earlier entry in place); builds the cache when there is none.
    int32_t GetStyleCount();
    GUIStyle* GetStyleAt(int32_t index);

    inline static GUIStyle* s_ErrorStyle = nullptr;
    inline static GUISkin* s_Current = nullptr;
    inline static GUISkinChangedCallback* s_SkinChangedCallbacks = nullptr;

    Font* m_Font;
    GUIStyle* m_Box;
    GUIStyle* m_Button;
    GUIStyle* m_Toggle;
    GUIStyle* m_Label;
    GUIStyle* m_TextField;
    GUIStyle* m_TextArea;
    GUIStyle* m_Window;
    GUIStyle* m_HorizontalSlider;
    GUIStyle* m_HorizontalSliderThumb;
    GUIStyle* m_VerticalSlider;
    GUIStyle* m_VerticalSliderThumb;
    GUIStyle* m_HorizontalScrollbar;
    GUIStyle* m_HorizontalScrollbarThumb;
    GUIStyle* m_HorizontalScrollbarLeftButton;
    GUIStyle* m_HorizontalScrollbarRightButton;
    GUIStyle* m_VerticalScrollbar;
    GUIStyle* m_VerticalScrollbarThumb;
    GUIStyle* m_VerticalScrollbarUpButton;
    GUIStyle* m_VerticalScrollbarDownButton;
    GUIStyle* m_ScrollView;
    System::ArrayOf<GUIStyle*>* m_CustomStyles;
    GUISettings* m_Settings;

private:
    void SetSlot(GUIStyle*& slot, GUIStyle* value);
    void StoreStyle(System::String* name, GUIStyle* style);

    // The name-to-style cache (not serialized): keys and styles in managed
    // arrays, null until first built.
    System::ArrayOf<System::String*>* m_StyleNames;
    System::ArrayOf<GUIStyle*>* m_StylesByName;
    int32_t m_StyleCount;
};
} // namespace DerozEngine
