/*
 * Counts references to a script cache and frees it at zero, telling a hook before the memory goes.
 * Both hooks are atomic pointers that may be null, in which case their step is skipped.
 */
#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Core/Memory/MemoryManager.h"

// The cache's own data and lifetime; building it from a class lives with the
// scripting manager's registry (MonoScriptCacheBuilder.cpp).

namespace
{
std::atomic<MonoScriptCacheFreedCallback> s_FreedCallback{nullptr};
std::atomic<MonoScriptCache::RegistryRelease> s_RegistryRelease{nullptr};
} // namespace

MonoScriptCache::MonoScriptCache(ScriptingClass klass)
    : m_ReferenceCount(1), m_Class(klass), m_Methods(MemoryLabel::ScriptManager),
      m_ScriptKind(kScriptKindClassNotFound), m_NameHash(0), m_IsStateMachineBehaviour(false),
      m_SharedBetweenAnimators(false), m_ScriptCommandCache(nullptr), m_SupportedMessages(0)
{
}

MonoScriptCache::~MonoScriptCache()
{
    // Runs in the destructor body, so the callback still sees intact members, including both
    // slots.
    if (const MonoScriptCacheFreedCallback callback = s_FreedCallback.load(std::memory_order_acquire))
        callback(*this);
}

void MonoScriptCache::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void MonoScriptCache::Release()
{
    const int remaining = m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (remaining == 1)
    {
        // Only the registry's reference may be left.
        const RegistryRelease release = s_RegistryRelease.load(std::memory_order_acquire);
        // With the creator's and the registry's references the count goes 2 to 1, the registry
        // gives up its entry, and the nested call goes 1 to 0 and deletes. On false the last
        // reference is someone else's and the cache lives on.
        if (release != nullptr && release(this))
            Release();
        return;
    }
    if (remaining == 0)
        DeleteWithLabel(this, MemoryLabel::ScriptManager);
}

void MonoScriptCache::SetRegistryRelease(const RegistryRelease release)
{
    s_RegistryRelease.store(release, std::memory_order_release);
}

MonoScriptCache* CreateMonoScriptCache(ScriptingClass klass)
{
    return NewWithLabel<MonoScriptCache>(MemoryLabel::ScriptManager, klass);
}

void SetMonoScriptCacheFreedCallback(const MonoScriptCacheFreedCallback callback)
{
    s_FreedCallback.store(callback, std::memory_order_release);
}
