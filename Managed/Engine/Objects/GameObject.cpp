/*
 * Creates game objects and passes their searches, state, tag and messages to engine functions
 * named by signature text. The three searches that return arrays all run through
 * GetComponentsInternal, differ only in its flags, and have the class of the result checked before
 * it is typed as a component array. The other calls are thin: the wrapper and the arguments go in,
 * and the engine's answer comes out unchecked. No state is held on this side, so repeated getters
 * ask the engine again.
 */
#include "Managed/Engine/Objects/GameObject.h"

#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"

namespace DerozEngine
{
using System::String;
using System::Type;

// Hands the already allocated wrapper to the engine, which creates the game object for it. The
// name is passed on as it is, null included.
void GameObject::Construct(String* name)
{
    DEROZ_EXTERN(void (*)(GameObject*, String*),
                 "DerozEngine.GameObject::Internal_CreateGameObject(DerozEngine.GameObject,System.String)")
    (this, name);
}

// Allocation and construction are separate steps and must run in this order. ManagedNew only
// supplies the wrapper; Construct then gives it to the engine, and the pointer is not handed out
// before that.
GameObject* GameObject::New(String* name)
{
    GameObject* const gameObject = ManagedNew<GameObject>();
    gameObject->Construct(name);
    return gameObject;
}

Component* GameObject::GetComponent(Type* type)
{
    return DEROZ_EXTERN(Component * (*)(GameObject*, Type*), "DerozEngine.GameObject::GetComponent(System.Type)")(this,
                                                                                                                  type);
}

Component* GameObject::GetComponentInChildren(Type* type, const bool includeInactive)
{
    return DEROZ_EXTERN(Component * (*)(GameObject*, Type*, bool),
                        "DerozEngine.GameObject::GetComponentInChildren(System.Type,System.Boolean)")(this, type,
                                                                                                      includeInactive);
}

Component* GameObject::GetComponentInParent(Type* type)
{
    return DEROZ_EXTERN(Component * (*)(GameObject*, Type*),
                        "DerozEngine.GameObject::GetComponentInParent(System.Type)")(this, type);
}

// The one entry for every search with several results. As used in this file, recursive false stays
// on this game object, while recursive true goes to the children, or to the parents when reverse
// is also true. A null resultList asks for the results as the returned array.
System::Array* GameObject::GetComponentsInternal(Type* type, const bool useSearchTypeAsArrayReturnType,
                                                 const bool recursive, const bool includeInactive, const bool reverse,
                                                 System::Object* resultList)
{
    return DEROZ_EXTERN(System::Array * (*)(GameObject*, Type*, bool, bool, bool, bool, System::Object*),
                        "DerozEngine.GameObject::GetComponentsInternal(System.Type,System.Boolean,System.Boolean,"
                        "System.Boolean,System.Boolean,System.Object)")(
        this, type, useSearchTypeAsArrayReturnType, recursive, includeInactive, reverse, resultList);
}

void GameObject::GetComponentFastPath(Type* type, void* oneFurtherThanResultValue)
{
    // The engine also returns the result; the slot is what the caller reads.
    DEROZ_EXTERN(System::Object * (*)(GameObject*, Type*, void*),
                 "DerozEngine.GameObject::GetComponentFastPath(System.Type,System.IntPtr)")
    (this, type, oneFurtherThanResultValue);
}

namespace
{
// The array searches answer a Component[] (of Component or a subclass);
// anything else cannot be cast.
System::ArrayOf<Component*>* AsComponentArray(System::Array* result)
{
    // A null result is passed on and does not count as a failed cast, so callers of the array
    // searches may receive null.
    if (result == nullptr)
        return nullptr;
    // The class is read from the object itself, because the static type System::Array says nothing
    // about the elements.
    ManagedClass* const arrayClass = ManagedObjectGetClass(result);
    // The tests run from left to right, so the element class is known to exist before the subclass
    // test uses it. An Int32[] has rank 1 and an element class but fails the last test; a
    // two-dimensional array already fails on its rank.
    if (arrayClass == nullptr || arrayClass->rank != 1 || arrayClass->elementClass == nullptr ||
        !ManagedClassIsSubclassOf(arrayClass->elementClass, Component::s_Class, false))
        ThrowInvalidCastException();
    // Reached only after the checks above, so the typed view matches what the array holds.
    return System::ArrayOf<Component*>::From(result);
}
} // namespace

// Flags in order: not recursive, inactive included, not reversed. Callers have no parameter to
// leave inactive ones out here, unlike in the two searches below.
System::ArrayOf<Component*>* GameObject::GetComponents(Type* type)
{
    return AsComponentArray(GetComponentsInternal(type, false, false, true, false, nullptr));
}

// Recursive without reverse searches downwards; only the inactive flag is left to the caller.
System::ArrayOf<Component*>* GameObject::GetComponentsInChildren(Type* type, const bool includeInactive)
{
    return AsComponentArray(GetComponentsInternal(type, false, true, includeInactive, false, nullptr));
}

// Differs from the search in the children by one flag, reverse, which turns the recursion towards
// the parents.
System::ArrayOf<Component*>* GameObject::GetComponentsInParent(Type* type, const bool includeInactive)
{
    return AsComponentArray(GetComponentsInternal(type, false, true, includeInactive, true, nullptr));
}

// Gives the engine's component back under its base type. The generic form narrows it and answers
// null if the class does not fit.
Component* GameObject::AddComponent(Type* componentType)
{
    return DEROZ_EXTERN(Component * (*)(GameObject*, Type*),
                        "DerozEngine.GameObject::Internal_AddComponentWithType(System.Type)")(this, componentType);
}

Transform* GameObject::get_transform()
{
    return DEROZ_EXTERN(Transform * (*)(GameObject*), "DerozEngine.GameObject::get_transform()")(this);
}

int32_t GameObject::get_layer()
{
    return DEROZ_EXTERN(int32_t(*)(GameObject*), "DerozEngine.GameObject::get_layer()")(this);
}

void GameObject::set_layer(const int32_t value)
{
    DEROZ_EXTERN(void (*)(GameObject*, int32_t), "DerozEngine.GameObject::set_layer(System.Int32)")(this, value);
}

void GameObject::SetActive(const bool value)
{
    DEROZ_EXTERN(void (*)(GameObject*, bool), "DerozEngine.GameObject::SetActive(System.Boolean)")(this, value);
}

bool GameObject::get_activeSelf()
{
    return DEROZ_EXTERN(bool (*)(GameObject*), "DerozEngine.GameObject::get_activeSelf()")(this);
}

bool GameObject::get_activeInHierarchy()
{
    return DEROZ_EXTERN(bool (*)(GameObject*), "DerozEngine.GameObject::get_activeInHierarchy()")(this);
}

String* GameObject::get_tag()
{
    return DEROZ_EXTERN(String * (*)(GameObject*), "DerozEngine.GameObject::get_tag()")(this);
}

void GameObject::set_tag(String* value)
{
    DEROZ_EXTERN(void (*)(GameObject*, String*), "DerozEngine.GameObject::set_tag(System.String)")(this, value);
}

// A component's SendMessage does not pass through here; it has an engine function of its own, so a
// change made here does not affect it.
void GameObject::SendMessage(String* methodName, System::Object* value, const SendMessageOptions options)
{
    DEROZ_EXTERN(void (*)(GameObject*, String*, System::Object*, SendMessageOptions),
                 "DerozEngine.GameObject::SendMessage(System.String,System.Object,DerozEngine.SendMessageOptions)")
    (this, methodName, value, options);
}

// Static, so no wrapper is passed and the name is the engine function's only argument.
GameObject* GameObject::Find(String* name)
{
    return DEROZ_EXTERN(GameObject * (*)(String*), "DerozEngine.GameObject::Find(System.String)")(name);
}
} // namespace DerozEngine
