#include "Managed/Engine/Core/EventRegistration.h"

#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Managed/Engine/Math/Color.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedString.h"

namespace DerozEngine::Events
{
namespace
{
constexpr int kEventFamilyCount = 4;
constexpr int kMaxEventArguments = 4;
ManagedClass* s_EventDefinitions[kEventFamilyCount][kMaxEventArguments + 1] = {};

void CreateEventDefinitions(ManagedImage* image)
{
    static const char* const kFamilyNames[kEventFamilyCount] = {"EventAction", "ActionCall", "ScriptEvent",
                                                                "FixedArgumentCall"};
    for (int family = 0; family < kEventFamilyCount; ++family)
    {
        const int maximum = family == static_cast<int>(EventFamily::FixedArgumentCall) ? 1 : kMaxEventArguments;
        for (int count = 1; count <= maximum; ++count)
        {
            const std::string name = std::string(kFamilyNames[family]) + "`" + std::to_string(count);
            ManagedClass* const definition = ManagedClassCreate(image, "DerozEngine.Events", name.c_str());
            ManagedClassBuilder(definition).GenericDefinition();
            s_EventDefinitions[family][count] = definition;
        }
    }
}

// Names the listener data was stored under before its fields were renamed.
constexpr char kFormerObjectArgument[] = "objectArgument";
constexpr char kFormerObjectArgumentTypeName[] = "objectArgumentAssemblyTypeName";
constexpr char kFormerIntArgument[] = "intArgument";
constexpr char kFormerFloatArgument[] = "floatArgument";
constexpr char kFormerStringArgument[] = "stringArgument";
constexpr char kFormerInstance[] = "instance";
constexpr char kFormerMethodName[] = "methodName";
constexpr char kFormerMode[] = "mode";
constexpr char kFormerArguments[] = "arguments";
constexpr char kFormerEnabled[] = "enabled";
constexpr char kFormerMemberEnabled[] = "m_Enabled";
constexpr char kFormerListeners[] = "m_Listeners";
constexpr char kFormerPersistentListeners[] = "m_PersistentListeners";

// The attribute instance a field's FormerlySerializedAs declaration builds.
template <const char* kFormerName>
System::Object* NewListenerFormerName()
{
    FormerlySerializedAsAttribute* const attribute = ManagedNew<FormerlySerializedAsAttribute>();
    attribute->Construct(System::String::NewUtf8(kFormerName));
    return attribute;
}

template <class T>
void RegisterFixedArgumentCall(ManagedClass* parent)
{
    CreateEventGenericInstance<FixedArgumentCall<T>>(EventFamily::FixedArgumentCall, {ManagedClassOf<T>()}, parent);
    ManagedClassBuilder(FixedArgumentCall<T>::s_Class)
        .Field("m_StoredArgs", offsetof(FixedArgumentCall<T>, m_StoredArgs), TypeOf<ObjectArray*>(),
               kFieldAttributePrivate);
}
} // namespace

ManagedClass* GetEventFamilyDefinition(const EventFamily family, const int argumentCount)
{
    if (argumentCount < 1 || argumentCount > kMaxEventArguments)
        return nullptr;
    return s_EventDefinitions[static_cast<int>(family)][argumentCount];
}
} // namespace DerozEngine::Events

void RegisterDerozEngineEventClasses(ManagedImage* image)
{
    using namespace DerozEngine;
    using namespace DerozEngine::Events;
    constexpr uint16_t kEventPublicVirtual = kMethodAttributePublic | kMethodAttributeVirtual;
    constexpr uint16_t kPrivateField = kFieldAttributePrivate;
    constexpr uint16_t kTransientField = kFieldAttributePrivate | kFieldAttributeNotSerialized;
    constexpr uint32_t kSerializableClass = kTypeAttributePublic | kTypeAttributeSerializable;
    CreateEventDefinitions(image);

    RegisterManagedValueType<ListenerArgumentMode>(image, "DerozEngine.Events", "ListenerArgumentMode");
    RegisterManagedValueType<ListenerCallState>(image, "DerozEngine.Events", "ListenerCallState");

    // Calls and their delegates.
    RegisterManagedClass<ListenerCall>(image, "DerozEngine.Events", "ListenerCall")
        .Method<&ListenerCall::Invoke>("Invoke", kEventPublicVirtual | kMethodAttributeAbstract)
        .Method<&ListenerCall::Find>("Find", kEventPublicVirtual | kMethodAttributeAbstract);
    RegisterManagedClass<EventAction<>>(image, "DerozEngine.Events", "EventAction")
        .Parent(System::MulticastDelegate::s_Class)
        .Method<&EventAction<>::Invoke>("Invoke", kEventPublicVirtual);
    RegisterManagedClass<ActionCall<>>(image, "DerozEngine.Events", "ActionCall").Parent(ListenerCall::s_Class);
    RegisterManagedListInstance<ListenerCall*>();
    RegisterManagedClass<ListenerCallList>(image, "DerozEngine.Events", "ListenerCallList")
        .Field(DEROZ_FIELD(ListenerCallList, m_FromPersistent), kPrivateField)
        .Field(DEROZ_FIELD(ListenerCallList, m_FromRuntime), kPrivateField)
        .Field(DEROZ_FIELD(ListenerCallList, m_Snapshot), kPrivateField)
        .Field(DEROZ_FIELD(ListenerCallList, m_SnapshotDirty), kPrivateField)
        .Method<&ListenerCallList::Construct>(".ctor");

    // Persistent listeners, serialized with the component that holds the event;
    // data stored under the fields' former names still loads.
    ManagedClass* const formerName = FormerlySerializedAsAttribute::s_Class;
    RegisterManagedClass<ListenerArguments>(image, "DerozEngine.Events", "ListenerArguments")
        .Flags(kSerializableClass)
        .Interface(ISerializationCallbackReceiver::s_Class)
        .Field(DEROZ_FIELD(ListenerArguments, m_ObjectArgument), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerObjectArgument>)
        .Field(DEROZ_FIELD(ListenerArguments, m_ObjectArgumentAssemblyTypeName), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerObjectArgumentTypeName>)
        .Field(DEROZ_FIELD(ListenerArguments, m_IntArgument), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerIntArgument>)
        .Field(DEROZ_FIELD(ListenerArguments, m_FloatArgument), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerFloatArgument>)
        .Field(DEROZ_FIELD(ListenerArguments, m_StringArgument), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerStringArgument>)
        .Field(DEROZ_FIELD(ListenerArguments, m_BoolArgument), kPrivateField)
        .Attribute<SerializeField>()
        .Method<&ListenerArguments::OnBeforeSerialize>("OnBeforeSerialize", kEventPublicVirtual)
        .Method<&ListenerArguments::OnAfterDeserialize>("OnAfterDeserialize", kEventPublicVirtual);
    RegisterManagedClass<PersistentListener>(image, "DerozEngine.Events", "PersistentListener")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(PersistentListener, m_Instance), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerInstance>)
        .Field(DEROZ_FIELD(PersistentListener, m_MethodName), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerMethodName>)
        .Field(DEROZ_FIELD(PersistentListener, m_Mode), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerMode>)
        .Field(DEROZ_FIELD(PersistentListener, m_Arguments), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerArguments>)
        .Field(DEROZ_FIELD(PersistentListener, m_ListenerState), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerEnabled>)
        .Attribute(formerName, &NewListenerFormerName<kFormerMemberEnabled>)
        .Field(DEROZ_FIELD(PersistentListener, m_NonPublicReported), kTransientField)
        .Method<&PersistentListener::Construct>(".ctor");
    RegisterManagedListInstance<PersistentListener*>();
    RegisterManagedClass<PersistentListenerGroup>(image, "DerozEngine.Events", "PersistentListenerGroup")
        .Flags(kSerializableClass)
        .Field(DEROZ_FIELD(PersistentListenerGroup, m_ListenerRecords), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerListeners>)
        .Method<&PersistentListenerGroup::Construct>(".ctor");

    // The events.
    RegisterManagedClass<ScriptEventBase>(image, "DerozEngine.Events", "ScriptEventBase")
        .Flags(kSerializableClass | kTypeAttributeAbstract)
        .Interface(ISerializationCallbackReceiver::s_Class)
        .Field(DEROZ_FIELD(ScriptEventBase, m_ListenerCalls), kTransientField)
        .Field(DEROZ_FIELD(ScriptEventBase, m_PersistentListenerGroup), kPrivateField)
        .Attribute<SerializeField>()
        .Attribute(formerName, &NewListenerFormerName<kFormerPersistentListeners>)
        .Field(DEROZ_FIELD(ScriptEventBase, m_EventTypeName), kPrivateField)
        .Attribute<SerializeField>()
        .Field(DEROZ_FIELD(ScriptEventBase, m_ListenersDirty), kTransientField)
        .Method<&ScriptEventBase::ToString>("ToString", kEventPublicVirtual)
        .Method<&ScriptEventBase::RemoveAllListeners>("RemoveAllListeners")
        .Method<&ScriptEventBase::OnBeforeSerialize>("OnBeforeSerialize", kEventPublicVirtual)
        .Method<&ScriptEventBase::OnAfterDeserialize>("OnAfterDeserialize", kEventPublicVirtual);
    RegisterManagedClass<ScriptEvent<>>(image, "DerozEngine.Events", "ScriptEvent")
        .Flags(kSerializableClass)
        .Parent(ScriptEventBase::s_Class)
        .Field("m_ArgumentArray", offsetof(ScriptEvent<>, m_ArgumentArray), TypeOf<ObjectArray*>(), kTransientField)
        .Method<&ScriptEvent<>::Construct>(".ctor")
        .Method<&ScriptEvent<>::AddListener>("AddListener")
        .Method<&ScriptEvent<>::RemoveListener>("RemoveListener")
        .Method<&ScriptEvent<>::Invoke>("Invoke");

    RegisterScriptEventInstance<bool>();
    RegisterScriptEventInstance<int32_t>();
    RegisterScriptEventInstance<float>();
    RegisterScriptEventInstance<Color>();
    RegisterScriptEventInstance<Vector2>();
    RegisterScriptEventInstance<System::String*>();
    RegisterScriptEventInstance<DerozEngine::Object*>();
    RegisterFixedArgumentCall<bool>(ActionCall<bool>::s_Class);
    RegisterFixedArgumentCall<int32_t>(ActionCall<int32_t>::s_Class);
    RegisterFixedArgumentCall<float>(ActionCall<float>::s_Class);
    RegisterFixedArgumentCall<System::String*>(ActionCall<System::String*>::s_Class);
    RegisterFixedArgumentCall<DerozEngine::Object*>(ActionCall<DerozEngine::Object*>::s_Class);
}
