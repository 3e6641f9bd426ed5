// The record layouts engine code reads directly. Other managed fields are
// reached through their registered offsets. The wrappers of engine objects
// (DerozEngine.Object and its subclasses) live above this layer: their
// offsets are asserted where they register and checked against the engine's
// at registration (ManagedRequireFieldOffset).
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

#include <cstddef>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemValueType.h"

struct ManagedLayoutChecks
{
    static_assert(sizeof(void*) == 8, "the managed layouts assume 64-bit pointers");
    static_assert(sizeof(System::Object) == kManagedObjectHeaderSize, "header: vtable pointer and monitor word");
    static_assert(offsetof(System::String, m_Length) == System::String::kLengthOffset, "string length at 16");
    static_assert(offsetof(System::String, m_FirstChar) == System::String::kCharsOffset, "string characters at 20");
    static_assert(offsetof(System::Array, m_Bounds) == 16, "array bounds at 16");
    static_assert(offsetof(System::Array, m_Length) == 24, "array length at 24");
    static_assert(sizeof(System::Array) == System::Array::kDataOffset, "array elements at 32");
    static_assert(sizeof(System::ValueType) == kManagedObjectHeaderSize, "a boxed value right after the header");
    static_assert(offsetof(System::Delegate, m_Target) == 16, "delegate target at 16");
    static_assert(offsetof(System::Delegate, m_Method) == 24, "delegate method at 24");
    static_assert(offsetof(System::Delegate, m_InvocationList) == 32, "delegate invocation list at 32");
    // A class implementing an interface: the interface's vtable word follows
    // the header, so the first field moves to 24.
    static_assert(offsetof(ManagedIteratorEnumerator, m_Frame) == 24, "interface vtable word at 16, field at 24");
};
