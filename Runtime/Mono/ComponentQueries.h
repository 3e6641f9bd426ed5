#pragma once

#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

namespace Deroz
{
class GameObject;
}

// Component look-ups by managed type (GetComponent, GetComponentInChildren,
// GetComponentInParent and their plural forms). Main thread; called from
// internal calls, whose callers raise for a destroyed game object first.

enum ComponentQueryDirection : int32_t
{
    kComponentQueryChildren = 0,
    kComponentQueryParents = 1,
};

struct ComponentQuery
{
    Deroz::GameObject* gameObject;
    ScriptingSystemType searchType;
    // A managed generic list to fill, or null.
    ScriptingObject resultList;
    // Walk the children or the parents (direction) instead of the object alone.
    bool recursive;
    // Stop at the first match and answer it.
    bool single;
    bool includeInactive;
    int32_t direction;
    // A returned array has the search type as its element class, else Component.
    bool typedArray;
};

// The match's wrapper (single), a new managed array (no list), or null after
// filling the list: its backing array is reused when long enough (the slots
// after the matches set to null), its count set and its version raised.
// A null search type raises System.ArgumentException "Type cannot be null.".
ScriptingObject FindComponentsOfManagedType(const ComponentQuery& query);
// GetComponent of one game object, the engine-class case without the query.
ScriptingObject GetComponentOfManagedTypeFast(Deroz::GameObject& gameObject, ScriptingSystemType searchType);
