/*
 * Carries the component API to the engine along two routes. The searches by type and the tag
 * accessors first fetch the component's game object and let it do the work, so they share one null
 * check. The fast getter, the list fill, the search by name, the tag comparison and the messages
 * hand the component itself to an engine function named by signature text. In that second route
 * the pointer type and the text must describe the same function, argument for argument.
 */
#include "Managed/Engine/Objects/Component.h"

#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedExtern.h"

namespace DerozEngine
{
using System::String;
using System::Type;

Transform* Component::get_transform()
{
    return DEROZ_EXTERN(Transform * (*)(Component*), "DerozEngine.Component::get_transform()")(this);
}

GameObject* Component::get_gameObject()
{
    return DEROZ_EXTERN(GameObject * (*)(Component*), "DerozEngine.Component::get_gameObject()")(this);
}

// The gate for the calls that the game object answers. It asks the engine anew each time and
// raises before a null can be dereferenced, so callers can chain on the reference without a test
// of their own.
GameObject& Component::RequireGameObject()
{
    GameObject* const gameObject = get_gameObject();
    if (gameObject == nullptr)
        ThrowNullReferenceException();
    return *gameObject;
}

Component* Component::GetComponent(Type* type)
{
    return RequireGameObject().GetComponent(type);
}

Component* Component::GetComponentInChildren(Type* type, const bool includeInactive)
{
    return RequireGameObject().GetComponentInChildren(type, includeInactive);
}

Component* Component::GetComponentInParent(Type* type)
{
    return RequireGameObject().GetComponentInParent(type);
}

// The game object also checks the class of the array it returns, so this call can raise
// InvalidCastException as well as NullReferenceException.
System::ArrayOf<Component*>* Component::GetComponents(Type* type)
{
    return RequireGameObject().GetComponents(type);
}

System::ArrayOf<Component*>* Component::GetComponentsInChildren(Type* type, const bool includeInactive)
{
    return RequireGameObject().GetComponentsInChildren(type, includeInactive);
}

System::ArrayOf<Component*>* Component::GetComponentsInParent(Type* type, const bool includeInactive)
{
    return RequireGameObject().GetComponentsInParent(type, includeInactive);
}

// Passes all six arguments on unchanged and in the same order. Four of them are adjacent bools, so
// a swapped pair would still compile and silently run a different search.
System::Array* Component::GameObjectComponentsInternal(Type* type, const bool useSearchTypeAsArrayReturnType,
                                                       const bool recursive, const bool includeInactive,
                                                       const bool reverse, System::Object* resultList)
{
    return RequireGameObject().GetComponentsInternal(type, useSearchTypeAsArrayReturnType, recursive, includeInactive,
                                                     reverse, resultList);
}

// The list travels as a plain object and the results come back inside it, not as a return value.
// The game object is not fetched first, so the null check of the other searches does not apply.
void Component::GetComponentsForListInternal(Type* searchType, System::Object* resultList)
{
    DEROZ_EXTERN(void (*)(Component*, Type*, System::Object*),
                 "DerozEngine.Component::GetComponentsForListInternal(System.Type,System.Object)")
    (this, searchType, resultList);
}

void Component::GetComponentFastPath(Type* type, void* oneFurtherThanResultValue)
{
    // The engine also returns the result; the slot is what the caller reads.
    DEROZ_EXTERN(System::Object * (*)(Component*, Type*, void*),
                 "DerozEngine.Component::GetComponentFastPath(System.Type,System.IntPtr)")
    (this, type, oneFurtherThanResultValue);
}

String* Component::get_tag()
{
    return RequireGameObject().get_tag();
}

void Component::set_tag(String* value)
{
    RequireGameObject().set_tag(value);
}

// Goes straight to the engine with the class name, unlike the overload that takes a type object,
// which goes through the game object.
Component* Component::GetComponent(String* type)
{
    return DEROZ_EXTERN(Component * (*)(Component*, String*),
                        "DerozEngine.Component::GetComponent(System.String)")(this, type);
}

bool Component::CompareTag(String* tag)
{
    return DEROZ_EXTERN(bool (*)(Component*, String*), "DerozEngine.Component::CompareTag(System.String)")(this, tag);
}

void Component::SendMessage(String* methodName, System::Object* value, const SendMessageOptions options)
{
    DEROZ_EXTERN(void (*)(Component*, String*, System::Object*, SendMessageOptions),
                 "DerozEngine.Component::SendMessage(System.String,System.Object,DerozEngine.SendMessageOptions)")
    (this, methodName, value, options);
}

void Component::SendMessageUpwards(String* methodName, System::Object* value, const SendMessageOptions options)
{
    DEROZ_EXTERN(
        void (*)(Component*, String*, System::Object*, SendMessageOptions),
        "DerozEngine.Component::SendMessageUpwards(System.String,System.Object,DerozEngine.SendMessageOptions)")
    (this, methodName, value, options);
}

void Component::BroadcastMessage(String* methodName, System::Object* parameter, const SendMessageOptions options)
{
    DEROZ_EXTERN(void (*)(Component*, String*, System::Object*, SendMessageOptions),
                 "DerozEngine.Component::BroadcastMessage(System.String,System.Object,DerozEngine.SendMessageOptions)")
    (this, methodName, parameter, options);
}
} // namespace DerozEngine
