/*
 * Describes the selectable controls to the managed runtime: Selectable and its records, then
 * Button, Toggle, ToggleGroup, Slider and Scrollbar, with their nested enums and event classes.
 * RegisterSelectableClasses at the end is the entry point and runs one helper after another, the
 * base class ahead of the classes derived from it. A helper whose type has nested types creates
 * the outer class first, keeps its ManagedClass pointer, registers the nested types against that
 * pointer, then reopens the class with ManagedClassBuilder to add fields and methods. The flags
 * given here set the visibility a member has on the managed side, which can differ from its C++
 * access.
 */
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Canvas/CanvasGroup.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/Coroutine.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Scrollbar.h"
#include "Managed/UI/Controls/Selectable.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;
using namespace DerozEngine::UI::Registration;

// Passed with each class and value type registered below, nested ones included; a nested type is
// told apart by its "Outer/Inner" name and its Nested call.
constexpr char kSelectableNamespace[] = "DerozEngine.UI";

// The menu paths, tips and former names are named arrays because they are used as template
// arguments: a const char* template parameter accepts the address of an array with static storage,
// but not a string literal written in place.
constexpr char kSelectableMenu[] = "UI/Selectable";
constexpr char kButtonMenu[] = "UI/Button";
constexpr char kToggleMenu[] = "UI/Toggle";
// The group has a menu entry of its own because it is a separate component: it derives from
// UIBehaviour, not from Selectable as the other controls here do.
constexpr char kToggleGroupMenu[] = "UI/Toggle Group";
constexpr char kSliderMenu[] = "UI/Slider";
constexpr char kScrollbarMenu[] = "UI/Scrollbar";

// Tooltip for Selectable's m_Interactable. It concerns the control's own flag; IsInteractable also
// takes the canvas groups above the control into account, so the flag can be true while the
// control does not respond.
constexpr char kInteractableTip[] = "Can the Selectable be interacted with?";
constexpr char kIsOnTip[] = "Is the toggle currently on or off?";
// Holds the same words as Selectable::kIsPressedObsoleteText but is an array of its own, and this
// is the one handed to the obsolete attribute. A change of wording has to be made in both to keep
// them alike.
constexpr char kIsPressedObsolete[] = "Is Pressed no longer requires eventData";

// Names older scene data stored the fields under.
constexpr char kFormerNormalColor[] = "normalColor";
// The first of two earlier names for m_HighlightedColor; the other is kFormerSelectedColor.
constexpr char kFormerHighlightedColor[] = "highlightedColor";
// The looks are normal, highlighted, pressed and disabled, with none for selected, so a stored
// selected colour is taken up by the highlighted field. The selected sprite and the selected
// trigger below are mapped in the same way.
constexpr char kFormerSelectedColor[] = "m_SelectedColor";
constexpr char kFormerPressedColor[] = "pressedColor";
constexpr char kFormerDisabledColor[] = "disabledColor";
constexpr char kFormerFadeDuration[] = "fadeDuration";
// Attached to m_HighlightedSprite together with kFormerHighlightedSprite, so either stored name
// leads to that one field.
constexpr char kFormerSelectedSprite[] = "m_SelectedSprite";
constexpr char kFormerHighlightedSprite[] = "highlightedSprite";
constexpr char kFormerPressedSprite[] = "pressedSprite";
constexpr char kFormerDisabledSprite[] = "disabledSprite";
constexpr char kFormerNormalTrigger[] = "normalTrigger";
constexpr char kFormerHighlightedTrigger[] = "highlightedTrigger";
// Attached to m_HighlightedTrigger together with kFormerHighlightedTrigger.
constexpr char kFormerSelectedTrigger[] = "m_SelectedTrigger";
constexpr char kFormerPressedTrigger[] = "pressedTrigger";
constexpr char kFormerDisabledTrigger[] = "disabledTrigger";
// The earlier names of Navigation's five fields start here: the mode and the four explicit
// neighbours. Each is the present field name without the m_ prefix and with a small first letter,
// so m_SelectOnUp was selectOnUp.
constexpr char kFormerMode[] = "mode";
constexpr char kFormerSelectOnUp[] = "selectOnUp";
constexpr char kFormerSelectOnDown[] = "selectOnDown";
constexpr char kFormerSelectOnLeft[] = "selectOnLeft";
constexpr char kFormerSelectOnRight[] = "selectOnRight";
// The earlier names of Selectable's own fields start here. The m_Interactable field has no entry,
// as it is registered without a former name.
constexpr char kFormerNavigation[] = "navigation";
constexpr char kFormerTransition[] = "transition";
constexpr char kFormerColors[] = "colors";
constexpr char kFormerSpriteState[] = "spriteState";
constexpr char kFormerAnimationTriggers[] = "animationTriggers";
// The target graphic has two earlier names, one with the m_ prefix and one without. Both stay
// attached to m_TargetGraphic, since data saved under either spelling must still find the field.
constexpr char kFormerHighlightGraphic[] = "m_HighlightGraphic";
constexpr char kFormerHighlightGraphicPlain[] = "highlightGraphic";
// Belongs to Button's m_OnClick, the listeners saved with the button. Losing this name would cut
// older buttons off from their stored click event.
constexpr char kFormerOnClick[] = "onClick";
// Belongs to Toggle's m_IsOn. Unlike most names in this group it is not a respelling of the
// present one, so the link between the two exists nowhere but in the registration.
constexpr char kFormerIsActive[] = "m_IsActive";

// Turns a former name into a factory without parameters. The attribute call takes a plain function
// pointer, which can carry no argument, so the name has to be part of the function itself.
// Former<kFormerMode>, for example, is the address of NewFormerlySerializedAs<kFormerMode>, and
// each name gets its own instance of the function.
template <const char* Name>
System::Object* (*const Former)() = &NewFormerlySerializedAs<Name>;

// Registers the three records that hold no reference to Selectable. Navigation is declared beside
// them in the header but is left to RegisterSelectable, because its neighbour fields point at
// Selectable and its nested enum needs an outer class. In these chains an attribute line goes with
// the field or method line above it, so move the two together.
void RegisterSelectableRecords(ManagedImage* image)
{
    // A value type, since Selectable stores it inline and its accessors pass it by value. The
    // fields follow the struct's declaration order. GetHashCode is an ordinary C++ function but is
    // flagged virtual, because on the managed side it overrides the one of the root object;
    // op_Equality and op_Inequality are the names under which .NET looks up the == and !=
    // operators. The colour multiplier has no former name, while the highlighted colour has two.
    RegisterManagedValueType<ColorBlock>(image, kSelectableNamespace, "ColorBlock")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(ColorBlock, m_NormalColor), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerNormalColor>)
        .Field(DEROZ_FIELD(ColorBlock, m_HighlightedColor), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerHighlightedColor>)
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerSelectedColor>)
        .Field(DEROZ_FIELD(ColorBlock, m_PressedColor), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerPressedColor>)
        .Field(DEROZ_FIELD(ColorBlock, m_DisabledColor), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerDisabledColor>)
        .Field(DEROZ_FIELD(ColorBlock, m_ColorMultiplier), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(ColorBlock, m_FadeDuration), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerFadeDuration>)
        .Method<&ColorBlock::get_normalColor>("get_normalColor")
        .Method<&ColorBlock::set_normalColor>("set_normalColor")
        .Method<&ColorBlock::get_highlightedColor>("get_highlightedColor")
        .Method<&ColorBlock::set_highlightedColor>("set_highlightedColor")
        .Method<&ColorBlock::get_pressedColor>("get_pressedColor")
        .Method<&ColorBlock::set_pressedColor>("set_pressedColor")
        .Method<&ColorBlock::get_disabledColor>("get_disabledColor")
        .Method<&ColorBlock::set_disabledColor>("set_disabledColor")
        .Method<&ColorBlock::get_colorMultiplier>("get_colorMultiplier")
        .Method<&ColorBlock::set_colorMultiplier>("set_colorMultiplier")
        .Method<&ColorBlock::get_fadeDuration>("get_fadeDuration")
        .Method<&ColorBlock::set_fadeDuration>("set_fadeDuration")
        .Method<&ColorBlock::get_defaultColorBlock>("get_defaultColorBlock", kPublicStatic)
        .Method<static_cast<bool (ColorBlock::*)(const ColorBlock&) const>(&ColorBlock::Equals)>("Equals")
        .Method<&ColorBlock::GetHashCode>("GetHashCode", kPublicVirtual)
        .Method<&ColorBlock::op_Equality>("op_Equality", kPublicStatic)
        .Method<&ColorBlock::op_Inequality>("op_Inequality", kPublicStatic);

    // Holds three sprites for four looks: the normal look has no field here. The fields are object
    // references inside a value type, so copying the record copies the references and not the
    // sprites.
    RegisterManagedValueType<SpriteState>(image, kSelectableNamespace, "SpriteState")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(SpriteState, m_HighlightedSprite), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerSelectedSprite>)
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerHighlightedSprite>)
        .Field(DEROZ_FIELD(SpriteState, m_PressedSprite), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerPressedSprite>)
        .Field(DEROZ_FIELD(SpriteState, m_DisabledSprite), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerDisabledSprite>)
        .Method<&SpriteState::get_highlightedSprite>("get_highlightedSprite")
        .Method<&SpriteState::set_highlightedSprite>("set_highlightedSprite")
        .Method<&SpriteState::get_pressedSprite>("get_pressedSprite")
        .Method<&SpriteState::set_pressedSprite>("set_pressedSprite")
        .Method<&SpriteState::get_disabledSprite>("get_disabledSprite")
        .Method<&SpriteState::set_disabledSprite>("set_disabledSprite")
        .Method<&SpriteState::Equals>("Equals");

    // Registered as a class, unlike the two records above: Selectable keeps a pointer to it, so
    // two holders of the same pointer share one set of names and a change through one shows in the
    // other. Being a class it also needs its constructor, which gives one default name per look
    // and is registered under the .NET name ".ctor".
    RegisterManagedClass<AnimationTriggers>(image, kSelectableNamespace, "AnimationTriggers")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(AnimationTriggers, m_NormalTrigger), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerNormalTrigger>)
        .Field(DEROZ_FIELD(AnimationTriggers, m_HighlightedTrigger), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerHighlightedTrigger>)
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerSelectedTrigger>)
        .Field(DEROZ_FIELD(AnimationTriggers, m_PressedTrigger), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerPressedTrigger>)
        .Field(DEROZ_FIELD(AnimationTriggers, m_DisabledTrigger), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerDisabledTrigger>)
        .Method<&AnimationTriggers::Construct>(".ctor")
        .Method<&AnimationTriggers::get_normalTrigger>("get_normalTrigger")
        .Method<&AnimationTriggers::set_normalTrigger>("set_normalTrigger")
        .Method<&AnimationTriggers::get_highlightedTrigger>("get_highlightedTrigger")
        .Method<&AnimationTriggers::set_highlightedTrigger>("set_highlightedTrigger")
        .Method<&AnimationTriggers::get_pressedTrigger>("get_pressedTrigger")
        .Method<&AnimationTriggers::set_pressedTrigger>("set_pressedTrigger")
        .Method<&AnimationTriggers::get_disabledTrigger>("get_disabledTrigger")
        .Method<&AnimationTriggers::set_disabledTrigger>("set_disabledTrigger");
}

// Selectable and Navigation refer to each other: Selectable stores a Navigation by value, and
// Navigation has four Selectable pointers. The order here unties that knot. First the bare
// Selectable class is created, then its enums, then Navigation in full, then the two list types,
// and last the members of Selectable, by which time the types of its own fields from this group
// are known.
void RegisterSelectable(ManagedImage* image)
{
    using IsPressedForm = bool (Selectable::*)();
    using IsPressedObsoleteForm = bool (Selectable::*)(EventSystems::BaseEventData*);
    // Creates the class with its parent, menu entry and interfaces but without members, and keeps
    // the pointer for the nested types and for the later reopening. The parent and the interfaces
    // are named through their s_Class and are not registered here, so their registration has to
    // come before this call. The seven interfaces match the seven event handlers the C++ class
    // implements.
    ManagedClass* const selectable =
        RegisterManagedClass<Selectable>(image, kSelectableNamespace, "Selectable")
            .Parent(EventSystems::UIBehaviour::s_Class)
            .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kSelectableMenu, 70>)
            .Interface(EventSystems::IMoveHandler::s_Class)
            .Interface(EventSystems::IPointerDownHandler::s_Class)
            .Interface(EventSystems::IPointerUpHandler::s_Class)
            .Interface(EventSystems::IPointerEnterHandler::s_Class)
            .Interface(EventSystems::IPointerExitHandler::s_Class)
            .Interface(EventSystems::ISelectHandler::s_Class)
            .Interface(EventSystems::IDeselectHandler::s_Class)
            .Get();
    // Type of the m_Transition field, registered before the fields are described. It chooses
    // between no effect, a colour tint, a sprite swap and an animator trigger.
    RegisterManagedValueType<Selectable::Transition>(image, kSelectableNamespace, "Selectable/Transition")
        .Nested(selectable);
    // Type of m_CurrentSelectionState and of the first parameter of DoStateTransition, both of
    // which are described further down.
    RegisterManagedValueType<Selectable::SelectionState>(image, kSelectableNamespace, "Selectable/SelectionState")
        .Nested(selectable);

    // Built in two steps like Selectable itself: the nested Mode needs the outer class pointer,
    // and the m_Mode field needs Mode, so the class comes first, the enum second and the fields
    // last.
    ManagedClass* const navigation =
        RegisterManagedValueType<Navigation>(image, kSelectableNamespace, "Navigation").Flags(kSerializableClass).Get();
    // The modes work as bits. Automatic is 3, which is Horizontal 1 plus Vertical 2, so HasBit
    // finds both axes in it. Explicit is 4 and shares neither bit: 4 & 1 and 4 & 2 are both 0, so
    // a test for an axis fails and the explicit mode has to be checked by itself.
    RegisterManagedValueType<Navigation::Mode>(image, kSelectableNamespace, "Navigation/Mode").Nested(navigation);
    // Reopens the class created above to add its members. The mode and all four neighbours are
    // serialized, so neighbours set by hand are stored whatever the mode is. The Equals registered
    // here takes another Navigation and compares the neighbours under the engine's object
    // equality.
    ManagedClassBuilder(navigation)
        .Field(DEROZ_FIELD(Navigation, m_Mode), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerMode>)
        .Field(DEROZ_FIELD(Navigation, m_SelectOnUp), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerSelectOnUp>)
        .Field(DEROZ_FIELD(Navigation, m_SelectOnDown), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerSelectOnDown>)
        .Field(DEROZ_FIELD(Navigation, m_SelectOnLeft), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerSelectOnLeft>)
        .Field(DEROZ_FIELD(Navigation, m_SelectOnRight), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerSelectOnRight>)
        .Method<&Navigation::get_mode>("get_mode")
        .Method<&Navigation::set_mode>("set_mode")
        .Method<&Navigation::get_selectOnUp>("get_selectOnUp")
        .Method<&Navigation::set_selectOnUp>("set_selectOnUp")
        .Method<&Navigation::get_selectOnDown>("get_selectOnDown")
        .Method<&Navigation::set_selectOnDown>("set_selectOnDown")
        .Method<&Navigation::get_selectOnLeft>("get_selectOnLeft")
        .Method<&Navigation::set_selectOnLeft>("set_selectOnLeft")
        .Method<&Navigation::get_selectOnRight>("get_selectOnRight")
        .Method<&Navigation::set_selectOnRight>("set_selectOnRight")
        .Method<&Navigation::get_defaultNavigation>("get_defaultNavigation", kPublicStatic)
        .Method<&Navigation::Equals>("Equals");

    // Element type of the static s_List. Selectable already exists as a class at this point, and
    // the list instance is in place before TypeOf names it in the chain below.
    RegisterUIListInstance<Selectable*>();
    // Used by m_CanvasGroupCache, a transient field of Selectable.
    RegisterUIListInstance<CanvasGroup*>();
    // Adds the members to the class created at the top. For s_List the address of the static
    // pointer is given, not its present value, so a list assigned later is seen too. Fields up to
    // m_TargetGraphic are serialized settings; the rest, such as the pointer flags and the current
    // state, are transient and belong to the running control. Many methods are public in C++ yet
    // flagged protected or private for managed code. IsPressed has two overloads, so a cast must
    // pick each one; both share a managed name, and the obsolete attribute follows the one taking
    // event data.
    ManagedClassBuilder(selectable)
        .StaticField("s_List", &Selectable::s_List, TypeOf<Selectable::SelectableList*>(), kPrivateStaticField)
        .Field(DEROZ_FIELD(Selectable, m_Navigation), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerNavigation>)
        .Field(DEROZ_FIELD(Selectable, m_Transition), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerTransition>)
        .Field(DEROZ_FIELD(Selectable, m_Colors), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerColors>)
        .Field(DEROZ_FIELD(Selectable, m_SpriteState), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerSpriteState>)
        .Field(DEROZ_FIELD(Selectable, m_AnimationTriggers), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerAnimationTriggers>)
        .Field(DEROZ_FIELD(Selectable, m_Interactable), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kInteractableTip>)
        .Field(DEROZ_FIELD(Selectable, m_TargetGraphic), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerHighlightGraphic>)
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerHighlightGraphicPlain>)
        .Field(DEROZ_FIELD(Selectable, m_GroupsAllowInteraction), kTransientPrivate)
        .Field(DEROZ_FIELD(Selectable, m_CurrentSelectionState), kTransientPrivate)
        .Field(DEROZ_FIELD(Selectable, m_CanvasGroupCache), kTransientPrivate)
        .Field(DEROZ_FIELD(Selectable, m_IsPointerInside), kTransientPrivate)
        .Field(DEROZ_FIELD(Selectable, m_IsPointerDown), kTransientPrivate)
        .Field(DEROZ_FIELD(Selectable, m_HasSelection), kTransientPrivate)
        .Method<&Selectable::Construct>(".ctor", kProtected)
        .Method<&Selectable::get_allSelectables>("get_allSelectables", kPublicStatic)
        .Method<&Selectable::get_navigation>("get_navigation")
        .Method<&Selectable::set_navigation>("set_navigation")
        .Method<&Selectable::get_transition>("get_transition")
        .Method<&Selectable::set_transition>("set_transition")
        .Method<&Selectable::get_colors>("get_colors")
        .Method<&Selectable::set_colors>("set_colors")
        .Method<&Selectable::get_spriteState>("get_spriteState")
        .Method<&Selectable::set_spriteState>("set_spriteState")
        .Method<&Selectable::get_animationTriggers>("get_animationTriggers")
        .Method<&Selectable::set_animationTriggers>("set_animationTriggers")
        .Method<&Selectable::get_targetGraphic>("get_targetGraphic")
        .Method<&Selectable::set_targetGraphic>("set_targetGraphic")
        .Method<&Selectable::get_interactable>("get_interactable")
        .Method<&Selectable::set_interactable>("set_interactable")
        .Method<&Selectable::get_isPointerInside>("get_isPointerInside", kProtected)
        .Method<&Selectable::set_isPointerInside>("set_isPointerInside", kProtected)
        .Method<&Selectable::get_isPointerDown>("get_isPointerDown", kProtected)
        .Method<&Selectable::set_isPointerDown>("set_isPointerDown", kProtected)
        .Method<&Selectable::get_hasSelection>("get_hasSelection", kProtected)
        .Method<&Selectable::set_hasSelection>("set_hasSelection", kProtected)
        .Method<&Selectable::get_image>("get_image")
        .Method<&Selectable::set_image>("set_image")
        .Method<&Selectable::get_animator>("get_animator")
        .Method<&Selectable::get_currentSelectionState>("get_currentSelectionState", kProtected)
        .Method<&Selectable::Awake>("Awake", kProtectedVirtual)
        .Method<&Selectable::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&Selectable::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&Selectable::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtectedVirtual)
        .Method<&Selectable::OnCanvasGroupChanged>("OnCanvasGroupChanged", kProtectedVirtual)
        .Method<&Selectable::OnMove>("OnMove", kPublicVirtual)
        .Method<&Selectable::OnPointerDown>("OnPointerDown", kPublicVirtual)
        .Method<&Selectable::OnPointerUp>("OnPointerUp", kPublicVirtual)
        .Method<&Selectable::OnPointerEnter>("OnPointerEnter", kPublicVirtual)
        .Method<&Selectable::OnPointerExit>("OnPointerExit", kPublicVirtual)
        .Method<&Selectable::OnSelect>("OnSelect", kPublicVirtual)
        .Method<&Selectable::OnDeselect>("OnDeselect", kPublicVirtual)
        .Method<&Selectable::IsInteractable>("IsInteractable", kPublicVirtual)
        .Method<&Selectable::InstantClearState>("InstantClearState", kProtectedVirtual)
        .Method<&Selectable::DoStateTransition>("DoStateTransition", kProtectedVirtual)
        .Method<&Selectable::FindSelectableOnLeft>("FindSelectableOnLeft", kPublicVirtual)
        .Method<&Selectable::FindSelectableOnRight>("FindSelectableOnRight", kPublicVirtual)
        .Method<&Selectable::FindSelectableOnUp>("FindSelectableOnUp", kPublicVirtual)
        .Method<&Selectable::FindSelectableOnDown>("FindSelectableOnDown", kPublicVirtual)
        .Method<&Selectable::Select>("Select", kPublicVirtual)
        .Method<&Selectable::FindSelectable>("FindSelectable")
        .Method<&Selectable::GetPointOnRectEdge>("GetPointOnRectEdge", kPrivateStatic)
        .Method<static_cast<IsPressedForm>(&Selectable::IsPressed)>("IsPressed", kProtected)
        .Method<static_cast<IsPressedObsoleteForm>(&Selectable::IsPressed)>("IsPressed", kProtected)
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kIsPressedObsolete>)
        .Method<&Selectable::IsHighlighted>("IsHighlighted", kProtected)
        .Method<&Selectable::UpdateSelectionState>("UpdateSelectionState", kProtected)
        .Method<&Selectable::EvaluateAndTransitionToSelectionState>("EvaluateAndTransitionToSelectionState",
                                                                    kMethodAttributePrivate);
}

// Shows the pattern the remaining controls follow: outer class, nested types, then members. It
// needs RegisterSelectable to have run, since the parent is taken from Selectable::s_Class.
void RegisterButton(ManagedImage* image)
{
    // Lists just the two interfaces that Button adds, for clicks and for submit. The pointer, move
    // and selection handlers come with the Selectable parent and are not repeated.
    ManagedClass* const button = RegisterManagedClass<Button>(image, kSelectableNamespace, "Button")
                                     .Parent(Selectable::s_Class)
                                     .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kButtonMenu, 30>)
                                     .Interface(EventSystems::IPointerClickHandler::s_Class)
                                     .Interface(EventSystems::ISubmitHandler::s_Class)
                                     .Get();
    // The click event carries no value, so its parent is ScriptEvent with an empty argument list,
    // where the toggle's event uses bool and the slider's and scrollbar's use float. That parent
    // instance must be registered beforehand. The serializable flag is on the event class because
    // m_OnClick stores one with the button.
    RegisterManagedClass<Button::ButtonClickedEvent>(image, kSelectableNamespace, "Button/ButtonClickedEvent")
        .Nested(button)
        .Flags(kSerializableClass)
        .Parent(Events::ScriptEvent<>::s_Class)
        .Method<&Button::ButtonClickedEvent::Construct>(".ctor");
    // The event is the one field Button adds; colours, sprites, navigation and the rest are
    // registered once, on Selectable. OnPointerClick and OnSubmit are flagged public virtual, and
    // they answer the two interfaces listed above.
    ManagedClassBuilder(button)
        .Field(DEROZ_FIELD(Button, m_OnClick), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerOnClick>)
        .Method<&Button::Construct>(".ctor", kProtected)
        .Method<&Button::get_onClick>("get_onClick")
        .Method<&Button::set_onClick>("set_onClick")
        .Method<&Button::OnPointerClick>("OnPointerClick", kPublicVirtual)
        .Method<&Button::OnSubmit>("OnSubmit", kPublicVirtual);
}

// Registers Toggle and ToggleGroup together because each refers to the other: a toggle has an
// m_Group field and the group keeps its toggles in m_Toggles. Toggle is created bare, the group is
// registered in full, and then Toggle's members are added.
void RegisterToggles(ManagedImage* image)
{
    // Besides click and submit, a toggle is a canvas element; Rebuild, LayoutComplete and
    // GraphicUpdateComplete in the member list below go with that interface. Button has neither
    // the interface nor those methods.
    ManagedClass* const toggle = RegisterManagedClass<Toggle>(image, kSelectableNamespace, "Toggle")
                                     .Parent(Selectable::s_Class)
                                     .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kToggleMenu, 31>)
                                     .Interface(EventSystems::IPointerClickHandler::s_Class)
                                     .Interface(EventSystems::ISubmitHandler::s_Class)
                                     .Interface(ICanvasElement::s_Class)
                                     .Get();
    // Type of the public toggleTransition field. It is separate from Selectable::Transition, which
    // a toggle also has through its parent.
    RegisterManagedValueType<Toggle::ToggleTransition>(image, kSelectableNamespace, "Toggle/ToggleTransition")
        .Nested(toggle);
    // Derives from the one-argument event with bool, the type of m_IsOn, so a listener is handed
    // an on or off value rather than just a signal.
    RegisterManagedClass<Toggle::ToggleEvent>(image, kSelectableNamespace, "Toggle/ToggleEvent")
        .Nested(toggle)
        .Flags(kSerializableClass)
        .Parent(Events::ScriptEvent<bool>::s_Class)
        .Method<&Toggle::ToggleEvent::Construct>(".ctor");

    // Must come between the Toggle class and the group: the element type has to exist first, and
    // the group's m_Toggles field uses the list.
    RegisterUIListInstance<Toggle*>();
    // The group has no nested types, so it is described in a single chain and needs no reopening;
    // its pointer is kept but not used afterwards, which the void cast below makes explicit to the
    // compiler. Only m_AllowSwitchOff is serialized. The list of toggles is transient, so
    // membership is not stored with the group and is built up at run time through RegisterToggle
    // and UnregisterToggle.
    ManagedClass* const group = RegisterManagedClass<ToggleGroup>(image, kSelectableNamespace, "ToggleGroup")
                                    .Parent(EventSystems::UIBehaviour::s_Class)
                                    .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kToggleGroupMenu, 32>)
                                    .Field(DEROZ_FIELD(ToggleGroup, m_AllowSwitchOff), kSerializedPrivate)
                                    .Attribute<SerializeField>()
                                    .Field(DEROZ_FIELD(ToggleGroup, m_Toggles), kTransientPrivate)
                                    .Method<&ToggleGroup::Construct>(".ctor", kProtected)
                                    .Method<&ToggleGroup::get_allowSwitchOff>("get_allowSwitchOff")
                                    .Method<&ToggleGroup::set_allowSwitchOff>("set_allowSwitchOff")
                                    .Method<&ToggleGroup::RegisterToggle>("RegisterToggle")
                                    .Method<&ToggleGroup::UnregisterToggle>("UnregisterToggle")
                                    .Method<&ToggleGroup::NotifyToggleOn>("NotifyToggleOn")
                                    .Method<&ToggleGroup::AnyTogglesOn>("AnyTogglesOn")
                                    .Method<&ToggleGroup::SetAllTogglesOff>("SetAllTogglesOff")
                                    .Get();
    (void)group;

    using SetForm = void (Toggle::*)(bool, bool);
    using SetOneForm = void (Toggle::*)(bool);
    // Three fields, toggleTransition, graphic and onValueChanged, are given no flags and take the
    // builder's default; they are also the ones without the m_ prefix and without SerializeField.
    // Both overloads of Set are registered as private, each picked by a cast, since the bare name
    // would be ambiguous. OnEnable, OnDisable and OnDidApplyAnimationProperties are registered
    // again although Selectable has them, because Toggle has its own versions.
    ManagedClassBuilder(toggle)
        .Field(DEROZ_FIELD(Toggle, toggleTransition))
        .Field(DEROZ_FIELD(Toggle, graphic))
        .Field(DEROZ_FIELD(Toggle, m_Group), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Toggle, onValueChanged))
        .Field(DEROZ_FIELD(Toggle, m_IsOn), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, Former<kFormerIsActive>)
        .Attribute(TooltipAttribute::s_Class, &NewTooltip<kIsOnTip>)
        .Method<&Toggle::Construct>(".ctor", kProtected)
        .Method<&Toggle::get_group>("get_group")
        .Method<&Toggle::set_group>("set_group")
        .Method<&Toggle::get_isOn>("get_isOn")
        .Method<&Toggle::set_isOn>("set_isOn")
        .Method<static_cast<SetOneForm>(&Toggle::Set)>("Set", kMethodAttributePrivate)
        .Method<static_cast<SetForm>(&Toggle::Set)>("Set", kMethodAttributePrivate)
        .Method<&Toggle::Rebuild>("Rebuild", kPublicVirtual)
        .Method<&Toggle::LayoutComplete>("LayoutComplete", kPublicVirtual)
        .Method<&Toggle::GraphicUpdateComplete>("GraphicUpdateComplete", kPublicVirtual)
        .Method<&Toggle::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&Toggle::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&Toggle::Start>("Start", kProtectedVirtual)
        .Method<&Toggle::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtectedVirtual)
        .Method<&Toggle::OnPointerClick>("OnPointerClick", kPublicVirtual)
        .Method<&Toggle::OnSubmit>("OnSubmit", kPublicVirtual);
}

// Follows the same order as the toggle: bare class, nested enum and event, then members. No list
// instance is needed, as none of the slider's fields is a list of a type from this group.
void RegisterSlider(ManagedImage* image)
{
    // Adds drag handling to what Selectable offers: OnDrag and OnInitializePotentialDrag below
    // answer the two drag interfaces. Begin-drag is not among them; the scrollbar is the control
    // here that lists it.
    ManagedClass* const slider = RegisterManagedClass<Slider>(image, kSelectableNamespace, "Slider")
                                     .Parent(Selectable::s_Class)
                                     .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kSliderMenu, 33>)
                                     .Interface(EventSystems::IDragHandler::s_Class)
                                     .Interface(EventSystems::IInitializePotentialDragHandler::s_Class)
                                     .Interface(ICanvasElement::s_Class)
                                     .Get();
    // Type of the m_Direction field. Scrollbar has a Direction enum of its own, so the two are
    // separate managed types, kept apart by the outer name in "Slider/Direction" and
    // "Scrollbar/Direction".
    RegisterManagedValueType<Slider::Direction>(image, kSelectableNamespace, "Slider/Direction").Nested(slider);
    // Raised with a float, the slider's value; the scrollbar's ScrollEvent has the same
    // ScriptEvent<float> parent but is a different class, so one cannot be assigned to the other.
    RegisterManagedClass<Slider::SliderEvent>(image, kSelectableNamespace, "Slider/SliderEvent")
        .Nested(slider)
        .Flags(kSerializableClass)
        .Parent(Events::ScriptEvent<float>::s_Class)
        .Method<&Slider::SliderEvent::Construct>(".ctor");
    using SetForm = void (Slider::*)(float, bool);
    // The value is more open to subclasses than in Scrollbar: m_Value has family access, which is
    // protected in C# terms, and get_value, set_value and Set are virtual. Serialized fields are
    // the settings; the image, transforms, container rectangles, offset and tracker are transient,
    // so code that runs after loading has to fill them again before it uses them. OnMove and the
    // four FindSelectable methods are listed as the slider's own, so they take the place of
    // Selectable's versions when called virtually.
    ManagedClassBuilder(slider)
        .Field(DEROZ_FIELD(Slider, m_FillRect), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Slider, m_HandleRect), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Slider, m_Direction), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Slider, m_MinValue), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Slider, m_MaxValue), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Slider, m_WholeNumbers), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Slider, m_Value), kFieldAttributeFamily)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Slider, m_OnValueChanged), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Slider, m_FillImage), kTransientPrivate)
        .Field(DEROZ_FIELD(Slider, m_FillTransform), kTransientPrivate)
        .Field(DEROZ_FIELD(Slider, m_FillContainerRect), kTransientPrivate)
        .Field(DEROZ_FIELD(Slider, m_HandleTransform), kTransientPrivate)
        .Field(DEROZ_FIELD(Slider, m_HandleContainerRect), kTransientPrivate)
        .Field(DEROZ_FIELD(Slider, m_Offset), kTransientPrivate)
        .Field(DEROZ_FIELD(Slider, m_Tracker), kTransientPrivate)
        .Method<&Slider::Construct>(".ctor", kProtected)
        .Method<&Slider::get_fillRect>("get_fillRect")
        .Method<&Slider::set_fillRect>("set_fillRect")
        .Method<&Slider::get_handleRect>("get_handleRect")
        .Method<&Slider::set_handleRect>("set_handleRect")
        .Method<&Slider::get_direction>("get_direction")
        .Method<&Slider::set_direction>("set_direction")
        .Method<&Slider::get_minValue>("get_minValue")
        .Method<&Slider::set_minValue>("set_minValue")
        .Method<&Slider::get_maxValue>("get_maxValue")
        .Method<&Slider::set_maxValue>("set_maxValue")
        .Method<&Slider::get_wholeNumbers>("get_wholeNumbers")
        .Method<&Slider::set_wholeNumbers>("set_wholeNumbers")
        .Method<&Slider::get_value>("get_value", kPublicVirtual)
        .Method<&Slider::set_value>("set_value", kPublicVirtual)
        .Method<static_cast<SetForm>(&Slider::Set)>("Set", kProtectedVirtual)
        .Method<&Slider::get_normalizedValue>("get_normalizedValue")
        .Method<&Slider::set_normalizedValue>("set_normalizedValue")
        .Method<&Slider::get_onValueChanged>("get_onValueChanged")
        .Method<&Slider::set_onValueChanged>("set_onValueChanged")
        .Method<&Slider::get_stepSize>("get_stepSize", kMethodAttributePrivate)
        .Method<&Slider::Rebuild>("Rebuild", kPublicVirtual)
        .Method<&Slider::LayoutComplete>("LayoutComplete", kPublicVirtual)
        .Method<&Slider::GraphicUpdateComplete>("GraphicUpdateComplete", kPublicVirtual)
        .Method<&Slider::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&Slider::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&Slider::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtectedVirtual)
        .Method<&Slider::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kProtectedVirtual)
        .Method<&Slider::OnPointerDown>("OnPointerDown", kPublicVirtual)
        .Method<&Slider::OnDrag>("OnDrag", kPublicVirtual)
        .Method<&Slider::OnMove>("OnMove", kPublicVirtual)
        .Method<&Slider::FindSelectableOnLeft>("FindSelectableOnLeft", kPublicVirtual)
        .Method<&Slider::FindSelectableOnRight>("FindSelectableOnRight", kPublicVirtual)
        .Method<&Slider::FindSelectableOnUp>("FindSelectableOnUp", kPublicVirtual)
        .Method<&Slider::FindSelectableOnDown>("FindSelectableOnDown", kPublicVirtual)
        .Method<&Slider::OnInitializePotentialDrag>("OnInitializePotentialDrag", kPublicVirtual)
        .Method<&Slider::SetDirection>("SetDirection");
}

// The last control of the group, registered in the same steps as the slider. It depends on
// Selectable being registered but not on the slider, even though much of their member lists looks
// alike.
void RegisterScrollbar(ManagedImage* image)
{
    // Takes one interface more than the slider, the begin-drag handler, which OnBeginDrag in the
    // member list answers. OnPointerUp is listed there too, but its interface is not repeated here
    // because Selectable already declares it.
    ManagedClass* const scrollbar =
        RegisterManagedClass<Scrollbar>(image, kSelectableNamespace, "Scrollbar")
            .Parent(Selectable::s_Class)
            .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kScrollbarMenu, 34>)
            .Interface(EventSystems::IBeginDragHandler::s_Class)
            .Interface(EventSystems::IDragHandler::s_Class)
            .Interface(EventSystems::IInitializePotentialDragHandler::s_Class)
            .Interface(ICanvasElement::s_Class)
            .Get();
    // Registered before the m_Direction field and the get_direction, set_direction and
    // SetDirection methods are described.
    RegisterManagedValueType<Scrollbar::Direction>(image, kSelectableNamespace, "Scrollbar/Direction")
        .Nested(scrollbar);
    // Serializable because m_OnValueChanged, a serialized field below, holds one; its constructor
    // is registered so that managed code can create the event as well.
    RegisterManagedClass<Scrollbar::ScrollEvent>(image, kSelectableNamespace, "Scrollbar/ScrollEvent")
        .Nested(scrollbar)
        .Flags(kSerializableClass)
        .Parent(Events::ScriptEvent<float>::s_Class)
        .Method<&Scrollbar::ScrollEvent::Construct>(".ctor");
    using SetForm = void (Scrollbar::*)(float, bool);
    // Here m_Value is private and its accessors and Set are not virtual, so a managed subclass
    // cannot override how the value is set, as it can with the slider. The size and the number of
    // steps are stored along with the value. The transient fields include m_PointerDownRepeat and
    // isPointerDownAndNotDragging, which describe a press in progress and would mean nothing in
    // saved data; the second has no prefix, and its name must be kept exactly as the C++ field is
    // spelled.
    ManagedClassBuilder(scrollbar)
        .Field(DEROZ_FIELD(Scrollbar, m_HandleRect), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Scrollbar, m_Direction), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Scrollbar, m_Value), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Scrollbar, m_Size), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Scrollbar, m_NumberOfSteps), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Scrollbar, m_OnValueChanged), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Scrollbar, m_ContainerRect), kTransientPrivate)
        .Field(DEROZ_FIELD(Scrollbar, m_Offset), kTransientPrivate)
        .Field(DEROZ_FIELD(Scrollbar, m_Tracker), kTransientPrivate)
        .Field(DEROZ_FIELD(Scrollbar, m_PointerDownRepeat), kTransientPrivate)
        .Field(DEROZ_FIELD(Scrollbar, isPointerDownAndNotDragging), kTransientPrivate)
        .Method<&Scrollbar::Construct>(".ctor", kProtected)
        .Method<&Scrollbar::get_handleRect>("get_handleRect")
        .Method<&Scrollbar::set_handleRect>("set_handleRect")
        .Method<&Scrollbar::get_direction>("get_direction")
        .Method<&Scrollbar::set_direction>("set_direction")
        .Method<&Scrollbar::get_value>("get_value")
        .Method<&Scrollbar::set_value>("set_value")
        .Method<&Scrollbar::get_size>("get_size")
        .Method<&Scrollbar::set_size>("set_size")
        .Method<&Scrollbar::get_numberOfSteps>("get_numberOfSteps")
        .Method<&Scrollbar::set_numberOfSteps>("set_numberOfSteps")
        .Method<&Scrollbar::get_onValueChanged>("get_onValueChanged")
        .Method<&Scrollbar::set_onValueChanged>("set_onValueChanged")
        .Method<&Scrollbar::get_stepSize>("get_stepSize", kMethodAttributePrivate)
        .Method<static_cast<SetForm>(&Scrollbar::Set)>("Set", kMethodAttributePrivate)
        .Method<&Scrollbar::Rebuild>("Rebuild", kPublicVirtual)
        .Method<&Scrollbar::LayoutComplete>("LayoutComplete", kPublicVirtual)
        .Method<&Scrollbar::GraphicUpdateComplete>("GraphicUpdateComplete", kPublicVirtual)
        .Method<&Scrollbar::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&Scrollbar::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&Scrollbar::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kProtectedVirtual)
        .Method<&Scrollbar::OnBeginDrag>("OnBeginDrag", kPublicVirtual)
        .Method<&Scrollbar::OnDrag>("OnDrag", kPublicVirtual)
        .Method<&Scrollbar::OnPointerDown>("OnPointerDown", kPublicVirtual)
        .Method<&Scrollbar::OnPointerUp>("OnPointerUp", kPublicVirtual)
        .Method<&Scrollbar::OnMove>("OnMove", kPublicVirtual)
        .Method<&Scrollbar::FindSelectableOnLeft>("FindSelectableOnLeft", kPublicVirtual)
        .Method<&Scrollbar::FindSelectableOnRight>("FindSelectableOnRight", kPublicVirtual)
        .Method<&Scrollbar::FindSelectableOnUp>("FindSelectableOnUp", kPublicVirtual)
        .Method<&Scrollbar::FindSelectableOnDown>("FindSelectableOnDown", kPublicVirtual)
        .Method<&Scrollbar::OnInitializePotentialDrag>("OnInitializePotentialDrag", kPublicVirtual)
        .Method<&Scrollbar::SetDirection>("SetDirection");
}
} // namespace

// Entry point for the whole group; the helpers above are local to this unit and are reached
// through here. The base behaviours, handler interfaces, attribute classes and event parents that
// they refer to must already be registered when it is called. The image is passed on to every
// helper, so all types end up in the same one.
void RegisterSelectableClasses(ManagedImage* image)
{
    // Comes first because Selectable has fields of all three record types: m_Colors, m_SpriteState
    // and m_AnimationTriggers.
    RegisterSelectableRecords(image);
    // Has to precede the four calls below, which take Selectable::s_Class as the parent of their
    // controls. A new control derived from Selectable belongs after this line.
    RegisterSelectable(image);
    RegisterButton(image);
    // Covers the toggle group as well as the toggle. This call and its three neighbours do not use
    // each other's classes, so their order among themselves is free.
    RegisterToggles(image);
    RegisterSlider(image);
    RegisterScrollbar(image);
}
