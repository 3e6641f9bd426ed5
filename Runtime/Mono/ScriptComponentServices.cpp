/*
 * Connects lower layers, which know script components only through function pointers, to
 * MonoBehaviour, MonoScript and the managed classes. Most functions are thin adapters: they check
 * or cast a general Object, forward the call and turn a missing object into a neutral answer.
 * Questions about class attributes go through CallAttributeHelper to managed code.
 * InstallScriptComponentServices puts the adapters into three hook tables, and
 * UninstallScriptComponentServices replaces the same three with empty ones.
 */
#include "Runtime/Mono/ScriptComponentServices.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptGameObjectCreation.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/Components/ScriptComponentHooks.h"

namespace
{
// Null for an object of any other class. The adapters below use this as their type check, so they
// accept any object and do nothing or give a default for one that is not a script component.
MonoBehaviour* AsBehaviour(Object& object)
{
    return object.IsDerivedFromClass(MonoBehaviour::kClassID) ? static_cast<MonoBehaviour*>(&object) : nullptr;
}

const MonoBehaviour* AsBehaviour(const Object& object)
{
    return object.IsDerivedFromClass(MonoBehaviour::kClassID) ? static_cast<const MonoBehaviour*>(&object) : nullptr;
}

// Calls an AttributeHelperEngine method with the class's System.Type; an
// exception is logged and gives null.
ScriptingObject CallAttributeHelper(const ScriptingMethod method, ScriptingClass klass)
{
    // A helper method that was not found is treated like a null class: there is no answer, and no
    // call is made.
    if (method.IsNull() || klass == nullptr)
        return nullptr;
    ScriptingInvocation invocation(method);
    invocation.AddObject(reinterpret_cast<ScriptingObject>(ScriptingClassGetSystemType(klass)));
    // The exception ends in this local. Callers see only null and cannot tell a helper that threw
    // from one that returned null.
    ScriptingException exception = nullptr;
    return invocation.Invoke(&exception);
}

// The helper answers with a System.Type, which is turned back into a class. Null means that no
// such parent was named or that the call failed.
ManagedClass* ParentTypeDisallowingMultipleInclusion(ManagedClass* klass)
{
    const ScriptingObject type = CallAttributeHelper(
        GetCoreScriptingClasses().attributeHelperEngineGetParentTypeDisallowingMultipleInclusion, klass);
    return type != nullptr ? ScriptingClassFromSystemType(reinterpret_cast<ScriptingSystemType>(type)) : nullptr;
}

// Appends to out without clearing it. Null types and types without a class are left out, so an
// array of three types with one null adds at most two classes.
void RequiredComponents(ManagedClass* klass, dynamic_array<ManagedClass*>& out)
{
    const ScriptingArray types = ScriptingGetRequiredComponents(klass);
    if (types == nullptr)
        return;
    const int count = ScriptingArrayLength(types);
    for (int index = 0; index < count; ++index)
    {
        const ScriptingSystemType type = reinterpret_cast<ScriptingSystemType>(ScriptingArrayGetRef(types, index));
        if (ScriptingClass const required = type != nullptr ? ScriptingClassFromSystemType(type) : nullptr)
            out.push_back(required);
    }
}

// Without a scripting manager this answers null, the same as for a class that has no script.
Object* FindScriptForClass(ManagedClass* klass)
{
    ScriptingManager* const manager = GetScriptingManager();
    return manager != nullptr ? manager->FindMonoScriptForClass(klass) : nullptr;
}

Object* FindScriptByClassName(const char* name)
{
    ScriptingManager* const manager = GetScriptingManager();
    return manager != nullptr ? manager->FindMonoScriptByName(name) : nullptr;
}

// 0 for a script that a component can carry, else its kind's status code
// (a scriptable object: "not derived from MonoBehaviour").
int32_t ScriptStatus(Object& script)
{
    // The cast is unchecked: the caller must pass a MonoScript.
    const int kind = static_cast<MonoScript&>(script).GetScriptKind();
    if (kind == kScriptKindBehaviour)
        return 0;
    // A scriptable object's script is valid in itself but cannot sit on a game object, so it gets
    // the "not derived" code. Every other kind is passed through as its own status.
    return kind == kScriptKindScriptableObject ? kScriptKindNotDerived : kind;
}

// The class according to the script cache, which does not need a managed instance.
// BehaviourInstanceClass below reads the live instance instead and is null while there is none.
ManagedClass* BehaviourScriptClass(const Object& behaviour)
{
    return GetScriptBehaviourClass(behaviour);
}

ManagedClass* BehaviourInstanceClass(const Object& behaviour)
{
    const MonoBehaviour* const script = AsBehaviour(behaviour);
    const ScriptingObject instance = script != nullptr ? script->GetInstance() : nullptr;
    return instance != nullptr ? ScriptingObjectGetClass(instance) : nullptr;
}

int32_t BehaviourScriptInstanceID(const Object& behaviour)
{
    const MonoBehaviour* const script = AsBehaviour(behaviour);
    return script != nullptr ? script->GetScriptInstanceID() : 0;
}

// A script asset takes precedence and klass is then ignored. With a null script the behaviour is
// set up from klass alone, and the null second argument asks for a new managed instance.
void SetBehaviourScript(Object& behaviour, Object* script, ManagedClass* klass)
{
    MonoBehaviour* const target = AsBehaviour(behaviour);
    if (target == nullptr)
        return;
    if (script != nullptr)
        target->SetScript(script->GetInstanceID());
    else
        target->SetScriptingClass(klass, nullptr);
}

// False for objects that are not script components, so their callers see them as not being
// destroyed.
bool BehaviourDestructionStarted(const Object& behaviour)
{
    const MonoBehaviour* const script = AsBehaviour(behaviour);
    return script != nullptr && script->IsDestroying();
}

void WillDestroyScriptObject(Object& behaviour)
{
    if (MonoBehaviour* const script = AsBehaviour(behaviour))
        script->WillUnloadScriptableObject();
}

// Opens a liveness walk. The state returned here is what the behaviour and statics hooks take to
// add roots, and livenessFinish ends the walk, so the calls must come in that order.
ManagedLivenessState* LivenessBegin(const int capacity, void (*report)(void** objects, int count, void* userData),
                                    void* userData)
{
    return ScriptingLivenessBegin(GetCoreScriptingClasses().object, capacity, report, userData, nullptr, nullptr);
}

void LivenessFromBehaviour(Object& behaviour, ManagedLivenessState* state)
{
    MonoBehaviour* const script = AsBehaviour(behaviour);
    if (script == nullptr)
        return;
    // A behaviour may have no managed instance; its coroutines are still visited below.
    if (const ScriptingObject instance = script->GetInstance())
        ScriptingLivenessFromRoot(instance, state);
    // A suspended coroutine keeps its locals in its enumerator, which the script instance need not
    // refer to. An asset held only by such a local would be missed if the walk started from the
    // instance alone. The lambda captures nothing, so the walk state reaches it through the user
    // data pointer.
    script->VisitCoroutineEnumerators(
        [](ScriptingObject enumerator, void* walk)
        { ScriptingLivenessFromRoot(enumerator, static_cast<ManagedLivenessState*>(walk)); },
        state);
}

int32_t WrapperInstanceID(void* wrapper)
{
    return GetInstanceIDFromScriptingWrapper(static_cast<ScriptingObject>(wrapper));
}

// Null only when the game object itself could not be created. A component that fails is logged
// against the object and the loop goes on, so the result may lack some of the named components.
Deroz::GameObject* CreateGameObjectWithComponents(const char* name, const char* const* componentClassNames,
                                                  const int componentCount)
{
    Deroz::GameObject* const gameObject = CreateGameObject(name, nullptr);
    if (gameObject == nullptr)
        return nullptr;
    for (int index = 0; index < componentCount; ++index)
    {
        // Made anew for each component, so that a message never carries over to the next failure.
        EngineString error;
        if (AddComponentByName(*gameObject, componentClassNames[index], &error) == nullptr)
            ErrorStringObject(error.c_str(), gameObject->GetInstanceID());
    }
    return gameObject;
}

// Leaves the error text to the caller, unlike CreateGameObjectWithComponents, which logs it.
Object* AddScriptComponent(Deroz::GameObject& gameObject, const int32_t classID, ScriptingClass scriptClass,
                           EngineString& error)
{
    return AddComponentWithChecks(gameObject, classID, scriptClass, &error);
}

// Also false when there is no scripting manager, since the look-up then gives null.
bool HasMonoScriptForClass(ScriptingClass klass)
{
    return FindScriptForClass(klass) != nullptr;
}

void CreateScriptForClass(ScriptingClass klass)
{
    CreateMonoScriptForClass(klass);
}

// Runs for clones of any object. Unless both sides are script components, nothing is bound.
void BindScriptOfClone(const Object& source, Object& clone)
{
    const MonoBehaviour* const from = AsBehaviour(source);
    MonoBehaviour* const to = AsBehaviour(clone);
    if (from != nullptr && to != nullptr)
        to->CopyScriptFrom(*from);
}
} // namespace

// The helper's result is typed as a plain object, so the cast relies on the managed method
// returning an array. RequiredComponents turns that array into classes for the component rules.
ScriptingArray ScriptingGetRequiredComponents(ScriptingClass klass)
{
    return reinterpret_cast<ScriptingArray>(
        CallAttributeHelper(GetCoreScriptingClasses().attributeHelperEngineGetRequiredComponents, klass));
}

void InstallScriptComponentServices()
{
    // Value-initialised, so an entry that is not assigned below stays null instead of holding a
    // random address.
    ScriptComponentHooks hooks{};
    hooks.classIsSubclassOf = [](ManagedClass* klass, ManagedClass* base)
    { return ScriptingClassIsSubclassOf(klass, base); };
    hooks.className = [](ManagedClass* klass) { return ScriptingClassGetName(klass); };
    hooks.classNamespace = [](ManagedClass* klass) { return ScriptingClassGetNamespace(klass); };
    // Looks the manager up on each call instead of keeping a pointer, so the hook gives null while
    // no manager exists.
    hooks.classForClassID = [](const int32_t classID) -> ManagedClass*
    {
        ScriptingManager* const manager = GetScriptingManager();
        return manager != nullptr ? manager->GetScriptingClassForClassID(classID) : nullptr;
    };
    hooks.parentTypeDisallowingMultipleInclusion = &ParentTypeDisallowingMultipleInclusion;
    hooks.requiredComponents = &RequiredComponents;
    hooks.findMonoScriptForClass = &FindScriptForClass;
    hooks.findMonoScriptByClassName = &FindScriptByClassName;
    // Like ScriptStatus, the script entries cast without a check and expect the MonoScript that
    // the find hooks return.
    hooks.monoScriptClass = [](Object& script) { return static_cast<MonoScript&>(script).GetClass(); };
    hooks.monoScriptStatus = &ScriptStatus;
    hooks.monoScriptIsEditorScript = [](Object& script) { return static_cast<MonoScript&>(script).IsEditorScript(); };
    hooks.behaviourScriptClass = &BehaviourScriptClass;
    hooks.behaviourInstanceClass = &BehaviourInstanceClass;
    hooks.behaviourScriptInstanceID = &BehaviourScriptInstanceID;
    // This answer passes through the separate table of ScriptBehaviourHooks and stays 0 until that
    // one is filled.
    hooks.behaviourExecutionOrder = &GetScriptBehaviourExecutionOrder;
    hooks.setBehaviourScript = &SetBehaviourScript;
    hooks.behaviourDestructionStarted = &BehaviourDestructionStarted;
    hooks.willDestroyScriptObject = &WillDestroyScriptObject;
    hooks.livenessBegin = &LivenessBegin;
    hooks.livenessFromBehaviour = &LivenessFromBehaviour;
    hooks.livenessFromStatics = &ScriptingLivenessFromStatics;
    hooks.livenessFinish = &ScriptingLivenessFinish;
    hooks.wrapperInstanceID = &WrapperInstanceID;
    // The table is a local, so every entry has to be assigned before this call.
    SetScriptComponentHooks(hooks);

    SetScriptGameObjectCreationHooks(ScriptGameObjectCreationHooks{&CreateGameObjectWithComponents, &AddScriptComponent,
                                                                   &HasMonoScriptForClass, &CreateScriptForClass});
    SetCloneHooks(CloneHooks{&BindScriptOfClone});
}

// Must cover each table that the install function sets; one left out would keep pointing into the
// scripting layer after shutdown.
void UninstallScriptComponentServices()
{
    SetScriptComponentHooks(ScriptComponentHooks{});
    SetScriptGameObjectCreationHooks(ScriptGameObjectCreationHooks{});
    SetCloneHooks(CloneHooks{});
}
