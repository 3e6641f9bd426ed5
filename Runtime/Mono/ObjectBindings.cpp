/*
 * Gives managed code its engine-side implementation of the object, component, game object and
 * scriptable object calls, and registers each one under its managed name. A call usually turns the
 * wrapper it gets into a native pointer, raising a managed exception when there is none, then
 * hands the work to the object model and wraps any native result again. A few calls read the
 * cached pointer instead, so that a missing native object can be answered without that exception.
 * Component calls mostly go through the owning game object, and the component searches share one
 * query structure.
 */
#include <cstring>
#include <string>
#include <string_view>

#include "Platform/ManagedRuntime/ManagedMetadata.h"

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/CoreBindings.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/BaseObject/ClassInfo.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Objects/Cloning/CloneObject.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/GameObjects/GameObjectDeactivations.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Scenes/RuntimeScene.h"
#include "Runtime/Objects/Scenes/RuntimeSceneManager.h"
#include "Runtime/Objects/Scripting/ScriptGameObjectCreation.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Objects/ObjectQueries.h"

namespace
{
// The result slot of the fast GetComponent paths: the managed caller passes
// the address one pointer past it.
void WriteResultSlot(void* pastSlot, const ScriptingObject value)
{
    // A null address means the caller wants no slot written. Otherwise the value goes into the
    // pointer-sized space that ends at the address: with 8-byte pointers, 0x1008 fills the bytes
    // 0x1000 to 0x1007.
    if (pastSlot == nullptr)
        return;
    std::memcpy(static_cast<uint8_t*>(pastSlot) - sizeof(ScriptingObject), &value, sizeof(value));
}

// Resolves a component wrapper to its owner for the calls that cannot work without one. It returns
// a reference, so callers need no null check of their own.
Deroz::GameObject& GameObjectOfComponent(ScriptingObjectArg self)
{
    Deroz::Component* const component = self.GetNativeOrThrow<Deroz::Component>();
    Deroz::GameObject* const gameObject = component->GetGameObjectPtr();
    // A live component may still have no owner. The raise must not come back here, because the
    // next statement dereferences the pointer.
    if (gameObject == nullptr)
        RaiseDerozException("%s", "The component is not attached to any game object!");
    return *gameObject;
}

// The tag number of a script's tag name, raising the failures of the name.
uint16_t RequireTag(ScriptingStringArg tag)
{
    // Keeps the converted characters alive while the lookup below reads them through a raw
    // pointer.
    const TempString name = tag.ToCpp();
    EngineString error;
    // A null managed string is passed on as a null pointer, not as empty text, so the lookup can
    // tell the two apart.
    const int32_t number = ScriptingStringToTag(tag.IsNull() ? nullptr : name.c_str(), &error);
    // Negative numbers signal failure, so the sign is tested before the value is narrowed to 16
    // unsigned bits; -1 would otherwise turn into 65535.
    if (number >= 0)
        return static_cast<uint16_t>(number);
    // A null name raises the null exception and any other bad name the engine's general one. The
    // message is passed as an argument to "%s", so a percent sign in it is not read as formatting.
    if (tag.IsNull())
        RaiseNullException("%s", error.c_str());
    RaiseDerozException("%s", error.c_str());
}

// Object.

ScriptingObject Object_Internal_CloneSingle(ScriptingObjectArg source)
{
    // The source must have a native object, otherwise the call raises before anything is cloned.
    Object* const clone = Instantiate(*source.GetNativeOrThrow<Object>());
    return GetOrCreateScriptingWrapper(clone);
}

// Position and rotation arrive by address and are read at once, so both must point at valid
// values.
ScriptingObject Object_INTERNAL_CALL_Internal_InstantiateSingle(ScriptingObjectArg source, const Vector3f* position,
                                                                const Quaternionf* rotation)
{
    Object* const clone = InstantiateWithPositionAndRotation(*source.GetNativeOrThrow<Object>(), *position, *rotation);
    return GetOrCreateScriptingWrapper(clone);
}

// Passes on the instance ID instead of a native pointer, so nothing is raised here for a wrapper
// whose native object is gone. Two managed names are registered for this function.
void Object_Destroy(ScriptingObjectArg object, const float delay)
{
    ScriptingDestroyObject(object.GetInstanceID(), delay);
}

// Uses the cached pointer, which can be null; that case is left to the destroy function and raises
// nothing here.
void Object_DestroyImmediate(ScriptingObjectArg object, const bool allowDestroyingAssets)
{
    ScriptingDestroyObjectImmediate(static_cast<Object*>(object.GetCachedPtr()), allowDestroyingAssets);
}

// Differs from the variant below only in the search scope it passes. It also serves a second
// managed name, so a change here affects both.
ScriptingArray Object_FindObjectsOfType(ScriptingSystemType type)
{
    return FindAllObjectsOfType(type, kFindObjectsInScene);
}

// Widens the same search to assets as well as scene objects.
ScriptingArray Object_FindObjectsOfTypeIncludingAssets(ScriptingSystemType type)
{
    return FindAllObjectsOfType(type, kFindObjectsIncludingAssets);
}

// Raises when the wrapper has no native object, so reading the name of a destroyed object does not
// give an empty string.
ScriptingString Object_get_name(ScriptingObjectArg self)
{
    return ScriptingStringNew(self.GetNativeOrThrow<Object>()->GetName());
}

void Object_set_name(ScriptingObjectArg self, ScriptingStringArg name)
{
    // The native object is resolved before the text is converted, so a missing object is reported
    // whatever the name is.
    Object* const native = self.GetNativeOrThrow<Object>();
    const TempString text = name.ToCpp();
    native->SetName(text.c_str());
}

int32_t Object_get_hideFlags(ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<Object>()->GetHideFlags();
}

// The flags replace the whole stored value; a caller that wants to add one has to read the present
// flags first and combine them.
void Object_set_hideFlags(ScriptingObjectArg self, const int32_t flags)
{
    self.GetNativeOrThrow<Object>()->SetHideFlags(flags);
}

void Object_DontDestroyOnLoad(ScriptingObjectArg object)
{
    // The cached pointer is read without raising, which makes the call do nothing for an object
    // that has no native side.
    Object* const native = static_cast<Object*>(object.GetCachedPtr());
    if (native != nullptr)
        GetRuntimeSceneManager().DontDestroyOnLoad(native);
}

ScriptingString Object_ToString(ScriptingObjectArg object)
{
    // A null pointer is passed on too, so that the text for a missing object is chosen in one
    // place, by ObjectToString.
    const EngineString text = ObjectToString(static_cast<const Object*>(object.GetCachedPtr()));
    return ScriptingStringNew(text.c_str());
}

// Answers in order of cost: the ID 0 is refused, then loaded objects are looked up, then the
// persistence hook is asked which class a stored object has.
bool Object_DoesObjectWithInstanceIDExist(const int32_t instanceID)
{
    if (instanceID == 0)
        return false;
    if (Object::IDToPointer(instanceID) != nullptr)
        return true;
    // The persistent manager knows it from a file: a class that can be made.
    const ObjectPersistenceHooks& persistence = GetObjectPersistenceHooks();
    // The hook is optional. Without it only loaded objects can be found, so the answer is no.
    if (persistence.fileEntryClassID == nullptr)
        return false;
    // A negative class ID means that no entry was found, and it must not reach the class lookup.
    // An ID with no registered class gives a null info and counts as missing as well.
    const int32_t classID = persistence.fileEntryClassID(instanceID);
    const ClassInfo* const info = classID >= 0 ? Object::FindClassInfo(classID) : nullptr;
    return info != nullptr && !info->isAbstract;
}

// Component.

ScriptingObject Component_get_transform(ScriptingObjectArg self)
{
    // The transform is taken to be the component at index 0, so this depends on the order of the
    // game object's component list. An empty list gives null.
    Deroz::GameObject& gameObject = GameObjectOfComponent(self);
    return gameObject.GetComponentCount() > 0 ? GetOrCreateScriptingWrapper(gameObject.GetComponentPtrAtIndex(0))
                                              : nullptr;
}

ScriptingObject Component_get_gameObject(ScriptingObjectArg self)
{
    // Unlike the calls that use GameObjectOfComponent, an unattached component raises nothing
    // here; its null owner goes to the wrapper function.
    return GetOrCreateScriptingWrapper(self.GetNativeOrThrow<Deroz::Component>()->GetGameObjectPtr());
}

// Delivers its result twice, through the caller's slot and as the return value. Both have to agree
// on every path that returns.
ScriptingObject Component_GetComponentFastPath(ScriptingObjectArg self, ScriptingSystemType type, void* pastSlot)
{
    Deroz::Component* const component = static_cast<Deroz::Component*>(self.GetCachedPtr());
    if (component == nullptr)
    {
        // The slot is cleared before the raise because control does not come back afterwards; the
        // caller would otherwise be left with whatever the slot held before.
        WriteResultSlot(pastSlot, nullptr);
        RaiseNullExceptionObject(self.object);
    }
    Deroz::GameObject* const gameObject = component->GetGameObjectPtr();
    // A component without a game object simply finds nothing, where the lookup by name below
    // raises instead.
    const ScriptingObject result = gameObject != nullptr ? GetComponentOfManagedTypeFast(*gameObject, type) : nullptr;
    WriteResultSlot(pastSlot, result);
    return result;
}

// Looks the type up by its name, on the game object that owns the component.
ScriptingObject Component_GetComponent(ScriptingObjectArg self, ScriptingStringArg typeName)
{
    Deroz::GameObject& gameObject = GameObjectOfComponent(self);
    const TempString name = typeName.ToCpp();
    return ScriptingGetComponentByName(gameObject, name.c_str());
}

void Component_GetComponentsForListInternal(ScriptingObjectArg self, ScriptingSystemType type, ScriptingObject list)
{
    // The braces zero the fields that are not set here. Recursive and single therefore stay false,
    // which asks for all matches on this one game object, inactive ones included.
    ComponentQuery query{};
    query.gameObject = &GameObjectOfComponent(self);
    query.searchType = type;
    // The matches are delivered through the caller's list, which is why the return value of the
    // query is dropped.
    query.resultList = list;
    query.includeInactive = true;
    query.direction = kComponentQueryChildren;
    FindComponentsOfManagedType(query);
}

// A name that is not a known tag raises in RequireTag instead of comparing as false. Known names
// are compared by number, not by text.
bool Component_CompareTag(ScriptingObjectArg self, ScriptingStringArg tag)
{
    Deroz::GameObject& gameObject = GameObjectOfComponent(self);
    return RequireTag(tag) == gameObject.GetTag();
}

void Component_SendMessage(ScriptingObjectArg self, ScriptingStringArg methodName, ScriptingObject value, int32_t)
{
    Deroz::GameObject& gameObject = GameObjectOfComponent(self);
    // The converted name is a local so that its characters outlive the whole send, during which
    // script code may run.
    const TempString name = methodName.ToCpp();
    SendMessageToGameObject(gameObject, name.c_str(), value);
}

// Same preparation as the plain send, but the message starts at the owning game object and goes on
// to its ancestors.
void Component_SendMessageUpwards(ScriptingObjectArg self, ScriptingStringArg methodName, ScriptingObject value,
                                  int32_t)
{
    Deroz::GameObject& gameObject = GameObjectOfComponent(self);
    const TempString name = methodName.ToCpp();
    SendMessageUpwardsFromGameObject(gameObject, name.c_str(), value);
}

// Same preparation again, with the message going from the owning game object down to its
// descendants.
void Component_BroadcastMessage(ScriptingObjectArg self, ScriptingStringArg methodName, ScriptingObject value, int32_t)
{
    Deroz::GameObject& gameObject = GameObjectOfComponent(self);
    const TempString name = methodName.ToCpp();
    BroadcastMessageFromGameObject(gameObject, name.c_str(), value);
}

// GameObject.

ScriptingObject FindComponents(Deroz::GameObject& gameObject, ScriptingSystemType type, const bool recursive,
                               const bool single, const bool includeInactive, const int32_t direction,
                               const bool typedArray, ScriptingObject list)
{
    // Single place where the GameObject searches turn their arguments into a query; the callers
    // differ only in the flags they pass. Zeroing the structure first gives any field not named
    // below a defined value.
    ComponentQuery query{};
    query.gameObject = &gameObject;
    query.searchType = type;
    query.resultList = list;
    query.recursive = recursive;
    query.single = single;
    query.includeInactive = includeInactive;
    query.direction = direction;
    query.typedArray = typedArray;
    return FindComponentsOfManagedType(query);
}

// The flags are recursive off, single on, inactive included and typed array on: one match on this
// game object only, even while it is inactive.
ScriptingObject GameObject_GetComponent(ScriptingObjectArg self, ScriptingSystemType type)
{
    return FindComponents(*self.GetNativeOrThrow<Deroz::GameObject>(), type, false, true, true, kComponentQueryChildren,
                          true, nullptr);
}

ScriptingObject GameObject_GetComponentFastPath(ScriptingObjectArg self, ScriptingSystemType type, void* pastSlot)
{
    // Reads the cached pointer directly so that the slot can be cleared before the exception is
    // raised, in the same way as the component version.
    Deroz::GameObject* const gameObject = static_cast<Deroz::GameObject*>(self.GetCachedPtr());
    if (gameObject == nullptr)
    {
        WriteResultSlot(pastSlot, nullptr);
        RaiseNullExceptionObject(self.object);
    }
    // The slot and the return value get the same result, and null in both means that no component
    // matched.
    const ScriptingObject result = GetComponentOfManagedTypeFast(*gameObject, type);
    WriteResultSlot(pastSlot, result);
    return result;
}

// Recursion makes the search go below the game object, and the caller decides whether inactive
// objects count.
ScriptingObject GameObject_GetComponentInChildren(ScriptingObjectArg self, ScriptingSystemType type,
                                                  const bool includeInactive)
{
    return FindComponents(*self.GetNativeOrThrow<Deroz::GameObject>(), type, true, true, includeInactive,
                          kComponentQueryChildren, true, nullptr);
}

// Searches towards the parents with inactive objects left out, which the caller cannot change.
ScriptingObject GameObject_GetComponentInParent(ScriptingObjectArg self, ScriptingSystemType type)
{
    return FindComponents(*self.GetNativeOrThrow<Deroz::GameObject>(), type, true, true, false, kComponentQueryParents,
                          true, nullptr);
}

// Collects every match, since single is false. Reverse only selects the direction: true searches
// the parents, false the children, while recursive separately decides whether the search leaves
// this game object.
ScriptingObject GameObject_GetComponentsInternal(ScriptingObjectArg self, ScriptingSystemType type,
                                                 const bool useSearchTypeAsArrayReturnType, const bool recursive,
                                                 const bool includeInactive, const bool reverse,
                                                 ScriptingObject resultList)
{
    return FindComponents(*self.GetNativeOrThrow<Deroz::GameObject>(), type, recursive, false, includeInactive,
                          reverse ? kComponentQueryParents : kComponentQueryChildren, useSearchTypeAsArrayReturnType,
                          resultList);
}

ScriptingObject GameObject_get_transform(ScriptingObjectArg self)
{
    // Follows the same rule as the component version: index 0 holds the transform, and an empty
    // component list gives null.
    Deroz::GameObject* const gameObject = self.GetNativeOrThrow<Deroz::GameObject>();
    return gameObject->GetComponentCount() > 0 ? GetOrCreateScriptingWrapper(gameObject->GetComponentPtrAtIndex(0))
                                               : nullptr;
}

int32_t GameObject_get_layer(ScriptingObjectArg self)
{
    return static_cast<int32_t>(self.GetNativeOrThrow<Deroz::GameObject>()->GetLayer());
}

// The conversion keeps the bits, so a layer of -1 arrives as 4294967295 and fails the same upper
// limit as any layer that is too large.
void GameObject_set_layer(ScriptingObjectArg self, const int32_t layer)
{
    // Negative layers read as large unsigned ones and are refused with the others.
    self.GetNativeOrThrow<Deroz::GameObject>()->SetLayer(static_cast<uint32_t>(layer));
}

// Sets the object's own flag; whether it is active in the hierarchy also depends on its ancestors.
void GameObject_SetActive(ScriptingObjectArg self, const bool value)
{
    self.GetNativeOrThrow<Deroz::GameObject>()->SetActive(value);
}

// Both counts only grow: their sum stands while neither changes.
uint64_t GameObject_Internal_GetDeactivationsAndReleases()
{
    // With counts of 3 and 5 the sum is 8, and a step in either makes it 9. As neither falls, one
    // change cannot cancel the other, and a caller can compare a single number.
    return GetGameObjectDeactivations() + Object::GetReleasedWrapperCount();
}

// Grows with every change that can change what a component query of the
// object finds: its component list, script receivers, managed classes. 0 for
// an object that is gone.
uint64_t GameObject_Internal_GetComponentsStamp(ScriptingObjectArg self)
{
    // The cached pointer is used so that a destroyed object yields 0 instead of an exception.
    const auto* const gameObject = static_cast<const Deroz::GameObject*>(self.GetCachedPtr());
    if (gameObject == nullptr)
        return 0;
    // Adding the counters works because each of them only grows, so a change in one cannot be
    // hidden by another. The stamp is meant for comparing with an earlier one; its size says
    // nothing. The acquire load keeps later reads from moving ahead of the epoch.
    return gameObject->GetComponentListStamp() + MessageHandler::GetReceiverChanges() +
           gManagedLayoutEpoch.load(std::memory_order_acquire);
}

// Reports the object's own flag, which can be true while an inactive ancestor keeps the object
// inactive in the hierarchy.
bool GameObject_get_activeSelf(ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<Deroz::GameObject>()->IsActive();
}

bool GameObject_get_activeInHierarchy(ScriptingObjectArg self)
{
    return self.GetNativeOrThrow<Deroz::GameObject>()->IsActiveInHierarchy();
}

ScriptingString GameObject_get_tag(ScriptingObjectArg self)
{
    Deroz::GameObject* const gameObject = self.GetNativeOrThrow<Deroz::GameObject>();
    TagManager* const tags = GetTagManager();
    // Without a tag manager the name is empty, which leads to the same exception as a tag number
    // that has no name.
    const char* const name = tags != nullptr ? tags->TagToString(gameObject->GetTag()).c_str() : "";
    if (name[0] == '\0')
        RaiseDerozException("%s", "GameObject has undefined tag!");
    return ScriptingStringNew(name);
}

void GameObject_set_tag(ScriptingObjectArg self, ScriptingStringArg tag)
{
    Deroz::GameObject* const gameObject = self.GetNativeOrThrow<Deroz::GameObject>();
    // RequireTag raises before SetTag is called, so an unknown or null name leaves the old tag in
    // place.
    gameObject->SetTag(RequireTag(tag));
}

void GameObject_SendMessage(ScriptingObjectArg self, ScriptingStringArg methodName, ScriptingObject value, int32_t)
{
    // The target is resolved first, so a missing game object raises before the method name is
    // converted.
    Deroz::GameObject* const gameObject = self.GetNativeOrThrow<Deroz::GameObject>();
    const TempString name = methodName.ToCpp();
    SendMessageToGameObject(*gameObject, name.c_str(), value);
}

// The wrapper must have a native game object; choosing, checking and creating the component is
// left to AddComponentForScript.
ScriptingObject GameObject_Internal_AddComponentWithType(ScriptingObjectArg self, ScriptingSystemType type)
{
    return AddComponentForScript(*self.GetNativeOrThrow<Deroz::GameObject>(), type);
}

// Works the other way round from the wrapper functions: the managed object already exists, and a
// new native game object is made and tied to it.
void GameObject_Internal_CreateGameObject(ScriptingObject managedGameObject, ScriptingStringArg name)
{
    const TempString text = name.ToCpp();
    // A null name stays a null pointer, so that creation can treat "no name given" differently
    // from an empty name.
    Deroz::GameObject* const gameObject = CreateGameObjectForScript(name.IsNull() ? nullptr : text.c_str());
    // When creation fails nothing is bound, and the managed object stays without a native side.
    if (gameObject != nullptr)
        BindScriptingWrapper(managedGameObject, gameObject);
}

// The active game object at the path below the transform's game object (the
// transform's own name is the path's first part); null when absent.
Transform* FindFromTransform(Transform& transform, const std::string_view first, const std::string_view rest)
{
    // Tests the starting object itself before going down. For "a/b/c" first is "a" and rest is
    // "b/c", so this object must be named a and be active in the hierarchy.
    const Deroz::GameObject* const gameObject = transform.GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || first != gameObject->GetName())
        return nullptr;
    // With no path left the starting transform is the answer, otherwise the rest is resolved
    // relative to it.
    return rest.empty() ? &transform : transform.Find(rest, true);
}

// Depth first below the transform for the path's first part.
Transform* FindBelow(Transform& transform, const std::string_view first, const std::string_view rest)
{
    // A matching name is not enough to end the search. For "a/b", an object a without a child b
    // gives null here, and the walk goes on to its children and then to other branches.
    if (Transform* const found = FindFromTransform(transform, first, rest))
        return found;
    for (size_t index = 0; index < transform.GetChildrenCount(); ++index)
    {
        // Empty child entries are skipped. The first match in child order is returned, so the
        // order of siblings decides between objects with equal paths.
        if (Transform* const child = transform.GetChild(index))
        {
            if (Transform* const found = FindBelow(*child, first, rest))
                return found;
        }
    }
    return nullptr;
}

// "/a/b" names a root game object and its descendants; "a/b" a game object
// named a anywhere, then its descendants. Active game objects only.
ScriptingObject GameObject_Find(ScriptingStringArg path)
{
    // Owns the characters that the string views below point into, so it has to live until the
    // search ends.
    const TempString text = path.ToCpp();
    std::string_view rest = text;
    // A leading slash limits the first part to root objects. It is removed so that both path forms
    // are split in the same way.
    const bool rootOnly = !rest.empty() && rest.front() == '/';
    if (rootOnly)
        rest.remove_prefix(1);
    // For "/a/b/c" the remaining text is "a/b/c" and the separator is at 1, which gives first "a"
    // and rest "b/c". Without a separator, first takes the whole text.
    const size_t separator = rest.find('/');
    const std::string_view first = rest.substr(0, separator);
    // The missing separator needs its own case: npos + 1 wraps to 0, and the whole path would be
    // used again as the rest.
    rest = separator == std::string_view::npos ? std::string_view() : rest.substr(separator + 1);
    // Stops paths without a first name, such as "", "/" or "//x". A path like "a/" passes and
    // finds the same object as "a".
    if (first.empty())
        return nullptr;

    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    // Scenes are searched in index order and roots in list order, and the first match ends the
    // search, so duplicates in later scenes are not seen.
    for (int sceneIndex = 0; sceneIndex < scenes.GetSceneCount(); ++sceneIndex)
    {
        List<Transform>& roots = scenes.GetSceneAt(sceneIndex)->GetRoots();
        // The list ends at its end node, not at null, so the comparison with end() is what
        // normally stops the loop.
        for (ListNode<Transform>* node = roots.first(); node != nullptr && node != roots.end(); node = node->GetNext())
        {
            Transform* const root = node->GetOwner();
            // A root-only path tests just the root's own name before going down; any other path
            // may begin at any depth below it.
            Transform* const found =
                root == nullptr ? nullptr
                                : (rootOnly ? FindFromTransform(*root, first, rest) : FindBelow(*root, first, rest));
            if (found != nullptr)
                return GetOrCreateScriptingWrapper(found->GetGameObjectPtr());
        }
    }
    return nullptr;
}
ScriptingObject ScriptableObject_CreateInstance(ScriptingString className)
{
    // Copies the managed class name into an engine string that stays valid during the creation
    // call.
    const EngineString name = ScriptingStringToCpp(className);
    return ScriptableObjectCreateByName(name.c_str());
}

// Takes the managed type itself, so no lookup by name is involved.
ScriptingObject ScriptableObject_CreateInstanceFromType(ScriptingSystemType type)
{
    return ScriptableObjectCreateFromType(type);
}

// Here the managed object exists already and is passed in, where the two calls above return a new
// one.
void ScriptableObject_Internal_CreateScriptableObject(ScriptingObject self)
{
    ScriptableObjectCreateForManagedObject(self);
}
} // namespace

// Connects the functions above to managed code. Each string is a managed type and method name and
// has to match the managed declaration exactly, and the function's parameters have to follow that
// declaration in order and size. A new binding needs both a function above and a line here.
void RegisterObjectBindings()
{
    RegisterInternalCall("DerozEngine.Object::Internal_CloneSingle", &Object_Internal_CloneSingle);
    RegisterInternalCall("DerozEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
                         &Object_INTERNAL_CALL_Internal_InstantiateSingle);
    RegisterInternalCall("DerozEngine.Object::Destroy", &Object_Destroy);
    // A second managed name for the same function, so both behave alike, including the delay
    // argument.
    RegisterInternalCall("DerozEngine.Object::DestroyObject", &Object_Destroy);
    RegisterInternalCall("DerozEngine.Object::DestroyImmediate", &Object_DestroyImmediate);
    RegisterInternalCall("DerozEngine.Object::FindObjectsOfType", &Object_FindObjectsOfType);
    // Shares the scene-only search with the name above it.
    RegisterInternalCall("DerozEngine.Object::FindSceneObjectsOfType", &Object_FindObjectsOfType);
    RegisterInternalCall("DerozEngine.Object::FindObjectsOfTypeIncludingAssets",
                         &Object_FindObjectsOfTypeIncludingAssets);
    RegisterInternalCall("DerozEngine.Object::get_name", &Object_get_name);
    RegisterInternalCall("DerozEngine.Object::set_name", &Object_set_name);
    RegisterInternalCall("DerozEngine.Object::get_hideFlags", &Object_get_hideFlags);
    RegisterInternalCall("DerozEngine.Object::set_hideFlags", &Object_set_hideFlags);
    RegisterInternalCall("DerozEngine.Object::DontDestroyOnLoad", &Object_DontDestroyOnLoad);
    RegisterInternalCall("DerozEngine.Object::ToString", &Object_ToString);
    RegisterInternalCall("DerozEngine.Object::DoesObjectWithInstanceIDExist", &Object_DoesObjectWithInstanceIDExist);

    RegisterInternalCall("DerozEngine.ScriptableObject::CreateInstance", &ScriptableObject_CreateInstance);
    RegisterInternalCall("DerozEngine.ScriptableObject::CreateInstanceFromType",
                         &ScriptableObject_CreateInstanceFromType);
    RegisterInternalCall("DerozEngine.ScriptableObject::Internal_CreateScriptableObject",
                         &ScriptableObject_Internal_CreateScriptableObject);

    RegisterInternalCall("DerozEngine.Component::get_transform", &Component_get_transform);
    RegisterInternalCall("DerozEngine.Component::get_gameObject", &Component_get_gameObject);
    RegisterInternalCall("DerozEngine.Component::GetComponentFastPath", &Component_GetComponentFastPath);
    RegisterInternalCall("DerozEngine.Component::GetComponent", &Component_GetComponent);
    RegisterInternalCall("DerozEngine.Component::GetComponentsForListInternal",
                         &Component_GetComponentsForListInternal);
    RegisterInternalCall("DerozEngine.Component::CompareTag", &Component_CompareTag);
    RegisterInternalCall("DerozEngine.Component::SendMessage", &Component_SendMessage);
    RegisterInternalCall("DerozEngine.Component::SendMessageUpwards", &Component_SendMessageUpwards);
    RegisterInternalCall("DerozEngine.Component::BroadcastMessage", &Component_BroadcastMessage);

    RegisterInternalCall("DerozEngine.GameObject::GetComponent", &GameObject_GetComponent);
    RegisterInternalCall("DerozEngine.GameObject::GetComponentFastPath", &GameObject_GetComponentFastPath);
    RegisterInternalCall("DerozEngine.GameObject::GetComponentInChildren", &GameObject_GetComponentInChildren);
    RegisterInternalCall("DerozEngine.GameObject::GetComponentInParent", &GameObject_GetComponentInParent);
    RegisterInternalCall("DerozEngine.GameObject::GetComponentsInternal", &GameObject_GetComponentsInternal);
    RegisterInternalCall("DerozEngine.GameObject::get_transform", &GameObject_get_transform);
    RegisterInternalCall("DerozEngine.GameObject::get_layer", &GameObject_get_layer);
    RegisterInternalCall("DerozEngine.GameObject::set_layer", &GameObject_set_layer);
    RegisterInternalCall("DerozEngine.GameObject::SetActive", &GameObject_SetActive);
    RegisterInternalCall("DerozEngine.GameObject::get_activeSelf", &GameObject_get_activeSelf);
    // This stamp and the count registered next to it give managed code numbers to compare, to tell
    // whether earlier results can still hold.
    RegisterInternalCall("DerozEngine.GameObject::Internal_GetComponentsStamp",
                         &GameObject_Internal_GetComponentsStamp);
    RegisterInternalCall("DerozEngine.GameObject::Internal_GetDeactivationsAndReleases",
                         &GameObject_Internal_GetDeactivationsAndReleases);
    RegisterInternalCall("DerozEngine.GameObject::get_activeInHierarchy", &GameObject_get_activeInHierarchy);
    RegisterInternalCall("DerozEngine.GameObject::get_tag", &GameObject_get_tag);
    RegisterInternalCall("DerozEngine.GameObject::set_tag", &GameObject_set_tag);
    RegisterInternalCall("DerozEngine.GameObject::SendMessage", &GameObject_SendMessage);
    RegisterInternalCall("DerozEngine.GameObject::Internal_AddComponentWithType",
                         &GameObject_Internal_AddComponentWithType);
    RegisterInternalCall("DerozEngine.GameObject::Internal_CreateGameObject", &GameObject_Internal_CreateGameObject);
    RegisterInternalCall("DerozEngine.GameObject::Find", &GameObject_Find);
}
