/*
 * Looks up components, tagged game objects and the main camera, builds names and paths for
 * display, turns tag names into numbers and broadcasts messages. The searches walk a game object's
 * component list, its transform's children or parents, or the shared list of tagged game objects.
 * Script classes are reached through the hooks from GetScriptComponentHooks, and each hook is
 * tested for null before it is called. The one piece of state is the tag lookup pointer.
 */
#include "Runtime/Player/Objects/ObjectQueries.h"

#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Names/TagManager.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/ComponentClassIDs.h"
#include "Runtime/Player/Components/ScriptComponentHooks.h"

namespace
{
// The tag table of the current context's tag manager.
int32_t TagManagerLookup(const char* const name)
{
    const TagManager* const tags = GetTagManager();
    return tags != nullptr ? tags->StringToTag(name) : -1;
}

// Never null, because SetTagNameLookup replaces null with the default; TagNameToNumber therefore
// calls it without a test.
TagNameLookup gTagNameLookup = &TagManagerLookup;

Transform* GameObjectTransform(const Deroz::GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.QueryTransform());
}

// The userData must be the dynamic_array of IDs that was handed to VisitLoadedObjects, as the cast
// is not checked. IDs are stored because a pointer could go stale while messages are being
// delivered.
void AppendGameObjectID(Object* object, void* userData)
{
    if (object->IsDerivedFromClass(ClassIDs::kGameObject))
        static_cast<dynamic_array<int32_t>*>(userData)->push_back(object->GetInstanceID());
}

bool ScriptClassMatches(ManagedClass* klass, ManagedClass* base)
{
    // Two unknown classes must not match, which the comparison below would report for a pair of
    // nulls.
    if (klass == nullptr || base == nullptr)
        return false;
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    // Without the subclass hook only the identical class matches.
    return klass == base || (hooks.classIsSubclassOf != nullptr && hooks.classIsSubclassOf(klass, base));
}

void AppendComponentsInChildren(const Deroz::GameObject& gameObject, const bool includeInactive, const int32_t classID,
                                dynamic_array<Deroz::Component*>& out)
{
    // The test covers this game object's own components only. The walk goes on to the children
    // either way, and each of them is tested for itself.
    if (includeInactive || gameObject.IsActiveInHierarchy())
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Deroz::Component* component = gameObject.GetComponentPtrAtIndex(i);
            // Derived classes count, so asking for a base class collects its subclasses as well.
            if (component != nullptr && Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), classID))
                out.push_back(component);
        }
    }
    const Transform* transform = GameObjectTransform(gameObject);
    for (size_t i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
    {
        const Transform* child = transform->GetChild(i);
        // A child without a game object is passed over together with everything below it.
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            AppendComponentsInChildren(child->GetGameObject(), includeInactive, classID, out);
    }
}

// The script class's full name: "Namespace.Name", or the name alone.
EngineString ScriptFullClassName(const Object& behaviour)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    ManagedClass* klass = hooks.behaviourScriptClass != nullptr ? hooks.behaviourScriptClass(behaviour) : nullptr;
    // The empty text makes ObjectToString show the type as a bare pair of brackets: "name ()".
    if (klass == nullptr)
        return EngineString();
    const char* name = hooks.className != nullptr ? hooks.className(klass) : nullptr;
    const char* nameSpace = hooks.classNamespace != nullptr ? hooks.classNamespace(klass) : nullptr;
    EngineString text;
    // A class Door in namespace Game gives "Game.Door"; with a null or empty namespace there is no
    // leading dot.
    if (nameSpace != nullptr && nameSpace[0] != '\0')
    {
        text.append(nameSpace);
        text.append(".");
    }
    text.append(name != nullptr ? name : "");
    return text;
}

} // namespace

Object* AsMonoBehaviour(Object* object)
{
    return object != nullptr && object->IsDerivedFromClass(ClassIDs::kMonoBehaviour) ? object : nullptr;
}

void SendMessageToEveryone(const MessageDefinition& message, const MessageArgument& argument)
{
    dynamic_array<int32_t> gameObjects(MemoryLabel::TempAlloc);
    // The list is complete before the first message goes out, so game objects created by a
    // receiver are not reached by this broadcast.
    Object::VisitLoadedObjects(&AppendGameObjectID, &gameObjects);
    // Each is looked up again: an earlier receiver may have destroyed or
    // deactivated it.
    for (const int32_t instanceID : gameObjects)
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr)
            continue;
        // The cast has no class test of its own; it relies on AppendGameObjectID having stored the
        // IDs of game objects only.
        Deroz::GameObject* gameObject = static_cast<Deroz::GameObject*>(object);
        if (gameObject->IsActiveInHierarchy())
            gameObject->SendNativeMessage(message, argument);
    }
}

void FindGameObjectsWithTag(const uint16_t tag, dynamic_array<Deroz::GameObject*>& out)
{
    // An empty list's first() is null, not its end.
    GameObjectActiveLists* lists = GetGameObjectActiveLists();
    if (lists == nullptr || lists->tagged.empty())
        return;
    for (ListNode<Deroz::GameObject>* node = lists->tagged.first(); node != lists->tagged.end(); node = node->GetNext())
    {
        if (node->GetOwner()->GetTag() == tag)
            out.push_back(node->GetOwner());
    }
}

Deroz::Component* FindMainCamera()
{
    GameObjectActiveLists* lists = GetGameObjectActiveLists();
    // The camera is cast to Behaviour further down, which holds only if the Camera class derives
    // from it. The class table is asked first, and the answer is null if it does not.
    if (lists == nullptr || lists->tagged.empty() || !Object::IsDerivedFrom(ClassIDs::kCamera, ClassIDs::kBehaviour))
        return nullptr;
    for (ListNode<Deroz::GameObject>* node = lists->tagged.first(); node != lists->tagged.end(); node = node->GetNext())
    {
        const Deroz::GameObject* gameObject = node->GetOwner();
        if (gameObject->GetTag() != kMainCameraTag)
            continue;
        Deroz::Component* camera = gameObject->QueryComponentExactClass(ClassIDs::kCamera);
        // A tagged object whose camera is missing or disabled does not end the search. If the
        // first has a disabled camera and the second an enabled one, the second's is returned.
        if (camera != nullptr && static_cast<const Behaviour*>(camera)->GetEnabled())
            return camera;
    }
    return nullptr;
}

Deroz::Component* FindComponentByClassOrScript(const Deroz::GameObject& gameObject, const int32_t classID,
                                               Object* monoScript)
{
    // Here monoScript plays no part and may be null.
    if (classID != ClassIDs::kMonoBehaviour)
        return gameObject.QueryComponent(classID);
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    // Both hooks are needed, one for the script's class and one for the class of each instance;
    // lacking either, nothing can match.
    if (monoScript == nullptr || hooks.monoScriptClass == nullptr || hooks.behaviourInstanceClass == nullptr)
        return nullptr;
    // If this comes back null, ScriptClassMatches refuses each component and the search ends with
    // null.
    ManagedClass* scriptClass = hooks.monoScriptClass(*monoScript);
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Deroz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr || !Object::IsDerivedFrom(gameObject.GetComponentClassIDAtIndex(i), classID))
            continue;
        if (ScriptClassMatches(hooks.behaviourInstanceClass(*component), scriptClass))
            return component;
    }
    return nullptr;
}

void GetComponentsInChildren(const Deroz::GameObject& gameObject, const bool includeInactive, const int32_t classID,
                             dynamic_array<Deroz::Component*>& out)
{
    AppendComponentsInChildren(gameObject, includeInactive, classID, out);
}

Deroz::Component* FindComponentInParents(const Deroz::GameObject& gameObject, const int32_t classID)
{
    // Starts at the object's own transform, so a component on the object itself wins over one on
    // an ancestor. The walk needs a transform: without one the result is null.
    for (const Transform* transform = GameObjectTransform(gameObject); transform != nullptr;
         transform = transform->GetParent())
    {
        const Deroz::GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        if (Deroz::Component* component = owner->QueryComponentExactClass(classID))
            return component;
    }
    return nullptr;
}

EngineString ObjectToString(const Object* object)
{
    if (object == nullptr)
        return EngineString("null");
    EngineString type;
    // The class ID is compared exactly, so a class that merely derives from MonoBehaviour takes
    // the other branch and shows its engine class name.
    if (object->GetClassID() == ClassIDs::kMonoBehaviour)
        type = ScriptFullClassName(*object);
    else
        type = EngineString(FormatString("DerozEngine.%s", object->GetClassName()));
    return EngineString(FormatString("%s (%s)", object->GetName(), type.c_str()));
}

TempString GetTransformPath(const Object* object)
{
    const Deroz::GameObject* gameObject = nullptr;
    if (object != nullptr && object->IsDerivedFromClass(ClassIDs::kGameObject))
        gameObject = static_cast<const Deroz::GameObject*>(object);
    else if (object != nullptr && object->IsDerivedFromClass(ClassIDs::kComponent))
        gameObject = static_cast<const Deroz::Component*>(object)->GetGameObjectPtr();
    // A null object, a detached component and an object of another class all arrive here with no
    // game object, and end in the same empty path.
    const Transform* transform = gameObject != nullptr ? GameObjectTransform(*gameObject) : nullptr;
    if (transform == nullptr)
        return TempString();
    return TempString(transform->GetPath(nullptr));
}

TempString GetSceneHierarchyPathText(const Object* object)
{
    const TempString path = GetTransformPath(object);
    // Returns nothing at all for an empty path, so a log line does not show a pair of empty
    // quotes.
    if (path.empty())
        return TempString();
    TempString text("Scene hierarchy path \"");
    text.append(path);
    text.append("\"");
    return text;
}

// Only the pointer is kept, so the function must stay callable until another is installed.
void SetTagNameLookup(const TagNameLookup lookup)
{
    gTagNameLookup = lookup != nullptr ? lookup : &TagManagerLookup;
}

int32_t TagNameToNumber(const char* name)
{
    return name != nullptr ? gTagNameLookup(name) : -1;
}

int32_t ScriptingStringToTag(const char* name, EngineString* error)
{
    if (name == nullptr)
    {
        if (error != nullptr)
            error->assign("Tag: tag name is null.");
        return -1;
    }
    const int32_t tag = TagNameToNumber(name);
    // Any number from 0 up is a tag. On success the error text is left as it was, so callers
    // should go by the returned number and not by the text.
    if (tag < 0 && error != nullptr)
        error->assign(FormatString("Tag: %s is not defined.", name));
    return tag;
}
