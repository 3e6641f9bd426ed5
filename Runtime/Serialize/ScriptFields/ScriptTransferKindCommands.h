#pragma once

#include <cstddef>
#include <utility>

#include "Runtime/Serialize/ScriptFields/ScriptFieldCommandBuilder.h"

// Builds a kind's command table at compile time from a kind description:
//   kKey; Field<ScriptValueType>, Elements<ScriptValueType> (one per value
//   type); ArrayField, NestedClassField, NestedClassArray, SerializationCallback.
template <class Kind, size_t... Index>
constexpr ScriptTransferKindCommands MakeScriptTransferKindCommands(std::index_sequence<Index...>)
{
    ScriptTransferKindCommands commands{};
    commands.key = Kind::kKey;
    ((commands.fieldCommands[Index + 1] = &Kind::template Field<static_cast<ScriptValueType>(Index + 1)>), ...);
    ((commands.elementCommands[Index + 1] = &Kind::template Elements<static_cast<ScriptValueType>(Index + 1)>), ...);
    commands.arrayField = &Kind::ArrayField;
    commands.nestedClassField = &Kind::NestedClassField;
    commands.nestedClassArray = &Kind::NestedClassArray;
    commands.serializationCallback = &Kind::SerializationCallback;
    return commands;
}

template <class Kind>
constexpr ScriptTransferKindCommands MakeScriptTransferKindCommands()
{
    return MakeScriptTransferKindCommands<Kind>(std::make_index_sequence<kScriptValueTypeCount - 1>());
}

// The key of the native-order binary read's list.
constexpr ScriptCommandKey kBinaryReadScriptCommandKey{kScriptTransferBinaryRead, 0};

// The kinds of this system. The byte-swapped read is never cached.
const ScriptTransferKindCommands& GetBinaryReadScriptCommands();
const ScriptTransferKindCommands& GetSwappedBinaryReadScriptCommands();
const ScriptTransferKindCommands& GetBinaryWriteScriptCommands();
const ScriptTransferKindCommands& GetTypeTreeBuildScriptCommands();
const ScriptTransferKindCommands& GetTypeTreeReadScriptCommands();
const ScriptTransferKindCommands& GetPPtrRemapScriptCommands();
