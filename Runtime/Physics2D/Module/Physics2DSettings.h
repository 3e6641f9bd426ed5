#pragma once

#include <cstdint>

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2f.h"
#include "Runtime/Objects/Managers/GlobalGameManager.h"
#include "Runtime/Objects/PPtr/PPtr.h"

// A persistent pointer stored as "PPtr<PhysicsMaterial2D>", held by instance
// ID: the settings name the default material without depending on its class.
struct PhysicsMaterial2DReference
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return "PPtr<PhysicsMaterial2D>"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.TransferPPtr(instanceID);
    }
};

template <>
struct SerializeTraits<PhysicsMaterial2DReference> : SerializeTraitsForPPtr<PhysicsMaterial2DReference>
{
    static const char* GetTypeString() { return PhysicsMaterial2DReference::GetTypeString(); }
};

constexpr int kPhysics2DLayerCount = 32;

// The project-wide 2D physics settings (context slot 16): gravity, default
// material, iteration counts, the solver's tuning values (copied into the
// solver's tuning record, angles converted to radians, whenever the settings
// are reset or loaded), the query and contact-report switches and the layer
// collision matrix. Main thread only.
class Physics2DSettings : public GlobalGameManager
{
public:
    static constexpr int32_t kClassID = 19;

    explicit Physics2DSettings(MemoryLabel label);

    void PostLoadSetup(int mode) override;
    void CheckConsistency() override;
    void Reset() override;
    int GetClassIDVirtual() const override { return kClassID; }
    DECLARE_OBJECT_TRANSFERS;

    // Sets the world's gravity; a non-zero gravity wakes every sleeping
    // dynamic body whose gravity scale is not 0.
    void ApplyGravity();
    // Writes the thirteen tuning values of the solver.
    void PushSolverTuning() const;

    // True when layer1's row lacks layer2's bit or layer2's row lacks
    // layer1's. Either layer outside 0..31: logged, false.
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    const Vector2f& GetGravity() const { return m_Gravity; }
    void SetGravity(const Vector2f& gravity);
    int32_t GetVelocityIterations() const { return m_VelocityIterations; }
    int32_t GetPositionIterations() const { return m_PositionIterations; }
    bool GetQueriesHitTriggers() const { return m_QueriesHitTriggers; }
    bool GetQueriesStartInColliders() const { return m_QueriesStartInColliders; }
    bool GetChangeStopsCallbacks() const { return m_ChangeStopsCallbacks; }
    int32_t GetDefaultMaterialInstanceID() const { return m_DefaultMaterial.instanceID; }

    static void RegisterClassInfo();
    // Registers the former field name, creates the 2D physics record and its world.
    static void InitializeClass();
    static void CleanupClass();

    // Public so that tests and loaders may set what stored data would.
    Vector2f m_Gravity;
    PhysicsMaterial2DReference m_DefaultMaterial;
    int32_t m_VelocityIterations;
    int32_t m_PositionIterations;
    float m_VelocityThreshold;
    float m_MaxLinearCorrection;
    float m_MaxAngularCorrection; // degrees
    float m_MaxTranslationSpeed;
    float m_MaxRotationSpeed; // degrees
    float m_MinPenetrationForPenalty;
    float m_BaumgarteScale;
    float m_BaumgarteTimeOfImpactScale;
    float m_TimeToSleep; // seconds
    float m_LinearSleepTolerance;
    float m_AngularSleepTolerance; // degrees
    bool m_QueriesHitTriggers;
    bool m_QueriesStartInColliders;
    bool m_ChangeStopsCallbacks;
    dynamic_array<uint32_t> m_LayerCollisionMatrix;
};

// The manager in context slot 16, or null while none is loaded.
Physics2DSettings* GetPhysics2DSettingsPtr();
Physics2DSettings& GetPhysics2DSettings();
