#pragma once

#include <cstddef>
#include <cstdint>

// The built-in relations between component classes: which classes a class
// requires on its game object, which it may not stand beside, and which may
// stand more than once on one game object. Lists are sorted ascending without
// duplicates. The table is filled on the first query, from the class registry
// as it is then (derived classes inherit the rows of their bases), so it must
// not be queried before every class is registered. Main thread only.

struct ComponentClassList
{
    const int32_t* data;
    size_t size;

    const int32_t* begin() const { return data; }
    const int32_t* end() const { return data + size; }
    bool empty() const { return size == 0; }
};

// Adds required (conflicting) to the list of klass and of every registered
// class deriving from it. RegisterConflictingComponent ignores an ID of -1.
void RegisterRequiredComponent(int32_t klass, int32_t required);
void RegisterConflictingComponent(int32_t klass, int32_t conflicting);
void RegisterAllowsMultipleComponentInclusion(int32_t klass);

// An unknown class gets an empty list. The views stay valid until the table changes.
ComponentClassList GetRequiredComponentClasses(int32_t classID);
ComponentClassList GetConflictingComponentClasses(int32_t classID);
// Exact classes: a derived class does not inherit the permission.
bool AllowsMultipleComponentInclusion(int32_t classID);

// Empties the table and fills it with the built-in relations.
void BuildComponentRequirementMap();

// The containers' init and cleanup steps; the cleanup also forgets the fill,
// so that the next query fills the table again.
void CreateComponentRequirementMap(void* userData);
void DestroyComponentRequirementMap(void* userData);
void RegisterComponentRequirementInitCleanup();
