#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
template <class T>
class ArrayOf;
} // namespace System

namespace DerozEngine
{
class Event;
class GUIContent;
class GUIStyle;
class TouchScreenKeyboard;

// The editing state behind one text field: the text in a content, a cursor
// and a selection anchor (UTF-16 indices, always within [0, length]), the
// field's rect and style and the scroll offset that keeps the cursor seen.
class TextEditor : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    enum class EditOperation : int32_t
    {
        MoveLeft,
        MoveRight,
        MoveUp,
        MoveDown,
        MoveLineStart,
        MoveLineEnd,
        MoveTextStart,
        MoveTextEnd,
        MovePageUp,
        MovePageDown,
        MoveGraphicalLineStart,
        MoveGraphicalLineEnd,
        MoveWordLeft,
        MoveWordRight,
        MoveParagraphForward,
        MoveParagraphBackward,
        MoveToStartOfNextWord,
        MoveToEndOfPreviousWord,
        SelectLeft,
        SelectRight,
        SelectUp,
        SelectDown,
        SelectTextStart,
        SelectTextEnd,
        SelectPageUp,
        SelectPageDown,
        ExpandSelectGraphicalLineStart,
        ExpandSelectGraphicalLineEnd,
        SelectGraphicalLineStart,
        SelectGraphicalLineEnd,
        SelectWordLeft,
        SelectWordRight,
        SelectToEndOfPreviousWord,
        SelectToStartOfNextWord,
        SelectParagraphBackward,
        SelectParagraphForward,
        Delete,
        Backspace,
        DeleteWordBack,
        DeleteWordForward,
        DeleteLineBack,
        Cut,
        Copy,
        Paste,
        SelectAll,
        SelectNone,
        kOperationCount
    };

    void Construct();
    static TextEditor* New();

    System::String* get_text();
    void set_text(System::String* value);
    Rect get_position() { return m_Position; }
    void set_position(Rect value);
    int32_t get_cursorIndex() { return m_CursorIndex; }
    void set_cursorIndex(int32_t value);
    int32_t get_selectIndex() { return m_SelectIndex; }
    void set_selectIndex(int32_t value);
    bool get_hasSelection() { return m_CursorIndex != m_SelectIndex; }
    GUIContent* get_content() { return m_Content; }

    // Runs the operation bound to the key event; false when none is bound.
    bool HandleKeyEvent(Event* e);
    bool RunOperation(int32_t operation);

    void Insert(char16_t character);
    void ReplaceSelection(System::String* replacement);
    bool DeleteSelection();

    void PlaceCursorAt(Vector2 cursorPosition);
    void DragSelectTo(Vector2 cursorPosition);
    void SelectWordAtCursor();
    void SelectLineAtCursor();
    void SetDragByWholeUnits(bool on);
    void SetDragSnapping(uint8_t snapping) { m_DragSnapping = snapping; }

    void OnFocus();
    void OnLostFocus();
    void CheckFocusChange();
    void UpdateScrollOffset();
    void UpdateScrollOffsetIfNeeded();
    void DrawText(System::String* shownText);
    void SaveBackup();

    void SelectAll();
    void SelectNone() { set_selectIndex(m_CursorIndex); }
    void Copy();
    bool Cut();
    bool Paste();

    // The cursor moves, by name (the selection collapses unless the name says Select).
    void MoveLeftStep();
    void MoveRightStep();
    void MoveUpStep();
    void MoveDownStep();
    void SelectUpStep();
    void SelectDownStep();
    void MoveLineStartStep();
    void MoveLineEndStep();
    void MoveParagraphForwardStep();
    void MoveParagraphBackwardStep();
    void SelectParagraphForwardStep();
    void SelectParagraphBackwardStep();
    void MoveWordRightStep();
    void MoveWordLeftStep();
    void SelectWordRightStep();
    void SelectWordLeftStep();
    void MoveToNextWordStartStep();
    void MoveToPreviousWordEndStep();
    void SelectLeftStep();
    void SelectRightStep();
    void ExtendToVisualLineStart();
    void ExtendToVisualLineEnd();

    bool DeleteAtCursor();
    bool BackspaceAtCursor();
    bool DeleteWordBackward();
    bool DeleteWordForwardFromCursor();
    bool DeleteToLineStart();

    // Word and line positions in the text.
    int32_t VisualLineStart(int32_t index);
    int32_t VisualLineEnd(int32_t index);
    int32_t LineEndIndex(int32_t index);
    int32_t WordEndForward(int32_t index);
    int32_t WordStartBackward(int32_t index);
    int32_t NextWordStart(int32_t index);
    int32_t PreviousWordEnd(int32_t index);
    int32_t ClassRunEnd(int32_t index, int32_t direction);
    // 3 white space, 0 letters, digits and the apostrophe, 1 anything else.
    static int32_t CharacterClass(char16_t character);
    static bool IsWordCharacter(char16_t character);
    // Line feeds and carriage returns as spaces, for a single-line paste.
    static System::String* FlattenLineBreaks(System::String* text);

    TouchScreenKeyboard* m_OnScreenKeyboard;
    int32_t controlID;
    GUIStyle* style;
    bool multiline;
    bool m_HasFocus;
    Vector2 scrollOffset;
    GUIContent* m_Content;
    Rect m_Position;
    int32_t m_CursorIndex;
    int32_t m_SelectIndex;
    bool m_ScrollToCursor;
    Vector2 m_CursorPixelPos;
    Vector2 m_SelectPixelPos;
    bool m_DragByWholeUnits;
    int32_t m_DragStartIndex;
    uint8_t m_DragSnapping;
    bool m_WordJustSelected;
    System::String* m_BackupText;
    int32_t m_BackupCursor;
    int32_t m_BackupSelect;
    // Set by the password field: copy and cut then put "" on the clipboard.
    bool isPasswordField;

    // The key map: parsed key events and their operations, built on first use.
    inline static System::ArrayOf<Event*>* s_KeyEvents = nullptr;
    inline static System::ArrayOf<int32_t>* s_KeyOperations = nullptr;
    inline static int32_t s_KeyCount = 0;
    // The platform the map was built for.
    inline static int32_t s_KeyMapPlatform = -1;

    static void BuildKeyBindings();

private:
    System::String* Text();
    int32_t Length();
    void SetBoth(int32_t index);
    void RemoveRange(int32_t start, int32_t end);
    int32_t LastLineFeedAtOrBefore(int32_t index);
    void VerticalStep(bool up, bool collapse);
    static void BindKey(const char* key, EditOperation operation);
};
} // namespace DerozEngine
