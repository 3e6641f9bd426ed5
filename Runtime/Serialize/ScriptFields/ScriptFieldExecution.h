#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldCommand.h"

// Runs a whole list over an instance; an empty list does nothing.
void ExecuteScriptFieldCommands(const ScriptFieldCommandArray& commands, void* transfer,
                                const ScriptInstanceRef& instance);
// Runs the commands from the cursor's current to its end. A command that owns
// child commands runs them itself and moves the shared cursor past them.
void ExecuteScriptCommandRange(ScriptCommandCursor& cursor, void* transfer, const ScriptInstanceRef& instance);
// The next count commands of the running list as a run of their own; the
// shared cursor moves past them.
ScriptCommandCursor TakeScriptChildCommands(ScriptCommandCursor& cursor, int32_t count);

// The object in a class-typed field of the holder: {1, null, null} without
// holder data; a field holding null receives (when store is set) a new object
// of the field's class whose parameterless constructor has run. When the
// runtime cannot make one, data is null and the class is the field's.
ScriptInstanceRef GetOrCreateFieldInstance(ScriptingField field, const ScriptInstanceRef& holder, bool store);

// The element class of an array or List<T> field, from the field's type alone.
ScriptingClass ScriptArrayFieldElementClass(ScriptingField field);

// Access to the managed array behind an array or List<T> field of an instance:
// the array field itself, or the list's backing array field of the list
// object. For a list field holding null the list object is made (constructor
// run, not yet stored) when createList is set, so that a read can fill it.
class ScriptArrayFieldAccessor
{
public:
    ScriptArrayFieldAccessor(const ScriptInstanceRef& holder, ScriptingField field, bool createList);

    // {array, count}: the array's length, or the list's element count;
    // {null, -1} when there is no array.
    ScriptArraySlot GetArray() const;
    // Stores the array (and for a list its count, and the list into the field).
    void SetArray(const ScriptArraySlot& slot) const;
    ScriptingClass GetElementClass() const { return m_ElementClass; }

private:
    ScriptingField m_ItemsField;
    ScriptInstanceRef m_Container;
    ScriptingClass m_ElementClass;
    bool m_IsArray;
    ScriptingField m_ListField;
    ScriptInstanceRef m_Owner;
};

// Keeps the slot's array when its count equals count; otherwise a new managed
// array of exactly count elements takes its place ({null, -1} when the
// runtime cannot make it).
void ResizeScriptArray(ScriptArraySlot& slot, ScriptingClass elementClass, uint32_t count);

// Walks the elements of an array of nested classes or structs, restarting the
// child run for each.
class ScriptArrayElementIterator
{
public:
    void Begin(const ScriptArraySlot& slot, ScriptingClass elementClass, const ScriptCommandCursor& childRun);
    // The element at the index: a struct in place; a class element, where a
    // null one is first replaced by a new object (constructor run) stored
    // into the array.
    ScriptInstanceRef Current();
    ScriptCommandCursor& ChildRun() { return m_ChildRun; }
    void Next() { ++m_Index; }
    int32_t GetIndex() const { return m_Index; }

private:
    ScriptArraySlot m_Slot{};
    ScriptingClass m_ElementClass = nullptr;
    bool m_ElementsAreValues = false;
    int32_t m_ElementSize = 0;
    int32_t m_Index = 0;
    ScriptCommandCursor m_FirstChild{};
    ScriptCommandCursor m_ChildRun{};
};

// The instance a nested class or struct field's child commands run on: a
// struct's storage inside the holder; for a class the object in the field,
// where a null field first receives a new object (constructor run). Without
// holder data: no data for a struct, a new unconstructed object for a class.
ScriptInstanceRef GetNestedFieldInstance(const ScriptFieldCommandPayload& payload, const ScriptInstanceRef& holder);

// The array command of every kind: hands the field's array slot ({null, -1}
// without instance data) to the element command. Reading kinds also make the
// list of a null List<T> field and store what the element command left in
// the slot.
void RunArrayFieldCommand(const ScriptFieldCommandPayload& payload, ScriptCommandState& state, bool storesArray);

// Invokes a method without arguments on the instance; an exception it throws
// is logged and the transfer goes on. Nothing without instance data.
void InvokeScriptFieldCallback(ScriptingMethod method, const ScriptInstanceRef& instance);

// Invokes the style class's instance method "InternalOnAfterDeserialize"
// (searched up the class hierarchy) on a managed GUIStyle after a read filled it.
void CallGUIStyleAfterDeserialize(ScriptingObject style);

// The engine value a managed curve, gradient, rect offset or style wraps (its
// first field); null for null or an object that wraps nothing.
void* GetScriptingObjectNativePointer(ScriptingObject object);
// A new object of the class with its parameterless constructor run, or null.
ScriptingObject NewScriptingObjectConstructed(ScriptingClass klass);
