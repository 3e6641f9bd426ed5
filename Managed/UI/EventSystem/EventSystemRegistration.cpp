/*
 * Describes the native event system classes to the managed runtime: their names, parents, fields,
 * methods and attributes. Each registration chains calls on a builder, and later entries read the
 * s_Class of earlier ones as parent, outer class or interface, so the order of statements matters.
 * RegisterEventSystemClasses runs three steps: event data first, then handler interfaces with
 * ExecuteEvents, then the behaviours up to EventSystem itself. RegisterUIPoolClasses separately
 * adds two helper classes of the UI namespace. In a chain, an Attribute call belongs to the class,
 * field or method named just before it.
 */
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Managed/Engine/Rendering/Camera.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/BaseInputModule.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/RaycasterManager.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/IndexedSet.h"
#include "Managed/UI/ListPool.h"
#include "Managed/UI/SetPropertyUtility.h"
#include "Managed/UI/UIRegistrationFlags.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::EventSystems;
using namespace DerozEngine::UI::Registration;

// Older scenes stored the event system's first selection under this name.
constexpr char kFormerSelectedName[] = "m_Selected";

// These texts are named arrays because they serve as template arguments to the attribute
// factories, and C++ does not accept a string literal there directly.
constexpr char kEventSystemMenu[] = "Event/Event System";
// Attached to get_lastSelectedGameObject, which stays registered for existing callers but returns
// null.
constexpr char kLastSelectedObsolete[] = "lastSelectedGameObject is no longer supported";
// Shared by the getter and the setter of worldPosition, so both accessors give the same advice.
constexpr char kWorldPositionObsolete[] =
    "Use either pointerCurrentRaycast.worldPosition or pointerPressRaycast.worldPosition";
constexpr char kWorldNormalObsolete[] =
    "Use either pointerCurrentRaycast.worldNormal or pointerPressRaycast.worldNormal";
// Attached to BaseRaycaster's get_priority. The two getters it names are the ones
// EventSystem::RaycastComparer reads when cameras do not decide the order.
constexpr char kPriorityObsolete[] = "Please use sortOrderPriority and renderOrderPriority";

// Registers the data passed to handlers, from base to derived: AbstractEventData, BaseEventData,
// then AxisEventData and PointerEventData side by side. Each Parent call reads the s_Class of a
// class registered earlier in this function, so moving a derived class above its base would hand
// it a parent that is not set up yet.
void RegisterEventData(ManagedImage* image)
{
    RegisterManagedValueType<MoveDirection>(image, kEventSystemsNamespace, "MoveDirection");
    // m_GameObject alone is marked private and is reached through get_gameObject and
    // set_gameObject; the other fields take the default flags of Field. The sorting keys used by
    // EventSystem::RaycastComparer, from module to index, are among them.
    RegisterManagedValueType<RaycastResult>(image, kEventSystemsNamespace, "RaycastResult")
        .Field(DEROZ_FIELD(RaycastResult, m_GameObject), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(RaycastResult, module))
        .Field(DEROZ_FIELD(RaycastResult, distance))
        .Field(DEROZ_FIELD(RaycastResult, index))
        .Field(DEROZ_FIELD(RaycastResult, depth))
        .Field(DEROZ_FIELD(RaycastResult, sortingLayer))
        .Field(DEROZ_FIELD(RaycastResult, sortingOrder))
        .Field(DEROZ_FIELD(RaycastResult, worldPosition))
        .Field(DEROZ_FIELD(RaycastResult, worldNormal))
        .Field(DEROZ_FIELD(RaycastResult, screenPosition))
        .Method<&RaycastResult::get_gameObject>("get_gameObject")
        .Method<&RaycastResult::set_gameObject>("set_gameObject")
        .Method<&RaycastResult::get_isValid>("get_isValid")
        .Method<&RaycastResult::Clear>("Clear")
        .Method<&RaycastResult::ToString>("ToString", kPublicVirtual);
    // The list and comparison are generic types closed over RaycastResult, so they follow its
    // registration. EventSystem uses both: RaycastAll fills and sorts such a list, and
    // s_RaycastComparer holds the comparison.
    RegisterUIListInstance<RaycastResult>();
    RegisterManagedComparisonInstance<RaycastResult>();

    // Flagged abstract, so managed code cannot create one directly; m_Used has family access,
    // which lets derived event types read it while outside code goes through get_used.
    RegisterManagedClass<AbstractEventData>(image, kEventSystemsNamespace, "AbstractEventData")
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract)
        .Field(DEROZ_FIELD(AbstractEventData, m_Used), kFieldAttributeFamily)
        .Method<&AbstractEventData::Reset>("Reset", kPublicVirtual)
        .Method<&AbstractEventData::Use>("Use", kPublicVirtual)
        .Method<&AbstractEventData::get_used>("get_used", kPublicVirtual);
    // m_EventSystem is private and init-only, meaning managed code may assign it only during
    // construction. Construct is registered as ".ctor", the name the runtime's metadata uses for
    // instance constructors; the same mapping recurs in the classes below.
    RegisterManagedClass<BaseEventData>(image, kEventSystemsNamespace, "BaseEventData")
        .Parent(AbstractEventData::s_Class)
        .Field(DEROZ_FIELD(BaseEventData, m_EventSystem), kFieldAttributePrivate | kFieldAttributeInitOnly)
        .Method<&BaseEventData::Construct>(".ctor")
        .Method<&BaseEventData::get_currentInputModule>("get_currentInputModule")
        .Method<&BaseEventData::get_selectedObject>("get_selectedObject")
        .Method<&BaseEventData::set_selectedObject>("set_selectedObject");
    // Both fields are private in the metadata, with a getter and setter pair registered for each.
    RegisterManagedClass<AxisEventData>(image, kEventSystemsNamespace, "AxisEventData")
        .Parent(BaseEventData::s_Class)
        .Field(DEROZ_FIELD(AxisEventData, moveVector), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(AxisEventData, moveDir), kFieldAttributePrivate)
        .Method<&AxisEventData::Construct>(".ctor")
        .Method<&AxisEventData::get_moveVector>("get_moveVector")
        .Method<&AxisEventData::set_moveVector>("set_moveVector")
        .Method<&AxisEventData::get_moveDir>("get_moveDir")
        .Method<&AxisEventData::set_moveDir>("set_moveDir");

    using Pointer = PointerEventData;
    // Registered in two steps. The class goes in first with nothing but its parent, because the
    // nested types below need Pointer::s_Class as their outer class; its fields and methods are
    // added once those types exist.
    RegisterManagedClass<Pointer>(image, kEventSystemsNamespace, "PointerEventData").Parent(BaseEventData::s_Class);
    // The registered name is just "InputButton"; the Nested call is what ties it to
    // PointerEventData.
    RegisterManagedValueType<Pointer::InputButton>(image, kEventSystemsNamespace, "InputButton")
        .Nested(Pointer::s_Class);
    RegisterManagedValueType<Pointer::FramePressState>(image, kEventSystemsNamespace, "FramePressState")
        .Nested(Pointer::s_Class);
    RegisterUIListInstance<GameObject*>();
    // Same value as kFieldAttributePrivate, so the fields marked with it are private and managed
    // code uses their accessors. lastPress gets only a getter here, while hovered has no flag
    // argument and keeps Field's default access.
    constexpr uint16_t kProperty = kFieldAttributePrivate;
    // A builder made from s_Class continues the class registered above instead of starting a new
    // one. Further down, the Obsolete attribute follows each of the four worldPosition and
    // worldNormal accessors separately, since one Attribute call covers only the entry before it;
    // a method inserted between an accessor and its attribute would take the attribute over.
    ManagedClassBuilder(Pointer::s_Class)
        .Field(DEROZ_FIELD(Pointer, m_PointerPress), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(Pointer, hovered))
        .Field(DEROZ_FIELD(Pointer, pointerEnter), kProperty)
        .Field(DEROZ_FIELD(Pointer, lastPress), kProperty)
        .Field(DEROZ_FIELD(Pointer, rawPointerPress), kProperty)
        .Field(DEROZ_FIELD(Pointer, pointerDrag), kProperty)
        .Field(DEROZ_FIELD(Pointer, pointerCurrentRaycast), kProperty)
        .Field(DEROZ_FIELD(Pointer, pointerPressRaycast), kProperty)
        .Field(DEROZ_FIELD(Pointer, eligibleForClick), kProperty)
        .Field(DEROZ_FIELD(Pointer, pointerId), kProperty)
        .Field(DEROZ_FIELD(Pointer, position), kProperty)
        .Field(DEROZ_FIELD(Pointer, delta), kProperty)
        .Field(DEROZ_FIELD(Pointer, pressPosition), kProperty)
        .Field(DEROZ_FIELD(Pointer, worldPosition), kProperty)
        .Field(DEROZ_FIELD(Pointer, worldNormal), kProperty)
        .Field(DEROZ_FIELD(Pointer, clickTime), kProperty)
        .Field(DEROZ_FIELD(Pointer, clickCount), kProperty)
        .Field(DEROZ_FIELD(Pointer, scrollDelta), kProperty)
        .Field(DEROZ_FIELD(Pointer, useDragThreshold), kProperty)
        .Field(DEROZ_FIELD(Pointer, dragging), kProperty)
        .Field(DEROZ_FIELD(Pointer, button), kProperty)
        .Method<&Pointer::Construct>(".ctor")
        .Method<&Pointer::get_pointerPress>("get_pointerPress")
        .Method<&Pointer::set_pointerPress>("set_pointerPress")
        .Method<&Pointer::IsPointerMoving>("IsPointerMoving")
        .Method<&Pointer::IsScrolling>("IsScrolling")
        .Method<&Pointer::get_enterEventCamera>("get_enterEventCamera")
        .Method<&Pointer::get_pressEventCamera>("get_pressEventCamera")
        .Method<&Pointer::ToString>("ToString", kPublicVirtual)
        .Method<&Pointer::get_pointerEnter>("get_pointerEnter")
        .Method<&Pointer::set_pointerEnter>("set_pointerEnter")
        .Method<&Pointer::get_lastPress>("get_lastPress")
        .Method<&Pointer::get_rawPointerPress>("get_rawPointerPress")
        .Method<&Pointer::set_rawPointerPress>("set_rawPointerPress")
        .Method<&Pointer::get_pointerDrag>("get_pointerDrag")
        .Method<&Pointer::set_pointerDrag>("set_pointerDrag")
        .Method<&Pointer::get_pointerCurrentRaycast>("get_pointerCurrentRaycast")
        .Method<&Pointer::set_pointerCurrentRaycast>("set_pointerCurrentRaycast")
        .Method<&Pointer::get_pointerPressRaycast>("get_pointerPressRaycast")
        .Method<&Pointer::set_pointerPressRaycast>("set_pointerPressRaycast")
        .Method<&Pointer::get_eligibleForClick>("get_eligibleForClick")
        .Method<&Pointer::set_eligibleForClick>("set_eligibleForClick")
        .Method<&Pointer::get_pointerId>("get_pointerId")
        .Method<&Pointer::set_pointerId>("set_pointerId")
        .Method<&Pointer::get_position>("get_position")
        .Method<&Pointer::set_position>("set_position")
        .Method<&Pointer::get_delta>("get_delta")
        .Method<&Pointer::set_delta>("set_delta")
        .Method<&Pointer::get_pressPosition>("get_pressPosition")
        .Method<&Pointer::set_pressPosition>("set_pressPosition")
        .Method<&Pointer::get_worldPosition>("get_worldPosition")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kWorldPositionObsolete>)
        .Method<&Pointer::set_worldPosition>("set_worldPosition")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kWorldPositionObsolete>)
        .Method<&Pointer::get_worldNormal>("get_worldNormal")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kWorldNormalObsolete>)
        .Method<&Pointer::set_worldNormal>("set_worldNormal")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kWorldNormalObsolete>)
        .Method<&Pointer::get_clickTime>("get_clickTime")
        .Method<&Pointer::set_clickTime>("set_clickTime")
        .Method<&Pointer::get_clickCount>("get_clickCount")
        .Method<&Pointer::set_clickCount>("set_clickCount")
        .Method<&Pointer::get_scrollDelta>("get_scrollDelta")
        .Method<&Pointer::set_scrollDelta>("set_scrollDelta")
        .Method<&Pointer::get_useDragThreshold>("get_useDragThreshold")
        .Method<&Pointer::set_useDragThreshold>("set_useDragThreshold")
        .Method<&Pointer::get_dragging>("get_dragging")
        .Method<&Pointer::set_dragging>("set_dragging")
        .Method<&Pointer::get_button>("get_button")
        .Method<&Pointer::set_button>("set_button");
}

// Registers the handler interfaces, the delegate type for calling them and the ExecuteEvents class
// that dispatches to them. The event kinds come from the DEROZ_UI_EVENT_KINDS list, which is
// expanded twice with different macros, so a kind added to that list is picked up by both passes.
void RegisterHandlerInterfaces(ManagedImage* image)
{
    // The builder is kept in a variable because ExecuteEvents is needed again: as outer class of
    // the delegate, then for its static fields, and last for the per-kind methods. Abstract
    // together with sealed is how the metadata expresses a static class.
    ManagedClassBuilder executeEvents =
        RegisterManagedClass<ExecuteEvents>(image, kEventSystemsNamespace, "ExecuteEvents")
            .Flags(kTypeAttributePublic | kTypeAttributeAbstract | kTypeAttributeSealed);
    // Has to precede the macro expansion below, where every handler interface names
    // IEventSystemHandler::s_Class as its base interface.
    RegisterManagedInterface<IEventSystemHandler>(image, kEventSystemsNamespace, "IEventSystemHandler");
    // The suffix `1 is the metadata convention for a generic type with one type parameter, here
    // the handler interface. This is the open definition; the macro below closes it once per
    // handler.
    ManagedClass* const eventFunction = UIGenericDefinition(kEventSystemsNamespace, "EventFunction`1");
    // Makes the delegate a nested type of ExecuteEvents, so managed code names it through that
    // class.
    ManagedClassBuilder(eventFunction).Nested(executeEvents.Get());
// For one event kind, registers the interface with its single abstract method and the closed
// EventFunction delegate with Invoke. The # operator turns the C++ identifiers into the managed
// names, so renaming a handler or its operation in C++ also renames it for managed code. Data and
// Name go unused here, but the parameters must match the four values the list passes.
#define DEROZ_UI_REGISTER_HANDLER(Handler, Operation, Data, Name)                                                      \
    RegisterManagedInterface<Handler>(image, kEventSystemsNamespace, #Handler)                                         \
        .Interface(IEventSystemHandler::s_Class)                                                                       \
        .Method<&Handler::Operation>(#Operation, kPublicAbstract);                                                     \
    RegisterUIGenericInstance<EventFunction<Handler>>(eventFunction, Handler::s_Class,                                 \
                                                      System::MulticastDelegate::s_Class)                              \
        .Method<&EventFunction<Handler>::Invoke>("Invoke", kPublicVirtual);
    // Expands the macro once per event kind; the macro is undefined straight after, so the name
    // does not reach the rest of the code.
    DEROZ_UI_EVENT_KINDS(DEROZ_UI_REGISTER_HANDLER)
#undef DEROZ_UI_REGISTER_HANDLER

    using HandlerList = ExecuteEvents::HandlerList;
    RegisterUIListInstance<IEventSystemHandler*>();
    RegisterUIListInstance<Transform*>();
    UI::RegisterListPoolInstance<Component*>();
    UI::RegisterListPoolInstance<Transform*>();
    // Registered ahead of the static fields below, because s_HandlerListPool is typed as a pointer
    // to this pool.
    UI::RegisterObjectPoolInstance<HandlerList>();
    // Static fields are registered by address, tying each metadata entry to the native variable
    // itself. Both pool fields and ClearHandlerList are private to managed code, while
    // GetEventChain is public.
    executeEvents
        .StaticField("s_HandlerListPool", &ExecuteEvents::s_HandlerListPool, TypeOf<UI::ObjectPool<HandlerList>*>(),
                     kPrivateStaticField)
        .StaticField("s_HandlerListPoolRelease", &ExecuteEvents::s_HandlerListPoolRelease,
                     TypeOf<System::Action<HandlerList*>*>(), kPrivateStaticField)
        .Method<&ExecuteEvents::GetEventChain>("GetEventChain", kPublicStatic)
        .Method<&ExecuteEvents::ClearHandlerList>("ClearHandlerList", kPrivateStatic);
// For one event kind, registers its Execute overload and its accessor. The address of an
// overloaded function is ambiguous, so the cast selects the overload by its Handler parameter; all
// of them share the managed name "Execute" and differ in that first parameter. An entry whose Name
// is selectHandler yields get_selectHandler, the accessor EventSystem::SetSelectedGameObject uses.
#define DEROZ_UI_REGISTER_EXECUTE(Handler, Operation, Data, Name)                                                      \
    {                                                                                                                  \
        executeEvents.Method<static_cast<void (*)(Handler*, BaseEventData*)>(&ExecuteEvents::Execute)>(                \
            "Execute", kPrivateStatic);                                                                                \
        executeEvents.Method<&ExecuteEvents::get_##Name>("get_" #Name, kPublicStatic);                                 \
    }
    // Every kind in the list needs a matching Execute overload and get_ accessor on ExecuteEvents,
    // otherwise this expansion does not compile.
    DEROZ_UI_EVENT_KINDS(DEROZ_UI_REGISTER_EXECUTE)
#undef DEROZ_UI_REGISTER_EXECUTE
}

// Registers UIBehaviour and the classes built on it. UIBehaviour comes first because
// BaseRaycaster, BaseInputModule and EventSystem all read its s_Class as their parent.
void RegisterBehaviours(ManagedImage* image)
{
    // The lifecycle and change callbacks are protected virtual, so derived behaviours override
    // them without exposing them to other code. IsActive is public because others ask it:
    // EventSystem checks it on modules and raycasters before using them. IsDestroyed is registered
    // without the virtual flag.
    RegisterManagedClass<UIBehaviour>(image, kEventSystemsNamespace, "UIBehaviour")
        .Parent(MonoBehaviour::s_Class)
        .Flags(kTypeAttributePublic | kTypeAttributeAbstract)
        .Method<&UIBehaviour::Construct>(".ctor")
        .Method<&UIBehaviour::Awake>("Awake", kProtectedVirtual)
        .Method<&UIBehaviour::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&UIBehaviour::Start>("Start", kProtectedVirtual)
        .Method<&UIBehaviour::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&UIBehaviour::OnDestroy>("OnDestroy", kProtectedVirtual)
        .Method<&UIBehaviour::IsActive>("IsActive", kPublicVirtual)
        .Method<&UIBehaviour::OnRectTransformDimensionsChange>("OnRectTransformDimensionsChange", kProtectedVirtual)
        .Method<&UIBehaviour::OnBeforeTransformParentChanged>("OnBeforeTransformParentChanged", kProtectedVirtual)
        .Method<&UIBehaviour::OnTransformParentChanged>("OnTransformParentChanged", kProtectedVirtual)
        .Method<&UIBehaviour::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties", kProtectedVirtual)
        .Method<&UIBehaviour::OnCanvasGroupChanged>("OnCanvasGroupChanged", kProtectedVirtual)
        .Method<&UIBehaviour::OnCanvasHierarchyChanged>("OnCanvasHierarchyChanged", kProtectedVirtual)
        .Method<&UIBehaviour::IsDestroyed>("IsDestroyed");

    RegisterUIListInstance<BaseRaycaster*>();
    // Raycast and get_eventCamera are abstract entries, leaving each concrete raycaster to supply
    // them. EventSystem::RaycastAll calls the first to collect hits; RaycastComparer uses the
    // second, then the two priority getters, to rank hits from different raycasters. The Obsolete
    // attribute applies to get_priority alone.
    RegisterManagedClass<BaseRaycaster>(image, kEventSystemsNamespace, "BaseRaycaster")
        .Parent(UIBehaviour::s_Class)
        .Method<&BaseRaycaster::Raycast>("Raycast", kPublicAbstract)
        .Method<&BaseRaycaster::get_eventCamera>("get_eventCamera", kPublicAbstract)
        .Method<&BaseRaycaster::get_priority>("get_priority", kPublicVirtual)
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kPriorityObsolete>)
        .Method<&BaseRaycaster::get_sortOrderPriority>("get_sortOrderPriority", kPublicVirtual)
        .Method<&BaseRaycaster::get_renderOrderPriority>("get_renderOrderPriority", kPublicVirtual)
        .Method<&BaseRaycaster::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&BaseRaycaster::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&BaseRaycaster::ToString>("ToString", kPublicVirtual);
    // Another static class, but without kTypeAttributePublic, unlike ExecuteEvents above. Its
    // methods are public static, yet the class flags still limit who can reach them.
    RegisterManagedClass<RaycasterManager>(image, kEventSystemsNamespace, "RaycasterManager")
        .Flags(kTypeAttributeAbstract | kTypeAttributeSealed)
        .StaticField("s_Raycasters", &RaycasterManager::s_Raycasters, TypeOf<RaycasterManager::RaycasterList*>(),
                     kPrivateStaticField)
        .Method<&RaycasterManager::AddRaycaster>("AddRaycaster", kPublicStatic)
        .Method<&RaycasterManager::GetRaycasters>("GetRaycasters", kPublicStatic)
        .Method<&RaycasterManager::RemoveRaycasters>("RemoveRaycasters", kPublicStatic);

    // m_RaycastResultCache is open to derived modules and marked not serialized, so its contents
    // are not saved with the component. EventSystem drives the virtual methods: UpdateModule on
    // listed modules, IsModuleSupported and ShouldActivateModule to choose one, ActivateModule and
    // DeactivateModule on a switch, and the abstract Process for the chosen module.
    RegisterManagedClass<BaseInputModule>(image, kEventSystemsNamespace, "BaseInputModule")
        .Parent(UIBehaviour::s_Class)
        .Field(DEROZ_FIELD(BaseInputModule, m_RaycastResultCache), kFieldAttributeFamily | kFieldAttributeNotSerialized)
        .Field(DEROZ_FIELD(BaseInputModule, m_AxisEventData), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BaseInputModule, m_EventSystem), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(BaseInputModule, m_BaseEventData), kFieldAttributePrivate)
        .Method<&BaseInputModule::Construct>(".ctor")
        .Method<&BaseInputModule::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&BaseInputModule::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&BaseInputModule::Process>("Process", kPublicAbstract)
        .Method<&BaseInputModule::IsPointerOverGameObject>("IsPointerOverGameObject", kPublicVirtual)
        .Method<&BaseInputModule::ShouldActivateModule>("ShouldActivateModule", kPublicVirtual)
        .Method<&BaseInputModule::DeactivateModule>("DeactivateModule", kPublicVirtual)
        .Method<&BaseInputModule::ActivateModule>("ActivateModule", kPublicVirtual)
        .Method<&BaseInputModule::UpdateModule>("UpdateModule", kPublicVirtual)
        .Method<&BaseInputModule::IsModuleSupported>("IsModuleSupported", kPublicVirtual)
        .Method<&BaseInputModule::get_eventSystem>("get_eventSystem");
    // This is EventSystem's ModuleList type, which EventSystem::Construct allocates, so it is
    // registered before the class that depends on it.
    RegisterUIListInstance<BaseInputModule*>();

    // Instance fields are listed in the order the class declares them; keep the two in step.
    // SerializeField makes three private fields persistent: first selection, navigation flag and
    // drag threshold. The former name lets m_FirstSelected load data saved as "m_Selected".
    // Overloaded methods need a cast to pick one signature, and both overloads keep the same
    // managed name. The entry "RaycastComparer" is looked up by that string in
    // EventSystem::Comparer, where a null result would trip the NullCheck, so it must stay even
    // though it is private.
    RegisterManagedClass<EventSystem>(image, kEventSystemsNamespace, "EventSystem")
        .Parent(UIBehaviour::s_Class)
        .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kEventSystemMenu>)
        .Field(DEROZ_FIELD(EventSystem, m_SystemInputModules), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(EventSystem, m_CurrentInputModule), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(EventSystem, m_FirstSelected), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerSelectedName>)
        .Field(DEROZ_FIELD(EventSystem, m_sendNavigationEvents), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(EventSystem, m_DragThreshold), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(EventSystem, m_CurrentSelected), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(EventSystem, m_SelectionGuard), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(EventSystem, m_DummyData), kFieldAttributePrivate)
        .StaticField("s_Current", &EventSystem::s_Current, TypeOf<EventSystem*>(), kPrivateStaticField)
        .StaticField("s_RaycastComparer", &EventSystem::s_RaycastComparer, TypeOf<System::Comparison<RaycastResult>*>(),
                     kPrivateStaticField)
        .Method<&EventSystem::Construct>(".ctor")
        .Method<&EventSystem::get_current>("get_current", kPublicStatic)
        .Method<&EventSystem::set_current>("set_current", kPublicStatic)
        .Method<&EventSystem::get_firstSelectedGameObject>("get_firstSelectedGameObject")
        .Method<&EventSystem::set_firstSelectedGameObject>("set_firstSelectedGameObject")
        .Method<&EventSystem::get_sendNavigationEvents>("get_sendNavigationEvents")
        .Method<&EventSystem::set_sendNavigationEvents>("set_sendNavigationEvents")
        .Method<&EventSystem::get_pixelDragThreshold>("get_pixelDragThreshold")
        .Method<&EventSystem::set_pixelDragThreshold>("set_pixelDragThreshold")
        .Method<&EventSystem::get_currentInputModule>("get_currentInputModule")
        .Method<&EventSystem::get_currentSelectedGameObject>("get_currentSelectedGameObject")
        .Method<&EventSystem::get_alreadySelecting>("get_alreadySelecting")
        .Method<&EventSystem::get_lastSelectedGameObject>("get_lastSelectedGameObject")
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kLastSelectedObsolete>)
        .Method<&EventSystem::UpdateModules>("UpdateModules")
        .Method<static_cast<void (EventSystem::*)(GameObject*, BaseEventData*)>(&EventSystem::SetSelectedGameObject)>(
            "SetSelectedGameObject")
        .Method<static_cast<void (EventSystem::*)(GameObject*)>(&EventSystem::SetSelectedGameObject)>(
            "SetSelectedGameObject")
        .Method<&EventSystem::RaycastAll>("RaycastAll")
        .Method<static_cast<bool (EventSystem::*)()>(&EventSystem::IsPointerOverGameObject)>("IsPointerOverGameObject")
        .Method<static_cast<bool (EventSystem::*)(int32_t)>(&EventSystem::IsPointerOverGameObject)>(
            "IsPointerOverGameObject")
        .Method<&EventSystem::OnEnable>("OnEnable", kProtectedVirtual)
        .Method<&EventSystem::OnDisable>("OnDisable", kProtectedVirtual)
        .Method<&EventSystem::Update>("Update", kProtectedVirtual)
        .Method<&EventSystem::ToString>("ToString", kPublicVirtual)
        .Method<&EventSystem::RaycastComparer>("RaycastComparer", kPrivateStatic);
}
} // namespace

// Entry point for the event system types. The base classes used as parents, MonoBehaviour and
// System::MulticastDelegate, have to be registered before this is called, as their s_Class values
// are read along the way.
void RegisterEventSystemClasses(ManagedImage* image)
{
    // Event data leads because the later steps build on it: ExecuteEvents takes BaseEventData in
    // its Execute overloads, and EventSystem has a static field typed over RaycastResult.
    RegisterEventData(image);
    RegisterHandlerInterfaces(image);
    RegisterBehaviours(image);
}

// Stands apart from RegisterEventSystemClasses and names none of the event types, only two classes
// in the UI namespace.
void RegisterUIPoolClasses(ManagedImage* image)
{
    using namespace DerozEngine::UI;
    // The constructor is the sole method entry and all four fields are private, so managed code
    // can create the map but has no registered method for changing its contents.
    RegisterManagedClass<ObjectIndexMap>(image, "DerozEngine.UI", "ObjectIndexMap")
        .Field(DEROZ_FIELD(ObjectIndexMap, m_Keys), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ObjectIndexMap, m_Hashes), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ObjectIndexMap, m_Values), kFieldAttributePrivate)
        .Field(DEROZ_FIELD(ObjectIndexMap, m_Count), kFieldAttributePrivate)
        .Method<&ObjectIndexMap::Construct>(".ctor");
    // A non-public static class with SetColor as its one registered method.
    RegisterManagedClass<SetPropertyUtility>(image, "DerozEngine.UI", "SetPropertyUtility")
        .Flags(kTypeAttributeAbstract | kTypeAttributeSealed)
        .Method<&SetPropertyUtility::SetColor>("SetColor", kPublicStatic);
}
