/*
 * Builds a script's command lists on first use, publishes them in the script cache's atomic slot
 * and finds the list for a key there. A registry under one mutex remembers each published cache
 * with its owner. A cache is freed either with its script cache or by the scripting clean-up; both
 * empty the slot under that mutex, so only one of them gets the pointer. Building runs outside the
 * mutex, and two threads may build for the same script at once.
 */
#include "Runtime/Serialize/ScriptFields/ScriptCommandCache.h"

#include <atomic>
#include <mutex>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Serialize/ScriptFields/ScriptFieldCommandBuilder.h"
#include "Runtime/Serialize/ScriptFields/ScriptTransferKindCommands.h"

namespace
{
// The kinds a script's cache holds, in build order.
using ScriptTransferKindGetter = const ScriptTransferKindCommands& (*)();
// Slots are filled in this order without a bounds check: five kinds take slots 0 to 4 of the
// cache's nine. A longer table must still fit kSlotCount.
constexpr ScriptTransferKindGetter kCachedScriptTransferKinds[kCachedScriptTransferKindCount] = {
    &GetBinaryReadScriptCommands, &GetBinaryWriteScriptCommands,  &GetTypeTreeBuildScriptCommands,
    &GetPPtrRemapScriptCommands,  &GetTypeTreeReadScriptCommands,
};

// Constant-initialized, so static initializers elsewhere can register callbacks before this file's
// own dynamic initialization has run.
constinit CallbackArray<ScriptCommandCacheBuiltCallback> s_BuiltCallbacks;

// Every published cache with the script cache that holds it, so that the
// scripting clean-up can free what the scripts still hold, and a script
// cache that goes first can free its own.
struct PublishedScriptCommandCaches
{
    struct Entry
    {
        MonoScriptCache* owner;
        ScriptCommandCache* cache;
    };

    PublishedScriptCommandCaches() : entries(MemoryLabel::Serialization) {}
    // Takes s_PublishedMutex, which isn't recursive, so the registry must not be destroyed by a
    // thread that holds it.
    ~PublishedScriptCommandCaches() { DestroyAllScriptCommandCaches(); }

    dynamic_array<Entry> entries;
};

// Guards the registry's holder and entries.
std::mutex s_PublishedMutex;
StaticObjectHolder s_PublishedHolder;
bool s_PublishedCleanupRegistered = false;

// The caller holds s_PublishedMutex. The holder is set up only once; after a clean-up has emptied
// it, just the object is made again from the size, alignment and label kept in the holder. Null
// when the memory can't be had.
PublishedScriptCommandCaches* GetPublishedCachesLocked()
{
    if (s_PublishedHolder.object != nullptr)
        return static_cast<PublishedScriptCommandCaches*>(s_PublishedHolder.object);
    if (!s_PublishedCleanupRegistered)
    {
        // Created now, destroyed by the cleanup pass.
        SetupStaticObjectHolder<PublishedScriptCommandCaches>(s_PublishedHolder, "ScriptCommandCaches", "Serialization",
                                                              kStaticObjectCreateNow, 0, MemoryLabel::Serialization);
        s_PublishedCleanupRegistered = true;
    }
    else
    {
        // Again after a cleanup pass: the cleanup entry registered first still holds.
        void* const memory = MallocWithLabel(s_PublishedHolder.size, s_PublishedHolder.alignment,
                                             s_PublishedHolder.label, 0, __FILE__, __LINE__);
        if (memory != nullptr)
            s_PublishedHolder.object = s_PublishedHolder.create(memory);
    }
    return static_cast<PublishedScriptCommandCaches*>(s_PublishedHolder.object);
}

// The slot is emptied under the registry's lock, so that a cache freed with
// its script and one freed by the clean-up are never the same.
void OnMonoScriptCacheFreed(MonoScriptCache& owner)
{
    ScriptCommandCache* cache = nullptr;
    {
        std::lock_guard<std::mutex> lock(s_PublishedMutex);
        cache = owner.GetScriptCommandCacheSlot().exchange(nullptr);
        if (cache == nullptr)
            return;
        // Without a registry there is no entry to remove, but the cache taken from the slot is
        // still freed below.
        if (auto* const published = static_cast<PublishedScriptCommandCaches*>(s_PublishedHolder.object))
        {
            for (size_t index = 0; index < published->entries.size(); ++index)
            {
                if (published->entries[index].cache == cache)
                {
                    published->entries.erase(published->entries.begin() + index);
                    break;
                }
            }
        }
    }
    DestroyScriptCommandCache(cache);
}

// Setting the callback again on each publication changes nothing. If the registry can't be
// created, the cache stays in its owner's slot and is freed through this callback.
void RecordPublishedCache(MonoScriptCache* owner, ScriptCommandCache* cache)
{
    std::lock_guard<std::mutex> lock(s_PublishedMutex);
    SetMonoScriptCacheFreedCallback(&OnMonoScriptCacheFreed);
    if (PublishedScriptCommandCaches* const published = GetPublishedCachesLocked())
        published->entries.push_back(PublishedScriptCommandCaches::Entry{owner, cache});
}
} // namespace

CallbackArray<ScriptCommandCacheBuiltCallback>& GetScriptCommandCacheBuiltCallbacks()
{
    return s_BuiltCallbacks;
}

const ScriptFieldCommandArray* GetScriptCommandList(MonoScriptCache* scriptCache, const ScriptCommandKey key,
                                                    bool& depthErrorReported)
{
    if (scriptCache == nullptr)
        return nullptr;

    // Either thread may build; one compare-and-swap publishes, and a thread
    // that loses the race drops its own table for the published one.
    std::atomic<ScriptCommandCache*>& slot = scriptCache->GetScriptCommandCacheSlot();
    ScriptCommandCache* cache = slot.load(std::memory_order_acquire);
    // One pass is enough: a strong exchange fails only when the slot already holds a cache, and it
    // then puts that cache in expected.
    while (cache == nullptr)
    {
        ScriptCommandCache* const built = BuildScriptCommandCache(scriptCache->GetClass(), depthErrorReported);
        // The slot stays empty after a failed build, so the next call tries again.
        if (built == nullptr)
            return nullptr;
        ScriptCommandCache* expected = nullptr;
        if (slot.compare_exchange_strong(expected, built, std::memory_order_acq_rel, std::memory_order_acquire))
        {
            RecordPublishedCache(scriptCache, built);
            cache = built;
        }
        else
        {
            DestroyScriptCommandCache(built);
            cache = expected;
        }
    }
    return FindScriptCommandList(*cache, key);
}

ScriptCommandCache* BuildScriptCommandCache(ScriptingClass klass, bool& depthErrorReported)
{
    ScriptCommandCache* const cache = NewWithLabel<ScriptCommandCache>(MemoryLabel::Mono);
    if (cache == nullptr)
        return nullptr;

    const ScriptFieldClasses classes = GetScriptFieldClasses();
    for (const ScriptTransferKindGetter getKind : kCachedScriptTransferKinds)
    {
        const ScriptTransferKindCommands& kind = getKind();
        ScriptFieldCommandList list;
        // The flag goes into each list and back out. If the second kind logs the depth message,
        // the third to fifth start with it set.
        list.depthErrorReported = depthErrorReported;
        const ScriptClassWalk walk{klass, klass, &classes, 0, kind.key};
        BuildScriptFieldCommands(kind, walk, list, false);
        if (list.depthErrorReported)
            depthErrorReported = true;
        // Runs on the complete list, before it is moved into its slot; the list isn't changed here
        // after that.
        if (kind.finishList != nullptr)
            kind.finishList(list.commands);

        ScriptCommandCache::Slot& slot = cache->slots[cache->usedSlotCount++];
        slot.key = kind.key;
        slot.commands = std::move(list.commands);
    }
    // Callbacks run before publication, so they may still change the cache. They also see a cache
    // that then loses the race, and so may be called twice for one class.
    s_BuiltCallbacks.Invoke(klass, cache, &depthErrorReported);
    return cache;
}

void DestroyScriptCommandCache(ScriptCommandCache* cache)
{
    // The label must match the one BuildScriptCommandCache allocated with.
    DeleteWithLabel(cache, MemoryLabel::Mono);
}

// Lists handed out by GetScriptCommandList live inside the caches and die here, so none may be in
// use. The next request for a script builds its cache anew.
void DestroyAllScriptCommandCaches()
{
    std::lock_guard<std::mutex> lock(s_PublishedMutex);
    auto* const published = static_cast<PublishedScriptCommandCaches*>(s_PublishedHolder.object);
    if (published == nullptr)
        return;
    for (const PublishedScriptCommandCaches::Entry& entry : published->entries)
    {
        // The owner is still alive here: a script cache that goes first has its entry removed by
        // OnMonoScriptCacheFreed.
        if (ScriptCommandCache* const cache = entry.owner->GetScriptCommandCacheSlot().exchange(nullptr))
            DestroyScriptCommandCache(cache);
    }
    published->entries.clear();
}
