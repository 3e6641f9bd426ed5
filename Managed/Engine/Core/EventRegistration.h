#pragma once

#include <initializer_list>
#include <string>
#include <type_traits>

#include "Managed/Engine/Core/ScriptEvent.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

struct ManagedImage;

namespace DerozEngine::Events
{
// The generic definitions of the event families ("ScriptEvent`1" ...) by
// number of type arguments (1 to 4); FixedArgumentCall`1 has one.
enum class EventFamily
{
    EventAction,
    ActionCall,
    ScriptEvent,
    FixedArgumentCall,
};
ManagedClass* GetEventFamilyDefinition(EventFamily family, int argumentCount);

// Makes the class of a generic instance backed by the C++ class C, once.
template <class C>
ManagedClass* CreateEventGenericInstance(EventFamily family, std::initializer_list<ManagedClass*> arguments,
                                         ManagedClass* parent)
{
    if (C::s_Class != nullptr)
        return C::s_Class;
    ManagedClass* const definition = GetEventFamilyDefinition(family, static_cast<int>(arguments.size()));
    ManagedClass* const klass = ManagedClassCreateInstance(definition, *arguments.begin());
    std::string names;
    for (auto argument = arguments.begin(); argument != arguments.end(); ++argument)
    {
        if (argument != arguments.begin())
        {
            klass->genericArguments.push_back(*argument);
            names += ",";
        }
        names += *argument != nullptr ? (*argument)->fullName : std::string();
    }
    klass->fullName = definition->fullName + "[" + names + "]";
    C::s_Class = klass;
    klass->instanceSize = sizeof(C);
    if constexpr (!std::is_abstract_v<C>)
        klass->construct = &ManagedConstructInPlace<C>;
    klass->cppPart = [](const System::Object* object) -> const void* { return dynamic_cast<const C*>(object); };
    klass->byValue = ManagedType{kManagedTypeGenericInst, false, nullptr, klass};
    ManagedClassBuilder(klass).Parent(parent);
    return klass;
}

// Registers ScriptEvent<T...> with its listener delegate and call classes.
// Images with events of other argument types call this from their
// registration function.
template <class... T>
void RegisterScriptEventInstance()
{
    static_assert(sizeof...(T) >= 1 && sizeof...(T) <= 4, "events take one to four arguments");
    ManagedClass* const action = CreateEventGenericInstance<EventAction<T...>>(
        EventFamily::EventAction, {ManagedClassOf<T>()...}, System::MulticastDelegate::s_Class);
    ManagedClassBuilder(action).template Method<&EventAction<T...>::Invoke>("Invoke", kMethodAttributePublic |
                                                                                          kMethodAttributeVirtual);
    CreateEventGenericInstance<ActionCall<T...>>(EventFamily::ActionCall, {ManagedClassOf<T>()...},
                                                 ListenerCall::s_Class);
    ManagedClass* const event = CreateEventGenericInstance<ScriptEvent<T...>>(
        EventFamily::ScriptEvent, {ManagedClassOf<T>()...}, ScriptEventBase::s_Class);
    ManagedClassBuilder(event)
        .Field("m_ArgumentArray", offsetof(ScriptEvent<T...>, m_ArgumentArray), TypeOf<ObjectArray*>(),
               kFieldAttributePrivate | kFieldAttributeNotSerialized)
        .template Method<&ScriptEvent<T...>::Construct>(".ctor")
        .template Method<&ScriptEvent<T...>::AddListener>("AddListener")
        .template Method<&ScriptEvent<T...>::RemoveListener>("RemoveListener")
        .template Method<&ScriptEvent<T...>::Invoke>("Invoke");
}
} // namespace DerozEngine::Events

// The event classes, the listener calls and the persistent listeners, with
// the events of bool, int, float, Color, Vector2 and string arguments.
void RegisterDerozEngineEventClasses(ManagedImage* image);
