/*
 * Keeps the process-wide table of classes, keyed by ID and by name, and answers inheritance
 * questions from a bit matrix computed from it. Start-up has a fixed order: RegisterClassCallbacks
 * fills a table indexed by class ID, then InitializeAllClasses runs the registerClassInfo
 * callbacks, through which classes reach RegisterClass, and builds the matrix. The later
 * initialize, postInitialize and cleanup passes walk the same callback table. Until the matrix is
 * built IsDerivedFrom answers false, while lookups by ID or name already see whatever has been
 * registered.
 */
#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ClassRegistryStorage.h"
#include "Runtime/Objects/BaseObject/Object.h"

namespace
{

// Orders names by their text, so a lookup succeeds with any pointer to equal characters. The map
// stores the pointer given to RegisterClass, not a copy, so that string must outlive the map.
struct ClassNameLess
{
    bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
};

// The registry's nodes and arrays carry the object label, like the maps
// themselves.
template <class T>
using ClassRegistryAllocator = STLLabelAllocator<T, MemoryLabel::BaseObject>;
using ClassInfoMap =
    std::map<int32_t, ClassInfo, std::less<int32_t>, ClassRegistryAllocator<std::pair<const int32_t, ClassInfo>>>;
using ClassNameMap =
    std::map<const char*, int32_t, ClassNameLess, ClassRegistryAllocator<std::pair<const char* const, int32_t>>>;
using DerivationMatrix = std::vector<uint32_t, ClassRegistryAllocator<uint32_t>>;
using ClassCallbackTable = std::vector<ClassCallbacks, ClassRegistryAllocator<ClassCallbacks>>;

ClassInfoMap* gClassIDToInfo = nullptr;
ClassNameMap* gClassNameToID = nullptr;
// Bit (derived * kClassIDCount + base) is set when derived is base or inherits from it.
DerivationMatrix* gDerivationMatrix = nullptr;
// Zero until InitializeAllClasses sizes the matrix. IsDerivedFrom checks IDs against it, so zero
// also keeps a null or empty matrix from being read.
int32_t gClassIDCount = 0;
// Lives apart from the three objects above: the first RegisterClassCallbacks creates it and
// CleanupAllClasses frees it.
ClassCallbackTable* gClassCallbacks = nullptr;

bool IsClassIDInRange(const int32_t classID)
{
    return classID >= 0 && classID < kClassIDCount;
}

void LogClassIDOutOfRange(const int32_t classID)
{
    ErrorString(
        FormatString("ClassID: %d is out of range. ClassID's have to be between 0 and %d", classID, kClassIDCount - 1));
}

void EnsureClassRegistryMaps()
{
    if (gClassIDToInfo == nullptr)
        CreateClassRegistryMaps();
}

// Starts at the class itself, so every class reaches its own ID.
bool WalkReachesClass(const ClassInfo* info, const int32_t baseClassID)
{
    for (; info != nullptr; info = info->base)
    {
        if (info->classID == baseClassID)
            return true;
    }
    return false;
}

// Runs one kind of callback, chosen by select, in ascending class ID order. That order ignores
// inheritance: a derived class with a lower ID than its base is called first.
template <class Callback>
void CallClassCallbacks(Callback select)
{
    if (gClassCallbacks == nullptr)
        return;
    // Re-read the size: a callback may register further classes.
    for (size_t classID = 0; classID < gClassCallbacks->size(); ++classID)
    {
        // Copies the pointer out before the call, because a callback that registers classes can
        // resize the table and move its entries.
        const ClassCallback callback = select((*gClassCallbacks)[classID]);
        if (callback != nullptr)
            callback();
    }
}

} // namespace

void CreateClassRegistryMaps()
{
    // The three objects are created and destroyed together, so this one pointer stands for all of
    // them.
    if (gClassIDToInfo != nullptr)
        return;
    gClassIDToInfo = NewWithLabel<ClassInfoMap>(MemoryLabel::BaseObject);
    gClassNameToID = NewWithLabel<ClassNameMap>(MemoryLabel::BaseObject);
    gDerivationMatrix = NewWithLabel<DerivationMatrix>(MemoryLabel::BaseObject);
    gClassIDCount = 0;
}

// Ends the life of every ClassInfo, including the pointers FindClassInfo handed out.
void DestroyClassRegistryMaps()
{
    DeleteWithLabel(gClassIDToInfo, MemoryLabel::BaseObject);
    DeleteWithLabel(gClassNameToID, MemoryLabel::BaseObject);
    DeleteWithLabel(gDerivationMatrix, MemoryLabel::BaseObject);
    gClassIDToInfo = nullptr;
    gClassNameToID = nullptr;
    gDerivationMatrix = nullptr;
    gClassIDCount = 0;
}

void RegisterClassCallbacks(const int32_t classID, const ClassCallback registerClassInfo,
                            const ClassCallback initialize, const ClassCallback postInitialize,
                            const ClassCallback cleanup)
{
    if (!IsClassIDInRange(classID))
    {
        LogClassIDOutOfRange(classID);
        return;
    }
    if (gClassCallbacks == nullptr)
        gClassCallbacks = NewWithLabel<ClassCallbackTable>(MemoryLabel::BaseObject);
    // With 5 slots, registering ID 8 grows the table to 9; slots 5 to 7 hold null callbacks, which
    // the passes skip.
    if (gClassCallbacks->size() <= static_cast<size_t>(classID))
        gClassCallbacks->resize(classID + 1, ClassCallbacks{});

    ClassCallbacks& entry = (*gClassCallbacks)[classID];
    // A repeated ID is reported, and the new callbacks still replace the old ones.
    if (entry.registerClassInfo != nullptr || entry.initialize != nullptr || entry.postInitialize != nullptr ||
        entry.cleanup != nullptr)
    {
        ErrorString(FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID));
    }
    entry.registerClassInfo = registerClassInfo;
    entry.initialize = initialize;
    entry.postInitialize = postInitialize;
    entry.cleanup = cleanup;
}

void Object::RegisterClassInfo()
{
    RegisterClass(kClassID, -1, "Object", sizeof(Object), nullptr, true);
}

void Object::RegisterClass(const int32_t classID, const int32_t baseClassID, const char* name, const int32_t size,
                           const ObjectFactory factory, const bool isAbstract)
{
    if (!IsClassIDInRange(classID))
    {
        LogClassIDOutOfRange(classID);
        return;
    }
    EnsureClassRegistryMaps();
    // The first registration wins. A derived class can therefore register its base early, and the
    // base's own callback later changes nothing.
    if (gClassIDToInfo->find(classID) != gClassIDToInfo->end())
        return;

    ClassInfo info{};
    info.base = nullptr;
    if (baseClassID != -1)
    {
        // The base is looked up only now, so it must already be registered; otherwise the link
        // stays null and the class counts as derived from itself alone. Map nodes never move, so
        // the stored address survives later insertions.
        const auto base = gClassIDToInfo->find(baseClassID);
        if (base != gClassIDToInfo->end())
            info.base = &base->second;
    }
    info.factory = factory;
    info.classID = classID;
    info.className = name;
    info.size = size;
    info.isAbstract = isAbstract;
    gClassIDToInfo->emplace(classID, info);
    gClassNameToID->emplace(name, classID);
}

const ClassInfo* Object::FindClassInfo(const int32_t classID)
{
    if (gClassIDToInfo == nullptr)
        return nullptr;
    const auto found = gClassIDToInfo->find(classID);
    return found != gClassIDToInfo->end() ? &found->second : nullptr;
}

const char* Object::ClassIDToString(const int32_t classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr ? info->className : "";
}

int32_t Object::StringToClassID(const char* name)
{
    if (gClassNameToID == nullptr || name == nullptr)
        return -1;
    const auto found = gClassNameToID->find(name);
    return found != gClassNameToID->end() ? found->second : -1;
}

// Gives 0 both for a class without a base and for an unknown ID; 0 is also the ID of Object.
int32_t Object::GetSuperClassID(const int32_t classID)
{
    const ClassInfo* info = FindClassInfo(classID);
    return info != nullptr && info->base != nullptr ? info->base->classID : 0;
}

bool Object::IsDerivedFrom(const int32_t derivedClassID, const int32_t baseClassID)
{
    if (derivedClassID < 0 || baseClassID < 0 || derivedClassID >= gClassIDCount || baseClassID >= gClassIDCount)
        return false;
    // With a count of 100, derived 3 and base 2 give bit 302, which is bit 14 of word 9. An ID in
    // range but never registered has an all-zero row, so the answer is false.
    const size_t bit = static_cast<size_t>(derivedClassID) * gClassIDCount + baseClassID;
    return ((*gDerivationMatrix)[bit >> 5] >> (bit & 31)) & 1u;
}

// Appends in ascending ID order without clearing out. The base class itself is included, unless it
// is abstract and onlyNonAbstract is set.
void Object::FindAllDerivedClasses(const int32_t baseClassID, dynamic_array<int32_t>& out, const bool onlyNonAbstract)
{
    if (gClassIDToInfo == nullptr)
        return;
    for (const auto& [classID, info] : *gClassIDToInfo)
    {
        if (IsDerivedFrom(classID, baseClassID) && !(onlyNonAbstract && info.isAbstract))
            out.push_back(classID);
    }
}

void Object::InitializeAllClasses()
{
    // Needed even when no callback registers a class, since the matrix is dereferenced below.
    EnsureClassRegistryMaps();
    CallClassCallbacks([](const ClassCallbacks& entry) { return entry.registerClassInfo; });

    gClassIDCount = kClassIDCount;
    const size_t bitCount = static_cast<size_t>(kClassIDCount) * kClassIDCount;
    // Rounds up to whole words: 100 classes need 10000 bits, hence 313 words. Assigning also
    // clears old bits when this runs again.
    gDerivationMatrix->assign((bitCount + 31) / 32, 0u);

    // Tests every pair once, so later queries cost a single bit read. The matrix is a snapshot: a
    // class registered after this loop can be found by ID but has no bits set.
    for (const auto& [derivedClassID, derivedInfo] : *gClassIDToInfo)
    {
        for (const auto& [baseClassID, baseInfo] : *gClassIDToInfo)
        {
            if (!WalkReachesClass(&derivedInfo, baseClassID))
                continue;
            const size_t bit = static_cast<size_t>(derivedClassID) * kClassIDCount + baseClassID;
            (*gDerivationMatrix)[bit >> 5] |= 1u << (bit & 31);
        }
    }
}

void Object::CallInitializeClassCallbacks()
{
    CallClassCallbacks([](const ClassCallbacks& entry) { return entry.initialize; });
}

void Object::CallPostInitializeClassCallbacks()
{
    CallClassCallbacks([](const ClassCallbacks& entry) { return entry.postInitialize; });
}

// Leaves the class maps in place, so cleanup callbacks can still query classes;
// DestroyClassRegistryMaps frees those.
void Object::CleanupAllClasses()
{
    CallClassCallbacks([](const ClassCallbacks& entry) { return entry.cleanup; });
    DeleteWithLabel(gClassCallbacks, MemoryLabel::BaseObject);
    gClassCallbacks = nullptr;
}
