#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/ScriptingTypes.h"

// The fields of a managed script object are transferred through a flat list of
// commands built once per class and transfer kind: one command per serialized
// field (a function chosen by the field's type and the field's description),
// plus commands for the serialization callbacks and for nested classes, arrays
// and lists. Transferring an instance walks the list; no reflection, type test
// or name lookup happens then.

// The transfer kind of a command list. 4 is not used.
enum ScriptTransferKind : uint8_t
{
    kScriptTransferBinaryRead = 1,
    kScriptTransferSwappedBinaryRead = 2,
    kScriptTransferBinaryWrite = 3,
    kScriptTransferTypeTreeRead = 5,
    kScriptTransferTypeTreeBuild = 6,
    kScriptTransferPPtrRemap = 7,
};

// Which list: the kind, and whether only what can hold references to engine
// objects is kept.
struct ScriptCommandKey
{
    uint8_t kind;
    uint8_t referencesOnly;

    bool operator==(const ScriptCommandKey& other) const = default;
};
static_assert(sizeof(ScriptCommandKey) == 2, "two bytes: kind, then referencesOnly");

// What a command works on. A field of the instance lies at data + offset when
// isObject is 1 (data is a managed object, header included in the offset) and
// at data + offset - 16 when it is 0 (data is a value type's bytes inside
// something else). data is null when there is no instance.
struct ScriptInstanceRef
{
    uint8_t isObject;
    void* data;
    ScriptingClass klass;

    uint8_t* FieldAddress(const int32_t offset) const
    {
        if (data == nullptr)
            return nullptr;
        return static_cast<uint8_t*>(data) + offset - (isObject != 0 ? 0 : kValueTypeHeaderSize);
    }

    static constexpr int32_t kValueTypeHeaderSize = 16;
};

// The managed array behind an array or List<T> field and its element count
// (the list's count, not its capacity); count -1 when there is no array.
struct ScriptArraySlot
{
    ScriptingArray array;
    int32_t count;
};

struct ScriptFieldCommandPayload;
struct ScriptCommandState;

using ScriptFieldCommandFunction = void (*)(const ScriptFieldCommandPayload& payload, ScriptCommandState& state);
// The element command of an array or list field receives the array slot too.
using ScriptArrayElementCommandFunction = void (*)(const ScriptFieldCommandPayload& payload, ScriptCommandState& state,
                                                   ScriptArraySlot& slot);

// The description of a field a command transfers.
struct ScriptFieldInfo
{
    ScriptingField field;
    const char* name;          // owned by the runtime
    const char* typeClassName; // the name of the class of the field's type, no namespace
    ScriptingClass typeClass;
    int32_t typeCode; // ECMA-335 element type code of the field's type
    int32_t offset;   // from the start of a managed object, header included
    // 0x800 on every script field; 0x100 for a Boolean value, 0x2000000 for a Char.
    uint32_t metaFlags;
    // The same class and code as typeClass and typeCode for a single field;
    // the element's for an array or list.
    int32_t valueTypeCode;
    ScriptingClass valueClass;
};

// A command's data; a command uses the members of its sort, the rest are zero.
struct ScriptFieldCommandPayload
{
    ScriptFieldInfo info;
    // Arrays and lists of nested classes: the element class's name.
    const char* elementClassName;
    // Arrays and lists: the element command the array command calls.
    ScriptArrayElementCommandFunction elementCommand;
    // Nested classes and arrays of them: the child commands that follow.
    int32_t childCount;
    // Lower bound of the stream bytes the value takes (of one element, for
    // arrays and lists). Reads bound element counts with it.
    uint32_t minimumByteSize;
    // Callback commands: the method, and which callback the command stands for.
    ScriptingMethod method;
    uint8_t isBefore;
    uint8_t isAfter;
    // 1 when the field carries FormerlySerializedAsAttribute: the converting
    // read also looks for it under those names.
    uint8_t hasFormerNames;
    // Lists of the native-order binary read. A value copied from the stream
    // as it lies has its bytes here, a 1- or 2-byte value the stream pads to
    // 4 bytes has 4 (0 for other commands). The first of several such fields
    // in a row holds their count and stream bytes: a run, read in one piece
    // when it lies whole in the reader's block from a position on a multiple
    // of 4. The first field of each stretch of a run whose fields lie back to
    // back in the instance holds its field count and bytes: one copy. A
    // padded value is a stretch of its own, of its value's bytes.
    uint8_t plainBytes;
    uint32_t plainRunCount;
    uint32_t plainRunBytes;
    uint16_t plainSpanCount;
    uint16_t plainSpanBytes;
};

struct ScriptFieldCommand
{
    ScriptFieldCommandFunction function;
    ScriptFieldCommandPayload payload;
};
static_assert(sizeof(ScriptFieldCommand) <= 128, "commands are small fixed-size records");

// Commands are plain data, stored contiguously and copied bytewise.
using ScriptFieldCommandArray = dynamic_array<ScriptFieldCommand, 8>;

// A list being built.
struct ScriptFieldCommandList
{
    ScriptFieldCommandArray commands{MemoryLabel::DynamicArray};
    // Set once the depth-limit message has been logged for this list.
    bool depthErrorReported = false;
    // Sum of the minimum stream sizes of the commands appended at this level
    // (children are counted in their parent command's size).
    uint32_t minimumByteSize = 0;
};

// The iteration over a run of commands. While a command runs, current already
// points at the command after it.
struct ScriptCommandCursor
{
    const ScriptFieldCommand* begin;
    const ScriptFieldCommand* current;
    const ScriptFieldCommand* end;
    uint32_t remaining; // commands after the one running
    uint32_t count;     // commands in the run
};

// What a command function receives besides its payload.
struct ScriptCommandState
{
    ScriptInstanceRef instance;
    ScriptCommandCursor* cursor;
    void* transfer; // the transfer object of the list's kind
};
