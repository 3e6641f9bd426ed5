/*
 * Holds script field slots whose targets are still loading until a resolve pass can write the
 * target's managed object into them. Recording appends under a mutex. Resolving swaps the whole
 * list out, works on it without the lock and puts back the records that must wait. An atomic count
 * mirrors the list's size, so a pass with nothing recorded takes no lock. Each record owns a GC
 * handle, freed when the record is dropped, whether or not its slot was written.
 */
#include "Runtime/Serialize/ScriptFields/DeferredScriptReferences.h"

#include <atomic>
#include <cstring>
#include <utility>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{
struct DeferredReference
{
    void* slot;
    // Holds the slot's address, so the object around it outlives the record.
    ScriptingGCHandle keepAlive;
    // An identifier, not a pointer: the target is looked up again at resolve time, when it may be
    // live, still loading or gone.
    int32_t instanceID;
    ScriptingClass klass;
};

// Taken alone: nothing is called while it is held.
Mutex& DeferredMutex()
{
    static Mutex mutex;
    return mutex;
}

// The lists swapped with it keep its label: the loading thread adds to it.
dynamic_array<DeferredReference>& DeferredList()
{
    static dynamic_array<DeferredReference> list(MemoryLabel::Serialization);
    return list;
}

std::atomic<size_t> gDeferredCount{0};

ScriptingObject ReadSlot(const void* slot)
{
    ScriptingObject object;
    std::memcpy(&object, slot, sizeof(object));
    return object;
}

// A record stays while its target is still being loaded.
enum class Outcome
{
    Keep,
    Done,
};

// Done means the record can go, not that the slot was written. With wholeBatch false, a target
// that isn't live is kept without a further lookup.
Outcome Resolve(const DeferredReference& record, const bool wholeBatch)
{
    Object* const target = Object::IDToPointer(record.instanceID);
    if (target == nullptr)
        return !wholeBatch || FindObjectIncludingLoading(record.instanceID, 1) != nullptr ? Outcome::Keep
                                                                                          : Outcome::Done;
    // A value that reached the slot after it was recorded wins over the deferred one.
    if (ReadSlot(record.slot) != nullptr)
        return Outcome::Done;
    // With no managed object, or one of another class than the field's, the slot stays null and
    // the record is still finished.
    const ScriptingObject managed = GetOrCreateScriptingWrapper(target);
    if (managed != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(managed), record.klass))
        std::memcpy(record.slot, &managed, sizeof(managed));
    return Outcome::Done;
}
} // namespace

bool DeferScriptReferenceIfLoading(void* slot, const int32_t instanceID, ScriptingClass klass,
                                   const uint32_t transferFlags)
{
    if (instanceID == 0 || slot == nullptr || (transferFlags & kTransferOptionThreadedObjectRead) == 0)
        return false;
    if (Object::IDToPointer(instanceID) != nullptr)
        return false;
    Object* const loading = FindObjectIncludingLoading(instanceID, 1);
    if (loading == nullptr || !loading->IsScriptBacked() || loading->GetCachedScriptingObject() != nullptr)
        return false;

    // Made before the lock is taken, as nothing may be called under it. Without a handle nothing
    // is recorded.
    const ScriptingGCHandle keepAlive = ScriptingGCHandleNewForAddress(slot);
    if (keepAlive == kScriptingGCHandleNone)
        return false;
    AutoLock lock(DeferredMutex());
    DeferredList().push_back(DeferredReference{slot, keepAlive, instanceID, klass});
    gDeferredCount.store(DeferredList().size(), std::memory_order_release);
    return true;
}

void ResolveDeferredScriptReferences(const bool wholeBatch)
{
    if (gDeferredCount.load(std::memory_order_acquire) == 0)
        return;
    dynamic_array<DeferredReference> pending(MemoryLabel::Serialization);
    {
        // The swap leaves an empty list, so other threads can go on recording while the targets
        // are resolved outside the lock.
        AutoLock lock(DeferredMutex());
        pending.swap(DeferredList());
        gDeferredCount.store(0, std::memory_order_release);
    }

    dynamic_array<DeferredReference> kept(MemoryLabel::Serialization);
    for (const DeferredReference& record : pending)
    {
        if (Resolve(record, wholeBatch) == Outcome::Keep)
            kept.push_back(record);
        else
            ScriptingGCHandleFree(record.keepAlive);
    }
    if (kept.empty())
        return;
    AutoLock lock(DeferredMutex());
    for (const DeferredReference& record : kept)
        DeferredList().push_back(record);
    // Counted from the list, not from kept: with one record kept and two added meanwhile, the
    // count becomes 3.
    gDeferredCount.store(DeferredList().size(), std::memory_order_release);
}

void ClearDeferredScriptReferences()
{
    dynamic_array<DeferredReference> pending(MemoryLabel::Serialization);
    {
        AutoLock lock(DeferredMutex());
        pending.swap(DeferredList());
        gDeferredCount.store(0, std::memory_order_release);
    }
    for (const DeferredReference& record : pending)
        ScriptingGCHandleFree(record.keepAlive);
}

size_t GetDeferredScriptReferenceCount()
{
    return gDeferredCount.load(std::memory_order_acquire);
}
