#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class MonoScriptCache;
class PPtrRemapTransfer;
class SwappedBinaryReadTransfer;
class TypeTreeBuildTransfer;
class TypeTreeReadTransfer;
struct ScriptTransferKindCommands;

// Transfers the serialized fields of one script instance of the class. The
// script component's transfer calls it after its own fields, when it holds an
// instance; the type-tree build may pass a null instance to describe the
// class alone. The lists come from the script cache (built on first use);
// without one, and always for the byte-swapped read, a list is built for the
// call and freed after it.
void TransferScriptFields(BinaryWriteTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache);
void TransferScriptFields(BinaryReadTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache);
void TransferScriptFields(SwappedBinaryReadTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache);
void TransferScriptFields(TypeTreeBuildTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache);
// The converting read, with the transfer's stored node of the script
// component current.
void TransferScriptFields(TypeTreeReadTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache);
// Every reference the fields hold through the transfer's functor.
void TransferScriptFields(PPtrRemapTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache);

// The same for any kind, the transfer given as the kind's transfer object.
void TransferScriptFieldsOfKind(const ScriptTransferKindCommands& kind, void* transfer, ScriptingObject instance,
                                ScriptingClass klass, MonoScriptCache* scriptCache);
