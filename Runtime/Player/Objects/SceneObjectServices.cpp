/*
 * Connects the object model to the player's component rules, checked destruction and script order
 * by filling a SceneObjectHooks table and handing it to SetSceneObjectHooks. The small adapters
 * only reshape arguments and results, and hold no state.
 */
#include "Runtime/Player/Objects/SceneObjectServices.h"

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Player/Components/AddComponent.h"
#include "Runtime/Player/Components/ComponentRequirement.h"
#include "Runtime/Player/Components/ScriptComponentHooks.h"
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"

namespace
{

Deroz::Component* AddComponentUnderRules(Deroz::GameObject& gameObject, const int32_t classID)
{
    return AddComponentWithChecks(gameObject, classID, nullptr, nullptr);
}

// The classes a component of classID may not stand beside.
const int32_t* ConflictingClasses(const int32_t classID, size_t& count)
{
    const ComponentClassList list = GetConflictingComponentClasses(classID);
    count = list.size;
    // Only the pointer leaves this function, so the class table behind it must outlive the local
    // list.
    return list.data;
}

void DestroyWithChecks(Object* object, const int flags)
{
    // Any nonzero flags value skips the dependency check; 0 asks for the full set.
    DestroyObjectWithChecks(object, flags != 0);
}

int32_t ScriptExecutionOrder(const Object& behaviour)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    // Without the hook a script gets order 0.
    return hooks.behaviourExecutionOrder != nullptr ? hooks.behaviourExecutionOrder(behaviour) : 0;
}

} // namespace

void InstallSceneObjectServices()
{
    // The braces keep a field that is not assigned below from holding a random value.
    SceneObjectHooks hooks{};
    hooks.addComponent = &AddComponentUnderRules;
    hooks.componentRuleClasses = &ConflictingClasses;
    hooks.destroyObjectWithChecks = &DestroyWithChecks;
    hooks.markInstanceIDAsReachable = &MarkInstanceIDAsReachable;
    hooks.scriptExecutionOrder = &ScriptExecutionOrder;
    SetSceneObjectHooks(hooks);
}
