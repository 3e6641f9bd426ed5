/*
 * Delivers a call by method name to the script components of one game object, of its ancestors or
 * of its descendants, and reports whether a receiver was found. SendMessageToGameObject makes the
 * calls, and the upward and broadcast forms repeat it along the hierarchy. A receiver can run any
 * script code, including code that destroys or moves game objects, so the walks keep instance
 * identifiers across calls and look the objects up again.
 */
#include "Runtime/Mono/ScriptMessages.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// The game object's parent game object; null at the root.
Deroz::GameObject* ParentGameObject(const Deroz::GameObject& gameObject)
{
    const Transform* const transform = static_cast<const Transform*>(gameObject.QueryTransform());
    const Transform* const parent = transform != nullptr ? transform->GetParent() : nullptr;
    return parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
}

// Null once the object is destroyed or when the identifier belongs to another class. The walks
// below pass 0 for "no object" and rely on getting null for it.
Deroz::GameObject* LiveGameObject(const int32_t instanceID)
{
    Object* const object = Object::IDToPointer(instanceID);
    return object != nullptr && object->GetClassID() == Deroz::GameObject::kClassID
               ? static_cast<Deroz::GameObject*>(object)
               : nullptr;
}
} // namespace

bool SendMessageToGameObject(Deroz::GameObject& gameObject, const char* methodName, const ScriptingObject argument)
{
    if (!gameObject.IsActiveInHierarchy() || gameObject.GetComponentCount() == 0)
        return false;
    // Read before the first call, because the reference may no longer be usable afterwards.
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool found = false;
    // By index, re-reading the count: receivers may add or remove components.
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        if (gameObject.GetComponentClassIDAtIndex(index) != MonoBehaviour::kClassID)
            continue;
        MonoBehaviour* const behaviour = static_cast<MonoBehaviour*>(gameObject.GetComponentPtrAtIndex(index));
        // Without a managed instance there is nothing to call the method on.
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr)
            continue;
        const ScriptingMethod method = behaviour->FindMethodByName(methodName);
        if (method.IsNull())
            continue;
        // Set before the call, so the message counts as delivered whatever the receiver then does.
        found = true;
        behaviour->InvokeMethodOrCoroutineChecked(method, argument);
        // The receiver may have destroyed this game object. Going on would read the component
        // count through a dangling reference.
        if (Object::IDToPointer(gameObjectID) == nullptr)
            return true;
    }
    return found;
}

// An inactive object receives nothing itself, but the walk still goes on to its parent.
bool SendMessageUpwardsFromGameObject(Deroz::GameObject& gameObject, const char* methodName,
                                      const ScriptingObject argument)
{
    bool found = false;
    for (Deroz::GameObject* current = &gameObject; current != nullptr;)
    {
        // The parent is named before the call and found again after it: a
        // receiver may destroy any game object on the way up.
        Deroz::GameObject* const parent = ParentGameObject(*current);
        const int32_t parentID = parent != nullptr ? parent->GetInstanceID() : 0;
        const int32_t currentID = current->GetInstanceID();
        // The operator does not short-circuit, so the message is sent even when an earlier object
        // has already answered.
        found |= SendMessageToGameObject(*current, methodName, argument);
        // Take A under B. If a receiver moves A under D, the walk goes on at D; if it destroys A,
        // the walk goes on at B, provided that B still exists.
        current = LiveGameObject(currentID);
        // The chain from here may have changed: follow the live parent link
        // when the object still exists, else the parent named before.
        current = current != nullptr ? ParentGameObject(*current) : LiveGameObject(parentID);
    }
    return found;
}

// Goes depth first: the object's own components come before its children, and each child's subtree
// is finished before the next child begins.
bool BroadcastMessageFromGameObject(Deroz::GameObject& gameObject, const char* methodName,
                                    const ScriptingObject argument)
{
    const int32_t gameObjectID = gameObject.GetInstanceID();
    bool found = SendMessageToGameObject(gameObject, methodName, argument);
    // The object's own receivers have run by now and may have destroyed it, so its children are
    // read only from a fresh look-up.
    Deroz::GameObject* const self = LiveGameObject(gameObjectID);
    if (self == nullptr)
        return found;
    const Transform* const transform = static_cast<const Transform*>(self->QueryTransform());
    if (transform == nullptr)
        return found;

    // The identifiers are gathered before any child is called, since a receiver could change the
    // child list during the loop. Children added by this object's own receivers are included,
    // those added later by a child's receiver are not.
    dynamic_array<int32_t> children(MemoryLabel::TempAlloc);
    for (size_t index = 0; index < transform->GetChildrenCount(); ++index)
    {
        if (const Transform* const child = transform->GetChild(index))
            children.push_back(child->GetGameObjectPtr() != nullptr ? child->GetGameObjectPtr()->GetInstanceID() : 0);
    }
    for (const int32_t childID : children)
    {
        // Skips children destroyed by an earlier sibling's receiver. One that was only moved
        // elsewhere still gets the message.
        if (Deroz::GameObject* const child = LiveGameObject(childID))
            found |= BroadcastMessageFromGameObject(*child, methodName, argument);
    }
    return found;
}

// The string's buffer is read again for each component, so the caller's string must stay unchanged
// until the call returns. The same holds for the two overloads below.
bool SendMessageToGameObject(Deroz::GameObject& gameObject, const EngineString& methodName,
                             const ScriptingObject argument)
{
    return SendMessageToGameObject(gameObject, methodName.c_str(), argument);
}

bool SendMessageUpwardsFromGameObject(Deroz::GameObject& gameObject, const EngineString& methodName,
                                      const ScriptingObject argument)
{
    return SendMessageUpwardsFromGameObject(gameObject, methodName.c_str(), argument);
}

bool BroadcastMessageFromGameObject(Deroz::GameObject& gameObject, const EngineString& methodName,
                                    const ScriptingObject argument)
{
    return BroadcastMessageFromGameObject(gameObject, methodName.c_str(), argument);
}
