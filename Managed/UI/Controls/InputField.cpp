/*
 * Implements an editable text field that keeps its string in m_Text and a selection as two
 * positions, the anchor m_CaretPosition and the focus m_CaretSelectPosition. Without a touch
 * keyboard, key events run from OnUpdateSelected through KeyPressed and Append to Insert; with
 * one, LateUpdate copies and filters the keyboard's text. UpdateLabel then chooses the part of the
 * text that fits, m_DrawStart to m_DrawEnd, hands it to the label and requests a rebuild, in which
 * Rebuild draws the caret or the highlight. Focus is requested through a flag that LateUpdate acts
 * on, and m_AllowInput stays true from then until DeactivateInputField.
 */
#include "Managed/UI/Controls/InputField.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/Coroutine.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Input/TouchScreenKeyboard.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Math/Plane.h"
#include "Managed/Engine/Math/Quaternion.h"
#include "Managed/Engine/Math/Ray.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Platform/Screen.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/CanvasUpdateRegistry.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Managed/UI/Layout/LayoutElement.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::UI
{
namespace
{
using System::String;

// A null string becomes an empty one, so callers need no null test. Lengths and positions in this
// class count UTF-16 units, which means that a character outside the basic plane takes up two
// positions.
std::u16string Units(const String* text)
{
    return text != nullptr ? std::u16string(text->GetChars(), size_t(text->GetLength())) : std::u16string();
}

// Builds a new managed string, so a string handed out earlier, for example to a listener, keeps
// its old content.
String* NewString(const std::u16string& units)
{
    return String::New(units.data(), int32_t(units.size()));
}

// Runtime platforms whose control key is the command key.
bool PlatformUsesCommandKey(const int32_t platform)
{
    return platform == 0 || platform == 1 || platform == 3;
}

// The letters the name validation knows: Latin (with Latin-1 and Latin
// Extended-A), Greek and Cyrillic.
bool IsUpperLetter(const char16_t c)
{
    // 0xD7 is the multiplication sign, which sits among the accented capitals. From 0x100 to 0x17F
    // an even code counts as upper case.
    return (c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
           (c >= 0x100 && c <= 0x17F && (c % 2) == 0) || (c >= 0x391 && c <= 0x3A9) || (c >= 0x400 && c <= 0x42F);
}

// 0xF7 is the division sign and is left out for the same reason. 0xDF and 0xFF count as lower case
// here, yet ToUpperLetter has no partner for them and returns them unchanged.
bool IsLowerLetter(const char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) ||
           (c >= 0x100 && c <= 0x17F && (c % 2) == 1) || (c >= 0x3B1 && c <= 0x3C9) || (c >= 0x430 && c <= 0x45F);
}

// Uses the fixed distance between the two cases in each block and returns everything else as it
// came, so it can be called with non-letters.
char16_t ToUpperLetter(const char16_t c)
{
    // These blocks keep their cases 0x20 apart: 0x61 becomes 0x41. The final sigma, 0x3C2, is
    // excluded because 0x20 below it there is no letter.
    if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return char16_t(c - 0x20);
    // These Cyrillic letters lie 0x50 above their capitals: 0x451 becomes 0x401.
    if (c >= 0x450 && c <= 0x45F)
        return char16_t(c - 0x50);
    // Here the pairs are neighbours, with the odd code as the lower case: 0x101 becomes 0x100.
    if (c >= 0x100 && c <= 0x17F && (c % 2) == 1)
        return char16_t(c - 1);
    return c;
}

// The mirror image of ToUpperLetter, with the same three distances added instead of subtracted. A
// range changed in one of them has to be changed in the other and in the two tests above.
char16_t ToLowerLetter(const char16_t c)
{
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3A9) ||
        (c >= 0x410 && c <= 0x42F))
        return char16_t(c + 0x20);
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 0x50);
    if (c >= 0x100 && c <= 0x17F && (c % 2) == 0)
        return char16_t(c + 1);
    return c;
}

bool IsAsciiAlphanumeric(const char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool IsSeparator(const char16_t c)
{
    for (const char16_t separator : InputField::kSeparators)
    {
        // The zero test keeps a terminating zero in the table from turning the null character into
        // a separator.
        if (separator != 0 && separator == c)
            return true;
    }
    return false;
}

// The previous and next characters a validation looks at, clamped to the text.
char16_t CharacterAround(const std::u16string& text, const int32_t pos, const char16_t whenEmpty)
{
    // An out-of-range position is pulled to the nearest character: in "ab", position 5 gives 'b'
    // and position -1 gives 'a'. whenEmpty is returned for empty text alone, so at the end of a
    // text the caller sees its last character.
    if (text.empty())
        return whenEmpty;
    return text[size_t(std::clamp(pos, 0, int32_t(text.size()) - 1))];
}

// Returns by value, so a UICharInfo or UILineInfo taken from a list is a copy, and changing it
// leaves the list as it was.
template <class T>
T ItemOf(System::Collections::Generic::List<T>* list, const int32_t index)
{
    return list->get_Item(index);
}

// Needs at least one line, because std::clamp requires its upper bound not to lie below its lower
// one. The caller checks the line count first.
int32_t GetLineStartPosition(TextGenerator* gen, const int32_t line)
{
    auto* const lines = gen->get_lines();
    const int32_t clamped = std::clamp(line, 0, lines->get_Count() - 1);
    return ItemOf(lines, clamped).startCharIdx;
}

int32_t GetLineEndPosition(TextGenerator* gen, int32_t line)
{
    line = std::max(line, 0);
    auto* const lines = gen->get_lines();
    if (line + 1 < lines->get_Count())
        return ItemOf(lines, line + 1).startCharIdx - 1;
    return gen->get_characterCountVisible();
}
} // namespace

char16_t InputField::OnValidateInput::Invoke(String* text, int32_t charIndex, char16_t addedChar)
{
    // The call takes an array of argument pointers: the string is a reference and goes in as it
    // is, while the two values are passed by their addresses. The result comes back boxed, so it
    // is checked for null before it is unboxed.
    void* slots[] = {text, &charIndex, &addedChar};
    return *static_cast<char16_t*>(ManagedValueUnbox(NullCheck(DynamicInvoke(slots))));
}

// Sets the defaults of a field that has not been loaded yet. Both events are created here so that
// listeners can be added straight away.
void InputField::Construct()
{
    m_AsteriskChar = u'*';
    m_OnEndEdit = ManagedNew<SubmitEvent>();
    m_OnEndEdit->Construct();
    m_OnValueChanged = ManagedNew<OnChangeEvent>();
    m_OnValueChanged->Construct();
    m_CaretColor = Color{50.0f / 255.0f, 50.0f / 255.0f, 50.0f / 255.0f, 1.0f};
    m_SelectionColor = Color{168.0f / 255.0f, 206.0f / 255.0f, 1.0f, 192.0f / 255.0f};
    m_Text = String::Empty();
    m_CaretBlinkRate = 0.85f;
    m_CaretWidth = 1;
    m_TextAtActivation = String::Empty();
    // A single event object that OnUpdateSelected refills for each queued event, which avoids an
    // allocation per key press.
    m_ProcessingEvent = Event::New();
    // Runs last, so that whatever the base constructor does finds this class's defaults already in
    // place.
    Selectable::Construct();
}

std::u16string InputField::Value() const
{
    return Units(m_Text);
}

// Replaces the string and nothing else. Clamping the caret, raising the event and refreshing the
// label remain the caller's job.
void InputField::SetValue(const std::u16string& value)
{
    m_Text = NewString(value);
}

// Length of the text that an input method is still composing. It is shown in the label but is not
// part of m_Text, so the position getters add it.
int32_t InputField::CompositionLength()
{
    String* const composition = Input::get_compositionString();
    return composition != nullptr ? composition->GetLength() : 0;
}

// Properties

void InputField::set_text(String* value)
{
    if (value == nullptr)
        value = String::Empty();
    // Assigning the current text raises no event. A listener that writes the same value back
    // therefore does not start an endless loop.
    if (String::AreEqual(m_Text, value))
        return;
    const std::u16string incoming = Units(value);
    // A validator or a built-in rule judges one character at a time, so the text is rebuilt from
    // empty and m_Text holds what has been accepted so far at each call.
    if (m_OnValidateInput != nullptr || m_CharacterValidation != CharacterValidation::None)
    {
        m_Text = String::Empty();
        // Validate accepts a dash when the caret is at 0, so the caret is moved to the end first.
        // Otherwise a stale caret at 0 would let the dash in "1-2" through an integer field.
        m_CaretPosition = m_CaretSelectPosition = int32_t(incoming.size());
        const int32_t count =
            m_CharacterLimit > 0 ? std::min(m_CharacterLimit - 1, int32_t(incoming.size())) : int32_t(incoming.size());
        std::u16string built;
        for (int32_t i = 0; i < count; ++i)
        {
            const char16_t c = m_OnValidateInput != nullptr
                                   ? m_OnValidateInput->Invoke(m_Text, m_Text->GetLength(), incoming[size_t(i)])
                                   : Validate(m_Text, m_Text->GetLength(), incoming[size_t(i)]);
            // Zero is the signal for a refused character, which is skipped while the rest of the
            // text continues.
            if (c != 0)
            {
                built.push_back(c);
                SetValue(built);
            }
        }
    }
    else
    {
        // With no rule to apply, the text is cut in one step: a limit of 3 turns "abcd" into
        // "abc". A limit of 0 means no limit.
        m_Text = m_CharacterLimit > 0 && int32_t(incoming.size()) > m_CharacterLimit
                     ? NewString(incoming.substr(0, size_t(m_CharacterLimit)))
                     : value;
    }
    // LateUpdate compares the keyboard's text with m_Text. Without this copy it would take the old
    // keyboard text for new typing and undo the assignment.
    if (m_Keyboard != nullptr)
        m_Keyboard->set_text(m_Text);
    // The caret may now lie past the end, for example at 5 after validation kept 3 of 5
    // characters. Both ends then move to the end, which also drops the selection.
    if (m_CaretPosition > m_Text->GetLength())
        m_CaretPosition = m_CaretSelectPosition = m_Text->GetLength();
    SendOnValueChanged();
    UpdateLabel();
}

void InputField::set_caretBlinkRate(const float value)
{
    // The running blink coroutine reads the rate again on each pass, so a new positive rate needs
    // no restart. A rate of 0 ends its loop, and SetCaretActive then leaves the caret solid.
    if (SetPropertyUtility::SetStruct(m_CaretBlinkRate, value) && m_AllowInput)
        SetCaretActive();
}

void InputField::set_caretWidth(const int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_CaretWidth, value))
        MarkGeometryAsDirty();
}

void InputField::set_textComponent(Text* value)
{
    SetPropertyUtility::SetClass(m_TextComponent, value);
}

void InputField::set_placeholder(Graphic* value)
{
    SetPropertyUtility::SetClass(m_Placeholder, value);
}

Color InputField::get_caretColor()
{
    // Without a custom colour the caret follows the label, so this path needs m_TextComponent to
    // be set.
    return m_CustomCaretColor ? m_CaretColor : NullCheck(m_TextComponent)->get_color();
}

void InputField::set_caretColor(const Color value)
{
    if (SetPropertyUtility::SetColor(m_CaretColor, value))
        MarkGeometryAsDirty();
}

void InputField::set_customCaretColor(const bool value)
{
    if (m_CustomCaretColor == value)
        return;
    m_CustomCaretColor = value;
    MarkGeometryAsDirty();
}

void InputField::set_selectionColor(const Color value)
{
    if (SetPropertyUtility::SetColor(m_SelectionColor, value))
        MarkGeometryAsDirty();
}

void InputField::set_onEndEdit(SubmitEvent* value)
{
    SetPropertyUtility::SetClass(m_OnEndEdit, value);
}

void InputField::set_onValueChanged(OnChangeEvent* value)
{
    SetPropertyUtility::SetClass(m_OnValueChanged, value);
}

void InputField::set_onValidateInput(OnValidateInput* value)
{
    SetPropertyUtility::SetClass(m_OnValidateInput, value);
}

void InputField::set_characterLimit(const int32_t value)
{
    // Negative limits become 0, which stands for no limit. A lower limit does not shorten text
    // that is already there; it takes effect on later input.
    if (SetPropertyUtility::SetStruct(m_CharacterLimit, std::max(0, value)))
        UpdateLabel();
}

void InputField::set_contentType(const ContentType value)
{
    // Applies the preset that belongs to the new type. The setters for single properties work the
    // other way round and switch the type to Custom.
    if (SetPropertyUtility::SetStruct(m_ContentType, value))
        EnforceContentType();
}

void InputField::set_lineType(const LineType value)
{
    // Choosing a line type leaves Standard and Autocorrected in force, as their presets do not set
    // one. The other presets demand a single line, so they give way to Custom.
    if (SetPropertyUtility::SetStruct(m_LineType, value))
        SetToCustomIfContentTypeIsNot(ContentType::Standard);
}

void InputField::set_inputType(const InputType value)
{
    // Once one property is set by hand the field no longer matches its preset, so the content type
    // becomes Custom. The keyboard and validation setters below do the same.
    if (SetPropertyUtility::SetStruct(m_InputType, value))
        SetToCustom();
}

void InputField::set_keyboardType(const int32_t value)
{
    if (SetPropertyUtility::SetStruct(m_KeyboardType, value))
        SetToCustom();
}

void InputField::set_characterValidation(const CharacterValidation value)
{
    if (SetPropertyUtility::SetStruct(m_CharacterValidation, value))
        SetToCustom();
}

void InputField::set_asteriskChar(const char16_t value)
{
    if (SetPropertyUtility::SetStruct(m_AsteriskChar, value))
        UpdateLabel();
}

void InputField::SetToCustomIfContentTypeIsNot(const ContentType type)
{
    // Line-type changes keep both unrestricted content types.
    if (m_ContentType == type || m_ContentType == ContentType::Autocorrected)
        return;
    SetToCustom();
}

void InputField::SetToCustom()
{
    if (m_ContentType == ContentType::Custom)
        return;
    // Goes through the setter, whose EnforceContentType call then changes nothing for Custom, so
    // the values set by hand survive.
    set_contentType(ContentType::Custom);
}

void InputField::EnforceContentType()
{
    // What each content type sets; the two unrestricted ones keep the line
    // type, Custom keeps everything.
    struct Preset
    {
        // False means that the current line type is left alone, not that the field becomes
        // multi-line.
        bool singleLine;
        InputType inputType;
        int32_t keyboardType;
        CharacterValidation validation;
    };
    // Rows are picked by the numeric value of ContentType, so their order has to match the
    // enumeration. Value 2, for instance, selects the third row: single line, standard input,
    // keyboard 4, integer validation.
    static constexpr Preset kPresets[] = {
        {false, InputType::Standard, 0, CharacterValidation::None},
        {false, InputType::AutoCorrect, 0, CharacterValidation::None},
        {true, InputType::Standard, 4, CharacterValidation::Integer},
        {true, InputType::Standard, 2, CharacterValidation::Decimal},
        {true, InputType::Standard, 1, CharacterValidation::Alphanumeric},
        {true, InputType::Standard, 0, CharacterValidation::Name},
        {true, InputType::Standard, 7, CharacterValidation::EmailAddress},
        {true, InputType::Password, 0, CharacterValidation::None},
        {true, InputType::Password, 4, CharacterValidation::Integer},
    };
    const int32_t index = int32_t(m_ContentType);
    // Values without a row, Custom among them, leave the settings as they are.
    if (index < 0 || index >= int32_t(std::size(kPresets)))
        return;
    const Preset& preset = kPresets[index];
    if (preset.singleLine)
        m_LineType = LineType::SingleLine;
    // Written straight to the fields. The public setters would call SetToCustom and so discard the
    // content type that is being applied.
    m_InputType = preset.inputType;
    m_KeyboardType = preset.keyboardType;
    m_CharacterValidation = preset.validation;
}

// Valid positions run from 0 up to and including the length, as the caret may stand behind the
// last character. In an empty text just 0 remains.
void InputField::ClampPos(int32_t& pos)
{
    if (pos < 0)
        pos = 0;
    else if (pos > m_Text->GetLength())
        pos = m_Text->GetLength();
}

int32_t InputField::get_caretPositionInternal()
{
    // During composition the visible caret stands behind the unfinished text: a stored 3 with 2
    // composing characters reads as 5.
    return m_CaretPosition + CompositionLength();
}

void InputField::set_caretPositionInternal(const int32_t value)
{
    m_CaretPosition = value;
    // Clamps against the current m_Text, so code that changes the text has to store the new string
    // before it sets a position.
    ClampPos(m_CaretPosition);
}

int32_t InputField::get_caretSelectPositionInternal()
{
    return m_CaretSelectPosition + CompositionLength();
}

void InputField::set_caretSelectPositionInternal(const int32_t value)
{
    m_CaretSelectPosition = value;
    ClampPos(m_CaretSelectPosition);
}

bool InputField::get_hasSelection()
{
    // Both getters add the same composition length, so it cancels out and the stored positions
    // decide.
    return get_caretPositionInternal() != get_caretSelectPositionInternal();
}

int32_t InputField::get_caretPosition()
{
    // The public caret position is the focus, the end that moves when a selection is extended.
    return m_CaretSelectPosition + CompositionLength();
}

void InputField::set_caretPosition(const int32_t value)
{
    // Moving both ends to one place removes the selection.
    set_selectionAnchorPosition(value);
    set_selectionFocusPosition(value);
}

int32_t InputField::get_selectionAnchorPosition()
{
    return m_CaretPosition + CompositionLength();
}

void InputField::set_selectionAnchorPosition(const int32_t value)
{
    // Ignored during composition, because UpdateLabel inserts the unfinished text at the stored
    // caret and moving that would make the text jump.
    if (CompositionLength() != 0)
        return;
    m_CaretPosition = value;
    ClampPos(m_CaretPosition);
}

int32_t InputField::get_selectionFocusPosition()
{
    return m_CaretSelectPosition + CompositionLength();
}

void InputField::set_selectionFocusPosition(const int32_t value)
{
    if (CompositionLength() != 0)
        return;
    m_CaretSelectPosition = value;
    ClampPos(m_CaretSelectPosition);
}

// On the listed platforms the user's setting counts; elsewhere the answer is true. UpdateGeometry
// draws neither caret nor highlight when the result is false.
bool InputField::get_shouldHideMobileInput()
{
    switch (Application::get_platform())
    {
    case 8:
    case 11:
    case 22:
    case 23:
    case 31:
        return m_HideMobileInput;
    default:
        return true;
    }
}

void InputField::set_shouldHideMobileInput(const bool value)
{
    SetPropertyUtility::SetStruct(m_HideMobileInput, value);
}

TextGenerator* InputField::get_cachedInputTextGenerator()
{
    // This generator lays out the full text, composition included, and serves scrolling and
    // vertical movement. The label's own generator knows just the part being drawn, so indices of
    // the two differ by m_DrawStart.
    if (m_InputTextCache == nullptr)
        m_InputTextCache = TextGenerator::New();
    return m_InputTextCache;
}

Mesh* InputField::get_mesh()
{
    // Created on demand, since OnDisable destroys the mesh and clears the field.
    if (IsNone(m_Mesh))
        m_Mesh = Mesh::New();
    return m_Mesh;
}

// Tells the two input paths apart: true means that key events edit the text here, false that a
// touch keyboard owns the text and LateUpdate copies it.
bool InputField::InPlaceEditing()
{
    return !TouchScreenKeyboard::get_isSupported();
}

// Enabling

void InputField::OnEnable()
{
    Selectable::OnEnable();
    if (m_Text == nullptr)
        m_Text = String::Empty();
    // Starts with the whole text as the window; UpdateLabel narrows it to what fits once the field
    // has focus.
    m_DrawStart = 0;
    m_DrawEnd = m_Text->GetLength();
    // The caret renderer outlives a disable, which merely clears it, so it gets its material again
    // here.
    if (!IsNone(m_CachedInputRenderer))
        m_CachedInputRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), Texture2D::get_whiteTexture());
    if (!IsNone(m_TextComponent))
    {
        // The delegates are kept so that OnDisable can unregister the same ones. They are created
        // as a pair, which is why testing one is enough.
        if (m_MarkGeometryAction == nullptr)
        {
            // The method is found by its registered name, so renaming it in the class registration
            // without changing this string makes NullCheck fail.
            m_MarkGeometryAction = static_cast<Events::EventAction<>*>(System::Delegate::Create(
                Events::EventAction<>::s_Class, this, NullCheck(UIFindMethod(s_Class, "MarkGeometryAsDirty"))));
            m_UpdateLabelAction = static_cast<Events::EventAction<>*>(System::Delegate::Create(
                Events::EventAction<>::s_Class, this, NullCheck(UIFindMethod(s_Class, "UpdateLabel"))));
        }
        // When the label's vertices become dirty, the caret has to follow and the visible window
        // may have changed. UpdateLabel writes to the label itself and guards against being called
        // back through this route.
        m_TextComponent->RegisterDirtyVerticesCallback(m_MarkGeometryAction);
        m_TextComponent->RegisterDirtyVerticesCallback(m_UpdateLabelAction);
        UpdateLabel();
    }
}

void InputField::OnDisable()
{
    // Clearing the handle lets SetCaretActive start a new coroutine when the field is used again.
    m_BlinkCoroutine = nullptr;
    // Comes before the unregistering below because it marks the geometry dirty and so queues this
    // element for a rebuild. In the reverse order a disabled field would stay in the queue.
    DeactivateInputField();
    if (!IsNone(m_TextComponent) && m_MarkGeometryAction != nullptr)
    {
        m_TextComponent->UnregisterDirtyVerticesCallback(m_MarkGeometryAction);
        m_TextComponent->UnregisterDirtyVerticesCallback(m_UpdateLabelAction);
    }
    CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    if (!IsNone(m_CachedInputRenderer))
        m_CachedInputRenderer->Clear();
    if (!IsNone(m_Mesh))
        Object::DestroyImmediate(m_Mesh);
    // With the field cleared, get_mesh builds a new mesh after the next enable.
    m_Mesh = nullptr;
    Selectable::OnDisable();
}

// Validation and editing

char16_t InputField::Validate(String* text, const int32_t pos, const char16_t ch)
{
    // Returns the character to insert, possibly with its case changed, or 0 to refuse it. A
    // disabled component accepts everything.
    if (m_CharacterValidation == CharacterValidation::None || !get_enabled())
        return ch;
    const std::u16string value = Units(text);
    switch (m_CharacterValidation)
    {
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal:
    {
        // Nothing may go in front of a leading minus: with "-5" and position 0, even a digit is
        // refused.
        const bool cursorBeforeDash = pos == 0 && !value.empty() && value[0] == u'-';
        // A selection that touches the start will be replaced, so a minus may be typed over it.
        // After SelectAll on "12" the anchor is 2 and the focus 0, and '-' is accepted although
        // pos is 2.
        const bool selectionAtStart = get_caretPositionInternal() == 0 || get_caretSelectPositionInternal() == 0;
        if (cursorBeforeDash)
            return 0;
        if (ch >= u'0' && ch <= u'9')
            return ch;
        if (ch == u'-' && (pos == 0 || selectionAtStart))
            return ch;
        // Just one decimal point fits in a number: "1.5" refuses another, and integer fields
        // refuse the first.
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal &&
            value.find(u'.') == std::u16string::npos)
            return ch;
        return 0;
    }
    case CharacterValidation::Alphanumeric:
        return IsAsciiAlphanumeric(ch) ? ch : char16_t(0);
    case CharacterValidation::Name:
    {
        const char16_t lastChar = CharacterAround(value, pos, u' ');
        const char16_t nextChar = CharacterAround(value, pos + 1, u'\n');
        if (IsUpperLetter(ch) || IsLowerLetter(ch))
        {
            // Words start with a capital: 's' typed at the end of "John " becomes 'S'.
            if (IsLowerLetter(ch) && lastChar == u' ')
                return ToUpperLetter(ch);
            // Inside a word capitals are lowered, so 'H' after "Jo" becomes 'h'. After an
            // apostrophe a capital may stay, as in "O'B".
            if (IsUpperLetter(ch) && lastChar != u' ' && lastChar != u'\'')
                return ToLowerLetter(ch);
            return ch;
        }
        if (ch == u'\'')
        {
            // One apostrophe is allowed in the whole text, and not directly after a space.
            if (lastChar != u' ' && lastChar != u'\'' && nextChar != u'\'' && value.find(u'\'') == std::u16string::npos)
                return ch;
            return 0;
        }
        if (ch == u' ')
        {
            if (lastChar != u' ' && lastChar != u'\'' && nextChar != u' ' && nextChar != u'\'')
                return ch;
        }
        return 0;
    }
    case CharacterValidation::EmailAddress:
    {
        if (IsAsciiAlphanumeric(ch))
            return ch;
        // A second '@' is refused wherever it is typed.
        if (ch == u'@' && value.find(u'@') == std::u16string::npos)
            return ch;
        if (std::u16string_view(kEmailSpecialCharacters).find(ch) != std::u16string_view::npos)
            return ch;
        if (ch == u'.')
        {
            const char16_t lastChar = CharacterAround(value, pos, u' ');
            const char16_t nextChar = CharacterAround(value, pos + 1, u'\n');
            // Looks at the neighbours alone: two dots in a row are refused, while further dots
            // elsewhere are accepted.
            if (lastChar != u'.' && nextChar != u'.')
                return ch;
        }
        return 0;
    }
    default:
        // A validation kind that has no case of its own refuses each character; None was already
        // dealt with at the top.
        return 0;
    }
}

// Removes the selected text without raising an event or refreshing the label, so that Insert can
// use it as the first half of a replacement. Callers do the rest.
void InputField::Delete()
{
    if (m_ReadOnly)
        return;
    const int32_t anchor = get_caretPositionInternal();
    const int32_t focus = get_caretSelectPositionInternal();
    if (anchor == focus)
        return;
    const std::u16string value = Value();
    // The getters include the composition length and may point past m_Text, so both ends are
    // limited before substr, which throws when its start lies beyond the end.
    const int32_t low = std::clamp(std::min(anchor, focus), 0, int32_t(value.size()));
    const int32_t high = std::clamp(std::max(anchor, focus), 0, int32_t(value.size()));
    SetValue(value.substr(0, size_t(low)) + value.substr(size_t(high)));
    // Moves the later end onto the earlier one: deleting 1 to 4 in "hello" leaves "ho" with both
    // ends at 1.
    if (anchor < focus)
        set_caretSelectPositionInternal(anchor);
    else
        set_caretPositionInternal(focus);
}

void InputField::Backspace()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
        Delete();
    else
    {
        const int32_t position = get_caretPositionInternal();
        // Nothing stands in front of the caret, or composition pushes it past the text. Returning
        // here also skips the change event.
        if (position <= 0 || position > m_Text->GetLength())
            return;
        std::u16string value = Value();
        // Removes the unit before the caret: in "abc" at position 2 the 'b' goes and the caret
        // ends up at 1.
        value.erase(size_t(position - 1), 1);
        SetValue(value);
        set_caretSelectPositionInternal(position - 1);
        set_caretPositionInternal(position - 1);
    }
    SendOnValueChangedAndUpdateLabel();
}

void InputField::ForwardSpace()
{
    if (m_ReadOnly)
        return;
    if (get_hasSelection())
        Delete();
    else
    {
        const int32_t position = get_caretPositionInternal();
        if (position < 0 || position >= m_Text->GetLength())
            return;
        std::u16string value = Value();
        // The caret stays where it is and the rest of the text moves up to it.
        value.erase(size_t(position), 1);
        SetValue(value);
    }
    SendOnValueChangedAndUpdateLabel();
}

void InputField::Insert(const char16_t c)
{
    if (m_ReadOnly)
        return;
    // The selection goes first, so the limit below is checked against the shortened text. A full
    // field can therefore still replace selected characters.
    Delete();
    if (m_CharacterLimit > 0 && m_Text->GetLength() >= m_CharacterLimit)
        return;
    std::u16string value = Value();
    // Uses the stored position rather than the getter, because composing text is not part of
    // m_Text and would shift the index.
    value.insert(size_t(std::clamp(m_CaretPosition, 0, int32_t(value.size()))), 1, c);
    SetValue(value);
    const int32_t next = get_caretPositionInternal() + 1;
    set_caretSelectPositionInternal(next);
    set_caretPositionInternal(next);
    // The label is not refreshed here. OnUpdateSelected does that once after the events are
    // handled, however many characters were inserted.
    SendOnValueChanged();
}

// The path for pasted text. Each character passes through validation and the limit separately, so
// pasting "abc" into an unrestricted field raises three change events.
void InputField::Append(String* input)
{
    if (m_ReadOnly || !InPlaceEditing() || input == nullptr)
        return;
    const std::u16string units = Units(input);
    for (const char16_t c : units)
    {
        // Drops control characters other than tab and the two line-break characters.
        if (c >= u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            Append(c);
    }
}

void InputField::Append(const char16_t input)
{
    if (m_ReadOnly || !InPlaceEditing())
        return;
    char16_t c = input;
    // A custom validator takes the place of the built-in rule instead of adding to it; set_text
    // and LateUpdate follow the same order. It may also return a different character, which is
    // then inserted.
    if (m_OnValidateInput != nullptr)
        c = m_OnValidateInput->Invoke(m_Text, get_caretPositionInternal(), c);
    else if (m_CharacterValidation != CharacterValidation::None)
        c = Validate(m_Text, get_caretPositionInternal(), c);
    if (c == 0)
        return;
    Insert(c);
}

// The ends are sorted and limited as in Delete, so a cut copies the same range that it removes.
String* InputField::GetSelectedString()
{
    if (!get_hasSelection())
        return String::Empty();
    const std::u16string value = Value();
    const int32_t low =
        std::clamp(std::min(get_caretPositionInternal(), get_caretSelectPositionInternal()), 0, int32_t(value.size()));
    const int32_t high =
        std::clamp(std::max(get_caretPositionInternal(), get_caretSelectPositionInternal()), 0, int32_t(value.size()));
    return NewString(value.substr(size_t(low), size_t(high - low)));
}

bool InputField::IsValidChar(const char16_t c)
{
    if (c == 127)
        return false;
    // Accepted before the font is asked, as fonts need not contain a glyph for these two.
    if (c == u'\t' || c == u'\n')
        return true;
    // Without a label or font no printable character is accepted, since it could not be shown.
    Font* const font = IsNone(m_TextComponent) ? nullptr : m_TextComponent->get_font();
    return !IsNone(font) && font->HasCharacter(c);
}

// Handles one key-down event. Finish asks the caller to end the edit, Continue to go on; cursor
// and plain text keys leave the label refresh to the caller's loop.
InputField::EditState InputField::KeyPressed(Event* evt)
{
    const int32_t modifiers = int32_t(evt->get_modifiers());
    const bool useCommand = PlatformUsesCommandKey(Application::get_platform());
    const bool ctrl = useCommand ? (modifiers & int32_t(EventModifiers::Command)) != 0
                                 : (modifiers & int32_t(EventModifiers::Control)) != 0;
    const bool shift = (modifiers & int32_t(EventModifiers::Shift)) != 0;
    const bool alt = (modifiers & int32_t(EventModifiers::Alt)) != 0;
    // Shortcuts require that neither Shift nor Alt is held, so combinations that use those to type
    // a character are not taken for a command.
    const bool ctrlOnly = ctrl && !alt && !shift;

    switch (int32_t(evt->get_keyCode()))
    {
    case 8:
        Backspace();
        return EditState::Continue;
    case 127:
        ForwardSpace();
        return EditState::Continue;
    case 278:
        MoveTextStart(shift);
        return EditState::Continue;
    case 279:
        MoveTextEnd(shift);
        return EditState::Continue;
    case 97:
        if (ctrlOnly)
        {
            SelectAll();
            return EditState::Continue;
        }
        // Without the modifier this is an ordinary letter, so it goes on to the character handling
        // below.
        break;
    case 99:
    case 120:
        if (ctrlOnly)
        {
            // A password field never hands its value out.
            GUIUtility::set_systemCopyBuffer(m_InputType != InputType::Password ? GetSelectedString()
                                                                                : String::Empty());
            // Cut and copy share the code above. Delete raises no event, so the cut has to do that
            // and refresh the label itself.
            if (int32_t(evt->get_keyCode()) == 120)
            {
                Delete();
                SendOnValueChanged();
                UpdateLabel();
            }
            return EditState::Continue;
        }
        break;
    case 118:
        if (ctrlOnly)
        {
            Append(GUIUtility::get_systemCopyBuffer());
            return EditState::Continue;
        }
        break;
    case 276:
        MoveLeft(shift, ctrl);
        return EditState::Continue;
    case 275:
        MoveRight(shift, ctrl);
        return EditState::Continue;
    case 273:
        MoveUp(shift, true);
        return EditState::Continue;
    case 274:
        MoveDown(shift, true);
        return EditState::Continue;
    case 13:
    case 271:
        // The other line types end the edit with this key. For MultiLineNewline it falls through
        // and is inserted as a line break.
        if (m_LineType != LineType::MultiLineNewline)
            return EditState::Finish;
        break;
    case 27:
        // DeactivateInputField sees this flag and puts back the text the field had when it was
        // activated.
        m_WasCanceled = true;
        return EditState::Finish;
    default:
        break;
    }

    char16_t c = evt->get_character();
    // A single-line field swallows tabs and line breaks.
    if (!get_multiLine() && (c == u'\t' || c == u'\r' || c == u'\n'))
        return EditState::Continue;
    // Line breaks are stored in one form, so comparisons and layout deal with '\n' alone.
    if (c == u'\r' || c == 3)
        c = u'\n';
    if (IsValidChar(c))
        Append(c);
    // While an input method is composing, key events may carry no character. The label still has
    // to show the changed unfinished text.
    if (c == 0 && CompositionLength() > 0)
        UpdateLabel();
    return EditState::Continue;
}

// Runs while this object is selected and empties the event queue, then refreshes the label once
// for everything it handled.
void InputField::OnUpdateSelected(EventSystems::BaseEventData* eventData)
{
    if (!m_AllowInput)
        return;
    bool consumedEvent = false;
    while (Event::PopEvent(m_ProcessingEvent))
    {
        if (m_ProcessingEvent->get_rawType() == EventType::KeyDown)
        {
            consumedEvent = true;
            if (KeyPressed(m_ProcessingEvent) == EditState::Finish)
            {
                DeactivateInputField();
                // Stops reading after the edit has ended, so later events remain in the queue
                // instead of changing a field without focus.
                break;
            }
        }
        const EventType type = m_ProcessingEvent->get_type();
        if (type == EventType::ValidateCommand || type == EventType::ExecuteCommand)
        {
            String* const command = m_ProcessingEvent->get_commandName();
            if (command != nullptr && String::AreEqual(command, String::NewUtf8(kSelectAllCommand)))
            {
                SelectAll();
                consumedEvent = true;
            }
        }
    }
    if (consumedEvent)
        UpdateLabel();
    // Marked as used even if no key arrived, provided the field has focus.
    eventData->Use();
}

// Caret movement

void InputField::SelectAll()
{
    // The anchor goes to the end and the focus to 0. The visible window follows the focus, so a
    // long text shows its beginning after being selected.
    set_caretPositionInternal(m_Text->GetLength());
    set_caretSelectPositionInternal(0);
}

void InputField::MoveTextStart(const bool shift)
{
    // With Shift just the focus moves, which extends the selection from its anchor; without it
    // both ends move. The other movement methods follow this rule.
    if (shift)
        set_caretSelectPositionInternal(0);
    else
    {
        set_caretPositionInternal(0);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

void InputField::MoveTextEnd(const bool shift)
{
    const int32_t position = m_Text->GetLength();
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(get_caretPositionInternal());
    }
    UpdateLabel();
}

int32_t InputField::FindNextWordBegin()
{
    const std::u16string value = Value();
    // Starts one past the caret, so a separator directly at the caret does not stop the search. In
    // "foo bar", with the space as a separator, a caret at 0 goes to 4.
    const int32_t from = get_caretSelectPositionInternal() + 1;
    if (from >= int32_t(value.size()))
        return int32_t(value.size());
    for (int32_t i = std::max(from, 0); i < int32_t(value.size()); ++i)
    {
        if (IsSeparator(value[size_t(i)]))
            return i + 1;
    }
    return int32_t(value.size());
}

int32_t InputField::FindPrevWordBegin()
{
    const std::u16string value = Value();
    // Starts two back to step over the separator just before the caret. In "foo bar", with the
    // space as a separator, 7 leads to 4, and 4 leads to 0.
    const int32_t from = get_caretSelectPositionInternal() - 2;
    if (from < 0)
        return 0;
    for (int32_t i = std::min(from, int32_t(value.size()) - 1); i >= 0; --i)
    {
        if (IsSeparator(value[size_t(i)]))
            return i + 1;
    }
    return 0;
}

void InputField::MoveRight(const bool shift, const bool ctrl)
{
    // An unshifted arrow key with a selection jumps to the selection's right end and takes no
    // further step.
    if (get_hasSelection() && !shift)
    {
        const int32_t larger = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(larger);
        set_caretSelectPositionInternal(larger);
        return;
    }
    // May step past the end by one; the setters bring it back to the length.
    const int32_t position = ctrl ? FindNextWordBegin() : get_caretSelectPositionInternal() + 1;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretSelectPositionInternal(position);
        set_caretPositionInternal(position);
    }
}

void InputField::MoveLeft(const bool shift, const bool ctrl)
{
    // The counterpart of MoveRight: the caret lands on the selection's left end.
    if (get_hasSelection() && !shift)
    {
        const int32_t smaller = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(smaller);
        set_caretSelectPositionInternal(smaller);
        return;
    }
    const int32_t position = ctrl ? FindPrevWordBegin() : get_caretSelectPositionInternal() - 1;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretSelectPositionInternal(position);
        set_caretPositionInternal(position);
    }
}

int32_t InputField::DetermineCharacterLine(const int32_t charPos, TextGenerator* generator)
{
    auto* const lines = generator->get_lines();
    for (int32_t i = 0; i < generator->get_lineCount() - 1; ++i)
    {
        if (ItemOf(lines, i + 1).startCharIdx > charPos)
            return i;
    }
    return generator->get_lineCount() - 1;
}

// Keeps the horizontal place of the caret when moving up. It relies on the full-text layout that
// the last UpdateLabel produced, so its indices are positions in the whole text.
int32_t InputField::LineUpCharacterPosition(const int32_t originalPos, const bool goToFirstChar)
{
    TextGenerator* const gen = get_cachedInputTextGenerator();
    auto* const characters = gen->get_characters();
    // The position lies outside the layout, or there is no layout, so the start of the text is the
    // fallback.
    if (originalPos > gen->get_characterCountVisible() || originalPos >= characters->get_Count() ||
        gen->get_lineCount() == 0)
        return 0;
    const UICharInfo origin = ItemOf(characters, originalPos);
    const int32_t originLine = DetermineCharacterLine(originalPos, gen);
    // Already on the first line: either jump to the start or stay, as the caller wishes.
    if (originLine <= 0)
        return goToFirstChar ? 0 : originalPos;
    auto* const lines = gen->get_lines();
    // The index just before the current line's start is the end of the line above.
    const int32_t endCharIdx = ItemOf(lines, originLine).startCharIdx - 1;
    for (int32_t i = ItemOf(lines, originLine - 1).startCharIdx; i < endCharIdx && i < characters->get_Count(); ++i)
    {
        // Takes the first character at or to the right of the old x. If the line above is shorter,
        // the loop finds none and the caret goes to that line's end.
        if (ItemOf(characters, i).cursorPos.x >= origin.cursorPos.x)
            return i;
    }
    return endCharIdx;
}

int32_t InputField::LineDownCharacterPosition(const int32_t originalPos, const bool goToLastChar)
{
    TextGenerator* const gen = get_cachedInputTextGenerator();
    auto* const characters = gen->get_characters();
    // At the end of the text there is no character to take x from and no line below, so the answer
    // is the end of the text.
    if (originalPos >= gen->get_characterCountVisible() || originalPos >= characters->get_Count())
        return m_Text->GetLength();
    const UICharInfo origin = ItemOf(characters, originalPos);
    const int32_t originLine = DetermineCharacterLine(originalPos, gen);
    if (originLine + 1 >= gen->get_lineCount())
        return goToLastChar ? m_Text->GetLength() : originalPos;
    // The same search as in LineUpCharacterPosition, this time in the line below and bounded by
    // that line's end.
    const int32_t lineEnd = GetLineEndPosition(gen, originLine + 1);
    for (int32_t i = ItemOf(gen->get_lines(), originLine + 1).startCharIdx; i < lineEnd && i < characters->get_Count();
         ++i)
    {
        if (ItemOf(characters, i).cursorPos.x >= origin.cursorPos.x)
            return i;
    }
    return lineEnd;
}

void InputField::MoveDown(const bool shift, const bool goToLastChar)
{
    // Collapses the selection to its lower end and then still moves a line, unlike MoveRight,
    // which stops after collapsing.
    if (get_hasSelection() && !shift)
    {
        const int32_t larger = std::max(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(larger);
        set_caretSelectPositionInternal(larger);
    }
    // A single-line field has no line below, so the key leads to the end of the text.
    const int32_t position = get_multiLine()
                                 ? LineDownCharacterPosition(get_caretSelectPositionInternal(), goToLastChar)
                                 : m_Text->GetLength();
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
}

void InputField::MoveUp(const bool shift, const bool goToFirstChar)
{
    if (get_hasSelection() && !shift)
    {
        const int32_t smaller = std::min(get_caretPositionInternal(), get_caretSelectPositionInternal());
        set_caretPositionInternal(smaller);
        set_caretSelectPositionInternal(smaller);
    }
    // In a single-line field this leads to the start of the text, the counterpart of MoveDown.
    const int32_t position =
        get_multiLine() ? LineUpCharacterPosition(get_caretSelectPositionInternal(), goToFirstChar) : 0;
    if (shift)
        set_caretSelectPositionInternal(position);
    else
    {
        set_caretPositionInternal(position);
        set_caretSelectPositionInternal(position);
    }
}

// Events

void InputField::SendOnValueChanged()
{
    if (m_OnValueChanged != nullptr)
        m_OnValueChanged->Invoke(m_Text);
}

// Invokes the end-edit event. DeactivateInputField calls it, so listeners hear of a cancelled edit
// as well, with the restored text.
void InputField::SendOnSubmit()
{
    if (m_OnEndEdit != nullptr)
        m_OnEndEdit->Invoke(m_Text);
}

void InputField::SendOnValueChangedAndUpdateLabel()
{
    SendOnValueChanged();
    UpdateLabel();
}

// Label and window

void InputField::UpdateLabel()
{
    // The last test blocks re-entry: writing to the label can mark its vertices dirty, and
    // OnEnable registered this method as a callback for that.
    if (IsNone(m_TextComponent) || IsNone(m_TextComponent->get_font()) || m_PreventFontCallback)
        return;
    m_PreventFontCallback = true;

    const std::u16string value = Value();
    String* const compositionString = Input::get_compositionString();
    std::u16string fullText = value;
    if (compositionString != nullptr && compositionString->GetLength() > 0)
    {
        // The unfinished composition is shown at the caret without entering m_Text: "abcd" with
        // the caret at 2 and "xy" composing displays "abxycd".
        const size_t at = size_t(std::clamp(m_CaretPosition, 0, int32_t(value.size())));
        fullText = value.substr(0, at) + Units(compositionString) + value.substr(at);
    }
    // One mask character per unit keeps the length equal to the real text, so caret positions fit
    // both.
    std::u16string processed =
        m_InputType == InputType::Password ? std::u16string(fullText.size(), m_AsteriskChar) : fullText;
    const bool isEmpty = fullText.empty();
    if (!IsNone(m_Placeholder))
        m_Placeholder->set_enabled(isEmpty);
    // Without focus the window goes back to the start of the text, so a field that was scrolled
    // shows its beginning again.
    if (!m_AllowInput)
    {
        m_DrawStart = 0;
        m_DrawEnd = int32_t(value.size());
    }
    if (!isEmpty)
    {
        const Vector2 extents = NullCheck(m_TextComponent->get_rectTransform())->get_rect().get_size();
        TextGenerationSettings settings = m_TextComponent->GetGenerationSettings(extents);
        // Characters beyond the rectangle have to be laid out too, or the window could not be
        // moved to a caret outside it.
        settings.generateOutOfBounds = true;
        get_cachedInputTextGenerator()->Populate(NewString(processed), settings);
        // Needs the layout from Populate just above. It follows the focus, so extending a
        // selection scrolls the text along.
        SetDrawRangeToContainCaretPosition(get_caretSelectPositionInternal());
        // The window may stem from an earlier, longer text, so both ends are limited before the
        // text is cut.
        const int32_t start = std::clamp(m_DrawStart, 0, int32_t(processed.size()));
        const int32_t end =
            std::clamp(std::min(m_DrawEnd, int32_t(processed.size())), start, int32_t(processed.size()));
        processed = processed.substr(size_t(start), size_t(end - start));
        // Restarts the blink, which keeps the caret solid while someone is typing.
        SetCaretVisible();
    }
    // The label receives just the window, so indices in its generator count from m_DrawStart.
    // Caret, highlight and pointer code convert between the two.
    m_TextComponent->set_text(NewString(processed));
    MarkGeometryAsDirty();
    m_PreventFontCallback = false;
}

// Moves the window as little as needed to include the caret, then fills the room that is left.
// Multi-line fields scroll by whole lines, single-line fields by characters. Widths and heights
// come from the generator that holds the full text.
void InputField::SetDrawRangeToContainCaretPosition(const int32_t caretPos)
{
    TextGenerator* const gen = get_cachedInputTextGenerator();
    if (gen->get_lineCount() <= 0)
        return;
    const Vector2 extents = gen->get_rectExtents().get_size();
    if (get_multiLine())
    {
        auto* const lines = gen->get_lines();
        const int32_t lastLine = lines->get_Count() - 1;
        const int32_t caretLine = DetermineCharacterLine(caretPos, gen);
        // The caret is below the window, so its line becomes the last one and lines are added
        // above it while they fit.
        if (caretPos > m_DrawEnd)
        {
            m_DrawEnd = GetLineEndPosition(gen, caretLine);
            const float bottomY = ItemOf(lines, caretLine).topY - float(ItemOf(lines, caretLine).height);
            int32_t startLine = caretLine;
            while (startLine > 0 && ItemOf(lines, startLine - 1).topY - bottomY <= extents.y)
                --startLine;
            m_DrawStart = GetLineStartPosition(gen, startLine);
        }
        else
        {
            // The caret is above the window, so its line becomes the first one.
            if (caretPos < m_DrawStart)
                m_DrawStart = GetLineStartPosition(gen, caretLine);
            int32_t startLine = DetermineCharacterLine(m_DrawStart, gen);
            int32_t endLine = startLine;
            const float topY = ItemOf(lines, startLine).topY;
            float bottomY = ItemOf(lines, endLine).topY - float(ItemOf(lines, endLine).height);
            // Adds lines downwards from the first visible one until the next would no longer fit.
            while (endLine < lastLine)
            {
                bottomY = ItemOf(lines, endLine + 1).topY - float(ItemOf(lines, endLine + 1).height);
                if (topY - bottomY > extents.y)
                    break;
                ++endLine;
            }
            m_DrawEnd = GetLineEndPosition(gen, endLine);
            // When the last line is reached with room to spare, for example after deleting text,
            // lines above are brought back in instead of leaving a gap.
            while (startLine > 0 && ItemOf(lines, startLine - 1).topY - bottomY <= extents.y)
                --startLine;
            m_DrawStart = GetLineStartPosition(gen, startLine);
        }
        return;
    }

    auto* const characters = gen->get_characters();
    // Uses the smaller count, so the window cannot reach an index missing from the character list.
    const int32_t visible = std::min(gen->get_characterCountVisible(), characters->get_Count());
    if (m_DrawEnd > visible)
        m_DrawEnd = visible;
    float width = 0.0f;
    // The caret is past the right edge, or on it in a scrolled field. The window now ends at the
    // caret and grows to the left.
    if (caretPos > m_DrawEnd || (caretPos == m_DrawEnd && m_DrawStart > 0))
    {
        m_DrawEnd = std::min(caretPos, visible);
        m_DrawStart = m_DrawEnd - 1;
        while (m_DrawStart >= 0)
        {
            const float charWidth = ItemOf(characters, m_DrawStart).charWidth;
            if (width + charWidth > extents.x)
                break;
            width += charWidth;
            --m_DrawStart;
        }
        // The loop stops one place too far left. With characters 10 wide, room for 30 and the
        // caret at 8, it stops at 4 and this gives a window from 5 to 8.
        ++m_DrawStart;
    }
    else
    {
        if (caretPos < m_DrawStart)
            m_DrawStart = caretPos;
        // An empty window at the start position, which the loop below widens again to the right.
        m_DrawEnd = m_DrawStart;
    }
    // width still holds what the leftward search used up, so just the remaining space is filled.
    while (m_DrawEnd < visible)
    {
        width += ItemOf(characters, m_DrawEnd).charWidth;
        if (width > extents.x)
            break;
        ++m_DrawEnd;
    }
}

void InputField::MarkGeometryAsDirty()
{
    // Merely queues this element. The mesh is built later in Rebuild, so several changes in one
    // frame cost a single update.
    CanvasUpdateRegistry::RegisterCanvasElementForGraphicRebuild(this);
}

void InputField::Rebuild(const CanvasUpdate executing)
{
    // The other update stages are ignored, because the caret needs the label's finished layout.
    if (executing == CanvasUpdate::LatePreRender)
        UpdateGeometry();
}

void InputField::UpdateGeometry()
{
    // While the platform's own input box is not hidden, that box shows the caret, so none is drawn
    // here.
    if (!get_shouldHideMobileInput())
        return;
    // The caret object is created once, on first need, and then reused for the highlight too.
    if (IsNone(m_CachedInputRenderer) && !IsNone(m_TextComponent))
    {
        String* const name = String::Concat(get_gameObject()->get_name(), String::NewUtf8(kCaretSuffix));
        GameObject* const caret = GameObject::New(name);
        caret->set_hideFlags(HideFlags(52));
        caret->get_transform()->SetParent(m_TextComponent->get_transform()->get_parent());
        // Earlier siblings are drawn first, so the highlight lies behind the label's glyphs
        // instead of covering them.
        caret->get_transform()->SetAsFirstSibling();
        caret->set_layer(get_gameObject()->get_layer());
        caretRectTrans = caret->AddComponent<RectTransform>();
        m_CachedInputRenderer = caret->AddComponent<CanvasRenderer>();
        m_CachedInputRenderer->SetMaterial(Graphic::get_defaultGraphicMaterial(), Texture2D::get_whiteTexture());
        // Keeps a layout group on the shared parent from reserving space for the caret object.
        caret->AddComponent<LayoutElement>()->set_ignoreLayout(true);
        AssignPositioningIfNeeded();
    }
    if (IsNone(m_CachedInputRenderer))
        return;
    OnFillVBO(get_mesh());
    m_CachedInputRenderer->SetMesh(get_mesh());
}

// Gives the caret object the same placement as the label, so the vertices built from label
// coordinates land in the right spot.
void InputField::AssignPositioningIfNeeded()
{
    if (IsNone(m_TextComponent) || IsNone(caretRectTrans))
        return;
    RectTransform* const label = m_TextComponent->get_rectTransform();
    RectTransform* const caret = caretRectTrans;
    // Writes just when something differs. LateUpdate calls this in each frame of touch editing,
    // and needless writes would mark the transform as changed every time.
    if (Vector3::op_Inequality(caret->get_localPosition(), label->get_localPosition()) ||
        Quaternion::op_Inequality(caret->get_localRotation(), label->get_localRotation()) ||
        Vector3::op_Inequality(caret->get_localScale(), label->get_localScale()) ||
        Vector2::op_Inequality(caret->get_anchorMin(), label->get_anchorMin()) ||
        Vector2::op_Inequality(caret->get_anchorMax(), label->get_anchorMax()) ||
        Vector2::op_Inequality(caret->get_anchoredPosition(), label->get_anchoredPosition()) ||
        Vector2::op_Inequality(caret->get_sizeDelta(), label->get_sizeDelta()) ||
        Vector2::op_Inequality(caret->get_pivot(), label->get_pivot()))
    {
        caret->set_localPosition(label->get_localPosition());
        caret->set_localRotation(label->get_localRotation());
        caret->set_localScale(label->get_localScale());
        caret->set_anchorMin(label->get_anchorMin());
        caret->set_anchorMax(label->get_anchorMax());
        caret->set_anchoredPosition(label->get_anchoredPosition());
        caret->set_sizeDelta(label->get_sizeDelta());
        caret->set_pivot(label->get_pivot());
    }
}

void InputField::OnFillVBO(Mesh* vbo)
{
    VertexHelper* const helper = VertexHelper::New();
    // Without focus an empty helper is written into the mesh, which wipes out the last caret or
    // highlight.
    if (!m_AllowInput)
    {
        helper->FillMesh(vbo);
        helper->Dispose();
        return;
    }
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    const Vector2 size = rect.get_size();
    const Vector2 pivot = Text::GetTextAnchorPivot(m_TextComponent->get_alignment());
    // The point of the rectangle at which the text is anchored, according to its alignment.
    const Vector2 ref(Mathf::Lerp(rect.get_xMin(), rect.get_xMax(), pivot.x),
                      Mathf::Lerp(rect.get_yMin(), rect.get_yMax(), pivot.y));
    const Vector2 rounded = m_TextComponent->PixelAdjustPoint(ref);
    Vector2 offset = rounded - ref + Vector2::Scale(size, pivot);
    // Subtracting the rounded value leaves the sub-pixel remainder: 12.3 gives 0.3 and 12.7 gives
    // -0.3. Adding it to the vertices lines them up with the label's own pixel adjustment.
    offset.x = offset.x - std::floor(0.5f + offset.x);
    offset.y = offset.y - std::floor(0.5f + offset.y);
    // Either the caret or the highlight is drawn, not both.
    if (!get_hasSelection())
        GenerateCaret(helper, offset);
    else
        GenerateHighlight(helper, offset);
    helper->FillMesh(vbo);
    helper->Dispose();
}

// Prepares the four corners once for reuse. Position and colour are filled in by GenerateCaret; on
// the white texture a single uv point is enough for a plain colour.
void InputField::CreateCursorVerts()
{
    m_CursorVerts = System::ArrayOf<UIVertex>::From(System::Array::New(ManagedClassOf<UIVertex>(), 4));
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex vertex = UIVertex::simpleVert;
        vertex.uv0 = Vector2::get_zero();
        (*m_CursorVerts)[i] = vertex;
    }
}

void InputField::GenerateCaret(VertexHelper* vbo, const Vector2 roundingOffset)
{
    // In the dark half of a blink nothing is added, so OnFillVBO writes an empty mesh.
    if (!m_CaretVisible)
        return;
    if (m_CursorVerts == nullptr)
        CreateCursorVerts();
    const float width = float(m_CaretWidth);
    TextGenerator* const gen = m_TextComponent->get_cachedTextGenerator();
    if (gen == nullptr || gen->get_lineCount() == 0)
        return;
    // Converts to the label's indices: caret 12 in a window that starts at 5 is character 7.
    const int32_t adjustedPos = std::max(0, get_caretPositionInternal() - m_DrawStart);
    const float pixelsPerUnit = m_TextComponent->get_pixelsPerUnit();
    auto* const characters = gen->get_characters();
    // Generator positions are in pixels, so x, and further down the line's top and height, are
    // divided by pixelsPerUnit to get the label's local units.
    float x = adjustedPos < characters->get_Count() ? ItemOf(characters, adjustedPos).cursorPos.x : 0.0f;
    x /= pixelsPerUnit;
    const float xMax = m_TextComponent->get_rectTransform()->get_rect().get_xMax();
    // Trailing characters can reach beyond the rectangle; the caret is held at its right edge.
    if (x > xMax)
        x = xMax;
    const int32_t line = DetermineCharacterLine(adjustedPos, gen);
    const UILineInfo lineInfo = ItemOf(gen->get_lines(), line);
    const float top = lineInfo.topY / pixelsPerUnit;
    const float height = float(lineInfo.height) / pixelsPerUnit;
    const Color32 color = Color32::FromColor(get_caretColor());
    // The corners run bottom left, bottom right, top right, top left, as in the highlight below.
    const Vector3 positions[4] = {
        {x, top - height, 0.0f}, {x + width, top - height, 0.0f}, {x + width, top, 0.0f}, {x, top, 0.0f}};
    for (int32_t i = 0; i < 4; ++i)
    {
        UIVertex& vertex = (*m_CursorVerts)[i];
        vertex.color = color;
        vertex.position = positions[i];
        vertex.position.x += roundingOffset.x;
        vertex.position.y += roundingOffset.y;
    }
    vbo->AddUIVertexQuad(m_CursorVerts);
    Input::set_compositionCursorPos(Vector2(x, float(Screen::get_height()) - top));
}

void InputField::GenerateHighlight(VertexHelper* vbo, const Vector2 roundingOffset)
{
    // The anchor may lie after the focus and either may be outside the window, so both are
    // converted, limited to 0 and sorted.
    int32_t startChar = std::max(0, get_caretPositionInternal() - m_DrawStart);
    int32_t endChar = std::max(0, get_caretSelectPositionInternal() - m_DrawStart);
    if (startChar > endChar)
        std::swap(startChar, endChar);
    // Makes the end inclusive: a selection from 2 to 5 covers the characters 2, 3 and 4.
    endChar -= 1;
    TextGenerator* const gen = m_TextComponent->get_cachedTextGenerator();
    if (gen->get_lineCount() <= 0)
        return;
    auto* const characters = gen->get_characters();
    auto* const lines = gen->get_lines();
    int32_t currentLine = DetermineCharacterLine(startChar, gen);
    int32_t lastCharInLine = GetLineEndPosition(gen, currentLine);
    const float pixelsPerUnit = m_TextComponent->get_pixelsPerUnit();
    const Rect rect = m_TextComponent->get_rectTransform()->get_rect();
    UIVertex vertex = UIVertex::simpleVert;
    vertex.uv0 = Vector2::get_zero();
    vertex.color = Color32::FromColor(m_SelectionColor);
    int32_t currentChar = startChar;
    while (currentChar <= endChar && currentChar < gen->get_characterCount() && currentChar < characters->get_Count())
    {
        // A rectangle is emitted at the end of a line or of the selection, so a selection over
        // three lines produces three.
        if (currentChar == lastCharInLine || currentChar == endChar)
        {
            const UICharInfo startInfo = ItemOf(characters, startChar);
            const UICharInfo endInfo = ItemOf(characters, currentChar);
            const UILineInfo lineInfo = ItemOf(lines, std::min(currentLine, lines->get_Count() - 1));
            const Vector2 startPosition(startInfo.cursorPos.x / pixelsPerUnit, lineInfo.topY / pixelsPerUnit);
            Vector2 endPosition((endInfo.cursorPos.x + endInfo.charWidth) / pixelsPerUnit,
                                startPosition.y - float(lineInfo.height) / pixelsPerUnit);
            // An end outside the rectangle is set to the right edge, which makes the highlight run
            // to the end of the row.
            if (endPosition.x > rect.get_xMax() || endPosition.x < rect.get_xMin())
                endPosition.x = rect.get_xMax();
            // Remembers where this rectangle's corners begin, because the triangles refer to
            // vertices by index and earlier lines have already added some.
            const int32_t first = vbo->get_currentVertCount();
            const Vector3 corners[4] = {{startPosition.x, endPosition.y, 0.0f},
                                        {endPosition.x, endPosition.y, 0.0f},
                                        {endPosition.x, startPosition.y, 0.0f},
                                        {startPosition.x, startPosition.y, 0.0f}};
            for (const Vector3& corner : corners)
            {
                vertex.position = Vector3(corner.x + roundingOffset.x, corner.y + roundingOffset.y, 0.0f);
                vbo->AddVert(vertex);
            }
            vbo->AddTriangle(first, first + 1, first + 2);
            vbo->AddTriangle(first + 2, first + 3, first);
            // The next rectangle begins with the character after this one, on the following line.
            startChar = currentChar + 1;
            ++currentLine;
            lastCharInLine = GetLineEndPosition(gen, currentLine);
        }
        ++currentChar;
    }
}

void InputField::SetCaretVisible()
{
    if (!m_AllowInput)
        return;
    m_CaretVisible = true;
    // Restarting the clock puts the caret at the beginning of its visible half.
    m_BlinkStartTime = Time::get_unscaledTime();
    SetCaretActive();
}

void InputField::SetCaretActive()
{
    if (!m_AllowInput)
        return;
    if (m_CaretBlinkRate > 0.0f)
    {
        // Lets just one blink coroutine run at a time, as two would toggle the same flag.
        if (m_BlinkCoroutine == nullptr)
            m_BlinkCoroutine = StartCoroutine(CaretBlink());
    }
    else
        m_CaretVisible = true;
}

ManagedIterator InputField::CaretBlink()
{
    m_CaretVisible = true;
    // Because of this first yield, the reset of m_BlinkCoroutine at the end cannot run before
    // SetCaretActive has stored the handle.
    co_yield nullptr;
    while (m_AllowInput && m_CaretBlinkRate > 0.0f)
    {
        const float blinkPeriod = 1.0f / m_CaretBlinkRate;
        // The rate is in blinks per second: at 0.85 a period lasts about 1.18 seconds and the
        // caret shows for the first 0.59. Unscaled time keeps it blinking while the game's time is
        // paused.
        const bool blinkState =
            std::fmod(Time::get_unscaledTime() - m_BlinkStartTime, blinkPeriod) < blinkPeriod * 0.5f;
        if (m_CaretVisible != blinkState)
        {
            m_CaretVisible = blinkState;
            // With a selection the highlight is shown instead, and it does not blink, so no
            // rebuild is needed.
            if (!get_hasSelection())
                MarkGeometryAsDirty();
        }
        co_yield nullptr;
    }
    m_BlinkCoroutine = nullptr;
}

bool InputField::IsSelectionVisible()
{
    if (m_DrawStart > get_caretPositionInternal() || m_DrawStart > get_caretSelectPositionInternal())
        return false;
    if (m_DrawEnd < get_caretPositionInternal() || m_DrawEnd < get_caretSelectPositionInternal())
        return false;
    return true;
}

// Pointer

int32_t InputField::GetUnclampedCharacterLineFromPosition(const Vector2 pos, TextGenerator* generator)
{
    if (!get_multiLine())
        return 0;
    // Brings the local position to the generator's pixel scale, since the line data below is in
    // pixels.
    const float y = pos.y * m_TextComponent->get_pixelsPerUnit();
    float lastBottomY = 0.0f;
    auto* const lines = generator->get_lines();
    for (int32_t i = 0; i < lines->get_Count(); ++i)
    {
        const UILineInfo line = ItemOf(lines, i);
        const float topY = line.topY;
        const float bottomY = topY - float(line.height);
        if (y > topY)
        {
            const float leading = topY - lastBottomY;
            // The point lies in the gap above this line, and each half goes to the nearer line.
            // With the previous bottom at -20 and this top at -22, a y of -20.5 belongs to the
            // previous line. Above the first line the result can be -1.
            return y > topY - 0.5f * leading ? i - 1 : i;
        }
        if (y > bottomY)
            return i;
        lastBottomY = bottomY;
    }
    // Below the last line: a value past the end, which the caller turns into the end of the text.
    return lines->get_Count();
}

// Gives an index within the drawn window, counted from its start, so callers add m_DrawStart to
// get a position in the text.
int32_t InputField::GetCharacterIndexFromPosition(const Vector2 pos)
{
    TextGenerator* const gen = m_TextComponent->get_cachedTextGenerator();
    if (gen->get_lineCount() == 0)
        return 0;
    const int32_t line = GetUnclampedCharacterLineFromPosition(pos, gen);
    if (line < 0)
        return 0;
    if (line >= gen->get_lineCount())
        return gen->get_characterCountVisible();
    const int32_t startCharIndex = ItemOf(gen->get_lines(), line).startCharIdx;
    const int32_t endCharIndex = GetLineEndPosition(gen, line);
    const float pixelsPerUnit = m_TextComponent->get_pixelsPerUnit();
    auto* const characters = gen->get_characters();
    for (int32_t i = startCharIndex;
         i < endCharIndex && i < gen->get_characterCountVisible() && i < characters->get_Count(); ++i)
    {
        const UICharInfo charInfo = ItemOf(characters, i);
        const Vector2 charPos = charInfo.cursorPos / pixelsPerUnit;
        const float distToCharStart = pos.x - charPos.x;
        const float distToCharEnd = charPos.x + charInfo.charWidth / pixelsPerUnit - pos.x;
        // Picks the nearer edge. For a character from 10 to 18, a click at 13 sets the caret
        // before it and one at 16 goes on to the next character.
        if (distToCharStart < distToCharEnd)
            return i;
    }
    return endCharIndex;
}

bool InputField::MayDrag(EventSystems::PointerEventData* eventData)
{
    // While a touch keyboard is active it controls the text, so pointer selection is switched off.
    return IsActive() && IsInteractable() &&
           eventData->get_button() == EventSystems::PointerEventData::InputButton::Left && !IsNone(m_TextComponent) &&
           (m_Keyboard == nullptr || !m_Keyboard->get_active());
}

void InputField::OnBeginDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = true;
}

void InputField::OnDrag(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    Vector2 localMousePos;
    RectTransform* const label = m_TextComponent->get_rectTransform();
    RectTransformUtility::ScreenPointToLocalPointInRectangle(label, eventData->get_position(),
                                                             eventData->get_pressEventCamera(), &localMousePos);
    // Moves the focus alone. The anchor stays where the press put it, and the two together form
    // the selection.
    set_caretSelectPositionInternal(GetCharacterIndexFromPosition(localMousePos) + m_DrawStart);
    MarkGeometryAsDirty();
    m_DragPositionOutOfBounds = !RectTransformUtility::RectangleContainsScreenPoint(label, eventData->get_position(),
                                                                                    eventData->get_pressEventCamera());
    // Outside the label no further drag events need to arrive, so a coroutine keeps scrolling. The
    // handle test prevents a second one.
    if (m_DragPositionOutOfBounds && m_DragCoroutine == nullptr)
        m_DragCoroutine = StartCoroutine(MouseDragOutsideRect(eventData));
    eventData->Use();
}

ManagedIterator InputField::MouseDragOutsideRect(EventSystems::PointerEventData* eventData)
{
    // Ends when the button is released or OnDrag finds the pointer back inside. The event object
    // is read again on each pass, so a moved pointer is noticed.
    while (m_UpdateDrag && m_DragPositionOutOfBounds)
    {
        Vector2 localMousePos;
        RectTransform* const label = m_TextComponent->get_rectTransform();
        RectTransformUtility::ScreenPointToLocalPointInRectangle(label, eventData->get_position(),
                                                                 eventData->get_pressEventCamera(), &localMousePos);
        const Rect rect = label->get_rect();
        if (get_multiLine())
        {
            // Passing true for shift extends the selection in the direction the pointer has left.
            if (localMousePos.y > rect.get_yMax())
                MoveUp(true, true);
            else if (localMousePos.y < rect.get_yMin())
                MoveDown(true, true);
        }
        else
        {
            if (localMousePos.x < rect.get_xMin())
                MoveLeft(true, false);
            else if (localMousePos.x > rect.get_xMax())
                MoveRight(true, false);
        }
        // Scrolls the window to the new focus; OnDrag by itself does not scroll.
        UpdateLabel();
        const float delay = get_multiLine() ? kVScrollSpeed : kHScrollSpeed;
        // The wait between steps sets the scrolling speed, with separate values for lines and for
        // characters.
        co_yield static_cast<System::Object*>(WaitForSeconds::New(delay));
    }
    m_DragCoroutine = nullptr;
}

void InputField::OnEndDrag(EventSystems::PointerEventData* eventData)
{
    if (MayDrag(eventData))
        m_UpdateDrag = false;
}

void InputField::OnPointerDown(EventSystems::PointerEventData* eventData)
{
    if (!MayDrag(eventData))
        return;
    EventSystems::EventSystem::get_current()->SetSelectedGameObject(get_gameObject(), eventData);
    // Selecting the object merely requests activation, which LateUpdate carries out, so this still
    // tells whether the field had focus before the click.
    const bool hadFocusBefore = m_AllowInput;
    Selectable::OnPointerDown(eventData);
    // A selected object gets no new select event, so a tap that should bring the keyboard up calls
    // OnSelect directly.
    if (!InPlaceEditing() && (m_Keyboard == nullptr || !m_Keyboard->get_active()))
    {
        OnSelect(eventData);
        return;
    }
    // The click that gives focus does not place the caret, since activation selects the whole
    // text. Later clicks set both ends to the clicked position.
    if (hadFocusBefore)
    {
        Vector2 localMousePos;
        RectTransformUtility::ScreenPointToLocalPointInRectangle(m_TextComponent->get_rectTransform(),
                                                                 eventData->get_position(),
                                                                 eventData->get_pressEventCamera(), &localMousePos);
        const int32_t position = GetCharacterIndexFromPosition(localMousePos) + m_DrawStart;
        set_caretSelectPositionInternal(position);
        set_caretPositionInternal(position);
    }
    UpdateLabel();
    eventData->Use();
}

Vector2 InputField::ScreenToLocal(const Vector2 screen)
{
    Canvas* const canvas = m_TextComponent->get_canvas();
    if (IsNone(canvas))
        return screen;
    Vector3 position = Vector3::get_zero();
    // In overlay mode screen and world coordinates are the same, so the point can be transformed
    // directly.
    if (canvas->get_renderMode() == RenderMode::ScreenSpaceOverlay)
        position = m_TextComponent->get_transform()->InverseTransformPoint(Vector3(screen.x, screen.y, 0.0f));
    else if (!IsNone(canvas->get_worldCamera()))
    {
        // Otherwise the point is found where the camera's ray meets the label's plane. Without a
        // camera the result stays zero.
        const Ray ray = canvas->get_worldCamera()->ScreenPointToRay(Vector3(screen.x, screen.y, 0.0f));
        Transform* const label = m_TextComponent->get_transform();
        const Plane plane(label->get_forward(), label->get_position());
        float distance = 0.0f;
        plane.Raycast(ray, distance);
        position = label->InverseTransformPoint(ray.GetPoint(distance));
    }
    return Vector2(position.x, position.y);
}

// Focus

void InputField::ActivateInputField()
{
    if (IsNone(m_TextComponent) || IsNone(m_TextComponent->get_font()) || !IsActive() || !IsInteractable())
        return;
    // The field still has focus but its keyboard was put away, so the keyboard is shown again with
    // the current text.
    if (m_AllowInput && m_Keyboard != nullptr && !m_Keyboard->get_active())
    {
        m_Keyboard->set_active(true);
        m_Keyboard->set_text(m_Text);
    }
    // The actual activation waits for LateUpdate, so repeated requests within a frame lead to one.
    m_ShouldActivateNextUpdate = true;
}

void InputField::ActivateInputFieldInternal()
{
    EventSystems::EventSystem* const eventSystem = EventSystems::EventSystem::get_current();
    if (IsNone(eventSystem))
        return;
    // Selecting the object calls OnSelect, so this is skipped when it is already the selected one.
    if (!SameObject(eventSystem->get_currentSelectedGameObject(), get_gameObject()))
        eventSystem->SetSelectedGameObject(get_gameObject());
    if (!InPlaceEditing())
    {
        if (Input::get_touchSupported())
            TouchScreenKeyboard::set_hideInput(get_shouldHideMobileInput());
        // A secure keyboard for passwords, and no autocorrection of them.
        const bool password = m_InputType == InputType::Password;
        m_Keyboard =
            TouchScreenKeyboard::Open(m_Text, TouchScreenKeyboardType(m_KeyboardType),
                                      !password && m_InputType == InputType::AutoCorrect, get_multiLine(), password);
        // On a keyboard the user goes on typing at the end, while in-place editing selects
        // everything so that typing replaces it.
        MoveTextEnd(false);
    }
    else
    {
        Input::set_imeCompositionMode(IMECompositionMode::On);
        SelectAll();
    }
    // Has to be set before SetCaretVisible, which returns at once without it.
    m_AllowInput = true;
    // The text that a cancelled edit goes back to.
    m_TextAtActivation = m_Text;
    m_WasCanceled = false;
    SetCaretVisible();
    UpdateLabel();
}

void InputField::DeactivateInputField()
{
    // Makes a second call harmless, which matters because OnDeselect, OnDisable and the key
    // handling can each end the same edit.
    if (!m_AllowInput)
        return;
    m_HasDoneFocusTransition = false;
    // Cleared before the text is restored, so the label refresh inside set_text already shows the
    // unfocused view.
    m_AllowInput = false;
    if (!IsNone(m_Placeholder))
        m_Placeholder->set_enabled(String::IsNullOrEmpty(m_Text));
    const bool interactable = IsInteractable();
    if (!IsNone(m_TextComponent) && interactable)
    {
        // Goes through set_text, so listeners get a change event if the edit had altered the text.
        if (m_WasCanceled)
            set_text(m_TextAtActivation);
    }
    // The keyboard goes with the focus, also when the field stopped being
    // interactable: nobody would own it otherwise.
    if (m_Keyboard != nullptr)
    {
        m_Keyboard->set_active(false);
        m_Keyboard = nullptr;
    }
    if (!IsNone(m_TextComponent) && interactable)
    {
        // Both ends return to the start before the end-edit listeners run, so they find no
        // selection.
        m_CaretPosition = m_CaretSelectPosition = 0;
        SendOnSubmit();
        Input::set_imeCompositionMode(IMECompositionMode::Auto);
    }
    MarkGeometryAsDirty();
}

void InputField::OnSelect(EventSystems::BaseEventData* eventData)
{
    Selectable::OnSelect(eventData);
    // On this one platform selection alone does not start editing; a click or a submit still does.
    if (Application::get_platform() != 31)
        ActivateInputField();
}

void InputField::OnPointerClick(EventSystems::PointerEventData* eventData)
{
    if (eventData->get_button() != EventSystems::PointerEventData::InputButton::Left)
        return;
    ActivateInputField();
}

void InputField::OnSubmit(EventSystems::BaseEventData* eventData)
{
    (void)eventData;
    if (!IsActive() || !IsInteractable())
        return;
    // A submit on a field that already has focus changes nothing here.
    if (!m_AllowInput)
        m_ShouldActivateNextUpdate = true;
}

void InputField::OnDeselect(EventSystems::BaseEventData* eventData)
{
    // Ends the edit first, so listeners are told before the base class changes the visual state.
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
}

// The press itself is shown as such, and after it other states appear as highlighted, so a focused
// field keeps its look when the pointer leaves. DeactivateInputField clears the flag.
void InputField::DoStateTransition(SelectionState state, const bool instant)
{
    if (m_HasDoneFocusTransition)
        state = SelectionState::Highlighted;
    else if (state == SelectionState::Pressed)
        m_HasDoneFocusTransition = true;
    Selectable::DoStateTransition(state, instant);
}

void InputField::LateUpdate()
{
    // Carries out the request made by ActivateInputField or OnSubmit. If the field already has
    // focus, the request is simply dropped.
    if (m_ShouldActivateNextUpdate)
    {
        if (!m_AllowInput)
        {
            ActivateInputFieldInternal();
            // Cleared after: selecting this object during the activation
            // asks again, and that request is this one.
            m_ShouldActivateNextUpdate = false;
            return;
        }
        m_ShouldActivateNextUpdate = false;
    }
    // What follows concerns the touch keyboard alone; in-place editing is driven by
    // OnUpdateSelected.
    if (InPlaceEditing() || !m_AllowInput)
        return;
    AssignPositioningIfNeeded();
    if (m_Keyboard == nullptr || !m_Keyboard->get_active())
    {
        // The keyboard was closed from outside. Its last text is taken over first, and a cancel is
        // noted so that the deactivation below restores the old text.
        if (m_Keyboard != nullptr)
        {
            if (!m_ReadOnly)
                set_text(m_Keyboard->get_text());
            if (m_Keyboard->get_wasCanceled())
                m_WasCanceled = true;
        }
        OnDeselect(nullptr);
        return;
    }

    String* const keyboardText = m_Keyboard->get_text();
    if (!String::AreEqual(m_Text, keyboardText))
    {
        if (m_ReadOnly)
            m_Keyboard->set_text(m_Text);
        else
        {
            const std::u16string typed = Units(keyboardText);
            // The keyboard may have changed the text anywhere, so it is filtered again from the
            // first character, with m_Text growing as the accepted part, as in set_text.
            m_Text = String::Empty();
            std::u16string built;
            for (char16_t c : typed)
            {
                if (c == u'\r' || c == 3)
                    c = u'\n';
                if (m_OnValidateInput != nullptr)
                    c = m_OnValidateInput->Invoke(m_Text, m_Text->GetLength(), c);
                else if (m_CharacterValidation != CharacterValidation::None)
                    c = Validate(m_Text, m_Text->GetLength(), c);
                // In this mode a line break means submit: the keyboard gets the text accepted
                // before it, and the edit ends.
                if (m_LineType == LineType::MultiLineSubmit && c == u'\n')
                {
                    m_Keyboard->set_text(m_Text);
                    OnDeselect(nullptr);
                    return;
                }
                if (c != 0)
                {
                    built.push_back(c);
                    SetValue(built);
                }
            }
            // The limit applies to the filtered text, so refused characters do not use up places.
            if (m_CharacterLimit > 0 && int32_t(built.size()) > m_CharacterLimit)
                SetValue(built.substr(0, size_t(m_CharacterLimit)));
            set_caretSelectPositionInternal(m_Text->GetLength());
            set_caretPositionInternal(m_Text->GetLength());
            // Hands the filtered text back. Otherwise the two would differ again in the next
            // frame, and the same input would be processed and reported once more.
            if (!String::AreEqual(m_Text, keyboardText))
                m_Keyboard->set_text(m_Text);
            SendOnValueChangedAndUpdateLabel();
        }
    }
    // Tested again because a change listener may have deactivated the field, which sets m_Keyboard
    // to null.
    if (m_Keyboard != nullptr && m_Keyboard->get_done())
    {
        if (m_Keyboard->get_wasCanceled())
            m_WasCanceled = true;
        OnDeselect(nullptr);
    }
}
} // namespace DerozEngine::UI
