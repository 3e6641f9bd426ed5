/*
 * Draws labelled rows of number, text, slider and toggle controls in an immediate-mode GUI and
 * returns the new value, which the caller has to store and pass in again. The field and slider
 * rows share one path: a rect is reserved in the layout, LabelColumn draws the label and gives
 * back the rest, and the control goes into that rest. Typed numbers end in the rect version of
 * NumberField, which keeps the focused field's text in shared statics. PushChangeScope and
 * PopChangeScope work as a pair on a stack of change flags.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Rendering/Graphics.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemNumbers.h"

namespace DerozGame
{
using DerozEngine::GUI;
using DerozEngine::GUIContent;
using DerozEngine::GUIStyle;
using DerozEngine::GUIUtility;
using DerozEngine::Rect;
using System::String;

namespace
{
constexpr int32_t kKeyboardFocus = 1;

// The shared none object is recognised by its address, so a separate content with empty text still
// counts as a label.
bool IsNoContent(GUIContent* label)
{
    return label == nullptr || label == GUIContent::get_none();
}

String* TextOf(const float value)
{
    return System::Single::ToString(value);
}

String* EmptyText()
{
    return String::NewUtf8("");
}

GUIStyle* SkinLabel()
{
    return GUI::get_skin()->get_label();
}

// The label and number widths of a row, reserved in the layout.
Rect RowRect(GUIContent* label, GUIStyle* style, RuntimeEditorGui::LayoutOptions* options, const float extraWidth)
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    if (!IsNoContent(label))
        style->CalcMinMaxWidth(label, &minimum, &maximum);
    const float number = RuntimeEditorGui::get_numberWidth();
    const float height = RuntimeEditorGui::FieldHeight();
    // With a number width of 50 and a label 30 to 80 wide, a plain row asks for 85 to 135 pixels
    // and a slider row for 85 to 235.
    return DerozEngine::GUILayoutUtility::GetRect(number + minimum + 5.0f, number + maximum + 5.0f + extraWidth, height,
                                                  height, options);
}

// The slider row's slider and number over the area right of the label.
float SliderInArea(const Rect area, const float value, const float min, const float max)
{
    const float slid = GUI::HorizontalSlider(RuntimeEditorGui::SliderRect(area), value, min, max);
    const float typed = RuntimeEditorGui::NumberField(RuntimeEditorGui::NumberPart(area), slid);
    // Typed numbers are not bound by the slider, so the range is applied here: 150 in a range of 0
    // to 100 gives 100.
    return std::min(max, std::max(min, typed));
}
} // namespace

float RuntimeEditorGui::FieldHeight()
{
    GUIContent* const sample = GUIContent::New(String::NewUtf8(kFieldHeightSample));
    return GUI::get_skin()->get_textField()->CalcHeight(sample, 10.0f);
}

Rect RuntimeEditorGui::FieldRect(GUIContent* label, GUIStyle* style, LayoutOptions* options)
{
    return RowRect(label, style, options, 0.0f);
}

Rect RuntimeEditorGui::SliderRect(GUIContent* label, GUIStyle* style, LayoutOptions* options)
{
    return RowRect(label, style, options, 100.0f);
}

void RuntimeEditorGui::Gap(const float pixels)
{
    DerozEngine::GUILayoutUtility::GetRect(pixels, pixels);
}

String* RuntimeEditorGui::TextRow(GUIContent* label, String* text, GUIStyle* style, LayoutOptions* options)
{
    if (style == nullptr)
        style = GUI::get_skin()->get_textField();
    const Rect total = FieldRect(label, style, options);
    return GUI::TextField(LabelColumn(total, 0.5f, label, style), text);
}

float RuntimeEditorGui::NumberField(GUIContent* label, const float value, LayoutOptions* options)
{
    const Rect total = FieldRect(label, SkinLabel(), options);
    return NumberField(LabelColumn(total, 0.5f, label, SkinLabel()), value);
}

int32_t RuntimeEditorGui::IntegerField(GUIContent* label, const int32_t value, LayoutOptions* options)
{
    return static_cast<int32_t>(NumberField(label, static_cast<float>(value), options));
}

float RuntimeEditorGui::SliderField(GUIContent* label, const float value, const float min, const float max,
                                    LayoutOptions* options)
{
    const Rect total = SliderRect(label, SkinLabel(), options);
    return SliderInArea(LabelColumn(total, 0.5f, label, SkinLabel()), value, min, max);
}

int32_t RuntimeEditorGui::IntegerSlider(GUIContent* label, const int32_t value, const int32_t min, const int32_t max,
                                        LayoutOptions* options)
{
    return static_cast<int32_t>(
        SliderField(label, static_cast<float>(value), static_cast<float>(min), static_cast<float>(max), options));
}

int32_t RuntimeEditorGui::ChoiceSlider(GUIContent* label, const int32_t selected, System::ArrayOf<String*>* options,
                                       GUIStyle* style, LayoutOptions* layout)
{
    // No texts, no valid selection: nothing to show.
    if (options == nullptr || options->Length() == 0)
        return selected;
    if (style == nullptr)
        style = GUI::get_skin()->get_textField();
    const Rect total = SliderRect(label, style, layout);
    const Rect area = LabelColumn(total, 0.5f, label, style);
    const int32_t last = options->Length() - 1;
    const int32_t chosen = DerozEngine::Mathf::RoundToInt(
        GUI::HorizontalSlider(SliderRect(area), static_cast<float>(selected), 0.0f, static_cast<float>(last)));
    // Only the index for the text lookup is kept inside the array. The rounded slider value is
    // returned as it is, so callers cannot take it as a checked index.
    const int32_t shown = std::min(last, std::max(0, chosen));
    GUI::Label(NumberPart(area), options->Data()[shown]);
    return chosen;
}

// The slider moves over exponents while the label beside it shows the power: base 2 at 5 shows 32,
// and 5 is returned.
int32_t RuntimeEditorGui::ExponentSlider(GUIContent* label, const float base, const int32_t power,
                                         const int32_t minPower, const int32_t maxPower, LayoutOptions* options)
{
    const Rect total = SliderRect(label, SkinLabel(), options);
    const Rect area = LabelColumn(total, 0.5f, label, SkinLabel());
    const int32_t chosen = DerozEngine::Mathf::RoundToInt(GUI::HorizontalSlider(
        SliderRect(area), static_cast<float>(power), static_cast<float>(minPower), static_cast<float>(maxPower)));
    GUI::Label(NumberPart(area), TextOf(DerozEngine::Mathf::Pow(base, static_cast<float>(chosen))));
    return chosen;
}

// Takes and returns the value itself, using an exponent only for the slider. The base must be
// positive and not 1, since its logarithm is the divisor.
int32_t RuntimeEditorGui::PowerValueSlider(GUIContent* label, const float base, const int32_t value,
                                           const int32_t minPower, const int32_t maxPower, LayoutOptions* options)
{
    // A logarithm of 0 or less has no power: such values start at the least.
    const int32_t power =
        value > 0 ? static_cast<int32_t>(std::floor(std::log(static_cast<float>(value)) / std::log(base))) : minPower;
    // Flooring picks the power at or below the value: 100 with base 2 gives about 6.64 and enters
    // the slider as 6. If the slider stays at 6 the result is 64, so a value between two powers
    // changes without a drag.
    const int32_t chosen = ExponentSlider(label, base, power, minPower, maxPower, options);
    return static_cast<int32_t>(DerozEngine::Mathf::Pow(base, static_cast<float>(chosen)));
}

Rect RuntimeEditorGui::LabelColumn(const Rect rect, GUIContent* label, GUIStyle* style)
{
    if (IsNoContent(label))
        return rect;
    const float column = get_labelColumnWidth();
    // The label is capped at half the row: with a column of 150, an indent of 10 and a row of 200
    // it gets min(140, 100) = 100 pixels, while the control starts at 150 and keeps 50.
    GUI::Label(Rect(rect.get_x() + labelIndent, rect.get_y(), std::min(column - labelIndent, rect.get_width() / 2.0f),
                    rect.get_height()),
               label, style);
    return Rect(rect.get_x() + column, rect.get_y(), rect.get_width() - column, rect.get_height());
}

// Splits by share instead of a fixed column: a row 300 wide at x 0 with a fraction of 0.5 leaves
// 150 to 300 for the control.
Rect RuntimeEditorGui::LabelColumn(const Rect rect, const float fraction, GUIContent* label, GUIStyle* style)
{
    if (IsNoContent(label))
        return rect;
    GUI::Label(Rect(rect.get_x() + labelIndent, rect.get_y(), rect.get_width() * fraction, rect.get_height()), label,
               style);
    return Rect(rect.get_x() + rect.get_width() * fraction, rect.get_y(), rect.get_width() * (1.0f - fraction),
                rect.get_height());
}

Rect RuntimeEditorGui::Indent(const Rect rect)
{
    return Rect(rect.get_x() + labelIndent, rect.get_y(), rect.get_width() - labelIndent, rect.get_height());
}

// Splits one area together with NumberPart, leaving a gap of 5 pixels: at x 100 with a width of
// 200 and a number width of 50, the slider takes 100 to 245 and the number 250 to 300.
Rect RuntimeEditorGui::SliderRect(const Rect rect)
{
    return Rect(rect.get_x(), rect.get_y(), rect.get_width() - get_numberWidth() - 5.0f, rect.get_height());
}

Rect RuntimeEditorGui::NumberPart(const Rect rect)
{
    return Rect(rect.get_x() + rect.get_width() - get_numberWidth(), rect.get_y(), get_numberWidth(),
                rect.get_height());
}

void RuntimeEditorGui::PrepareRuleStyle()
{
    if (ruleStyle != nullptr)
        return;
    ruleStyle = GUIStyle::New();
    ruleStyle->get_normal()->set_background(MakeSwatch(1, DerozEngine::Color{0.6f, 0.6f, 0.6f, 1.0f}));
    ruleStyle->set_stretchWidth(true);
    DerozEngine::RectOffset* const margin = ruleStyle->get_margin();
    margin->set_left(0);
    margin->set_right(0);
    // These margins serve the layout version of Rule, where they keep 7 pixels clear above and
    // below the line.
    margin->set_top(7);
    margin->set_bottom(7);
}

void RuntimeEditorGui::Rule(const Rect rect)
{
    PrepareRuleStyle();
    GUI::Box(Rect(rect.get_x(), rect.get_y(), rect.get_width(), 1.0f), GUIContent::get_none(), ruleStyle);
}

void RuntimeEditorGui::Rule()
{
    PrepareRuleStyle();
    DerozEngine::GUILayout::Box(GUIContent::get_none(), ruleStyle,
                                DerozEngine::GUILayoutOption::Array({DerozEngine::GUILayout::Height(1.0f)}));
}

bool RuntimeEditorGui::ToggleField(const bool state, GUIContent* label, GUIStyle* style, LayoutOptions* options)
{
    return DerozEngine::GUILayout::Toggle(state, label, style != nullptr ? style : GUI::get_skin()->get_toggle(),
                                          options);
}

// A null value prints as nothing after the separator, and the value is handed back unchanged.
System::Object* RuntimeEditorGui::ValueLabel(GUIContent* label, System::Object* value)
{
    std::string text = IsNoContent(label) ? std::string() : Utf8Text(label->get_text());
    text += kValueSeparator;
    text += value != nullptr ? Utf8Text(value->ToString()) : std::string();
    DerozEngine::GUILayout::Label(GUIContent::New(ManagedText(text)));
    return value;
}

int32_t RuntimeEditorGui::ValueLabel(GUIContent* label, const int32_t value)
{
    // Decided once, so that BeginHorizontal and EndHorizontal run as a pair; an unmatched one
    // would upset the layout that follows.
    const bool grouped = !IsNoContent(label);
    if (grouped)
        DerozEngine::GUILayout::BeginHorizontal();
    std::string text = grouped ? Utf8Text(label->get_text()) : std::string();
    text += kValueSeparator + std::to_string(value);
    DerozEngine::GUILayout::Label(GUIContent::New(ManagedText(text)));
    if (grouped)
        DerozEngine::GUILayout::EndHorizontal();
    return value;
}

DerozEngine::Object* RuntimeEditorGui::ObjectButton(GUIContent* label, DerozEngine::Object* object, bool,
                                                    LayoutOptions* options)
{
    // The class is compared for equality, so a class derived from Texture2D takes the plain button
    // below. The match is also what makes the cast to Texture valid.
    if (object != nullptr && object->GetManagedClass() == DerozEngine::Texture2D::s_Class)
    {
        DerozEngine::GUILayout::BeginHorizontal();
        DerozEngine::GUILayout::Label(label);
        DerozEngine::GUILayout::Button(static_cast<DerozEngine::Texture*>(object),
                                       DerozEngine::GUILayoutOption::Array({DerozEngine::GUILayout::MaxWidth(64.0f),
                                                                            DerozEngine::GUILayout::MaxHeight(64.0f)}));
        DerozEngine::GUILayout::EndHorizontal();
        return object;
    }
    DerozEngine::GUILayout::Button(label, GUIStyle::New(GUI::get_skin()->get_box()), options);
    return object;
}

void RuntimeEditorGui::ShowTexture(DerozEngine::Texture* texture, const float size, GUIStyle* style, const int32_t red,
                                   const int32_t green, const int32_t blue, const int32_t alpha, LayoutOptions* options)
{
    // One material is created on first use and shared by later calls. The four selectors are
    // therefore written each time, or the previous call's channels would still apply.
    if (channelMaterial == nullptr)
        channelMaterial = DerozEngine::Material::New(DerozEngine::Shader::Find(ManagedText(kChannelShaderName)));
    const int32_t selectors[4] = {red, green, blue, alpha};
    for (int32_t index = 0; index < 4; ++index)
        channelMaterial->SetInt(ManagedText(kChannelProperties[index]), selectors[index]);
    if (options == nullptr || options->Length() == 0)
        options = DerozEngine::GUILayoutOption::Array({DerozEngine::GUILayout::ExpandWidth(false)});
    const Rect rect = style != nullptr ? DerozEngine::GUILayoutUtility::GetRect(size, size, style, options)
                                       : DerozEngine::GUILayoutUtility::GetRect(size, size, options);
    DerozEngine::Event* const current = DerozEngine::Event::get_current();
    // The rect is reserved in every event so that the layout passes agree, but the drawing is
    // immediate and belongs to the repaint event only.
    if (current != nullptr && current->get_type() == DerozEngine::EventType::Repaint)
        DerozEngine::Graphics::DrawTexture(rect, texture, channelMaterial);
}

// Saves the flag as it stands and clears it, so that PopChangeScope sees only the changes made in
// between.
void RuntimeEditorGui::PushChangeScope()
{
    if (changeScopes == nullptr)
        changeScopes = NewEmptyList<bool>();
    changeScopes->Add(GUI::get_changed());
    GUI::set_changed(false);
}

bool RuntimeEditorGui::PopChangeScope()
{
    const bool changed = GUI::get_changed();
    if (changeScopes == nullptr || changeScopes->get_Count() == 0)
    {
        LogNodeGraphWarning("A change check ended without one begun: the change flag is left as it is");
        return changed;
    }
    // A change stays visible to the enclosing check.
    const int32_t last = changeScopes->get_Count() - 1;
    GUI::set_changed(changeScopes->get_Item(last) || changed);
    changeScopes->RemoveAt(last);
    // The enclosing scope's saved flag now sits at last - 1, and a change is written there too.
    // That scope then ends with the flag set even if it was cleared in between. The count check
    // keeps last - 1 from being -1.
    if (changed && changeScopes->get_Count() > 0 && !changeScopes->get_Item(last - 1))
        changeScopes->set_Item(last - 1, true);
    return changed;
}

// Edits a float as text and lets half-typed input stand. The id, text and value of the focused
// field sit in shared statics, so one field at a time is tracked and the others print their value.
// This keeps "1." on screen: it reads as 1, and printing 1 again would drop the point.
float RuntimeEditorGui::NumberField(const Rect rect, float value)
{
    static const int32_t hint = String::NewUtf8(kNumberFieldHint)->GetHashCode();
    // The text field drawn below is expected to get the id after this one, so no other control may
    // ask for an id in between.
    const int32_t id = GUIUtility::GetControlID(hint, kKeyboardFocus, rect) + 1;
    // An answer of -1 from GetControlID becomes 0 here: the value goes back untouched and no text
    // field is drawn.
    if (id == 0)
        return value;
    if (focusedNumberText == nullptr)
        focusedNumberText = EmptyText();

    // recorded tells whether the statics describe this field, active whether it has the keyboard
    // now. They differ when focus has just come or gone, which the end of the method handles.
    const bool recorded = focusedNumberId == id;
    const bool active = id == GUIUtility::get_keyboardControl();
    // A value other than the last one read from the text was changed elsewhere, for example by the
    // slider beside it, and replaces the typed text.
    if (recorded && active && value != focusedNumberValue)
    {
        focusedNumberValue = value;
        focusedNumberText = TextOf(value);
    }
    String* const shown = recorded ? focusedNumberText : TextOf(value);
    String* const text = GUI::TextField(rect, shown);
    if (recorded)
        focusedNumberText = text;

    bool parsed = true;
    // Emptied text counts as 0. Recording that 0 keeps the next pass from seeing a change and
    // filling in "0" during typing.
    if (String::IsNullOrEmpty(text))
    {
        value = 0.0f;
        focusedNumberValue = 0.0f;
    }
    else if (!String::AreEqual(text, TextOf(value)))
    {
        // Reached only if the text differs from the printed value, so an unedited field keeps its
        // exact float instead of a reading of its rounded text. If parsing fails, as for "-", the
        // incoming value stands for now.
        float number = 0.0f;
        parsed = System::Single::TryParse(text, number);
        if (parsed)
        {
            value = number;
            focusedNumberValue = number;
        }
    }

    if (active && !recorded)
    {
        focusedNumberId = id;
        focusedNumberText = text;
        focusedNumberValue = value;
    }
    else if (recorded && !active)
    {
        // Focus has just left: the record is released, and text that did not parse is settled by
        // its leading number, so "12abc" gives 12.
        focusedNumberId = -1;
        if (!parsed)
            value = LenientParse(text);
    }
    return value;
}

// Tries the whole text first, then the longest start made of digits and at most one point: "3.4.5"
// is cut to 3.4. With no such start, or with null text, the result is 0.
float RuntimeEditorGui::LenientParse(String* text)
{
    float number = 0.0f;
    if (System::Single::TryParse(text, number))
        return number;
    std::u16string prefix;
    bool point = false;
    for (int32_t index = 0; text != nullptr && index < text->GetLength(); ++index)
    {
        const char16_t unit = text->GetChars()[index];
        if (unit == u'.' && !point)
            point = true;
        else if (unit < u'0' || unit > u'9')
            break;
        prefix.push_back(unit);
    }
    if (prefix.empty())
        return 0.0f;
    String* const digits = String::New(prefix.data(), static_cast<int32_t>(prefix.size()));
    if (System::Single::TryParse(digits, number))
        return number;
    LogNodeGraphError("Not a number: " + Utf8Text(digits));
    return 0.0f;
}

namespace
{
// The String versions below wrap their text here and call the GUIContent versions. The new content
// is not the shared none object, so even an empty text takes up the label's part of the row.
GUIContent* LabelOf(String* text)
{
    return GUIContent::New(text);
}
} // namespace

String* RuntimeEditorGui::TextRow(String* label, String* text, GUIStyle* style, LayoutOptions* options)
{
    return TextRow(LabelOf(label), text, style, options);
}

float RuntimeEditorGui::NumberField(String* label, const float value, LayoutOptions* options)
{
    return NumberField(LabelOf(label), value, options);
}

int32_t RuntimeEditorGui::IntegerField(String* label, const int32_t value, LayoutOptions* options)
{
    return IntegerField(LabelOf(label), value, options);
}

float RuntimeEditorGui::SliderField(String* label, const float value, const float min, const float max,
                                    LayoutOptions* options)
{
    return SliderField(LabelOf(label), value, min, max, options);
}

int32_t RuntimeEditorGui::IntegerSlider(String* label, const int32_t value, const int32_t min, const int32_t max,
                                        LayoutOptions* options)
{
    return IntegerSlider(LabelOf(label), value, min, max, options);
}

int32_t RuntimeEditorGui::ChoiceSlider(String* label, const int32_t selected, System::ArrayOf<String*>* options,
                                       GUIStyle* style, LayoutOptions* layout)
{
    return ChoiceSlider(LabelOf(label), selected, options, style, layout);
}

int32_t RuntimeEditorGui::ExponentSlider(String* label, const float base, const int32_t power, const int32_t minPower,
                                         const int32_t maxPower, LayoutOptions* options)
{
    return ExponentSlider(LabelOf(label), base, power, minPower, maxPower, options);
}

int32_t RuntimeEditorGui::PowerValueSlider(String* label, const float base, const int32_t value, const int32_t minPower,
                                           const int32_t maxPower, LayoutOptions* options)
{
    return PowerValueSlider(LabelOf(label), base, value, minPower, maxPower, options);
}

// A null style is passed on and becomes the skin's toggle style in the GUIContent version.
bool RuntimeEditorGui::ToggleField(const bool state, String* label, GUIStyle* style, LayoutOptions* options)
{
    return ToggleField(state, LabelOf(label), style, options);
}
} // namespace DerozGame
