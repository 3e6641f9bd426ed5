#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/BaseObject/ClassInfo.h"

class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeBuildTransfer;
class SwappedBinaryReadTransfer;
class TypeTreeReadTransfer;
class Mutex;
struct EventEntry;

using ObjectEventCallback = void (*)(void* userData, Object* object, int eventType);

// Event type sent to an object's listeners just before it is unregistered.
constexpr int kObjectWillBeDestroyedEvent = 2;

// The base of every engine object. Objects are created by their class's
// factory, registered in the instance-ID map and deleted by Object::Delete;
// they are never copied.
class Object
{
public:
    static constexpr int32_t kClassID = 0;

    explicit Object(MemoryLabel label);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Runs during unregistration first: drops links to objects already deleted.
    virtual void DropLinksToDeletedObjects() {}
    // Runs during unregistration, before the instance ID is cleared.
    virtual void PrepareForDelete() {}
    // Runs right after PrepareForDelete: drops the links live objects hold to this one.
    virtual void UnlinkBeforeDelete() {}
    // mode: 3 loaded from a file, 4 created or cloned by code, 8 activated, 0 added to an inactive game object.
    virtual void PostLoadSetup(int mode) { (void)mode; }
    virtual void PostLoadSetupThreaded() {}
    virtual void CheckConsistency() {}
    virtual void Reset() {}
    virtual void ResetToDefaults() {}
    virtual const char* GetName() const { return ""; }
    virtual void SetName(const char* name) { (void)name; }
    virtual bool ExtraQuery() const { return false; }
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemorySize() const { return 0; }
    virtual int GetClassIDVirtual() const { return kClassID; }
    // Attaches the managed wrapper (pinned by a GC handle) or, with null, releases it.
    virtual void SetCachedScriptingObject(void* wrapper);
    virtual bool IsScriptBacked() const { return false; }
    virtual void TransferBinaryWrite(BinaryWriteTransfer& transfer) { (void)transfer; }
    virtual void TransferBinaryRead(BinaryReadTransfer& transfer) { (void)transfer; }
    virtual void TransferPPtrRemap(PPtrRemapTransfer& transfer) { (void)transfer; }
    virtual void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) { (void)transfer; }
    virtual void TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) { (void)transfer; }
    virtual void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) { (void)transfer; }
    virtual void DidTransferHook() {}

    int32_t GetInstanceID() const { return m_InstanceID; }
    int32_t GetClassID() const { return static_cast<int32_t>(m_Bits >> kClassIDShift); }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_Bits & kMemoryLabelMask); }
    int GetHideFlags() const { return static_cast<int>((m_Bits >> kHideFlagsShift) & kHideFlagsMask); }
    bool IsPersistent() const { return (m_Bits & kPersistentBit) != 0; }
    // Set and cleared by the persistent manager.
    void SetIsPersistent(bool persistent);
    const char* GetClassName() const { return ClassIDToString(GetClassID()); }
    bool IsDerivedFromClass(int32_t baseClassID) const { return IsDerivedFrom(GetClassID(), baseClassID); }

    uint32_t GetGCHandle() const { return m_GCHandle; }
    // Read without the ID-map lock by any thread; stored with release order
    // once the wrapper's fields are written, so a reader sees a bound wrapper.
    void* GetCachedScriptingObject() const { return __atomic_load_n(&m_CachedScriptingObject, __ATOMIC_ACQUIRE); }
    // How many wrappers have been released from their objects (any thread):
    // a wrapper found live stays live while the count is unchanged.
    static uint64_t GetReleasedWrapperCount() { return __atomic_load_n(&s_ReleasedWrappers, __ATOMIC_RELAXED); }

    // Listeners, newest first. Main thread only.
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventType);

    // Class registry: written during start-up, read freely afterwards.
    static void RegisterClassInfo();
    static void RegisterClass(int32_t classID, int32_t baseClassID, const char* name, int32_t size,
                              ObjectFactory factory, bool isAbstract);
    static const ClassInfo* FindClassInfo(int32_t classID);
    static const char* ClassIDToString(int32_t classID);
    static int32_t StringToClassID(const char* name);
    static int32_t GetSuperClassID(int32_t classID);
    static bool IsDerivedFrom(int32_t derivedClassID, int32_t baseClassID);
    static void FindAllDerivedClasses(int32_t baseClassID, dynamic_array<int32_t>& out, bool onlyNonAbstract);
    static void InitializeAllClasses();
    static void CallInitializeClassCallbacks();
    static void CallPostInitializeClassCallbacks();
    static void CleanupAllClasses();

    // Instance IDs and the instance-ID map.
    static Object* AssignNewInstanceID(Object* object);
    static int32_t TakeRuntimeInstanceID();
    // Enters the object under its current ID; the caller holds the ID-map lock.
    static bool RegisterInstance(Object* object);
    static bool RegisterInstanceLocked(Object* object);
    // Writes the class bits, then RegisterInstance; the caller holds the lock.
    static bool RegisterLoadedInstance(Object* object);
    static Object* CreateByClassID(int32_t classID, int32_t instanceID, MemoryLabel label, CreationMode mode);
    // The live object registered under the ID, or null; never loads, takes
    // no lock (any thread).
    static Object* IDToPointer(int32_t instanceID);
    // The same for a caller that holds the ID-map lock.
    static Object* IDToPointerNoLock(int32_t instanceID);
    // The last live object found through a lookup cache, for callers that
    // look the same ID up many times in a row.
    struct IDLookupCache
    {
        const void* map = nullptr;
        uint64_t erasures = 0;
        int32_t instanceID = 0;
        Object* object = nullptr;
    };
    // IDToPointer, answered from the cache while the ID is the cached one and
    // no object has left the map since it was filled.
    static Object* IDToPointer(int32_t instanceID, IDLookupCache& cache);
    // Moves whenever an object leaves the instance-ID map, and when the map
    // goes: an object found under an ID while it had a value is still the one
    // registered there while it keeps it. Any thread while the map lives.
    static uint64_t GetIDMapErasures()
    {
        return s_IDMapErasures.load(std::memory_order_acquire)->load(std::memory_order_acquire);
    }
    static bool IsObjectAvailable(int32_t instanceID);
    static void FindObjectsOfType(int32_t classID, dynamic_array<Object*>& out, bool sorted);
    static void FindAllDerivedObjectIDs(int32_t classID, dynamic_array<int32_t>& out, bool sorted);
    // Calls visit for every registered object, in the map's order, under the
    // ID-map lock; visit must not register or unregister objects.
    static void VisitLoadedObjects(void (*visit)(Object* object, void* userData), void* userData);
    static size_t GetLoadedObjectCount();

    // Destruction. Delete expects the ID-map lock to be held; DeleteLocked takes it.
    static void Delete(Object* object);
    static void DeleteLocked(Object* object);
    static void DestructAndFree(Object* object);
    static void UnregisterAndCleanup(Object* object);

    // Creates and frees the process-wide maps (init and cleanup pass).
    static void StaticInitialize(void* userData);
    static void StaticDestroy(void* userData);

private:
    // AssignNewInstanceID for a caller that holds the instance-ID map's lock.
    static Object* AssignNewInstanceIDNoLock(Object* object);

    static constexpr uint32_t kMemoryLabelMask = 0xFFF;
    static constexpr uint32_t kHideFlagsShift = 14;
    static constexpr uint32_t kHideFlagsMask = 0x3F;
    static constexpr uint32_t kPersistentBit = 1u << 20;
    static constexpr uint32_t kClassIDShift = 21;

    void SetClassIDBits(int32_t classID);
    void FreeEventList();

    int32_t m_InstanceID;
    uint32_t m_Bits;
    EventEntry* m_EventIndex;
    uint32_t m_GCHandle;
    void* m_CachedScriptingObject;
    static inline uint64_t s_ReleasedWrappers = 0;
    // The map's erasure count, or a value no count reaches while there is no
    // map; set under the map's lock at start-up and shutdown.
    static inline std::atomic<uint64_t> s_NoMapErasures{~uint64_t{0}};
    static inline std::atomic<const std::atomic<uint64_t>*> s_IDMapErasures{&s_NoMapErasures};
};

// Stores a class's callbacks in the class callbacks table (the generated class
// list calls it for every class before Object::InitializeAllClasses).
void RegisterClassCallbacks(int32_t classID, ClassCallback registerClassInfo, ClassCallback initialize,
                            ClassCallback postInitialize, ClassCallback cleanup);

// The lock of the instance-ID map and the runtime ID counter. Recursive.
// Lock order: the persistent manager's mutex before this one.
Mutex& GetInstanceIDMapMutex();
void LockObjectIDMap();
void UnlockObjectIDMap();

// Restarts the runtime IDs below -10000 once the managers' assets are loaded.
void LowerRuntimeInstanceIDCounter();

Object* LoadPersistentObject(int32_t instanceID);
Object* ResolveInstanceID(int32_t instanceID, bool onLoadingThread);
Object* FindObjectIncludingLoading(int32_t instanceID, int flags);
// Zeroes the IDs of the list that are already registered; the caller holds the lock.
void ClearLoadedInstanceIDs(int32_t* instanceIDs, int count);

void DestroyObjectNow(Object* object);
void DestroyObjectByInstanceID(int32_t instanceID);
void SetImmediateDestroyForbidden(bool forbidden);
bool IsImmediateDestroyForbidden();

// Declares, inside a serializable class, the six transfer overrides and the
// member template listing the class's fields; IMPLEMENT_OBJECT_TRANSFERS
// (ObjectTransferImplementation.h) defines them in the class's source file.
#define DECLARE_OBJECT_TRANSFERS                                                                                       \
    void TransferBinaryWrite(BinaryWriteTransfer& transfer) override;                                                  \
    void TransferBinaryRead(BinaryReadTransfer& transfer) override;                                                    \
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;                                                      \
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override;                                              \
    void TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) override;                                      \
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override;                                                \
    template <class TransferFunction>                                                                                  \
    void Transfer(TransferFunction& transfer)

// The factory of a concrete class T constructible from a memory label.
template <class T>
Object* ProduceObject(const MemoryLabel label, CreationMode)
{
    return NewWithLabel<T>(label, label);
}
