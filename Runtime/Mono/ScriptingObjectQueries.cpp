/*
 * Serves managed requests to find, fetch, create and destroy engine objects. Searches turn a type
 * or a name into an engine class identifier; because script components all share one such
 * identifier, their managed class is compared as well. The creating functions follow one sequence:
 * make the engine object, bind a script or class to it through ScriptBehaviourHooks, then reset
 * and wake it. The managed instance is read from the engine object only after that.
 */
#include "Runtime/Mono/ScriptingObjectQueries.h"

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/DelayedCalls/DelayedCallManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/SceneObjectHooks.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// The hide flag that keeps objects out of every search (flag-word bit 16).
constexpr int kHideFlagDontSaveInEditor = 4;
constexpr int kPostLoadSetupCreatedByCode = 4;

// A component without a game object counts as inactive.
bool IsOnActiveGameObject(const Deroz::Component& component)
{
    const Deroz::GameObject* const gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

bool PassesFindFilter(const Object& object, const int mode)
{
    // Applies in every mode. Flags of 5 contain the bit 4 and hide the object; flags of 3 do not.
    if ((object.GetHideFlags() & kHideFlagDontSaveInEditor) != 0)
        return false;
    // The tests from here on, for persistence and activity, hold only for the search in the scene.
    if (mode != kFindObjectsInScene)
        return true;
    if (object.IsPersistent())
        return false;
    if (object.IsDerivedFromClass(Deroz::GameObject::kClassID))
        return static_cast<const Deroz::GameObject&>(object).IsActiveInHierarchy();
    // What is neither a game object nor a component has no active state to test, so it passes.
    if (!object.IsDerivedFromClass(Deroz::Component::kClassID))
        return true;
    const Deroz::Component& component = static_cast<const Deroz::Component&>(object);
    // A scriptable object is carried by the same engine class as a script component but sits on no
    // game object, so the activity test below would wrongly drop it.
    if (object.GetClassID() == kMonoBehaviourClassID && GetScriptBehaviourKind(object) == kScriptKindScriptableObject)
        return true;
    return IsOnActiveGameObject(component);
}

// A script component engine object, registered, or null without the class.
Object* CreateScriptComponentObject()
{
    // Without this hook the object could not be given its class. Callers rely on the test: after a
    // non-null answer they call setScriptingClass without checking it again.
    if (GetScriptBehaviourHooks().setScriptingClass == nullptr)
        return nullptr;
    return Object::CreateByClassID(kMonoBehaviourClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
}

void DisableBehavioursOf(const Deroz::GameObject& gameObject)
{
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        Deroz::Component* const component = gameObject.GetComponentPtrAtIndex(index);
        // Only behaviours have an enabled state; other components are left as they are.
        if (component != nullptr && component->IsDerivedFromClass(Behaviour::kClassID))
            static_cast<Behaviour*>(component)->SetEnabled(false);
    }
}
} // namespace

ScriptingArray ScriptingMakeObjectArray(const ScriptingObject* wrappers, const int count, ScriptingClass elementClass)
{
    // A count of zero or less gives an empty array, and wrappers is then not read, so it may be
    // the data pointer of an empty vector.
    ScriptingArray const array = ScriptingArrayNew(elementClass, sizeof(ScriptingObject), count > 0 ? count : 0);
    if (array == nullptr)
        return nullptr;
    for (int index = 0; index < count; ++index)
        ScriptingArraySetRef(array, index, wrappers[index]);
    return array;
}

ScriptingArray FindAllObjectsOfType(ScriptingSystemType type, const int mode)
{
    ErrorAndReturnValueIf(type == nullptr, "FindAllObjectsOfType: Invalid Type", nullptr);
    ScriptingClass const klass = ScriptingClassFromSystemType(type);
    const int32_t classID = ScriptingClassToNativeClassID(klass);
    // A non-negative identifier is not enough: the manager's reverse table also holds pseudo
    // identifiers, such as 100004 for Collision, so the class registry is asked too.
    ErrorAndReturnValueIf(
        classID < 0 || Object::FindClassInfo(classID) == nullptr,
        FormatString("FindAllObjectsOfType: The type has to be derived from DerozEngine.Object. Type is %s.",
                     ScriptingClassGetName(klass)),
        nullptr);

    dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
    Object::FindObjectsOfType(classID, objects, true);
    std::vector<ScriptingObject> wrappers;
    for (Object* const object : objects)
    {
        // Filtering comes before the wrapper is fetched, so no managed object is created for one
        // that is dropped.
        if (!PassesFindFilter(*object, mode))
            continue;
        // Script components carry their own class: only those of the type stay.
        ScriptingObject const wrapper = GetOrCreateScriptingWrapper(object);
        if (wrapper != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(wrapper), klass))
            wrappers.push_back(wrapper);
    }
    // The array has the requested class as its element type, also when nothing was found.
    return ScriptingMakeObjectArray(wrappers.data(), static_cast<int>(wrappers.size()), klass);
}

ScriptingObject ScriptingGetComponentByName(Deroz::GameObject& gameObject, const char* typeName)
{
    // A null name is treated as an empty one, so the code below can compare and index it without
    // further tests.
    const char* const name = typeName != nullptr ? typeName : "";
    const int32_t engineClassID = Object::StringToClassID(name);
    // Engine component names come first and settle the answer, so a script of the same name is not
    // considered. The name of an engine class that is not a component goes on to the scripts.
    if (engineClassID != -1 && Object::IsDerivedFrom(engineClassID, Deroz::Component::kClassID))
        return GetOrCreateScriptingWrapper(gameObject.QueryComponent(engineClassID));

    ScriptingClass klass = nullptr;
    if (ScriptingManager* const manager = GetScriptingManager())
    {
        if (const MonoScript* const script = manager->FindMonoScriptByName(name))
            klass = script->GetClass();
    }
    // Reached when no registered script has the name, or when the one found has no class; the game
    // object's own components are then asked.
    if (klass == nullptr)
    {
        if (name[0] == '\0')
            return nullptr;
        // The last script component whose script class name is the name.
        for (int index = 0; index < gameObject.GetComponentCount(); ++index)
        {
            const Deroz::Component* const component = gameObject.GetComponentPtrAtIndex(index);
            if (component != nullptr && component->GetClassID() == kMonoBehaviourClassID &&
                GetScriptBehaviourClassName(*component) == name)
                klass = GetScriptBehaviourClass(*component);
        }
    }
    if (klass == nullptr)
        return nullptr;

    // Returns the first component whose instance is of the class or derives from it: a request for
    // Enemy is met by a Boss that derives from Enemy.
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        const Deroz::Component* const component = gameObject.GetComponentPtrAtIndex(index);
        if (component == nullptr || component->GetClassID() != kMonoBehaviourClassID)
            continue;
        // Only an existing managed instance counts; a script component without one is passed over
        // and none is created for it.
        ScriptingObject const instance = static_cast<ScriptingObject>(component->GetCachedScriptingObject());
        if (instance != nullptr && ScriptingClassIsSubclassOf(ScriptingObjectGetClass(instance), klass))
            return instance;
    }
    return nullptr;
}

void ScriptingDestroyObject(const int32_t instanceID, const float delay)
{
    // An identifier without an object is ignored, so a second request for an object already gone
    // does nothing.
    Object* const object = Object::IDToPointer(instanceID);
    if (object == nullptr)
        return;

    // Even a delay of zero goes through DestroyObjectDelayed, so the behaviours are switched off
    // here to stop them at once. A delay of 0 or -1 disables them now, while with 2.0 they stay
    // enabled when this function returns.
    if (delay <= 0.0f)
    {
        if (object->IsDerivedFromClass(Behaviour::kClassID))
        {
            static_cast<Behaviour*>(object)->SetEnabled(false);
        }
        else if (object->IsDerivedFromClass(Deroz::GameObject::kClassID))
        {
            const Deroz::GameObject& gameObject = *static_cast<Deroz::GameObject*>(object);
            DisableBehavioursOf(gameObject);
            if (const Transform* const transform = static_cast<const Transform*>(gameObject.QueryTransform()))
            {
                // Covers the direct children only; objects deeper in the hierarchy are not touched
                // by this loop.
                for (size_t index = 0; index < transform->GetChildrenCount(); ++index)
                {
                    if (const Deroz::GameObject* const child = transform->GetChild(index)->GetGameObjectPtr())
                        DisableBehavioursOf(*child);
                }
            }
        }
    }
    DestroyObjectDelayed(object, delay);
}

void ScriptingDestroyObjectImmediate(Object* object, bool)
{
    // The destruction itself belongs to the scene-object hook; while none is installed the call
    // has no effect.
    const SceneObjectHooks& hooks = GetSceneObjectHooks();
    if (hooks.destroyObjectWithChecks != nullptr)
        hooks.destroyObjectWithChecks(object, 0);
}

void ResetAndAwakeCreatedObject(Object& object, const bool wake)
{
    // The object is brought to its default state before it is woken, so PostLoadSetup works on
    // settled values.
    object.Reset();
    object.ResetToDefaults();
    if (wake)
        object.PostLoadSetup(kPostLoadSetupCreatedByCode);
}

ScriptingObject ScriptableObjectCreateByName(const char* className)
{
    ScriptingManager* const manager = GetScriptingManager();
    // A missing manager and an unknown name both end in the first error below.
    MonoScript* const script = manager != nullptr ? manager->FindMonoScriptByName(className) : nullptr;
    ErrorAndReturnValueIf(
        script == nullptr,
        FormatString("Instance of %s couldn't be created because there is no script with that name.", className),
        nullptr);
    // The kind is tested because ordinary script components share the engine class but belong on a
    // game object, which this function does not provide.
    ErrorAndReturnValueIf(
        script->GetScriptKind() != kScriptKindScriptableObject,
        FormatString("Instance of %s couldn't be created. The the script class needs to derive from ScriptableObject.",
                     className),
        nullptr);
    // A script can be registered and found by name and still have no managed class to instantiate.
    ErrorAndReturnValueIf(
        script->GetClass() == nullptr,
        FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!", className),
        nullptr);

    const ScriptBehaviourHooks& hooks = GetScriptBehaviourHooks();
    Object* const object = CreateScriptComponentObject();
    if (object == nullptr || hooks.setScript == nullptr)
        return nullptr;
    // The script has to be bound before the reset and the wake-up, which otherwise would run on an
    // object without a class.
    hooks.setScript(*object, script->GetInstanceID(), script);
    ResetAndAwakeCreatedObject(*object, true);
    return static_cast<ScriptingObject>(object->GetCachedScriptingObject());
}

ScriptingObject ScriptableObjectCreateFromType(ScriptingSystemType type)
{
    // Goes by the class alone and needs no registered script. Unlike the creation by name it logs
    // no error, and it leaves the choice of a suitable type to the caller.
    ScriptingClass const klass = ScriptingClassFromSystemType(type);
    if (klass == nullptr)
        return nullptr;
    Object* const object = CreateScriptComponentObject();
    if (object == nullptr)
        return nullptr;
    // The null says that there is no managed object yet; ScriptableObjectCreateForManagedObject
    // passes the existing one in its place.
    GetScriptBehaviourHooks().setScriptingClass(*object, klass, nullptr);
    ResetAndAwakeCreatedObject(*object, true);
    // Null when the instance could not be made; the engine object stays.
    return static_cast<ScriptingObject>(object->GetCachedScriptingObject());
}

void ScriptableObjectCreateForManagedObject(ScriptingObject managedObject)
{
    // An instance identifier other than 0 means that the managed object already belongs to an
    // engine object. Only one made with a plain new goes on, which keeps it from getting a second
    // engine object.
    if (managedObject == nullptr || GetInstanceIDFromScriptingWrapper(managedObject) != 0)
        return;
    ScriptingClass const klass = ScriptingObjectGetClass(managedObject);
    const char* const nameSpace = ScriptingClassGetNamespace(klass);
    const char* const name = ScriptingClassGetName(klass);
    // For the class Item in the namespace Game the text starts with Game.Item and ends with new
    // Item; without a namespace the dot is left out.
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead "
                               "of new %s.",
                               nameSpace, nameSpace[0] != '\0' ? "." : "", name, name));

    Object* const object = CreateScriptComponentObject();
    if (object == nullptr)
        return;
    // Hands over the object that the script already holds, so the engine object is bound to that
    // one.
    GetScriptBehaviourHooks().setScriptingClass(*object, klass, managedObject);
    ResetAndAwakeCreatedObject(*object, true);
}
