/*
 * Runs immediate-mode GUI controls: each call handles the current event for one control and hands
 * back its value or draws it. The short overloads fill in content and skin styles, then reach a
 * shared routine that calls the engine or switches on the event type. What must last between
 * events is kept outside the call: the hot and keyboard control in GUIUtility, editing state in a
 * TextEditor found by control ID, and the skin, repeat time and keyboard owner in statics. Scripts
 * therefore have to issue the same controls in the same order for each event of a pass, and close
 * each group or clip they open.
 */
#include "Managed/IMGUI/GUI.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Input/TouchScreenKeyboard.h"
#include "Managed/Engine/Objects/Object.h"
#include "Managed/Engine/Rendering/Graphics.h"
#include "Managed/Engine/Rendering/Material.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUILayoutOption.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Managed/IMGUI/SliderHandler.h"
#include "Managed/IMGUI/TextEditor.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedCast.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
constexpr int32_t kPassiveFocus = 2;
constexpr int32_t kKeyboardFocus = 1;

// Raises a managed exception when no event is current, so callers can use the result without a
// test of their own.
Event* CurrentEvent()
{
    Event* const current = Event::get_current();
    if (current == nullptr)
        ThrowNullReferenceException();
    return current;
}

EventType CurrentType()
{
    return CurrentEvent()->get_type();
}

// Returns its argument, so the check can sit inside a call's argument list and raise before that
// call is made.
template <class T>
T* NotNull(T* const object)
{
    if (object == nullptr)
        ThrowNullReferenceException();
    return object;
}

GUISkin* CurrentSkinOrRaise()
{
    return NotNull(GUI::get_skin());
}

// Builds a managed string on each call, which is why the hint functions below keep the result.
int32_t HashOf(const char* const name)
{
    return System::String::NewUtf8(name)->GetHashCode();
}

// The first maxLength units, when maxLength is set and the text is longer.
System::String* CutToMaxLength(System::String* const text, const int32_t maxLength)
{
    // A negative limit means no limit, and null passes through. With a limit of 3, "hello" becomes
    // "hel"; a limit of 0 gives an empty string.
    if (maxLength < 0 || text == nullptr || text->GetLength() <= maxLength)
        return text;
    return System::String::New(text->GetChars(), maxLength);
}

void DrawTextureArguments(InternalDrawTextureArguments* const arguments)
{
    DEROZ_EXTERN(void (*)(InternalDrawTextureArguments*),
                 "DerozEngine.Graphics::DrawTexture(DerozEngine.InternalDrawTextureArguments&)")
    (arguments);
}

// The editor belongs to the control ID, so cursor and selection carry over between events as long
// as the field keeps getting the same ID.
TextEditor* EditorOf(const int32_t id)
{
    System::Type* const type = ManagedClassGetSystemType(TextEditor::s_Class);
    return ManagedCastChecked<TextEditor*>(GUIUtility::GetStateObject(type, id));
}
} // namespace

// ---- LocalClock ----

System::DateTime LocalClock::get_now()
{
    // A source, when set, replaces the system clock. Its ticks are taken as local time, with no
    // offset added.
    if (s_Source != nullptr)
        return System::DateTime::FromTicks(s_Source(), System::DateTimeKind::Local);
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    // One tick is 100 nanoseconds, hence the division by 100.
    const int64_t unixTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count() / 100;
    const std::time_t seconds = static_cast<std::time_t>(unixTicks / System::DateTime::kTicksPerSecond);
    std::tm local{};
    localtime_r(&seconds, &local);
    // tm_gmtoff is the number of seconds east of UTC at that moment, daylight saving included. An
    // offset of one hour, 3600, adds 36,000,000,000 ticks.
    const int64_t offset = static_cast<int64_t>(local.tm_gmtoff) * System::DateTime::kTicksPerSecond;
    return System::DateTime::FromTicks(System::DateTime::kUnixEpochTicks + unixTicks + offset,
                                       System::DateTimeKind::Local);
}

System::DateTime LocalClock::AddMilliseconds(const System::DateTime time, const double milliseconds)
{
    // A millisecond is 10,000 ticks, so 250 ms adds 2,500,000. Rounding to a whole tick avoids
    // losing one when the product falls just below an integer. The result keeps the kind of the
    // time passed in.
    const int64_t ticks = static_cast<int64_t>(std::nearbyint(milliseconds * 10000.0));
    return System::DateTime::FromTicks(time.get_Ticks() + ticks, time.get_Kind());
}

// ---- GUI ----

void GUIWindowCallback::Invoke(int32_t windowID)
{
    // Holds the address of the parameter itself, which is valid until DynamicInvoke returns.
    void* arguments[] = {&windowID};
    DynamicInvoke(arguments);
}

// The hash is computed on the first call and kept. Boxes share this one hint, so it marks a kind
// of control, and the control ID has to tell two boxes apart.
int32_t GUI::BoxHint()
{
    static const int32_t hint = HashOf("Box");
    return hint;
}

int32_t GUI::ToggleHint()
{
    static const int32_t hint = HashOf("Toggle");
    return hint;
}

int32_t GUI::SliderHint()
{
    static const int32_t hint = HashOf("Slider");
    return hint;
}

int32_t GUI::GroupHint()
{
    static const int32_t hint = HashOf("BeginGroup");
    return hint;
}

GUISkin* GUI::get_skin()
{
    GUIUtility::CheckOnGUI();
    return s_CurrentSkin;
}

// A null or destroyed skin is replaced by the default one. The pointer is tested again because the
// default can be null as well; the current skin is then null, and CurrentSkinOrRaise raises for
// the controls that need it.
void GUI::ApplyGivenSkin(GUISkin* skin)
{
    if (!DerozEngine::Object::op_Implicit(skin))
        skin = GUIUtility::GetDefaultSkin();
    s_CurrentSkin = skin;
    if (skin != nullptr)
        skin->Activate();
}

Color GUI::get_color()
{
    Color value;
    DEROZ_EXTERN(void (*)(Color*), "DerozEngine.GUI::INTERNAL_get_color(DerozEngine.Color&)")(&value);
    return value;
}

bool GUI::get_changed()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.GUI::get_changed()")();
}

void GUI::set_changed(const bool value)
{
    DEROZ_EXTERN(void (*)(bool), "DerozEngine.GUI::set_changed(System.Boolean)")(value);
}

Matrix4x4 GUI::get_matrix()
{
    return GUIClip::GetMatrix();
}

void GUI::set_matrix(const Matrix4x4 value)
{
    GUIClip::SetMatrix(value);
}

Material* GUI::get_blendMaterial()
{
    return DEROZ_EXTERN(Material * (*)(), "DerozEngine.GUI::get_blendMaterial()")();
}

Material* GUI::get_blitMaterial()
{
    return DEROZ_EXTERN(Material * (*)(), "DerozEngine.GUI::get_blitMaterial()")();
}

bool GUI::get_usePageScrollbars()
{
    return DEROZ_EXTERN(bool (*)(), "DerozEngine.GUI::get_usePageScrollbars()")();
}

void GUI::InternalRepaintEditorWindow()
{
    DEROZ_EXTERN(void (*)(), "DerozEngine.GUI::InternalRepaintEditorWindow()")();
}

System::DateTime GUI::get_nextRepeatTime()
{
    // The class initialiser's value: the time of the first use.
    if (!s_RepeatTimeSet)
        set_nextRepeatTime(LocalClock::get_now());
    return s_NextRepeatTime;
}

void GUI::set_nextRepeatTime(const System::DateTime value)
{
    s_NextRepeatTime = value;
    // A separate flag records that a time was set, so no time value has to stand for "not set
    // yet".
    s_RepeatTimeSet = true;
}

// ---- Labels, textures, boxes, buttons, toggles ----

void GUI::Label(const Rect position, System::String* const text)
{
    Label(position, text, CurrentSkinOrRaise()->get_label());
}

void GUI::Label(const Rect position, System::String* const text, GUIStyle* const style)
{
    Label(position, GUIContent::Temp(text), style);
}

void GUI::Label(Rect position, GUIContent* const content, GUIStyle* const style)
{
    GUIUtility::CheckOnGUI();
    LabelChecked(position, content, style);
}

// Leaves CheckOnGUI to the caller. A null style raises before the engine is reached, and the
// engine reads the rectangle from this method's own copy.
void GUI::LabelChecked(Rect position, GUIContent* const content, GUIStyle* const style)
{
    DEROZ_EXTERN(void (*)(Rect*, GUIContent*, GUIStyle*),
                 "DerozEngine.GUI::INTERNAL_CALL_DoLabel(DerozEngine.Rect&,DerozEngine.GUIContent,System.IntPtr)")
    (&position, content, NotNull(style));
}

void GUI::DrawTexture(const Rect position, Texture* const image, const int32_t scaleMode, const bool alphaBlend,
                      float imageAspect)
{
    GUIUtility::CheckOnGUI();
    // Leaves before the texture is examined, so a missing texture logs its warning on Repaint and
    // not for every event.
    if (CurrentType() != EventType::Repaint)
        return;
    if (!DerozEngine::Object::op_Implicit(image))
    {
        Debug::LogWarning(System::String::NewUtf8("GUI.DrawTexture: the texture is null or destroyed"));
        return;
    }
    // An aspect of 0 asks for the texture's own. Both sides are converted first, because integer
    // division would turn a 100 by 200 texture into 0 instead of 0.5.
    if (imageAspect == 0.0f)
        imageAspect = static_cast<float>(image->get_width()) / static_cast<float>(image->get_height());

    InternalDrawTextureArguments arguments{};
    arguments.screenRect = position;
    arguments.texture = image;
    // Source rectangles are fractions of the texture, so this is the whole image. Mode 0 keeps it
    // and stretches the image over the position.
    arguments.sourceRect = Rect(0.0f, 0.0f, 1.0f, 1.0f);
    arguments.color = Color32::FromColor(get_color());
    arguments.mat = alphaBlend ? get_blendMaterial() : get_blitMaterial();

    const float destinationAspect = position.get_width() / position.get_height();
    switch (scaleMode)
    {
    case 0:
        break;
    case 1:
        // Fills the position and crops the image. A 200 by 100 position has aspect 2; with a
        // square image the share is 0.5, and the middle half of the height, 0.25 to 0.75, is
        // shown. A 100 by 200 position crops the sides in the same way.
        if (destinationAspect > imageAspect)
        {
            const float share = imageAspect / destinationAspect;
            arguments.sourceRect = Rect(0.0f, (1.0f - share) * 0.5f, 1.0f, share);
        }
        else
        {
            const float share = destinationAspect / imageAspect;
            arguments.sourceRect = Rect(0.5f - share * 0.5f, 0.0f, share, 1.0f);
        }
        break;
    case 2:
        // Keeps the whole image and shrinks the target instead. With a square image, a 200 by 100
        // position is drawn 100 wide, starting 50 from its left edge; a 100 by 200 position is
        // drawn 100 high, starting 50 down.
        if (destinationAspect > imageAspect)
        {
            const float share = imageAspect / destinationAspect;
            arguments.screenRect = Rect(position.get_xMin() + position.get_width() * (1.0f - share) * 0.5f,
                                        position.get_yMin(), share * position.get_width(), position.get_height());
        }
        else
        {
            const float share = destinationAspect / imageAspect;
            arguments.screenRect =
                Rect(position.get_xMin(), position.get_yMin() + position.get_height() * (1.0f - share) * 0.5f,
                     position.get_width(), share * position.get_height());
        }
        break;
    // An unknown scale mode draws nothing.
    default:
        return;
    }
    DrawTextureArguments(&arguments);
}

void GUI::DrawTextureRegion(const Rect position, Texture* const image, const Rect texCoords, const bool alphaBlend)
{
    GUIUtility::CheckOnGUI();
    if (CurrentType() != EventType::Repaint)
        return;
    InternalDrawTextureArguments arguments{};
    arguments.screenRect = position;
    arguments.texture = image;
    // Used as given, with no aspect correction: the chosen region is stretched over the position.
    arguments.sourceRect = texCoords;
    arguments.color = Color32::FromColor(get_color());
    arguments.mat = alphaBlend ? get_blendMaterial() : get_blitMaterial();
    DrawTextureArguments(&arguments);
}

void GUI::Box(const Rect position, System::String* const text)
{
    Box(position, GUIContent::Temp(text), CurrentSkinOrRaise()->get_box());
}

void GUI::Box(const Rect position, GUIContent* const content, GUIStyle* const style)
{
    GUIUtility::CheckOnGUI();
    NotNull(style);
    // The ID is taken for every event, although the box draws on Repaint alone. Skipping it
    // elsewhere would shift the IDs of the controls that follow from one event to the next.
    const int32_t id = GUIUtility::GetControlID(BoxHint(), kPassiveFocus);
    if (CurrentType() == EventType::Repaint)
        style->Draw(position, content, id);
}

bool GUI::Button(const Rect position, System::String* const text)
{
    return Button(position, GUIContent::Temp(text), CurrentSkinOrRaise()->get_button());
}

bool GUI::Button(const Rect position, System::String* const text, GUIStyle* const style)
{
    return Button(position, GUIContent::Temp(text), style);
}

bool GUI::Button(Rect position, GUIContent* const content, GUIStyle* const style)
{
    GUIUtility::CheckOnGUI();
    return ButtonChecked(position, content, style);
}

// Leaves CheckOnGUI to the caller, like LabelChecked. The engine does both the drawing and the
// click handling and reports the result.
bool GUI::ButtonChecked(Rect position, GUIContent* const content, GUIStyle* const style)
{
    return DEROZ_EXTERN(bool (*)(Rect*, GUIContent*, GUIStyle*),
                        "DerozEngine.GUI::INTERNAL_CALL_DoButton(DerozEngine.Rect&,DerozEngine.GUIContent,System."
                        "IntPtr)")(&position, content, NotNull(style));
}

bool GUI::Toggle(const Rect position, const bool value, System::String* const text)
{
    return Toggle(position, value, GUIContent::Temp(text), CurrentSkinOrRaise()->get_toggle());
}

bool GUI::Toggle(Rect position, const bool value, GUIContent* const content, GUIStyle* const style)
{
    GUIUtility::CheckOnGUI();
    // The control keeps no on/off state here: the caller passes the value in, gets the new one
    // back and has to pass that in next time.
    const int32_t id = GUIUtility::GetControlID(ToggleHint(), 0, position);
    return DEROZ_EXTERN(bool (*)(Rect*, int32_t, bool, GUIContent*, GUIStyle*),
                        "DerozEngine.GUI::INTERNAL_CALL_DoToggle(DerozEngine.Rect&,System.Int32,System.Boolean,"
                        "DerozEngine.GUIContent,System.IntPtr)")(&position, id, value, content, NotNull(style));
}

// ---- Text fields ----

System::String* GUI::TextField(const Rect position, System::String* const text)
{
    // A limit of -1 turns the length check off in CutToMaxLength.
    return TextField(position, text, -1);
}

System::String* GUI::TextField(const Rect position, System::String* const text, const int32_t maxLength)
{
    // The content carries the text both ways: TextFieldCore loads the editor from it and writes
    // any edit back, and the method returns what it then holds.
    GUIContent* const content = GUIContent::Temp(text);
    const int32_t id = GUIUtility::GetControlID(kKeyboardFocus, position);
    TextFieldCore(position, id, content, false, maxLength, CurrentSkinOrRaise()->get_textField());
    return content->get_text();
}

System::String* GUI::TextArea(const Rect position, System::String* const text)
{
    GUIContent* const content = GUIContent::Temp(text);
    const int32_t id = GUIUtility::GetControlID(kKeyboardFocus, position);
    // Differs from a text field in the multiline flag, the skin style and the absence of a length
    // limit.
    TextFieldCore(position, id, content, true, -1, CurrentSkinOrRaise()->get_textArea());
    return content->get_text();
}

System::String* GUI::PasswordField(const Rect position, System::String* const password, const char16_t maskChar)
{
    GUIStyle* const style = CurrentSkinOrRaise()->get_textField();
    const int32_t id = GUIUtility::GetControlID(kKeyboardFocus, position);
    // The touch field masks while drawing; the desktop field shows and places
    // its cursor in the mask, which is as long as the password.
    if (TouchScreenKeyboard::get_isSupported())
    {
        GUIContent* const content = GUIContent::Temp(password);
        TextFieldCore(position, id, content, false, -1, style, password, maskChar);
        return content->get_text();
    }
    GUIContent* const content = GUIContent::Temp(MaskedText(password, maskChar));
    TextFieldCore(position, id, content, false, -1, style, password, maskChar);
    const EventType type = CurrentType();
    return type == EventType::Repaint || type == EventType::MouseDown ? password : content->get_text();
}

// Outside Repaint and MouseDown this returns the password itself, because key handling has to edit
// the real text. During those two events "abc" with '*' becomes "***", and a null password gives
// an empty mask.
System::String* GUI::MaskedText(System::String* const password, const char16_t maskChar)
{
    const EventType type = CurrentType();
    if (type != EventType::Repaint && type != EventType::MouseDown)
        return password;
    const int32_t length = password != nullptr ? password->GetLength() : 0;
    System::String* const masked = System::String::Allocate(length);
    for (int32_t index = 0; index < length; ++index)
        masked->GetChars()[index] = maskChar;
    return masked;
}

void GUI::TextFieldCore(const Rect position, const int32_t id, GUIContent* const content, const bool multiline,
                        const int32_t maxLength, GUIStyle* const style, System::String* const secureText,
                        const char16_t maskChar)
{
    NotNull(content);
    // Cutting before the editor is loaded means it starts within the limit even when the caller's
    // text is too long.
    content->set_text(CutToMaxLength(content->get_text(), maxLength));
    GUIUtility::CheckOnGUI();

    // The editor is loaded again from the caller's values on every event, so the caller's text
    // wins over whatever the editor held before.
    TextEditor* const editor = EditorOf(id);
    editor->set_text(content->get_text());
    // Has to follow set_text, so that the backup holds the text as it was when this event began.
    editor->SaveBackup();
    editor->set_position(position);
    editor->style = style;
    editor->multiline = multiline;
    editor->controlID = id;
    editor->isPasswordField = secureText != nullptr;
    editor->CheckFocusChange();

    if (TouchScreenKeyboard::get_isSupported())
        TextFieldTouchEvent(position, id, content, multiline, maxLength, style, secureText, maskChar, editor);
    else
        TextFieldDesktopEvent(position, id, content, multiline, maxLength, style, editor);
    // Runs after the handlers because they may have changed the text or moved the cursor, and it
    // is reached even when they return early.
    editor->UpdateScrollOffsetIfNeeded();
}

void GUI::TextFieldTouchEvent(const Rect position, const int32_t id, GUIContent* const content, const bool multiline,
                              const int32_t maxLength, GUIStyle* const style, System::String* const secureText,
                              const char16_t maskChar, TextEditor* const editor)
{
    // Keys are not handled here: a press inside the field opens the on-screen keyboard, and later
    // Repaint events collect what was typed.
    Event* const current = CurrentEvent();
    switch (current->get_type())
    {
    case EventType::MouseDown:
        if (!position.Contains(current->get_mousePosition()))
            return;
        GUIUtility::set_hotControl(id);
        // The previous owner gives up its keyboard object; otherwise its next Repaint would go on
        // copying text from it. An owner of -1 means that no field has one.
        if (s_KeyboardOwnerField != -1 && s_KeyboardOwnerField != id)
            EditorOf(s_KeyboardOwnerField)->m_OnScreenKeyboard = nullptr;
        s_KeyboardOwnerField = id;
        if (GUIUtility::get_keyboardControl() != id)
            GUIUtility::set_keyboardControl(id);
        editor->m_OnScreenKeyboard =
            TouchScreenKeyboard::Open(secureText != nullptr ? secureText : content->get_text(),
                                      TouchScreenKeyboardType::Default, true, multiline, secureText != nullptr);
        current->Use();
        return;
    case EventType::Repaint:
    {
        // While a keyboard is attached, its text replaces the caller's on each Repaint, cut to the
        // limit. Once it reports done, it is released and the change is signalled.
        if (TouchScreenKeyboard* const keyboard = editor->m_OnScreenKeyboard)
        {
            content->set_text(CutToMaxLength(keyboard->get_text(), maxLength));
            if (keyboard->get_done())
            {
                editor->m_OnScreenKeyboard = nullptr;
                set_changed(true);
            }
        }
        // The real text is set aside while the mask is drawn and put back afterwards, because the
        // caller reads its result from the same content. MaskedText does mask here, as the event
        // is a Repaint.
        System::String* const text = content->get_text();
        if (secureText != nullptr)
            content->set_text(MaskedText(text, maskChar));
        NotNull(style)->Draw(position, content, id, false);
        content->set_text(text);
        return;
    }
    default:
        return;
    }
}

void GUI::TextFieldDesktopEvent(const Rect position, const int32_t id, GUIContent* const content, const bool multiline,
                                const int32_t maxLength, GUIStyle* const style, TextEditor* const editor)
{
    // Cases that break go on to the closing steps after the switch, while those that return skip
    // them and leave the event unused for other code.
    Event* const current = CurrentEvent();
    bool changed = false;
    switch (current->get_type())
    {
    case EventType::MouseDown:
        if (position.Contains(current->get_mousePosition()))
        {
            // As hot control, the field goes on handling the drag and the release even when the
            // pointer has left its rectangle. Keyboard control sends the following key presses to
            // it.
            GUIUtility::set_hotControl(id);
            GUIUtility::set_keyboardControl(id);
            editor->m_HasFocus = true;
            editor->PlaceCursorAt(current->get_mousePosition());
            GUISettings* const settings = CurrentSkinOrRaise()->get_settings();
            // A double click selects a word and a triple click a line, each if the skin's settings
            // allow it. The drag that follows then extends by whole units until MouseUp turns that
            // off.
            if (current->get_clickCount() == 2 && settings->get_wordOnDoubleClick())
            {
                editor->SelectWordAtCursor();
                editor->SetDragSnapping(0);
                editor->SetDragByWholeUnits(true);
            }
            if (current->get_clickCount() == 3 && settings->get_lineOnTripleClick())
            {
                editor->SelectLineAtCursor();
                editor->SetDragByWholeUnits(true);
                editor->SetDragSnapping(1);
            }
            current->Use();
        }
        break;
    case EventType::MouseDrag:
        // Tests for the hot control and not the position, so a selection can continue outside the
        // field.
        if (GUIUtility::get_hotControl() == id)
        {
            if (current->get_shiftDown())
                editor->PlaceCursorAt(current->get_mousePosition());
            else
                editor->DragSelectTo(current->get_mousePosition());
            current->Use();
        }
        break;
    case EventType::MouseUp:
        if (GUIUtility::get_hotControl() == id)
        {
            editor->SetDragByWholeUnits(false);
            GUIUtility::set_hotControl(0);
            current->Use();
        }
        break;
    case EventType::KeyDown:
    {
        if (GUIUtility::get_keyboardControl() != id)
            return;
        // The editor gets the key first, so a key it handles is not also inserted as a character.
        if (editor->HandleKeyEvent(current))
        {
            current->Use();
            content->set_text(editor->get_text());
            changed = true;
            break;
        }
        // Tab is left to the pass's keyboard navigation.
        if (current->get_keyCode() == KeyCode::Tab || current->get_character() == u'\t')
            return;
        const char16_t character = current->get_character();
        // Enter in a single-line field is left unused, so that other code can react to it. With
        // Alt held it goes on and is inserted.
        if (character == u'\n' && !multiline && !current->get_altDown())
            return;
        // The style's own font decides which characters can be typed, with the skin's font as the
        // fallback when the style has none.
        Font* font = style != nullptr ? style->get_font() : nullptr;
        if (!DerozEngine::Object::op_Implicit(font))
            font = CurrentSkinOrRaise()->get_font();
        // A character the font lacks is dropped. The line feed skips that test, since it needs no
        // glyph.
        if (character == u'\n' || (DerozEngine::Object::op_Implicit(font) && font->HasCharacter(character)))
        {
            editor->Insert(character);
            changed = true;
        }
        else if (character == 0)
        {
            // A character of 0 is a key press without text of its own. If an input method is
            // composing, the selected text is removed to make room for it. The event is used in
            // both cases.
            if (!System::String::IsNullOrEmpty(Input::get_compositionString()))
            {
                editor->ReplaceSelection(System::String::Empty());
                changed = true;
            }
            current->Use();
        }
        break;
    }
    case EventType::Repaint:
        // The focused field is drawn by its editor, which holds the cursor and selection; the
        // style alone is enough for the others.
        if (GUIUtility::get_keyboardControl() == id)
            editor->DrawText(content->get_text());
        else
            NotNull(style)->Draw(position, content, id, false);
        break;
    default:
        break;
    }

    if (GUIUtility::get_keyboardControl() == id)
        GUIUtility::set_textFieldInput(true);
    // The limit is applied to the result, not to the insertion. With a limit of 3, typing 'd'
    // after "abc" leaves "abcd" in the editor but returns "abc", which the caller's text loads
    // back at the next event. Typing 'x' in front gives "xab", as the cut falls at the end.
    if (changed)
    {
        set_changed(true);
        content->set_text(CutToMaxLength(editor->get_text(), maxLength));
        current->Use();
    }
}

// ---- Sliders ----

float GUI::HorizontalSlider(const Rect position, const float value, const float leftValue, const float rightValue)
{
    // Fetched first because get_skin also makes the CheckOnGUI test, which then comes before a
    // control ID is taken.
    GUISkin* const skin = CurrentSkinOrRaise();
    const int32_t id = GUIUtility::GetControlID(SliderHint(), 0, position);
    return Slider(position, value, 0.0f, leftValue, rightValue, skin->get_horizontalSlider(),
                  skin->get_horizontalSliderThumb(), true, id);
}

float GUI::VerticalSlider(const Rect position, const float value, const float topValue, const float bottomValue)
{
    GUISkin* const skin = CurrentSkinOrRaise();
    const int32_t id = GUIUtility::GetControlID(SliderHint(), 0, position);
    // Both directions pass a size of 0 and share one hint; they differ in their styles and the
    // horizontal flag.
    return Slider(position, value, 0.0f, topValue, bottomValue, skin->get_verticalSlider(),
                  skin->get_verticalSliderThumb(), false, id);
}

float GUI::Slider(const Rect position, const float value, const float size, const float start, const float end,
                  GUIStyle* const slider, GUIStyle* const thumb, const bool horizontal, const int32_t id)
{
    GUIUtility::CheckOnGUI();
    // The handler lives for this one call, so nothing stored in it reaches the next event.
    SliderHandler handler{position, value, size, start, end, slider, thumb, horizontal, id};
    return handler.Handle();
}

// ---- Groups and clips ----

void GUI::BeginGroup(const Rect position)
{
    // Passing the two shared "none" objects makes a plain group that draws nothing and leaves the
    // mouse alone.
    BeginGroup(position, GUIContent::get_none(), GUIStyle::get_none());
}

void GUI::BeginGroup(const Rect position, GUIStyle* const style)
{
    BeginGroup(position, GUIContent::get_none(), style);
}

void GUI::BeginGroup(const Rect position, GUIContent* const content, GUIStyle* const style)
{
    GUIUtility::CheckOnGUI();
    const int32_t id = GUIUtility::GetControlID(GroupHint(), kPassiveFocus);
    // Compares identity, so an empty content or style of the caller's own still counts as a
    // background. A group with one marks the mouse as used when it lies inside the position on
    // events other than Repaint.
    if (content != GUIContent::get_none() || style != GUIStyle::get_none())
    {
        Event* const current = CurrentEvent();
        if (current->get_type() == EventType::Repaint)
            NotNull(style)->Draw(position, content, id);
        else if (position.Contains(current->get_mousePosition()))
            GUIUtility::set_mouseUsed(true);
    }
    // Pushed last: the position, the background and the mouse test above belong to the surrounding
    // clip.
    GUIClip::Push(position, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), false);
}

// Removes the topmost clip, whoever pushed it, so groups have to be closed in the reverse order of
// opening.
void GUI::EndGroup()
{
    GUIUtility::CheckOnGUI();
    GUIClip::Pop();
}

// Unlike a group, a clip takes no control ID, so adding one does not shift the IDs of later
// controls.
void GUI::BeginClip(const Rect position)
{
    GUIUtility::CheckOnGUI();
    GUIClip::Push(position, Vector2(0.0f, 0.0f), Vector2(0.0f, 0.0f), false);
}

// Pops the same stack as EndGroup; groups and clips must therefore nest fully inside each other.
void GUI::EndClip()
{
    GUIUtility::CheckOnGUI();
    GUIClip::Pop();
}

// ---- Windows ----

void GUI::CallWindowDelegate(GUIWindowCallback* const function, const int32_t id, GUISkin* const skin,
                             const int32_t forceRect, const float width, const float height, GUIStyle* const style)
{
    // Has to come first, as the layout calls below work on the window's own layout.
    GUILayoutUtility::SelectIDList(id, true);
    GUISkin* const saved = get_skin();
    if (CurrentType() == EventType::Layout)
    {
        // Null options leave the size to the layout. A nonzero forceRect pins it with exactly two
        // options, the width and the height.
        GUILayoutOptions* options = nullptr;
        if (forceRect != 0)
        {
            options = GUILayoutOptions::From(System::Array::New(ManagedClassOf<GUILayoutOption*>(), 2));
            if (options == nullptr)
                ThrowOutOfMemoryException();
            options->Data()[0] = GUILayout::Width(width);
            options->Data()[1] = GUILayout::Height(height);
        }
        GUILayoutUtility::BeginWindow(id, style, options);
    }
    // Applies the window's skin for the callback. The skin saved above is put back at the end,
    // even if the callback chose yet another one.
    set_skin(skin);
    NotNull(function)->Invoke(id);
    // The type is read again because the callback may have changed the event. The layout can be
    // worked out now that the callback has added its controls.
    if (CurrentType() == EventType::Layout)
        GUILayoutUtility::Layout();
    set_skin(saved);
}
} // namespace DerozEngine
