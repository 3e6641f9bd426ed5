/*
 * Creates managed arrays and reads their lengths, with null counting as an empty array.
 */
#include "Runtime/Mono/ScriptingArrays.h"

#include "Platform/ManagedRuntime/ManagedArray.h"

// The header's inline accessors compute element addresses from this constant, so a changed array
// layout must stop the build.
static_assert(kScriptingArrayDataOffset == System::Array::kDataOffset, "array elements start at 32");

ScriptingArray ScriptingArrayNew(ScriptingClass elementClass, int, const uintptr_t length)
{
    return System::Array::New(elementClass, length);
}

int ScriptingArrayLength(ScriptingArray array)
{
    return array != nullptr ? static_cast<int>(array->GetLength()) : 0;
}

uint32_t ScriptingArrayLengthUnsigned(ScriptingArray array)
{
    return array != nullptr ? static_cast<uint32_t>(array->GetLength()) : 0;
}
