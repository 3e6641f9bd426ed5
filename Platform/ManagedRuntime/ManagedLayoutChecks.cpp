// The record layouts engine code reads directly.
#pragma GCC diagnostic ignored "-Winvalid-offsetof"

#include <cstddef>

#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedDelegate.h"
#include "Platform/ManagedRuntime/ManagedObject.h"
#include "Platform/ManagedRuntime/ManagedString.h"

struct ManagedLayoutChecks
{
    static_assert(sizeof(void*) == 8, "the managed layouts assume 64-bit pointers");
    static_assert(sizeof(System::Object) == kManagedObjectHeaderSize, "header: vtable pointer and monitor word");
    static_assert(offsetof(System::String, m_Length) == System::String::kLengthOffset, "string length at 16");
    static_assert(offsetof(System::String, m_FirstChar) == System::String::kCharsOffset, "string characters at 20");
    static_assert(offsetof(System::Array, m_Bounds) == 16, "array bounds at 16");
    static_assert(offsetof(System::Array, m_Length) == 24, "array length at 24");
    static_assert(sizeof(System::Array) == System::Array::kDataOffset, "array elements at 32");
};
