/*
 * Keeps one fixed table of init and cleanup functions through which process-wide objects are built
 * and torn down in a set order. Units register first, the init pass sorts the table and runs it
 * forwards, and the cleanup pass walks it backwards. Static object holders sit on top: each is the
 * user data of an entry whose functions allocate, construct, destroy and free its object. The
 * table and the holders are changed without a lock.
 */
#include "Runtime/Core/Utilities/InitCleanup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/MainThreadMessageQueue.h"
#include "Runtime/Core/Containers/MemoryPool.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{

struct InitCleanupEntry
{
    int32_t order;
    void* userData;
    InitCleanupFunction init;
    InitCleanupFunction cleanup;
    // Set once init has returned, so that a later init pass skips the entry.
    bool done;
};

InitCleanupEntry g_Entries[kMaxInitCleanupCallbacks];
int g_EntryCount = 0;

void CopyHolderName(char (&destination)[32], const char* source)
{
    std::strncpy(destination, source != nullptr ? source : "", sizeof(destination) - 1);
    // strncpy writes no terminator when the source fills all 31 bytes it may write.
    destination[sizeof(destination) - 1] = '\0';
}

// Does nothing when the object exists, so the init pass and GetOrCreateStaticObject can both call
// it. A failed allocation leaves the pointer null, and a later call tries again.
void CreateStaticObject(void* userData)
{
    StaticObjectHolder& holder = *static_cast<StaticObjectHolder*>(userData);
    if (holder.object != nullptr)
        return;
    void* const memory = MallocWithLabel(holder.size, holder.alignment, holder.label, 0, __FILE__, __LINE__);
    if (memory == nullptr)
        return;
    holder.object = holder.create(memory);
}

void DestroyStaticObject(void* userData)
{
    StaticObjectHolder& holder = *static_cast<StaticObjectHolder*>(userData);
    if (holder.object == nullptr)
        return;
    holder.destroy(holder.object);
    FreeWithLabel(holder.object, holder.label);
    // Clearing the pointer makes a second cleanup do nothing and lets GetOrCreateStaticObject
    // build the object anew.
    holder.object = nullptr;
}

} // namespace

void RegisterInitCleanupCallbacks(const InitCleanupFunction init, const InitCleanupFunction cleanup, const int order,
                                  void* userData)
{
    if (g_EntryCount >= kMaxInitCleanupCallbacks)
    {
        std::fprintf(stderr, "Init/cleanup table is full (%d entries)\n", kMaxInitCleanupCallbacks);
        FatalTrap();
    }
    g_Entries[g_EntryCount++] = InitCleanupEntry{order, userData, init, cleanup, false};
}

void ExecuteInitializeCallbacks()
{
    // The sort is stable, so entries of equal order keep their registration order: A, B and C
    // registered with orders 5, 0 and 0 run as B, C, A, and their cleanups as A, C, B.
    std::stable_sort(g_Entries, g_Entries + g_EntryCount,
                     [](const InitCleanupEntry& a, const InitCleanupEntry& b) { return a.order < b.order; });

    // The count is re-read each step: entries registered by an init function
    // run in the same pass.
    for (int i = 0; i < g_EntryCount; ++i)
    {
        InitCleanupEntry& entry = g_Entries[i];
        if (entry.init == nullptr || entry.done)
            continue;
        // An entry registered during this call lands at the end of the table and runs after the
        // sorted ones, whatever its order.
        entry.init(entry.userData);
        g_Entries[i].done = true;
    }
}

void ExecuteCleanupCallbacks()
{
    for (int i = g_EntryCount - 1; i >= 0; --i)
    {
        if (g_Entries[i].cleanup != nullptr)
            g_Entries[i].cleanup(g_Entries[i].userData);
    }
}

int GetInitCleanupCallbackCount()
{
    return g_EntryCount;
}

InitCleanupCallbackInfo GetInitCleanupCallback(const int index)
{
    if (index < 0 || index >= g_EntryCount)
        return InitCleanupCallbackInfo{nullptr, nullptr, 0, nullptr};
    const InitCleanupEntry& entry = g_Entries[index];
    return InitCleanupCallbackInfo{entry.init, entry.cleanup, entry.order, entry.userData};
}

// The address of holder goes into the table, so the holder must stay in place until the cleanup
// pass has run.
void SetupStaticObjectHolder(StaticObjectHolder& holder, const char* name, const char* areaName,
                             const StaticObjectCreationMode mode, const int order, const MemoryLabel label,
                             const size_t size, const StaticObjectHolder::CreateFunction create,
                             const StaticObjectHolder::DestroyFunction destroy)
{
    holder.object = nullptr;
    holder.label = label;
    holder.alignment = 16;
    holder.size = size;
    holder.create = create;
    holder.destroy = destroy;
    CopyHolderName(holder.name, name);
    CopyHolderName(holder.areaName, areaName);

    if (mode == kStaticObjectCreateNow)
    {
        CreateStaticObject(&holder);
        // The object was created above, so the entry carries a cleanup function only.
        RegisterInitCleanupCallbacks(nullptr, DestroyStaticObject, order, &holder);
        return;
    }
    const InitCleanupFunction init = mode == kStaticObjectCreateOnInit ? CreateStaticObject : nullptr;
    RegisterInitCleanupCallbacks(init, DestroyStaticObject, order, &holder);
}

void* GetOrCreateStaticObject(StaticObjectHolder& holder)
{
    CreateStaticObject(&holder);
    return holder.object;
}

struct ApplicationInfo
{
    EngineString identifier;
    EngineString version;
};

namespace
{
StaticObjectHolder g_ApplicationInfo;
} // namespace

// Null until the init pass creates the record, and again after the cleanup pass destroys it.
ApplicationInfo* GetApplicationInfo()
{
    return static_cast<ApplicationInfo*>(g_ApplicationInfo.object);
}

void RegisterCoreRuntimeInitCleanup()
{
    RegisterLoggingInitCleanup();
    MemoryPool::RegisterStaticMemoryPoolInitCleanup();
    RegisterMainThreadMessageQueueInitCleanup();
    SetupStaticObjectHolder<ApplicationInfo>(g_ApplicationInfo, nullptr, nullptr, kStaticObjectCreateOnInit, 0,
                                             MemoryLabel::Manager);
}
