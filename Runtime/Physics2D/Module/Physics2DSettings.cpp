/*
 * Holds the 2D physics configuration and carries it to the places that use it. Gravity is copied
 * into the solver world and the tuning values into the solver's own record, so changing a field
 * has no effect there until ApplyGravity or PushSolverTuning runs. Loading fills the fields
 * through Transfer, CheckConsistency limits their ranges and PostLoadSetup does both copies. The
 * layer matrix is instead read on demand by GetIgnoreLayerCollision. Class start-up and cleanup
 * also create and destroy the shared physics state.
 */
#include "Runtime/Physics2D/Module/Physics2DSettings.h"

#include <type_traits>

#include "Runtime/Core/Logging/LogChecks.h"
#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/BaseObject/ObjectTransferImplementation.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverSettings.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Serialize/Transfer/BinaryReadTransfer.h"
#include "Runtime/Serialize/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Serialize/Transfer/PPtrRemapTransfer.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"
#include "Runtime/Serialize/Transfer/TypeTreeBuildTransfer.h"
#include "Runtime/Serialize/Transfer/TypeTreeReadTransfer.h"

namespace
{
constexpr char kPhysics2DSettingsTypeName[] = "Physics2DSettings";
constexpr int kPhysics2DSettingsVersion = 2;
constexpr float kTuningMinimum = 1e-4f;
constexpr float kTuningMaximum = 1e6f;
constexpr float kDegreesToRadians = 0.017453292f;

// Upper bound first, then the lower one; a NaN passes both unchanged.
void ClampTuningValue(float& value, const float upper)
{
    if (value > upper)
        value = upper;
    // Zero and negative values end up at 1e-4, so an ordinary number leaves here positive.
    if (value < kTuningMinimum)
        value = kTuningMinimum;
}
} // namespace

// The defaults are repeated in Reset, so a changed default has to be changed in both. The
// constructor touches only this object; the solver's tuning record stays as it was.
Physics2DSettings::Physics2DSettings(const MemoryLabel label)
    : GlobalGameManager(label), m_Gravity(0.0f, -9.81f), m_VelocityIterations(8), m_PositionIterations(3),
      m_VelocityThreshold(1.0f), m_MaxLinearCorrection(0.2f), m_MaxAngularCorrection(8.0f),
      m_MaxTranslationSpeed(100.0f), m_MaxRotationSpeed(360.0f), m_MinPenetrationForPenalty(0.01f),
      m_BaumgarteScale(0.2f), m_BaumgarteTimeOfImpactScale(0.75f), m_TimeToSleep(0.5f), m_LinearSleepTolerance(0.01f),
      m_AngularSleepTolerance(2.0f), m_QueriesHitTriggers(true), m_QueriesStartInColliders(true),
      m_ChangeStopsCallbacks(false), m_LayerCollisionMatrix(label)
{
    // All bits set in 32 rows means that each layer collides with each layer, itself included.
    m_LayerCollisionMatrix.resize_initialized(kPhysics2DLayerCount, 0xFFFFFFFFu);
}

void Physics2DSettings::Reset()
{
    GlobalGameManager::Reset();
    m_Gravity = Vector2f(0.0f, -9.81f);
    // A fresh reference has instance ID 0, which drops whatever material was set before.
    m_DefaultMaterial = PhysicsMaterial2DReference();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    // The solver works from its own copy of these values, so the restored defaults must be pushed
    // to reach it.
    PushSolverTuning();
    m_LayerCollisionMatrix.resize_initialized(kPhysics2DLayerCount, 0xFFFFFFFFu);
    // The resize settles the number of rows and this loop their content: rows that were already
    // there may have cleared bits.
    for (uint32_t& row : m_LayerCollisionMatrix)
        row = 0xFFFFFFFFu;
}

// Changes the fields only, so PushSolverTuning has to run afterwards for the solver to see the
// limited values.
void Physics2DSettings::CheckConsistency()
{
    // Iteration counts get a lower bound of one pass but no upper bound.
    if (m_VelocityIterations < 1)
        m_VelocityIterations = 1;
    if (m_PositionIterations < 1)
        m_PositionIterations = 1;
    ClampTuningValue(m_VelocityThreshold, kTuningMaximum);
    ClampTuningValue(m_MaxLinearCorrection, kTuningMaximum);
    ClampTuningValue(m_MaxAngularCorrection, kTuningMaximum);
    ClampTuningValue(m_MaxTranslationSpeed, kTuningMaximum);
    ClampTuningValue(m_MaxRotationSpeed, kTuningMaximum);
    // This value is capped at 1 where the others may reach 1e6: a stored 5 becomes 1, and a stored
    // 0 becomes 0.0001. PushSolverTuning hands it to the solver as the shape skin radius.
    ClampTuningValue(m_MinPenetrationForPenalty, 1.0f);
    ClampTuningValue(m_BaumgarteScale, kTuningMaximum);
    ClampTuningValue(m_BaumgarteTimeOfImpactScale, kTuningMaximum);
    ClampTuningValue(m_TimeToSleep, kTuningMaximum);
    ClampTuningValue(m_LinearSleepTolerance, kTuningMaximum);
    ClampTuningValue(m_AngularSleepTolerance, kTuningMaximum);
}

void Physics2DSettings::PostLoadSetup(const int mode)
{
    GlobalGameManager::PostLoadSetup(mode);
    // Loading writes the fields directly, so until these two calls the world and the tuning record
    // still hold earlier values.
    ApplyGravity();
    PushSolverTuning();
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    ApplyGravity();
}

void Physics2DSettings::ApplyGravity()
{
    SolverWorld* const world = GetPhysics2DWorld();
    // Without a world the value just stays in m_Gravity, ready for a later call.
    if (world == nullptr)
        return;
    world->SetGravity(SolverVec2(m_Gravity.x, m_Gravity.y));
    // Zero gravity sets nothing in motion, so sleeping bodies may go on sleeping.
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (SolverBody* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        // A sleeping body would otherwise hang where it is, although the new gravity should move
        // it. Bodies that are not dynamic, or whose gravity scale is 0, do not respond to gravity
        // and are left asleep.
        if (body->GetType() == kSolverDynamicBody && body->m_GravityScale != 0.0f && !body->IsAwake())
            body->SetAwake(true);
    }
}

void Physics2DSettings::PushSolverTuning() const
{
    SolverTuning& tuning = GetSolverTuning();
    tuning.shapeSkinRadius = m_MinPenetrationForPenalty;
    tuning.velocityThreshold = m_VelocityThreshold;
    tuning.maxLinearCorrection = m_MaxLinearCorrection;
    // The settings keep angles in degrees while the solver takes radians: the default 8 becomes
    // about 0.1396.
    tuning.maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians;
    tuning.maxTranslation = m_MaxTranslationSpeed;
    // The record holds each limit and its square, and the two must be written together or they
    // would describe different limits.
    tuning.maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    // Converted before squaring, so the square is in radians too: 360 degrees gives about 6.283
    // and a square of about 39.48.
    const float maxRotation = m_MaxRotationSpeed * kDegreesToRadians;
    tuning.maxRotation = maxRotation;
    tuning.maxRotationSquared = maxRotation * maxRotation;
    tuning.baumgarte = m_BaumgarteScale;
    tuning.toiBaumgarte = m_BaumgarteTimeOfImpactScale;
    tuning.timeToSleep = m_TimeToSleep;
    tuning.linearSleepTolerance = m_LinearSleepTolerance;
    tuning.angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians;
}

bool Physics2DSettings::GetIgnoreLayerCollision(const int layer1, const int layer2) const
{
    // Besides reporting bad input, this keeps the shifts below within 0 to 31; shifting a 32-bit
    // value by more, or by a negative count, is undefined.
    ErrorAndReturnValueIf(layer1 < 0 || layer1 >= kPhysics2DLayerCount || layer2 < 0 || layer2 >= kPhysics2DLayerCount,
                          FormatString("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d",
                                       kPhysics2DLayerCount - 1),
                          false);
    // Either row may clear the pair, so the order of the two fixtures never
    // changes the answer (matrices are written symmetric, so stored data keeps
    // its meaning). Stored data may carry a short matrix: a missing row
    // collides with everything.
    const size_t rowCount = m_LayerCollisionMatrix.size();
    // For layers 3 and 5 this tests bit 5 (0x20) of row 3, and the next test takes bit 3 (0x08) of
    // row 5. The size comparison comes first so that a short matrix is not indexed past its end.
    const bool firstRowClears =
        static_cast<size_t>(layer1) < rowCount && (m_LayerCollisionMatrix[layer1] & (1u << layer2)) == 0;
    const bool secondRowClears =
        static_cast<size_t>(layer2) < rowCount && (m_LayerCollisionMatrix[layer2] & (1u << layer1)) == 0;
    return firstRowClears || secondRowClears;
}

template <class TransferFunction>
void Physics2DSettings::Transfer(TransferFunction& transfer)
{
    // The names and the order of the calls below form the stored layout, so a field that is
    // renamed, moved or added changes the format.
    transfer.SetVersion(kPhysics2DSettingsVersion);
    transfer.Transfer(m_Gravity, "m_Gravity");
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial");
    transfer.Transfer(m_VelocityIterations, "m_VelocityIterations");
    transfer.Transfer(m_PositionIterations, "m_PositionIterations");
    transfer.Transfer(m_VelocityThreshold, "m_VelocityThreshold");
    transfer.Transfer(m_MaxLinearCorrection, "m_MaxLinearCorrection");
    transfer.Transfer(m_MaxAngularCorrection, "m_MaxAngularCorrection");
    transfer.Transfer(m_MaxTranslationSpeed, "m_MaxTranslationSpeed");
    transfer.Transfer(m_MaxRotationSpeed, "m_MaxRotationSpeed");
    transfer.Transfer(m_MinPenetrationForPenalty, "m_MinPenetrationForPenalty");
    transfer.Transfer(m_BaumgarteScale, "m_BaumgarteScale");
    transfer.Transfer(m_BaumgarteTimeOfImpactScale, "m_BaumgarteTimeOfImpactScale");
    transfer.Transfer(m_TimeToSleep, "m_TimeToSleep");
    transfer.Transfer(m_LinearSleepTolerance, "m_LinearSleepTolerance");
    transfer.Transfer(m_AngularSleepTolerance, "m_AngularSleepTolerance");
    transfer.Transfer(m_QueriesHitTriggers, "m_QueriesHitTriggers");
    transfer.Transfer(m_QueriesStartInColliders, "m_QueriesStartInColliders");
    transfer.Transfer(m_ChangeStopsCallbacks, "m_ChangeStopsCallbacks");
    // The three bools before this need padding so that the matrix starts at an aligned position.
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");

    // Compiled only for the type tree reader, which can tell the version of the stored data. The
    // older names are read after the current ones, into the same fields, so a value found under an
    // older name is the one that remains.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        // Version 1 named the two query switches after raycasts.
        if (transfer.IsStoredVersionAtMost(1))
        {
            transfer.Transfer(m_QueriesHitTriggers, "m_RaycastsHitTriggers");
            transfer.Transfer(m_QueriesStartInColliders, "m_RaycastsStartInColliders");
        }
    }
}

IMPLEMENT_OBJECT_TRANSFERS(Physics2DSettings, kPhysics2DSettingsTypeName, kPhysics2DSettingsVersion)

void Physics2DSettings::RegisterClassInfo()
{
    // The registration below names the base class as parent, so the base is registered first
    // unless that has already happened.
    if (Object::FindClassInfo(GlobalGameManager::kClassID) == nullptr)
        GlobalGameManager::RegisterClassInfo();
    Object::RegisterClass(kClassID, GlobalGameManager::kClassID, kPhysics2DSettingsTypeName, sizeof(Physics2DSettings),
                          &ProduceObject<Physics2DSettings>, false);
}

void Physics2DSettings::InitializeClass()
{
    // Maps the first name to the second, so data stored under the former name reaches
    // m_ChangeStopsCallbacks.
    RegisterRenamedField(kPhysics2DSettingsTypeName, "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    InitializePhysics2DState();
}

void Physics2DSettings::CleanupClass()
{
    CleanupPhysics2DState();
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    // The cast is unchecked and relies on this slot holding nothing but a Physics2DSettings.
    return static_cast<Physics2DSettings*>(GetManagerPointerFromContext(kPhysics2DSettings));
}

// Needs a loaded manager, because the pointer is dereferenced without a test. Code that may run
// earlier should call GetPhysics2DSettingsPtr and check for null.
Physics2DSettings& GetPhysics2DSettings()
{
    return *GetPhysics2DSettingsPtr();
}
