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

// The fields of a managed generic List; raises System.ArgumentException for
// an object that is not one.
struct ScriptingListFields
{
    ScriptingField items;
    ScriptingField size;
    ScriptingField version;
};

// A class's _size and _version fields, looked at first where the generic
// List's registration puts them; null when it has none.
ScriptingField ScriptingGetListSizeField(ScriptingClass klass);
ScriptingField ScriptingGetListVersionField(ScriptingClass klass);
// The three fields of a class at once (any of them null when it has none),
// the last class's answer kept per thread while no class gained a field or a
// parent: the list-filling queries ask for the same list class call after call.
ScriptingListFields ScriptingGetListFields(ScriptingClass klass);

inline ScriptingListFields GetScriptingListFields(ScriptingObject list)
{
    const ScriptingListFields fields = ScriptingGetListFields(ScriptingObjectGetClass(list));
    if (fields.items == nullptr || fields.size == nullptr || fields.version == nullptr)
        RaiseArgumentException("%s", "The result list is not a generic List.");
    return fields;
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
    const ScriptingListFields fields = GetScriptingListFields(list);

    ScriptingArray items = ReadScriptingObjectField<ScriptingArray>(list, fields.items);
    if (static_cast<size_t>(ScriptingArrayLength(items)) < count)
    {
        items = newArray(count);
        if (items == nullptr)
            return;
        WriteScriptingObjectField(list, fields.items, items);
    }
    const size_t length = static_cast<size_t>(ScriptingArrayLength(items));
    for (size_t index = 0; index < length; ++index)
        ScriptingArraySetRef(items, static_cast<intptr_t>(index), index < count ? objectAt(index) : nullptr);
    WriteScriptingObjectField(list, fields.size, static_cast<int32_t>(count));
    WriteScriptingObjectField(list, fields.version, ReadScriptingObjectField<int32_t>(list, fields.version) + 1);
}

// Copies count value elements of elementSize bytes into a managed generic List
// of a value type: a backing array too short is replaced by newArray(count),
// a longer one is kept with its slots behind the results untouched; the count
// is set and the version advances by one. Raises System.ArgumentException for
// an object that is not a generic List or whose elements are not elementSize
// bytes; leaves the list as it was when newArray gives null or an array of
// other element size.
template <class NewArray>
void ScriptingListFillValues(ScriptingObject list, const void* values, const size_t count, const int elementSize,
                             NewArray newArray)
{
    const ScriptingListFields fields = GetScriptingListFields(list);

    ScriptingArray items = ReadScriptingObjectField<ScriptingArray>(list, fields.items);
    const auto elementSizeOf = [](ScriptingArray array)
    { return ScriptingArrayClassGetElementSize(ScriptingObjectGetClass(reinterpret_cast<ScriptingObject>(array))); };
    if (items != nullptr && elementSizeOf(items) != elementSize)
        RaiseArgumentException("%s", "The result list holds elements of another type.");
    if (static_cast<size_t>(ScriptingArrayLength(items)) < count)
    {
        items = newArray(count);
        if (items == nullptr || elementSizeOf(items) != elementSize)
            return;
        WriteScriptingObjectField(list, fields.items, items);
    }
    if (count != 0)
        std::memcpy(ScriptingArrayElementPtr(items, 0, elementSize), values, count * static_cast<size_t>(elementSize));
    WriteScriptingObjectField(list, fields.size, static_cast<int32_t>(count));
    WriteScriptingObjectField(list, fields.version, ReadScriptingObjectField<int32_t>(list, fields.version) + 1);
}
