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
    // Writes MoveNext's result as one byte (1 or 0) at returnValueAddress;
    // a zero address raises ArgumentException. The address travels as an
    // integer: the engine passes it by value. MoveNext's exceptions pass.
    static void InvokeMoveNext(System::Collections::IEnumerator* enumerator, intptr_t returnValueAddress);
    // Calls the instance method of that name by reflection: the
    // parameterless one for a null variable, else the one-parameter method
    // that accepts it; System.MissingMethodException when there is none.
    static System::Object* InvokeMember(System::Object* behaviour, System::String* name, System::Object* variable);
};
} // namespace DerozEngine
