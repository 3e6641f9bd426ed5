/*
 * Owns the physics kit's objects from startup to shutdown and ties them to the engine loop.
 * CreatePhysicsSDK builds them in order of dependence: foundation, physics, cooking, scene,
 * controller manager, and last the loop hooks; DestroyPhysicsSDK removes the hooks first and the
 * foundation last. Everything is kept in gKit, where a null pointer means the object does not
 * exist, and the getters hand those pointers out as they are, so callers have to test them. The
 * main scene can be replaced while the SDK lives on, whereas the cloth scene is made on first
 * demand.
 */
#include "Runtime/Physics/PhysicsSDK.h"

#include "Runtime/Core/Logging/LogMessage.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Physics/CharacterControllerCallbacks.h"
#include "Runtime/Physics/CollisionFilter.h"
#include "Runtime/Physics/Kit/PhysicsKitCallbacks.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Serialize/Transfer/RenamedFieldRegistry.h"

namespace
{
// -131 is the complement of 130, that is 128 + 2, so each bit is set except those two.
constexpr int32_t kErrorLevelWithoutWarnings = -131; // all but debug and performance warnings

struct PhysicsKitObjects
{
    PhysicsKit::Foundation* foundation = nullptr;
    PhysicsKit::Physics* physics = nullptr;
    PhysicsKit::Cooking* cooking = nullptr;
    PhysicsKit::Scene* scene = nullptr;
    PhysicsKit::Scene* clothScene = nullptr;
    PhysicsKit::Material* vehicleFrictionMaterial = nullptr;
    PhysicsKit::Material* vehicleFrictionlessMaterial = nullptr;
    PhysXRaycast* raycast = nullptr;
    // Set as the last step of CreatePhysicsSDK, so a startup that failed earlier leaves no hooks
    // for DestroyPhysicsSDK to remove.
    bool hooksInstalled = false;
};

PhysicsKitObjects gKit;

// The hooks look the manager up on each call instead of keeping a pointer, so they can be
// installed before it exists and do nothing while it is absent.
void PhysicsFixedStepHook()
{
    if (PhysicsManager* const manager = GetPhysicsManagerPtr())
        manager->FixedUpdate();
}

void PhysicsInterpolationHook()
{
    if (PhysicsManager* const manager = GetPhysicsManagerPtr())
        manager->Interpolate();
}

void PhysicsFirstFixedStepHook()
{
    if (PhysicsManager* const manager = GetPhysicsManagerPtr())
        manager->RestoreBodyPoses();
}

void PhysicsClothHook()
{
    if (PhysicsManager* const manager = GetPhysicsManagerPtr())
        manager->UpdateCloth();
}

void PhysicsRecreateSceneHook()
{
    if (PhysicsManager* const manager = GetPhysicsManagerPtr())
        manager->RecreateSceneIfEmpty();
}

// Needs gKit.physics, which both callers test beforehand. Settings that differ between the main
// and the cloth scene are left to them.
PhysicsKit::SceneDesc MakeSceneDesc()
{
    PhysicsKit::SceneDesc desc(gKit.physics->GetTolerancesScale());
    desc.cpuDispatcher = &GetPhysicsJobDispatcher();
    return desc;
}

void LogCouldNotLoadPhysics()
{
    LogMessage("Couldn't load physics", 0, "", __LINE__, kLogModeSevereError, 0, 0, 0);
}
} // namespace

void CreatePhysicsSDK()
{
    RegisterRenamedField("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    if (gKit.raycast == nullptr)
        gKit.raycast = NewWithLabel<PhysXRaycast>(MemoryLabel::Physics);
    // Published before the kit is started, so the service exists even if startup fails; its
    // queries then find no scene and report no hits.
    SetIRaycast(gKit.raycast);

    gKit.foundation =
        PhysicsKit::CreateFoundation(PhysicsKit::kVersion, GetPhysicsAllocator(), GetPhysicsErrorStream());
    if (gKit.foundation == nullptr)
    {
        // Without a foundation nothing of the kit can be made.
        LogCouldNotLoadPhysics();
        return;
    }
    gKit.foundation->SetErrorLevel(kErrorLevelWithoutWarnings);

    const PhysicsKit::TolerancesScale scale;
    gKit.physics = PhysicsKit::CreatePhysics(PhysicsKit::kVersion, *gKit.foundation, scale, false);
    if (gKit.physics == nullptr)
    {
        LogCouldNotLoadPhysics();
        // The foundation is already made at this point and has to be given back, since
        // DestroyPhysicsSDK returns early when physics is null and would not reach it.
        if (gKit.foundation != nullptr)
            gKit.foundation->Release();
        gKit.foundation = nullptr;
        return;
    }
    gKit.physics->RegisterArticulations();
    gKit.physics->RegisterHeightFields();
    gKit.physics->RegisterParticles();

    // A failure here is logged but does not stop startup, unlike a missing foundation or physics
    // object.
    if (!PhysicsKit::InitExtensions(*gKit.physics))
        LogMessage("PxInitExtensions failed!", 0, "", __LINE__, kLogModeSevereError, 0, 0, 0);

    PhysicsKit::CookingParams cooking(scale);
    cooking.targetPlatform = PhysicsKit::kCookingPlatformARM;
    // Both tolerances follow the world's length unit, the area with its square: a length of 1
    // gives 0.025 and 0.06, a length of 2 gives 0.05 and 0.24.
    cooking.skinWidth = 0.025f * scale.length;
    cooking.areaTestEpsilon = 0.06f * scale.length * scale.length;
    cooking.meshSizePerformanceTradeOff = 0.55f;
    gKit.cooking = PhysicsKit::CreateCooking(PhysicsKit::kVersion, *gKit.foundation, cooking);

    PhysicsKit::InitVehicleSDK(*gKit.physics);
    // The scene comes before the controller manager and after the physics object, without which
    // CreatePhysicsScene returns at once.
    CreatePhysicsScene(false);
    CreateControllerManager();

    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.physicsFixedSimulate = &PhysicsFixedStepHook;
    hooks.physicsAfterFixedSteps = &PhysicsInterpolationHook;
    hooks.physicsFirstFixedStep = &PhysicsFirstFixedStepHook;
    hooks.physicsFrameSync = &PhysicsClothHook;
    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Register(&PhysicsRecreateSceneHook);
    gKit.hooksInstalled = true;
}

void DestroyPhysicsSDK()
{
    if (gKit.raycast != nullptr)
    {
        // Withdrawn before the delete, and just when the interface still points to this object, so
        // a service set by someone else stays.
        if (GetIRaycast() == gKit.raycast)
            SetIRaycast(nullptr);
        DeleteWithLabel(gKit.raycast, MemoryLabel::Physics);
        gKit.raycast = nullptr;
    }
    if (gKit.hooksInstalled)
    {
        EngineCallbackRegistry::Get().didUnloadPreviousLevel.Unregister(&PhysicsRecreateSceneHook);
        PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        // Each slot is emptied only if it still holds the function installed here; a hook put
        // there later by other code is kept.
        if (hooks.physicsFixedSimulate == &PhysicsFixedStepHook)
            hooks.physicsFixedSimulate = nullptr;
        if (hooks.physicsAfterFixedSteps == &PhysicsInterpolationHook)
            hooks.physicsAfterFixedSteps = nullptr;
        if (hooks.physicsFirstFixedStep == &PhysicsFirstFixedStepHook)
            hooks.physicsFirstFixedStep = nullptr;
        if (hooks.physicsFrameSync == &PhysicsClothHook)
            hooks.physicsFrameSync = nullptr;
        gKit.hooksInstalled = false;
    }
    // Reached when startup failed or shutdown has already run, which makes a second call harmless.
    if (gKit.physics == nullptr)
        return;
    ReleaseControllerManager();
    // The event callback is detached first, so the scene has no listener left while it is taken
    // down.
    if (gKit.scene != nullptr)
        gKit.scene->SetSimulationEventCallback(nullptr);
    DestroyPhysicsScene();
    if (gKit.cooking != nullptr)
        gKit.cooking->Release();
    gKit.cooking = nullptr;
    PhysicsKit::CloseExtensions();
    PhysicsKit::CloseVehicleSDK();
    // The SDK releases its materials with it.
    gKit.vehicleFrictionMaterial = nullptr;
    gKit.vehicleFrictionlessMaterial = nullptr;
    gKit.physics->Release();
    gKit.physics = nullptr;
    // Last, because physics and cooking were both created on this foundation.
    gKit.foundation->Release();
    gKit.foundation = nullptr;
}

// When a scene is being replaced, DestroyPhysicsScene has to run first, as both scene pointers are
// overwritten here. The new scene starts at default gravity whatever the manager holds.
void CreatePhysicsScene(const bool adaptiveForce)
{
    if (gKit.physics == nullptr)
        return;
    PhysicsKit::SceneDesc desc = MakeSceneDesc();
    desc.gravity = PhysicsKit::Vec3{0.0f, -9.81f, 0.0f};
    desc.filterShader = &PhysicsSimulationFilter;
    desc.flags = adaptiveForce ? PhysicsKit::kSceneDisableCcdResweep | PhysicsKit::kSceneAdaptiveForce
                               : PhysicsKit::kSceneDisableCcdResweep;
    gKit.scene = gKit.physics->CreateScene(desc);
    if (gKit.scene != nullptr)
        RecreateControllerManager();
    if (gKit.scene != nullptr)
        gKit.scene->SetGravity(PhysicsKit::Vec3{0.0f, -9.81f, 0.0f});
    gKit.clothScene = nullptr;

    // Made once and set again with every scene; the first is the SDK's first
    // material, which the settings then configure as the default material.
    if (gKit.vehicleFrictionMaterial == nullptr)
        gKit.vehicleFrictionMaterial = gKit.physics->CreateMaterial(1.0f, 1.0f, 0.01f);
    if (gKit.vehicleFrictionlessMaterial == nullptr)
        gKit.vehicleFrictionlessMaterial = gKit.physics->CreateMaterial(0.0f, 0.0f, 1.0f);
    // Run for existing materials too, so a new scene starts from these values even if the
    // materials were changed since they were made.
    if (PhysicsKit::Material* const material = gKit.vehicleFrictionMaterial)
    {
        material->SetStaticFriction(1.0f);
        material->SetDynamicFriction(1.0f);
        material->SetRestitution(0.01f);
    }
    if (PhysicsKit::Material* const material = gKit.vehicleFrictionlessMaterial)
    {
        material->SetStaticFriction(0.0f);
        material->SetDynamicFriction(0.0f);
        material->SetRestitution(1.0f);
        // The flag is added to those already set, so the material's other flags survive.
        material->SetFlags(material->GetFlags() | PhysicsKit::kMaterialDisableFriction);
    }
}

void DestroyPhysicsScene()
{
    ReleaseClothScene();
    if (gKit.scene != nullptr)
        gKit.scene->Release();
    gKit.scene = nullptr;
}

PhysicsKit::Physics* GetPhysicsSDK()
{
    return gKit.physics;
}

PhysicsKit::Cooking* GetPhysicsCooking()
{
    return gKit.cooking;
}

PhysicsKit::Scene* GetPhysicsScene()
{
    return gKit.scene;
}

PhysicsKit::Scene* GetExistingClothScene()
{
    return gKit.clothScene;
}

PhysicsKit::Scene* GetClothScene()
{
    // An existing scene is returned as it is; with no SDK the result is null.
    // GetExistingClothScene is the variant that does not create one.
    if (gKit.clothScene != nullptr || gKit.physics == nullptr)
        return gKit.clothScene;
    PhysicsKit::SceneDesc desc = MakeSceneDesc();
    gKit.clothScene = gKit.physics->CreateScene(desc);
    if (gKit.clothScene != nullptr)
    {
        const PhysicsManager* const manager = GetPhysicsManagerPtr();
        // Gravity is taken once, at creation; later calls return the scene without setting it
        // again.
        const Vector3f gravity = manager != nullptr ? manager->GetGravity() : Vector3f(0.0f, -9.81f, 0.0f);
        gKit.clothScene->SetGravity(PhysicsKit::Vec3{gravity.x, gravity.y, gravity.z});
    }
    return gKit.clothScene;
}

void ReleaseClothScene()
{
    if (gKit.clothScene == nullptr)
        return;
    gKit.clothScene->FetchResults(false);
    gKit.clothScene->Release();
    gKit.clothScene = nullptr;
}

PhysicsKit::Material* GetDefaultKitMaterial()
{
    if (gKit.physics == nullptr)
        return nullptr;
    PhysicsKit::Material* material = nullptr;
    // Asks for one material starting at index 0, so this depends on CreatePhysicsScene making the
    // friction material before any other. Before that the count is 0 and the result null.
    return gKit.physics->GetMaterials(&material, 1, 0) == 1 ? material : nullptr;
}
