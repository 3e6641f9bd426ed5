/*
 * Describes EventTrigger and its nested types to the managed runtime, so they can be found by name
 * and their entries stored in scene data. The one function registers the event base class first,
 * then the trigger class with its interfaces, then the nested types and the entry list, and last
 * the trigger's own fields and methods. The interface and handler parts are expanded from
 * DEROZ_UI_EVENT_KINDS, the same list that declares the overrides in the class, so the two stay in
 * step.
 */
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/EventRegistration.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/AxisEventData.h"
#include "Managed/UI/EventSystem/BaseEventData.h"
#include "Managed/UI/EventSystem/EventTrigger.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/UIGenericInstance.h"
#include "Managed/UI/UIRegistrationFlags.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace
{
using namespace DerozEngine;
using namespace DerozEngine::EventSystems;
using namespace DerozEngine::UI::Registration;

// Older scenes stored the entries under this name.
constexpr char kFormerDelegatesName[] = "delegates";

constexpr char kEventTriggerMenu[] = "Event/Event Trigger";
// A named array because it is passed as a template argument, which a string literal cannot be. The
// text repeats EventTrigger::kDelegatesObsoleteText, so change both together.
constexpr char kDelegatesObsolete[] = "Please use triggers instead (DerozUpgradable) -> triggers";
} // namespace

void RegisterEventTriggerClasses(ManagedImage* image)
{
    // Comes first because TriggerEvent below names this instance's class as its parent.
    Events::RegisterScriptEventInstance<BaseEventData*>();

    // The builder is kept in a variable because the nested types need its class and more members
    // are added further down.
    ManagedClassBuilder trigger = RegisterManagedClass<EventTrigger>(image, kEventSystemsNamespace, "EventTrigger")
                                      .Parent(MonoBehaviour::s_Class)
                                      .Attribute(ComponentMenuAttribute::s_Class, &NewComponentMenu<kEventTriggerMenu>);
// Expands to one Interface call per event kind; a kind added to the list also needs its handler
// interface among the bases of EventTrigger.
#define DEROZ_UI_EVENT_TRIGGER_INTERFACE(Handler, Operation, Data, Name) trigger.Interface(Handler::s_Class);
    DEROZ_UI_EVENT_KINDS(DEROZ_UI_EVENT_TRIGGER_INTERFACE)
#undef DEROZ_UI_EVENT_TRIGGER_INTERFACE

    RegisterManagedValueType<EventTrigger::EventTriggerType>(image, kEventSystemsNamespace, "EventTriggerType");
    RegisterManagedClass<EventTrigger::TriggerEvent>(image, kEventSystemsNamespace, "TriggerEvent")
        .Nested(trigger.Get())
        .Flags(kSerializableClass)
        .Parent(Events::ScriptEvent<BaseEventData*>::s_Class);
    // The runtime creates entries through the registered ".ctor", which is what gives them the
    // click default and a callback.
    RegisterManagedClass<EventTrigger::Entry>(image, kEventSystemsNamespace, "Entry")
        .Nested(trigger.Get())
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(EventTrigger::Entry, eventID))
        .Field(DEROZ_FIELD(EventTrigger::Entry, callback))
        .Method<&EventTrigger::Entry::Construct>(".ctor");
    RegisterUIListInstance<EventTrigger::Entry*>();

    // Each attribute call applies to the member named just before it, so the order in this chain
    // matters. The obsolete field is marked not serialized, while m_Delegates takes over its name
    // as a former name; stored "delegates" data therefore has a single destination.
    trigger.Field(DEROZ_FIELD(EventTrigger, delegates), kFieldAttributePublic | kFieldAttributeNotSerialized)
        .Attribute(System::ObsoleteAttribute::s_Class, &NewObsolete<kDelegatesObsolete, true>)
        .Field(DEROZ_FIELD(EventTrigger, m_Delegates), kFieldAttributePrivate)
        .Attribute<SerializeField>()
        .Attribute(FormerlySerializedAsAttribute::s_Class, &NewFormerlySerializedAs<kFormerDelegatesName>)
        .Method<&EventTrigger::get_triggers>("get_triggers")
        .Method<&EventTrigger::set_triggers>("set_triggers");
// The cast spells out the expected signature, so an operation whose parameter differs from Data
// fails to compile. The registered name is the operation's own text: OnMove with AxisEventData is
// registered as "OnMove".
#define DEROZ_UI_EVENT_TRIGGER_HANDLER(Handler, Operation, Data, Name)                                                 \
    trigger.Method<static_cast<void (EventTrigger::*)(Data*)>(&EventTrigger::Operation)>(                              \
        #Operation, kMethodAttributePublic | kMethodAttributeVirtual);
    DEROZ_UI_EVENT_KINDS(DEROZ_UI_EVENT_TRIGGER_HANDLER)
#undef DEROZ_UI_EVENT_TRIGGER_HANDLER
}
