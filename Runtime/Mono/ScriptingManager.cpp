/*
 * Holds two tables that link engine class identifiers with managed classes, and two registries,
 * one of script instance identifiers and one of reference-counted script caches.
 * RebuildClassIDToScriptingClass fills both tables together: the forward one is indexed by
 * identifier, the reverse one is sorted by class address for a binary search. Each rebuild
 * advances a generation counter, which makes the answers remembered per thread go stale. Each
 * registry has a mutex of its own, while the class tables are read and rebuilt without a lock.
 */
#include "Runtime/Mono/ScriptingManager.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/PPtr/PPtr.h"

namespace
{
// Managed wrapper classes live in these namespaces of the engine API's image.
const char* const kWrapperNamespaces[] = {"DerozEngine", "DerozEngine.Audio", "DerozEngine.Experimental.Director"};

ScriptingClass FindWrapperClass(ScriptingImage engineImage, const char* name)
{
    // The namespaces are tried in the array's order, so the first that has the name wins.
    for (const char* nameSpace : kWrapperNamespaces)
    {
        // Without an image the lookup goes by assembly name, so the function still works when the
        // caller found no managed Object to take the image from.
        ScriptingClass const klass = engineImage != nullptr ? ScriptingClassFromName(engineImage, nameSpace, name)
                                                            : ScriptingFindClass("DerozEngine.dll", nameSpace, name);
        if (klass != nullptr)
            return klass;
    }
    return nullptr;
}

// The wrapper class of the identifier's own name when it derives from the
// managed Object, else null.
ScriptingClass FindOwnWrapperClass(ScriptingImage engineImage, ScriptingClass engineObject, const int32_t classID)
{
    const char* const name = Object::ClassIDToString(classID);
    if (name == nullptr || name[0] == '\0')
        return nullptr;
    // The parent test turns away a managed class that merely shares its name with an engine class.
    ScriptingClass const klass = FindWrapperClass(engineImage, name);
    return klass != nullptr && ScriptingClassHasParent(klass, engineObject) ? klass : nullptr;
}
// Advanced whenever a manager's class-to-ID table is rebuilt or a manager
// goes: a lookup remembered under an older generation is not used.
std::atomic<uint64_t> s_ClassIDTableGeneration{1};

// The registry's side of MonoScriptCache::Release.
bool ReleaseFromScriptCacheRegistry(MonoScriptCache* cache)
{
    // The manager is looked up on each call rather than captured, so a release after the manager
    // has gone answers false instead of using a stale pointer.
    ScriptingManager* const manager = GetScriptingManager();
    return manager != nullptr && manager->UnregisterScriptCache(cache);
}
} // namespace

ScriptingManager::ScriptingManager(const MemoryLabel label)
    : GlobalGameManager(label), m_ClassIDToScriptingClass(MemoryLabel::ScriptManager),
      m_ScriptingClassToClassID(MemoryLabel::ScriptManager)
{
    MonoScriptCache::SetRegistryRelease(&ReleaseFromScriptCacheRegistry);
}

ScriptingManager::~ScriptingManager()
{
    // The registry's references go; caches other holders still use stay
    // until their last release.
    ScriptCacheMap caches;
    {
        // The map is emptied under the lock but the caches are released after it. Release can come
        // back through ReleaseFromScriptCacheRegistry to UnregisterScriptCache, which takes the
        // same mutex; by then it finds no entry to erase.
        AutoLock lock(m_ScriptCachesMutex);
        caches.swap(m_ScriptCaches);
    }
    for (const auto& [key, cache] : caches)
        cache->Release();
    // A later manager could be allocated at this address. The new generation keeps a thread from
    // taking this manager's remembered answer for that one's.
    s_ClassIDTableGeneration.fetch_add(1, std::memory_order_release);
}

ScriptingManager* GetScriptingManager()
{
    // The cast is unchecked, so whatever is stored in this context slot has to derive from
    // ScriptingManager.
    return static_cast<ScriptingManager*>(GetManagerPointerFromContext(kMonoManager));
}

ScriptingClass ScriptingManager::GetScriptingClassForClassID(const int32_t classID) const
{
    // Null has two sources: an identifier outside the table, and a slot inside it that no class
    // filled.
    if (classID < 0 || static_cast<size_t>(classID) >= m_ClassIDToScriptingClass.size())
        return nullptr;
    return m_ClassIDToScriptingClass[classID];
}

int32_t ScriptingManager::GetClassIDForScriptingClass(ScriptingClass klass) const
{
    // Component queries ask for the same class call after call: the last
    // answer is kept per thread.
    struct Remembered
    {
        // An answer is reused only when manager, generation and class all match. The zeroed first
        // record has a null manager, so it matches no call. Misses are remembered too: a user
        // script's -1 costs one search per thread as long as the same class is asked for.
        const ScriptingManager* manager;
        uint64_t generation;
        ScriptingClass klass;
        int32_t classID;
    };
    static thread_local Remembered remembered{};
    const uint64_t generation = s_ClassIDTableGeneration.load(std::memory_order_acquire);
    if (remembered.manager == this && remembered.generation == generation && remembered.klass == klass)
        return remembered.classID;
    // The search relies on the order that the rebuild leaves, made with the same std::less.
    // lower_bound gives the first entry not below klass, which may belong to another class, hence
    // the equality test that follows.
    const auto found = std::lower_bound(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(), klass,
                                        [](const ClassAndID& entry, ScriptingClass value)
                                        { return std::less<ScriptingClass>()(entry.klass, value); });
    const int32_t classID = found == m_ScriptingClassToClassID.end() || found->klass != klass ? -1 : found->classID;
    remembered = Remembered{this, generation, klass, classID};
    return classID;
}

ScriptingObject ScriptingManager::CreateInstance(ScriptingClass klass) const
{
    return klass != nullptr ? ScriptingObjectNew(klass) : nullptr;
}

void ScriptingManager::RebuildClassIDToScriptingClass()
{
    dynamic_array<int32_t> classIDs(MemoryLabel::TempAlloc);
    Object::FindAllDerivedClasses(Object::kClassID, classIDs, false);
    // Starting from 0 gives the table at least one slot even when no class is found. With
    // identifiers 1, 4 and 114 it gets 115 slots, and those between the known ones stay null.
    int32_t largest = 0;
    for (const int32_t classID : classIDs)
        largest = std::max(largest, classID);

    m_ClassIDToScriptingClass.clear();
    m_ClassIDToScriptingClass.resize_initialized(static_cast<size_t>(largest) + 1, nullptr);
    m_ScriptingClassToClassID.clear();

    ScriptingClass const engineObject = ScriptingFindClass("DerozEngine.dll", "DerozEngine", "Object");
    // When the managed Object is missing, the loop below is skipped and the forward table stays
    // all null; the pseudo identifiers further down are still looked up.
    ScriptingImage const engineImage = engineObject != nullptr ? ScriptingClassGetImage(engineObject) : nullptr;
    if (engineObject != nullptr)
    {
        for (const int32_t classID : classIDs)
        {
            // Only a class's own wrapper enters the reverse table. If a borrowed one did too, a
            // base's wrapper could map back to a derived class. Say D has no wrapper and its base
            // B has one: D and B both lead to B's wrapper, but that wrapper leads to B alone.
            ScriptingClass klass = FindOwnWrapperClass(engineImage, engineObject, classID);
            if (klass != nullptr)
                m_ScriptingClassToClassID.push_back(ClassAndID{klass, classID});
            // A class without a wrapper of its own takes its nearest mapped base's.
            for (int32_t base = classID; klass == nullptr && base != Object::kClassID;)
            {
                // The loop condition is tested before the step up, so Object itself is still tried
                // as the last base. A negative identifier means there is no further base, and the
                // slot stays null.
                base = Object::GetSuperClassID(base);
                if (base < 0)
                    break;
                klass = FindOwnWrapperClass(engineImage, engineObject, base);
            }
            m_ClassIDToScriptingClass[classID] = klass;
        }
    }

    // Uses FindWrapperClass directly, since FindOwnWrapperClass would demand that the class derive
    // from the managed Object.
    if (ScriptingClass const collision = FindWrapperClass(engineImage, "Collision"))
        m_ScriptingClassToClassID.push_back(ClassAndID{collision, kScriptingClassIDCollision});
    if (ScriptingClass const collision2D = FindWrapperClass(engineImage, "Collision2D"))
        m_ScriptingClassToClassID.push_back(ClassAndID{collision2D, kScriptingClassIDCollision2D});
    // The call is virtual and gives null in this base class; the three value types are then left
    // out of the table.
    if (const CommonScriptingClasses* const common = GetCommonScriptingClasses())
    {
        if (common->boolean != nullptr)
            m_ScriptingClassToClassID.push_back(ClassAndID{common->boolean, kScriptingClassIDBoolean});
        if (common->int32 != nullptr)
            m_ScriptingClassToClassID.push_back(ClassAndID{common->int32, kScriptingClassIDInt32});
        if (common->floatSingle != nullptr)
            m_ScriptingClassToClassID.push_back(ClassAndID{common->floatSingle, kScriptingClassIDSingle});
    }

    // The first identifier appended for a class wins.
    std::stable_sort(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                     [](const ClassAndID& a, const ClassAndID& b)
                     { return std::less<ScriptingClass>()(a.klass, b.klass); });
    // unique keeps the first entry of each run, and the stable sort has kept the order of
    // appending within a run. Entries (K, 5) and (K, 9), appended in that order, leave K with 5.
    const auto last = std::unique(m_ScriptingClassToClassID.begin(), m_ScriptingClassToClassID.end(),
                                  [](const ClassAndID& a, const ClassAndID& b) { return a.klass == b.klass; });
    // This can only shrink the array, so no uninitialized entry comes into use.
    m_ScriptingClassToClassID.resize_uninitialized(static_cast<size_t>(last - m_ScriptingClassToClassID.begin()));
    // Comes last, so that a thread that reads the new generation with its acquire load also sees
    // the finished tables.
    s_ClassIDTableGeneration.fetch_add(1, std::memory_order_release);
}

void ScriptingManager::ForgetScript(const int32_t instanceID)
{
    // Takes the mutex itself; the finders call it only after they have let go of their own lock.
    AutoLock lock(m_ScriptsMutex);
    m_Scripts.erase(instanceID);
}

MonoScript* ScriptingManager::FindMonoScriptByName(const char* className)
{
    // The identifiers are copied under the lock and resolved outside it, because resolving one can
    // load a script and loading may register scripts. The copy also lets ForgetScript erase
    // entries during the walk. The set is ordered, so of several scripts with the name the lowest
    // instance identifier wins.
    std::vector<int32_t> scripts;
    {
        AutoLock lock(m_ScriptsMutex);
        scripts.assign(m_Scripts.begin(), m_Scripts.end());
    }
    for (const int32_t instanceID : scripts)
    {
        PPtr<MonoScript> pointer;
        pointer.SetInstanceID(instanceID);
        MonoScript* const script = pointer;
        if (script == nullptr)
        {
            ForgetScript(instanceID);
            continue;
        }
        if (script->GetScriptClassName() == className)
            return script;
    }
    return nullptr;
}

MonoScript* ScriptingManager::FindMonoScriptForClass(ScriptingClass klass)
{
    // Works on a copy for the same reasons as FindMonoScriptByName.
    std::vector<int32_t> scripts;
    {
        AutoLock lock(m_ScriptsMutex);
        scripts.assign(m_Scripts.begin(), m_Scripts.end());
    }
    for (const int32_t instanceID : scripts)
    {
        PPtr<MonoScript> pointer;
        pointer.SetInstanceID(instanceID);
        MonoScript* const script = pointer;
        if (script == nullptr)
        {
            ForgetScript(instanceID);
            continue;
        }
        // Only the exact class matches; a script whose class derives from klass is passed over.
        if (script->GetClass() == klass)
            return script;
    }
    return nullptr;
}

void ScriptingManager::RegisterMonoScript(const MonoScript& script)
{
    AutoLock lock(m_ScriptsMutex);
    // The registry is a set, so registering a script twice leaves one entry.
    m_Scripts.insert(script.GetInstanceID());
}

size_t ScriptingManager::GetRegisteredScriptCount() const
{
    AutoLock lock(m_ScriptsMutex);
    return m_Scripts.size();
}

MonoScriptCache* ScriptingManager::FindAndRetainScriptCache(const uint32_t key, ScriptingClass klass)
{
    AutoLock lock(m_ScriptCachesMutex);
    const auto found = m_ScriptCaches.find(key);
    if (found == m_ScriptCaches.end() || found->second->GetClass() != klass)
        return nullptr;
    // The reference is taken while the lock is held, so UnregisterScriptCache cannot erase the
    // entry between the lookup and the retain.
    found->second->Retain();
    return found->second;
}

MonoScriptCache* ScriptingManager::RegisterScriptCache(MonoScriptCache* cache)
{
    AutoLock lock(m_ScriptCachesMutex);
    const auto found = m_ScriptCaches.find(cache->GetNameHash());
    if (found == m_ScriptCaches.end())
    {
        // Null tells the caller to go on with its own cache, which now carries one more reference
        // for the registry.
        m_ScriptCaches.emplace(cache->GetNameHash(), cache);
        cache->Retain();
        return nullptr;
    }
    // Two class names with one hash: the later class keeps a cache of its own,
    // unregistered, rather than share another class's methods.
    if (found->second->GetClass() != cache->GetClass())
        return nullptr;
    found->second->Retain();
    return found->second;
}

bool ScriptingManager::UnregisterScriptCache(MonoScriptCache* cache)
{
    AutoLock lock(m_ScriptCachesMutex);
    const auto found = m_ScriptCaches.find(cache->GetNameHash());
    // A count above 1 means that someone besides the registry still holds the cache, so it stays.
    // The pointer comparison protects the entry of another class with the same hash, whose cache
    // was never registered. The test and the erase share the lock with FindAndRetainScriptCache,
    // so no new holder can come in between. The count itself is not changed here.
    if (found == m_ScriptCaches.end() || found->second != cache || cache->GetReferenceCount() > 1)
        return false;
    m_ScriptCaches.erase(found);
    return true;
}

MonoScriptCache* ScriptingManager::FindScriptCache(const uint32_t key) const
{
    AutoLock lock(m_ScriptCachesMutex);
    const auto found = m_ScriptCaches.find(key);
    // Unlike FindAndRetainScriptCache this takes no reference and compares no class: the pointer
    // is good only while another holder keeps the cache alive.
    return found != m_ScriptCaches.end() ? found->second : nullptr;
}
