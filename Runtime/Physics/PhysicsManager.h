#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Core/Memory/STLLabelAllocator.h"
#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"

class Collider;
class PhysicMaterial;
class Rigidbody;
class TypeTreeReadTransfer;
struct MessageDefinition;
namespace Deroz
{
class Component;
}

// A persistent pointer stored as "PPtr<PhysicMaterial>", held by instance ID.
struct PhysicMaterialReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return "PPtr<PhysicMaterial>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

template <>
struct SerializeTraits<PhysicMaterialReference> : SerializeTraitsForPPtr<PhysicMaterialReference>
{
    static const char* GetTypeString() { return PhysicMaterialReference::GetTypeString(); }
};

constexpr int kPhysicsLayerCount = 32;
constexpr int kPhysicsBodyListCount = 64;

// A body the frame interpolates between steps: the pose it had before the
// last step, and whether this frame must leave it where the step put it.
struct InterpolatedBody
{
    InterpolatedBody* previous = nullptr;
    InterpolatedBody* next = nullptr;
    Vector3f position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Rigidbody* body = nullptr;
    int32_t skip = 1;
};

// Bits of a game object's supported-messages mask that physics reads.
constexpr uint32_t kSupportedMessageCollisionStay = 1;
constexpr uint32_t kSupportedMessageCollisionEnterExit = 2;
constexpr uint32_t kSupportedMessageVelocityChange = 32;
constexpr uint32_t kSupportedMessageTriggerStay = 512;

// A trigger pair's key: the two shapes by address (the order of the map),
// then each shape's kit serial, so a pair of released shapes never stands
// for new shapes that the kit placed at the same addresses.
struct TriggerStayKey
{
    uintptr_t triggerShape = 0;
    uintptr_t otherShape = 0;
    uint64_t triggerSerial = 0;
    uint64_t otherSerial = 0;

    bool operator<(const TriggerStayKey& other) const;
    bool operator==(const TriggerStayKey& other) const;
};

TriggerStayKey MakeTriggerStayKey(const PhysicsKit::Shape* triggerShape, const PhysicsKit::Shape* otherShape);

struct TriggerStayEntry
{
    bool retired = false;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

using TriggerStayMap = std::map<TriggerStayKey, TriggerStayEntry>;

// A trigger pair the kit reported during the fetch.
struct TriggerRecord
{
    int32_t status = 0; // 4 touch found, 16 touch lost
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

struct ContactPointNode
{
    ContactPointNode* previous = nullptr;
    ContactPointNode* next = nullptr;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f point;
    Vector3f normal;
};

// What a collision message carries: the kit's pair, seen from the receiver's
// side (receiverSideB false while side A hears it).
struct ContactRecord
{
    int32_t events = 0; // 4 found, 8 persists, 16 lost
    bool receiverSideB = false;
    Deroz::Component* bodyA = nullptr;
    Deroz::Component* bodyB = nullptr;
    Collider* colliderA = nullptr;
    Collider* colliderB = nullptr;
    Vector3f totalImpulse;
    Vector3f relativeVelocity;
    ContactPointNode* firstPoint = nullptr;
    ContactPointNode* lastPoint = nullptr;
    int32_t pointCount = 0;
};

constexpr int kMaxRecordedContactPoints = 16;

// A message a collider queued for the next fixed step's log.
struct PendingColliderMessage
{
    EngineString text;
    int32_t colliderInstanceID = 0;
};

// The project's 3D physics settings (context slot 9) and the run-time
// bookkeeping of the simulation: the kit scene's event callback, the trigger
// and contact records of a step, the trigger-stay maps, the pending collider
// messages. Main thread only, except the layer test, which the filter shader
// calls from the kit's tasks while nothing changes the matrix.
class PhysicsManager : public GlobalGameManager, public PhysicsKit::SimulationEventCallback
{
public:
    static constexpr int32_t kClassID = 55;

    explicit PhysicsManager(MemoryLabel label);
    ~PhysicsManager() override;

    void PrepareForDelete() override;
    void PostLoadSetup(int mode) override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    void TransferBinaryWrite(BinaryWriteTransfer& transfer) override;
    void TransferBinaryRead(BinaryReadTransfer& transfer) override;
    void TransferPPtrRemap(PPtrRemapTransfer& transfer) override;
    void TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer) override;
    void TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer) override;
    void TransferTypeTreeRead(TypeTreeReadTransfer& transfer) override;

    // Kit simulation events: recorded during the fetch, delivered after it.
    void OnConstraintBreak(PhysicsKit::ConstraintInfo* constraints, uint32_t count) override;
    void OnWake(PhysicsKit::Actor** actors, uint32_t count) override;
    void OnSleep(PhysicsKit::Actor** actors, uint32_t count) override;
    void OnContact(const PhysicsKit::ContactPairHeader& header, const PhysicsKit::ContactPair* pairs,
                   uint32_t count) override;
    void OnTrigger(PhysicsKit::TriggerPair* pairs, uint32_t count) override;

    // Settings the colliders and bodies read.
    const Vector3f& GetGravity() const { return m_Gravity; }
    float GetDefaultContactOffset() const { return m_DefaultContactOffset; }
    // Refused with an error (the old value kept) when not above 0.
    void SetDefaultContactOffset(float offset);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    float GetBounceThreshold() const { return m_BounceThreshold; }
    int32_t GetSolverIterationCount() const { return m_SolverIterationCount; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetEnableAdaptiveForce() const { return m_EnableAdaptiveForce; }
    const dynamic_array<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // True when the two layers do not collide; a layer outside 0..31 is
    // logged and the pair is not ignored.
    bool IgnoresLayers(int layerA, int layerB) const;
    // Sets both rows' bits of the pair.
    void SetIgnoreLayerCollision(int layerA, int layerB, bool ignore);

    // Copies the default material record onto the kit's first material, or
    // 0.6 / 0.6 / 0 without one.
    void ApplyDefaultMaterial();

    // --- The step (player loop hooks).
    void FixedUpdate();
    void Interpolate();
    void RestoreBodyPoses();
    void UpdateCloth();
    // After a level unload: empties the stay bookkeeping and re-creates an
    // empty scene with the loaded adaptive-force setting.
    void RecreateSceneIfEmpty();
    void SetCollidersReceiveTransformChanges(bool receive);
    bool GetCollidersReceiveTransformChanges() const { return m_CollidersReceiveTransformChanges; }
    double GetTotalSimulationTime() const { return m_TotalSimulationTime; }
    float GetSmoothedClothFrameTime() const { return m_SmoothedClothFrameTime; }

    // --- Bodies whose poses each step writes back (list 0 first), and the
    // interpolated ones.
    void AddBody(Rigidbody& body, int list);
    void RemoveBody(Rigidbody& body, int list);
    // A new node at the front of the interpolated-body list.
    InterpolatedBody* AddInterpolatedBody(Rigidbody& body);
    void RemoveInterpolatedBody(InterpolatedBody* node);
    const InterpolatedBody* GetInterpolatedBodies() const { return m_InterpolatedBodies; }
    // Queues a vehicle's filter-data refresh for the next step, once.
    void MarkVehicleDirty(int32_t vehicleIndex);
    const dynamic_array<int32_t>& GetDirtyVehicles() const { return m_DirtyVehicles; }

    // Queued by colliders, logged by the next fixed step with the collider's context.
    void QueueColliderMessage(const char* text, const Collider& collider);
    void ReportPendingColliderMessages();
    // Takes back the collider's queued messages.
    void DropColliderMessages(const Collider& collider);

    // --- Ray queries (main thread; the nearest-hit one also from jobs while
    // nothing changes the scene).
    // The nearest hit within maxDistance (infinity: no limit); false leaves hit.
    bool Raycast(const Ray& ray, RaycastHit& hit, uint32_t layerMask, int32_t queryTriggerInteraction,
                 float maxDistance);
    // Every hit, in the kit's order, in the manager's own result vector.
    const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, uint32_t layerMask, int32_t queryTriggerInteraction,
                                                float maxDistance);

    // --- Reports.
    void DeliverReports();
    void EraseRetiredStays();
    void AddTriggerStaysOf(const Collider& collider);
    void RetirePairsOf(const Collider& collider);
    void ClearTriggerStays();

    const TriggerStayMap& GetReportedStays() const { return m_StaysReported; }
    const TriggerStayMap& GetTrackedStays() const { return m_StaysTracked; }
    const dynamic_array<TriggerRecord>& GetTriggerRecords() const { return m_TriggerRecords; }
    const dynamic_array<ContactRecord>& GetContactRecords() const { return m_ContactRecords; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void RegisterClassInfo();
    // The class's initialise and cleanup callbacks: the kit SDK and scene.
    static void InitializeClass();
    static void CleanupClass();

    // Public so that tests and loaders may set what stored data would.
    Vector3f m_Gravity;
    PhysicMaterialReference m_DefaultMaterial;
    float m_BounceThreshold;
    float m_SleepThreshold;
    float m_DefaultContactOffset;
    int32_t m_SolverIterationCount;
    bool m_QueriesHitTriggers;
    bool m_EnableAdaptiveForce;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;

private:
    void AttachToScene();
    void ResetLayerCollisionMatrix();
    // Stored data may hold fewer rows than the layers: the missing rows collide with everything.
    void PadLayerCollisionMatrix();
    void SetSolverIterationCountClamped(int32_t count);
    void ReadConverted(TypeTreeReadTransfer& transfer);
    void FreeContactRecords();
    void DeliverTriggerRecords();
    void DeliverTriggerStays();
    void DeliverContactRecords();
    void DeliverBrokenJoints();
    static void SendTriggerMessage(Collider& trigger, Collider& other, const MessageDefinition& message);
    // Retires a live entry of the map (appending its key to the removal list);
    // true when there was one.
    static bool RetireEntry(TriggerStayMap& map, dynamic_array<TriggerStayKey>& removals, const TriggerStayKey& key,
                            TriggerStayEntry* found);

    bool m_CollidersReceiveTransformChanges;
    PhysicMaterial* m_CachedDefaultMaterial;
    dynamic_array<TriggerRecord> m_TriggerRecords;
    dynamic_array<ContactRecord> m_ContactRecords;
    dynamic_array<int32_t> m_BrokenJoints;
    TriggerStayMap m_StaysReported;
    dynamic_array<TriggerStayKey> m_StaysReportedRemovals;
    TriggerStayMap m_StaysTracked;
    dynamic_array<TriggerStayKey> m_StaysTrackedRemovals;
    dynamic_array<int32_t> m_ColliderClassIDs;
    float m_SmoothedClothFrameTime;
    std::vector<PendingColliderMessage, STLLabelAllocator<PendingColliderMessage, MemoryLabel::Physics>>
        m_PendingColliderMessages;
    // The all-hits queries' touch buffer and result vector, made once.
    dynamic_array<PhysicsKit::RaycastHit> m_RaycastTouches;
    dynamic_array<RaycastHit> m_RaycastAllResults;
    double m_TotalSimulationTime;
    bool m_RigidbodyClassRegistered;
    std::vector<Rigidbody*, STLLabelAllocator<Rigidbody*, MemoryLabel::Physics>> m_BodyLists[kPhysicsBodyListCount];
    InterpolatedBody* m_InterpolatedBodies;
    dynamic_array<int32_t> m_DirtyVehicles;
    dynamic_array<uint32_t> m_DirtyVehicleBits;

    void WriteBackBodies();
    void UpdateVehicles(float step);
};

// The manager in context slot 9, or null while none is loaded.
PhysicsManager* GetPhysicsManagerPtr();
PhysicsManager& GetPhysicsManager();
bool IsPhysicsManagerLoaded();

// The interpolation factor of a frame d seconds after the last fixed step,
// for steps of h seconds: d / h clamped to 0..1.
float ComputeInterpolationFactor(float frameTimeAfterFixed, float fixedDeltaTime);
// The rotation turned by |w| x d about w; unchanged for |w| <= 1e-5.
Quaternionf ExtrapolateRotation(const Quaternionf& rotation, const Vector3f& angularVelocity, float d);
