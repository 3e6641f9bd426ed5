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

void TransferScriptFieldsOfKind(const ScriptTransferKindCommands& kind, void* transfer, ScriptingObject instance,
                                ScriptingClass klass, MonoScriptCache* scriptCache)
{
    const ScriptInstanceRef instanceRef{1, instance, klass};
    // A script whose lists are built: its list straight from the cache.
    if (scriptCache != nullptr)
    {
        if (const ScriptCommandCache* const cache =
                scriptCache->GetScriptCommandCacheSlot().load(std::memory_order_acquire))
        {
            if (const ScriptFieldCommandArray* const commands = FindScriptCommandList(*cache, kind.key))
            {
                ExecuteScriptFieldCommands(*commands, transfer, instanceRef);
                return;
            }
        }
    }

    bool depthErrorReported = false;
    if (const ScriptFieldCommandArray* const commands = GetScriptCommandList(scriptCache, kind.key, depthErrorReported))
    {
        ExecuteScriptFieldCommands(*commands, transfer, instanceRef);
        return;
    }

    const ScriptFieldClasses classes = GetScriptFieldClasses();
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

void TransferScriptFields(BinaryReadTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache)
{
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

void TransferScriptFields(PPtrRemapTransfer& transfer, ScriptingObject instance, ScriptingClass klass,
                          MonoScriptCache* scriptCache)
{
    TransferScriptFieldsOfKind(GetPPtrRemapScriptCommands(), &transfer, instance, klass, scriptCache);
}
