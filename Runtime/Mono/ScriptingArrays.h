#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// One-dimensional managed arrays: elements start 32 bytes into the array.
constexpr size_t kScriptingArrayDataOffset = 32;

// The element size argument is ignored; the runtime takes it from the class.
ScriptingArray ScriptingArrayNew(ScriptingClass elementClass, int elementSize, uintptr_t length);
int ScriptingArrayLength(ScriptingArray array); // 0 for null
uint32_t ScriptingArrayLengthUnsigned(ScriptingArray array);

// No bounds checks.
inline void* ScriptingArrayElementPtr(ScriptingArray array, const intptr_t index, const int elementSize)
{
    return reinterpret_cast<uint8_t*>(array) + kScriptingArrayDataOffset + index * elementSize;
}
inline ScriptingObject* ScriptingArrayRefPtr(ScriptingArray array, const intptr_t index)
{
    return static_cast<ScriptingObject*>(ScriptingArrayElementPtr(array, index, sizeof(ScriptingObject)));
}
inline ScriptingObject ScriptingArrayGetRef(ScriptingArray array, const intptr_t index)
{
    return *ScriptingArrayRefPtr(array, index);
}
// A plain store: the collector needs no write barrier.
inline void ScriptingArraySetRef(ScriptingArray array, const intptr_t index, ScriptingObject object)
{
    *ScriptingArrayRefPtr(array, index) = object;
}
