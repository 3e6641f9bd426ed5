#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

class MonoScriptCache;
class Object;

// What the scripting glue needs of script components (class 114): their
// script asset, their script cache and the few operations on them that other
// code starts. The script component class installs these when it registers;
// unset entries answer "no script" and do nothing.
struct ScriptBehaviourHooks
{
    // The instance identifier of the behaviour's script asset; 0 without one.
    int32_t (*getScriptInstanceID)(const Object& behaviour);
    // The behaviour's script cache; null without one.
    MonoScriptCache* (*getScriptCache)(const Object& behaviour);
    // Sets the behaviour's script and rebuilds its managed instance. The
    // loader passes the script object it holds for the identifier (possibly
    // not registered yet); null: the behaviour resolves the identifier.
    void (*setScript)(Object& behaviour, int32_t scriptInstanceID, Object* script);
    // Sets the behaviour up from a class alone, around an existing managed
    // object or (null) a new instance.
    void (*setScriptingClass)(Object& behaviour, ScriptingClass klass, ScriptingObject existing);
    // Calls the parameterless method of that name of the script class or a
    // base class, as a coroutine when it returns one; true when it was found
    // and called.
    bool (*callMethodByName)(Object& behaviour, const char* methodName);
};

void SetScriptBehaviourHooks(const ScriptBehaviourHooks& hooks);
const ScriptBehaviourHooks& GetScriptBehaviourHooks();

// Answers built on the hooks. The class of the behaviour's script cache (null
// without one); the cache's kind (-1 without one).
ScriptingClass GetScriptBehaviourClass(const Object& behaviour);
int GetScriptBehaviourKind(const Object& behaviour);
// The script asset's namespace, a point and class name (the class name alone
// without a namespace); without a script asset the same text of the cache's
// class; else empty.
EngineString GetScriptBehaviourClassName(const Object& behaviour);
// The m_ExecutionOrder of the behaviour's loaded script; 0 without one. The
// key of the awake queue and the behaviour update lists.
int32_t GetScriptBehaviourExecutionOrder(const Object& behaviour);

// Installs the script side of the loader's hooks (with the fill-in of script
// references deferred while loading) and the awake queue's
// execution-order hook (keeping the other scene-object hooks).
void InstallScriptBehaviourLoadingHooks();
