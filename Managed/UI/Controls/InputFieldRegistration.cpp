/*
 * Describes the text entry to the managed runtime, so that scripts can find its class, fields and
 * methods by name and stored scenes can fill its serialized fields. The class itself is registered
 * first, because its nested enums, events and delegate all need its handle; its members are added
 * last through a second builder on that handle. The constants above the function supply attribute
 * texts and the older names under which fields may be stored. Everything is tied together by
 * strings and flags, so a renamed C++ member still compiles while its registered name stays as
 * written here.
 */
#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/Coroutine.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Input/TouchScreenKeyboard.h"
#include "Managed/Engine/Rendering/Mesh.h"
#include "Managed/Engine/Text/TextGenerator.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/UI/Controls/InputField.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;
using namespace DerozEngine::UI::Registration;

// Also passed for the nested types, whose own names carry the outer class in front of a slash, as
// in "InputField/LineType".
constexpr char kInputFieldNamespace[] = "DerozEngine.UI";
// For run-time state that managed subclasses may reach but that is not to be stored. In C++ these
// fields are public, so the flag given at registration is what decides their managed visibility.
constexpr uint16_t kTransientProtected = kFieldAttributeFamily | kFieldAttributeNotSerialized;

// A named array and not a literal at the point of use, because its address becomes a template
// argument and C++ does not accept a string literal there. The same holds for the other texts in
// this group.
constexpr char kInputFieldMenu[] = "UI/Input Field";
// Used twice, on the getter and on the setter of the old property name. Both old names are bound
// to the same C++ functions as the new ones, so a script using either name reaches the same event
// object.
constexpr char kOnValueChangeObsolete[] = "onValueChange has been renamed to onValueChanged";
// Two adjacent literals that the compiler joins into one. The space that ends the first piece
// separates "use" from the class name and has to survive any rewrapping.
constexpr char kScreenToLocalObsolete[] = "This function is no longer used. Please use "
                                          "RectTransformUtility.ScreenPointToLocalPointInRectangle() instead.";

// Names older scene data stored the fields under.
constexpr char kFormerText[] = "text";
// Belongs to m_InputType. These older names must stay exactly as spelled, including case, since
// they are matched against names in stored data; a changed letter would leave such data without a
// field to load into.
constexpr char kFormerInputType[] = "inputType";
// Belongs to m_AsteriskChar.
constexpr char kFormerAsteriskChar[] = "asteriskChar";
// Belongs to m_KeyboardType, which is stored as a plain integer.
constexpr char kFormerKeyboardType[] = "keyboardType";
// Belongs to m_HideMobileInput, the flag that scripts see under the property name
// shouldHideMobileInput.
constexpr char kFormerHideMobileInput[] = "hideMobileInput";
// Belongs to m_CharacterValidation, the built-in rule, and not to the script callback, which has
// its own older name, onValidateInput.
constexpr char kFormerValidation[] = "validation";
// Belongs to m_CharacterLimit.
constexpr char kFormerCharacterLimit[] = "characterLimit";
// First of three older names for m_OnEndEdit. Despite the word submit, listeners stored under it
// end up on the end-edit event.
constexpr char kFormerMOnSubmit[] = "m_OnSubmit";
// Differs from the name before it only by the m_ prefix. Names are compared whole, so each
// spelling needs its own entry.
constexpr char kFormerOnSubmit[] = "onSubmit";
// Third older name for m_OnEndEdit; the current name adds "On" after the prefix.
constexpr char kFormerEndEdit[] = "m_EndEdit";
// The older field name for m_OnValueChanged, without the final d. It concerns stored data only;
// scripts that use the old property name are served by the get_onValueChange and set_onValueChange
// accessors.
constexpr char kFormerOnValueChange[] = "onValueChange";
// The prefixed spelling of the same older name, also for m_OnValueChanged.
constexpr char kFormerMOnValueChange[] = "m_OnValueChange";
// Belongs to m_OnValidateInput, the callback that can replace the built-in validation.
constexpr char kFormerOnValidateInput[] = "onValidateInput";
// Belongs to m_SelectionColor. The caret colour next to it has no older name.
constexpr char kFormerSelectionColor[] = "selectionColor";
// Belongs to m_Text, the string value. The similar-looking older name "text" is attached to
// m_TextComponent, the label, so swapping the two would load a string into a component reference
// and the other way round.
constexpr char kFormerValue[] = "mValue";

// An attribute is given as a pointer to a function without parameters that creates it, so the
// older name cannot be passed at call time and travels as a template argument instead. Each name
// yields its own function: FormerField<kFormerValue> and FormerField<kFormerText> are different
// pointers, which is how one field can carry several such attributes.
template <const char* Name>
System::Object* (*const FormerField)() = &NewFormerlySerializedAs<Name>;
} // namespace

// Runs in three stages: the class, then its nested types, then its members. By the time the
// members are added, the enums, events and delegate that appear in their types are already
// registered.
void RegisterInputFieldClasses(ManagedImage* image)
{
    // Keeps the handle that the nested types and the member builder below both use. The seven
    // interfaces repeat the C++ base list after Selectable; a handler interface added to the class
    // has to be added here too, since the managed side learns of it only through this chain.
    ManagedClass* const field = RegisterManagedClass<InputField>(image, kInputFieldNamespace, "InputField")
                                    .Parent(Selectable::s_Class)
                                    .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kInputFieldMenu, 31>)
                                    .Interface(EventSystems::IUpdateSelectedHandler::s_Class)
                                    .Interface(EventSystems::IBeginDragHandler::s_Class)
                                    .Interface(EventSystems::IDragHandler::s_Class)
                                    .Interface(EventSystems::IEndDragHandler::s_Class)
                                    .Interface(EventSystems::IPointerClickHandler::s_Class)
                                    .Interface(EventSystems::ISubmitHandler::s_Class)
                                    .Interface(ICanvasElement::s_Class)
                                    .Get();
    // Registered as a value type because m_ContentType holds the number itself and not a reference
    // to an object. Nested ties it to the outer class, in agreement with the slash in its name.
    RegisterManagedValueType<InputField::ContentType>(image, kInputFieldNamespace, "InputField/ContentType")
        .Nested(field);
    // The type of m_InputType and of the inputType property.
    RegisterManagedValueType<InputField::InputType>(image, kInputFieldNamespace, "InputField/InputType").Nested(field);
    // The type of m_LineType. The multiLine property has no field of its own and is worked out
    // from this value on each read.
    RegisterManagedValueType<InputField::LineType>(image, kInputFieldNamespace, "InputField/LineType").Nested(field);
    // The type of m_CharacterValidation, registered apart from ContentType because scripts can set
    // the rule on its own.
    RegisterManagedValueType<InputField::CharacterValidation>(image, kInputFieldNamespace,
                                                              "InputField/CharacterValidation")
        .Nested(field);
    // No field has this type; it is needed as the return type of KeyPressed, which managed
    // subclasses can call.
    RegisterManagedValueType<InputField::EditState>(image, kInputFieldNamespace, "InputField/EditState").Nested(field);
    // Marked serializable because m_OnEndEdit is a serialized field, and its listeners are stored
    // inside this object. ".ctor" is the name the managed runtime uses for an instance
    // constructor, so Construct is bound under it and not under its C++ name.
    RegisterManagedClass<InputField::SubmitEvent>(image, kInputFieldNamespace, "InputField/SubmitEvent")
        .Nested(field)
        .Flags(kSerializableClass)
        .Parent(Events::ScriptEvent<System::String*>::s_Class)
        .Method<&InputField::SubmitEvent::Construct>(".ctor");
    // Set up like SubmitEvent, with the same parent and flags, yet registered separately: each
    // event field names its own class, and stored data for m_OnValueChanged needs this one to be
    // created.
    RegisterManagedClass<InputField::OnChangeEvent>(image, kInputFieldNamespace, "InputField/OnChangeEvent")
        .Nested(field)
        .Flags(kSerializableClass)
        .Parent(Events::ScriptEvent<System::String*>::s_Class)
        .Method<&InputField::OnChangeEvent::Construct>(".ctor");
    // Deriving from MulticastDelegate makes this a delegate type to the runtime, and Invoke is the
    // method name by which delegates are called, so that string cannot be changed freely.
    RegisterManagedClass<InputField::OnValidateInput>(image, kInputFieldNamespace, "InputField/OnValidateInput")
        .Nested(field)
        .Parent(System::MulticastDelegate::s_Class)
        .Method<&InputField::OnValidateInput::Invoke>("Invoke", kPublicVirtual);

    using AppendText = void (InputField::*)(System::String*);
    using AppendCharacter = void (InputField::*)(char16_t);
    // Attribute applies to the field or method added just before it, so each one must stay
    // directly below its owner; a field inserted between m_Text and its attributes would take over
    // its older name, "mValue". The first twenty fields, down to m_ReadOnly, are stored with the
    // scene, and those from m_Keyboard on are transient. Their order follows the header. Both
    // Append overloads are registered under one name and told apart by parameter type, which is
    // why each is cast to choose the right function.
    ManagedClassBuilder(field)
        .Field(DEROZ_FIELD(InputField, m_TextComponent), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerText>)
        .Field(DEROZ_FIELD(InputField, m_Placeholder), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(InputField, m_ContentType), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(InputField, m_InputType), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerInputType>)
        .Field(DEROZ_FIELD(InputField, m_AsteriskChar), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerAsteriskChar>)
        .Field(DEROZ_FIELD(InputField, m_KeyboardType), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerKeyboardType>)
        .Field(DEROZ_FIELD(InputField, m_LineType), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(InputField, m_HideMobileInput), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerHideMobileInput>)
        .Field(DEROZ_FIELD(InputField, m_CharacterValidation), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerValidation>)
        .Field(DEROZ_FIELD(InputField, m_CharacterLimit), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerCharacterLimit>)
        .Field(DEROZ_FIELD(InputField, m_OnEndEdit), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerMOnSubmit>)
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerOnSubmit>)
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerEndEdit>)
        .Field(DEROZ_FIELD(InputField, m_OnValueChanged), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerOnValueChange>)
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerMOnValueChange>)
        .Field(DEROZ_FIELD(InputField, m_OnValidateInput), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerOnValidateInput>)
        .Field(DEROZ_FIELD(InputField, m_CaretColor), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(InputField, m_CustomCaretColor), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(InputField, m_SelectionColor), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerSelectionColor>)
        .Field(DEROZ_FIELD(InputField, m_Text), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, FormerField<kFormerValue>)
        .Field(DEROZ_FIELD(InputField, m_CaretBlinkRate), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(InputField, m_CaretWidth), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(InputField, m_ReadOnly), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(InputField, m_Keyboard), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, caretRectTrans), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, m_CursorVerts), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, m_InputTextCache), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_CachedInputRenderer), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, m_PreventFontCallback), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_Mesh), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, m_AllowInput), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_ShouldActivateNextUpdate), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_UpdateDrag), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_DragPositionOutOfBounds), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_CaretVisible), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, m_BlinkCoroutine), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_BlinkStartTime), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_DrawStart), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, m_DrawEnd), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, m_DragCoroutine), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_TextAtActivation), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_WasCanceled), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_HasDoneFocusTransition), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_CaretPosition), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, m_CaretSelectPosition), kTransientProtected)
        .Field(DEROZ_FIELD(InputField, m_ProcessingEvent), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_MarkGeometryAction), kTransientPrivate)
        .Field(DEROZ_FIELD(InputField, m_UpdateLabelAction), kTransientPrivate)
        .Method<&InputField::Construct>(".ctor", kProtected)
        .Method<&InputField::get_text>("get_text")
        .Method<&InputField::set_text>("set_text")
        .Method<&InputField::get_isFocused>("get_isFocused")
        .Method<&InputField::get_caretBlinkRate>("get_caretBlinkRate")
        .Method<&InputField::set_caretBlinkRate>("set_caretBlinkRate")
        .Method<&InputField::get_caretWidth>("get_caretWidth")
        .Method<&InputField::set_caretWidth>("set_caretWidth")
        .Method<&InputField::get_textComponent>("get_textComponent")
        .Method<&InputField::set_textComponent>("set_textComponent")
        .Method<&InputField::get_placeholder>("get_placeholder")
        .Method<&InputField::set_placeholder>("set_placeholder")
        .Method<&InputField::get_caretColor>("get_caretColor")
        .Method<&InputField::set_caretColor>("set_caretColor")
        .Method<&InputField::get_customCaretColor>("get_customCaretColor")
        .Method<&InputField::set_customCaretColor>("set_customCaretColor")
        .Method<&InputField::get_selectionColor>("get_selectionColor")
        .Method<&InputField::set_selectionColor>("set_selectionColor")
        .Method<&InputField::get_onEndEdit>("get_onEndEdit")
        .Method<&InputField::set_onEndEdit>("set_onEndEdit")
        .Method<&InputField::get_onValueChanged>("get_onValueChanged")
        .Method<&InputField::set_onValueChanged>("set_onValueChanged")
        .Method<&InputField::get_onValueChanged>("get_onValueChange")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kOnValueChangeObsolete>)
        .Method<&InputField::set_onValueChanged>("set_onValueChange")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kOnValueChangeObsolete>)
        .Method<&InputField::get_onValidateInput>("get_onValidateInput")
        .Method<&InputField::set_onValidateInput>("set_onValidateInput")
        .Method<&InputField::get_characterLimit>("get_characterLimit")
        .Method<&InputField::set_characterLimit>("set_characterLimit")
        .Method<&InputField::get_contentType>("get_contentType")
        .Method<&InputField::set_contentType>("set_contentType")
        .Method<&InputField::get_lineType>("get_lineType")
        .Method<&InputField::set_lineType>("set_lineType")
        .Method<&InputField::get_inputType>("get_inputType")
        .Method<&InputField::set_inputType>("set_inputType")
        .Method<&InputField::get_keyboardType>("get_keyboardType")
        .Method<&InputField::set_keyboardType>("set_keyboardType")
        .Method<&InputField::get_characterValidation>("get_characterValidation")
        .Method<&InputField::set_characterValidation>("set_characterValidation")
        .Method<&InputField::get_readOnly>("get_readOnly")
        .Method<&InputField::set_readOnly>("set_readOnly")
        .Method<&InputField::get_multiLine>("get_multiLine")
        .Method<&InputField::get_asteriskChar>("get_asteriskChar")
        .Method<&InputField::set_asteriskChar>("set_asteriskChar")
        .Method<&InputField::get_wasCanceled>("get_wasCanceled")
        .Method<&InputField::get_caretPosition>("get_caretPosition")
        .Method<&InputField::set_caretPosition>("set_caretPosition")
        .Method<&InputField::get_selectionAnchorPosition>("get_selectionAnchorPosition")
        .Method<&InputField::set_selectionAnchorPosition>("set_selectionAnchorPosition")
        .Method<&InputField::get_selectionFocusPosition>("get_selectionFocusPosition")
        .Method<&InputField::set_selectionFocusPosition>("set_selectionFocusPosition")
        .Method<&InputField::get_shouldHideMobileInput>("get_shouldHideMobileInput")
        .Method<&InputField::set_shouldHideMobileInput>("set_shouldHideMobileInput")
        .Method<&InputField::get_cachedInputTextGenerator>("get_cachedInputTextGenerator", kProtected)
        .Method<&InputField::get_mesh>("get_mesh", kProtected)
        .Method<&InputField::ActivateInputField>("ActivateInputField")
        .Method<&InputField::DeactivateInputField>("DeactivateInputField")
        .Method<&InputField::MoveTextStart>("MoveTextStart")
        .Method<&InputField::MoveTextEnd>("MoveTextEnd")
        .Method<&InputField::ForceLabelUpdate>("ForceLabelUpdate")
        .Method<&InputField::ProcessEvent>("ProcessEvent")
        .Method<&InputField::ScreenToLocal>("ScreenToLocal", kProtected)
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kScreenToLocalObsolete>)
        .Method<&InputField::KeyPressed>("KeyPressed", kProtected)
        .Method<&InputField::Validate>("Validate", kProtected)
        .Method<static_cast<AppendText>(&InputField::Append)>("Append", kProtectedVirtual)
        .Method<static_cast<AppendCharacter>(&InputField::Append)>("Append", kProtectedVirtual)
        .Method<&InputField::UpdateLabel>("UpdateLabel", kProtected)
        .Method<&InputField::MarkGeometryAsDirty>("MarkGeometryAsDirty", kMethodAttributePrivate)
        .Method<&InputField::SelectAll>("SelectAll", kProtected)
        .Method<&InputField::GetSelectedString>("GetSelectedString", kMethodAttributePrivate)
        .Method<&InputField::GetCharacterIndexFromPosition>("GetCharacterIndexFromPosition", kProtected)
        .Method<&InputField::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&InputField::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&InputField::OnPointerDown>("OnPointerDown", kPublicVirtual)
        .Method<&InputField::OnSelect>("OnSelect", kPublicVirtual)
        .Method<&InputField::OnDeselect>("OnDeselect", kPublicVirtual)
        .Method<&InputField::DoStateTransition>("DoStateTransition", kProtectedVirtual)
        .Method<&InputField::OnUpdateSelected>("OnUpdateSelected", kPublicVirtual)
        .Method<&InputField::OnBeginDrag>("OnBeginDrag", kPublicVirtual)
        .Method<&InputField::OnDrag>("OnDrag", kPublicVirtual)
        .Method<&InputField::OnEndDrag>("OnEndDrag", kPublicVirtual)
        .Method<&InputField::OnPointerClick>("OnPointerClick", kPublicVirtual)
        .Method<&InputField::OnSubmit>("OnSubmit", kPublicVirtual)
        .Method<&InputField::LateUpdate>("LateUpdate", kProtectedVirtual)
        .Method<&InputField::Rebuild>("Rebuild", kPublicVirtual)
        .Method<&InputField::LayoutComplete>("LayoutComplete", kPublicVirtual)
        .Method<&InputField::GraphicUpdateComplete>("GraphicUpdateComplete", kPublicVirtual);
}
