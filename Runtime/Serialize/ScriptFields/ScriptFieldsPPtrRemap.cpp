// The pointer-remap kind: every engine-object reference a script's fields
// hold (directly, inside styles, arrays, lists and nested classes) passes
// through the transfer's functor. A cloning walk writes the new identifiers
// back; a visiting walk (marking what is still referenced) only looks. The
// list keeps only what can hold references, so plain scripts cost nothing.
#include "Runtime/Serialize/ScriptFields/ScriptTransferKindCommands.h"

#include "Runtime/Serialize/ScriptFields/ScriptFieldExecution.h"
#include "Runtime/Serialize/ScriptFields/ScriptValueConverters.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

namespace
{
// One meta-flag level around a walk, none for flags 0.
class ScriptRemapMetaFlagLevel
{
public:
    ScriptRemapMetaFlagLevel(PPtrRemapTransfer& transfer, const uint32_t metaFlags)
        : m_Transfer(transfer), m_Pushed(metaFlags != 0)
    {
        if (m_Pushed)
            m_Transfer.PushMetaFlag(metaFlags);
    }
    ~ScriptRemapMetaFlagLevel()
    {
        if (m_Pushed)
            m_Transfer.PopMetaFlag();
    }
    ScriptRemapMetaFlagLevel(const ScriptRemapMetaFlagLevel&) = delete;
    ScriptRemapMetaFlagLevel& operator=(const ScriptRemapMetaFlagLevel&) = delete;

private:
    PPtrRemapTransfer& m_Transfer;
    bool m_Pushed;
};

struct PPtrRemapScriptKind
{
    static constexpr ScriptCommandKey kKey{kScriptTransferPPtrRemap, 1};

    static PPtrRemapTransfer& TransferOf(const ScriptCommandState& state)
    {
        return *static_cast<PPtrRemapTransfer*>(state.transfer);
    }

    // The references of one native value through the functor.
    template <ScriptValueType kType>
    static void RemapValue(PPtrRemapTransfer& transfer, ScriptValueNative<kType>& value)
    {
        if constexpr (kType == ScriptValueType::PPtr)
            transfer.TransferPPtr(value);
        else if constexpr (kType == ScriptValueType::GUIStyle)
            value.Transfer(transfer); // the eight state backgrounds, then the font
    }

    // References and styles do the walk; curves, gradients and offsets only
    // go to native and back; numbers, strings and value types do nothing.
    // (Only references and styles are ever kept in the list.)
    template <ScriptValueType kType>
    static void Field(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        using Traits = ScriptValueTraits<kType>;
        if constexpr (Traits::kCategory == ScriptValueCategory::PPtr)
            ReferenceField(payload, state);
        else if constexpr (Traits::kCategory == ScriptValueCategory::BuiltinReference)
            BuiltinReferenceField<kType>(payload, state);
    }

    // The field is re-stored with the wrapper of its (possibly new)
    // identifier in both modes: a reference to a destroyed object, or to one
    // of a class the field cannot hold, becomes null.
    static void ReferenceField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        PPtrRemapTransfer& transfer = TransferOf(state);
        uint8_t* const address = state.instance.FieldAddress(payload.info.offset);
        int32_t instanceID =
            address != nullptr ? GetInstanceIDFromScriptingWrapper(ReadScriptingReference(address)) : 0;
        {
            const ScriptRemapMetaFlagLevel level(transfer, payload.info.metaFlags);
            transfer.TransferPPtr(instanceID);
        }
        if (address != nullptr)
            NativeToScriptSlot<ScriptValueType::PPtr>(instanceID, address, payload.info.valueClass,
                                                      transfer.GetFlags());
    }

    // A null style field receives a new style in both modes.
    template <ScriptValueType kType>
    static void BuiltinReferenceField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        PPtrRemapTransfer& transfer = TransferOf(state);
        uint8_t* const address = state.instance.FieldAddress(payload.info.offset);
        ScriptValueNative<kType> value{};
        ScriptValueToNative<kType>(payload.info.valueClass,
                                   address != nullptr ? ReadScriptingReference(address) : nullptr, value);
        {
            const ScriptRemapMetaFlagLevel level(transfer, payload.info.metaFlags);
            RemapValue<kType>(transfer, value);
        }
        if (address == nullptr)
            return;
        NativeToScriptValue<kType>(payload.info.valueClass, value, reinterpret_cast<ScriptingObject*>(address));
        if constexpr (kType == ScriptValueType::GUIStyle)
            CallGUIStyleAfterDeserialize(ReadScriptingReference(address));
    }

    // All elements through the functor inside one meta-flag level; the
    // slot's array is kept and every element re-stored.
    template <ScriptValueType kType>
    static void Elements(const ScriptFieldCommandPayload& payload, ScriptCommandState& state, ScriptArraySlot& slot)
    {
        using Traits = ScriptValueTraits<kType>;
        if constexpr (Traits::kCategory == ScriptValueCategory::PPtr ||
                      Traits::kCategory == ScriptValueCategory::BuiltinReference)
        {
            PPtrRemapTransfer& transfer = TransferOf(state);
            ScriptNativeBuffer<kType> buffer;
            ScriptArrayToNative<kType>(slot, buffer, static_cast<int>(sizeof(void*)));
            {
                const ScriptRemapMetaFlagLevel level(transfer, payload.info.metaFlags);
                for (ScriptValueNative<kType>& element : buffer)
                    RemapValue<kType>(transfer, element);
            }
            if (slot.array == nullptr)
                return;
            NativeToScriptArray<kType>(buffer, slot, payload.info.valueClass, transfer.GetFlags());
            if constexpr (kType == ScriptValueType::GUIStyle)
            {
                for (int32_t index = 0; index < slot.count; ++index)
                    CallGUIStyleAfterDeserialize(ScriptingArrayGetRef(slot.array, index));
            }
        }
    }

    // A null array or list is walked as an empty one; only a writing walk
    // stores the slot back, so it then leaves an empty array or list there.
    static void ArrayField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        const ScriptArrayFieldAccessor accessor(state.instance, payload.info.field, true);
        ScriptArraySlot slot = state.instance.data != nullptr ? accessor.GetArray() : ScriptArraySlot{nullptr, -1};
        if (slot.array == nullptr)
        {
            ScriptingClass const elementClass = accessor.GetElementClass();
            slot = ScriptArraySlot{ScriptingArrayNew(elementClass, ScriptingClassGetElementSize(elementClass), 0), 0};
        }
        payload.elementCommand(payload, state, slot);
        if (TransferOf(state).IsWritingBack() && state.instance.data != nullptr)
            accessor.SetArray(slot);
    }

    // A null class field receives a new object in both modes.
    static void NestedClassField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        const ScriptInstanceRef nested = GetNestedFieldInstance(payload, state.instance);
        ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        const ScriptRemapMetaFlagLevel level(TransferOf(state), payload.info.metaFlags);
        ExecuteScriptCommandRange(children, state.transfer, nested);
    }

    // Null class elements receive new objects, stored into the array.
    static void NestedClassArray(const ScriptFieldCommandPayload& payload, ScriptCommandState& state,
                                 ScriptArraySlot& slot)
    {
        const ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        const ScriptRemapMetaFlagLevel level(TransferOf(state), payload.info.metaFlags);
        ScriptArrayElementIterator elements;
        elements.Begin(slot, payload.info.valueClass, children);
        for (; elements.GetIndex() < slot.count; elements.Next())
        {
            const ScriptInstanceRef element = elements.Current();
            ExecuteScriptCommandRange(elements.ChildRun(), state.transfer, element);
        }
    }

    // A cloning walk brackets the remapping with both callbacks; a visiting
    // walk calls only "OnBeforeSerialize".
    static void SerializationCallback(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        if (payload.isBefore != 0 || (payload.isAfter != 0 && TransferOf(state).IsWritingBack()))
            InvokeScriptFieldCallback(payload.method, state.instance);
    }
};

constexpr ScriptTransferKindCommands kPPtrRemapScriptCommands = MakeScriptTransferKindCommands<PPtrRemapScriptKind>();
} // namespace

const ScriptTransferKindCommands& GetPPtrRemapScriptCommands()
{
    return kPPtrRemapScriptCommands;
}
