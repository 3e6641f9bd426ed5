#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

struct ScriptCommandCache;

// What the engine keeps per script class: the managed class and, once a
// transfer has built them, the script's field command lists. Reference
// counted: the first count is the creator's; the last release frees it.
class MonoScriptCache
{
public:
    explicit MonoScriptCache(ScriptingClass klass);
    ~MonoScriptCache();
    MonoScriptCache(const MonoScriptCache&) = delete;
    MonoScriptCache& operator=(const MonoScriptCache&) = delete;

    void Retain();
    void Release();

    ScriptingClass GetClass() const { return m_Class; }

    // Published once by script-field serialization with a compare-and-swap
    // from null; its lists are read-only from then on.
    std::atomic<ScriptCommandCache*>& GetScriptCommandCacheSlot() { return m_ScriptCommandCache; }

private:
    std::atomic<int32_t> m_ReferenceCount;
    ScriptingClass m_Class;
    std::atomic<ScriptCommandCache*> m_ScriptCommandCache;
};

// A new cache (memory label ScriptManager) holding one reference.
MonoScriptCache* CreateMonoScriptCache(ScriptingClass klass);

// Called when a cache is freed, before its memory goes, so that whoever
// published into its slots can take back what it owns there.
using MonoScriptCacheFreedCallback = void (*)(MonoScriptCache& cache);
void SetMonoScriptCacheFreedCallback(MonoScriptCacheFreedCallback callback);
