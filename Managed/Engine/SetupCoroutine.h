#pragma once

#include <cstdint>

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
namespace Collections
{
class IEnumerator;
}
} // namespace System

namespace DerozEngine
{
// The managed steps the engine calls to run coroutines and calls by name.
class SetupCoroutine final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Writes MoveNext's result to the boolean at returnValueAddress.
    // The address travels as an integer: the engine passes it by value.
    static void InvokeMoveNext(System::Collections::IEnumerator* enumerator, intptr_t returnValueAddress);
    // Calls the instance method of that name that takes the argument, by
    // reflection; System.MissingMethodException when none accepts it.
    static System::Object* InvokeMember(System::Object* behaviour, System::String* name, System::Object* variable);
};
} // namespace DerozEngine
