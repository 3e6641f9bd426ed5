/*
 * Answers questions about a script component's script, class and execution order through a table
 * of function pointers, without depending on the component class itself. There are two routes: the
 * script asset, found by instance identifier, and the script cache, which gives the class and
 * kind. The table is read anew on each call, so the functions handed to the loader and the awake
 * queue may be installed before it is filled. Until then they give neutral answers.
 */
#include "Runtime/Mono/ScriptBehaviourHooks.h"

#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Objects/PPtr/PPtr.h"
#include "Runtime/Serialize/ScriptFields/DeferredScriptReferences.h"
#include "Runtime/Serialize/SerializedFile/SerializedScriptHooks.h"

namespace
{
ScriptBehaviourHooks gScriptBehaviourHooks{};

// The behaviour's script asset when it is loaded; never loads it (the loader
// and the awake queue ask while objects are being read).
const MonoScript* LoadedScriptOf(const Object& behaviour)
{
    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    if (hooks.getScriptInstanceID == nullptr)
        return nullptr;
    Object* const script = Object::IDToPointer(hooks.getScriptInstanceID(behaviour));
    // The identifier may belong to an object of another class, and the cast below is valid only
    // after this check.
    if (script == nullptr || !script->IsDerivedFromClass(MonoScript::kClassID))
        return nullptr;
    return static_cast<const MonoScript*>(script);
}

// Null, not an empty string, when the behaviour is null or its script is not in memory.
const char* LoadedScriptClassName(Object* behaviour)
{
    const MonoScript* const script = behaviour != nullptr ? LoadedScriptOf(*behaviour) : nullptr;
    return script != nullptr ? script->GetScriptClassName().c_str() : nullptr;
}

void SetBehaviourScriptWhileLoading(Object* behaviour, const int32_t scriptInstanceID, Object* script)
{
    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    if (behaviour != nullptr && hooks.setScript != nullptr)
        hooks.setScript(*behaviour, scriptInstanceID, script);
}

// Class "Door" in namespace "Game" gives "Game.Door"; with a null or empty namespace it gives
// "Door", without a leading point.
EngineString FullClassName(ScriptingClass klass)
{
    const char* const nameSpace = ScriptingClassGetNamespace(klass);
    EngineString name;
    if (nameSpace != nullptr && nameSpace[0] != '\0')
    {
        name = nameSpace;
        name += '.';
    }
    name += ScriptingClassGetName(klass);
    return name;
}
} // namespace

void SetScriptBehaviourHooks(const ScriptBehaviourHooks& hooks)
{
    gScriptBehaviourHooks = hooks;
}

const ScriptBehaviourHooks& GetScriptBehaviourHooks()
{
    return gScriptBehaviourHooks;
}

// Reads the cache, not the script asset, so a behaviour set up from a class alone can have a class
// here without having a script asset.
ScriptingClass GetScriptBehaviourClass(const Object& behaviour)
{
    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    const MonoScriptCache* const cache = hooks.getScriptCache != nullptr ? hooks.getScriptCache(behaviour) : nullptr;
    return cache != nullptr ? cache->GetClass() : nullptr;
}

int GetScriptBehaviourKind(const Object& behaviour)
{
    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    const MonoScriptCache* const cache = hooks.getScriptCache != nullptr ? hooks.getScriptCache(behaviour) : nullptr;
    return cache != nullptr ? cache->GetScriptKind() : -1;
}

// The script asset's name comes first. The cache's class is asked when the identifier hook is
// unset or the identifier leads to no script.
EngineString GetScriptBehaviourClassName(const Object& behaviour)
{
    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    if (hooks.getScriptInstanceID != nullptr)
    {
        PPtr<MonoScript> pointer;
        pointer.SetInstanceID(hooks.getScriptInstanceID(behaviour));
        if (const MonoScript* const script = pointer)
            return script->GetFullClassName();
    }
    ScriptingClass const klass = GetScriptBehaviourClass(behaviour);
    return klass != nullptr ? FullClassName(klass) : EngineString();
}

// A script that is not yet in memory also reads as 0, so the value can change once the script is
// loaded. A list sorted earlier does not follow that change by itself.
int32_t GetScriptBehaviourExecutionOrder(const Object& behaviour)
{
    const MonoScript* const script = LoadedScriptOf(behaviour);
    return script != nullptr ? script->GetExecutionOrder() : 0;
}

void InstallScriptBehaviourLoadingHooks()
{
    // The entries are matched by position and must keep the order of the struct's fields.
    SetSerializedScriptHooks(SerializedScriptHooks{&LoadedScriptClassName, &SetBehaviourScriptWhileLoading,
                                                   &GetScriptBehaviourExecutionOrder,
                                                   &ResolveDeferredScriptReferences});
    // The setter takes the whole table, so the current one is copied, one entry is changed and the
    // copy is stored. Starting from an empty table would drop the hooks others installed.
    SceneObjectHooks sceneHooks = GetSceneObjectHooks();
    sceneHooks.scriptExecutionOrder = &GetScriptBehaviourExecutionOrder;
    SetSceneObjectHooks(sceneHooks);
}
