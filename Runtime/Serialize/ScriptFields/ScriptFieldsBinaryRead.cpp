// The binary read kinds, in the machine's byte order and in the other one:
// the same layout as the write kind, read back into the managed object. The
// stream carries no type information; counts and lengths read from it are
// bounded by the bytes left before anything is allocated for them, and a read
// past the end of the data yields zeros.
#include "Runtime/Serialize/ScriptFields/ScriptTransferKindCommands.h"

#include <cstring>

#include "Runtime/Serialize/ScriptFields/ScriptFieldExecution.h"
#include "Runtime/Serialize/ScriptFields/ScriptValueConverters.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"

namespace
{
// Values of several floats whose stream order is their member order.
template <ScriptValueType kType>
constexpr bool kFloatsInMemberOrder =
    kType == ScriptValueType::Vector2 || kType == ScriptValueType::Vector3 || kType == ScriptValueType::Vector4 ||
    kType == ScriptValueType::Quaternion || kType == ScriptValueType::Rect || kType == ScriptValueType::Color ||
    kType == ScriptValueType::Bounds;

static_assert(sizeof(Vector2f) == 2 * sizeof(float) && sizeof(Vector3f) == 3 * sizeof(float) &&
                  sizeof(Vector4f) == 4 * sizeof(float) && sizeof(Quaternionf) == 4 * sizeof(float) &&
                  sizeof(Rectf) == 4 * sizeof(float) && sizeof(ColorRGBAf) == 4 * sizeof(float) &&
                  sizeof(AABB) == 6 * sizeof(float),
              "float values without padding");

template <class ReadTransfer, uint8_t kKind>
struct BinaryReadScriptKind
{
    static constexpr ScriptCommandKey kKey{kKind, 0};
    // The other byte order reads every array element on its own.
    static constexpr bool kSwapped = kKind == kScriptTransferSwappedBinaryRead;

    static ReadTransfer& TransferOf(const ScriptCommandState& state)
    {
        return *static_cast<ReadTransfer*>(state.transfer);
    }

    // Reads one value into native form: a Color32 keeps its bytes in stream
    // order in both byte orders.
    template <ScriptValueType kType>
    static void ReadValue(ReadTransfer& transfer, ScriptValueNative<kType>& value, const char* name)
    {
        if constexpr (kType == ScriptValueType::Color32)
            transfer.GetCachedReader().Read(value);
        else if constexpr (kType == ScriptValueType::PPtr)
            transfer.TransferPPtr(value);
        else
            transfer.Transfer(value, name);
    }

    // A Boolean holds 1 for any stored byte but 0; strings are new managed
    // strings (empty, never null, for length 0); a reference holds the
    // wrapper of its engine object when that is of the field's class; an
    // existing curve, gradient, offset or style object is kept and its
    // native value overwritten.
    template <ScriptValueType kType>
    static void Field(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        if constexpr (kType == ScriptValueType::String)
        {
            StringField(payload, state);
            return;
        }
        using Traits = ScriptValueTraits<kType>;
        using Native = typename Traits::Native;
        ReadTransfer& transfer = TransferOf(state);
        if constexpr (Traits::kCategory == ScriptValueCategory::Plain && kType != ScriptValueType::Boolean)
        {
            // The field's bytes are the native value's, and a read writes every
            // byte of its destination (zeros past the data): the value is read
            // straight into the field.
            uint8_t* const address = state.instance.FieldAddress(payload.info.offset);
            if constexpr (kFloatsInMemberOrder<kType> && !kSwapped)
            {
                // Inside the block the components are one copy; across its
                // edge they are read one by one.
                if (address != nullptr) [[likely]]
                {
                    if (const uint8_t* const bytes = transfer.GetCachedReader().ReadInPlace(sizeof(Native)))
                        std::memcpy(address, bytes, sizeof(Native));
                    else
                        ReadValue<kType>(transfer, *reinterpret_cast<Native*>(address), payload.info.name);
                    return;
                }
            }
            if (address != nullptr) [[likely]]
                ReadValue<kType>(transfer, *reinterpret_cast<Native*>(address), payload.info.name);
            else
            {
                Native unused{};
                ReadValue<kType>(transfer, unused, payload.info.name);
            }
            if constexpr (Traits::kAlignAfter)
                transfer.Align();
            return;
        }
        typename Traits::Native value{};
        ReadValue<kType>(transfer, value, payload.info.name);
        if constexpr (Traits::kAlignAfter)
            transfer.Align();

        uint8_t* const address = state.instance.FieldAddress(payload.info.offset);
        if (address == nullptr)
            return;
        NativeToScriptSlot<kType>(value, address, payload.info.valueClass, transfer.GetFlags());
        if constexpr (kType == ScriptValueType::GUIStyle)
            CallGUIStyleAfterDeserialize(ReadScriptingReference(address));
    }

    // The length, bounded by the bytes left (a bad one reads as empty with the
    // corrupted-file message), the bytes, then the alignment. Bytes inside the
    // reader's block decode where they lie; others are copied out first.
    static void StringField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        ReadTransfer& transfer = TransferOf(state);
        CachedReader& reader = transfer.GetCachedReader();
        int32_t storedLength = 0;
        transfer.TransferBasicData(storedLength);
        uint32_t length = static_cast<uint32_t>(storedLength);
        if (!reader.CheckAvailable(length))
            length = 0;
        uint8_t* const address = state.instance.FieldAddress(payload.info.offset);
        const char* const text = reinterpret_cast<const char*>(reader.ReadInPlace(length));
        if (text == nullptr) [[unlikely]]
        {
            StringFieldCopied(transfer, address, length);
            return;
        }
        transfer.Align();
        if (address != nullptr)
            WriteScriptingReference(address,
                                    reinterpret_cast<ScriptingObject>(ScriptingStringNewUpToZero(text, length)));
    }

    // The string's bytes across a block edge (or none): copied out, short
    // texts to a buffer on the stack, then aligned and stored.
    [[gnu::noinline]] static void StringFieldCopied(ReadTransfer& transfer, uint8_t* const address,
                                                    const uint32_t length)
    {
        constexpr uint32_t kStackTextSize = 256;
        char stackText[kStackTextSize];
        TempString heapText;
        char* text = stackText;
        if (length > kStackTextSize)
        {
            heapText.resize(length);
            text = heapText.data();
        }
        transfer.ReadDirect(text, length);
        transfer.Align();
        if (address != nullptr)
            WriteScriptingReference(address,
                                    reinterpret_cast<ScriptingObject>(ScriptingStringNewUpToZero(text, length)));
    }

    // The count, bounded by the bytes left (a bad one reads as empty with the
    // corrupted-file message), then the elements into the slot's array, which
    // is kept when its count matches and replaced otherwise.
    template <ScriptValueType kType>
    static void Elements(const ScriptFieldCommandPayload& payload, ScriptCommandState& state, ScriptArraySlot& slot)
    {
        using Traits = ScriptValueTraits<kType>;
        using Native = typename Traits::Native;
        ReadTransfer& transfer = TransferOf(state);
        CachedReader& reader = transfer.GetCachedReader();

        uint32_t count = 0;
        transfer.TransferBasicData(count);
        if (!reader.CheckAvailable(static_cast<uint64_t>(count) * payload.minimumByteSize))
            count = 0;
        if (state.instance.data != nullptr)
            ResizeScriptArray(slot, payload.info.valueClass, count);
        else
            slot = ScriptArraySlot{nullptr, -1};

        constexpr bool kPlain = Traits::kCategory == ScriptValueCategory::Plain;
        constexpr int kElementSize = kPlain ? static_cast<int>(sizeof(Native)) : static_cast<int>(sizeof(void*));
        constexpr bool kBlock = kPlain && kType != ScriptValueType::Matrix4x4 &&
                                (!kSwapped || sizeof(Native) == 1 || kType == ScriptValueType::Color32);
        if constexpr (kBlock)
        {
            const size_t bytes = static_cast<size_t>(count) * sizeof(Native);
            if (slot.array == nullptr)
                reader.Skip(bytes);
            else if (count > 0)
            {
                uint8_t* const elements = static_cast<uint8_t*>(ScriptingArrayElementPtr(slot.array, 0, kElementSize));
                transfer.ReadDirect(elements, bytes);
                if constexpr (kType == ScriptValueType::Boolean)
                {
                    for (size_t index = 0; index < count; ++index)
                        elements[index] = elements[index] != 0 ? 1 : 0;
                }
            }
        }
        else
        {
            for (uint32_t index = 0; index < count; ++index)
            {
                Native element{};
                ReadValue<kType>(transfer, element, "data");
                if (slot.array == nullptr)
                    continue;
                void* const elementSlot = ScriptingArrayElementPtr(slot.array, index, kElementSize);
                NativeToScriptSlot<kType>(element, elementSlot, payload.info.valueClass, transfer.GetFlags());
                if constexpr (kType == ScriptValueType::GUIStyle)
                    CallGUIStyleAfterDeserialize(ReadScriptingReference(elementSlot));
            }
        }
        if constexpr (Traits::kAlignAfter)
            transfer.Align();
    }

    // A null List<T> field receives a new list; the array and count the
    // element command leaves in the slot are stored back.
    static void ArrayField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        RunArrayFieldCommand(payload, state, true);
    }

    // A null nested class field receives a new instance before its fields are read.
    static void NestedClassField(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        const ScriptInstanceRef nested = GetNestedFieldInstance(payload, state.instance);
        ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        ExecuteScriptCommandRange(children, state.transfer, nested);
    }

    static void NestedClassArray(const ScriptFieldCommandPayload& payload, ScriptCommandState& state,
                                 ScriptArraySlot& slot)
    {
        const ScriptCommandCursor children = TakeScriptChildCommands(*state.cursor, payload.childCount);
        ReadTransfer& transfer = TransferOf(state);
        uint32_t count = 0;
        transfer.TransferBasicData(count);
        if (!transfer.GetCachedReader().CheckAvailable(static_cast<uint64_t>(count) * payload.minimumByteSize))
            count = 0;
        if (state.instance.data != nullptr)
            ResizeScriptArray(slot, payload.info.valueClass, count);
        else
            slot = ScriptArraySlot{nullptr, -1};

        ScriptArrayElementIterator elements;
        elements.Begin(slot, payload.info.valueClass, children);
        for (; static_cast<uint32_t>(elements.GetIndex()) < count; elements.Next())
        {
            const ScriptInstanceRef element = elements.Current();
            ExecuteScriptCommandRange(elements.ChildRun(), state.transfer, element);
        }
    }

    // "OnAfterDeserialize" runs after the object's fields, its bases' and its
    // nested objects' (with their own callbacks) have been read.
    static void SerializationCallback(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        if (payload.isAfter != 0)
            InvokeScriptFieldCallback(payload.method, state.instance);
    }
};

using NativeOrderKind = BinaryReadScriptKind<BinaryReadTransfer, kScriptTransferBinaryRead>;
using SwappedKind = BinaryReadScriptKind<SwappedBinaryReadTransfer, kScriptTransferSwappedBinaryRead>;

constexpr ScriptTransferKindCommands kBinaryReadScriptCommands = MakeScriptTransferKindCommands<NativeOrderKind>();
static_assert(NativeOrderKind::kKey == kBinaryReadScriptCommandKey);
constexpr ScriptTransferKindCommands kSwappedBinaryReadScriptCommands = MakeScriptTransferKindCommands<SwappedKind>();
} // namespace

const ScriptTransferKindCommands& GetBinaryReadScriptCommands()
{
    return kBinaryReadScriptCommands;
}

const ScriptTransferKindCommands& GetSwappedBinaryReadScriptCommands()
{
    return kSwappedBinaryReadScriptCommands;
}
