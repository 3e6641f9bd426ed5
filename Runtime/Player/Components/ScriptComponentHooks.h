#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"

class Object;
struct ManagedClass;
struct ManagedLivenessState;

// What the component rules, the destruction rules, the object queries and the
// unused-asset collector need of script-backed behaviours (class 114), their
// scripts (MonoScript objects) and their managed classes. The scripting layer
// sits above the player and installs these at start-up; until it does, every
// entry is null and the callers treat scripts as absent: no script class
// matches, no attribute requires or forbids anything, and nothing managed is
// walked.
struct ScriptComponentHooks
{
    // Managed classes. classIsSubclassOf is true for the class itself too.
    bool (*classIsSubclassOf)(ManagedClass* klass, ManagedClass* base);
    const char* (*className)(ManagedClass* klass);
    const char* (*classNamespace)(ManagedClass* klass);
    // The managed class of an engine class (DerozEngine.Object subclasses), or null.
    ManagedClass* (*classForClassID)(int32_t classID);

    // The component attributes of a script class: the class in its hierarchy
    // that forbids a second instance (null for none), and the classes it
    // requires, appended in attribute order without null entries.
    ManagedClass* (*parentTypeDisallowingMultipleInclusion)(ManagedClass* klass);
    void (*requiredComponents)(ManagedClass* klass, dynamic_array<ManagedClass*>& out);

    // Scripts: the loaded MonoScript of a class or of a class name, or null.
    Object* (*findMonoScriptForClass)(ManagedClass* klass);
    Object* (*findMonoScriptByClassName)(const char* name);
    ManagedClass* (*monoScriptClass)(Object& script);
    // 0 when the script can be attached; see the component rules for the others.
    int32_t (*monoScriptStatus)(Object& script);
    bool (*monoScriptIsEditorScript)(Object& script);

    // Behaviours. The script class (null without a script), the class of the
    // managed instance (null without one), and the script's instance ID.
    ManagedClass* (*behaviourScriptClass)(const Object& behaviour);
    ManagedClass* (*behaviourInstanceClass)(const Object& behaviour);
    int32_t (*behaviourScriptInstanceID)(const Object& behaviour);
    int32_t (*behaviourExecutionOrder)(const Object& behaviour);
    // Binds a new behaviour to its script (script may be null: then to the
    // class alone); may run script code that destroys the behaviour.
    void (*setBehaviourScript)(Object& behaviour, Object* script, ManagedClass* klass);
    // Set once the behaviour's WillDestroyComponent has run.
    bool (*behaviourDestructionStarted)(const Object& behaviour);
    // The destruction notifications of a behaviour about to be deleted.
    void (*willDestroyScriptObject)(Object& behaviour);

    // The managed liveness walk of the unused-asset collector. report receives
    // the managed objects found that wrap engine objects.
    ManagedLivenessState* (*livenessBegin)(int capacity, void (*report)(void** objects, int count, void* userData),
                                           void* userData);
    // From the behaviour's managed instance and its extra managed references.
    void (*livenessFromBehaviour)(Object& behaviour, ManagedLivenessState* state);
    void (*livenessFromStatics)(ManagedLivenessState* state);
    void (*livenessFinish)(ManagedLivenessState* state);
    // The instance ID a managed wrapper holds, 0 for none.
    int32_t (*wrapperInstanceID)(void* wrapper);
};

void SetScriptComponentHooks(const ScriptComponentHooks& hooks);
const ScriptComponentHooks& GetScriptComponentHooks();
