/*
 * Destroys an object at once, after checking that it may go. DestroyObjectWithChecks picks a route
 * by class: a component is tested and cut from its game object, a game object is tested and passed
 * to DestroyGameObjectHierarchy, an asset bundle is refused, and other objects are deleted
 * directly. The hierarchy teardown has phases whose order matters: deactivate, mark, leave the
 * parent, collect into a batch, commit. Callbacks in the early phases can delete the very object
 * being worked on, so its instance ID is taken beforehand and looked up again after them.
 */
#include "Runtime/Player/Objects/DestroyObjectWithChecks.h"

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectHooks.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/ComponentClassIDs.h"
#include "Runtime/Player/Components/ComponentRequirement.h"
#include "Runtime/Player/Components/ScriptComponentHooks.h"
#include "Runtime/Player/GarbageCollector/BatchDelete.h"

namespace
{

constexpr const char* kDestroyedMultipleTimes =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
constexpr const char* kGameObjectBeingActivated =
    "Cannot destroy GameObject while it is being activated or deactivated.";

// The result may be null, and the callers here test it before following it.
Transform* TransformOf(const Deroz::GameObject& gameObject)
{
    return static_cast<Transform*>(gameObject.QueryTransform());
}

// Gives null when the hook is not installed, which callers treat as an unknown script class.
ManagedClass* ScriptClassOf(const Object& behaviour)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    return hooks.behaviourScriptClass != nullptr ? hooks.behaviourScriptClass(behaviour) : nullptr;
}

bool IsScriptBehaviour(const Object& object)
{
    return object.IsDerivedFromClass(ClassIDs::kMonoBehaviour);
}

// A script behaviour shows as its script class's name, anything else as its class.
TempString ComponentDisplayName(const Deroz::Component& component)
{
    if (!IsScriptBehaviour(component))
        return TempString(component.GetClassName());
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    ManagedClass* klass = ScriptClassOf(component);
    // A class Door gives "Door (Script)"; with an unknown class or no className hook only "
    // (Script)" remains.
    const char* name = klass != nullptr && hooks.className != nullptr ? hooks.className(klass) : nullptr;
    TempString display(name != nullptr ? name : "");
    display += " (Script)";
    return display;
}

// Compares addresses and never reads the object, so it may be asked about one that has already
// been deleted. The ID must have been fetched while the object was certainly alive.
bool IsAlive(const Object& object, const int32_t instanceID)
{
    return Object::IDToPointer(instanceID) == &object;
}

void DestroyComponentWithChecks(Deroz::Component& component, const bool skipDependencyCheck)
{
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    // Asked before the game object is looked at, so a script behaviour whose destruction has begun
    // is refused even when it is attached to nothing.
    if (IsScriptBehaviour(component) && hooks.behaviourDestructionStarted != nullptr &&
        hooks.behaviourDestructionStarted(component))
    {
        ErrorString(kDestroyedMultipleTimes);
        return;
    }

    Deroz::GameObject* gameObject = component.GetGameObjectPtr();
    // A detached component has no component list to leave and no activation to disturb, so it
    // skips the remaining refusals, the one for physics and animation callbacks included.
    if (gameObject == nullptr)
    {
        component.WillDestroyComponent();
        DestroyObjectNow(&component);
        return;
    }
    if (IsImmediateDestroyForbidden())
    {
        ErrorStringObject("Destroying components immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          component.GetInstanceID());
        return;
    }
    ErrorAndReturnIf(gameObject->IsDestroying(), kDestroyedMultipleTimes);
    if (gameObject->IsActivating())
    {
        ErrorStringObject("Cannot destroy Component while GameObject is being activated or deactivated.",
                          gameObject->GetInstanceID());
        return;
    }
    EngineString error;
    // Skipping the check also skips the Transform refusal inside CanRemoveComponent, so a caller
    // that passes true answers for that itself.
    if (!skipDependencyCheck && !CanRemoveComponent(component, &error))
    {
        ErrorStringObject(error.c_str(), component.GetInstanceID());
        return;
    }
    // CanRemoveComponent compares the class ID with Transform exactly, so a RectTransform gets
    // past it and is caught here, whether or not the dependency check ran.
    if (component.IsDerivedFromClass(ClassIDs::kRectTransform))
    {
        ErrorStringObject(FormatString("Can't destroy RectTransform component of '%s'. If you want to destroy the game "
                                       "object, please call 'Destroy' on the game object instead. Destroying the "
                                       "RectTransform component is not allowed.",
                                       gameObject->GetName()),
                          component.GetInstanceID());
        return;
    }

    // The callbacks below may destroy the component themselves.
    const int32_t instanceID = component.GetInstanceID();
    if (gameObject->IsActiveInHierarchy())
    {
        component.Deactivate(Deroz::kDeactivateRemovingComponent);
        if (!IsAlive(component, instanceID))
            return;
    }
    component.WillDestroyComponent();
    if (!IsAlive(component, instanceID))
        return;

    // Fetched again because the callbacks may have moved the component off its game object. An
    // index of -1 covers both no game object and a component absent from the list; the deletion
    // below happens in either case.
    gameObject = component.GetGameObjectPtr();
    const int index = gameObject != nullptr ? gameObject->GetComponentIndex(&component) : -1;
    if (index < 0)
        ErrorString("Component Removing internal failure");
    else
        gameObject->RemoveComponentAtIndex(index);
    // Comes after the removal, so the game object's list does not hold a pointer to a deleted
    // component.
    DestroyObjectNow(&component);
}

void DestroyGameObjectWithChecks(Deroz::GameObject& gameObject)
{
    if (IsImmediateDestroyForbidden())
    {
        ErrorStringObject("Destroying GameObjects immediately is not permitted during physics trigger/contact, "
                          "animation event callbacks or OnValidate. You must use Destroy instead.",
                          gameObject.GetInstanceID());
        return;
    }
    ErrorAndReturnIf(gameObject.IsDestroying(), kDestroyedMultipleTimes);
    const Transform* transform = TransformOf(gameObject);
    const Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    const Deroz::GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    // The teardown takes this transform out of its parent, so a direct parent in the middle of
    // activation blocks it just as the object's own activation does. Ancestors further up are not
    // consulted.
    if (gameObject.IsActivating() || (parentObject != nullptr && parentObject->IsActivating()))
    {
        ErrorStringObject(kGameObjectBeingActivated, gameObject.GetInstanceID());
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}

// Flags every game object of the hierarchy as being destroyed and tells its
// components; counts the objects to delete.
void MarkHierarchyForDestruction(Deroz::GameObject& gameObject, uint32_t& counter)
{
    if (gameObject.IsActivating())
    {
        ErrorStringObject(kGameObjectBeingActivated, gameObject.GetInstanceID());
        return;
    }
    gameObject.WillDestroyGameObject();
    // One for the game object plus its components, so an object with three components adds 4. The
    // total is the size asked for when the batch is reserved.
    counter += static_cast<uint32_t>(gameObject.GetComponentCount()) + 1;

    const Transform* transform = TransformOf(gameObject);
    // The child count is read again on each pass, so a list that shrinks while children are marked
    // is not read past its end.
    for (size_t i = 0; transform != nullptr && i < transform->GetChildrenCount(); ++i)
    {
        const Transform* child = transform->GetChild(i);
        if (child != nullptr && child->GetGameObjectPtr() != nullptr)
            MarkHierarchyForDestruction(child->GetGameObject(), counter);
    }
}

void AddToDestroyBatch(Object* object, BatchDelete& batch)
{
    // The tie to the file is cut before the object enters the batch, because a commit may delete
    // it and its instance ID is needed here.
    if (object->IsPersistent())
    {
        const ObjectPersistenceHooks& hooks = GetObjectPersistenceHooks();
        if (hooks.makeObjectUnpersistent != nullptr)
            hooks.makeObjectUnpersistent(object->GetInstanceID(), UnpersistMode::DestroyFromFile);
    }
    // The reserved size is only an estimate: a callback may have added components since the count.
    // A full batch is committed and replaced through the reference, so the caller always holds the
    // batch that still awaits its commit.
    if (batch.IsFull())
    {
        BatchDelete::Commit(batch);
        batch = BatchDelete::Reserve(BatchDelete::kMaxObjectsPerBatch);
    }
    batch.Add(object);
}

// Children before their parents, components before their game object. A game
// object being activated is kept with its subtree (which the marking skipped
// too) and becomes a root, so that it does not point at a destroyed parent.
void CollectHierarchyForDestruction(Deroz::GameObject& gameObject, BatchDelete& batch)
{
    Transform* transform = TransformOf(gameObject);
    if (gameObject.IsActivating())
    {
        if (transform != nullptr)
            transform->DetachAsRoot();
        ErrorStringObject(kGameObjectBeingActivated, gameObject.GetInstanceID());
        return;
    }

    if (transform != nullptr && transform->GetChildrenCount() > 0)
    {
        // Copied: keeping a child detaches it from this list.
        dynamic_array<Transform*> children(MemoryLabel::TempAlloc);
        for (size_t i = 0; i < transform->GetChildrenCount(); ++i)
            children.push_back(transform->GetChild(i));
        for (Transform* child : children)
        {
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                CollectHierarchyForDestruction(child->GetGameObject(), batch);
        }
    }

    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Deroz::Component* component = gameObject.GetComponentPtrAtIndex(i))
            AddToDestroyBatch(component, batch);
    }
    // Added after its components, so a commit forced by a full batch cannot delete the game object
    // while its component list is still being read.
    AddToDestroyBatch(&gameObject, batch);
}

} // namespace

// The class tests accept derived classes too, so any component type takes the first route. The
// flag matters only there; the other routes ignore it.
void DestroyObjectWithChecks(Object* object, const bool skipDependencyCheck)
{
    // Lets a caller pass the result of an ID lookup straight in, even when the object is already
    // gone.
    if (object == nullptr)
        return;
    if (object->IsDerivedFromClass(ClassIDs::kComponent))
    {
        DestroyComponentWithChecks(*static_cast<Deroz::Component*>(object), skipDependencyCheck);
        return;
    }
    if (object->IsDerivedFromClass(ClassIDs::kGameObject))
    {
        DestroyGameObjectWithChecks(*static_cast<Deroz::GameObject*>(object));
        return;
    }
    if (object->IsDerivedFromClass(ClassIDs::kAssetBundle))
    {
        ErrorStringObject("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy "
                          "an AssetBundle.",
                          object->GetInstanceID());
        return;
    }
    DestroyObjectNow(object);
}

bool CanRemoveComponent(const Deroz::Component& component, EngineString* error)
{
    const Deroz::GameObject* gameObject = component.GetGameObjectPtr();
    // Fails without a message: the error text stays as the caller passed it.
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) < 0)
        return false;

    const int32_t classID = component.GetClassID();
    if (classID == ClassIDs::kTransform)
    {
        if (error != nullptr)
            error->assign(FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game "
                                       "object, please call 'Destroy' on the game object instead. Destroying the "
                                       "transform component is not allowed.",
                                       gameObject->GetName()));
        return false;
    }

    const bool isScript = IsScriptBehaviour(component);
    ManagedClass* scriptClass = isScript ? ScriptClassOf(component) : nullptr;
    TempString dependents;
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        const int32_t otherClassID = gameObject->GetComponentClassIDAtIndex(i);
        const Deroz::Component* other = gameObject->GetComponentPtrAtIndex(i);
        // The required class must equal classID exactly. The break names a dependent component
        // once even if its list repeats the class, though two dependents of the same class both
        // appear in the text.
        for (const int32_t required : GetRequiredComponentClasses(otherClassID))
        {
            if (required != classID)
                continue;
            if (!dependents.empty())
                dependents += ", ";
            dependents += Object::ClassIDToString(otherClassID);
            break;
        }
        // Scripts are of one kind only when they share a script class; other components are
        // compared by class ID. A script of unknown class counts nothing, not even itself, so a
        // single dependent is enough to block it.
        if (other != nullptr && IsScriptBehaviour(*other))
            sameKind += isScript && scriptClass != nullptr && ScriptClassOf(*other) == scriptClass ? 1 : 0;
        else
            sameKind += otherClassID == classID ? 1 : 0;
    }

    // The count includes the component itself. With one B and an A that requires B, sameKind is 1
    // and the removal is refused; with a second B it is 2, and one may go because A still has the
    // other.
    if (!dependents.empty() && sameKind < 2)
    {
        if (error != nullptr)
            error->assign(FormatString("Can't remove %s because %s depends on it",
                                       ComponentDisplayName(component).c_str(), dependents.c_str()));
        return false;
    }
    if (error != nullptr)
        error->clear();
    return true;
}

void DestroyGameObjectHierarchy(Deroz::GameObject& gameObject)
{
    const int32_t instanceID = gameObject.GetInstanceID();
    gameObject.Deactivate(Deroz::kDeactivateDestroying);
    if (!IsAlive(gameObject, instanceID))
        return;

    uint32_t counter = 0;
    MarkHierarchyForDestruction(gameObject, counter);
    if (!IsAlive(gameObject, instanceID))
        return;

    // Leaves the parent before anything is deleted, so the parent's child list does not keep a
    // transform that is about to go.
    if (Transform* transform = TransformOf(gameObject))
        transform->RemoveFromParent(true);
    // Each marked game object adds at least 1, so zero means that marking stopped at the root
    // because it was being activated.
    if (counter == 0)
        return;

    BatchDelete batch = BatchDelete::Reserve(counter);
    CollectHierarchyForDestruction(gameObject, batch);
    // Earlier batches may have been committed while collecting; this deletes what the last one
    // holds.
    BatchDelete::Commit(batch);
}
