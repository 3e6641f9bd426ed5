/*
 * Finds the components of a game object, its children or its ancestors that fit a managed type,
 * and returns them as one wrapper, an array or the contents of a list. The type is classified once
 * into a ComponentMatcher, and the search functions then apply that matcher to each component they
 * meet. Matches are collected as native pointers and get their managed wrappers only when the
 * answer is built. GetComponentOfManagedTypeFast skips the search for engine classes and uses the
 * general query for the rest.
 */
#include "Runtime/Mono/ComponentQueries.h"

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingLists.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace
{
// Number of matches that fit in the stack buffer of FindComponentsOfManagedType; a query with 17
// matches has to move to allocated memory.
constexpr size_t kFirstMatchReservation = 16;

// Decides which identity of a component is compared: its native class ID, the class of its script,
// or the managed class that may implement an interface.
enum class SearchKind
{
    EngineClass,
    ScriptClass,
    Interface,
};

// What a component must be to match, decided once per query.
struct ComponentMatcher
{
    SearchKind kind;
    ScriptingClass searchClass;
    // Meaningful for EngineClass only; the other kinds carry -1.
    int32_t classID;
    // May be null. Only the interface test uses it, and engine components then match no interface.
    const ScriptingManager* manager;

    bool Matches(const Deroz::Component& component) const
    {
        const int32_t componentClassID = component.GetClassID();
        switch (kind)
        {
        case SearchKind::EngineClass:
            // Derived classes count too, so a search for a base class finds components of the
            // classes below it.
            return Object::IsDerivedFrom(componentClassID, classID);
        case SearchKind::ScriptClass:
        {
            if (componentClassID != kMonoBehaviourClassID)
                return false;
            ScriptingClass const scriptClass = GetScriptBehaviourClass(component);
            // A script component can be without a class, and such a component matches no script
            // search.
            return scriptClass != nullptr && ScriptingClassHasParent(scriptClass, searchClass);
        }
        case SearchKind::Interface:
        {
            // A script is judged by its own class; an engine component has none, so the managed
            // class registered for its class ID is used. Either can be null, which means no match.
            ScriptingClass const managedClass =
                componentClassID == kMonoBehaviourClassID
                    ? GetScriptBehaviourClass(component)
                    : (manager != nullptr ? manager->GetScriptingClassForClassID(componentClassID) : nullptr);
            // The subclass test is used here and not the parent test of the script branch, because
            // an interface does not stand in a class's chain of base classes.
            return managedClass != nullptr && ScriptingClassIsSubclassOf(managedClass, searchClass);
        }
        }
        // Each of the three kinds returns above; this only gives the function a value on every
        // path.
        return false;
    }
};

ComponentMatcher ClassifySearchType(ScriptingClass searchClass)
{
    const ScriptingManager* const manager = GetScriptingManager();
    // Without a manager the ID is -1, so the type falls through to the interface or script kind.
    const int32_t classID = manager != nullptr ? manager->GetClassIDForScriptingClass(searchClass) : -1;
    // The pseudo identifiers of value and collision types name no component class.
    if (classID >= 0 && classID < kScriptingClassIDInt32)
        return ComponentMatcher{SearchKind::EngineClass, searchClass, classID, manager};
    if (searchClass != nullptr && ScriptingClassIsInterface(searchClass))
        return ComponentMatcher{SearchKind::Interface, searchClass, -1, manager};
    // Also the result for a null class, which ScriptingClassIsInterface must not be asked about.
    return ComponentMatcher{SearchKind::ScriptClass, searchClass, -1, manager};
}

// Appends the game object's matching components in stored order; true once
// a single-match query has its match.
bool SearchGameObject(const Deroz::GameObject& gameObject, const ComponentMatcher& matcher, const bool single,
                      dynamic_array<Deroz::Component*>& matches)
{
    // Looks at the components only and not at the active state of the object; that is left to the
    // callers.
    for (int index = 0; index < gameObject.GetComponentCount(); ++index)
    {
        Deroz::Component* const component = gameObject.GetComponentPtrAtIndex(index);
        if (component == nullptr || !matcher.Matches(*component))
            continue;
        matches.push_back(component);
        if (single)
            return true;
    }
    return false;
}

// Null when the object has no transform, which ends the walk in both directions.
const Transform* TransformOf(const Deroz::GameObject& gameObject)
{
    const Deroz::Component* const transform = gameObject.QueryTransform();
    return static_cast<const Transform*>(transform);
}

// The object whatever its active state, then depth first each child whose own
// active flag is set (or every child with includeInactive).
bool SearchChildren(const Deroz::GameObject& gameObject, const ComponentMatcher& matcher, const ComponentQuery& query,
                    dynamic_array<Deroz::Component*>& matches)
{
    // The object comes before its children, so a single query prefers a match on the object
    // itself.
    if (SearchGameObject(gameObject, matcher, query.single, matches))
        return true;
    const Transform* const transform = TransformOf(gameObject);
    if (transform == nullptr)
        return false;
    for (size_t index = 0; index < transform->GetChildrenCount(); ++index)
    {
        const Transform* const childTransform = transform->GetChild(index);
        const Deroz::GameObject* const child = childTransform != nullptr ? childTransform->GetGameObjectPtr() : nullptr;
        // An inactive child is left out together with everything below it. With root, inactive A
        // and active B under A, B is not visited unless includeInactive is set. SearchParents
        // differs: there an inactive object does not stop the walk.
        if (child == nullptr || (!child->IsActive() && !query.includeInactive))
            continue;
        // True only in a single query, where it ends the recursion at all levels; otherwise the
        // loop goes on to the next sibling.
        if (SearchChildren(*child, matcher, query, matches))
            return true;
    }
    return false;
}

// The object and each ancestor up to the root; objects not active in the
// hierarchy are skipped (unless includeInactive) but the walk goes on.
void SearchParents(const Deroz::GameObject& gameObject, const ComponentMatcher& matcher, const ComponentQuery& query,
                   dynamic_array<Deroz::Component*>& matches)
{
    for (const Deroz::GameObject* current = &gameObject; current != nullptr;)
    {
        // The return is taken only in a single query with a match, since SearchGameObject gives
        // false in all other cases. Here the state in the whole hierarchy counts, not the object's
        // own flag as for children.
        if ((current->IsActiveInHierarchy() || query.includeInactive) &&
            SearchGameObject(*current, matcher, query.single, matches))
            return;
        const Transform* const transform = TransformOf(*current);
        const Transform* const parent = transform != nullptr ? transform->GetParent() : nullptr;
        current = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    }
}

ScriptingClass ResultElementClass(const ComponentQuery& query, ScriptingClass searchClass)
{
    // A typed array has the searched class as its element type; otherwise the elements are
    // declared as the base component class.
    if (query.typedArray)
        return searchClass;
    return GetCoreScriptingClasses().component;
}

ScriptingArray NewWrapperArray(ScriptingClass elementClass, const size_t length)
{
    if (elementClass == nullptr)
    {
        ErrorString("The managed Component class is missing; a component query cannot make its result array");
        return nullptr;
    }
    return ScriptingArrayNew(elementClass, sizeof(ScriptingObject), length);
}

// Stores the matches in the list, replacing its backing array only when it is
// too short.
void FillList(ScriptingObject list, const dynamic_array<Deroz::Component*>& matches, ScriptingClass elementClass)
{
    // The first function makes a backing array of the length asked for, the second gives the
    // wrapper for one index. Both hold references to locals and parameters, so they are valid only
    // during this call.
    ScriptingListFill(
        list, matches.size(), [&](const size_t length) { return NewWrapperArray(elementClass, length); },
        [&](const size_t index) { return GetOrCreateScriptingWrapper(matches[index]); });
}
} // namespace

ScriptingObject FindComponentsOfManagedType(const ComponentQuery& query)
{
    if (query.searchType == nullptr)
        RaiseArgumentException("%s", "Type cannot be null.");
    ScriptingClass const searchClass = ScriptingClassFromSystemType(query.searchType);
    const ComponentMatcher matcher = ClassifySearchType(searchClass);

    // The first matches fill a buffer on the stack; more copy out of it.
    Deroz::Component* firstMatches[kFirstMatchReservation];
    // Declared after the buffer it borrows, so it is destroyed first and never refers to a buffer
    // that is gone.
    dynamic_array<Deroz::Component*> matches(MemoryLabel::TempAlloc);
    matches.assign_external(firstMatches, firstMatches + kFirstMatchReservation);
    // Makes the array start with no matches, as the borrowed buffer holds uninitialised pointers.
    matches.clear();
    // Without a game object nothing is searched and the answer is the empty one: null for a single
    // query, otherwise an empty array or list.
    if (query.gameObject != nullptr)
    {
        // The direction matters only for a recursive query; a plain one looks at this object
        // alone, active or not.
        if (!query.recursive)
            SearchGameObject(*query.gameObject, matcher, query.single, matches);
        else if (query.direction == kComponentQueryParents)
            SearchParents(*query.gameObject, matcher, query, matches);
        else
            SearchChildren(*query.gameObject, matcher, query, matches);
    }

    // Comes before the list and array forms, so a single query ignores resultList and typedArray.
    if (query.single)
        return matches.empty() ? nullptr : GetOrCreateScriptingWrapper(matches[0]);

    ScriptingClass const elementClass = ResultElementClass(query, searchClass);
    if (query.resultList != nullptr)
    {
        FillList(query.resultList, matches, elementClass);
        // The answer is in the caller's list, so null here does not mean that nothing was found.
        return nullptr;
    }
    // No matches still give an array, of length 0. Null comes back only when it cannot be made.
    ScriptingArray const array = NewWrapperArray(elementClass, matches.size());
    if (array == nullptr)
        return nullptr;
    for (size_t index = 0; index < matches.size(); ++index)
        ScriptingArraySetRef(array, static_cast<intptr_t>(index), GetOrCreateScriptingWrapper(matches[index]));
    // A managed array is itself an object, so the caller can cast the result back to the array
    // type.
    return reinterpret_cast<ScriptingObject>(array);
}

ScriptingObject GetComponentOfManagedTypeFast(Deroz::GameObject& gameObject, ScriptingSystemType searchType)
{
    ScriptingClass const searchClass = ScriptingClassFromSystemType(searchType);
    if (searchClass != nullptr)
    {
        const ComponentMatcher matcher = ClassifySearchType(searchClass);
        // Only an engine class has a class ID that QueryComponent can look up directly. Script
        // classes and interfaces need the matcher, so they go on to the general query, as does a
        // type that gives no class.
        if (matcher.kind == SearchKind::EngineClass)
            return GetOrCreateScriptingWrapper(gameObject.QueryComponent(matcher.classID));
    }
    // The fields are given by position, so a change in the order of ComponentQuery's members must
    // be repeated here.
    const ComponentQuery query{&gameObject, searchType, nullptr, false, true, true, kComponentQueryChildren, true};
    return FindComponentsOfManagedType(query);
}
