/*
 * Stores the relations as sorted ID lists in one table created on demand. Registering a required
 * or conflicting class copies the relation to the classes derived from it at that moment, so a
 * query is a plain lookup that never walks the class hierarchy. Queries go through GetFilledMap,
 * which runs the built-in fill if it has not run yet, while registrations use GetMap and leave the
 * fill alone. The fill clears the lists first, so relations registered before the first query do
 * not survive it.
 */
#include "Runtime/Player/Components/ComponentRequirement.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Objects/BaseObject/Object.h"

namespace
{

using ClassIDList = std::vector<int32_t, STLLabelAllocator<int32_t, MemoryLabel::Resource>>;
using ClassIDListMap = std::map<int32_t, ClassIDList, std::less<int32_t>,
                                STLLabelAllocator<std::pair<const int32_t, ClassIDList>, MemoryLabel::Resource>>;

struct ComponentRequirementMap
{
    ClassIDListMap required;
    ClassIDListMap conflicting;
    // Sorted.
    ClassIDList allowsMultiple;
};

ComponentRequirementMap* gRequirementMap = nullptr;
// Separate from the pointer, because the init pass and early registrations create the table
// without filling it.
bool gRequirementMapFilled = false;

// Keeps the list ascending and free of duplicates: 33 put into {4, 50} lands before 50, and a
// second 33 changes nothing.
void InsertSorted(ClassIDList& list, const int32_t classID)
{
    const auto at = std::lower_bound(list.begin(), list.end(), classID);
    if (at == list.end() || *at != classID)
        list.insert(at, classID);
}

// Maps are created on demand so that a query before the init pass still works.
ComponentRequirementMap& GetMap()
{
    if (gRequirementMap == nullptr)
        CreateComponentRequirementMap(nullptr);
    return *gRequirementMap;
}

ComponentRequirementMap& GetFilledMap()
{
    ComponentRequirementMap& map = GetMap();
    if (!gRequirementMapFilled)
        BuildComponentRequirementMap();
    return map;
}

void RegisterRelation(ClassIDListMap& map, const int32_t klass, const int32_t related)
{
    dynamic_array<int32_t> derived(MemoryLabel::TempAlloc);
    Object::FindAllDerivedClasses(klass, derived, false);
    for (const int32_t classID : derived)
        InsertSorted(map[classID], related);
    // The class gets its own row here; should the derived list name it as well, InsertSorted drops
    // the repeat.
    InsertSorted(map[klass], related);
}

ComponentClassList ListOf(ClassIDListMap& map, const int32_t classID)
{
    // Indexing adds an empty list for an unknown class; map nodes stay in place, so views handed
    // out earlier remain valid.
    const ClassIDList& list = map[classID];
    return ComponentClassList{list.data(), list.size()};
}

void RequireAll(std::initializer_list<int32_t> classes, std::initializer_list<int32_t> required)
{
    for (const int32_t klass : classes)
    {
        for (const int32_t requirement : required)
            RegisterRequiredComponent(klass, requirement);
    }
}

void ConflictAll(std::initializer_list<int32_t> classes, std::initializer_list<int32_t> conflicting)
{
    for (const int32_t klass : classes)
    {
        for (const int32_t conflict : conflicting)
            RegisterConflictingComponent(klass, conflict);
    }
}

} // namespace

void RegisterRequiredComponent(const int32_t klass, const int32_t required)
{
    RegisterRelation(GetMap().required, klass, required);
}

void RegisterConflictingComponent(const int32_t klass, const int32_t conflicting)
{
    if (klass == -1 || conflicting == -1)
        return;
    RegisterRelation(GetMap().conflicting, klass, conflicting);
}

void RegisterAllowsMultipleComponentInclusion(const int32_t klass)
{
    InsertSorted(GetMap().allowsMultiple, klass);
}

ComponentClassList GetRequiredComponentClasses(const int32_t classID)
{
    return ListOf(GetFilledMap().required, classID);
}

ComponentClassList GetConflictingComponentClasses(const int32_t classID)
{
    return ListOf(GetFilledMap().conflicting, classID);
}

bool AllowsMultipleComponentInclusion(const int32_t classID)
{
    const ClassIDList& list = GetFilledMap().allowsMultiple;
    return std::binary_search(list.begin(), list.end(), classID);
}

// Bare numbers are classes of the full engine that this build does not
// register; their rows wait for a class with that ID.
void BuildComponentRequirementMap()
{
    ComponentRequirementMap& map = GetMap();
    // Set before the rows go in, so a query made during the fill would read the partial table
    // instead of starting the fill again.
    gRequirementMapFilled = true;
    map.required.clear();
    map.conflicting.clear();
    map.allowsMultiple.clear();

    constexpr int32_t kTransform = 4;
    constexpr int32_t kMeshRenderer = 23;
    constexpr int32_t kMeshFilter = 33;
    constexpr int32_t kRigidbody2D = 50;
    constexpr int32_t kCollider2D = 53;
    constexpr int32_t kCollider = 56;
    constexpr int32_t kSpriteRenderer = 212;
    constexpr int32_t kJoint2D = 230;

    RequireAll({25, kMeshFilter, 12, 15, 76, 198, 199, 20, 108, kSpriteRenderer, 54, kRigidbody2D, kCollider2D, 133, 82,
                81, 167, kCollider, 122},
               {kTransform});
    // Class 230 and its registered subclasses end up with 4 and 50. The next row names only 50 for
    // 247, and the row of 50 in turn names 4.
    RequireAll({kJoint2D}, {kTransform, kRigidbody2D});
    RequireAll({247}, {kRigidbody2D});
    RequireAll({164, 165, 166, 168, 169, 170}, {180});
    RequireAll({102}, {kTransform, kMeshRenderer});
    RequireAll({57, 75}, {54});
    RequireAll({124, 92}, {20});
    RequireAll({223}, {224});
    RequireAll({183}, {kTransform, 137});

    // A row works in one direction, so a mutual exclusion needs two: 33 lists 212 here and 212
    // lists 33 below.
    ConflictAll({kMeshFilter}, {102, kSpriteRenderer});
    ConflictAll({102}, {kMeshFilter});
    ConflictAll({kMeshRenderer}, {kSpriteRenderer});
    ConflictAll({kSpriteRenderer}, {kMeshFilter, kMeshRenderer});
    ConflictAll({54, kCollider, 57, 75}, {kRigidbody2D, kCollider2D, kJoint2D});
    ConflictAll({kRigidbody2D, kCollider2D, kJoint2D}, {54, kCollider, 57, 75});
    ConflictAll({246}, {54, kCollider, 57});
    // Naming itself keeps a second 248 off the same game object.
    ConflictAll({248}, {54, kCollider, 248});

    // IDs are spelled out one by one because the permission is not inherited: 231 to 235 are
    // listed, 230 is not.
    for (const int32_t klass : {45,  59,  58,  60,  61,  64,  65,  68,  82,  114, 135, 136, 138, 144,
                                145, 148, 153, 191, 231, 232, 233, 234, 235, 247, 254, 255, 256, 257})
        RegisterAllowsMultipleComponentInclusion(klass);
}

void CreateComponentRequirementMap(void*)
{
    if (gRequirementMap == nullptr)
        gRequirementMap = NewWithLabel<ComponentRequirementMap>(MemoryLabel::Resource);
    // An existing table is kept but marked unfilled, so the next query clears and rebuilds it.
    gRequirementMapFilled = false;
}

void DestroyComponentRequirementMap(void*)
{
    DeleteWithLabel(gRequirementMap, MemoryLabel::Resource);
    gRequirementMap = nullptr;
    gRequirementMapFilled = false;
}

void RegisterComponentRequirementInitCleanup()
{
    RegisterInitCleanupCallbacks(&CreateComponentRequirementMap, &DestroyComponentRequirementMap, 0, nullptr);
}
