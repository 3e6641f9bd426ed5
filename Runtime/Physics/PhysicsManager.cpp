/*
 * Holds the physics settings and drives the kit scenes. The Transfer functions load the settings,
 * and PostLoadSetup then pushes gravity, bounce threshold and default material to the kit.
 * FixedUpdate records the old poses of interpolated bodies, steps the main scene, writes the new
 * poses to the transforms and then delivers the reports. Interpolate moves transforms to poses
 * between or beyond the steps, and RestoreBodyPoses puts the simulated ones back. UpdateCloth
 * steps a scene of its own. FixedUpdate and Interpolate mute the colliders' transform messages
 * while they move objects, and much of the setup quietly does nothing without an SDK.
 */
#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/Cloth.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Kit/PhysicsKitCallbacks.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsSDK.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/Objects/ObjectQueries.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr char kPhysicsManagerTypeName[] = "PhysicsManager";
constexpr int kPhysicsManagerVersion = 2;
constexpr uint32_t kSettingsFieldMetaFlags = 0x800;
constexpr int32_t kColliderClassID = 56;
constexpr int32_t kRigidbodyClassID = 54;
constexpr int32_t kMinimumSolverIterations = 1;
constexpr int32_t kMaximumSolverIterations = 100;
constexpr size_t kRaycastTouchCapacity = 128;
constexpr uint32_t kStackClothCount = 248;

// A converting read that tells whether the stored data had the field.
template <class T>
bool ReadFieldIfPresent(TypeTreeReadTransfer& transfer, T& data, const char* name)
{
    using Traits = SerializeTraits<T>;
    ConversionFunction converter = nullptr;
    const int result =
        transfer.BeginTransfer(name, Traits::GetTypeString(), &converter, Traits::kAnyTypeInConvertingRead);
    if (result == TypeTreeReadTransfer::kFieldAbsent)
        return false;
    // Three outcomes for a present field: a positive result is read directly, a converter
    // translates another stored type, and with neither the data stays as it was and false is
    // returned. EndTransfer runs in each of them, to pair with BeginTransfer.
    const bool read = result > 0 || converter != nullptr;
    if (result > 0)
        Traits::Transfer(data, transfer);
    else if (converter != nullptr)
        converter(&data, transfer);
    transfer.EndTransfer();
    return read;
}
} // namespace

// Orders by trigger shape, other shape, then the two serials. It looks at the same four fields as
// operator==, so two keys are equivalent in a sorted container exactly when they are equal.
bool TriggerStayKey::operator<(const TriggerStayKey& other) const
{
    if (triggerShape != other.triggerShape)
        return triggerShape < other.triggerShape;
    if (otherShape != other.otherShape)
        return otherShape < other.otherShape;
    if (triggerSerial != other.triggerSerial)
        return triggerSerial < other.triggerSerial;
    return otherSerial < other.otherSerial;
}

bool TriggerStayKey::operator==(const TriggerStayKey& other) const
{
    return triggerShape == other.triggerShape && otherShape == other.otherShape &&
           triggerSerial == other.triggerSerial && otherSerial == other.otherSerial;
}

TriggerStayKey MakeTriggerStayKey(const PhysicsKit::Shape* triggerShape, const PhysicsKit::Shape* otherShape)
{
    // The shapes are read here once; later comparisons use the stored numbers and do not touch the
    // shapes, which may be gone by then. A null shape gives address 0 and serial 0. The roles
    // matter: swapping the two arguments makes a different key.
    TriggerStayKey key;
    key.triggerShape = reinterpret_cast<uintptr_t>(triggerShape);
    key.otherShape = reinterpret_cast<uintptr_t>(otherShape);
    key.triggerSerial = triggerShape != nullptr ? triggerShape->GetSerial() : 0;
    key.otherSerial = otherShape != nullptr ? otherShape->GetSerial() : 0;
    return key;
}

float ComputeInterpolationFactor(const float frameTimeAfterFixed, const float fixedDeltaTime)
{
    // With a fixed step of 0.02, a frame 0.005 past the last step gives 0.25, and one 0.03 past it
    // gives 1.5, clamped to 1. A step of zero or less gives 1, which means the newest simulated
    // pose.
    float t = fixedDeltaTime > 0.0f ? frameTimeAfterFixed / fixedDeltaTime : 1.0f;
    if (t < 0.0f)
        t = 0.0f;
    if (t > 1.0f)
        t = 1.0f;
    return t;
}

PhysicsManager::PhysicsManager(const MemoryLabel label)
    : GlobalGameManager(label), m_Gravity(0.0f, -9.81f, 0.0f), m_BounceThreshold(2.0f), m_SleepThreshold(0.005f),
      m_DefaultContactOffset(0.01f), m_SolverIterationCount(6), m_QueriesHitTriggers(true),
      m_EnableAdaptiveForce(false), m_LayerCollisionMatrix(MemoryLabel::Physics),
      m_CollidersReceiveTransformChanges(true), m_CachedDefaultMaterial(nullptr),
      m_TriggerRecords(MemoryLabel::Physics), m_ContactRecords(MemoryLabel::Physics),
      m_BrokenJoints(MemoryLabel::Physics), m_StaysReportedRemovals(MemoryLabel::Physics),
      m_StaysTrackedRemovals(MemoryLabel::Physics), m_ColliderClassIDs(MemoryLabel::Physics),
      m_SmoothedClothFrameTime(0.0f), m_RaycastTouches(MemoryLabel::Physics), m_RaycastAllResults(MemoryLabel::Physics),
      m_TotalSimulationTime(0.0), m_RigidbodyClassRegistered(false), m_InterpolatedBodies(nullptr),
      m_DirtyVehicles(MemoryLabel::Physics), m_DirtyVehicleBits(MemoryLabel::Default)
{
    m_DirtyVehicles.reserve(256);
    // One bit per vehicle index: 256 / 32 makes 8 words, enough for indices 0 to 255 before
    // MarkVehicleDirty has to grow the array.
    m_DirtyVehicleBits.resize_initialized(256 / 32, 0u);
    ResetLayerCollisionMatrix();
    m_RaycastTouches.resize_initialized(kRaycastTouchCapacity, PhysicsKit::RaycastHit());
    m_RaycastAllResults.reserve(kRaycastTouchCapacity);
    // Without an SDK the manager still holds its default settings, but it is not attached to a
    // scene, and the Rigidbody flag stays false, which makes Interpolate return at once.
    if (GetPhysicsSDK() == nullptr)
        return;
    ApplyDefaultMaterial();
    AttachToScene();
    // SetCollidersReceiveTransformChanges walks this list, so collider classes have to be
    // registered before the manager is built. A class missing from it would go on receiving
    // transform messages during the step.
    Object::FindAllDerivedClasses(kColliderClassID, m_ColliderClassIDs, true);
    m_RigidbodyClassRegistered = Object::FindClassInfo(kRigidbodyClassID) != nullptr;
}

PhysicsManager::~PhysicsManager()
{
    // Removing the head moves m_InterpolatedBodies to the next node, so the loop ends when the
    // list is empty and its nodes are freed.
    while (m_InterpolatedBodies != nullptr)
        RemoveInterpolatedBody(m_InterpolatedBodies);
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    // The callback is cleared only if it is still this object, because another manager may have
    // attached itself to the scene since.
    if (scene != nullptr && scene->GetSimulationEventCallback() == this)
        scene->SetSimulationEventCallback(nullptr);
    FreeContactRecords();
}

void PhysicsManager::AttachToScene()
{
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    scene->SetSimulationEventCallback(nullptr);
    scene->SetSimulationEventCallback(this);
}

void PhysicsManager::PrepareForDelete()
{
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    // Detaching already here keeps the scene from calling back into a manager that is being taken
    // down; the destructor then finds the callback gone and leaves it alone.
    if (scene != nullptr && scene->GetSimulationEventCallback() == this)
        scene->SetSimulationEventCallback(nullptr);
    GlobalGameManager::PrepareForDelete();
}

void PhysicsManager::ResetLayerCollisionMatrix()
{
    // A set bit means that the two layers collide, so all ones lets every pair collide. The loop
    // after the resize also overwrites rows that existed before it.
    m_LayerCollisionMatrix.resize_initialized(kPhysicsLayerCount, 0xFFFFFFFFu);
    for (uint32_t& row : m_LayerCollisionMatrix)
        row = 0xFFFFFFFFu;
}

void PhysicsManager::PadLayerCollisionMatrix()
{
    // A short matrix, such as one from stored data with fewer rows, gets rows that collide with
    // everything. IgnoresLayers indexes without checking the size and relies on this.
    if (m_LayerCollisionMatrix.size() < static_cast<size_t>(kPhysicsLayerCount))
        m_LayerCollisionMatrix.resize_initialized(kPhysicsLayerCount, 0xFFFFFFFFu);
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    if (GetPhysicsSDK() == nullptr)
        return;
    // These change the members only; gravity and bounce threshold reach the kit scene when
    // PostLoadSetup runs.
    m_Gravity = Vector3f(0.0f, -9.81f, 0.0f);
    m_BounceThreshold = 2.0f;
    ResetLayerCollisionMatrix();
    m_SolverIterationCount = 6;
    ClearTriggerStays();
}

void PhysicsManager::PostLoadSetup(const int mode)
{
    GlobalGameManager::PostLoadSetup(mode);
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;
    // The scene keeps its own copies of these two values, so a changed setting has no effect on
    // the simulation until it is pushed here.
    scene->SetGravity(PhysicsKit::Vec3{m_Gravity.x, m_Gravity.y, m_Gravity.z});
    scene->SetBounceThresholdVelocity(m_BounceThreshold);
    // The default kit material is shared through the SDK, so a second manager instance must not
    // overwrite it with its own settings.
    if (GetPhysicsManagerPtr() == this)
        ApplyDefaultMaterial();
}

void PhysicsManager::ApplyDefaultMaterial()
{
    m_CachedDefaultMaterial = ResolvePhysicMaterial(m_DefaultMaterial.instanceID);
    if (m_CachedDefaultMaterial != nullptr)
    {
        m_CachedDefaultMaterial->ApplyToDefaultKitMaterial();
        return;
    }
    // No record was resolved, so the kit material gets the same friction and bounce that a new
    // PhysicMaterial starts with. The combine modes are left as they are.
    PhysicsKit::Material* const material = GetDefaultKitMaterial();
    if (material == nullptr)
        return;
    material->SetDynamicFriction(0.6f);
    material->SetStaticFriction(0.6f);
    material->SetRestitution(0.0f);
}

void PhysicsManager::SetDefaultContactOffset(const float offset)
{
    if (GetPhysicsSDK() == nullptr)
        return;
    // A refused offset logs an error and leaves the previous value in place, so a bad stored value
    // cannot replace a good one during loading.
    ErrorAndReturnIf(offset <= 0.0f, "The default contact offset must be greater than zero");
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetSolverIterationCountClamped(const int32_t count)
{
    if (GetPhysicsSDK() == nullptr)
        return;
    // Out-of-range counts are clamped without an error: 0 becomes 1 and 250 becomes 100.
    m_SolverIterationCount = count < kMinimumSolverIterations
                                 ? kMinimumSolverIterations
                                 : (count > kMaximumSolverIterations ? kMaximumSolverIterations : count);
}

bool PhysicsManager::IgnoresLayers(const int layerA, const int layerB) const
{
    // A bad layer number logs an error and returns false, which a caller reads as a pair that does
    // collide.
    ErrorAndReturnValueIf(layerA < 0 || layerA >= kPhysicsLayerCount || layerB < 0 || layerB >= kPhysicsLayerCount,
                          FormatString("layer numbers must be between 0 and %d", kPhysicsLayerCount - 1), false);
    // Every read pads the matrix to all rows, so the row is there.
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void PhysicsManager::SetIgnoreLayerCollision(const int layerA, const int layerB, const bool ignore)
{
    ErrorAndReturnIf(layerA < 0 || layerA >= kPhysicsLayerCount || layerB < 0 || layerB >= kPhysicsLayerCount,
                     FormatString("layer numbers must be between 0 and %d", kPhysicsLayerCount - 1));
    // The rows are indexed directly below, so they have to exist first.
    PadLayerCollisionMatrix();
    if (ignore)
    {
        // Both rows are changed to keep the matrix symmetric, since IgnoresLayers looks at the row
        // of its first argument alone. Ignoring layers 3 and 8 clears bit 8 (0x100) in row 3 and
        // bit 3 (0x8) in row 8.
        m_LayerCollisionMatrix[layerA] &= ~(1u << layerB);
        m_LayerCollisionMatrix[layerB] &= ~(1u << layerA);
    }
    else
    {
        m_LayerCollisionMatrix[layerA] |= 1u << layerB;
        m_LayerCollisionMatrix[layerB] |= 1u << layerA;
    }
}

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    // Binary reading, binary writing and type tree building share this body, so the order of the
    // calls is the stored layout. Moving, adding or removing a field changes that layout and has
    // to go together with the version and ReadConverted.
    transfer.SetVersion(kPhysicsManagerVersion);
    transfer.Transfer(m_Gravity, "m_Gravity", kSettingsFieldMetaFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kSettingsFieldMetaFlags);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", kSettingsFieldMetaFlags);
    // Read through the rules of the settings: stored only with a kit SDK,
    // the offset validated, the iteration count clamped.
    float sleepThreshold = m_SleepThreshold;
    // The local carries the current value out on a write. On a read it holds the stored value
    // until the checks at the end decide whether the member takes it.
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    int32_t solverIterations = m_SolverIterationCount;
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    // The two switches before this are single bytes, so the stream is padded before the array
    // begins.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMetaFlagHidden);
    // Must not run on a write: the setters can log and change members, and writing should leave
    // the object alone.
    if (transfer.IsReading())
    {
        if (GetPhysicsSDK() != nullptr)
            m_SleepThreshold = sleepThreshold;
        SetDefaultContactOffset(contactOffset);
        SetSolverIterationCountClamped(solverIterations);
        PadLayerCollisionMatrix();
    }
}

void PhysicsManager::ReadConverted(TypeTreeReadTransfer& transfer)
{
    // Fields are looked up by name here, so data from an older layout can still be read. A
    // validated setting that is absent from the data skips its setter and keeps its present value.
    transfer.SetVersion(kPhysicsManagerVersion);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    float sleepThreshold = m_SleepThreshold;
    // The read stands on the left of the && so that the stored field is visited even when there is
    // no SDK to accept it.
    if (ReadFieldIfPresent(transfer, sleepThreshold, "m_SleepThreshold") && GetPhysicsSDK() != nullptr)
        m_SleepThreshold = sleepThreshold;
    float contactOffset = m_DefaultContactOffset;
    if (ReadFieldIfPresent(transfer, contactOffset, "m_DefaultContactOffset"))
        SetDefaultContactOffset(contactOffset);
    int32_t solverIterations = m_SolverIterationCount;
    if (ReadFieldIfPresent(transfer, solverIterations, "m_SolverIterationCount"))
        SetSolverIterationCountClamped(solverIterations);
    // Version 1 named the switch after raycasts.
    transfer.Transfer(m_QueriesHitTriggers,
                      transfer.IsStoredVersionAtMost(1) ? "m_RaycastsHitTriggers" : "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    PadLayerCollisionMatrix();
}

void PhysicsManager::TransferBinaryWrite(BinaryWriteTransfer& transfer)
{
    Transfer(transfer);
}

void PhysicsManager::TransferBinaryRead(BinaryReadTransfer& transfer)
{
    Transfer(transfer);
}

void PhysicsManager::TransferSwappedBinaryRead(SwappedBinaryReadTransfer& transfer)
{
    Transfer(transfer);
}

void PhysicsManager::TransferPPtrRemap(PPtrRemapTransfer& transfer)
{
    // The default material is the one object reference among the settings, so it is the one field
    // that remapping has to visit.
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kSettingsFieldMetaFlags);
}

void PhysicsManager::TransferTypeTreeBuild(TypeTreeBuildTransfer& transfer)
{
    transfer.BeginTransfer(CommonString::kBase, kPhysicsManagerTypeName, this, kNoTransferMetaFlags);
    Transfer(transfer);
    transfer.EndTransfer();
}

void PhysicsManager::TransferTypeTreeRead(TypeTreeReadTransfer& transfer)
{
    // An absent root returns before EndTransfer, because nothing was opened that would need
    // closing. The settings then keep their present values.
    if (transfer.BeginTransfer(CommonString::kBase, kPhysicsManagerTypeName, nullptr, true) ==
        TypeTreeReadTransfer::kFieldAbsent)
        return;
    ReadConverted(transfer);
    transfer.EndTransfer();
}

void PhysicsManager::RegisterClassInfo()
{
    // The base class has to be known before a class can be registered as derived from it. The
    // check avoids registering it twice when another manager came first.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, kPhysicsManagerTypeName, sizeof(PhysicsManager),
                          &ProduceObject<PhysicsManager>, false);
}

void PhysicsManager::InitializeClass()
{
    // The SDK has to exist before a manager is constructed: the constructor attaches to the scene
    // and gathers the collider classes only if it finds one.
    CreatePhysicsSDK();
}

void PhysicsManager::CleanupClass()
{
    DestroyPhysicsSDK();
}

// --- The step.

void PhysicsManager::FixedUpdate()
{
    // Runs before the early return, so queued collider errors are logged even when there is no
    // scene to step.
    ReportPendingColliderMessages();
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;

    const TimeManager* const time = GetTimeManagerPtr();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    // Saves the pose from before the step, which Interpolate later blends from. After the
    // simulation the old pose could no longer be read from the body. Clearing skip lets the body
    // be interpolated again.
    for (InterpolatedBody* node = m_InterpolatedBodies; node != nullptr; node = node->next)
    {
        node->skip = 0;
        if (node->body->GetInterpolation() == Rigidbody::kInterpolate)
        {
            node->position = node->body->GetPosition();
            node->rotation = node->body->GetRotation();
        }
    }
    UpdateVehicles(step);
    SimulateAndFetch(*scene, GetMainSceneCompletionTask(), step);
    m_TotalSimulationTime += step;

    // The step's own moves must not make colliders rebuild their shapes.
    SetCollidersReceiveTransformChanges(false);
    // The poses are written before the reports are delivered, so message handlers see the
    // transforms where this step left them.
    WriteBackBodies();
    SetCollidersReceiveTransformChanges(true);

    // Collider messages are on again by now, so a transform moved by a handler reaches the
    // colliders as an ordinary move.
    DeliverReports();
    EraseRetiredStays();
}

void PhysicsManager::WriteBackBodies()
{
    for (int list = 0; list < kPhysicsBodyListCount; ++list)
    {
        // A message handler may leave the list: walk a copy.
        const std::vector<Rigidbody*, STLLabelAllocator<Rigidbody*, MemoryLabel::Physics>> bodies = m_BodyLists[list];
        for (Rigidbody* const body : bodies)
        {
            PhysicsKit::RigidDynamic* const actor = body->GetActor();
            // A sleeping body has not moved, so its transform is left alone and no velocity
            // message is sent for it.
            if (actor == nullptr || actor->IsSleeping())
                continue;
            // Runs before the pose is read below, so whatever the constraints correct is part of
            // what the transform receives.
            if (body->GetConstraints() != 0)
                body->ApplyConstraints();
            Deroz::GameObject* const gameObject = body->GetGameObjectPtr();
            if (gameObject == nullptr)
                continue;
            // Bit 0 holds back the transform write alone; the velocity message below is still
            // sent.
            if ((body->GetWriteBackSuppression() & 1u) == 0)
            {
                if (Transform* const transform = static_cast<Transform*>(gameObject->QueryTransform()))
                    transform->SetPositionAndRotation(body->GetPosition(), body->GetRotation());
            }
            // The mask test spares objects without a handler the cost of a message. The argument
            // points at a local variable, so a handler must copy the velocity if it wants to keep
            // it.
            if ((gameObject->GetSupportedMessages() & kSupportedMessageVelocityChange) != 0)
            {
                Vector3f velocity = body->GetVelocity();
                MessageArgument argument = {};
                argument.type = kMessageArgumentVelocity;
                argument.value.pointerValue = &velocity;
                gameObject->SendNativeMessage(kOnDidVelocityChange, argument);
            }
        }
    }
}

void PhysicsManager::UpdateVehicles(float)
{
    // No vehicle component exists: a dirty index names no vehicle to refresh.
    for (const int32_t index : m_DirtyVehicles)
        m_DirtyVehicleBits[static_cast<size_t>(index) / 32] &= ~(1u << (index % 32));
    // The bits of the listed indices were cleared above, so list and bits are empty together. The
    // list's memory is given back and the starting capacity reserved again, so one busy step does
    // not keep a large buffer alive.
    m_DirtyVehicles.clear_dealloc();
    m_DirtyVehicles.reserve(256);
}

void PhysicsManager::MarkVehicleDirty(const int32_t vehicleIndex)
{
    if (vehicleIndex < 0)
        return;
    // Index 300 falls in word 9, bit 12, and grows the array from 8 words to 10.
    const size_t word = static_cast<size_t>(vehicleIndex) / 32;
    if (word >= m_DirtyVehicleBits.size())
        m_DirtyVehicleBits.resize_initialized(word + 1, 0u);
    const uint32_t bit = 1u << (vehicleIndex % 32);
    // The bit tells that the index is already in the list, which keeps the list free of duplicates
    // without searching it.
    if ((m_DirtyVehicleBits[word] & bit) != 0)
        return;
    m_DirtyVehicleBits[word] |= bit;
    m_DirtyVehicles.push_back(vehicleIndex);
}

void PhysicsManager::AddBody(Rigidbody& body, const int list)
{
    // An out-of-range list number is clamped to the first or last list. RemoveBody ignores such a
    // number instead, so a caller has to remove the body with the list it really went into.
    m_BodyLists[list < 0 ? 0 : (list >= kPhysicsBodyListCount ? kPhysicsBodyListCount - 1 : list)].push_back(&body);
}

void PhysicsManager::RemoveBody(Rigidbody& body, const int list)
{
    if (list < 0 || list >= kPhysicsBodyListCount)
        return;
    auto& bodies = m_BodyLists[list];
    bodies.erase(std::remove(bodies.begin(), bodies.end(), &body), bodies.end());
}

InterpolatedBody* PhysicsManager::AddInterpolatedBody(Rigidbody& body)
{
    // The manager allocates the node and frees it in RemoveInterpolatedBody. The returned pointer
    // lets the caller unlink it later without a search.
    InterpolatedBody* const node = NewWithLabel<InterpolatedBody>(MemoryLabel::Physics);
    node->body = &body;
    node->next = m_InterpolatedBodies;
    if (m_InterpolatedBodies != nullptr)
        m_InterpolatedBodies->previous = node;
    m_InterpolatedBodies = node;
    return node;
}

void PhysicsManager::RemoveInterpolatedBody(InterpolatedBody* node)
{
    if (node == nullptr)
        return;
    // A node without a predecessor is the head, so the list's start moves on instead. The node is
    // freed at the end, and pointers to it must not be used afterwards.
    if (node->previous != nullptr)
        node->previous->next = node->next;
    else
        m_InterpolatedBodies = node->next;
    if (node->next != nullptr)
        node->next->previous = node->previous;
    DeleteWithLabel(node, MemoryLabel::Physics);
}

void PhysicsManager::Interpolate()
{
    // The early returns come before the messages are muted, so none of them can leave the messages
    // switched off.
    if (!m_RigidbodyClassRegistered || m_InterpolatedBodies == nullptr)
        return;
    const TimeManager* const time = GetTimeManagerPtr();
    if (time == nullptr)
        return;
    MessageHandler& handler = Deroz::GameObject::GetMessageHandler();
    SetCollidersReceiveTransformChanges(false);
    // Rigidbodies are muted as well as colliders: the poses set below are for display and must not
    // be reported back to physics as moves.
    handler.SetMessageEnabled(Rigidbody::kClassID, kOnTransformChanged.messageID, false);

    // The time by which the frame has passed the last fixed step. The two times are subtracted
    // before narrowing to float, which keeps the small difference precise late in a long session.
    const float d = static_cast<float>(time->GetDynamicTime().currentTime - time->GetFixedTime().currentTime);
    const float t = ComputeInterpolationFactor(d, time->GetFixedDeltaTime());
    for (InterpolatedBody* node = m_InterpolatedBodies; node != nullptr; node = node->next)
    {
        Rigidbody& body = *node->body;
        PhysicsKit::RigidDynamic* const actor = body.GetActor();
        if (node->skip != 0 || actor == nullptr || actor->IsSleeping() || body.GetGameObjectPtr() == nullptr)
            continue;
        Transform* const transform = static_cast<Transform*>(body.GetGameObject().QueryTransform());
        if (transform == nullptr)
            continue;
        const Vector3f position = body.GetPosition();
        const Quaternionf rotation = body.GetRotation();
        if (body.GetInterpolation() == Rigidbody::kExtrapolate)
        {
            // Moves ahead of the simulation: at a velocity of 5 and d of 0.01 the transform is
            // placed 0.05 beyond the body.
            transform->SetPositionAndRotation(position + body.GetVelocity() * d,
                                              ExtrapolateRotation(rotation, body.GetAngularVelocity(), d));
        }
        else if (body.GetInterpolation() == Rigidbody::kInterpolate)
        {
            // Blends from the pose saved before the step to the present one. At t = 0.25 the
            // result is a quarter of the new position and three quarters of the old, so the
            // picture trails the simulation by up to one step.
            transform->SetPositionAndRotation(position * t + node->position * (1.0f - t),
                                              Slerp(node->rotation, rotation, t));
        }
    }

    SetCollidersReceiveTransformChanges(true);
    handler.SetMessageEnabled(Rigidbody::kClassID, kOnTransformChanged.messageID, true);
}

void PhysicsManager::RestoreBodyPoses()
{
    for (InterpolatedBody* node = m_InterpolatedBodies; node != nullptr; node = node->next)
    {
        Rigidbody& body = *node->body;
        PhysicsKit::RigidDynamic* const actor = body.GetActor();
        if (actor == nullptr || actor->IsSleeping() || body.GetGameObjectPtr() == nullptr)
            continue;
        // Undoes the displayed pose and puts the body's own one back. No notification is sent,
        // because for physics nothing has moved.
        if (Transform* const transform = static_cast<Transform*>(body.GetGameObject().QueryTransform()))
            transform->SetPositionAndRotationWithoutNotification(body.GetPosition(), body.GetRotation());
    }
}

Quaternionf ExtrapolateRotation(const Quaternionf& rotation, const Vector3f& angularVelocity, const float d)
{
    const float speed = Magnitude(angularVelocity);
    // Returns early because the axis below is found by dividing by the speed, which must not be
    // near zero.
    if (speed <= 1e-5f)
        return rotation;
    const Quaternionf turn = AxisAngleToQuaternion(angularVelocity / speed, speed * d);
    if (Magnitude(turn) < 1e-5f)
        return rotation;
    // The angle is speed times d, so a speed of 2 over 0.02 gives 0.04. The turn stands on the
    // left and is therefore applied after the present rotation, about an axis that the body's own
    // rotation does not tilt.
    return turn * rotation;
}

void PhysicsManager::UpdateCloth()
{
    const TimeManager* const time = GetTimeManagerPtr();
    const float frameDelta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    // Zero means not yet seeded, so the first frame time is taken whole. After that a frame adds
    // one hundredth: 0.02 followed by a frame of 0.04 gives 0.0202, so a single slow frame hardly
    // shows.
    m_SmoothedClothFrameTime =
        m_SmoothedClothFrameTime == 0.0f ? frameDelta : 0.99f * m_SmoothedClothFrameTime + 0.01f * frameDelta;
    PhysicsKit::Scene* const scene = GetExistingClothScene();
    if (scene == nullptr)
        return;
    // The skinning pass hands every cloth its skinned vertices; it needs the
    // job queue.
    dynamic_array<SkinnedMeshRenderer*> skinned(MemoryLabel::TempAlloc);
    if (GetJobQueue() != nullptr)
        UpdateAllSkinnedMeshes(false, &skinned);
    // The last cloth is gone, so the scene is released and must not be touched again here. The
    // meshes skinned above still need their upload before returning.
    if (PhysicsKit::GetNbCloths(*scene) == 0)
    {
        ReleaseClothScene();
        UploadSkinnedClothMeshes(skinned);
        return;
    }
    if (IsGameRunning() && frameDelta > 0.0f)
    {
        SimulateAndFetch(*scene, GetClothSceneCompletionTask(), frameDelta);
        PhysicsKit::SimulateCloths(*scene, frameDelta);
    }
    else
    {
        // While the game is not running or the frame has no length, no step is made, but the
        // cloths are still written back below.
        scene->FetchResults(true);
    }
    const uint32_t count = PhysicsKit::GetNbCloths(*scene);
    // Up to 248 pointers fit in the stack array; a count of 300 would use the temporary heap array
    // instead.
    PhysicsKit::Cloth* stackCloths[kStackClothCount];
    dynamic_array<PhysicsKit::Cloth*> heapCloths(MemoryLabel::TempAlloc);
    PhysicsKit::Cloth** cloths = stackCloths;
    if (count > kStackClothCount)
    {
        heapCloths.resize_uninitialized(count);
        cloths = heapCloths.data();
    }
    PhysicsKit::GetCloths(*scene, cloths, count);
    for (uint32_t index = 0; index < count; ++index)
    {
        // A kit cloth without an engine component behind it is passed over.
        if (Cloth* const cloth = static_cast<Cloth*>(cloths[index]->userData))
            cloth->WriteBack();
    }
    // The upload waits until the cloths have written back, so that the meshes go out with this
    // frame's results.
    UploadSkinnedClothMeshes(skinned);
}

void PhysicsManager::SetCollidersReceiveTransformChanges(const bool receive)
{
    MessageHandler& handler = Deroz::GameObject::GetMessageHandler();
    // Switches the message for whole classes, not for single objects. It is a plain on and off
    // without counting, so a nested pair of calls would switch the messages on again at the inner
    // end.
    for (const int32_t classID : m_ColliderClassIDs)
        handler.SetMessageEnabled(classID, kOnTransformChanged.messageID, receive);
    m_CollidersReceiveTransformChanges = receive;
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    if (GetPhysicsSDK() == nullptr)
        return;
    // Happens before the checks below, so the stays are dropped even if the scene turns out not to
    // be empty and is kept.
    ClearTriggerStays();
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    // Waits for a running step to finish, so that actors are not counted, or the scene destroyed,
    // in the middle of a simulation.
    scene->FetchResults(true);
    // One remaining dynamic or static actor keeps the old scene, since destroying it would pull
    // the scene from under that actor.
    if (scene->GetNbActors(PhysicsKit::kActorRigidDynamic) > 0 || scene->GetNbActors(PhysicsKit::kActorRigidStatic) > 0)
        return;

    // No physics-material class is registered, so no material objects need
    // their kit materials rebuilt around the new scene.
    scene->SetSimulationEventCallback(nullptr);
    DestroyPhysicsScene();
    CreatePhysicsScene(m_EnableAdaptiveForce);
    AttachToScene();
    // The new scene knows nothing of the settings, so gravity and bounce threshold have to be
    // pushed again.
    PostLoadSetup(0);
}

void PhysicsManager::QueueColliderMessage(const char* text, const Collider& collider)
{
    PendingColliderMessage entry;
    entry.text = text;
    // The instance ID is stored instead of a pointer, because the collider may be destroyed before
    // the message is reported at the next fixed update.
    entry.colliderInstanceID = collider.GetInstanceID();
    m_PendingColliderMessages.push_back(std::move(entry));
}

void PhysicsManager::DropColliderMessages(const Collider& collider)
{
    const int32_t instanceID = collider.GetInstanceID();
    m_PendingColliderMessages.erase(std::remove_if(m_PendingColliderMessages.begin(), m_PendingColliderMessages.end(),
                                                   [instanceID](const PendingColliderMessage& entry)
                                                   { return entry.colliderInstanceID == instanceID; }),
                                    m_PendingColliderMessages.end());
}

void PhysicsManager::ReportPendingColliderMessages()
{
    for (const PendingColliderMessage& entry : m_PendingColliderMessages)
    {
        // Gives null for a collider that no longer exists; the message is then logged without a
        // hierarchy path, but still with the instance ID.
        const Collider* const collider = static_cast<const Collider*>(Object::IDToPointer(entry.colliderInstanceID));
        EngineString context;
        if (collider != nullptr)
        {
            context = GetSceneHierarchyPathText(collider).c_str();
            if (const Object* const mesh = collider->GetSharedMeshForMessages())
            {
                context += ", ";
                context += "Mesh asset path \"";
                context += "\"";
                context += " ";
                context += "Mesh name \"";
                context += mesh->GetName();
                context += "\"";
            }
        }
        EngineString message = entry.text;
        message += " ";
        message += context;
        ErrorStringObject(message, entry.colliderInstanceID);
    }
    m_PendingColliderMessages.clear();
}

PhysicsManager* GetPhysicsManagerPtr()
{
    // Looked up in the manager context on each call and not cached, so the result follows a
    // replaced manager. It is null while none is registered.
    return static_cast<PhysicsManager*>(GetManagerPointerFromContext(kPhysicsManager));
}

PhysicsManager& GetPhysicsManager()
{
    // Dereferences without a check: callers that cannot be sure of a manager should use
    // GetPhysicsManagerPtr or ask IsPhysicsManagerLoaded first.
    return *GetPhysicsManagerPtr();
}

bool IsPhysicsManagerLoaded()
{
    return GetPhysicsManagerPtr() != nullptr;
}
