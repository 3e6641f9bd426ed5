/*
 * Gives objects their identity and ends their lives. A factory's result gets an ID, its class bits
 * and, depending on the mode, an entry in the instance-ID map, which look-ups, walks and
 * destruction then use. Destruction tells the listeners, removes the entry, runs the object's own
 * clean-up steps, releases the scripting wrapper and then frees the memory. Persistence and
 * scripting are reached through hooks, each tested for null before use. StaticInitialize must
 * create the map before anything can be registered; after StaticDestroy, look-ups by ID give null.
 */
#include "Runtime/Objects/BaseObject/Object.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ClassRegistryStorage.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/BaseObject/InstanceIDToObjectMap.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"

// Thread rules. The map and the runtime counter are written from the main
// thread and, after start-up, from the loading thread, which registers the
// objects it reads under InstanceIDMapMutex. Writers and walks of the map take
// the lock; a lookup by ID does not: it reads the map's index, which a rehash
// of the table never moves. The counter is atomic so that taking an ID never
// needs the lock.

namespace
{

// These 131072 buckets make the map's constructor ask its table for 65535 items, one less than
// half.
constexpr size_t kInitialInstanceIDBuckets = 0x20000;
constexpr int32_t kFirstRuntimeInstanceIDCounter = -10;
constexpr int32_t kLoweredRuntimeInstanceIDCounter = -10000;

// Set and cleared under the lock, read by lookups without it.
std::atomic<InstanceIDToObjectMap*> gIDToObjectMap{nullptr};
// The map, for the lock's holder.
InstanceIDToObjectMap* LockedIDMap()
{
    // Relaxed order is enough because taking the lock already makes the previous holder's store
    // visible.
    return gIDToObjectMap.load(std::memory_order_relaxed);
}
std::atomic<int32_t> gRuntimeInstanceIDCounter{kFirstRuntimeInstanceIDCounter};
std::atomic<bool> gImmediateDestroyForbidden{false};

int32_t NextRuntimeInstanceID()
{
    // fetch_sub returns the value before the step, so 2 is taken off again to get the counter's
    // new value: from -10 the first ID is -12, then -14. As the step is atomic, two threads never
    // take the same value.
    return gRuntimeInstanceIDCounter.fetch_sub(2, std::memory_order_relaxed) - 2;
}

// The most derived object's first byte, where its factory allocated it.
} // namespace

Mutex& GetInstanceIDMapMutex()
{
    // Constructed on first use, so the lock also works for callers that run during static
    // initialisation.
    static Mutex mutex;
    return mutex;
}

void LockObjectIDMap()
{
    GetInstanceIDMapMutex().Lock();
}

void UnlockObjectIDMap()
{
    GetInstanceIDMapMutex().Unlock();
}

// A new object has no ID, no class bits and no map entry. Those are set after the factory returns,
// when GetClassIDVirtual can answer for the most derived class.
Object::Object(const MemoryLabel label)
    : m_InstanceID(0), m_Bits(static_cast<uint32_t>(label) & kMemoryLabelMask), m_EventIndex(nullptr), m_GCHandle(0),
      m_CachedScriptingObject(nullptr)
{
}

Object::~Object() = default;

void Object::SetHideFlags(const int flags)
{
    m_Bits = (m_Bits & ~(kHideFlagsMask << kHideFlagsShift)) |
             ((static_cast<uint32_t>(flags) & kHideFlagsMask) << kHideFlagsShift);
}

void Object::SetIsPersistent(const bool persistent)
{
    m_Bits = persistent ? (m_Bits | kPersistentBit) : (m_Bits & ~kPersistentBit);
}

void Object::SetClassIDBits(const int32_t classID)
{
    // Replaces everything from kClassIDShift upwards and keeps the lower bits, which hold the
    // memory label and the flags.
    m_Bits = (m_Bits & ((1u << kClassIDShift) - 1)) | (static_cast<uint32_t>(classID) << kClassIDShift);
}

void Object::SetCachedScriptingObject(void* wrapper)
{
    const ObjectScriptingHooks& hooks = GetObjectScriptingHooks();
    if (wrapper != nullptr)
    {
        // Replacing a wrapper frees the handle of the old one first, since m_GCHandle has room for
        // only one.
        if (m_CachedScriptingObject != nullptr && hooks.freeGCHandle != nullptr && m_GCHandle != 0)
            hooks.freeGCHandle(m_GCHandle);
        m_GCHandle = hooks.createGCHandle != nullptr ? hooks.createGCHandle(wrapper) : 0;
        // Stored after the handle and with release order, so a thread that acquires the wrapper
        // pointer also sees the handle that belongs to it.
        __atomic_store_n(&m_CachedScriptingObject, wrapper, __ATOMIC_RELEASE);
        return;
    }
    // With no wrapper there is nothing to let go, and the count of released wrappers must not
    // rise.
    if (m_CachedScriptingObject == nullptr)
        return;

    // The wrapper loses its pointer to this object before its handle is freed, while the cached
    // pointer is still there to reach it.
    if (hooks.setWrapperCachedPointer != nullptr)
        hooks.setWrapperCachedPointer(m_CachedScriptingObject, nullptr);
    __atomic_fetch_add(&s_ReleasedWrappers, 1, __ATOMIC_RELAXED);
    if (hooks.freeGCHandle != nullptr && m_GCHandle != 0)
        hooks.freeGCHandle(m_GCHandle);
    m_GCHandle = 0;
    __atomic_store_n(&m_CachedScriptingObject, nullptr, __ATOMIC_RELEASE);
}

// Events

void Object::AddEvent(const ObjectEventCallback callback, void* userData)
{
    EventManager* pool = GetEventManager();
    if (pool == nullptr)
    {
        ErrorStringObject("Object events can only be added while the EventManager pool exists", m_InstanceID);
        return;
    }
    // Duplicates are not looked for: a pair added twice is called twice, and one RemoveEvent takes
    // out only the newer entry.
    EventEntry* entry = pool->Allocate();
    if (entry == nullptr)
        return;
    entry->userData = userData;
    entry->callback = callback;
    entry->next = m_EventIndex;
    // Entries go in front, so a listener added during InvokeEvent is not called in that round: the
    // walk has already passed the head.
    m_EventIndex = entry;
}

void Object::RemoveEvent(const ObjectEventCallback callback, void* userData)
{
    // link is the address of the pointer that leads to the current entry, so the head and a later
    // entry are unlinked by the same assignment.
    EventEntry** link = &m_EventIndex;
    for (EventEntry* entry = m_EventIndex; entry != nullptr; link = &entry->next, entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
        {
            *link = entry->next;
            if (EventManager* pool = GetEventManager())
                pool->Deallocate(entry);
            return;
        }
    }
}

bool Object::HasEvent(const ObjectEventCallback callback, void* userData) const
{
    for (const EventEntry* entry = m_EventIndex; entry != nullptr; entry = entry->next)
    {
        if (entry->callback == callback && entry->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(const int eventType)
{
    // The next pointer is read before each call so that a listener may remove itself.
    EventEntry* entry = m_EventIndex;
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        entry->callback(entry->userData, this, eventType);
        entry = next;
    }
}

void Object::FreeEventList()
{
    EventManager* pool = GetEventManager();
    EventEntry* entry = m_EventIndex;
    // The list is detached before its entries are returned, so the object never points at an entry
    // the pool has taken back.
    m_EventIndex = nullptr;
    while (entry != nullptr)
    {
        EventEntry* next = entry->next;
        // Without a pool there is nothing to return the entries to, as their memory went with its
        // bubbles.
        if (pool != nullptr)
            pool->Deallocate(entry);
        entry = next;
    }
}

// Instance IDs

int32_t Object::TakeRuntimeInstanceID()
{
    return NextRuntimeInstanceID();
}

void LowerRuntimeInstanceIDCounter()
{
    int32_t current = gRuntimeInstanceIDCounter.load(std::memory_order_relaxed);
    // Only ever lowers the counter. A failed exchange reloads current and the test runs again, so
    // IDs taken meanwhile are respected: from -40 the counter goes to -10000 and the next ID is
    // -10002, while a counter at -12000 stays as it is.
    while (current > kLoweredRuntimeInstanceIDCounter &&
           !gRuntimeInstanceIDCounter.compare_exchange_weak(current, kLoweredRuntimeInstanceIDCounter,
                                                            std::memory_order_relaxed))
    {
    }
}

bool Object::RegisterInstance(Object* object)
{
    // The caller must hold the map's lock, as for every use of LockedIDMap. On failure the object
    // stays alive and keeps its ID; what happens to it then is the caller's decision.
    if (LockedIDMap() == nullptr)
    {
        ErrorStringObject("The instance-ID map does not exist; the object cannot be registered", object->m_InstanceID);
        return false;
    }
    if (LockedIDMap()->insert(object->m_InstanceID, object))
        return true;

    ErrorStringObject(FormatString("Instance ID %d is already registered. The object of class '%s' is not entered "
                                   "in the instance-ID map",
                                   object->m_InstanceID, object->GetClassName()),
                      object->m_InstanceID);
    return false;
}

bool Object::RegisterInstanceLocked(Object* object)
{
    AutoLock lock(GetInstanceIDMapMutex());
    return RegisterInstance(object);
}

bool Object::RegisterLoadedInstance(Object* object)
{
    // The class bits are written before the object enters the map, so a thread that finds it by ID
    // sees them set.
    object->SetClassIDBits(object->GetClassIDVirtual());
    return RegisterInstance(object);
}

Object* Object::AssignNewInstanceIDNoLock(Object* object)
{
    // The ID must be in place before RegisterInstance, which uses it as the key.
    object->m_InstanceID = NextRuntimeInstanceID();
    object->SetClassIDBits(object->GetClassIDVirtual());
    RegisterInstance(object);
    return object;
}

Object* Object::AssignNewInstanceID(Object* object)
{
    AutoLock lock(GetInstanceIDMapMutex());
    return AssignNewInstanceIDNoLock(object);
}

Object* Object::CreateByClassID(const int32_t classID, const int32_t instanceID, const MemoryLabel label,
                                const CreationMode mode)
{
    const ClassInfo* info = FindClassInfo(classID);
    if (info == nullptr || info->factory == nullptr)
        return nullptr;
    Object* object = info->factory(label, mode);
    if (object == nullptr)
        return nullptr;

    // An ID of 0 asks for a runtime ID. The object is then registered at once, even in
    // RegisterLater mode; the mode only decides whether the lock is taken here or is already held.
    if (instanceID == 0)
    {
        if (mode != CreationMode::RegisterNowLocked)
            return AssignNewInstanceID(object);
        return AssignNewInstanceIDNoLock(object);
    }

    object->m_InstanceID = instanceID;
    object->SetClassIDBits(object->GetClassIDVirtual());
    // RegisterLater passes through with this initial value: the object is returned with its ID and
    // class bits but without a map entry, which RegisterLoadedInstance can add later.
    bool registered = true;
    if (mode == CreationMode::RegisterNow)
        registered = RegisterInstanceLocked(object);
    else if (mode == CreationMode::RegisterNowLocked)
        registered = RegisterInstance(object);
    if (registered)
        return object;

    // The ID belongs to another object: the new one must not stand in for it.
    object->m_InstanceID = 0;
    // Frees the object without the unregistering and clean-up of Delete, because it never entered
    // the map.
    DestructAndFree(object);
    return nullptr;
}

Object* Object::IDToPointerNoLock(const int32_t instanceID)
{
    // The same look-up serves callers inside and outside the lock, since the index is read without
    // it.
    return IDToPointer(instanceID);
}

Object* Object::IDToPointer(const int32_t instanceID)
{
    // Acquire order pairs with the release store in StaticInitialize, so a map seen here is fully
    // constructed.
    const InstanceIDToObjectMap* const map = gIDToObjectMap.load(std::memory_order_acquire);
    if (instanceID == 0 || map == nullptr)
        return nullptr;
    return map->find(instanceID);
}

Object* Object::IDToPointer(const int32_t instanceID, IDLookupCache& cache)
{
    const InstanceIDToObjectMap* const map = gIDToObjectMap.load(std::memory_order_acquire);
    if (instanceID == 0 || map == nullptr)
        return nullptr;
    // Read before the look-up: an erase after it shows as a new count.
    const uint64_t erasures = map->erase_count();
    // A hit needs the same ID, map and erase count. If ID 42 was cached at count 7 and ID 50 is
    // then erased, the count is 8 and 42 is looked up once more. Inserts need no such check,
    // because the map refuses an ID that is already present.
    if (instanceID == cache.instanceID && map == cache.map && erasures == cache.erasures)
        return cache.object;
    Object* const object = map->find(instanceID);
    // Only found objects are kept: an ID not found may be registered later.
    if (object != nullptr)
        cache = IDLookupCache{map, erasures, instanceID, object};
    return object;
}

bool Object::IsObjectAvailable(const int32_t instanceID)
{
    if (IDToPointer(instanceID) != nullptr)
        return true;
    const ObjectPersistenceHooks& hooks = GetObjectPersistenceHooks();
    if (instanceID == 0 || hooks.fileEntryClassID == nullptr)
        return false;
    // Nothing is loaded to answer this: an ID without a live object counts as available when the
    // class its file entry names is registered and can be instantiated.
    const ClassInfo* info = FindClassInfo(hooks.fileEntryClassID(instanceID));
    return info != nullptr && !info->isAbstract;
}

namespace
{

// Calls visit (instance ID, object) for every registered object whose class
// derives from classID, under the lock.
template <class Visit>
void ForEachObjectDerivedFrom(const int32_t classID, Visit visit)
{
    // Held for the whole walk, so no other thread can insert and rehash the table under the
    // iterators. For the same reason visit must not register objects itself.
    AutoLock lock(GetInstanceIDMapMutex());
    if (LockedIDMap() == nullptr)
        return;
    for (const auto& [instanceID, object] : *LockedIDMap())
    {
        if (object != nullptr && Object::IsDerivedFrom(object->GetClassID(), classID))
            visit(instanceID, object);
    }
}

} // namespace

void Object::FindObjectsOfType(const int32_t classID, dynamic_array<Object*>& out, const bool sorted)
{
    // Results are appended, and the sort starts here so that what the caller already had in the
    // array keeps its place.
    const size_t first = out.size();
    ForEachObjectDerivedFrom(classID, [&out](int32_t, Object* object) { out.push_back(object); });
    if (sorted)
    {
        std::sort(out.begin() + first, out.end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    }
}

void Object::FindAllDerivedObjectIDs(const int32_t classID, dynamic_array<int32_t>& out, const bool sorted)
{
    const size_t first = out.size();
    ForEachObjectDerivedFrom(classID, [&out](const int32_t instanceID, Object*) { out.push_back(instanceID); });
    // The order is that of signed integers, so runtime IDs come before persistent ones and the
    // newest runtime ID comes first: -14, -12, 2, 4.
    if (sorted)
        std::sort(out.begin() + first, out.end());
}

void Object::VisitLoadedObjects(void (*visit)(Object* object, void* userData), void* userData)
{
    AutoLock lock(GetInstanceIDMapMutex());
    if (LockedIDMap() == nullptr)
        return;
    // The objects lie in the map's (hashed) order: each is fetched a few
    // entries before it is visited.
    constexpr int kPrefetchDistance = 8;
    auto ahead = LockedIDMap()->begin();
    const auto end = LockedIDMap()->end();
    // ahead stays eight entries in front of the visit until it meets the end. With ten entries,
    // this loop fetches 0 to 7, the visits of 0 and 1 fetch 8 and 9, and the remaining visits
    // fetch nothing. A null object does no harm, as a prefetch does not fault.
    for (int i = 0; i < kPrefetchDistance && ahead != end; ++i, ++ahead)
        __builtin_prefetch(ahead->second);
    for (auto entry = LockedIDMap()->begin(); entry != end; ++entry)
    {
        if (ahead != end)
        {
            __builtin_prefetch(ahead->second);
            ++ahead;
        }
        if (entry->second != nullptr)
            visit(entry->second, userData);
    }
}

size_t Object::GetLoadedObjectCount()
{
    AutoLock lock(GetInstanceIDMapMutex());
    return LockedIDMap() != nullptr ? LockedIDMap()->size() : 0;
}

// Destruction

void Object::UnregisterAndCleanup(Object* object)
{
    // Listeners are called first, while the object is still in the map under its ID and can be
    // looked up.
    if (object->m_EventIndex != nullptr)
    {
        object->InvokeEvent(kObjectWillBeDestroyedEvent);
        object->FreeEventList();
    }

    // Erase only the map's entry for this object, never another object's.
    if (LockedIDMap() != nullptr && object->m_InstanceID != 0)
        LockedIDMap()->erase(object->m_InstanceID, object);

    // From here on a look-up no longer finds the object, but it is still whole and keeps its ID,
    // so these steps can use both. The ID is zeroed only after them.
    object->DropLinksToDeletedObjects();
    object->PrepareForDelete();
    object->UnlinkBeforeDelete();
    object->m_InstanceID = 0;

    if (object->m_CachedScriptingObject != nullptr)
    {
        const ObjectScriptingHooks& hooks = GetObjectScriptingHooks();
        // The wrapper's ID has to be cleared before the next call, which drops the pointer used to
        // reach the wrapper.
        if (hooks.setWrapperInstanceID != nullptr)
            hooks.setWrapperInstanceID(object->m_CachedScriptingObject, 0);
        object->SetCachedScriptingObject(nullptr);
    }
}

void Object::DestructAndFree(Object* object)
{
    // The label is stored in the object itself, so it is read before the destructor runs.
    DeleteWithLabel(object, object->GetMemoryLabel());
}

void Object::Delete(Object* object)
{
    if (object == nullptr)
        return;
    // The caller must hold the map's lock, because the clean-up erases the map entry; DeleteLocked
    // takes it for callers that do not.
    UnregisterAndCleanup(object);
    DestructAndFree(object);
}

void Object::DeleteLocked(Object* object)
{
    AutoLock lock(GetInstanceIDMapMutex());
    Delete(object);
}

void DestroyObjectNow(Object* object)
{
    if (object == nullptr)
        return;
    const ObjectPersistenceHooks& hooks = GetObjectPersistenceHooks();
    // The hook runs before this function takes the lock and while the object still has the ID that
    // names its file entry.
    if (object->IsPersistent() && hooks.makeObjectUnpersistent != nullptr)
        hooks.makeObjectUnpersistent(object->GetInstanceID(), UnpersistMode::DestroyFromFile);
    AutoLock lock(GetInstanceIDMapMutex());
    Object::Delete(object);
}

void DestroyObjectByInstanceID(const int32_t instanceID)
{
    const ObjectPersistenceHooks& hooks = GetObjectPersistenceHooks();
    // Unlike DestroyObjectNow, this calls the hook for an ID whether or not an object is loaded,
    // and asks it to keep the file entry.
    if (hooks.makeObjectUnpersistent != nullptr)
        hooks.makeObjectUnpersistent(instanceID, UnpersistMode::KeepFileEntry);
    AutoLock lock(GetInstanceIDMapMutex());
    // Look-up and deletion share one hold of the lock, so no other holder can delete the object
    // between them.
    if (Object* object = Object::IDToPointerNoLock(instanceID))
        Object::Delete(object);
}

void SetImmediateDestroyForbidden(const bool forbidden)
{
    // Only records the flag; the destroy functions above do not test it.
    gImmediateDestroyForbidden.store(forbidden, std::memory_order_relaxed);
}

bool IsImmediateDestroyForbidden()
{
    return gImmediateDestroyForbidden.load(std::memory_order_relaxed);
}

// Lookups that may reach the persistent manager

Object* LoadPersistentObject(const int32_t instanceID)
{
    const ObjectPersistenceHooks& hooks = GetObjectPersistenceHooks();
    // Runtime IDs are negative and 0 means no object, so only positive IDs can name something to
    // load.
    if (instanceID <= 0 || hooks.loadObject == nullptr)
        return nullptr;
    return hooks.loadObject(instanceID);
}

Object* ResolveInstanceID(const int32_t instanceID, const bool onLoadingThread)
{
    if (instanceID == 0)
        return nullptr;
    const ObjectPersistenceHooks& hooks = GetObjectPersistenceHooks();
    // The loading thread never reaches LoadPersistentObject: it gets the hook's answer or, without
    // a hook, a plain look-up. Other callers try the map first and load only on a miss.
    if (onLoadingThread)
        return hooks.findObjectThreadSafe != nullptr ? hooks.findObjectThreadSafe(instanceID)
                                                     : Object::IDToPointer(instanceID);
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    return LoadPersistentObject(instanceID);
}

Object* FindObjectIncludingLoading(const int32_t instanceID, const int flags)
{
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    const ObjectPersistenceHooks& hooks = GetObjectPersistenceHooks();
    // Bit 0 of flags extends the search to objects still being loaded; without it, only registered
    // ones are found.
    if ((flags & 1) == 0 || instanceID == 0 || hooks.findLoadingObject == nullptr)
        return nullptr;
    return hooks.findLoadingObject(instanceID);
}

void ClearLoadedInstanceIDs(int32_t* instanceIDs, const int count)
{
    for (int i = 0; i < count; ++i)
    {
        // Zeroes the IDs that are already loaded and leaves the rest in their slots: with only 6
        // loaded, {4, 6, 8} becomes {4, 0, 8}.
        if (Object::IDToPointerNoLock(instanceIDs[i]) != nullptr)
            instanceIDs[i] = 0;
    }
}

// Process-wide state

void Object::StaticInitialize(void*)
{
    CreateClassRegistryMaps();
    AutoLock lock(GetInstanceIDMapMutex());
    if (LockedIDMap() == nullptr)
    {
        InstanceIDToObjectMap* const map =
            NewWithLabel<InstanceIDToObjectMap>(MemoryLabel::BaseObject, kInitialInstanceIDBuckets);
        // Published before the map, so a reader that acquires the map pointer also sees the
        // counter that belongs to it.
        s_IDMapErasures.store(&map->erase_counter(), std::memory_order_release);
        gIDToObjectMap.store(map, std::memory_order_release);
    }
    gRuntimeInstanceIDCounter.store(kFirstRuntimeInstanceIDCounter, std::memory_order_relaxed);
}

void Object::StaticDestroy(void*)
{
    {
        AutoLock lock(GetInstanceIDMapMutex());
        if (LockedIDMap() != nullptr)
        {
            InstanceIDToObjectMap* const map = LockedIDMap();
            // Both pointers are redirected before the delete, because the erase counter lives
            // inside the map and goes with it.
            gIDToObjectMap.store(nullptr, std::memory_order_release);
            s_IDMapErasures.store(&s_NoMapErasures, std::memory_order_release);
            DeleteWithLabel(map, MemoryLabel::BaseObject);
        }
    }
    DestroyClassRegistryMaps();
}
