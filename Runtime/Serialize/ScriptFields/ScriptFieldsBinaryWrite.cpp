// The binary write kind: a field's bytes follow the previous field's in the
// order of the command list, with no type information. 1- and 2-byte values,
// strings and arrays of 1- and 2-byte elements are followed by a 4-byte
// alignment of the stream; nothing else is aligned further.
#include "Runtime/Serialize/ScriptFields/ScriptTransferKindCommands.h"

#include "Runtime/Serialize/ScriptFields/ScriptFieldExecution.h"
#include "Runtime/Serialize/ScriptFields/ScriptValueConverters.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"

namespace
{
struct BinaryWriteScriptKind
{
    static constexpr ScriptCommandKey kKey{kScriptTransferBinaryWrite, 0};

    static BinaryWriteTransfer& TransferOf(const ScriptCommandState& state)
    {
        return *static_cast<BinaryWriteTransfer*>(state.transfer);
    }

    // Plain values and the built-in value types are written as they lie in the
    // managed object; a Boolean as 0 or 1; a Color32 as its four bytes in
    // memory order, whatever byte order the writer produces.
    template <ScriptValueType kType>
    static void Field(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        using Traits = ScriptValueTraits<kType>;
        BinaryWriteTransfer& transfer = TransferOf(state);
        const uint8_t* const address = state.instance.FieldAddress(payload.info.offset);
        typename Traits::Native value{};
        if constexpr (Traits::kCategory == ScriptValueCategory::BuiltinReference)
        {
            // A null field writes the value of a new object of its class; the field stays null.
            if (address != nullptr)
                ScriptValueToNative<kType>(payload.info.valueClass, ReadScriptingReference(address), value);
        }
        else if (address != nullptr)
            ScriptSlotToNative<kType>(address, value);

        if constexpr (kType == ScriptValueType::Color32)
            transfer.GetCachedWriter().Write(value);
        else if constexpr (kType == ScriptValueType::PPtr)
            transfer.TransferPPtr(value);
        else
            transfer.Transfer(value, payload.info.name);
        if constexpr (Traits::kAlignAfter)
            transfer.Align();
    }

    // The count (the list's count, not its capacity), then the elements.
    template <ScriptValueType kType>
    static void Elements(const ScriptFieldCommandPayload&, ScriptCommandState& state, ScriptArraySlot& slot)
    {
        using Traits = ScriptValueTraits<kType>;
        using Native = typename Traits::Native;
        BinaryWriteTransfer& transfer = TransferOf(state);
        const int32_t count = slot.array != nullptr && slot.count > 0 ? slot.count : 0;
        transfer.TransferBasicData(count);

        constexpr bool kPlain = Traits::kCategory == ScriptValueCategory::Plain;
        constexpr int kElementSize = kPlain ? static_cast<int>(sizeof(Native)) : static_cast<int>(sizeof(void*));
        constexpr bool kBlock = kPlain && kType != ScriptValueType::Boolean && kType != ScriptValueType::Matrix4x4;
        const bool swapped = (transfer.GetFlags() & kTransferOptionSwapBytes) != 0;
        if (kBlock && count > 0 && (!swapped || sizeof(Native) == 1 || kType == ScriptValueType::Color32))
        {
            transfer.GetCachedWriter().Write(ScriptingArrayElementPtr(slot.array, 0, kElementSize),
                                             static_cast<size_t>(count) * sizeof(Native));
        }
        else
        {
            for (int32_t index = 0; index < count; ++index)
            {
                Native element{};
                ScriptSlotToNative<kType>(ScriptingArrayElementPtr(slot.array, index, kElementSize), element);
                if constexpr (kType == ScriptValueType::Color32)
                    transfer.GetCachedWriter().Write(element);
                else if constexpr (kType == ScriptValueType::PPtr)
                    transfer.TransferPPtr(element);
                else
                    transfer.Transfer(element, "data");
            }
        }
        if constexpr (Traits::kAlignAfter)
            transfer.Align();
    }

    // The field is never written back: a null array or list writes count 0 and stays null.
    static void ArrayField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        RunArrayFieldCommand(payload, state, false);
    }

    // Nothing is written for the nested object itself: its bytes are its children's.
    static void NestedClassField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        const ScriptInstanceRef nested = GetNestedFieldInstance(payload, state.instance);
        ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        ExecuteScriptCommandRange(children, state.transfer, nested);
    }

    // The count, then the children once per element; a null class element
    // first receives a new object stored into the array.
    static void NestedClassArray(const ScriptFieldCommandPayload& payload, ScriptCommandState& state,
                                 ScriptArraySlot& slot)
    {
        const ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        const int32_t count = slot.array != nullptr && slot.count > 0 ? slot.count : 0;
        TransferOf(state).TransferBasicData(count);
        ScriptArrayElementIterator elements;
        elements.Begin(slot, payload.info.valueClass, children);
        for (; elements.GetIndex() < count; elements.Next())
        {
            const ScriptInstanceRef element = elements.Current();
            ExecuteScriptCommandRange(elements.ChildRun(), state.transfer, element);
        }
    }

    // "OnBeforeSerialize" runs before any field of the object is taken.
    static void SerializationCallback(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        if (payload.isBefore != 0)
            InvokeScriptFieldCallback(payload.method, state.instance);
    }
};

constexpr ScriptTransferKindCommands kBinaryWriteScriptCommands =
    MakeScriptTransferKindCommands<BinaryWriteScriptKind>();
} // namespace

const ScriptTransferKindCommands& GetBinaryWriteScriptCommands()
{
    return kBinaryWriteScriptCommands;
}
