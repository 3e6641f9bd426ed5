#include "Runtime/Mono/MonoScriptCache.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
std::atomic<MonoScriptCacheFreedCallback> s_FreedCallback{nullptr};
}

MonoScriptCache::MonoScriptCache(ScriptingClass klass)
    : m_ReferenceCount(1), m_Class(klass), m_ScriptCommandCache(nullptr)
{
}

MonoScriptCache::~MonoScriptCache()
{
    if (const MonoScriptCacheFreedCallback callback = s_FreedCallback.load(std::memory_order_acquire))
        callback(*this);
}

void MonoScriptCache::Retain()
{
    m_ReferenceCount.fetch_add(1, std::memory_order_relaxed);
}

void MonoScriptCache::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        DeleteWithLabel(this, MemoryLabel::ScriptManager);
}

MonoScriptCache* CreateMonoScriptCache(ScriptingClass klass)
{
    return NewWithLabel<MonoScriptCache>(MemoryLabel::ScriptManager, klass);
}

void SetMonoScriptCacheFreedCallback(const MonoScriptCacheFreedCallback callback)
{
    s_FreedCallback.store(callback, std::memory_order_release);
}
