/*
 * Runs a finished command list over one instance and holds the helpers that the commands share. A
 * cursor moves forward through the list, and a command with children claims them with
 * TakeScriptChildCommands, so that the outer loop resumes behind them. ScriptArrayFieldAccessor
 * makes arrays and List<T> look alike as a slot, which RunArrayFieldCommand reads, hands to the
 * element command and may store back. ScriptArrayElementIterator supplies the instance for each
 * element and rewinds the child commands. Without an instance, data stays null and field addresses
 * come out null.
 */
#include "Runtime/Serialize/ScriptFields/ScriptFieldExecution.h"

#include <cstring>

#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldClassification.h"

namespace
{

// The address points into raw object or struct bytes, and memcpy reads the reference without
// breaking the aliasing rules.
ScriptingObject ReadReference(const uint8_t* address)
{
    ScriptingObject object;
    std::memcpy(&object, address, sizeof(object));
    return object;
}

void WriteReference(uint8_t* address, ScriptingObject object)
{
    std::memcpy(address, &object, sizeof(object));
}

// The list's element count is the 32-bit field that follows its backing-array reference.
int32_t ListCountOffset(ScriptingField itemsField)
{
    // With 8-byte pointers, a backing array at offset 16 puts the count at offset 24.
    return ScriptingFieldGetOffset(itemsField) + static_cast<int32_t>(sizeof(void*));
}
} // namespace

namespace
{
// remaining counts the commands from current to end wherever a cursor is
// made or moved, so that stepping past one command lowers it by one.
inline void RunScriptCommands(ScriptCommandCursor& cursor, void* transfer, const ScriptInstanceRef& instance)
{
    // The state holds a pointer to the caller's cursor, not a copy, so children claimed by a
    // command are skipped by this loop too.
    ScriptCommandState state{instance, &cursor, transfer};
    while (cursor.current != cursor.end)
    {
        // The cursor moves on before the call, because a command with children expects the first
        // of them at current.
        const ScriptFieldCommand* const command = cursor.current++;
        --cursor.remaining;
        command->function(command->payload, state);
    }
}
} // namespace

void ExecuteScriptFieldCommands(const ScriptFieldCommandArray& commands, void* transfer,
                                const ScriptInstanceRef& instance)
{
    ScriptCommandCursor cursor;
    cursor.begin = commands.begin();
    cursor.current = commands.begin();
    cursor.end = commands.end();
    cursor.count = static_cast<uint32_t>(commands.size());
    cursor.remaining = cursor.count;
    RunScriptCommands(cursor, transfer, instance);
}

void ExecuteScriptCommandRange(ScriptCommandCursor& cursor, void* transfer, const ScriptInstanceRef& instance)
{
    RunScriptCommands(cursor, transfer, instance);
}

// Splits off the next count commands and moves the cursor past them; otherwise they would run
// again on the outer instance. In a list of 6, a parent at index 1 with 3 children gets the run 2
// to 4, and the cursor goes to index 5 with remaining 1. The count must not exceed the commands
// left, which is not checked here.
ScriptCommandCursor TakeScriptChildCommands(ScriptCommandCursor& cursor, const int32_t count)
{
    const ScriptFieldCommand* const first = cursor.current;
    ScriptCommandCursor run;
    run.begin = first;
    run.current = first;
    run.end = first + count;
    run.count = static_cast<uint32_t>(count);
    run.remaining = run.count;
    cursor.current = run.end;
    cursor.remaining = static_cast<uint32_t>(cursor.end - cursor.current);
    return run;
}

ScriptingObject NewScriptingObjectConstructed(ScriptingClass klass)
{
    ScriptingObject const object = ScriptingObjectNew(klass);
    ScriptingObjectConstructLogged(object);
    return object;
}

// With store false a newly made object is not written to the holder, and the caller has to attach
// it. The accessor's constructor does this and leaves the attaching to SetArray.
ScriptInstanceRef GetOrCreateFieldInstance(ScriptingField field, const ScriptInstanceRef& holder, const bool store)
{
    uint8_t* const address = holder.FieldAddress(ScriptingFieldGetOffset(field));
    if (address == nullptr)
        return ScriptInstanceRef{1, nullptr, nullptr};
    ScriptingClass const klass = ScriptingTypeGetClass(ScriptingFieldGetType(field));
    ScriptingObject object = ReadReference(address);
    if (object == nullptr)
    {
        object = NewScriptingObjectConstructed(klass);
        if (store && object != nullptr)
            WriteReference(address, object);
    }
    return ScriptInstanceRef{1, object, klass};
}

ScriptInstanceRef GetNestedFieldInstance(const ScriptFieldCommandPayload& payload, const ScriptInstanceRef& holder)
{
    const ScriptFieldInfo& info = payload.info;
    const bool isStruct = info.typeCode == kScriptElementValueType;
    // Without a holder a struct has no bytes to point at. A class still gets a fresh object that
    // is attached to nothing and whose constructor is not called here.
    if (holder.data == nullptr)
        return ScriptInstanceRef{1, isStruct ? nullptr : ScriptingObjectNew(info.typeClass), info.typeClass};
    // A struct lies inside its holder without a header, hence isObject 0. For a struct at offset
    // 24 of an object, its first field has offset 16 and resolves to 24 + 16 - 16 = 24.
    if (isStruct)
        return ScriptInstanceRef{0, holder.FieldAddress(info.offset), info.typeClass};
    return GetOrCreateFieldInstance(info.field, holder, true);
}

// storesArray has two effects: a missing list is created, and the slot is written back after the
// element command has run.
void RunArrayFieldCommand(const ScriptFieldCommandPayload& payload, ScriptCommandState& state, const bool storesArray)
{
    const ScriptArrayFieldAccessor accessor(state.instance, payload.info.field, storesArray);
    ScriptArraySlot slot = state.instance.data != nullptr ? accessor.GetArray() : ScriptArraySlot{nullptr, -1};
    payload.elementCommand(payload, state, slot);
    // A count of -1 means that there is still no array, and the field is left as it was.
    if (storesArray && state.instance.data != nullptr && slot.count != -1)
        accessor.SetArray(slot);
}

// Needs only the field's type and no instance, so the builder can use it. A list's element class
// comes from the type of its backing-array field.
ScriptingClass ScriptArrayFieldElementClass(ScriptingField field)
{
    const ScriptingType type = ScriptingFieldGetType(field);
    if (ScriptingTypeGetTypeEnum(type) == kScriptElementSzArray)
        return ScriptingTypeGetClassOrElementClass(type);
    ScriptingField const itemsField = ScriptingGetListItemsField(ScriptingTypeGetClass(type));
    return itemsField != nullptr ? ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(itemsField)) : nullptr;
}

// The initializers describe a plain array: the field is itself the items field and the holder
// contains it. For a list both are replaced, by the backing-array field and the list object, so
// GetArray and SetArray can use one address calculation.
ScriptArrayFieldAccessor::ScriptArrayFieldAccessor(const ScriptInstanceRef& holder, ScriptingField field,
                                                   const bool createList)
    : m_ItemsField(field), m_Container(holder), m_ElementClass(nullptr), m_IsArray(true), m_ListField(nullptr),
      m_Owner(holder)
{
    const ScriptingType type = ScriptingFieldGetType(field);
    if (ScriptingTypeGetTypeEnum(type) != kScriptElementSzArray)
    {
        m_IsArray = false;
        m_ListField = field;
        m_ItemsField = ScriptingGetListItemsField(ScriptingTypeGetClass(type));
        // The new list stays unattached until SetArray, so a transfer that yields no array leaves
        // the holder's field null.
        if (createList)
            m_Container = GetOrCreateFieldInstance(field, holder, false);
        else
        {
            uint8_t* const address = holder.FieldAddress(ScriptingFieldGetOffset(field));
            ScriptingObject const list = address != nullptr ? ReadReference(address) : nullptr;
            m_Container = ScriptInstanceRef{1, list, ScriptingTypeGetClass(type)};
        }
    }
    if (m_ItemsField != nullptr)
        m_ElementClass = ScriptingTypeGetClassOrElementClass(ScriptingFieldGetType(m_ItemsField));
}

// Count -1 stands for a missing array and 0 for an empty one, and callers rely on the difference.
ScriptArraySlot ScriptArrayFieldAccessor::GetArray() const
{
    if (m_ItemsField == nullptr)
        return ScriptArraySlot{nullptr, -1};
    const uint8_t* const address = m_Container.FieldAddress(ScriptingFieldGetOffset(m_ItemsField));
    if (address == nullptr)
        return ScriptArraySlot{nullptr, -1};
    ScriptingArray const array = reinterpret_cast<ScriptingArray>(ReadReference(address));
    if (array == nullptr)
        return ScriptArraySlot{nullptr, -1};
    const int32_t length = ScriptingArrayLength(array);
    if (m_IsArray)
        return ScriptArraySlot{array, length};

    // With a backing array of length 4, a stored count of 7 becomes 4 and a negative one becomes
    // 0, never the -1 that means no array.
    int32_t count = 0;
    std::memcpy(&count, m_Container.FieldAddress(ListCountOffset(m_ItemsField)), sizeof(count));
    // A list never counts more elements than its backing array holds.
    if (count < 0 || count > length)
        count = count < 0 ? 0 : length;
    return ScriptArraySlot{array, count};
}

void ScriptArrayFieldAccessor::SetArray(const ScriptArraySlot& slot) const
{
    if (m_ItemsField == nullptr)
        return;
    uint8_t* const address = m_Container.FieldAddress(ScriptingFieldGetOffset(m_ItemsField));
    if (address == nullptr)
        return;
    WriteReference(address, reinterpret_cast<ScriptingObject>(slot.array));
    if (m_IsArray)
        return;
    std::memcpy(m_Container.FieldAddress(ListCountOffset(m_ItemsField)), &slot.count, sizeof(slot.count));
    // Attaches a list that the constructor created; for a list that was already there, this writes
    // the same reference again.
    if (uint8_t* const listAddress = m_Owner.FieldAddress(ScriptingFieldGetOffset(m_ListField)))
        WriteReference(listAddress, static_cast<ScriptingObject>(m_Container.data));
}

// A slot with the right count keeps its array and elements. Any other gets a new array and nothing
// is copied over, so going from 3 to 5 loses the old three. The sign test comes before the cast
// because -1 would turn into 4294967295. A failed allocation leaves count -1, which
// RunArrayFieldCommand does not store.
void ResizeScriptArray(ScriptArraySlot& slot, ScriptingClass elementClass, const uint32_t count)
{
    if (slot.array != nullptr && slot.count >= 0 && static_cast<uint32_t>(slot.count) == count)
        return;
    ScriptingArray const array =
        ScriptingArrayNew(elementClass, ScriptingClassGetElementSize(elementClass), static_cast<uintptr_t>(count));
    slot = array != nullptr ? ScriptArraySlot{array, static_cast<int32_t>(count)} : ScriptArraySlot{nullptr, -1};
}

void ScriptArrayElementIterator::Begin(const ScriptArraySlot& slot, ScriptingClass elementClass,
                                       const ScriptCommandCursor& childRun)
{
    m_Slot = slot;
    m_ElementClass = elementClass;
    m_ElementsAreValues = ScriptingClassIsValueType(elementClass);
    m_ElementSize = ScriptingClassGetElementSize(elementClass);
    m_Index = 0;
    // Kept unchanged as the start to rewind to, while m_ChildRun is the copy that gets used up.
    m_FirstChild = childRun;
    m_ChildRun = childRun;
}

ScriptInstanceRef ScriptArrayElementIterator::Current()
{
    // Running an element's commands leaves the run at its end, so without this reset the second
    // element would transfer nothing.
    m_ChildRun = m_FirstChild;
    if (m_Slot.array == nullptr)
        return ScriptInstanceRef{1, nullptr, m_ElementClass};
    if (m_ElementsAreValues)
        return ScriptInstanceRef{0, ScriptingArrayElementPtr(m_Slot.array, m_Index, m_ElementSize), m_ElementClass};

    // A null element is replaced by a new object stored in the array, so that the child commands
    // have an instance to work on.
    ScriptingObject element = ScriptingArrayGetRef(m_Slot.array, m_Index);
    if (element == nullptr)
    {
        element = NewScriptingObjectConstructed(m_ElementClass);
        ScriptingArraySetRef(m_Slot.array, m_Index, element);
    }
    return ScriptInstanceRef{1, element, m_ElementClass};
}

void InvokeScriptFieldCallback(const ScriptingMethod method, const ScriptInstanceRef& instance)
{
    if (instance.data == nullptr || method.IsNull())
        return;
    // An exception from the callback is caught here and logged, so the transfer goes on with the
    // next command.
    ScriptingException exception = nullptr;
    ScriptingMethodInvoke(method, instance.data, nullptr, &exception, false);
    if (exception != nullptr)
        LogScriptingException(exception, 0, "");
}

void CallGUIStyleAfterDeserialize(ScriptingObject style)
{
    if (style == nullptr)
        return;
    // The method is looked up on the object's own class at each call. If none is found,
    // InvokeScriptFieldCallback returns without doing anything.
    const ScriptingMethod method = ScriptingFindMethodWithFlags(
        ScriptingObjectGetClass(style), "InternalOnAfterDeserialize", -1, kScriptingMethodInstanceOnly);
    InvokeScriptFieldCallback(method, ScriptInstanceRef{1, style, ScriptingObjectGetClass(style)});
}

void* GetScriptingObjectNativePointer(ScriptingObject object)
{
    if (object == nullptr)
        return nullptr;
    ScriptingField const field = ScriptingClassGetNativePointerField(ScriptingObjectGetClass(object));
    if (field == nullptr)
        return nullptr;
    void* native = nullptr;
    // The field offset includes the object header, so it is added to the object's start as it is.
    std::memcpy(&native, reinterpret_cast<const uint8_t*>(object) + ScriptingFieldGetOffset(field), sizeof(native));
    return native;
}
