#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldClassification.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldCommand.h"

// What a transfer kind plugs into the shared builder: its command for every
// value type, as a single field and as array elements, and its composite and
// callback commands. The builder is the same for every kind; the lists of two
// kinds differ only in the functions stored.
struct ScriptTransferKindCommands
{
    ScriptCommandKey key;
    ScriptFieldCommandFunction fieldCommands[kScriptValueTypeCount];
    ScriptArrayElementCommandFunction elementCommands[kScriptValueTypeCount];
    ScriptFieldCommandFunction arrayField;
    ScriptFieldCommandFunction nestedClassField;
    // The element command of arrays and lists of nested classes.
    ScriptArrayElementCommandFunction nestedClassArray;
    ScriptFieldCommandFunction serializationCallback;
    // Run on each list the script caches build for the kind; may be null.
    void (*finishList)(ScriptFieldCommandArray& commands);
};

// The class whose own fields are listed (a base class while the walk goes
// through the bases of rootClass), and the nesting depth (0 for a script).
struct ScriptClassWalk
{
    ScriptingClass klass;
    ScriptingClass rootClass;
    const ScriptFieldClasses* classes;
    int32_t depth;
    ScriptCommandKey key;
};

// What the field filter looks at. The value class and code are the field's
// own, or the element's for the elements of an array or list.
struct ScriptFieldCandidate
{
    ScriptingField field;
    ScriptingClass typeClass;
    ScriptingType type;
    int32_t typeCode;
    int32_t attributeFlags;
    const char* name;
    ScriptCommandKey key;
    uint32_t metaFlags;
    int32_t depth;
    const ScriptFieldClasses* classes;
    ScriptingClass valueClass;
    int32_t valueTypeCode;
};

// Class-typed, array and list fields of objects nested this deep are left out.
constexpr int32_t kScriptSerializationDepthLimit = 8;

// Appends the commands of a class: its "OnBeforeSerialize" callback (not for
// a base class), the fields of its serializable bases (from the topmost),
// its own fields in declaration order, then its "OnAfterDeserialize" callback.
void BuildScriptFieldCommands(const ScriptTransferKindCommands& kind, const ScriptClassWalk& walk,
                              ScriptFieldCommandList& list, bool isBaseClass);

// Fills the candidate and returns the field filter's verdict.
bool PrepareScriptFieldCandidate(ScriptFieldCandidate& candidate, ScriptingField field, ScriptingClass walkedClass,
                                 const ScriptClassWalk& walk, ScriptFieldCommandList& list);
// The first rule that applies decides: static, init-only and not-serialized
// fields, delegates, fields of their class's own type and class or array
// fields past the depth limit are left out (the limit logged once per list),
// as are names with a '.'; public fields, fields of classes marked
// SerializePrivateVariables and fields marked SerializeField are serialized.
bool IsSerializedScriptField(ScriptFieldCommandList& list, ScriptingClass walkedClass, int32_t depth,
                             const ScriptFieldCandidate& candidate, const ScriptFieldClasses& classes);

void AddScriptFieldCommands(const ScriptTransferKindCommands& kind, const ScriptFieldCandidate& candidate,
                            ScriptFieldCommandList& list);
void AddArrayFieldCommands(const ScriptTransferKindCommands& kind, const ScriptFieldCandidate& candidate,
                           ScriptFieldCommandList& list);
void AddNestedClassArrayCommands(const ScriptTransferKindCommands& kind, const ScriptFieldCandidate& element,
                                 ScriptFieldCommand& command, ScriptFieldCommandList& list);
// Adds a command for the class's implementation of the interface method, when
// the class implements ISerializationCallbackReceiver and one resolves.
void AddSerializationCallbackCommand(const ScriptTransferKindCommands& kind, ScriptingMethod interfaceMethod,
                                     ScriptingClass interfaceClass, ScriptingClass klass, ScriptFieldCommandList& list,
                                     bool isAfter, bool isBefore);

void FillScriptFieldInfo(ScriptFieldInfo& info, ScriptingField field);

// The instance identifier of the MonoScript of a class, for the depth-limit
// message; asked on the main thread only. Installed by the scripting manager.
using ScriptClassToMonoScriptInstanceID = int32_t (*)(ScriptingClass klass);
void SetScriptClassToMonoScriptLookup(ScriptClassToMonoScriptInstanceID lookup);
