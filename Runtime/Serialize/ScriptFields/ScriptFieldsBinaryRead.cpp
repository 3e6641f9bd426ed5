// The binary read kinds, in the machine's byte order and in the other one:
// the same layout as the write kind, read back into the managed object. The
// stream carries no type information; counts and lengths read from it are
// bounded by the bytes left before anything is allocated for them, and a read
// past the end of the data yields zeros.
#include "Runtime/Serialize/ScriptFields/ScriptTransferKindCommands.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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

// Values whose stream bytes in the machine's byte order are the field's bytes.
template <ScriptValueType kType>
constexpr bool kCopiedAsTheyLie =
    kFloatsInMemberOrder<kType> || kType == ScriptValueType::SInt32 || kType == ScriptValueType::UInt32 ||
    kType == ScriptValueType::SInt64 || kType == ScriptValueType::UInt64 || kType == ScriptValueType::Single ||
    kType == ScriptValueType::Double;

// 1- and 2-byte values, which the stream pads to 4 bytes: from a position on
// a multiple of 4 each takes 4 bytes.
template <ScriptValueType kType>
constexpr bool kPaddedToFour =
    kType == ScriptValueType::Boolean || kType == ScriptValueType::Char || kType == ScriptValueType::SInt8 ||
    kType == ScriptValueType::UInt8 || kType == ScriptValueType::SInt16 || kType == ScriptValueType::UInt16;
constexpr uint32_t kPaddedValueStreamBytes = 4;

// Values a run of the native-order read takes in one piece.
template <ScriptValueType kType>
constexpr bool kReadInRuns = kCopiedAsTheyLie<kType> || kPaddedToFour<kType>;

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
        if constexpr (!kSwapped && kReadInRuns<kType>)
        {
            static_assert(Traits::kCategory == ScriptValueCategory::Plain);
            if (payload.plainRunCount != 0 && ReadPlainRun(payload, state))
                return;
        }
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

    // The fields of the run that starts at the running command, read as one
    // piece: what reading them one by one does while their bytes lie whole in
    // the reader's block, from a position on a multiple of 4 (where each
    // padded value takes 4 bytes). False, with nothing read, otherwise.
    static bool ReadPlainRun(const ScriptFieldCommandPayload& payload, ScriptCommandState& state)
    {
        ScriptCommandCursor& cursor = *state.cursor;
        const ScriptFieldCommand* const first = cursor.current - 1;
        if (&first->payload != &payload || payload.plainRunCount > static_cast<uint32_t>(cursor.end - first))
            return false;
        CachedReader& reader = TransferOf(state).GetCachedReader();
        if (!reader.IsAligned4())
            return false;
        const uint8_t* bytes = reader.ReadInPlace(payload.plainRunBytes);
        if (bytes == nullptr)
            return false;
        const ScriptFieldCommand* const end = first + payload.plainRunCount;
        for (const ScriptFieldCommand* span = first; span != end; span += span->payload.plainSpanCount)
        {
            const size_t size = span->payload.plainSpanBytes;
            uint8_t* const address = state.instance.FieldAddress(span->payload.info.offset);
            if (size < span->payload.plainBytes)
            {
                // A padded value, a stretch of its own.
                if (address != nullptr)
                {
                    if (size == 2)
                        std::memcpy(address, bytes, 2);
                    else if (span->function == &Field<ScriptValueType::Boolean>)
                        *address = *bytes != 0 ? 1 : 0;
                    else
                        *address = *bytes;
                }
                bytes += span->payload.plainBytes;
                continue;
            }
            if (address != nullptr)
                std::memcpy(address, bytes, size);
            bytes += size;
        }
        cursor.current = end;
        cursor.remaining -= payload.plainRunCount - 1;
        return true;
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
        uint8_t* const address = state.instance.FieldAddress(payload.info.offset);
        // Bytes inside the block and the range need no bounds test of their own.
        const char* text = reinterpret_cast<const char*>(reader.ReadInPlaceInRange(length));
        if (text == nullptr) [[unlikely]]
        {
            if (!reader.CheckAvailable(length))
                length = 0;
            text = reinterpret_cast<const char*>(reader.ReadInPlace(length));
        }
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

// The field commands of the native-order read that runs take, with the
// bytes of their values in the stream and in the field: the same for values
// copied as they lie, 4 and the value's size for padded ones.
struct PlainFieldCommand
{
    ScriptFieldCommandFunction function;
    uint8_t streamBytes;
    uint8_t valueBytes;
};

template <size_t... Index>
constexpr auto MakePlainFieldCommands(std::index_sequence<Index...>)
{
    constexpr size_t kCount = (size_t{0} + ... + (kReadInRuns<static_cast<ScriptValueType>(Index)> ? 1 : 0));
    std::array<PlainFieldCommand, kCount> commands{};
    size_t next = 0;
    (
        [&]
        {
            constexpr ScriptValueType kType = static_cast<ScriptValueType>(Index);
            if constexpr (kPaddedToFour<kType>)
            {
                constexpr uint8_t kValueBytes = static_cast<uint8_t>(sizeof(ScriptValueNative<kType>));
                static_assert(ScriptValueTraits<kType>::kAlignAfter && kValueBytes < kPaddedValueStreamBytes);
                commands[next++] = {&NativeOrderKind::Field<kType>, kPaddedValueStreamBytes, kValueBytes};
            }
            else if constexpr (kCopiedAsTheyLie<kType>)
            {
                constexpr uint8_t kValueBytes = static_cast<uint8_t>(sizeof(ScriptValueNative<kType>));
                commands[next++] = {&NativeOrderKind::Field<kType>, kValueBytes, kValueBytes};
            }
        }(),
        ...);
    return commands;
}

constexpr auto kPlainFieldCommands = MakePlainFieldCommands(std::make_index_sequence<kScriptValueTypeCount>());

// The command's entry of the table; null for commands runs do not take.
const PlainFieldCommand* FindPlainFieldCommand(const ScriptFieldCommand& command)
{
    for (const PlainFieldCommand& plain : kPlainFieldCommands)
    {
        if (command.function == plain.function)
            return &plain;
    }
    return nullptr;
}

uint8_t PlainFieldBytes(const ScriptFieldCommand& command)
{
    const PlainFieldCommand* const plain = FindPlainFieldCommand(command);
    return plain != nullptr ? plain->streamBytes : 0;
}

bool IsPaddedPlainField(const ScriptFieldCommand& command)
{
    const PlainFieldCommand* const plain = FindPlainFieldCommand(command);
    return plain != nullptr && plain->valueBytes < plain->streamBytes;
}

// Splits a run into stretches of fields copied as they lie that lie back to
// back in the instance; a padded value is a stretch of its own, whose bytes
// are its value's.
void MarkPlainSpans(ScriptFieldCommand* const begin, ScriptFieldCommand* const end)
{
    constexpr uint32_t kSpanLimit = UINT16_MAX;
    for (ScriptFieldCommand* span = begin; span != end;)
    {
        ScriptFieldCommand* next = span + 1;
        if (IsPaddedPlainField(*span))
        {
            span->payload.plainSpanCount = 1;
            span->payload.plainSpanBytes = FindPlainFieldCommand(*span)->valueBytes;
            span = next;
            continue;
        }
        uint32_t bytes = span->payload.plainBytes;
        while (next != end && next - span < kSpanLimit && bytes + next->payload.plainBytes <= kSpanLimit &&
               !IsPaddedPlainField(*next) &&
               static_cast<int64_t>(next->payload.info.offset) ==
                   static_cast<int64_t>((next - 1)->payload.info.offset) + (next - 1)->payload.plainBytes)
        {
            bytes += next->payload.plainBytes;
            ++next;
        }
        span->payload.plainSpanCount = static_cast<uint16_t>(next - span);
        span->payload.plainSpanBytes = static_cast<uint16_t>(bytes);
        span = next;
    }
}

// Marks the runs of plain fields in the commands [begin, end) of one level;
// the children of a nested command are a level of their own.
void MarkPlainRuns(ScriptFieldCommand* const begin, ScriptFieldCommand* const end)
{
    for (ScriptFieldCommand* command = begin; command != end;)
    {
        if (command->payload.childCount > 0)
        {
            ScriptFieldCommand* const children = command + 1;
            ScriptFieldCommand* const after =
                children + std::min<ptrdiff_t>(command->payload.childCount, end - children);
            MarkPlainRuns(children, after);
            command = after;
            continue;
        }
        ScriptFieldCommand* run = command;
        uint32_t bytes = 0;
        for (; run != end && run->payload.childCount <= 0; ++run)
        {
            run->payload.plainBytes = PlainFieldBytes(*run);
            if (run->payload.plainBytes == 0)
                break;
            bytes += run->payload.plainBytes;
        }
        if (run - command >= 2)
        {
            command->payload.plainRunCount = static_cast<uint32_t>(run - command);
            command->payload.plainRunBytes = bytes;
            MarkPlainSpans(command, run);
        }
        command = run == command ? command + 1 : run;
    }
}

void MarkPlainRunsOfList(ScriptFieldCommandArray& commands)
{
    MarkPlainRuns(commands.begin(), commands.end());
}

constexpr ScriptTransferKindCommands WithPlainRuns(ScriptTransferKindCommands commands)
{
    commands.finishList = &MarkPlainRunsOfList;
    return commands;
}

constexpr ScriptTransferKindCommands kBinaryReadScriptCommands =
    WithPlainRuns(MakeScriptTransferKindCommands<NativeOrderKind>());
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
