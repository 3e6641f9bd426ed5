#include "Runtime/Physics/PhysicsManager.h"

#include <algorithm>
#include <type_traits>

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Objects/Messages/MessageHandler.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Kit/PhysicsKitCallbacks.h"
#include "Runtime/Physics/PhysicMaterial.h"
#include "Runtime/Physics/PhysicsSDK.h"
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
    const bool read = result > 0 || converter != nullptr;
    if (result > 0)
        Traits::Transfer(data, transfer);
    else if (converter != nullptr)
        converter(&data, transfer);
    transfer.EndTransfer();
    return read;
}
} // namespace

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
    TriggerStayKey key;
    key.triggerShape = reinterpret_cast<uintptr_t>(triggerShape);
    key.otherShape = reinterpret_cast<uintptr_t>(otherShape);
    key.triggerSerial = triggerShape != nullptr ? triggerShape->GetSerial() : 0;
    key.otherSerial = otherShape != nullptr ? otherShape->GetSerial() : 0;
    return key;
}

float ComputeInterpolationFactor(const float frameTimeAfterFixed, const float fixedDeltaTime)
{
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
      m_TotalSimulationTime(0.0), m_RigidbodyClassRegistered(false)
{
    ResetLayerCollisionMatrix();
    m_RaycastTouches.resize_initialized(kRaycastTouchCapacity, PhysicsKit::RaycastHit());
    m_RaycastAllResults.reserve(kRaycastTouchCapacity);
    if (GetPhysicsSDK() == nullptr)
        return;
    ApplyDefaultMaterial();
    AttachToScene();
    Object::FindAllDerivedClasses(kColliderClassID, m_ColliderClassIDs, true);
    m_RigidbodyClassRegistered = Object::FindClassInfo(kRigidbodyClassID) != nullptr;
}

PhysicsManager::~PhysicsManager()
{
    PhysicsKit::Scene* const scene = GetPhysicsScene();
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
    if (scene != nullptr && scene->GetSimulationEventCallback() == this)
        scene->SetSimulationEventCallback(nullptr);
    GlobalGameManager::PrepareForDelete();
}

void PhysicsManager::ResetLayerCollisionMatrix()
{
    m_LayerCollisionMatrix.resize_initialized(kPhysicsLayerCount, 0xFFFFFFFFu);
    for (uint32_t& row : m_LayerCollisionMatrix)
        row = 0xFFFFFFFFu;
}

void PhysicsManager::PadLayerCollisionMatrix()
{
    if (m_LayerCollisionMatrix.size() < static_cast<size_t>(kPhysicsLayerCount))
        m_LayerCollisionMatrix.resize_initialized(kPhysicsLayerCount, 0xFFFFFFFFu);
}

void PhysicsManager::Reset()
{
    GlobalGameManager::Reset();
    if (GetPhysicsSDK() == nullptr)
        return;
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
    scene->SetGravity(PhysicsKit::Vec3{m_Gravity.x, m_Gravity.y, m_Gravity.z});
    scene->SetBounceThresholdVelocity(m_BounceThreshold);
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
    if (offset <= 0.0f)
    {
        ErrorString("The default contact offset must be greater than zero");
        return;
    }
    m_DefaultContactOffset = offset;
}

void PhysicsManager::SetSolverIterationCountClamped(const int32_t count)
{
    if (GetPhysicsSDK() == nullptr)
        return;
    m_SolverIterationCount = count < kMinimumSolverIterations
                                 ? kMinimumSolverIterations
                                 : (count > kMaximumSolverIterations ? kMaximumSolverIterations : count);
}

bool PhysicsManager::IgnoresLayers(const int layerA, const int layerB) const
{
    if (layerA < 0 || layerA >= kPhysicsLayerCount || layerB < 0 || layerB >= kPhysicsLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kPhysicsLayerCount - 1));
        return false;
    }
    // Every read pads the matrix to all rows, so the row is there.
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

void PhysicsManager::SetIgnoreLayerCollision(const int layerA, const int layerB, const bool ignore)
{
    if (layerA < 0 || layerA >= kPhysicsLayerCount || layerB < 0 || layerB >= kPhysicsLayerCount)
    {
        ErrorString(FormatString("layer numbers must be between 0 and %d", kPhysicsLayerCount - 1));
        return;
    }
    PadLayerCollisionMatrix();
    if (ignore)
    {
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
    transfer.SetVersion(kPhysicsManagerVersion);
    transfer.Transfer(m_Gravity, "m_Gravity", kSettingsFieldMetaFlags);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kSettingsFieldMetaFlags);
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold", kSettingsFieldMetaFlags);
    // Read through the rules of the settings: stored only with a kit SDK,
    // the offset validated, the iteration count clamped.
    float sleepThreshold = m_SleepThreshold;
    transfer.Transfer(sleepThreshold, "m_SleepThreshold");
    float contactOffset = m_DefaultContactOffset;
    transfer.Transfer(contactOffset, "m_DefaultContactOffset");
    int32_t solverIterations = m_SolverIterationCount;
    transfer.Transfer(solverIterations, "m_SolverIterationCount");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_EnableAdaptiveForce, "m_EnableAdaptiveForce");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMetaFlagHidden);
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
    transfer.SetVersion(kPhysicsManagerVersion);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_BounceThreshold, "m_BounceThreshold");
    float sleepThreshold = m_SleepThreshold;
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
    if (transfer.BeginTransfer(CommonString::kBase, kPhysicsManagerTypeName, nullptr, true) ==
        TypeTreeReadTransfer::kFieldAbsent)
        return;
    ReadConverted(transfer);
    transfer.EndTransfer();
}

void PhysicsManager::RegisterClassInfo()
{
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, kPhysicsManagerTypeName, sizeof(PhysicsManager),
                          &ProduceObject<PhysicsManager>, false);
}

void PhysicsManager::InitializeClass()
{
    CreatePhysicsSDK();
}

void PhysicsManager::CleanupClass()
{
    DestroyPhysicsSDK();
}

// --- The step.

void PhysicsManager::FixedUpdate()
{
    ReportPendingColliderMessages();
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (GetPhysicsSDK() == nullptr || scene == nullptr)
        return;

    const TimeManager* const time = GetTimeManagerPtr();
    const float step = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    SimulateAndFetch(*scene, GetMainSceneCompletionTask(), step);
    m_TotalSimulationTime += step;

    // Poses are written back to bodies only, with the colliders' transform
    // messages switched off around it; no body class is registered here.

    DeliverReports();
    EraseRetiredStays();
}

void PhysicsManager::Interpolate()
{
    // Only the interpolated-body list is interpolated, which body components
    // fill; without a body class there is nothing to move.
}

void PhysicsManager::RestoreBodyPoses()
{
    // The interpolated-body list is filled by body components only.
}

void PhysicsManager::UpdateCloth()
{
    const TimeManager* const time = GetTimeManagerPtr();
    const float frameDelta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    m_SmoothedClothFrameTime =
        m_SmoothedClothFrameTime == 0.0f ? frameDelta : 0.99f * m_SmoothedClothFrameTime + 0.01f * frameDelta;
    // No cloth component exists, so a cloth scene never holds cloth actors.
    if (GetExistingClothScene() != nullptr)
        ReleaseClothScene();
}

void PhysicsManager::SetCollidersReceiveTransformChanges(const bool receive)
{
    MessageHandler& handler = Deroz::GameObject::GetMessageHandler();
    for (const int32_t classID : m_ColliderClassIDs)
        handler.SetMessageEnabled(classID, kOnTransformChanged.messageID, receive);
    m_CollidersReceiveTransformChanges = receive;
}

void PhysicsManager::RecreateSceneIfEmpty()
{
    if (GetPhysicsSDK() == nullptr)
        return;
    ClearTriggerStays();
    PhysicsKit::Scene* const scene = GetPhysicsScene();
    if (scene == nullptr)
        return;
    scene->FetchResults(true);
    if (scene->GetNbActors(PhysicsKit::kActorRigidDynamic) > 0 || scene->GetNbActors(PhysicsKit::kActorRigidStatic) > 0)
        return;

    // No physics-material class is registered, so no material objects need
    // their kit materials rebuilt around the new scene.
    scene->SetSimulationEventCallback(nullptr);
    DestroyPhysicsScene();
    CreatePhysicsScene(m_EnableAdaptiveForce);
    AttachToScene();
    PostLoadSetup(0);
}

void PhysicsManager::QueueColliderMessage(const char* text, const Collider& collider)
{
    PendingColliderMessage entry;
    entry.text = text;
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
    return static_cast<PhysicsManager*>(GetManagerPointerFromContext(kPhysicsManager));
}

PhysicsManager& GetPhysicsManager()
{
    return *GetPhysicsManagerPtr();
}

bool IsPhysicsManagerLoaded()
{
    return GetPhysicsManagerPtr() != nullptr;
}
