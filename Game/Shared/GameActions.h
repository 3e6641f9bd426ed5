#pragma once

#include "Managed/Engine/Objects/Object.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

struct ManagedClass;

namespace System
{
template <class... T>
class Action;
} // namespace System

namespace DerozEngine::Events
{
template <class... T>
class EventAction;
} // namespace DerozEngine::Events

namespace game
{
// An action calling the target's registered parameterless method of that
// name (found on its class or a parent); MissingMethodException when none is.
System::Action<>* MethodAction(System::Object* target, const ManagedClass* klass, const char* name);

template <class T>
System::Action<>* MethodAction(T* const target, const char* const name)
{
    return MethodAction(target, T::s_Class, name);
}

// The same as an event listener (a button's click, a slider's change).
DerozEngine::Events::EventAction<>* MethodEventAction(System::Object* target, const ManagedClass* klass,
                                                      const char* name);
template <class T>
DerozEngine::Events::EventAction<>* MethodEventAction(T* const target, const char* const name)
{
    return MethodEventAction(target, T::s_Class, name);
}
} // namespace game

namespace game
{
// The object when the engine reports it alive; NullReferenceException else.
template <class T>
T* RequireAlive(T* const object)
{
    if (!DerozEngine::Object::op_Implicit(object))
        ThrowNullReferenceException();
    return object;
}
} // namespace game
