/*
 * Runs the serialized fields of one managed script instance through a transfer, as a list of field
 * commands for the script's class. Each overload pairs its transfer type with the command table of
 * that kind and passes both to a shared routine, where the transfer is an untyped pointer. That
 * routine prefers a list already held by the script's cache and otherwise builds one. The
 * native-order binary read first looks for a built list itself, without fetching its table.
 */
#include "Runtime/Serialize/ScriptFields/TransferScriptFields.h"

#include <atomic>

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Serialize/ScriptFields/ScriptCommandCache.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldExecution.h"
#include "Runtime/Serialize/ScriptFields/ScriptTransferKindCommands.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
// The list for the key of a script whose lists are built; null otherwise.
const ScriptFieldCommandArray* FindBuiltScriptCommandList(MonoScriptCache* const scriptCache,
                                                          const ScriptCommandKey key)
{
    if (scriptCache == nullptr)
        return nullptr;
    // Acquire order keeps the reads made through this pointer from moving ahead of its load. A
    // null pointer counts as nothing built, so the caller goes on to its slower path.
    const ScriptCommandCache* const cache = scriptCache->GetScriptCommandCacheSlot().load(std::memory_order_acquire);
    return cache != nullptr ? FindScriptCommandList(*cache, key) : nullptr;
}
} // namespace

// The transfer must be of the type the kind's commands expect; the void pointer leaves the
// compiler no way to check the pair.
void TransferScriptFieldsOfKind(const ScriptTransferKindCommands& kind, void* transfer, ScriptingObject instance,
                                ScriptingClass klass, MonoScriptCache* scriptCache)
{
    const ScriptInstanceRef instanceRef{1, instance, klass};
    if (const ScriptFieldCommandArray* const commands = FindBuiltScriptCommandList(scriptCache, kind.key))
    {
        ExecuteScriptFieldCommands(*commands, transfer, instanceRef);
        return;
    }

    bool depthErrorReported = false;
    // A null result is no failure here: control falls through to the list built below.
    if (const ScriptFieldCommandArray* const commands = GetScriptCommandList(scriptCache, kind.key, depthErrorReported))
    {
        ExecuteScriptFieldCommands(*commands, transfer, instanceRef);
        return;
    }

    const ScriptFieldClasses classes = GetScriptFieldClasses();
    // This list lives only for the call and is not stored, so a call that gets this far pays for
    // the whole class walk.
    ScriptFieldCommandList list;
    const ScriptClassWalk walk{klass, klass, &classes, 0, kind.key};
    BuildScriptFieldCommands(kind, walk, list, false);
    ExecuteScriptFieldCommands(list.commands, transfer, instanceRef);
}

void TransferScriptFields(BinaryWriteTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache)
{
    TransferScriptFieldsOfKind(GetBinaryWriteScriptCommands(), &transfer, instance, klass, scriptCache);
}

// The constant key has to match the key in the kind's table, or the two branches would look up
// different lists.
void TransferScriptFields(BinaryReadTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache)
{
    // The read of many instances in a row: a built list without the kind's table.
    if (const ScriptFieldCommandArray* const commands =
            FindBuiltScriptCommandList(scriptCache, kBinaryReadScriptCommandKey))
        ExecuteScriptFieldCommands(*commands, &transfer, ScriptInstanceRef{1, instance, klass});
    else
        TransferScriptFieldsOfKind(GetBinaryReadScriptCommands(), &transfer, instance, klass, scriptCache);
}

void TransferScriptFields(SwappedBinaryReadTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache)
{
    TransferScriptFieldsOfKind(GetSwappedBinaryReadScriptCommands(), &transfer, instance, klass, scriptCache);
}

void TransferScriptFields(TypeTreeBuildTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache)
{
    TransferScriptFieldsOfKind(GetTypeTreeBuildScriptCommands(), &transfer, instance, klass, scriptCache);
}

void TransferScriptFields(TypeTreeReadTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache)
{
    TransferScriptFieldsOfKind(GetTypeTreeReadScriptCommands(), &transfer, instance, klass, scriptCache);
}

// A further transfer type needs an overload like this and a key of its own, since a list found
// under a shared key could hold commands for another transfer type.
void TransferScriptFields(PPtrRemapTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache)
{
    TransferScriptFieldsOfKind(GetPPtrRemapScriptCommands(), &transfer, instance, klass, scriptCache);
}
