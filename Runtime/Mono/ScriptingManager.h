#pragma once

#include <cstdint>
#include <map>
#include <set>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingTypes.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"

class MonoScript;
class MonoScriptCache;
struct CommonScriptingClasses;

// Pseudo class identifiers of the reverse table: value and collision types
// that engine messages pass to scripts.
enum ScriptingPseudoClassID : int32_t
{
    kScriptingClassIDInt32 = 100000,
    kScriptingClassIDBoolean = 100001,
    kScriptingClassIDSingle = 100002,
    kScriptingClassIDCollision = 100004,
    kScriptingClassIDCollision2D = 100007,
};

// The project-wide map between engine classes and the managed wrapper classes
// of the engine API, the registry of loaded scripts and the registry of
// per-class script caches. The MonoManager is its one concrete class (context
// slot 5) and rebuilds the class tables whenever it loads the assemblies.
class ScriptingManager : public GlobalGameManager
{
public:
    explicit ScriptingManager(MemoryLabel label);
    ~ScriptingManager() override;

    // The wrapper class of the engine class (or of its nearest mapped base
    // class); null for identifiers outside the table.
    ScriptingClass GetScriptingClassForClassID(int32_t classID) const;
    // The engine class (or pseudo) identifier of a wrapper class; -1 for
    // other classes (user scripts, for example).
    int32_t GetClassIDForScriptingClass(ScriptingClass klass) const;
    // A new managed object without a constructor run; null for null.
    ScriptingObject CreateInstance(ScriptingClass klass) const;
    // Rebuilds both class tables from the class registry and the loaded
    // assemblies.
    virtual void RebuildClassIDToScriptingClass();
    // The class-library table of the last managed set-up; null without one.
    virtual const CommonScriptingClasses* GetCommonScriptingClasses() const { return nullptr; }

    // The script registry, ordered by instance identifier. The finders resolve
    // each entry (loading the script when needed) and drop entries whose
    // script no longer exists.
    MonoScript* FindMonoScriptByName(const char* className);
    MonoScript* FindMonoScriptForClass(ScriptingClass klass);
    void RegisterMonoScript(const MonoScript& script);
    size_t GetRegisteredScriptCount() const;

    // The script-cache registry, keyed by the hash of a class's full name.
    // The cache functions (MonoScriptCache) are its only users; they call it
    // from the main and the loading thread, so it is locked.
    // The registered cache of the key for this class, retained for the caller;
    // null when none is registered (or the key belongs to another class).
    MonoScriptCache* FindAndRetainScriptCache(uint32_t key, ScriptingClass klass);
    // Stores the cache under its key and takes the registry's reference,
    // unless a cache is registered there already: then that one, retained for
    // the caller, is answered (or null when it is another class's).
    MonoScriptCache* RegisterScriptCache(MonoScriptCache* cache);
    // Drops the registry's reference when it is the last besides the
    // caller's: answers true when the cache was erased.
    bool UnregisterScriptCache(MonoScriptCache* cache);
    MonoScriptCache* FindScriptCache(uint32_t key) const;

protected:
    struct ClassAndID
    {
        ScriptingClass klass;
        int32_t classID;
    };

    using ScriptSet = std::set<int32_t, std::less<int32_t>, STLLabelAllocator<int32_t, MemoryLabel::ScriptManager>>;
    using ScriptCacheMap =
        std::map<uint32_t, MonoScriptCache*, std::less<uint32_t>,
                 STLLabelAllocator<std::pair<const uint32_t, MonoScriptCache*>, MemoryLabel::ScriptManager>>;

    // Instance identifiers of the registered scripts (m_Scripts).
    ScriptSet m_Scripts;
    mutable Mutex m_ScriptsMutex;

private:
    // Drops one registered script identifier that no longer resolves.
    void ForgetScript(int32_t instanceID);

    dynamic_array<ScriptingClass> m_ClassIDToScriptingClass;
    // Sorted by class address, one entry per class.
    dynamic_array<ClassAndID> m_ScriptingClassToClassID;
    ScriptCacheMap m_ScriptCaches;
    mutable Mutex m_ScriptCachesMutex;
};

// The manager of context slot 5; null before it is loaded.
ScriptingManager* GetScriptingManager();
