/*
 * Describes the Dropdown control, its nested types and the DefaultControls factory to the managed
 * runtime, so that they can be looked up by namespace and name. One entry point at the end of the
 * file runs two helpers, one for each outer class. Both work in the same order: register the outer
 * class, keep the ManagedClass pointer that comes back, register the nested types against that
 * pointer, then open the outer class again with ManagedClassBuilder to add its members. The
 * helpers keep no state of their own; what they produce goes into the image passed in and the
 * class objects.
 */
#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Rendering/Sprite.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Managed/UI/Controls/Dropdown.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::UI;
using namespace DerozEngine::UI::Registration;

// Shared by both outer classes and their nested types. A nested type keeps this same namespace and
// shows its nesting in the name instead, as in "Dropdown/OptionData".
constexpr char kDropdownNamespace[] = "DerozEngine.UI";
// A named array rather than a literal at the point of use, because it serves as a template
// argument of NewComponentMenu and C++ does not accept a string literal there.
constexpr char kDropdownMenu[] = "UI/Dropdown";

// Works in two passes over the same class. The first gives Dropdown its identity, and the second,
// at the end, adds fields and methods once the nested types exist. The order matters because the
// Nested calls in between need the pointer from the first pass.
void RegisterDropdown(ManagedImage* image)
{
    // Sets just the parent, the menu attribute and the three handler interfaces. The matching
    // handler methods, OnPointerClick, OnSubmit and OnCancel, are added further down; a new
    // interface here needs its method registered there as well.
    ManagedClass* const dropdown = RegisterManagedClass<Dropdown>(image, kDropdownNamespace, "Dropdown")
                                       .Parent(Selectable::s_Class)
                                       .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kDropdownMenu, 35>)
                                       .Interface(EventSystems::IPointerClickHandler::s_Class)
                                       .Interface(EventSystems::ISubmitHandler::s_Class)
                                       .Interface(EventSystems::ICancelHandler::s_Class)
                                       .Get();

    using ConstructEmpty = void (Dropdown::OptionData::*)();
    using ConstructText = void (Dropdown::OptionData::*)(System::String*);
    using ConstructImage = void (Dropdown::OptionData::*)(Sprite*);
    using ConstructBoth = void (Dropdown::OptionData::*)(System::String*, Sprite*);
    // The four constructors share the managed name ".ctor" and differ in their parameters alone:
    // none, a text, a sprite, or both. Construct is overloaded in C++ too, so its address is
    // ambiguous without the static_cast to one exact signature. A fifth overload would need its
    // own alias and cast. Each SerializeField attribute stands directly after the private field it
    // goes with, so a field and its attribute should be moved together.
    RegisterManagedClass<Dropdown::OptionData>(image, kDropdownNamespace, "Dropdown/OptionData")
        .Nested(dropdown)
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(Dropdown::OptionData, m_Text), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown::OptionData, m_Image), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Method<static_cast<ConstructEmpty>(&Dropdown::OptionData::Construct)>(".ctor")
        .Method<static_cast<ConstructText>(&Dropdown::OptionData::Construct)>(".ctor")
        .Method<static_cast<ConstructImage>(&Dropdown::OptionData::Construct)>(".ctor")
        .Method<static_cast<ConstructBoth>(&Dropdown::OptionData::Construct)>(".ctor")
        .Method<&Dropdown::OptionData::get_text>("get_text")
        .Method<&Dropdown::OptionData::set_text>("set_text")
        .Method<&Dropdown::OptionData::get_image>("get_image")
        .Method<&Dropdown::OptionData::set_image>("set_image");
    // Registers the list type whose elements are OptionData pointers. It stands after the
    // registration of OptionData itself, so the element class is already known to the image at
    // this point.
    RegisterUIListInstance<Dropdown::OptionData*>();
    // A serializable wrapper around one private field. Code reaches the options through the
    // get_options and set_options pair, while serialization works on m_Options directly, so a
    // renamed field affects saved data and not callers.
    RegisterManagedClass<Dropdown::OptionDataList>(image, kDropdownNamespace, "Dropdown/OptionDataList")
        .Nested(dropdown)
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(Dropdown::OptionDataList, m_Options), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Method<&Dropdown::OptionDataList::Construct>(".ctor")
        .Method<&Dropdown::OptionDataList::get_options>("get_options")
        .Method<&Dropdown::OptionDataList::set_options>("set_options");
    // Adds nothing but a constructor of its own. Its behaviour comes from the parent, a
    // ScriptEvent instantiated for a single int32_t argument, so listeners receive one integer.
    // That exact instantiation has to be the parent, or the event's argument type would no longer
    // match.
    RegisterManagedClass<Dropdown::DropdownEvent>(image, kDropdownNamespace, "Dropdown/DropdownEvent")
        .Nested(dropdown)
        .Flags(kSerializableClass)
        .Parent(Events::ScriptEvent<int32_t>::s_Class)
        .Method<&Dropdown::DropdownEvent::Construct>(".ctor");
    // A component rather than plain data: it derives from UIBehaviour and carries no
    // kSerializableClass flag, unlike the option classes above. Its four private fields have a
    // getter and setter pair apiece. OnPointerEnter and OnCancel answer the two interfaces listed
    // at the top of the chain and are marked virtual, so interface and method entries belong
    // together when one of them changes.
    RegisterManagedClass<Dropdown::DropdownItem>(image, kDropdownNamespace, "Dropdown/DropdownItem")
        .Nested(dropdown)
        .Parent(EventSystems::UIBehaviour::s_Class)
        .Interface(EventSystems::IPointerEnterHandler::s_Class)
        .Interface(EventSystems::ICancelHandler::s_Class)
        .Field(DEROZ_FIELD(Dropdown::DropdownItem, m_Text), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown::DropdownItem, m_Image), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown::DropdownItem, m_RectTransform), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown::DropdownItem, m_Toggle), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Method<&Dropdown::DropdownItem::get_text>("get_text")
        .Method<&Dropdown::DropdownItem::set_text>("set_text")
        .Method<&Dropdown::DropdownItem::get_image>("get_image")
        .Method<&Dropdown::DropdownItem::set_image>("set_image")
        .Method<&Dropdown::DropdownItem::get_rectTransform>("get_rectTransform")
        .Method<&Dropdown::DropdownItem::set_rectTransform>("set_rectTransform")
        .Method<&Dropdown::DropdownItem::get_toggle>("get_toggle")
        .Method<&Dropdown::DropdownItem::set_toggle>("set_toggle")
        .Method<&Dropdown::DropdownItem::OnPointerEnter>("OnPointerEnter", kPublicVirtual)
        .Method<&Dropdown::DropdownItem::OnCancel>("OnCancel", kPublicVirtual);
    // The same step as for the options, this time for lists of DropdownItem pointers, and again
    // placed after the element class has been registered.
    RegisterUIListInstance<Dropdown::DropdownItem*>();
    // The managed name differs from the C++ name ItemSelection, so a lookup by name has to use the
    // string given here. The object pairs one Dropdown with one Toggle in public fields, which
    // gives OnToggle both of them without needing parameters for them.
    RegisterManagedClass<Dropdown::ItemSelection>(image, kDropdownNamespace, "Dropdown/<>c__DisplayClass")
        .Nested(dropdown)
        .Field(DEROZ_FIELD(Dropdown::ItemSelection, m_Dropdown), kFieldAttributePublic)
        .Field(DEROZ_FIELD(Dropdown::ItemSelection, m_Toggle), kFieldAttributePublic)
        .Method<&Dropdown::ItemSelection::OnToggle>("OnToggle");

    using AddOptionData = void (Dropdown::*)(Dropdown::OptionList*);
    using AddTexts = void (Dropdown::*)(System::Collections::Generic::List<System::String*>*);
    using AddSprites = void (Dropdown::*)(System::Collections::Generic::List<Sprite*>*);
    using FadeTo = void (Dropdown::*)(float, float);
    using FadeFromTo = void (Dropdown::*)(float, float, float);
    // Second pass over the class registered at the top. s_NoOptionData is given by address and
    // type because a static has one storage location, while the DEROZ_FIELD entries describe
    // members of an instance. Fields flagged kSerializedPrivate are saved with the component;
    // those flagged kTransientPrivate hold working state and are not. AddOptions has three
    // overloads and AlphaFadeList two, so they are cast like the constructors above. The Create
    // and Destroy methods are protected virtual, which lets a derived class replace how the list,
    // its items and the blocker are made and removed.
    ManagedClassBuilder(dropdown)
        .StaticField("s_NoOptionData", &Dropdown::s_NoOptionData, TypeOf<Dropdown::OptionData*>(), kPrivateStaticField)
        .Field(DEROZ_FIELD(Dropdown, m_Template), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown, m_CaptionText), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown, m_CaptionImage), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown, m_ItemText), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown, m_ItemImage), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown, m_Value), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown, m_Options), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown, m_OnValueChanged), kSerializedPrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Dropdown, m_Dropdown), kTransientPrivate)
        .Field(DEROZ_FIELD(Dropdown, m_Blocker), kTransientPrivate)
        .Field(DEROZ_FIELD(Dropdown, m_Items), kTransientPrivate)
        .Field(DEROZ_FIELD(Dropdown, m_AlphaTweenRunner), kTransientPrivate)
        .Field(DEROZ_FIELD(Dropdown, validTemplate), kTransientPrivate)
        .Method<&Dropdown::Construct>(".ctor", kProtected)
        .Method<&Dropdown::get_template>("get_template")
        .Method<&Dropdown::set_template>("set_template")
        .Method<&Dropdown::get_captionText>("get_captionText")
        .Method<&Dropdown::set_captionText>("set_captionText")
        .Method<&Dropdown::get_captionImage>("get_captionImage")
        .Method<&Dropdown::set_captionImage>("set_captionImage")
        .Method<&Dropdown::get_itemText>("get_itemText")
        .Method<&Dropdown::set_itemText>("set_itemText")
        .Method<&Dropdown::get_itemImage>("get_itemImage")
        .Method<&Dropdown::set_itemImage>("set_itemImage")
        .Method<&Dropdown::get_options>("get_options")
        .Method<&Dropdown::set_options>("set_options")
        .Method<&Dropdown::get_onValueChanged>("get_onValueChanged")
        .Method<&Dropdown::set_onValueChanged>("set_onValueChanged")
        .Method<&Dropdown::get_value>("get_value")
        .Method<&Dropdown::set_value>("set_value")
        .Method<static_cast<AddOptionData>(&Dropdown::AddOptions)>("AddOptions")
        .Method<static_cast<AddTexts>(&Dropdown::AddOptions)>("AddOptions")
        .Method<static_cast<AddSprites>(&Dropdown::AddOptions)>("AddOptions")
        .Method<&Dropdown::ClearOptions>("ClearOptions")
        .Method<&Dropdown::RefreshShownValue>("RefreshShownValue")
        .Method<&Dropdown::Awake>("Awake", kProtectedVirtual)
        .Method<&Dropdown::OnPointerClick>("OnPointerClick", kPublicVirtual)
        .Method<&Dropdown::OnSubmit>("OnSubmit", kPublicVirtual)
        .Method<&Dropdown::OnCancel>("OnCancel", kPublicVirtual)
        .Method<&Dropdown::Show>("Show")
        .Method<&Dropdown::Hide>("Hide")
        .Method<&Dropdown::CreateBlocker>("CreateBlocker", kProtectedVirtual)
        .Method<&Dropdown::DestroyBlocker>("DestroyBlocker", kProtectedVirtual)
        .Method<&Dropdown::CreateDropdownList>("CreateDropdownList", kProtectedVirtual)
        .Method<&Dropdown::DestroyDropdownList>("DestroyDropdownList", kProtectedVirtual)
        .Method<&Dropdown::CreateItem>("CreateItem", kProtectedVirtual)
        .Method<&Dropdown::DestroyItem>("DestroyItem", kProtectedVirtual)
        .Method<&Dropdown::OnSelectItem>("OnSelectItem", kMethodAttributePrivate)
        .Method<static_cast<FadeTo>(&Dropdown::AlphaFadeList)>("AlphaFadeList", kMethodAttributePrivate)
        .Method<static_cast<FadeFromTo>(&Dropdown::AlphaFadeList)>("AlphaFadeList", kMethodAttributePrivate)
        .Method<&Dropdown::SetAlpha>("SetAlpha", kMethodAttributePrivate);
}

// Follows the same pattern as RegisterDropdown, on a smaller scale: outer class, nested type, then
// the outer class's methods.
void RegisterDefaultControls(ManagedImage* image)
{
    // No parent, interface or constructor is given. The methods added below are static, so nothing
    // here needs an instance of DefaultControls.
    ManagedClass* const controls =
        RegisterManagedClass<DefaultControls>(image, kDropdownNamespace, "DefaultControls").Get();
    // Registered as a value type, so managed code copies it as a whole instead of sharing a
    // reference. Its fields are listed without flags and take whatever default the builder uses,
    // unlike the private fields of Dropdown above.
    RegisterManagedValueType<DefaultControls::Resources>(image, kDropdownNamespace, "DefaultControls/Resources")
        .Nested(controls)
        .Field(DEROZ_FIELD(DefaultControls::Resources, standard))
        .Field(DEROZ_FIELD(DefaultControls::Resources, background))
        .Field(DEROZ_FIELD(DefaultControls::Resources, inputField))
        .Field(DEROZ_FIELD(DefaultControls::Resources, knob))
        .Field(DEROZ_FIELD(DefaultControls::Resources, checkmark))
        .Field(DEROZ_FIELD(DefaultControls::Resources, dropdown))
        .Field(DEROZ_FIELD(DefaultControls::Resources, mask));
    // The factory methods that build a finished control are public; the helpers for roots,
    // parenting, layers and default values are private. A new control type gets its entry in the
    // public group.
    ManagedClassBuilder(controls)
        .Method<&DefaultControls::CreatePanel>("CreatePanel", kPublicStatic)
        .Method<&DefaultControls::CreateButton>("CreateButton", kPublicStatic)
        .Method<&DefaultControls::CreateText>("CreateText", kPublicStatic)
        .Method<&DefaultControls::CreateImage>("CreateImage", kPublicStatic)
        .Method<&DefaultControls::CreateRawImage>("CreateRawImage", kPublicStatic)
        .Method<&DefaultControls::CreateSlider>("CreateSlider", kPublicStatic)
        .Method<&DefaultControls::CreateScrollbar>("CreateScrollbar", kPublicStatic)
        .Method<&DefaultControls::CreateToggle>("CreateToggle", kPublicStatic)
        .Method<&DefaultControls::CreateInputField>("CreateInputField", kPublicStatic)
        .Method<&DefaultControls::CreateDropdown>("CreateDropdown", kPublicStatic)
        .Method<&DefaultControls::CreateScrollView>("CreateScrollView", kPublicStatic)
        .Method<&DefaultControls::CreateUIElementRoot>("CreateUIElementRoot", kPrivateStatic)
        .Method<&DefaultControls::CreateUIObject>("CreateUIObject", kPrivateStatic)
        .Method<&DefaultControls::SetParentAndAlign>("SetParentAndAlign", kPrivateStatic)
        .Method<&DefaultControls::SetLayerRecursively>("SetLayerRecursively", kPrivateStatic)
        .Method<&DefaultControls::SetDefaultTextValues>("SetDefaultTextValues", kPrivateStatic)
        .Method<&DefaultControls::SetDefaultColorTransitionValues>("SetDefaultColorTransitionValues", kPrivateStatic);
}
} // namespace

// The one function here that is visible outside this source file. Neither call passes anything to
// the other, as each helper obtains its own class pointer from the image.
void RegisterDropdownClasses(ManagedImage* image)
{
    RegisterDropdown(image);
    RegisterDefaultControls(image);
}
