#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"

class Object;
struct ManagedLivenessState;

// One live object as the collector sees it: bits 0-28 the class ID, bit 29
// reachable, bit 30 persistent (an asset), bit 31 keep loaded (hide-flag
// value 32).
struct CollectorObjectEntry
{
    static constexpr uint32_t kClassIDMask = 0x1FFFFFFF;
    static constexpr uint32_t kReachable = 1u << 29;
    static constexpr uint32_t kPersistent = 1u << 30;
    static constexpr uint32_t kKeepLoaded = 1u << 31;

    Object* object;
    uint32_t bits;
    // The object's, read once when the table is made.
    int32_t instanceID = 0;

    int32_t GetClassID() const { return static_cast<int32_t>(bits & kClassIDMask); }
    bool IsReachable() const { return (bits & kReachable) != 0; }
    bool IsPersistent() const { return (bits & kPersistent) != 0; }
    bool IsKeptLoaded() const { return (bits & kKeepLoaded) != 0; }
};

class GenericSlowGarbageCollector;

// Marks what a material (class 21) references, in place of walking its
// fields; installed by the shaders layer. Without it, or when it answers
// false (an object of another class under that identifier), the material's
// fields are walked.
using MaterialDependencyMarker = bool (*)(const Object& material, GenericSlowGarbageCollector& collector);
void SetMaterialDependencyMarker(MaterialDependencyMarker marker);

// Marks every live object reachable from the roots: components in scenes,
// game managers, objects flagged to stay loaded, what the registered root
// callbacks name and, with scripts included, what managed code references.
// Persistent pointers are followed through each object's remap transfer, with
// fast paths for game objects, transforms and script behaviours; leaf classes
// (textures, meshes, scripts...) are marked but never walked. One collector
// lives for one collection, on the main thread.
class GenericSlowGarbageCollector final : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(bool includeScripts);
    ~GenericSlowGarbageCollector() override;
    GenericSlowGarbageCollector(const GenericSlowGarbageCollector&) = delete;
    GenericSlowGarbageCollector& operator=(const GenericSlowGarbageCollector&) = delete;

    // Marks the target of every persistent pointer; never changes it.
    int32_t GenerateInstanceID(int32_t instanceID, uint32_t metaFlags) override;
    // ID 0 and IDs of objects that are not candidates are ignored.
    void MarkInstanceIDAsReachable(int32_t instanceID);

    // The phases, in order.
    void FindLiveObjects();
    void CreateObjectMapping();
    void MarkObjects();
    // The unreachable objects' instance IDs in table order, and those of script behaviours.
    void CollectUnreachable(dynamic_array<int32_t>& all, dynamic_array<int32_t>& behaviours) const;

    const dynamic_array<CollectorObjectEntry>& GetTable() const { return m_Table; }

private:
    struct InstanceIDMap;

    void MarkRoot(int32_t index);
    void ProcessObject(int32_t index);
    void ProcessReachedObjects();
    static void CollectManagedObjects(void** objects, int count, void* userData);

    dynamic_array<CollectorObjectEntry> m_Table;
    InstanceIDMap* m_Map;
    dynamic_array<int32_t> m_RootStack;
    std::atomic<int32_t> m_RootCount;
    dynamic_array<int32_t> m_WorkStack;
    // The run-time game objects FindLiveObjects took out of the table: every
    // component they list is kept, whatever the component says its game
    // object is.
    dynamic_array<const Object*> m_SceneGameObjects;
    bool m_IncludeScripts;
    ManagedLivenessState* m_Liveness;
    PPtrRemapTransfer m_Transfer;
};

void MarkInstanceIDAsReachable(int32_t instanceID, GenericSlowGarbageCollector& collector);

// Destroys every object nothing keeps alive (see GenericSlowGarbageCollector):
// they are unregistered before the call returns and freed on the batch-delete
// thread. Prints what was unloaded and the time of each phase.
void UnloadUnusedAssets(bool includeScripts);
