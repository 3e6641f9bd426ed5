/*
 * Keeps the text, cursor and selection of an editable GUI field and changes them in answer to
 * keys, mouse positions and clipboard calls. HandleKeyEvent looks a key up in a static map and
 * passes the bound number to RunOperation, which picks the move, selection, edit or clipboard
 * step. The steps share m_CursorIndex and m_SelectIndex, UTF-16 indices that the setters clamp to
 * the text. Vertical moves, visual line ends and mouse hits are measured by the style inside
 * m_Position, so both must be set first. A cursor change raises m_ScrollToCursor, which
 * UpdateScrollOffset uses up, and DrawText draws with the resulting offset.
 */
#include "Managed/IMGUI/TextEditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "Managed/Engine/Core/Application.h"
#include "Managed/Engine/Core/Debug.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Input/TouchScreenKeyboard.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/Engine/Platform/SystemInfo.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"

namespace DerozEngine
{
namespace
{
// HandleKeyEvent clears this bit before it compares, so a binding matches with caps lock on or
// off.
constexpr int32_t kCapsLockBit = int32_t(EventModifiers::CapsLock);
// The command-key map takes 48 slots (11 common keys and 37 of its own) and the other map 37.
// Raise this before a map grows past 64, since BindKey drops what does not fit.
constexpr int32_t kKeyMapCapacity = 64;
// Desktop platforms whose key map is the command-key one (set A); platform 17
// takes it when its operating system's description starts with this.
constexpr int32_t kSetAPlatforms[] = {0, 1, 3, 4};
constexpr int32_t kSetAByOperatingSystemPlatform = 17;
constexpr const char* kSetAOperatingSystemPrefix = "Darwin";

// Checks no bounds itself: start and length must lie inside the text, which callers get from
// clamped indices.
System::String* Substring(System::String* const text, const int32_t start, const int32_t length)
{
    return System::String::New(text->GetChars() + start, length);
}

System::String* Join(System::String* const first, System::String* const second, System::String* const third)
{
    return System::String::Concat(System::String::Concat(first, second), third);
}

bool IsWhiteSpace(const char16_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool IsDecimalDigit(const char16_t c)
{
    // ASCII, Arabic-Indic and full-width digits. IsLetter leaves digits out by this test, and
    // IsWordCharacter adds them back.
    return (c >= u'0' && c <= u'9') || (c >= 0x0660 && c <= 0x0669) || (c >= 0xFF10 && c <= 0xFF19);
}

// Letters of the scripts the built-in fonts cover: ASCII and Latin-1 letters,
// the alphabetic blocks up to the general punctuation, kana, CJK and Hangul,
// and the full-width Latin letters.
bool IsLetter(const char16_t c)
{
    if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
        return true;
    // Below the accented Latin-1 letters, just the two ordinal signs and the micro sign count as
    // letters.
    if (c < 0xC0)
        return c == 0xAA || c == 0xB5 || c == 0xBA;
    // The multiplication and division signs sit among the Latin-1 letters and are left out.
    if (c <= 0xFF)
        return c != 0xD7 && c != 0xF7;
    // Takes whole blocks as letters and cuts out digits and a few punctuation marks, so other
    // symbols below 0x2000 count as letters too.
    if (c < 0x2000)
        return !IsDecimalDigit(c) && c != 0x037E && c != 0x0387 && c != 0x055D && c != 0x0589;
    // Surrogate halves (0xD800 to 0xDFFF) fall in none of these ranges, so a character outside the
    // basic plane is classed as punctuation by the word steps.
    return (c >= 0x3041 && c <= 0x30FF) || (c >= 0x3400 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF21 && c <= 0xFF3A) || (c >= 0xFF41 && c <= 0xFF5A) || (c >= 0xFF66 && c <= 0xFFDC);
}

Event* CurrentEventOrNull()
{
    return Event::get_current();
}

// The style can be replaced from outside, so the measuring methods call this first and raise on
// null before they change an index or an offset.
GUIStyle* StyleOrRaise(GUIStyle* const style)
{
    if (style == nullptr)
        ThrowNullReferenceException();
    return style;
}

void LogUnsupported(const int32_t operation)
{
    char message[96];
    std::snprintf(message, sizeof(message), "Unimplemented: the text editor has no operation %d", int(operation));
    Debug::Log(System::String::NewUtf8(message));
}

// Picks the key map: a listed platform takes the command-key one at once, and platform 17 must
// also pass the prefix test on its operating system text.
bool UsesCommandKeyMap()
{
    const int32_t platform = Application::get_platform();
    for (const int32_t setA : kSetAPlatforms)
    {
        if (platform == setA)
            return true;
    }
    if (platform != kSetAByOperatingSystemPlatform)
        return false;
    System::String* const system = SystemInfo::get_operatingSystem();
    if (system == nullptr)
        return false;
    // The length is checked before the loop, so the comparison never reads past a shorter
    // description.
    const size_t prefixLength = std::strlen(kSetAOperatingSystemPrefix);
    if (static_cast<size_t>(system->GetLength()) < prefixLength)
        return false;
    for (size_t index = 0; index < prefixLength; ++index)
    {
        if (system->GetChars()[index] != char16_t(kSetAOperatingSystemPrefix[index]))
            return false;
    }
    return true;
}
} // namespace

void TextEditor::Construct()
{
    style = GUIStyle::get_none();
    m_Content = GUIContent::New();
}

TextEditor* TextEditor::New()
{
    TextEditor* const editor = ManagedNew<TextEditor>();
    editor->Construct();
    return editor;
}

// ---- Text and indices ----

System::String* TextEditor::Text()
{
    // Unlike get_text, which hands a null on, this raises on one, so the index code can use the
    // result without a check.
    System::String* const text = m_Content->get_text();
    if (text == nullptr)
        ThrowNullReferenceException();
    return text;
}

int32_t TextEditor::Length()
{
    return Text()->GetLength();
}

System::String* TextEditor::get_text()
{
    return m_Content->get_text();
}

void TextEditor::set_text(System::String* const value)
{
    // The text goes in first because both setters clamp to its length: with cursor 8, a new text
    // of 5 characters brings the cursor back to 5 and asks for a scroll.
    m_Content->set_text(value);
    set_cursorIndex(m_CursorIndex);
    set_selectIndex(m_SelectIndex);
}

void TextEditor::set_position(const Rect value)
{
    // An unchanged rect returns early, so setting the same position again costs no measuring and
    // leaves a pending scroll request alone.
    if (Rect::op_Equality(m_Position, value))
        return;
    m_Position = value;
    UpdateScrollOffset();
}

void TextEditor::set_cursorIndex(const int32_t value)
{
    const int32_t old = m_CursorIndex;
    // Callers rely on this clamp and pass values one step outside the text, such as -1 from a left
    // move at the start or Length() + 1 from a right move at the end.
    m_CursorIndex = std::clamp(value, 0, Length());
    // A scroll is asked for just when the index really changed. RunOperation raises the flag by
    // itself, so a key that moves nothing still brings the cursor into view.
    if (m_CursorIndex != old)
        m_ScrollToCursor = true;
}

void TextEditor::set_selectIndex(const int32_t value)
{
    m_SelectIndex = std::clamp(value, 0, Length());
}

// Puts both ends at one index, which leaves no selection.
void TextEditor::SetBoth(const int32_t index)
{
    set_cursorIndex(index);
    set_selectIndex(index);
}

void TextEditor::SaveBackup()
{
    // Keeps the reference without copying characters. The edits here build new strings and never
    // write into the old one, so the backup stays as it was.
    m_BackupText = get_text();
    m_BackupCursor = m_CursorIndex;
    m_BackupSelect = m_SelectIndex;
}

// ---- Keys ----

void TextEditor::BindKey(const char* const key, const EditOperation operation)
{
    // A full map drops the binding without a message.
    if (s_KeyCount == kKeyMapCapacity)
        return;
    // The event and its operation share one slot in two parallel arrays. The count goes up last,
    // so a slot is searched only when both halves are filled.
    s_KeyEvents->Data()[s_KeyCount] = Event::ParseKeyboardEvent(System::String::NewUtf8(key));
    s_KeyOperations->Data()[s_KeyCount] = int32_t(operation);
    ++s_KeyCount;
}

// The map is static, so one build serves every editor. The first record stands for the rest: if
// its native part is still there, the map is kept.
void TextEditor::BuildKeyBindings()
{
    // Event records go with a GUI shutdown: the map is made again after one.
    if (s_KeyEvents != nullptr && s_KeyCount > 0 && s_KeyEvents->Data()[0]->GetNativePointer() != nullptr)
        return;
    s_KeyEvents = System::ArrayOf<Event*>::From(System::Array::New(ManagedClassOf<Event*>(), kKeyMapCapacity));
    s_KeyOperations = System::ArrayOf<int32_t>::From(System::Array::New(ManagedClassOf<int32_t>(), kKeyMapCapacity));
    if (s_KeyEvents == nullptr || s_KeyOperations == nullptr)
        ThrowOutOfMemoryException();
    // Starts the fill at slot 0 again, since a rebuild comes here with the count of the old map.
    s_KeyCount = 0;

    // "&" alt, "^" control, "%" command, "#" shift.
    BindKey("left", EditOperation::MoveLeft);
    // These eleven keys are bound on both kinds of platform. Shift with backspace has its own
    // entry because the modifiers take part in the match.
    BindKey("right", EditOperation::MoveRight);
    BindKey("up", EditOperation::MoveUp);
    BindKey("down", EditOperation::MoveDown);
    BindKey("#left", EditOperation::SelectLeft);
    BindKey("#right", EditOperation::SelectRight);
    BindKey("#up", EditOperation::SelectUp);
    BindKey("#down", EditOperation::SelectDown);
    BindKey("delete", EditOperation::Delete);
    BindKey("backspace", EditOperation::Backspace);
    BindKey("#backspace", EditOperation::Backspace);

    if (UsesCommandKeyMap())
    {
        // On this map control with left or right goes to the ends of the visual line, and alt with
        // left or right steps by words.
        BindKey("%left", EditOperation::MoveGraphicalLineStart);
        BindKey("%right", EditOperation::MoveGraphicalLineEnd);
        BindKey("&left", EditOperation::MoveWordLeft);
        BindKey("&right", EditOperation::MoveWordRight);
        BindKey("&up", EditOperation::MoveParagraphBackward);
        BindKey("&down", EditOperation::MoveParagraphForward);
        BindKey("^left", EditOperation::MoveGraphicalLineStart);
        BindKey("^right", EditOperation::MoveGraphicalLineEnd);
        BindKey("^up", EditOperation::MoveTextStart);
        BindKey("^down", EditOperation::MoveTextEnd);
        BindKey("#home", EditOperation::SelectTextStart);
        BindKey("#end", EditOperation::SelectTextEnd);
        BindKey("#^left", EditOperation::ExpandSelectGraphicalLineStart);
        BindKey("#^right", EditOperation::ExpandSelectGraphicalLineEnd);
        BindKey("#^up", EditOperation::SelectParagraphBackward);
        BindKey("#^down", EditOperation::SelectParagraphForward);
        BindKey("#&left", EditOperation::SelectWordLeft);
        BindKey("#&right", EditOperation::SelectWordRight);
        BindKey("#&up", EditOperation::SelectParagraphBackward);
        BindKey("#&down", EditOperation::SelectParagraphForward);
        BindKey("#%left", EditOperation::ExpandSelectGraphicalLineStart);
        BindKey("#%right", EditOperation::ExpandSelectGraphicalLineEnd);
        BindKey("#%up", EditOperation::SelectTextStart);
        BindKey("#%down", EditOperation::SelectTextEnd);
        BindKey("%a", EditOperation::SelectAll);
        BindKey("%x", EditOperation::Cut);
        BindKey("%c", EditOperation::Copy);
        BindKey("%v", EditOperation::Paste);
        BindKey("^d", EditOperation::Delete);
        BindKey("^h", EditOperation::Backspace);
        BindKey("^b", EditOperation::MoveLeft);
        BindKey("^f", EditOperation::MoveRight);
        // Control with A and E stop at line feeds, while the command and control arrow keys stop
        // where the drawn line wraps.
        BindKey("^a", EditOperation::MoveLineStart);
        BindKey("^e", EditOperation::MoveLineEnd);
        BindKey("&delete", EditOperation::DeleteWordForward);
        BindKey("&backspace", EditOperation::DeleteWordBack);
        BindKey("%backspace", EditOperation::DeleteLineBack);
        return;
    }
    // Here control, not command, carries the word steps and the clipboard keys, and home and end
    // act on the visual line.
    BindKey("home", EditOperation::MoveGraphicalLineStart);
    BindKey("end", EditOperation::MoveGraphicalLineEnd);
    BindKey("^left", EditOperation::MoveWordLeft);
    BindKey("^right", EditOperation::MoveWordRight);
    BindKey("^up", EditOperation::MoveParagraphBackward);
    BindKey("^down", EditOperation::MoveParagraphForward);
    BindKey("%left", EditOperation::MoveToEndOfPreviousWord);
    BindKey("%right", EditOperation::MoveToStartOfNextWord);
    BindKey("%up", EditOperation::MoveParagraphBackward);
    BindKey("%down", EditOperation::MoveParagraphForward);
    BindKey("#^left", EditOperation::SelectToEndOfPreviousWord);
    BindKey("#^right", EditOperation::SelectToStartOfNextWord);
    BindKey("#^up", EditOperation::SelectParagraphBackward);
    BindKey("#^down", EditOperation::SelectParagraphForward);
    BindKey("#home", EditOperation::SelectGraphicalLineStart);
    BindKey("#end", EditOperation::SelectGraphicalLineEnd);
    BindKey("^delete", EditOperation::DeleteWordForward);
    BindKey("^backspace", EditOperation::DeleteWordBack);
    BindKey("%backspace", EditOperation::DeleteLineBack);
    BindKey("^a", EditOperation::SelectAll);
    BindKey("^x", EditOperation::Cut);
    BindKey("^c", EditOperation::Copy);
    BindKey("^v", EditOperation::Paste);
    BindKey("#delete", EditOperation::Cut);
    BindKey("^insert", EditOperation::Copy);
    BindKey("#insert", EditOperation::Paste);
}

// Tells whether the key is bound, not whether the text changed: the result of RunOperation is
// dropped, so backspace at index 0 still gives true.
bool TextEditor::HandleKeyEvent(Event* const e)
{
    if (e == nullptr)
        ThrowNullReferenceException();
    BuildKeyBindings();
    const EventModifiers modifiers = e->get_modifiers();
    // The event belongs to the caller, so its modifiers are changed for the search and put back on
    // both ways out.
    e->set_modifiers(EventModifiers(int32_t(modifiers) & ~kCapsLockBit));
    for (int32_t index = 0; index < s_KeyCount; ++index)
    {
        // The first match wins, so if a key were bound twice the earlier binding would run.
        if (!s_KeyEvents->Data()[index]->Equals(e))
            continue;
        RunOperation(s_KeyOperations->Data()[index]);
        e->set_modifiers(modifiers);
        return true;
    }
    e->set_modifiers(modifiers);
    return false;
}

// True means that an edit changed the text. Moves, selections and Copy give false, as do edits
// that found nothing to remove or paste.
bool TextEditor::RunOperation(const int32_t operation)
{
    m_ScrollToCursor = true;
    switch (static_cast<EditOperation>(operation))
    {
    case EditOperation::MoveLeft:
        MoveLeftStep();
        break;
    case EditOperation::MoveRight:
        MoveRightStep();
        break;
    case EditOperation::MoveUp:
        MoveUpStep();
        break;
    case EditOperation::MoveDown:
        MoveDownStep();
        break;
    case EditOperation::MoveLineStart:
        MoveLineStartStep();
        break;
    case EditOperation::MoveLineEnd:
        MoveLineEndStep();
        break;
    case EditOperation::MoveTextStart:
        SetBoth(0);
        break;
    case EditOperation::MoveTextEnd:
        SetBoth(Length());
        break;
    case EditOperation::MoveGraphicalLineStart:
        // With a selection, the start is taken from its lower end and the end from its upper end,
        // so a selection over several lines collapses to the outer side.
        SetBoth(VisualLineStart(std::min(m_CursorIndex, m_SelectIndex)));
        break;
    case EditOperation::MoveGraphicalLineEnd:
        SetBoth(VisualLineEnd(std::max(m_CursorIndex, m_SelectIndex)));
        break;
    case EditOperation::MoveWordLeft:
        MoveWordLeftStep();
        break;
    case EditOperation::MoveWordRight:
        MoveWordRightStep();
        break;
    case EditOperation::MoveParagraphForward:
        MoveParagraphForwardStep();
        break;
    case EditOperation::MoveParagraphBackward:
        MoveParagraphBackwardStep();
        break;
    case EditOperation::MoveToStartOfNextWord:
        MoveToNextWordStartStep();
        break;
    case EditOperation::MoveToEndOfPreviousWord:
        MoveToPreviousWordEndStep();
        break;
    case EditOperation::SelectLeft:
        SelectLeftStep();
        break;
    case EditOperation::SelectRight:
        SelectRightStep();
        break;
    case EditOperation::SelectUp:
        SelectUpStep();
        break;
    case EditOperation::SelectDown:
        SelectDownStep();
        break;
    case EditOperation::SelectTextStart:
        // The select steps move the cursor and leave m_SelectIndex as the fixed end, so the
        // selection stretches or shrinks from there.
        set_cursorIndex(0);
        break;
    case EditOperation::SelectTextEnd:
        set_cursorIndex(Length());
        break;
    case EditOperation::ExpandSelectGraphicalLineStart:
        ExtendToVisualLineStart();
        break;
    case EditOperation::ExpandSelectGraphicalLineEnd:
        ExtendToVisualLineEnd();
        break;
    case EditOperation::SelectGraphicalLineStart:
        set_cursorIndex(VisualLineStart(m_CursorIndex));
        break;
    case EditOperation::SelectGraphicalLineEnd:
        set_cursorIndex(VisualLineEnd(m_CursorIndex));
        break;
    case EditOperation::SelectWordLeft:
        SelectWordLeftStep();
        break;
    case EditOperation::SelectWordRight:
        SelectWordRightStep();
        break;
    case EditOperation::SelectToEndOfPreviousWord:
        set_cursorIndex(PreviousWordEnd(m_CursorIndex));
        break;
    case EditOperation::SelectToStartOfNextWord:
        set_cursorIndex(NextWordStart(m_CursorIndex));
        break;
    case EditOperation::SelectParagraphBackward:
        SelectParagraphBackwardStep();
        break;
    case EditOperation::SelectParagraphForward:
        SelectParagraphForwardStep();
        break;
    case EditOperation::Delete:
        return DeleteAtCursor();
    case EditOperation::Backspace:
        return BackspaceAtCursor();
    case EditOperation::DeleteWordBack:
        return DeleteWordBackward();
    case EditOperation::DeleteWordForward:
        return DeleteWordForwardFromCursor();
    case EditOperation::DeleteLineBack:
        return DeleteToLineStart();
    case EditOperation::Cut:
        return Cut();
    case EditOperation::Copy:
        Copy();
        break;
    case EditOperation::Paste:
        return Paste();
    case EditOperation::SelectAll:
        SelectAll();
        break;
    case EditOperation::SelectNone:
        SelectNone();
        break;
    default:
        // The page moves, and numbers outside the table.
        LogUnsupported(operation);
        break;
    }
    return false;
}

// ---- Moves ----

void TextEditor::MoveLeftStep()
{
    if (!get_hasSelection())
    {
        set_cursorIndex(m_CursorIndex - 1);
        set_selectIndex(m_CursorIndex);
    }
    else if (m_CursorIndex > m_SelectIndex)
        set_cursorIndex(m_SelectIndex);
    else
        set_selectIndex(m_CursorIndex);
}

void TextEditor::MoveRightStep()
{
    if (!get_hasSelection())
    {
        set_cursorIndex(m_CursorIndex + 1);
        // The check can run OnFocus, which sets both indices. The select index is set after it, so
        // the two still end up equal.
        CheckFocusChange();
        set_selectIndex(m_CursorIndex);
    }
    else if (m_CursorIndex < m_SelectIndex)
        set_cursorIndex(m_SelectIndex);
    else
        set_selectIndex(m_CursorIndex);
}

// Works in pixels: it finds the cursor's point, shifts it into the line above or below and asks
// the style which index lies there. This follows wrapped lines, which a search for line feeds
// would miss. With collapse both ends go to the new index; without it the select index stays.
void TextEditor::VerticalStep(const bool up, const bool collapse)
{
    GUIStyle* const measure = StyleOrRaise(style);
    if (collapse)
        SetBoth(up ? std::max(m_CursorIndex, m_SelectIndex) : std::min(m_CursorIndex, m_SelectIndex));
    m_CursorPixelPos = measure->GetCursorPixelPosition(m_Position, m_Content, m_CursorIndex);
    m_SelectPixelPos = measure->GetCursorPixelPosition(m_Position, m_Content, m_SelectIndex);
    // The point is the top of the cursor, so one pixel up already lies in the line above, while
    // going down needs a full line height and a little more.
    if (up)
        m_CursorPixelPos.y -= 1.0f;
    else
        m_CursorPixelPos.y += measure->get_lineHeight() + 5.0f;
    const int32_t index = measure->GetCursorStringIndex(m_Position, m_Content, m_CursorPixelPos);
    if (collapse)
        SetBoth(index);
    else
        set_cursorIndex(index);
}

void TextEditor::MoveUpStep()
{
    VerticalStep(true, true);
}

void TextEditor::MoveDownStep()
{
    VerticalStep(false, true);
}

void TextEditor::SelectUpStep()
{
    VerticalStep(true, false);
}

void TextEditor::SelectDownStep()
{
    VerticalStep(false, false);
}

void TextEditor::MoveLineStartStep()
{
    System::String* const text = Text();
    // Begins one before the cursor, so a line feed right at the cursor, which ends the present
    // line, is not taken for its start. In "ab\ncd" index 5 finds the feed at 2 and goes to 3.
    for (int32_t index = std::min(m_CursorIndex, m_SelectIndex) - 1; index >= 0; --index)
    {
        if (text->GetChars()[index] == u'\n')
        {
            SetBoth(index + 1);
            return;
        }
    }
    SetBoth(0);
}

void TextEditor::MoveLineEndStep()
{
    SetBoth(LineEndIndex(std::max(m_CursorIndex, m_SelectIndex)));
}

// Asks the style for the index at x = 0 on the height of the given index, which gives the start of
// the drawn line even where the text wraps without a line feed.
int32_t TextEditor::VisualLineStart(const int32_t index)
{
    GUIStyle* const measure = StyleOrRaise(style);
    const Vector2 at = measure->GetCursorPixelPosition(m_Position, m_Content, index);
    return measure->GetCursorStringIndex(m_Position, m_Content, Vector2(0.0f, at.y));
}

int32_t TextEditor::VisualLineEnd(const int32_t index)
{
    GUIStyle* const measure = StyleOrRaise(style);
    const Vector2 at = measure->GetCursorPixelPosition(m_Position, m_Content, index);
    // The point lies far to the right of the index on the same height, so the hit test gives the
    // last index of the drawn line.
    return measure->GetCursorStringIndex(m_Position, m_Content, Vector2(at.x + 5000.0f, at.y));
}

// Gives the index of the line feed itself, not the one after it, or the text length on the last
// line. An index below 0 counts as 0.
int32_t TextEditor::LineEndIndex(const int32_t index)
{
    System::String* const text = Text();
    const int32_t length = text->GetLength();
    for (int32_t at = std::max(index, 0); at < length; ++at)
    {
        if (text->GetChars()[at] == u'\n')
            return at;
    }
    return length;
}

// The -1 for no line feed is meant for callers that add 1: the start of the first line then comes
// out as 0 with no special case.
int32_t TextEditor::LastLineFeedAtOrBefore(const int32_t index)
{
    System::String* const text = Text();
    for (int32_t at = std::min(index, text->GetLength() - 1); at >= 0; --at)
    {
        if (text->GetChars()[at] == u'\n')
            return at;
    }
    return -1;
}

void TextEditor::MoveParagraphForwardStep()
{
    set_cursorIndex(std::max(m_CursorIndex, m_SelectIndex));
    // Looking from one further on gets past a line feed under the cursor. In "ab\ncd" index 2 is
    // such a feed, and the search from 3 goes on to 5 instead of staying at 2.
    if (m_CursorIndex < Length())
        SetBoth(LineEndIndex(m_CursorIndex + 1));
}

void TextEditor::MoveParagraphBackwardStep()
{
    set_cursorIndex(std::min(m_CursorIndex, m_SelectIndex));
    // At the start of a line its own line feed is at cursor - 1, so the search begins at cursor -
    // 2 and reaches the line before. In "ab\ncd" index 3 goes to 0, while index 5 goes to 3.
    if (m_CursorIndex > 1)
        SetBoth(LastLineFeedAtOrBefore(m_CursorIndex - 2) + 1);
    else
        SetBoth(0);
}

void TextEditor::SelectParagraphForwardStep()
{
    const bool wasBefore = m_CursorIndex < m_SelectIndex;
    if (m_CursorIndex >= Length())
        return;
    set_cursorIndex(LineEndIndex(m_CursorIndex + 1));
    // A cursor that started before the fixed end stops there instead of jumping over it, so one
    // key press cannot turn the selection around.
    if (wasBefore && m_CursorIndex > m_SelectIndex)
        set_cursorIndex(m_SelectIndex);
}

void TextEditor::SelectParagraphBackwardStep()
{
    const bool wasAfter = m_CursorIndex > m_SelectIndex;
    if (m_CursorIndex <= 1)
    {
        SetBoth(0);
        return;
    }
    // The same search as in MoveParagraphBackwardStep, but the select index stays. The test below
    // stops the cursor at the fixed end if it would cross it.
    set_cursorIndex(LastLineFeedAtOrBefore(m_CursorIndex - 2) + 1);
    if (wasAfter && m_CursorIndex < m_SelectIndex)
        set_cursorIndex(m_SelectIndex);
}

void TextEditor::MoveWordRightStep()
{
    set_cursorIndex(std::max(m_CursorIndex, m_SelectIndex));
    SetBoth(WordEndForward(m_CursorIndex));
}

void TextEditor::MoveWordLeftStep()
{
    set_cursorIndex(std::min(m_CursorIndex, m_SelectIndex));
    SetBoth(WordStartBackward(m_CursorIndex));
}

void TextEditor::SelectWordRightStep()
{
    const int32_t anchor = m_SelectIndex;
    const bool startedBefore = m_CursorIndex < anchor;
    // MoveWordRightStep starts from the larger index, so the anchor is folded onto the cursor
    // first; otherwise a backward selection would move from its anchor. The anchor is put back
    // afterwards.
    set_selectIndex(m_CursorIndex);
    MoveWordRightStep();
    set_selectIndex(anchor);
    // In "foo bar" with cursor 0 and anchor 2 the word step reaches 3, and this brings the cursor
    // back to 2.
    if (startedBefore)
        set_cursorIndex(std::min(m_CursorIndex, anchor));
}

void TextEditor::SelectWordLeftStep()
{
    const int32_t anchor = m_SelectIndex;
    const bool startedAfter = m_CursorIndex > anchor;
    // The mirror of the step to the right: MoveWordLeftStep starts from the smaller index, so both
    // must first be at the cursor.
    set_selectIndex(m_CursorIndex);
    MoveWordLeftStep();
    set_selectIndex(anchor);
    if (startedAfter)
        set_cursorIndex(std::max(m_CursorIndex, anchor));
}

void TextEditor::MoveToNextWordStartStep()
{
    // With a selection the key just collapses it to its upper end, as a plain right step does.
    if (get_hasSelection())
        MoveRightStep();
    else
        SetBoth(NextWordStart(m_CursorIndex));
}

void TextEditor::MoveToPreviousWordEndStep()
{
    if (get_hasSelection())
        MoveLeftStep();
    else
        SetBoth(PreviousWordEnd(m_CursorIndex));
}

void TextEditor::SelectLeftStep()
{
    // A word picked by SelectWordAtCursor has its cursor at the right end. The swap puts it at the
    // left, so the first step left makes the word selection longer, not shorter. Both values are
    // already in range, so the fields are swapped without the setters.
    if (m_WordJustSelected && m_CursorIndex > m_SelectIndex)
        std::swap(m_CursorIndex, m_SelectIndex);
    // The swap is allowed for one step after the word was picked; from then on the cursor keeps
    // its side.
    m_WordJustSelected = false;
    set_cursorIndex(m_CursorIndex - 1);
}

void TextEditor::SelectRightStep()
{
    if (m_WordJustSelected && m_CursorIndex < m_SelectIndex)
        std::swap(m_CursorIndex, m_SelectIndex);
    m_WordJustSelected = false;
    set_cursorIndex(m_CursorIndex + 1);
}

void TextEditor::ExtendToVisualLineStart()
{
    if (m_CursorIndex < m_SelectIndex)
    {
        set_cursorIndex(VisualLineStart(m_CursorIndex));
        return;
    }
    // The selection grows to the line start and keeps its upper end. With select 4, cursor 6 and a
    // line starting at 0, the cursor becomes 0 and the select index 6.
    const int32_t old = m_CursorIndex;
    set_cursorIndex(VisualLineStart(m_SelectIndex));
    set_selectIndex(old);
}

void TextEditor::ExtendToVisualLineEnd()
{
    if (m_CursorIndex > m_SelectIndex)
    {
        set_cursorIndex(VisualLineEnd(m_CursorIndex));
        return;
    }
    // The mirror case: the old cursor, the lower end, becomes the fixed end, and the cursor goes
    // to the line end beyond the upper one.
    const int32_t old = m_CursorIndex;
    set_cursorIndex(VisualLineEnd(m_SelectIndex));
    set_selectIndex(old);
}

void TextEditor::SelectAll()
{
    set_cursorIndex(0);
    set_selectIndex(Length());
}

// ---- Words ----

int32_t TextEditor::CharacterClass(const char16_t character)
{
    if (IsWhiteSpace(character))
        return 3;
    return IsWordCharacter(character) ? 0 : 1;
}

// The apostrophe counts as part of a word, so "don't" is one word for the moves and for a word
// selection.
bool TextEditor::IsWordCharacter(const char16_t character)
{
    return IsLetter(character) || IsDecimalDigit(character) || character == u'\'';
}

int32_t TextEditor::WordEndForward(int32_t index)
{
    System::String* const text = Text();
    const int32_t length = text->GetLength();
    const char16_t* const units = text->GetChars();
    // Skips what lies before the next word and then the word. In "foo, bar" index 3 goes over the
    // comma and space to 5 and ends at 8.
    while (index < length && !IsWordCharacter(units[index]))
        ++index;
    while (index < length && IsWordCharacter(units[index]))
        ++index;
    return index;
}

int32_t TextEditor::WordStartBackward(const int32_t index)
{
    const char16_t* const units = Text()->GetChars();
    // Looks at the character before the index. In "foo, bar" index 8 runs back to the space at 4
    // and gives 5, the start of "bar".
    int32_t at = index - 1;
    while (at > 0 && !IsWordCharacter(units[at]))
        --at;
    while (at >= 0 && IsWordCharacter(units[at]))
        --at;
    return at + 1;
}

int32_t TextEditor::NextWordStart(int32_t index)
{
    System::String* const text = Text();
    const int32_t length = text->GetLength();
    const char16_t* const units = text->GetChars();
    if (index >= length)
        return index;
    const char16_t first = units[index];
    // A tab or line feed is one step by itself, so deleting a word forward from the end of a line
    // removes just the line break.
    if (first == u'\t' || first == u'\n')
        return index + 1;
    if (!IsWhiteSpace(first))
    {
        // Passes the run of one class, so punctuation is a stop of its own. In "foo, bar" index 0
        // gives 3, and index 3 passes the comma and the space and gives 5.
        const int32_t kind = CharacterClass(first);
        while (index < length && CharacterClass(units[index]) == kind)
            ++index;
    }
    if (index >= length)
        return length;
    // The run must begin with a space to be skipped, but any white space after it goes too. A tab
    // or line feed straight after a word is left for the next step.
    if (units[index] == u' ')
    {
        while (index < length && IsWhiteSpace(units[index]))
            ++index;
    }
    return index;
}

// Gives the start of the run before the index, after passing spaces. In "foo, bar" index 8 gives
// 5, index 5 gives 3 and index 3 gives 0. DeleteWordBackward removes from this index up to the
// cursor.
int32_t TextEditor::PreviousWordEnd(const int32_t index)
{
    if (index <= 0)
        return 0;
    const char16_t* const units = Text()->GetChars();
    int32_t at = std::min(index, Length()) - 1;
    while (at > 0 && units[at] == u' ')
        --at;
    // After the spaces, a tab or line feed is a stop of its own, so the step does not run on into
    // the line above.
    if (IsWhiteSpace(units[at]))
        return at;
    const int32_t kind = CharacterClass(units[at]);
    while (at > 0 && CharacterClass(units[at - 1]) == kind)
        --at;
    return at;
}

// Direction must be 1 or -1. Forward gives the index after the run, backward the index of its
// first character: in "foo, bar" index 6 gives 8 and 5. An index outside the text comes back
// unchanged and is left to the setters to clamp.
int32_t TextEditor::ClassRunEnd(const int32_t index, const int32_t direction)
{
    System::String* const text = Text();
    const int32_t length = text->GetLength();
    if (index < 0 || index >= length)
        return index;
    const char16_t* const units = text->GetChars();
    const int32_t kind = CharacterClass(units[index]);
    for (int32_t at = index + direction;; at += direction)
    {
        if (at < 0)
            return 0;
        if (at >= length)
            return length;
        if (CharacterClass(units[at]) != kind)
            return direction > 0 ? at : at + 1;
    }
}

// ---- Mouse selection ----

void TextEditor::PlaceCursorAt(const Vector2 cursorPosition)
{
    GUIStyle* const measure = StyleOrRaise(style);
    // The mouse position is in the visible field, so the scroll offset is added to reach the
    // matching point of the whole text.
    const Vector2 at(cursorPosition.x + scrollOffset.x, cursorPosition.y + scrollOffset.y);
    set_selectIndex(measure->GetCursorStringIndex(m_Position, m_Content, at));
    Event* const current = CurrentEventOrNull();
    // Without shift both ends go to the click. With shift the cursor stays, and the selection runs
    // from it to the clicked place.
    if (current == nullptr || !current->get_shiftDown())
        set_cursorIndex(m_SelectIndex);
    // Runs last, so if this click brings the focus, the indices set by OnFocus replace the clicked
    // one.
    CheckFocusChange();
}

void TextEditor::DragSelectTo(const Vector2 cursorPosition)
{
    GUIStyle* const measure = StyleOrRaise(style);
    const Vector2 at(cursorPosition.x + scrollOffset.x, cursorPosition.y + scrollOffset.y);
    int32_t index = measure->GetCursorStringIndex(m_Position, m_Content, at);
    if (!m_DragByWholeUnits)
    {
        set_cursorIndex(index);
        return;
    }
    const int32_t length = Length();
    const int32_t initial = m_DragStartIndex;
    // Snapping 0 extends by runs of one character class, any other value by lines. In both, the
    // unit where the drag began stays selected whichever way the mouse goes.
    if (m_DragSnapping == 0)
    {
        if (index < initial)
        {
            set_cursorIndex(ClassRunEnd(index, -1));
            set_selectIndex(ClassRunEnd(initial, 1));
            return;
        }
        // Past the last character there is no run to look up, so the last character is used. With
        // an empty text this gives -1, which the setter turns into 0.
        if (index >= length)
            index = length - 1;
        set_cursorIndex(ClassRunEnd(index, 1));
        // The drag start is usually the end of a picked word, so the run is looked up one before
        // it. In "foo, bar" with start 3 and the mouse at 6, cursor and select become 8 and 0.
        set_selectIndex(ClassRunEnd(initial - 1, -1));
        return;
    }
    if (index < initial)
    {
        set_cursorIndex(index > 0 ? LastLineFeedAtOrBefore(std::max(0, index - 2)) + 1 : 0);
        set_selectIndex(std::max(0, LastLineFeedAtOrBefore(initial)));
        return;
    }
    set_cursorIndex(index < length ? LineEndIndex(index) : length);
    // After SelectLineAtCursor the start lies just past a line feed, so 2 is taken off to get
    // before that feed. In "ab\ncd\nef" with start 6 the search from 4 finds the feed at 2 and
    // gives 3.
    set_selectIndex(LastLineFeedAtOrBefore(std::max(0, initial - 2)) + 1);
}

void TextEditor::SelectWordAtCursor()
{
    // Drops the old selection first, so both ends are looked up from the cursor.
    set_selectIndex(m_CursorIndex);
    const int32_t length = Length();
    if (length == 0)
        return;
    int32_t cursor = m_CursorIndex;
    int32_t select = m_SelectIndex;
    // A cursor behind the last character picks the last run of the text.
    if (cursor >= length)
        cursor = length - 1;
    if (select >= length)
        select = select - 1;
    if (cursor < select)
    {
        set_cursorIndex(ClassRunEnd(cursor, -1));
        set_selectIndex(ClassRunEnd(select, 1));
    }
    else
    {
        // The cursor goes to the end of the run and the select index to its start. SelectLeftStep
        // relies on this side when it swaps them.
        set_cursorIndex(ClassRunEnd(cursor, 1));
        set_selectIndex(ClassRunEnd(select, -1));
    }
    m_WordJustSelected = true;
}

void TextEditor::SelectLineAtCursor()
{
    // The extra 1 takes the line feed into the selection. On the last line it would give Length()
    // + 1, which the setter clamps.
    if (m_CursorIndex < Length())
        set_cursorIndex(LineEndIndex(m_CursorIndex) + 1);
    if (m_SelectIndex != 0)
        set_selectIndex(LastLineFeedAtOrBefore(m_SelectIndex - 1) + 1);
}

void TextEditor::SetDragByWholeUnits(const bool on)
{
    m_DragByWholeUnits = on;
    // Remembers the cursor as the start of the drag, so set the cursor or pick the word or line
    // before calling this.
    m_DragStartIndex = m_CursorIndex;
}

// ---- Changing text ----

void TextEditor::RemoveRange(const int32_t start, const int32_t end)
{
    System::String* const text = Text();
    const int32_t length = text->GetLength();
    m_Content->set_text(System::String::Concat(Substring(text, 0, start), Substring(text, end, length - end)));
}

bool TextEditor::DeleteSelection()
{
    if (!get_hasSelection())
        return false;
    const int32_t low = std::min(m_CursorIndex, m_SelectIndex);
    const int32_t high = std::max(m_CursorIndex, m_SelectIndex);
    RemoveRange(low, high);
    // Comes after the removal, so the setters clamp to the shortened text.
    SetBoth(low);
    return true;
}

void TextEditor::ReplaceSelection(System::String* const replacement)
{
    // Leaves the cursor at the lower end of the old selection, where the new text goes in. The
    // text is read after this, because the removal made another string.
    DeleteSelection();
    System::String* const text = Text();
    const int32_t cursor = m_CursorIndex;
    System::String* const inserted = replacement != nullptr ? replacement : System::String::Empty();
    m_Content->set_text(
        Join(Substring(text, 0, cursor), inserted, Substring(text, cursor, text->GetLength() - cursor)));
    // The cursor ends behind the inserted text: "XY" put in at 2 leaves both indices at 4. A null
    // replacement counts as empty, so it just removes the selection.
    SetBoth(cursor + inserted->GetLength());
}

void TextEditor::Insert(const char16_t character)
{
    ReplaceSelection(System::String::New(&character, 1));
}

bool TextEditor::DeleteAtCursor()
{
    if (get_hasSelection())
        return DeleteSelection();
    if (m_CursorIndex >= Length())
        return false;
    // The indices need no change: the character goes from behind the cursor, which was below the
    // old length and so still fits.
    RemoveRange(m_CursorIndex, m_CursorIndex + 1);
    return true;
}

bool TextEditor::BackspaceAtCursor()
{
    if (get_hasSelection())
        return DeleteSelection();
    if (m_CursorIndex <= 0)
        return false;
    // Takes the cursor before the removal, since both the range and the new place are counted from
    // it.
    const int32_t cursor = m_CursorIndex;
    RemoveRange(cursor - 1, cursor);
    SetBoth(cursor - 1);
    return true;
}

bool TextEditor::DeleteWordBackward()
{
    if (get_hasSelection())
        return DeleteSelection();
    const int32_t start = PreviousWordEnd(m_CursorIndex);
    // Nothing lies before the cursor, so the text stays and the caller is told that no edit was
    // made.
    if (start == m_CursorIndex)
        return false;
    RemoveRange(start, m_CursorIndex);
    SetBoth(start);
    return true;
}

bool TextEditor::DeleteWordForwardFromCursor()
{
    if (get_hasSelection())
        return DeleteSelection();
    if (m_CursorIndex >= Length())
        return false;
    // Removes up to the next stop, which includes the spaces after a word: in "foo bar" index 0
    // removes "foo " and leaves "bar".
    RemoveRange(m_CursorIndex, NextWordStart(m_CursorIndex));
    return true;
}

bool TextEditor::DeleteToLineStart()
{
    if (get_hasSelection())
        return DeleteSelection();
    // Stops behind the previous line feed. At the start of a line, start equals the cursor, so the
    // line break is kept and nothing changes.
    const int32_t start = LastLineFeedAtOrBefore(m_CursorIndex - 1) + 1;
    if (start == m_CursorIndex)
        return false;
    RemoveRange(start, m_CursorIndex);
    SetBoth(start);
    return true;
}

// ---- Clipboard ----

void TextEditor::Copy()
{
    // Without a selection the clipboard keeps what it held.
    if (!get_hasSelection())
        return;
    // A password never reaches the clipboard.
    if (isPasswordField)
    {
        GUIUtility::set_systemCopyBuffer(System::String::Empty());
        return;
    }
    const int32_t low = std::min(m_CursorIndex, m_SelectIndex);
    const int32_t high = std::max(m_CursorIndex, m_SelectIndex);
    GUIUtility::set_systemCopyBuffer(Substring(Text(), low, high - low));
}

bool TextEditor::Cut()
{
    // The copy must come first, as it reads the selection that the next line removes. In a
    // password field the text is still removed, and the clipboard is left empty.
    Copy();
    return DeleteSelection();
}

System::String* TextEditor::FlattenLineBreaks(System::String* const text)
{
    if (text == nullptr)
        return nullptr;
    std::u16string flat;
    flat.reserve(static_cast<size_t>(text->GetLength()));
    const char16_t* const units = text->GetChars();
    for (int32_t index = 0; index < text->GetLength(); ++index)
    {
        // A CR LF pair is one line break, so one space.
        if (units[index] == u'\r' && index + 1 < text->GetLength() && units[index + 1] == u'\n')
            continue;
        // A lone CR or LF becomes one space, and the CR of a pair was already skipped, so "a\r\nb"
        // gives "a b".
        flat.push_back(units[index] == u'\n' || units[index] == u'\r' ? u' ' : units[index]);
    }
    return System::String::New(flat.data(), static_cast<int32_t>(flat.size()));
}

bool TextEditor::Paste()
{
    System::String* pasted = GUIUtility::get_systemCopyBuffer();
    // An empty clipboard leaves the selection in place; going on would delete it and put nothing
    // there.
    if (System::String::IsNullOrEmpty(pasted))
        return false;
    if (!multiline)
        pasted = FlattenLineBreaks(pasted);
    ReplaceSelection(pasted);
    return true;
}

// ---- Scrolling, focus, drawing ----

void TextEditor::UpdateScrollOffsetIfNeeded()
{
    Event* const current = CurrentEventOrNull();
    if (current == nullptr)
        return;
    const EventType type = current->get_type();
    // The offset stays fixed during layout and repaint and is worked out for the other events.
    if (type != EventType::Repaint && type != EventType::Layout)
        UpdateScrollOffset();
}

void TextEditor::UpdateScrollOffset()
{
    GUIStyle* const measure = StyleOrRaise(style);
    // Measured from a rect at the origin, so the cursor point is relative to the field and can be
    // compared with the scroll offset.
    const Rect local(0.0f, 0.0f, m_Position.get_width(), m_Position.get_height());
    m_CursorPixelPos = measure->GetCursorPixelPosition(local, m_Content, m_CursorIndex);
    const Vector2 cursor = m_CursorPixelPos;
    RectOffset* const padding = measure->get_padding();
    const Rect inner = padding->Remove(m_Position);
    const float contentWidth = measure->CalcSize(m_Content).x;
    const float contentHeight = measure->CalcHeight(m_Content, m_Position.get_width());
    const float left = static_cast<float>(padding->get_left());
    const float top = static_cast<float>(padding->get_top());
    const float bottom = static_cast<float>(padding->get_bottom());

    // Text narrower than the field needs no scrolling. Otherwise the offset moves just as far as
    // is needed to show the cursor, and only after a request.
    if (contentWidth < m_Position.get_width())
        scrollOffset.x = 0.0f;
    else if (m_ScrollToCursor)
    {
        // With an inner width of 100, offset 0 and the cursor at 150, the offset becomes 50 and
        // the cursor stands at the right edge.
        if (cursor.x + 1.0f > inner.get_width() + scrollOffset.x)
            scrollOffset.x = cursor.x - inner.get_width();
        if (cursor.x < scrollOffset.x + left)
            scrollOffset.x = cursor.x - left;
    }

    const float lineHeight = measure->get_lineHeight();
    if (contentHeight < inner.get_height())
        scrollOffset.y = 0.0f;
    else if (m_ScrollToCursor)
    {
        // The whole line must fit, not just its top. With line height 15, inner height 60, top 3
        // and the cursor at 93, the offset becomes 45, and the line ends at 108 = 45 + 60 + 3.
        if (cursor.y + lineHeight > scrollOffset.y + inner.get_height() + top)
            scrollOffset.y = cursor.y - inner.get_height() - top + lineHeight;
        if (cursor.y < scrollOffset.y + top)
            scrollOffset.y = cursor.y - top;
    }
    // When text was removed, the old offset can leave less than one view of content below it, so
    // the view is pulled back up, with or without a scroll request.
    if (scrollOffset.y > 0.0f && contentHeight - scrollOffset.y < inner.get_height())
        scrollOffset.y = contentHeight - inner.get_height() - top - bottom;
    // The step above can go below zero: content 64, inner height 60 and padding 3 and 3 give -2,
    // which becomes 0.
    scrollOffset.y = std::max(scrollOffset.y, 0.0f);
    // The request is used up here, so later calls do not pull the view back to a cursor that has
    // not moved.
    m_ScrollToCursor = false;
}

void TextEditor::OnFocus()
{
    // A field of many lines starts with the cursor at the top. A single line is selected whole, so
    // typing replaces it.
    if (multiline)
        SetBoth(0);
    else
        SelectAll();
    m_HasFocus = true;
}

void TextEditor::OnLostFocus()
{
    m_HasFocus = false;
    // The text is shown from its start again; cursor and selection keep their values.
    scrollOffset = Vector2(0.0f, 0.0f);
}

// Compares the remembered focus with the GUI's keyboard control and calls OnLostFocus or OnFocus
// once per change, since each sets m_HasFocus to the new state.
void TextEditor::CheckFocusChange()
{
    const int32_t keyboardControl = GUIUtility::get_keyboardControl();
    if (m_HasFocus && keyboardControl != controlID)
        OnLostFocus();
    if (!m_HasFocus && keyboardControl == controlID)
        OnFocus();
}

void TextEditor::DrawText(System::String* const shownText)
{
    GUIStyle* const measure = StyleOrRaise(style);
    // The shown text can differ from the edited one, so it is put into m_Content for the drawing
    // and taken out at the end. This goes past set_text, which would clamp the indices to the
    // shown text.
    System::String* const remembered = get_text();
    System::String* const composition = Input::get_compositionString();
    const bool composing = !System::String::IsNullOrEmpty(composition);
    int32_t cursor = m_CursorIndex;
    // While an input method is composing, its text is spliced in for display and not stored. Shown
    // "abcd" with both indices at 2 and composition "xy" gives "abxycd", with the cursor measured
    // at 4 and 2 to 4 marked.
    if (composing && shownText != nullptr)
    {
        const int32_t length = shownText->GetLength();
        const int32_t before = std::clamp(m_CursorIndex, 0, length);
        const int32_t after = std::clamp(m_SelectIndex, 0, length);
        m_Content->set_text(
            Join(Substring(shownText, 0, before), composition, Substring(shownText, after, length - after)));
        cursor += composition->GetLength();
    }
    else
    {
        m_Content->set_text(shownText);
    }

    const Rect local(0.0f, 0.0f, m_Position.get_width(), m_Position.get_height());
    m_CursorPixelPos = measure->GetCursorPixelPosition(local, m_Content, cursor);
    const Vector2 savedOffset = measure->get_contentOffset();
    // The scroll offset moves the content the opposite way. The style's own offset is saved above
    // and put back after the drawing, or the next call would shift it again.
    measure->set_contentOffset(Vector2(savedOffset.x - scrollOffset.x, savedOffset.y - scrollOffset.y));
    measure->set_clipOffset(scrollOffset);
    const float lineHeight = measure->get_lineHeight();
    // The place for the input method is one line height below the top of the cursor, with the
    // field position added and the scrolling taken off.
    Input::set_compositionCursorPos(Vector2(m_CursorPixelPos.x + m_Position.get_x() - scrollOffset.x,
                                            m_CursorPixelPos.y + m_Position.get_y() + lineHeight - scrollOffset.y));
    if (composing)
        measure->DrawWithTextSelection(m_Position, m_Content, controlID, m_CursorIndex,
                                       m_CursorIndex + composition->GetLength(), true);
    else
        measure->DrawWithTextSelection(m_Position, m_Content, controlID, m_CursorIndex, m_SelectIndex);
    measure->set_contentOffset(savedOffset);
    measure->set_clipOffset(Vector2(0.0f, 0.0f));
    // Must run after the drawing: without it the shown text, composition included, would become
    // the edited text.
    m_Content->set_text(remembered);
}
} // namespace DerozEngine
