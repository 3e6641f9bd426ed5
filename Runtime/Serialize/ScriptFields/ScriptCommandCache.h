#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/CallbackArray.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldCommand.h"

class MonoScriptCache;

// The command lists of one script, built together the first time any of its
// instances is transferred in a cached kind, and never changed afterwards.
struct ScriptCommandCache
{
    static constexpr int kSlotCount = 9;

    struct Slot
    {
        ScriptCommandKey key;
        ScriptFieldCommandArray commands;
    };

    Slot slots[kSlotCount];
    int usedSlotCount = 0;
};

// The kinds a script's cache holds (binary read, binary write, type-tree
// build, pointer remap with references only, converting read, in this
// order). The byte-swapped read is not kept.
constexpr int kCachedScriptTransferKindCount = 5;

// The script's list for the key, building and publishing the script's cache
// on first use; null without a script cache or without a slot for the key.
// depthErrorReported turns true when the build logged the depth-limit message.
const ScriptFieldCommandArray* GetScriptCommandList(MonoScriptCache* scriptCache, ScriptCommandKey key,
                                                    bool& depthErrorReported);

// A new cache (memory label Mono) with one list per cached kind. The
// depth-limit message is logged at most once for the whole build.
ScriptCommandCache* BuildScriptCommandCache(ScriptingClass klass, bool& depthErrorReported);
void DestroyScriptCommandCache(ScriptCommandCache* cache);
// The slot whose key matches both bytes, searched in slot order; null when none.
inline const ScriptFieldCommandArray* FindScriptCommandList(const ScriptCommandCache& cache, const ScriptCommandKey key)
{
    for (int index = 0; index < cache.usedSlotCount; ++index)
    {
        if (cache.slots[index].key == key)
            return &cache.slots[index].commands;
    }
    return nullptr;
}

// Frees every published cache and clears the slots that hold them; the
// scripting clean-up runs it (the init/cleanup table calls it at shutdown).
void DestroyAllScriptCommandCaches();

// Functions called, in registration order, after every cache build with the
// class, the cache and the depth-limit flag.
using ScriptCommandCacheBuiltCallback = void (*)(ScriptingClass klass, ScriptCommandCache* cache,
                                                 bool* depthErrorReported);
CallbackArray<ScriptCommandCacheBuiltCallback>& GetScriptCommandCacheBuiltCallbacks();
