#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"

// A field of a managed object read or written by value (no barriers: the
// collector does not move objects).
template <class T>
T ReadScriptingObjectField(ScriptingObject object, ScriptingField field)
{
    T value{};
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(object) + ScriptingFieldGetOffset(field), sizeof(T));
    return value;
}

template <class T>
void WriteScriptingObjectField(ScriptingObject object, ScriptingField field, const T value)
{
    std::memcpy(reinterpret_cast<uint8_t*>(object) + ScriptingFieldGetOffset(field), &value, sizeof(T));
}

// Stores count objects (objectAt(index)) in a managed generic List, as the
// engine's list-filling queries do: a backing array too short is replaced by
// newArray(count), the slots behind the results are cleared, the count is set
// and the version advances by one. Raises System.ArgumentException for an
// object that is not a generic List; leaves the list as it was when newArray
// gives null.
template <class NewArray, class ObjectAt>
void ScriptingListFill(ScriptingObject list, const size_t count, NewArray newArray, ObjectAt objectAt)
{
    ScriptingClass const listClass = ScriptingObjectGetClass(list);
    ScriptingField const itemsField = ScriptingGetListItemsField(listClass);
    ScriptingField const sizeField = ScriptingFieldFromName(listClass, "_size");
    ScriptingField const versionField = ScriptingFieldFromName(listClass, "_version");
    if (itemsField == nullptr || sizeField == nullptr || versionField == nullptr)
        RaiseArgumentException("%s", "The result list is not a generic List.");

    ScriptingArray items = ReadScriptingObjectField<ScriptingArray>(list, itemsField);
    if (static_cast<size_t>(ScriptingArrayLength(items)) < count)
    {
        items = newArray(count);
        if (items == nullptr)
            return;
        WriteScriptingObjectField(list, itemsField, items);
    }
    const size_t length = static_cast<size_t>(ScriptingArrayLength(items));
    for (size_t index = 0; index < length; ++index)
        ScriptingArraySetRef(items, static_cast<intptr_t>(index), index < count ? objectAt(index) : nullptr);
    WriteScriptingObjectField(list, sizeField, static_cast<int32_t>(count));
    WriteScriptingObjectField(list, versionField, ReadScriptingObjectField<int32_t>(list, versionField) + 1);
}
