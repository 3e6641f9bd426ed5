/*
 * Places controls without coordinates from the caller: a rectangle is requested from
 * GUILayoutUtility for the content, style and options, then handed with the same content and style
 * to the positioned control in GUI. Control overloads for text or a texture wrap it in a temporary
 * GUIContent, and those without a style take one from the current skin. Groups and areas are
 * Begin/End pairs working on GUILayoutUtility::current, whose topLevel is the group being filled.
 * Since rectangles are recorded in one event and replayed in later ones, OnGUI code has to make
 * the same layout calls in the same order each time.
 */
#include "Managed/IMGUI/GUILayout.h"

#include "Managed/Engine/Input/Input.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayoutGroup.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"

namespace DerozEngine
{
namespace
{
// A style slot of the current skin; without a skin NullReferenceException.
GUIStyle* SkinStyle(GUIStyle* (GUISkin::*slot)())
{
    // The slot is a member function pointer, so one null test here serves the label, button, text
    // field and toggle styles alike.
    GUISkin* const skin = GUI::get_skin();
    if (skin == nullptr)
        ThrowNullReferenceException();
    return (skin->*slot)();
}

// The keyboard focus type: Tab stops at the field.
constexpr int32_t kTextFieldFocusType = 1;
} // namespace

void GUILayout::Label(System::String* const text, GUILayoutOptions* const options)
{
    DoSkinLabel(GUIContent::Temp(text), options);
}

void GUILayout::Label(GUIContent* const content, GUILayoutOptions* const options)
{
    DoSkinLabel(content, options);
}

void GUILayout::Label(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    DoLabel(content, style, options);
}

void GUILayout::DoLabel(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    // GetRect makes the OnGUI test, and nothing it does ends the OnGUI.
    GUI::LabelChecked(GUILayoutUtility::GetRect(content, style, options), content, style);
}

void GUILayout::DoSkinLabel(GUIContent* const content, GUILayoutOptions* const options)
{
    // Nothing from the skin's test to the rectangle request ends the OnGUI.
    GUIStyle* const style = SkinStyle(&GUISkin::get_label);
    // The style sits in a local of its own because C++ leaves the order of argument evaluation
    // open: the skin's OnGUI test has to be over before GetRectChecked, which relies on it.
    GUI::LabelChecked(GUILayoutUtility::GetRectChecked(content, style, options), content, style);
}

void GUILayout::Box(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    DoBox(content, style, options);
}

void GUILayout::DoBox(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    GUI::Box(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::Button(Texture* const image, GUILayoutOptions* const options)
{
    return DoSkinButton(GUIContent::Temp(image), options);
}

bool GUILayout::Button(System::String* const text, GUILayoutOptions* const options)
{
    return DoSkinButton(GUIContent::Temp(text), options);
}

bool GUILayout::Button(GUIContent* const content, GUILayoutOptions* const options)
{
    return DoSkinButton(content, options);
}

bool GUILayout::Button(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    return DoButton(content, style, options);
}

// The click result is that of the positioned button; the layout request contributes just the
// rectangle.
bool GUILayout::DoButton(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    return GUI::ButtonChecked(GUILayoutUtility::GetRect(content, style, options), content, style);
}

bool GUILayout::DoSkinButton(GUIContent* const content, GUILayoutOptions* const options)
{
    // Nothing from the skin's test to the rectangle request ends the OnGUI.
    GUIStyle* const style = SkinStyle(&GUISkin::get_button);
    return GUI::ButtonChecked(GUILayoutUtility::GetRectChecked(content, style, options), content, style);
}

System::String* GUILayout::TextField(System::String* const text, GUILayoutOptions* const options)
{
    return DoTextField(text, -1, false, SkinStyle(&GUISkin::get_textField), options);
}

System::String* GUILayout::DoTextField(System::String* const text, const int32_t maxLength, const bool multiline,
                                       GUIStyle* const style, GUILayoutOptions* const options)
{
    // The identifier is taken before the rectangle because the focus test needs it, and that test
    // decides which text is measured.
    const int32_t id = GUIUtility::GetControlID(kTextFieldFocusType);
    const bool focused = id == GUIUtility::get_keyboardControl();
    GUIContent* content =
        GUIContent::Temp(focused ? System::String::Concat(text, Input::get_compositionString()) : text);
    // With "ab" in the field and "c" pending, a focused field gets room for "abc", so the
    // composition fits while it is being typed.
    const Rect position = GUILayoutUtility::GetRect(content, style, options);
    // Swaps the measured content for the plain text; otherwise the pending composition would go
    // into the edit and come back as part of the result.
    if (focused)
        content = GUIContent::Temp(text);
    GUI::TextFieldCore(position, id, content, multiline, maxLength, style);
    // TextFieldCore returns nothing: an edit reaches the caller through the content object, so it
    // must be the same one that was passed in.
    return content->get_text();
}

bool GUILayout::Toggle(const bool value, System::String* const text, GUILayoutOptions* const options)
{
    return DoToggle(value, GUIContent::Temp(text), SkinStyle(&GUISkin::get_toggle), options);
}

bool GUILayout::Toggle(const bool value, GUIContent* const content, GUIStyle* const style,
                       GUILayoutOptions* const options)
{
    return DoToggle(value, content, style, options);
}

bool GUILayout::DoToggle(const bool value, GUIContent* const content, GUIStyle* const style,
                         GUILayoutOptions* const options)
{
    return GUI::Toggle(GUILayoutUtility::GetRect(content, style, options), value, content, style);
}

void GUILayout::Space(const float pixels)
{
    GUIUtility::CheckOnGUI();
    // Runs before the static field current is read directly on the next line.
    GUILayoutUtility::StaticConstruct();
    // The gap has size along the group's direction and 0 across it. Space(10) in a vertical group
    // requests 0 by 10 with a fixedHeight option of 10, which also rules out stretching, so the
    // gap does not grow with the group.
    if (GUILayoutUtility::current->topLevel->isVertical)
        GUILayoutUtility::GetRect(0.0f, pixels, GUILayoutUtility::get_spaceStyle(),
                                  GUILayoutOption::Array({Height(pixels)}));
    else
        GUILayoutUtility::GetRect(pixels, 0.0f, GUILayoutUtility::get_spaceStyle(),
                                  GUILayoutOption::Array({Width(pixels)}));
}

void GUILayout::BeginHorizontal(GUILayoutOptions* const options)
{
    BeginHorizontal(GUIContent::get_none(), GUIStyle::get_none(), options);
}

void GUILayout::BeginHorizontal(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    // The group must be opened before the box is drawn, since its rectangle is the box's; the box
    // call in turn precedes those of the children, which therefore draw over it.
    GUILayoutGroup* const group =
        GUILayoutUtility::BeginLayoutGroup(style, options, GUILayoutUtility::GetLayoutGroupType());
    group->isVertical = false;
    // Compares object identity, not contents: a separate GUIContent with no text still counts as
    // content and brings up the box.
    if (style != GUIStyle::get_none() || content != GUIContent::get_none())
        GUI::Box(group->rect, content, style);
}

void GUILayout::EndHorizontal()
{
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginVertical(GUILayoutOptions* const options)
{
    BeginVertical(GUIContent::get_none(), GUIStyle::get_none(), options);
}

void GUILayout::BeginVertical(GUIContent* const content, GUIStyle* const style, GUILayoutOptions* const options)
{
    GUILayoutGroup* const group =
        GUILayoutUtility::BeginLayoutGroup(style, options, GUILayoutUtility::GetLayoutGroupType());
    group->isVertical = true;
    if (style != GUIStyle::get_none())
        GUI::Box(group->rect, content, style);
}

void GUILayout::EndVertical()
{
    // Same call as in EndHorizontal: a group is closed by nesting, not by direction, so each Begin
    // needs its own End in reverse order.
    GUILayoutUtility::EndLayoutGroup();
}

void GUILayout::BeginArea(const Rect screenRect)
{
    BeginArea(screenRect, GUIContent::get_none(), GUIStyle::get_none());
}

void GUILayout::BeginArea(const Rect screenRect, GUIStyle* const style)
{
    BeginArea(screenRect, GUIContent::get_none(), style);
}

void GUILayout::BeginArea(const Rect screenRect, GUIContent* const content, GUIStyle* const style)
{
    GUIUtility::CheckOnGUI();
    GUILayoutGroup* const group = GUILayoutUtility::BeginLayoutArea(style, GUILayoutUtility::GetLayoutGroupType());
    // screenRect is read in the layout event alone. Other events use the rectangle stored in the
    // group, so a changed screenRect takes effect from the next layout event.
    if (Event::get_current()->get_type() == EventType::Layout)
    {
        group->resetCoords = true;
        // Equal minimum and maximum pin the area to the requested size, whatever its children
        // need.
        group->minWidth = group->maxWidth = screenRect.m_Width;
        // For an area at (10, 20) and a new group whose far corner is (0, 0), the rectangle below
        // starts with width -10 and height -20.
        group->minHeight = group->maxHeight = screenRect.m_Height;
        // The far corner of a new group is the origin: width and height are
        // the negated position until the layout run sets them.
        group->rect = Rect::MinMaxRect(screenRect.get_xMin(), screenRect.get_yMin(), group->rect.get_xMax(),
                                       group->rect.get_yMax());
    }
    // Opens the clip that EndArea closes through GUI::EndGroup, so the two calls have to stay
    // paired.
    GUI::BeginGroup(group->rect, content, style);
}

void GUILayout::EndArea()
{
    GUIUtility::CheckOnGUI();
    if (Event::get_current()->get_type() == EventType::Used)
        return;
    // The area's group has to come off first, so that Peek finds the enclosing one and later
    // controls go there again. Peek needs an element left: the stack must still hold a group below
    // the area's.
    GUILayoutUtility::current->layoutGroups->Pop();
    GUILayoutUtility::current->topLevel =
        ManagedCastChecked<GUILayoutGroup*>(GUILayoutUtility::current->layoutGroups->Peek());
    GUI::EndGroup();
}

GUILayoutOption* GUILayout::Width(const float width)
{
    return GUILayoutOption::NewFloat(GUILayoutOption::fixedWidth, width);
}

GUILayoutOption* GUILayout::Height(const float height)
{
    return GUILayoutOption::NewFloat(GUILayoutOption::fixedHeight, height);
}

GUILayoutOption* GUILayout::MaxWidth(const float maxWidth)
{
    // Applying this option also clears stretching, so order counts: ExpandWidth(true) followed by
    // MaxWidth(100) does not stretch, while the reverse order does.
    return GUILayoutOption::NewFloat(GUILayoutOption::maxWidth, maxWidth);
}

GUILayoutOption* GUILayout::MaxHeight(const float maxHeight)
{
    return GUILayoutOption::NewFloat(GUILayoutOption::maxHeight, maxHeight);
}

GUILayoutOption* GUILayout::ExpandWidth(const bool expand)
{
    // The stretch factor is an integer, read back with GetInt. Options are applied after the
    // style, so false also overrides a style that stretches.
    return GUILayoutOption::NewInt(GUILayoutOption::stretchWidth, expand ? 1 : 0);
}
} // namespace DerozEngine
