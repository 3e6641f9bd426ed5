/*
 * Finds loaded objects that nothing uses any more and destroys them, by mark and sweep.
 * UnloadUnusedAssets drives the steps in a fixed order: list the objects in a table and mark the
 * roots, map instance IDs to table indices, follow references from what is reached, then delete
 * the entries left unmarked. References arrive as instance IDs, from serialized fields, direct
 * links or the managed heap walk, and meet in MarkInstanceIDAsReachable. The stacks and the map
 * hold table indices, so the table must not change once the map is built.
 */
#include "Runtime/Player/GarbageCollector/GarbageCollector.h"

#include <algorithm>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Logging/Console.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Objects/BaseObject/InstanceIDToObjectMap.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/Components/ComponentClassIDs.h"
#include "Runtime/Player/Components/ScriptComponentHooks.h"
#include "Runtime/Player/GarbageCollector/BatchDelete.h"
#include "Runtime/Serialize/Transfer/TransferFlags.h"

namespace
{

// Game managers live in the first 23 manager context slots.
constexpr int kGlobalManagerSlotCount = 23;
constexpr int kHideFlagKeepLoaded = 32;

// Objects of these exact classes reference nothing worth walking.
bool IsLeafClass(const int32_t classID)
{
    // Compares exact class IDs, so a derived class is not covered by its base and needs its own
    // case. An object of a listed class is still marked reachable but never put on a stack, so
    // anything it alone referenced would be collected.
    switch (classID)
    {
    case ClassIDs::kTexture:
    case ClassIDs::kTexture2D:
    case ClassIDs::kMesh:
    case ClassIDs::kTagManager:
    case ClassIDs::kRenderTexture:
    case ClassIDs::kCubemap:
    case ClassIDs::kMonoScript:
    case ClassIDs::kTexture3D:
    case ClassIDs::kAssetBundle:
    case ClassIDs::kResourceManager:
    case ClassIDs::kNetworkManager:
    case ClassIDs::kPreloadData:
    case 158:
    case 171:
        return true;
    default:
        return false;
    }
}

// Visitor for the loaded objects; userData is the table to fill. Class ID and flags share one
// word, and the mask keeps the ID out of the flag bits. The instance ID is copied too, so the
// mapping can be built without touching the objects.
void AppendCollectorEntry(Object* object, void* userData)
{
    uint32_t bits = static_cast<uint32_t>(object->GetClassID()) & CollectorObjectEntry::kClassIDMask;
    if (object->IsPersistent())
        bits |= CollectorObjectEntry::kPersistent;
    if ((object->GetHideFlags() & kHideFlagKeepLoaded) != 0)
        bits |= CollectorObjectEntry::kKeepLoaded;
    static_cast<dynamic_array<CollectorObjectEntry>*>(userData)->push_back(
        CollectorObjectEntry{object, bits, object->GetInstanceID()});
}

double TicksToMilliseconds(const uint64_t ticks)
{
    return static_cast<double>(MachTicksToNanoseconds(ticks)) / 1000000.0;
}

} // namespace

// Instance ID -> table index of the objects not yet reachable when it is
// built. IDs are handed out in sequence, the objects made at run time below 0
// and those loaded from files above, so each side usually fills a range not
// much wider than its count: then an array over each range answers, -1 where
// no candidate has the ID; else a hash map.
struct GenericSlowGarbageCollector::InstanceIDMap
{
    // The arrays are used while both ranges together span at most 4 places per candidate plus
    // 1024. For 1000 candidates that allows 5024 places, or about 20 KB of indices.
    static constexpr int64_t kDenseSpanPerEntry = 4;
    static constexpr int64_t kDenseSpanSlack = 1024;

    struct Range
    {
        int64_t first = 0;
        dynamic_array<int32_t> indices{MemoryLabel::TempAlloc};

        int32_t Find(const int64_t instanceID) const
        {
            // Worked out in 64 bits, so the subtraction cannot overflow for IDs at opposite ends
            // of the 32-bit range. With first = -500, ID -498 is at offset 2. An empty range
            // answers -1 for every ID.
            const int64_t offset = instanceID - first;
            if (offset < 0 || offset >= static_cast<int64_t>(indices.size()))
                return -1;
            return indices[static_cast<size_t>(offset)];
        }
    };

    // -1 when the ID is not a candidate.
    int32_t Find(const int32_t instanceID) const
    {
        if (dense)
            return ranges[instanceID < 0 ? 0 : 1].Find(instanceID);
        const auto found = map.find(instanceID);
        return found == map.end() ? -1 : found->second;
    }

    bool dense = false;
    // IDs below 0, then the others.
    Range ranges[2];
    // Filled only when the ranges are too sparse. The empty and deleted keys are reserved values,
    // so no object may have either as its instance ID.
    google::dense_hash_map<int32_t, int32_t, InstanceIDHash, std::equal_to<int32_t>,
                           STLLabelAllocator<std::pair<const int32_t, int32_t>, MemoryLabel::TempAlloc>>
        map;
};

// The transfer is given this collector as its ID generator, so each object reference it visits
// comes back through GenerateInstanceID. Until CreateObjectMapping has made the map, marking by ID
// does nothing.
GenericSlowGarbageCollector::GenericSlowGarbageCollector(const bool includeScripts)
    : m_Table(MemoryLabel::DynamicArray), m_Map(nullptr), m_RootStack(MemoryLabel::GarbageCollector), m_RootCount(0),
      m_WorkStack(MemoryLabel::GarbageCollector), m_SceneGameObjects(MemoryLabel::GarbageCollector),
      m_IncludeScripts(includeScripts), m_Liveness(nullptr),
      m_Transfer(kTransferOptionTypeTreeForComparison | kTransferOptionCollectReferences, this, false)
{
}

GenericSlowGarbageCollector::~GenericSlowGarbageCollector()
{
    DeleteWithLabel(m_Map, MemoryLabel::TempAlloc);
}

int32_t GenericSlowGarbageCollector::GenerateInstanceID(const int32_t instanceID, uint32_t)
{
    // The remap is used only to visit references. Returning the ID unchanged leaves the object's
    // fields as they were.
    MarkInstanceIDAsReachable(instanceID);
    return instanceID;
}

namespace
{
MaterialDependencyMarker gMaterialDependencyMarker = nullptr;
} // namespace

// The marker returns true when it has dealt with a material's references itself. On false, or with
// no marker set, the material goes through the general reference transfer.
void SetMaterialDependencyMarker(const MaterialDependencyMarker marker)
{
    gMaterialDependencyMarker = marker;
}

void GenericSlowGarbageCollector::MarkInstanceIDAsReachable(const int32_t instanceID)
{
    // ID 0 is the null reference. IDs without an entry in the map, such as those of roots and of
    // run-time game objects, are ignored just below.
    if (instanceID == 0 || m_Map == nullptr)
        return;
    const int32_t index = m_Map->Find(instanceID);
    if (index < 0)
        return;
    CollectorObjectEntry& entry = m_Table[index];
    if (entry.IsReachable())
        return;
    // Set before the entry is stacked, so an object is stacked at most once. This ends the walk on
    // reference cycles, such as parent and child transforms.
    entry.bits |= CollectorObjectEntry::kReachable;
    if (!IsLeafClass(entry.GetClassID()))
        m_WorkStack.push_back(index);
}

// Roots are marked by table index because the map does not exist yet. Their bit is already set
// when the map is built, so they are left out of it and go on a stack of their own.
void GenericSlowGarbageCollector::MarkRoot(const int32_t index)
{
    CollectorObjectEntry& entry = m_Table[index];
    entry.bits |= CollectorObjectEntry::kReachable;
    if (!IsLeafClass(entry.GetClassID()))
        m_RootStack.push_back(index);
}

void GenericSlowGarbageCollector::FindLiveObjects()
{
    m_Table.clear();
    m_SceneGameObjects.clear();
    m_Table.reserve(Object::GetLoadedObjectCount());
    Object::VisitLoadedObjects(&AppendCollectorEntry, &m_Table);

    // Run-time game objects and transforms, and asset bundles, are never
    // collected: the last entry moves into the place of a removed one and is
    // examined next.
    size_t index = 0;
    while (index < m_Table.size())
    {
        // A copy, not a reference, because the slot may be overwritten below.
        const CollectorObjectEntry entry = m_Table[index];
        const int32_t classID = entry.GetClassID();
        const bool gameObjectOrTransform = classID == ClassIDs::kGameObject || classID == ClassIDs::kTransform;
        if ((!entry.IsPersistent() && gameObjectOrTransform) || Object::IsDerivedFrom(classID, ClassIDs::kAssetBundle))
        {
            // Its components are marked later by MarkObjects, which can no longer find this object
            // through the table.
            if (!entry.IsPersistent() && classID == ClassIDs::kGameObject)
                m_SceneGameObjects.push_back(entry.object);
            // Only entries not yet examined move, so the indices already on the root stack stay
            // right. Removing A from A, B, C leaves C, B, and C is examined next. If the removed
            // entry is itself the last, the pop alone takes it out.
            m_Table[index] = m_Table.back();
            m_Table.pop_back();
            continue;
        }

        // An asset loaded from a file starts as a candidate unless its hide flags keep it loaded.
        // A run-time component is judged by what it is attached to instead.
        bool root = entry.IsKeptLoaded();
        if (!entry.IsPersistent() && Object::IsDerivedFrom(classID, ClassIDs::kComponent))
        {
            // A script behaviour not attached to a game object lives only as
            // long as something references it.
            root = !Object::IsDerivedFrom(classID, ClassIDs::kMonoBehaviour) ||
                   static_cast<const Deroz::Component*>(entry.object)->GetGameObjectPtr() != nullptr;
        }
        if (root)
            MarkRoot(static_cast<int32_t>(index));
        ++index;
    }
    m_RootCount.store(static_cast<int32_t>(m_RootStack.size()), std::memory_order_relaxed);
}

// Needs the final table and root marks from FindLiveObjects: it stores table indices and leaves
// out entries already marked.
void GenericSlowGarbageCollector::CreateObjectMapping()
{
    if (m_Map == nullptr)
    {
        m_Map = NewWithLabel<InstanceIDMap>(MemoryLabel::TempAlloc);
        // The hash map requires its empty key before anything is inserted, so both keys are set as
        // soon as it is made.
        m_Map->map.set_empty_key(InstanceIDToObjectMap::kEmptyKey);
        m_Map->map.set_deleted_key(InstanceIDToObjectMap::kDeletedKey);
    }
    else if (!m_Map->map.empty())
    {
        m_Map->map.clear();
    }

    // The bounds of the candidates' IDs below 0 and of the others.
    int64_t counts[2] = {0, 0};
    int64_t lowest[2] = {0, 0};
    // With lowest at 0 and highest at -1, a side without candidates gets a span of -1 - 0 + 1 = 0
    // and an empty array.
    int64_t highest[2] = {-1, -1};
    for (const CollectorObjectEntry& entry : m_Table)
    {
        if (entry.IsReachable())
            continue;
        const int64_t instanceID = entry.instanceID;
        const int side = instanceID < 0 ? 0 : 1;
        lowest[side] = counts[side] == 0 ? instanceID : std::min(lowest[side], instanceID);
        highest[side] = counts[side] == 0 ? instanceID : std::max(highest[side], instanceID);
        ++counts[side];
    }
    const int64_t spans[2] = {highest[0] - lowest[0] + 1, highest[1] - lowest[1] + 1};
    // Both sides share one budget. With 1000 candidates spanning 1999 IDs below 0 and 500 spanning
    // 99901 above, 101900 places exceed 4 * 1500 + 1024 = 7024, so one scattered side sends both
    // to the hash map.
    m_Map->dense = spans[0] + spans[1] <=
                   InstanceIDMap::kDenseSpanPerEntry * (counts[0] + counts[1]) + InstanceIDMap::kDenseSpanSlack;
    if (m_Map->dense)
    {
        for (int side = 0; side < 2; ++side)
        {
            m_Map->ranges[side].first = lowest[side];
            dynamic_array<int32_t>& indices = m_Map->ranges[side].indices;
            indices.resize_uninitialized(static_cast<size_t>(spans[side]));
            // The fill marks every gap as having no candidate. It has to be -1, because 0 is a
            // valid table index.
            std::fill(indices.begin(), indices.end(), -1);
        }
        for (size_t i = 0; i < m_Table.size(); ++i)
        {
            if (m_Table[i].IsReachable())
                continue;
            const int64_t instanceID = m_Table[i].instanceID;
            InstanceIDMap::Range& range = m_Map->ranges[instanceID < 0 ? 0 : 1];
            range.indices[static_cast<size_t>(instanceID - range.first)] = static_cast<int32_t>(i);
        }
        return;
    }
    for (InstanceIDMap::Range& range : m_Map->ranges)
        range.indices.clear();
    // Sized up front for more entries than can be inserted, so the map does not grow while it is
    // filled.
    m_Map->map.resize(m_Table.size() * 2);
    for (size_t i = 0; i < m_Table.size(); ++i)
    {
        if (!m_Table[i].IsReachable())
            m_Map->map.insert(std::make_pair(m_Table[i].instanceID, static_cast<int32_t>(i)));
    }
}

// Called by the managed walk with a batch of managed objects it has reached; userData is the
// collector handed to livenessBegin. Each object is turned into the instance ID of its native
// counterpart and marked like any other reference, which may put new work on the stack.
void GenericSlowGarbageCollector::CollectManagedObjects(void** objects, const int count, void* userData)
{
    GenericSlowGarbageCollector& collector = *static_cast<GenericSlowGarbageCollector*>(userData);
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    if (hooks.wrapperInstanceID == nullptr)
        return;
    for (int i = 0; i < count; ++i)
        collector.MarkInstanceIDAsReachable(hooks.wrapperInstanceID(objects[i]));
}

// Gathers the remaining starting points first, then follows references until nothing new turns up.
// All marking here goes by instance ID, so CreateObjectMapping must have run.
void GenericSlowGarbageCollector::MarkObjects()
{
    // A component a live game object lists is in use even when its own link
    // to the game object did not survive a damaged load.
    for (const Object* const object : m_SceneGameObjects)
    {
        const Deroz::GameObject& gameObject = *static_cast<const Deroz::GameObject*>(object);
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (const Deroz::Component* component = gameObject.GetComponentPtrAtIndex(i))
                MarkInstanceIDAsReachable(component->GetInstanceID());
        }
    }

    for (int slot = 0; slot < kGlobalManagerSlotCount; ++slot)
    {
        if (const Object* manager = GetManagerPointerFromContext(slot))
            MarkInstanceIDAsReachable(manager->GetInstanceID());
    }

    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    // Both hooks are needed because every walk that is begun must also be finished.
    const bool walkManaged = m_IncludeScripts && hooks.livenessBegin != nullptr && hooks.livenessFinish != nullptr;
    if (walkManaged)
        m_Liveness = hooks.livenessBegin(static_cast<int>(m_Table.size()), &CollectManagedObjects, this);

    // Lets the registered callbacks mark objects that they need kept. It comes before the walk, so
    // what those objects reference is followed as well.
    EngineCallbackRegistry::Get().collectUnusedAssetRoots.Invoke(*this);
    if (m_Liveness != nullptr && hooks.livenessFromStatics != nullptr)
        hooks.livenessFromStatics(m_Liveness);
    // Has to run between begin and finish: ProcessObject hands the script behaviours it meets to
    // the open managed walk.
    ProcessReachedObjects();
    if (m_Liveness != nullptr)
        hooks.livenessFinish(m_Liveness);
    m_Liveness = nullptr;

    // The managed walk reports what it reached in batches, the last one when
    // it finishes: objects reported then (a prefab held only by a script
    // field) still have their own references to follow, their behaviours'
    // managed fields included, so further walks run until nothing new is
    // reached.
    while (walkManaged && !m_WorkStack.empty())
    {
        // Example: a static script field holds a prefab. The first walk reports its game object
        // only at the finish, this round reaches its components, and the fields of its behaviours
        // may call for another round. The loop ends because an object is stacked only once.
        m_Liveness = hooks.livenessBegin(static_cast<int>(m_Table.size()), &CollectManagedObjects, this);
        ProcessReachedObjects();
        if (m_Liveness != nullptr)
            hooks.livenessFinish(m_Liveness);
        m_Liveness = nullptr;
    }
}

void GenericSlowGarbageCollector::ProcessReachedObjects()
{
    for (;;)
    {
        // The work stack is emptied before each new root is taken, so it holds only what the
        // current root led to instead of the references of all roots at once.
        while (!m_WorkStack.empty())
        {
            const int32_t index = m_WorkStack.back();
            m_WorkStack.pop_back();
            ProcessObject(index);
        }
        // Counts down through the root stack: with 3 roots it gives 2, 1, 0 and then -1, which
        // ends the loop. Storing 0 afterwards makes a later call find no roots and handle just the
        // work stack.
        const int32_t root = m_RootCount.fetch_sub(1, std::memory_order_relaxed) - 1;
        if (root < 0)
        {
            m_RootCount.store(0, std::memory_order_relaxed);
            break;
        }
        ProcessObject(m_RootStack[root]);
    }
}

// Follows the references of one reached object. Common classes have their links read directly,
// which avoids a full transfer; the classes that break out of the switch have all their references
// visited at the end.
void GenericSlowGarbageCollector::ProcessObject(const int32_t index)
{
    const CollectorObjectEntry entry = m_Table[index];
    Object* object = entry.object;
    const bool persistent = entry.IsPersistent();
    switch (entry.GetClassID())
    {
    case ClassIDs::kGameObject:
        // FindLiveObjects took run-time game objects out of the table, so those that get here were
        // loaded from files.
        if (persistent)
        {
            const Deroz::GameObject& gameObject = *static_cast<const Deroz::GameObject*>(object);
            for (int i = 0; i < gameObject.GetComponentCount(); ++i)
            {
                if (const Deroz::Component* component = gameObject.GetComponentPtrAtIndex(i))
                    MarkInstanceIDAsReachable(component->GetInstanceID());
            }
        }
        return;
    case ClassIDs::kTransform:
    {
        // Game object, children and parent are all marked, so reaching any one transform of a
        // prefab keeps its whole hierarchy. Without the parent link, a reference to a child would
        // leave the rest to be deleted.
        const Transform& transform = *static_cast<const Transform*>(object);
        if (persistent && transform.GetGameObjectPtr() != nullptr)
            MarkInstanceIDAsReachable(transform.GetGameObjectPtr()->GetInstanceID());
        for (size_t i = 0; i < transform.GetChildrenCount(); ++i)
        {
            if (const Transform* child = transform.GetChild(i))
                MarkInstanceIDAsReachable(child->GetInstanceID());
        }
        if (const Transform* parent = transform.GetParent())
            MarkInstanceIDAsReachable(parent->GetInstanceID());
        return;
    }
    case ClassIDs::kMonoBehaviour:
    {
        const Deroz::Component& behaviour = *static_cast<const Deroz::Component*>(object);
        // A script field may reference a prefab by one of its behaviours. Marking the game object
        // brings in the other components and, through the transform, the hierarchy.
        if (persistent && behaviour.GetGameObjectPtr() != nullptr)
            MarkInstanceIDAsReachable(behaviour.GetGameObjectPtr()->GetInstanceID());
        const ScriptComponentHooks& hooks = GetScriptComponentHooks();
        // Without the managed walk, the behaviour's serialized references are followed by the
        // general transfer instead.
        if (!m_IncludeScripts)
            break;
        if (hooks.behaviourScriptInstanceID != nullptr)
            MarkInstanceIDAsReachable(hooks.behaviourScriptInstanceID(behaviour));
        // The managed walk follows this behaviour's fields and reports what it finds through
        // CollectManagedObjects, possibly not before the walk is finished.
        if (m_Liveness != nullptr && hooks.livenessFromBehaviour != nullptr)
            hooks.livenessFromBehaviour(*object, m_Liveness);
        return;
    }
    case ClassIDs::kMaterial:
        if (gMaterialDependencyMarker != nullptr && gMaterialDependencyMarker(*object, *this))
            return;
        break;
    default:
        break;
    }
    // Visits each object reference the class serializes. Each one passes through
    // GenerateInstanceID, which marks its target and gives the same ID back.
    object->TransferPPtrRemap(m_Transfer);
}

// Appends to both lists without clearing them. An unreachable script behaviour appears in both,
// since it has to be told of its end and also be destroyed. IDs are stored, not pointers, because
// they can be checked again after scripts have run.
void GenericSlowGarbageCollector::CollectUnreachable(dynamic_array<int32_t>& all,
                                                     dynamic_array<int32_t>& behaviours) const
{
    all.reserve(all.size() + m_Table.size());
    for (const CollectorObjectEntry& entry : m_Table)
    {
        if (entry.IsReachable())
            continue;
        const int32_t instanceID = entry.instanceID;
        all.push_back(instanceID);
        if (entry.GetClassID() == ClassIDs::kMonoBehaviour)
            behaviours.push_back(instanceID);
    }
}

void MarkInstanceIDAsReachable(const int32_t instanceID, GenericSlowGarbageCollector& collector)
{
    collector.MarkInstanceIDAsReachable(instanceID);
}

void UnloadUnusedAssets(const bool includeScripts)
{
    const uint64_t start = GetMachAbsoluteTime();
    // Compared again after marking, which must not load anything: an object loaded meanwhile is
    // not in the table, so its references would not be followed. A difference is reported, but the
    // unload goes on.
    const size_t liveAtStart = Object::GetLoadedObjectCount();

    GenericSlowGarbageCollector collector(includeScripts);
    collector.FindLiveObjects();
    const uint64_t found = GetMachAbsoluteTime();
    collector.CreateObjectMapping();
    const uint64_t mapped = GetMachAbsoluteTime();
    collector.MarkObjects();
    const uint64_t marked = GetMachAbsoluteTime();

    if (Object::GetLoadedObjectCount() != liveAtStart)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                    "crashes.");

    dynamic_array<int32_t> unreachable(MemoryLabel::TempAlloc);
    dynamic_array<int32_t> behaviours(MemoryLabel::TempAlloc);
    collector.CollectUnreachable(unreachable, behaviours);
    const ScriptComponentHooks& hooks = GetScriptComponentHooks();
    // Decides whether script code will run before the deletion. If it will, objects may disappear
    // on the way, and the table's pointers can no longer be relied on.
    if (behaviours.empty() || hooks.willDestroyScriptObject == nullptr)
    {
        // No script ran since the table was made: its pointers still hold
        // and no object needs finding again by its ID.
        dynamic_array<Object*> objects(MemoryLabel::TempAlloc);
        objects.reserve(unreachable.size());
        for (const CollectorObjectEntry& entry : collector.GetTable())
        {
            if (!entry.IsReachable())
                objects.push_back(entry.object);
        }
        DestroyObjectsInBatches(objects.data(), static_cast<int32_t>(objects.size()));
    }
    else
    {
        for (const int32_t instanceID : behaviours)
        {
            // Looked up one by one, since the callback of an earlier behaviour may already have
            // destroyed this one. All of them are told before the deletion below starts.
            if (Object* behaviour = Object::IDToPointer(instanceID); behaviour != nullptr)
                hooks.willDestroyScriptObject(*behaviour);
        }
        // Goes by ID, so objects that the callbacks destroyed are passed over.
        DestroyObjectsInBatches(unreachable.data(), static_cast<int32_t>(unreachable.size()));
    }
    const uint64_t deleted = GetMachAbsoluteTime();

    const size_t liveNow = Object::GetLoadedObjectCount();
    // The number unloaded is the difference of two counts: 5000 before and 4200 now prints 800. It
    // is taken in signed integers, so if callbacks created more objects than were removed it
    // prints a negative number instead of wrapping.
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n",
                  static_cast<int>(liveAtStart) - static_cast<int>(liveNow), static_cast<int>(liveNow));
    // The DeleteObjects time includes the script callbacks, the unregistering and the hand-over.
    // While the batch-delete thread runs, it does not wait for the destructors there, so memory
    // may still be freed after this line is printed.
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  DeleteObjects: "
                  "%f ms)\n\n",
                  TicksToMilliseconds(deleted - start), TicksToMilliseconds(found - start),
                  TicksToMilliseconds(mapped - found), TicksToMilliseconds(marked - mapped),
                  TicksToMilliseconds(deleted - marked));
}
