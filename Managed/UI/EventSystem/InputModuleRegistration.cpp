/*
 * Describes the input module classes to the managed runtime: their parents, nested types, fields,
 * methods and attributes. Each helper handles one class, and the public function at the end calls
 * them so that a parent is registered before the classes that name it. Members are given as a C++
 * pointer or field together with a name string and access flags. The compiler checks the pointer
 * but not the string, so a renamed member needs its string considered separately. Overloaded
 * methods are cast to one exact signature, because their name alone does not identify a function.
 */
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/PointerInputModule.h"
#include "Managed/UI/EventSystem/StandaloneInputModule.h"
#include "Managed/UI/EventSystem/TouchInputModule.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Managed/UI/UIRegistrationFlags.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::EventSystems;
using namespace DerozEngine::UI::Registration;

// Older scenes stored the force-active flags under these names.
constexpr char kStandaloneFormerForceName[] = "m_AllowActivationOnMobileDevice";
// The two modules had different names for the same kind of flag, so each needs its own constant;
// swapping them would leave older stored values unmatched.
constexpr char kTouchFormerForceName[] = "m_AllowActivationOnStandalone";

// These texts are named arrays with static storage because they are passed as template arguments,
// where a string literal is not allowed.
constexpr char kStandaloneMenu[] = "Event/Standalone Input Module";
constexpr char kTouchMenu[] = "Event/Touch Input Module";
constexpr char kTouchModuleObsolete[] =
    "TouchInputModule is no longer required as Touch input is now handled in StandaloneInputModule.";
// Used twice, for the InputMode type and for the get_inputMode method that returns it, so both
// give the same message.
constexpr char kInputModeObsolete[] =
    "Mode is no longer needed on input module as it handles both mouse and keyboard simultaneously.";
// Shared by the getter and the setter of the old property. The part after the arrow names the
// replacement member, so it has to follow any rename of forceModuleActive.
constexpr char kMobileActivationObsolete[] = "allowActivationOnMobileDevice has been deprecated. Use forceModuleActive "
                                             "instead (DerozUpgradable) -> forceModuleActive";
// The touch module's counterpart: its old property has another name, but the replacement is
// forceModuleActive as well.
constexpr char kStandaloneActivationObsolete[] = "allowActivationOnStandalone has been deprecated. Use "
                                                 "forceModuleActive instead (DerozUpgradable) -> forceModuleActive";

// Adds the helper methods of BaseInputModule that the concrete modules share. It takes no image
// because it creates no class, only extends one.
void RegisterBaseOperations()
{
    using Base = BaseInputModule;
    // Opens a builder on the existing class, so BaseInputModule must have been registered before
    // this runs. Both forms of DetermineMoveDirection go in under the same name and differ only in
    // their parameters, two floats or three, so each needs its cast.
    ManagedClassBuilder(Base::s_Class)
        .Method<&Base::GetAxisEventData>("GetAxisEventData", kProtectedVirtual)
        .Method<&Base::GetBaseEventData>("GetBaseEventData", kProtectedVirtual)
        .Method<&Base::FindFirstRaycast>("FindFirstRaycast", kProtectedStatic)
        .Method<static_cast<MoveDirection (*)(float, float)>(&Base::DetermineMoveDirection)>("DetermineMoveDirection",
                                                                                             kProtectedStatic)
        .Method<static_cast<MoveDirection (*)(float, float, float)>(&Base::DetermineMoveDirection)>(
            "DetermineMoveDirection", kProtectedStatic)
        .Method<&Base::FindCommonRoot>("FindCommonRoot", kProtectedStatic)
        .Method<&Base::HandlePointerExitAndEnter>("HandlePointerExitAndEnter", kProtected);
}

// Registers the shared base of the two concrete modules along with the types it uses to track
// mouse buttons. The nested types come first and the members of the module itself last.
void RegisterPointerInputModule(ManagedImage* image)
{
    using Module = PointerInputModule;
    // Marked abstract, so it serves as a parent and is not created on its own. The flags are given
    // in full here, while the concrete modules below pass none. The builder is kept because the
    // nested types ask it for their enclosing class and the members are added after them.
    ManagedClassBuilder module = RegisterManagedClass<Module>(image, kEventSystemsNamespace, "PointerInputModule")
                                     .Parent(BaseInputModule::s_Class)
                                     .Flags(kTypeAttributePublic | kTypeAttributeAbstract);

    // Both fields are registered without access flags, unlike the private fields of the two types
    // that follow, which are reached through methods.
    RegisterManagedClass<Module::MouseButtonEventData>(image, kEventSystemsNamespace, "MouseButtonEventData")
        .Nested(module.Get())
        .Field(DEROZ_FIELD(Module::MouseButtonEventData, buttonState))
        .Field(DEROZ_FIELD(Module::MouseButtonEventData, buttonData))
        .Method<&Module::MouseButtonEventData::PressedThisFrame>("PressedThisFrame")
        .Method<&Module::MouseButtonEventData::ReleasedThisFrame>("ReleasedThisFrame");
    // The fields are private to managed code, which goes through the registered getters and
    // setters. The ".ctor" entry ties object creation to Construct, so a ButtonState made by the
    // runtime is set up in the same way.
    RegisterManagedClass<Module::ButtonState>(image, kEventSystemsNamespace, "ButtonState")
        .Nested(module.Get())
        .Field(DEROZ_FIELD(Module::ButtonState, m_Button), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Module::ButtonState, m_EventData), kFieldAttributePrivate)
        .Method<&Module::ButtonState::Construct>(".ctor")
        .Method<&Module::ButtonState::get_button>("get_button")
        .Method<&Module::ButtonState::set_button>("set_button")
        .Method<&Module::ButtonState::get_eventData>("get_eventData")
        .Method<&Module::ButtonState::set_eventData>("set_eventData");
    // Placed after ButtonState, the element type, and before MouseState, which keeps the tracked
    // buttons.
    RegisterUIListInstance<Module::ButtonState*>();
    // Managed code reaches the tracked buttons through GetButtonState and SetButtonState, or asks
    // for any press or release in the frame; the collection itself stays private.
    RegisterManagedClass<Module::MouseState>(image, kEventSystemsNamespace, "MouseState")
        .Nested(module.Get())
        .Field(DEROZ_FIELD(Module::MouseState, m_TrackedButtons), kFieldAttributePrivate)
        .Method<&Module::MouseState::Construct>(".ctor")
        .Method<&Module::MouseState::AnyPressesThisFrame>("AnyPressesThisFrame")
        .Method<&Module::MouseState::AnyReleasesThisFrame>("AnyReleasesThisFrame")
        .Method<&Module::MouseState::GetButtonState>("GetButtonState")
        .Method<&Module::MouseState::SetButtonState>("SetButtonState");
    // A separate list instance is needed for each element type, so the one for ButtonState does
    // not cover pointer event data.
    RegisterUIListInstance<PointerEventData*>();

    // The family flag opens m_PointerData to derived modules, while the other two fields are
    // private and init-only, meaning managed code may assign them only during construction.
    // GetMousePointerEventData is registered twice, without a parameter and with an int32_t; both
    // are virtual, so a derived module can override either one. ShouldStartDrag is private and
    // static, a combination spelled out in place instead of using one of the shared flag
    // constants.
    module.Field(DEROZ_FIELD(Module, m_PointerData), kFieldAttributeFamily)
        .Field(DEROZ_FIELD(Module, m_MouseState), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .Field(DEROZ_FIELD(Module, m_ReleasedPointerData), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .Method<&Module::Construct>(".ctor")
        .Method<&Module::IsPointerOverGameObject>("IsPointerOverGameObject", kPublicVirtual)
        .Method<&Module::ToString>("ToString", kPublicVirtual)
        .Method<static_cast<Module::MouseState* (Module::*)()>(&Module::GetMousePointerEventData)>(
            "GetMousePointerEventData", kProtectedVirtual)
        .Method<static_cast<Module::MouseState* (Module::*)(int32_t)>(&Module::GetMousePointerEventData)>(
            "GetMousePointerEventData", kProtectedVirtual)
        .Method<&Module::ProcessMove>("ProcessMove", kProtectedVirtual)
        .Method<&Module::ProcessDrag>("ProcessDrag", kProtectedVirtual)
        .Method<&Module::RemovePointerData>("RemovePointerData", kProtected)
        .Method<&Module::CopyFromTo>("CopyFromTo", kProtected)
        .Method<&Module::StateForMouseButton>("StateForMouseButton", kProtected)
        .Method<&Module::GetLastPointerEventData>("GetLastPointerEventData", kProtected)
        .Method<&Module::ShouldStartDrag>("ShouldStartDrag", kMethodAttributePrivate | kMethodAttributeStatic)
        .Method<&Module::ClearSelection>("ClearSelection", kProtected)
        .Method<&Module::DeselectIfSelectionChanged>("DeselectIfSelectionChanged", kProtected);
}

// Registers the module for mouse, keyboard and touch input, with its settings and the obsolete
// members still offered to older scripts.
void RegisterStandaloneInputModule(ManagedImage* image)
{
    using Module = StandaloneInputModule;
    // Reads the class of PointerInputModule, so that class has to be registered by then. The menu
    // attribute gives the component its place in the component menu.
    ManagedClassBuilder module = RegisterManagedClass<Module>(image, kEventSystemsNamespace, "StandaloneInputModule")
                                     .Parent(PointerInputModule::s_Class)
                                     .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kStandaloneMenu>);
    // The type is obsolete but still registered, because get_inputMode returns it and existing
    // scripts may name it.
    RegisterManagedValueType<Module::InputMode>(image, kEventSystemsNamespace, "InputMode")
        .Nested(module.Get())
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kInputModeObsolete>);
    // An attribute call belongs to the field or method just before it, so inserting a member
    // between the two would move the attribute. The first five fields hold running state, such as
    // the last move and mouse position, and carry no SerializeField. The seven from
    // m_HorizontalAxis to m_ForceModuleActive do, which keeps them private to scripts yet stored
    // with the scene. Only m_ForceModuleActive also has a former name. Further down, both
    // ProcessMouseEvent overloads share one name and are told apart by their casts.
    module.Field(DEROZ_FIELD(Module, m_PrevActionTime), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Module, m_LastMoveVector), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Module, m_ConsecutiveMoveCount), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Module, m_LastMousePosition), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Module, m_MousePosition), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Module, m_HorizontalAxis), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Module, m_VerticalAxis), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Module, m_SubmitButton), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Module, m_CancelButton), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Module, m_InputActionsPerSecond), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Module, m_RepeatDelay), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(Module, m_ForceModuleActive), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kStandaloneFormerForceName>)
        .Method<&Module::Construct>(".ctor", kProtected)
        .Method<&Module::get_inputMode>("get_inputMode")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kInputModeObsolete>)
        .Method<&Module::get_allowActivationOnMobileDevice>("get_allowActivationOnMobileDevice")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kMobileActivationObsolete>)
        .Method<&Module::set_allowActivationOnMobileDevice>("set_allowActivationOnMobileDevice")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kMobileActivationObsolete>)
        .Method<&Module::get_forceModuleActive>("get_forceModuleActive")
        .Method<&Module::set_forceModuleActive>("set_forceModuleActive")
        .Method<&Module::get_inputActionsPerSecond>("get_inputActionsPerSecond")
        .Method<&Module::set_inputActionsPerSecond>("set_inputActionsPerSecond")
        .Method<&Module::get_repeatDelay>("get_repeatDelay")
        .Method<&Module::set_repeatDelay>("set_repeatDelay")
        .Method<&Module::get_horizontalAxis>("get_horizontalAxis")
        .Method<&Module::set_horizontalAxis>("set_horizontalAxis")
        .Method<&Module::get_verticalAxis>("get_verticalAxis")
        .Method<&Module::set_verticalAxis>("set_verticalAxis")
        .Method<&Module::get_submitButton>("get_submitButton")
        .Method<&Module::set_submitButton>("set_submitButton")
        .Method<&Module::get_cancelButton>("get_cancelButton")
        .Method<&Module::set_cancelButton>("set_cancelButton")
        .Method<&Module::UpdateModule>("UpdateModule", kPublicVirtual)
        .Method<&Module::IsModuleSupported>("IsModuleSupported", kPublicVirtual)
        .Method<&Module::ShouldActivateModule>("ShouldActivateModule", kPublicVirtual)
        .Method<&Module::ActivateModule>("ActivateModule", kPublicVirtual)
        .Method<&Module::DeactivateModule>("DeactivateModule", kPublicVirtual)
        .Method<&Module::Process>("Process", kPublicVirtual)
        .Method<&Module::SendUpdateEventToSelectedObject>("SendUpdateEventToSelectedObject", kProtected)
        .Method<&Module::SendSubmitEventToSelectedObject>("SendSubmitEventToSelectedObject", kProtected)
        .Method<&Module::SendMoveEventToSelectedObject>("SendMoveEventToSelectedObject", kProtected)
        .Method<&Module::ProcessTouchEvents>("ProcessTouchEvents", kMethodAttributePrivate)
        .Method<static_cast<void (Module::*)()>(&Module::ProcessMouseEvent)>("ProcessMouseEvent", kProtected)
        .Method<static_cast<void (Module::*)(int32_t)>(&Module::ProcessMouseEvent)>("ProcessMouseEvent", kProtected)
        .Method<&Module::ProcessMousePress>("ProcessMousePress", kProtected);
}

// Registers the obsolete touch module, which stays available so that scenes and scripts using it
// keep working.
void RegisterTouchInputModule(ManagedImage* image)
{
    using Module = TouchInputModule;
    // One chain is enough, since this class has no nested types that would need the builder again.
    // The obsolete attribute sits on the class itself, and the two old activation accessors carry
    // their own message besides. Of the three fields only the force flag is serialized; the two
    // mouse positions are running state. UseFakeInput is private, unlike the virtual methods
    // around it.
    RegisterManagedClass<Module>(image, kEventSystemsNamespace, "TouchInputModule")
        .Parent(PointerInputModule::s_Class)
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kTouchModuleObsolete>)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kTouchMenu>)
        .Field(DEROZ_FIELD(Module, m_LastMousePosition), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Module, m_MousePosition), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Module, m_ForceModuleActive), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kTouchFormerForceName>)
        .Method<&Module::Construct>(".ctor", kProtected)
        .Method<&Module::get_allowActivationOnStandalone>("get_allowActivationOnStandalone")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kStandaloneActivationObsolete>)
        .Method<&Module::set_allowActivationOnStandalone>("set_allowActivationOnStandalone")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kStandaloneActivationObsolete>)
        .Method<&Module::get_forceModuleActive>("get_forceModuleActive")
        .Method<&Module::set_forceModuleActive>("set_forceModuleActive")
        .Method<&Module::UpdateModule>("UpdateModule", kPublicVirtual)
        .Method<&Module::IsModuleSupported>("IsModuleSupported", kPublicVirtual)
        .Method<&Module::UseFakeInput>("UseFakeInput", kMethodAttributePrivate)
        .Method<&Module::ShouldActivateModule>("ShouldActivateModule", kPublicVirtual)
        .Method<&Module::DeactivateModule>("DeactivateModule", kPublicVirtual)
        .Method<&Module::Process>("Process", kPublicVirtual)
        .Method<&Module::ToString>("ToString", kPublicVirtual);
}
} // namespace

// Entry point for the whole group. BaseInputModule itself must already be registered, as the first
// two steps both use its class.
void RegisterInputModuleClasses(ManagedImage* image)
{
    RegisterBaseOperations();
    // Must run before the next two calls, because both concrete modules take PointerInputModule's
    // class as their parent.
    RegisterPointerInputModule(image);
    // This call and the next do not use each other's classes, so only their place after the
    // pointer module matters.
    RegisterStandaloneInputModule(image);
    RegisterTouchInputModule(image);
}
