/*
 * Keeps a text entry's whole state in one object: the value in m_Text, the part on show between
 * m_DrawStart and m_DrawEnd, and the caret with the other end of its selection. Pointer, drag,
 * selection and submit handlers bring input in, and KeyPressed takes key events one at a time and
 * answers whether editing goes on. Characters are judged by Validate, results reach scripts
 * through the value-changed and end-edit events, and UpdateLabel refreshes what the label shows.
 * Focus takes two steps, a request and then LateUpdate, so code that asks for it must not count on
 * having it at once.
 */
#pragma once

#include <cstdint>
#include <string>

#include "Managed/Engine/Core/ListenerCall.h"
#include "Managed/Engine/Core/ScriptEvent.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Text/UIVertex.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Graphics/ICanvasElement.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"

namespace System
{
class String;
}

namespace DerozEngine
{
// Pointers are all this header needs of these types, so they are only named here; a source file
// that calls into one has to include its header itself.
class CanvasRenderer;
class Coroutine;
class Event;
class Mesh;
class RectTransform;
class TextGenerator;
class TouchScreenKeyboard;
} // namespace DerozEngine

namespace DerozEngine::UI
{
class Graphic;
class Text;

// A single-string text entry. It shows its value through a label (never
// more than the window of it that fits) and a placeholder while empty, and
// edits it in place from the GUI event queue or, on a platform with an
// on-screen keyboard, through that keyboard. Characters pass a limit and a
// validation (built in, or a script's callback); the content type sets the
// validation, line, input and keyboard types together. A caret object next
// to the label draws the blinking caret and the selection.
class InputField : public Selectable,
                   public EventSystems::IUpdateSelectedHandler,
                   public EventSystems::IBeginDragHandler,
                   public EventSystems::IDragHandler,
                   public EventSystems::IEndDragHandler,
                   public EventSystems::IPointerClickHandler,
                   public EventSystems::ISubmitHandler,
                   public ICanvasElement
{
    DEROZ_MANAGED_CLASS()

public:
    // The numbers are fixed because m_ContentType is a serialized field: renumbering a value, or
    // inserting one in the middle, would give stored fields another meaning. New values belong at
    // the end.
    enum class ContentType : int32_t
    {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    // Numbered independently of ContentType, so the two must not be cast into each other: Password
    // is 2 here and 7 there.
    enum class InputType : int32_t
    {
        Standard = 0,
        AutoCorrect = 1,
        Password = 2,
    };
    // Both values above zero count as multi-line, since get_multiLine tests only for SingleLine. A
    // value added here is multi-line too unless that test changes.
    enum class LineType : int32_t
    {
        SingleLine = 0,
        MultiLineSubmit = 1,
        MultiLineNewline = 2,
    };
    // The names overlap with ContentType but the numbers are shifted: Alphanumeric is 3 here and 4
    // there, EmailAddress 5 here and 6 there.
    enum class CharacterValidation : int32_t
    {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };
    // KeyPressed's answer to its caller: keep feeding events, or end the edit.
    enum class EditState : int32_t
    {
        Continue = 0,
        Finish = 1,
    };

    // A closed, named form of the generic event, which lets it be registered under its own name
    // and marked serializable. m_OnEndEdit holds one.
    class SubmitEvent final : public Events::ScriptEvent<System::String*>
    {
        DEROZ_MANAGED_CLASS()
    };
    // Shares its base with SubmitEvent but is a type of its own, so the compiler stops one event
    // from being passed to the other's setter.
    class OnChangeEvent final : public Events::ScriptEvent<System::String*>
    {
        DEROZ_MANAGED_CLASS()
    };
    // (text, charIndex, addedChar) -> the character to insert, 0 to reject.
    class OnValidateInput final : public System::MulticastDelegate
    {
        DEROZ_MANAGED_CLASS()

    public:
        // Works on one UTF-16 unit at a time. A character outside the basic plane, such as
        // U+1F600, is two units, 0xD83D and 0xDE00, and one call can carry only one of them.
        char16_t Invoke(System::String* text, int32_t charIndex, char16_t addedChar);
    };

    // The field defaults, the two events and the GUI event; then the
    // selectable's initialisers.
    void Construct();

    // Hands out the stored string itself, which is the whole value and not the shortened or masked
    // text the label may be showing.
    System::String* get_text() const { return m_Text; }
    void set_text(System::String* value);
    // Reads m_AllowInput, not m_ShouldActivateNextUpdate, so a request for focus that is still
    // waiting does not by itself make this true.
    bool get_isFocused() const { return m_AllowInput; }
    float get_caretBlinkRate() const { return m_CaretBlinkRate; }
    void set_caretBlinkRate(float value);
    int32_t get_caretWidth() const { return m_CaretWidth; }
    void set_caretWidth(int32_t value);
    Text* get_textComponent() const { return m_TextComponent; }
    void set_textComponent(Text* value);
    Graphic* get_placeholder() const { return m_Placeholder; }
    void set_placeholder(Graphic* value);
    Color get_caretColor();
    void set_caretColor(Color value);
    bool get_customCaretColor() const { return m_CustomCaretColor; }
    void set_customCaretColor(bool value);
    Color get_selectionColor() const { return m_SelectionColor; }
    void set_selectionColor(Color value);
    SubmitEvent* get_onEndEdit() const { return m_OnEndEdit; }
    void set_onEndEdit(SubmitEvent* value);
    OnChangeEvent* get_onValueChanged() const { return m_OnValueChanged; }
    void set_onValueChanged(OnChangeEvent* value);
    OnValidateInput* get_onValidateInput() const { return m_OnValidateInput; }
    void set_onValidateInput(OnValidateInput* value);
    int32_t get_characterLimit() const { return m_CharacterLimit; }
    void set_characterLimit(int32_t value);
    ContentType get_contentType() const { return m_ContentType; }
    void set_contentType(ContentType value);
    LineType get_lineType() const { return m_LineType; }
    void set_lineType(LineType value);
    InputType get_inputType() const { return m_InputType; }
    void set_inputType(InputType value);
    // A plain integer rather than an enum, so the compiler does not check that a value names a
    // real keyboard type.
    int32_t get_keyboardType() const { return m_KeyboardType; }
    void set_keyboardType(int32_t value);
    CharacterValidation get_characterValidation() const { return m_CharacterValidation; }
    void set_characterValidation(CharacterValidation value);
    bool get_readOnly() const { return m_ReadOnly; }
    // Only stores the flag: unlike a call to UpdateLabel, it refreshes nothing, so the new value
    // matters when the flag is next read.
    void set_readOnly(const bool value) { m_ReadOnly = value; }
    bool get_multiLine() const { return m_LineType != LineType::SingleLine; }
    // One UTF-16 unit, so a mask character that needs a surrogate pair cannot be used.
    char16_t get_asteriskChar() const { return m_AsteriskChar; }
    void set_asteriskChar(char16_t value);
    bool get_wasCanceled() const { return m_WasCanceled; }
    int32_t get_caretPosition();
    void set_caretPosition(int32_t value);
    int32_t get_selectionAnchorPosition();
    void set_selectionAnchorPosition(int32_t value);
    int32_t get_selectionFocusPosition();
    void set_selectionFocusPosition(int32_t value);
    bool get_shouldHideMobileInput();
    void set_shouldHideMobileInput(bool value);
    TextGenerator* get_cachedInputTextGenerator();
    Mesh* get_mesh();

    // Focus (requested now, taken in the next per-frame update) and its end.
    void ActivateInputField();
    void DeactivateInputField();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    // Runs UpdateLabel at once, within the call, instead of waiting for a canvas rebuild.
    void ForceLabelUpdate() { UpdateLabel(); }
    // Drops the EditState that KeyPressed returns. A caller that feeds events by hand therefore
    // isn't told when one of them asks to finish, and has to call DeactivateInputField on its own
    // account.
    void ProcessEvent(Event* e) { (void)KeyPressed(e); }
    // Obsolete: the screen point in the label's plane.
    Vector2 ScreenToLocal(Vector2 screen);
    EditState KeyPressed(Event* evt);
    // The character to insert, 0 to reject it.
    char16_t Validate(System::String* text, int32_t pos, char16_t ch);
    // Two virtual overloads share this name. A C++ subclass that overrides one hides the other
    // unless it adds a using-declaration, and taking the address of either needs a cast to choose
    // it.
    virtual void Append(System::String* input);
    virtual void Append(char16_t input);
    void UpdateLabel();
    void SelectAll();
    void MoveLeft(bool shift, bool ctrl);
    void MoveRight(bool shift, bool ctrl);
    void MoveUp(bool shift, bool goToFirstChar);
    void MoveDown(bool shift, bool goToLastChar);
    int32_t LineUpCharacterPosition(int32_t originalPos, bool goToFirstChar);
    int32_t LineDownCharacterPosition(int32_t originalPos, bool goToLastChar);
    System::String* GetSelectedString();
    // Index into the label's window under a point in label units.
    int32_t GetCharacterIndexFromPosition(Vector2 pos);

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(EventSystems::PointerEventData* eventData) override;
    void OnSelect(EventSystems::BaseEventData* eventData) override;
    void OnDeselect(EventSystems::BaseEventData* eventData) override;
    void DoStateTransition(SelectionState state, bool instant) override;
    void OnUpdateSelected(EventSystems::BaseEventData* eventData) override;
    void OnBeginDrag(EventSystems::PointerEventData* eventData) override;
    void OnDrag(EventSystems::PointerEventData* eventData) override;
    void OnEndDrag(EventSystems::PointerEventData* eventData) override;
    void OnPointerClick(EventSystems::PointerEventData* eventData) override;
    void OnSubmit(EventSystems::BaseEventData* eventData) override;
    // The per-frame update: activation and the keyboard's text.
    void LateUpdate();

    // Carries all the canvas update work of this class, as the two completion callbacks after it
    // are empty.
    void Rebuild(CanvasUpdate executing) override;
    void LayoutComplete() override {}
    void GraphicUpdateComplete() override {}
    // The Component:: qualifier is essential: without it the call would resolve to this same
    // override and recurse without end.
    Transform* get_transform() override { return Component::get_transform(); }
    // Qualified for the same reason as get_transform: it must reach the base's answer and not
    // itself.
    bool IsDestroyed() override { return UIBehaviour::IsDestroyed(); }

    // Registered fields, in declaration order.
    Text* m_TextComponent;
    Graphic* m_Placeholder;
    // Goes together with the input type, keyboard type, line type and validation below. Writing
    // one of those fields directly, past its setter, can leave this one describing a combination
    // that no longer holds.
    ContentType m_ContentType;
    InputType m_InputType;
    char16_t m_AsteriskChar;
    int32_t m_KeyboardType;
    LineType m_LineType;
    bool m_HideMobileInput;
    CharacterValidation m_CharacterValidation;
    int32_t m_CharacterLimit;
    SubmitEvent* m_OnEndEdit;
    OnChangeEvent* m_OnValueChanged;
    OnValidateInput* m_OnValidateInput;
    Color m_CaretColor;
    bool m_CustomCaretColor;
    Color m_SelectionColor;
    System::String* m_Text;
    float m_CaretBlinkRate;
    int32_t m_CaretWidth;
    bool m_ReadOnly;
    TouchScreenKeyboard* m_Keyboard;
    RectTransform* caretRectTrans;
    System::ArrayOf<UIVertex>* m_CursorVerts;
    TextGenerator* m_InputTextCache;
    CanvasRenderer* m_CachedInputRenderer;
    bool m_PreventFontCallback;
    Mesh* m_Mesh;
    bool m_AllowInput;
    bool m_ShouldActivateNextUpdate;
    bool m_UpdateDrag;
    bool m_DragPositionOutOfBounds;
    bool m_CaretVisible;
    Coroutine* m_BlinkCoroutine;
    float m_BlinkStartTime;
    // Start of the window of m_Text on show. Indices from GetCharacterIndexFromPosition count from
    // the window, not from the text: with the window starting at 10, an index of 3 means character
    // 13.
    int32_t m_DrawStart;
    int32_t m_DrawEnd;
    Coroutine* m_DragCoroutine;
    System::String* m_TextAtActivation;
    bool m_WasCanceled;
    bool m_HasDoneFocusTransition;
    int32_t m_CaretPosition;
    int32_t m_CaretSelectPosition;
    Event* m_ProcessingEvent;
    // The two label callbacks are held as objects for as long as the field lives, so that the
    // delegate registered on enabling is the very one available for removal on disabling.
    Events::EventAction<>* m_MarkGeometryAction;
    Events::EventAction<>* m_UpdateLabelAction;

    // The command the immediate-mode GUI sends for select-all.
    static constexpr char kSelectAllCommand[] = "SelectAll";
    // Six separators plus the terminating zero, so the array has seven elements. A search must
    // stop at the terminator, or a zero character would count as a separator.
    static constexpr char16_t kSeparators[] = u" .,\t\r\n";
    // Holds neither '@' nor '.', nor letters and digits; a check against this list alone does not
    // accept those.
    static constexpr char16_t kEmailSpecialCharacters[] = u"!#$%&'*+-/=?^_`{|}~";
    // Begins with a space so that it can follow a name directly: "Login" becomes "Login Input
    // Caret".
    static constexpr char kCaretSuffix[] = " Input Caret";
    // The registration source has its own copy of this message and of the next one, so a change of
    // wording has to be made in both places.
    static constexpr char kOnValueChangeObsoleteText[] = "onValueChange has been renamed to onValueChanged";
    static constexpr char kScreenToLocalObsoleteText[] =
        "This function is no longer used. Please use RectTransformUtility.ScreenPointToLocalPointInRectangle() "
        "instead.";
    static constexpr float kHScrollSpeed = 0.05f;
    static constexpr float kVScrollSpeed = 0.10f;

    // The label's callbacks (registered while enabled).
    void MarkGeometryAsDirty();
    void OnLabelDirty() { UpdateLabel(); }

    // Display internals, exposed for the canvas update and for tests.
    void UpdateGeometry();
    void SetDrawRangeToContainCaretPosition(int32_t caretPos);
    void SetCaretVisible();
    void SetCaretActive();
    bool IsSelectionVisible();
    bool MayDrag(EventSystems::PointerEventData* eventData);
    void AssignPositioningIfNeeded();
    void OnFillVBO(Mesh* vbo);
    // Writing class in the parameter introduces VertexHelper without an include. If no earlier
    // declaration is visible, the name lands in DerozEngine::UI, the nearest enclosing namespace.
    void GenerateCaret(class VertexHelper* vbo, Vector2 roundingOffset);
    void GenerateHighlight(class VertexHelper* vbo, Vector2 roundingOffset);
    bool InPlaceEditing();
    int32_t get_caretPositionInternal();
    void set_caretPositionInternal(int32_t value);
    int32_t get_caretSelectPositionInternal();
    void set_caretSelectPositionInternal(int32_t value);
    bool get_hasSelection();

private:
    ManagedIterator CaretBlink();
    ManagedIterator MouseDragOutsideRect(EventSystems::PointerEventData* eventData);
    void ActivateInputFieldInternal();
    void EnforceContentType();
    void SetToCustomIfContentTypeIsNot(ContentType type);
    void SetToCustom();
    // Takes the position by reference and corrects the caller's own variable; there is no return
    // value to use.
    void ClampPos(int32_t& pos);
    void Delete();
    void Backspace();
    void ForwardSpace();
    void Insert(char16_t c);
    bool IsValidChar(char16_t c);
    int32_t FindPrevWordBegin();
    int32_t FindNextWordBegin();
    int32_t DetermineCharacterLine(int32_t charPos, TextGenerator* generator);
    int32_t GetUnclampedCharacterLineFromPosition(Vector2 pos, TextGenerator* generator);
    void SendOnValueChanged();
    void SendOnSubmit();
    void SendOnValueChangedAndUpdateLabel();
    void CreateCursorVerts();
    int32_t CompositionLength();
    // Returns a separate copy of the text. Editing that copy leaves m_Text as it was until the
    // result is handed to SetValue.
    std::u16string Value() const;
    void SetValue(const std::u16string& value);
};
} // namespace DerozEngine::UI
