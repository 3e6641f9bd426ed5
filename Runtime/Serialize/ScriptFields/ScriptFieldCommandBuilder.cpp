/*
 * Turns the fields of a managed class into a flat command list for one transfer kind.
 * BuildScriptFieldCommands handles the base classes first, then passes each field through
 * PrepareScriptFieldCandidate, which fills and filters a candidate, and AddScriptFieldCommands,
 * which classifies it and appends its command. A nested class, or the element class of an array,
 * goes through BuildScriptFieldCommands again with a fresh list one level deeper. That list is
 * copied in right behind the parent's command, whose childCount tells the execution side how many
 * commands belong to it.
 */
#include "Runtime/Serialize/ScriptFields/ScriptFieldCommandBuilder.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldExecution.h"

namespace
{
constexpr int kDepthLimitLine = 65;
constexpr int kUnsupportedEnumLine = 195;
// An array adds just its count to the enclosing list's minimum, because it may hold no elements.
constexpr uint32_t kArrayCountByteSize = 4;

// Null until a lookup is installed. The release store and the acquire load pair up, so a thread
// that sees the pointer also sees what the installing thread wrote before it.
std::atomic<ScriptClassToMonoScriptInstanceID> s_MonoScriptLookup{nullptr};

using ScriptFieldVector = std::vector<ScriptingField, STLLabelAllocator<ScriptingField, MemoryLabel::Serialization>>;

// streamBytes is separate from the payload's minimumByteSize because the two differ for arrays:
// the payload holds the minimum of one element, while the list grows by the 4 bytes of the count.
void AppendCommand(ScriptFieldCommandList& list, const ScriptFieldCommand& command, const uint32_t streamBytes)
{
    list.commands.push_back(command);
    list.minimumByteSize += streamBytes;
}

// Leaves minimumByteSize alone, since the parent's AppendCommand has already settled what the
// children add. Call it straight after that append: the children must lie directly behind their
// parent.
void AppendChildCommands(ScriptFieldCommandList& list, const ScriptFieldCommandList& children)
{
    list.commands.insert(list.commands.end(), children.commands.begin(), children.commands.end());
}

void LogDepthLimitExceeded(ScriptingClass walkedClass)
{
    const char* const nameSpace = ScriptingClassGetNamespace(walkedClass);
    const char* const name = ScriptingClassGetName(walkedClass);
    TempString className;
    if (nameSpace != nullptr && nameSpace[0] != '\0')
    {
        className = nameSpace;
        className += "::";
    }
    className += name;

    // The scripting manager's script set is main-thread data.
    int32_t instanceID = 0;
    // Off the main thread, or with no lookup installed, the message is still logged, with instance
    // identifier 0.
    const ScriptClassToMonoScriptInstanceID lookup = s_MonoScriptLookup.load(std::memory_order_acquire);
    if (lookup != nullptr && Thread::CurrentThreadIsMainThread())
        instanceID = lookup(walkedClass);

    const EngineString message = FormatString("Serialization depth limit exceeded at '%s'. There may be an object "
                                              "composition cycle in one or more of your serialized classes.",
                                              className.c_str());
    LogMessage(message.c_str(), 0, "", kDepthLimitLine, kLogModeError, instanceID, 0, 0);
}

void LogUnsupportedEnum(ScriptingField field, ScriptingClass enumClass)
{
    const EngineString message = FormatUnsupportedEnumTypeMessage(field, enumClass);
    LogMessage(message.c_str(), 0, "", kUnsupportedEnumLine, kLogModeError, 0, 0, 0);
}

bool HasFormerNames(const ScriptFieldCandidate& candidate)
{
    ScriptingClass const attributeClass = candidate.classes->core->formerlySerializedAsAttribute;
    return attributeClass != nullptr && ScriptingFieldHasAttribute(candidate.field, attributeClass);
}

// Keeps other type codes out of the nested-class path. The inner array of an array of arrays has
// code 0x1D, for example, and so gets no command.
bool IsClassOrStructCode(const int32_t typeCode)
{
    return typeCode == kScriptElementValueType || typeCode == kScriptElementClass;
}
} // namespace

void SetScriptClassToMonoScriptLookup(const ScriptClassToMonoScriptInstanceID lookup)
{
    s_MonoScriptLookup.store(lookup, std::memory_order_release);
}

// Leaves metaFlags, valueClass and valueTypeCode untouched. Callers set them afterwards, because
// for an array or list they describe the element and not the field.
void FillScriptFieldInfo(ScriptFieldInfo& info, ScriptingField field)
{
    const ScriptingType type = ScriptingFieldGetType(field);
    info.field = field;
    info.name = ScriptingFieldGetName(field);
    info.typeClass = ScriptingTypeGetClass(type);
    info.typeClassName = info.typeClass != nullptr ? ScriptingClassGetName(info.typeClass) : "";
    info.typeCode = ScriptingTypeGetTypeEnum(type);
    info.offset = ScriptingFieldGetOffset(field);
}

void BuildScriptFieldCommands(const ScriptTransferKindCommands& kind, const ScriptClassWalk& walk,
                              ScriptFieldCommandList& list, const bool isBaseClass)
{
    const CoreScriptingClasses& core = *walk.classes->core;
    // Callbacks are resolved once, against the class the walk starts from. Adding them for the
    // bases as well would give one instance several commands for the same callback.
    if (!isBaseClass)
        AddSerializationCallbackCommand(kind, core.iSerializationCallbackReceiverOnBeforeSerialize,
                                        core.iSerializationCallbackReceiver, walk.klass, list, false, true);

    // The engine's base classes hold no script fields: the walk stops below them.
    ScriptingClass const parent = ScriptingClassGetParent(walk.klass);
    if (parent != nullptr && parent != core.monoBehaviour && parent != core.scriptableObject && parent != core.object)
    {
        // The copy keeps depth and rootClass and the recursion appends to the same list, so
        // inheritance uses up none of the depth limit and base fields precede the fields of
        // derived classes.
        ScriptClassWalk baseWalk = walk;
        baseWalk.klass = parent;
        BuildScriptFieldCommands(kind, baseWalk, list, true);
    }

    ScriptFieldVector fields;
    ScriptingCollectFields(walk.klass, fields);
    for (ScriptingField field : fields)
    {
        ScriptFieldCandidate candidate;
        if (PrepareScriptFieldCandidate(candidate, field, walk.klass, walk, list))
            AddScriptFieldCommands(kind, candidate, list);
    }

    // Must stay after the last field, so that this command runs once the commands of all fields,
    // nested ones included, have run.
    if (!isBaseClass)
        AddSerializationCallbackCommand(kind, core.iSerializationCallbackReceiverOnAfterDeserialize,
                                        core.iSerializationCallbackReceiver, walk.klass, list, true, false);
}

bool PrepareScriptFieldCandidate(ScriptFieldCandidate& candidate, ScriptingField field, ScriptingClass walkedClass,
                                 const ScriptClassWalk& walk, ScriptFieldCommandList& list)
{
    candidate.field = field;
    candidate.type = ScriptingFieldGetType(field);
    candidate.typeClass = ScriptingTypeGetClass(candidate.type);
    candidate.typeCode = ScriptingTypeGetTypeEnum(candidate.type);
    candidate.attributeFlags = ScriptingFieldGetFlags(field);
    candidate.name = ScriptingFieldGetName(field);
    candidate.key = walk.key;
    candidate.metaFlags = kScriptFieldMetaFlag;
    candidate.depth = walk.depth;
    candidate.classes = walk.classes;
    // The value starts out as the field itself. AddArrayFieldCommands replaces class and code with
    // the element's in its own copy.
    candidate.valueClass = candidate.typeClass;
    candidate.valueTypeCode = candidate.typeCode;
    return IsSerializedScriptField(list, walkedClass, walk.depth, candidate, *walk.classes);
}

bool IsSerializedScriptField(ScriptFieldCommandList& list, ScriptingClass walkedClass, const int32_t depth,
                             const ScriptFieldCandidate& candidate, const ScriptFieldClasses& classes)
{
    // The mask joins static (0x10), init-only (0x20) and not-serialized (0x80), and one set bit is
    // enough to drop the field. A public static readonly field has flags 0x36, and 0x36 & 0xB0 is
    // 0x30, so it is left out.
    constexpr int32_t kStaticInitOnlyOrNotSerialized = 0xB0;
    const CoreScriptingClasses& core = *classes.core;
    if ((candidate.attributeFlags & kStaticInitOnlyOrNotSerialized) != 0)
        return false;

    // True for code 0x12 only, so arrays and lists need the separate IsArrayOrList test below. The
    // own-type rule catches a Node field inside Node, but not a Node array or two classes that
    // hold each other; those recursions end at the depth limit.
    const bool isClass = candidate.typeCode == kScriptElementClass;
    if (isClass && classes.multicastDelegate != nullptr &&
        ScriptingClassHasParent(candidate.typeClass, classes.multicastDelegate))
        return false;

    // A class never serializes a field of its own type, unless that is a
    // reference to an engine object.
    if (isClass && candidate.typeClass == ScriptingFieldGetParent(candidate.field) &&
        !(core.object != nullptr && ScriptingClassHasParent(candidate.typeClass, core.object)))
        return false;

    // A script's own fields have depth 0, so a class field at depth 7 passes and one at depth 8 is
    // dropped. Structs and plain values still pass at that depth: a struct cannot contain itself
    // by value, so a cycle has to go through a class, an array or a list.
    if (depth >= kScriptSerializationDepthLimit && (isClass || IsArrayOrList(candidate.typeClass)))
    {
        if (!list.depthErrorReported)
        {
            LogDepthLimitExceeded(walkedClass);
            list.depthErrorReported = true;
        }
        return false;
    }

    if (std::strchr(candidate.name, '.') != nullptr)
        return false;
    if (ScriptingFieldIsPublic(candidate.attributeFlags))
        return true;
    // The attribute is asked of the class being walked, which is the base class while its fields
    // are listed, and not of rootClass.
    if (core.serializePrivateVariables != nullptr &&
        ScriptingClassHasAttribute(walkedClass, core.serializePrivateVariables))
        return true;
    return core.serializeField != nullptr && ScriptingFieldHasAttribute(candidate.field, core.serializeField);
}

void AddScriptFieldCommands(const ScriptTransferKindCommands& kind, const ScriptFieldCandidate& candidate,
                            ScriptFieldCommandList& list)
{
    // Arrays and lists branch off first, because they are classified by their element and not by
    // their own class.
    if (IsArrayOrList(candidate.typeClass))
    {
        AddArrayFieldCommands(kind, candidate, list);
        return;
    }

    ScriptFieldCommand command{};
    FillScriptFieldInfo(command.payload.info, candidate.field);
    command.payload.hasFormerNames = HasFormerNames(candidate) ? 1 : 0;
    command.payload.info.metaFlags = candidate.metaFlags;
    command.payload.info.valueClass = candidate.typeClass;
    command.payload.info.valueTypeCode = candidate.typeCode;

    const ScriptValueClassification value =
        ClassifyScriptValue(candidate.typeClass, candidate.typeCode, *candidate.classes);
    // Tested before the value type: such an enum has no command, and without this return it would
    // run on into the nested-class test.
    if (value.unsupportedEnum)
    {
        LogUnsupportedEnum(candidate.field, candidate.typeClass);
        return;
    }
    if (value.type != ScriptValueType::None)
    {
        // A null entry means that the kind has no command for this value type. In a
        // references-only list an Int32 is dropped here as well, while an engine-object reference
        // stays.
        command.function = kind.fieldCommands[static_cast<int>(value.type)];
        if (command.function == nullptr || (candidate.key.referencesOnly != 0 && !value.holdsReferences))
            return;
        command.payload.info.metaFlags |= ScriptValueMetaFlags(value.type);
        command.payload.minimumByteSize = ScriptValueMinimumByteSize(value.type);
        AppendCommand(list, command, command.payload.minimumByteSize);
        return;
    }

    if (!IsClassOrStructCode(candidate.typeCode) || !IsSerializableNestedClass(candidate.typeClass, *candidate.classes))
        return;

    // The nested class's own list (its callbacks included), one level deeper,
    // flattened into this one after its command.
    ScriptFieldCommandList nested;
    // The flag is handed down here and copied back after the build, so neither the nested class
    // nor a later sibling field logs the depth message again.
    nested.depthErrorReported = list.depthErrorReported;
    const ScriptClassWalk nestedWalk{candidate.typeClass, candidate.typeClass, candidate.classes, candidate.depth + 1,
                                     candidate.key};
    BuildScriptFieldCommands(kind, nestedWalk, nested, false);
    if (nested.depthErrorReported)
        list.depthErrorReported = true;
    // Only a references-only list drops an empty nested class. A full list keeps its command with
    // childCount 0.
    if (candidate.key.referencesOnly != 0 && nested.commands.empty())
        return;

    command.function = kind.nestedClassField;
    // Counts all commands below this one, not just the direct fields. A class with an int and a
    // nested class of two floats, without callbacks, gives 4: the int, the nested command and its
    // two floats.
    command.payload.childCount = static_cast<int32_t>(nested.commands.size());
    command.payload.minimumByteSize = nested.minimumByteSize;
    AppendCommand(list, command, nested.minimumByteSize);
    AppendChildCommands(list, nested);
}

void AddArrayFieldCommands(const ScriptTransferKindCommands& kind, const ScriptFieldCandidate& candidate,
                           ScriptFieldCommandList& list)
{
    ScriptingClass const elementClass = ScriptArrayFieldElementClass(candidate.field);
    // A list type whose backing-array field is not found has no element class, and the field is
    // skipped.
    if (elementClass == nullptr)
        return;

    ScriptFieldCandidate element = candidate;
    // An array uses one level, just as a nested class does: an array field at depth 7 has elements
    // whose fields are at depth 8, where class and array fields are dropped.
    element.depth = candidate.depth + 1;
    element.valueClass = elementClass;
    element.valueTypeCode = ScriptingTypeGetTypeEnum(ScriptingClassGetType(elementClass));

    ScriptFieldCommand command{};
    FillScriptFieldInfo(command.payload.info, candidate.field);
    command.payload.hasFormerNames = HasFormerNames(candidate) ? 1 : 0;
    command.payload.info.metaFlags = candidate.metaFlags;
    command.payload.info.valueClass = element.valueClass;
    command.payload.info.valueTypeCode = element.valueTypeCode;

    const ScriptValueClassification value =
        ClassifyScriptValue(element.valueClass, element.valueTypeCode, *candidate.classes);
    if (value.unsupportedEnum)
    {
        LogUnsupportedEnum(candidate.field, element.valueClass);
        return;
    }
    if (value.type != ScriptValueType::None)
    {
        const ScriptArrayElementCommandFunction elementCommand = kind.elementCommands[static_cast<int>(value.type)];
        if (elementCommand == nullptr || kind.arrayField == nullptr ||
            (candidate.key.referencesOnly != 0 && !value.holdsReferences))
            return;
        command.function = kind.arrayField;
        command.payload.elementCommand = elementCommand;
        command.payload.info.metaFlags |= ScriptValueMetaFlags(value.type);
        // This is the minimum of one element, which reads use to bound the element count. The
        // enclosing list gets only the 4 bytes of the count.
        command.payload.minimumByteSize = ScriptValueMinimumByteSize(value.type);
        AppendCommand(list, command, kArrayCountByteSize);
        return;
    }

    // Arrays of arrays and of anything unclassified get nothing.
    if (IsClassOrStructCode(element.valueTypeCode) && IsSerializableNestedClass(elementClass, *candidate.classes))
        AddNestedClassArrayCommands(kind, element, command, list);
}

// Completes the command that AddArrayFieldCommands has filled with the field's description, and
// appends it only if the element class yields something to transfer.
void AddNestedClassArrayCommands(const ScriptTransferKindCommands& kind, const ScriptFieldCandidate& element,
                                 ScriptFieldCommand& command, ScriptFieldCommandList& list)
{
    // Its own depth-limit flag: a message met below an array is logged by the
    // array's build even when the enclosing list has logged one.
    ScriptFieldCommandList elementList;
    const ScriptClassWalk elementWalk{element.valueClass, element.valueClass, element.classes, element.depth,
                                      element.key};
    BuildScriptFieldCommands(kind, elementWalk, elementList, false);
    if (element.key.referencesOnly != 0 && elementList.commands.empty())
        return;
    if (kind.arrayField == nullptr || kind.nestedClassArray == nullptr)
        return;

    command.function = kind.arrayField;
    command.payload.elementCommand = kind.nestedClassArray;
    // The commands of one element, stored once however long the array is. The execution side
    // replays them for each element.
    command.payload.childCount = static_cast<int32_t>(elementList.commands.size());
    command.payload.elementClassName = ScriptingClassGetName(element.valueClass);
    // An element without serialized fields still counts one byte against the
    // data left, so that a count read from data cannot make a huge array.
    command.payload.minimumByteSize = elementList.minimumByteSize > 0 ? elementList.minimumByteSize : 1;
    AppendCommand(list, command, kArrayCountByteSize);
    AppendChildCommands(list, elementList);
}

void AddSerializationCallbackCommand(const ScriptTransferKindCommands& kind, const ScriptingMethod interfaceMethod,
                                     ScriptingClass interfaceClass, ScriptingClass klass, ScriptFieldCommandList& list,
                                     const bool isAfter, const bool isBefore)
{
    if (kind.serializationCallback == nullptr || interfaceClass == nullptr || interfaceMethod.IsNull())
        return;
    if (!ScriptingClassIsSubclassOf(klass, interfaceClass))
        return;
    // The implementation is resolved while the list is built, so running the command needs no
    // lookup.
    const ScriptingMethod implementation = ScriptingClassGetVirtualMethod(klass, interfaceMethod);
    // Getting the interface's own method or an abstract one back means that there is no body to
    // invoke.
    if (implementation.IsNull() || implementation == interfaceMethod || ScriptingMethodIsAbstract(implementation))
        return;

    ScriptFieldCommand command{};
    command.function = kind.serializationCallback;
    command.payload.method = implementation;
    command.payload.isBefore = isBefore ? 1 : 0;
    command.payload.isAfter = isAfter ? 1 : 0;
    // A callback takes no stream bytes, but its command still counts towards the childCount of an
    // enclosing nested class or array.
    AppendCommand(list, command, 0);
}
