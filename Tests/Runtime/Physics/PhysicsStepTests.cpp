/*
 * Checks what surrounds a simulation step: SDK start and end, loop hooks, interpolation, queued
 * log messages, scene replacement on a level unload and cloth frames. The tests drive the manager
 * directly, through an installed hook or through the unload callback, and read the outcome from
 * the manager, the scene and the captured log. A test that destroys the SDK creates it again
 * before it ends, because the SDK is global and not a member of the fixture.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Physics/CollisionFilter.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Tests/Runtime/Physics/PhysicsSceneFixture.h"
#include "Tests/Runtime/Serialize/Support/ErrorLogCapture.h"

namespace
{
using PhysicsStepTests = PhysicsSceneTest;

TEST_F(PhysicsStepTests, StartUpInstallsTheLoopHooksAndAMainScene)
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    EXPECT_NE(hooks.physicsFixedSimulate, nullptr);
    EXPECT_NE(hooks.physicsAfterFixedSteps, nullptr);
    EXPECT_NE(hooks.physicsFirstFixedStep, nullptr);
    EXPECT_NE(hooks.physicsFrameSync, nullptr);
    ASSERT_NE(GetPhysicsScene(), nullptr);
    EXPECT_EQ(GetPhysicsScene()->GetFlags(), 4u);
    ASSERT_NE(GetPhysicsCooking(), nullptr);
    EXPECT_EQ(GetPhysicsCooking()->GetParams().targetPlatform, PhysicsKit::kCookingPlatformARM);
    EXPECT_FLOAT_EQ(GetPhysicsCooking()->GetParams().skinWidth, 0.025f);
    EXPECT_EQ(GetPhysicsSDK()->GetRegisteredModules(), 7u);

    // The loop's hook steps the scene through the manager in its slot.
    hooks.physicsFixedSimulate();
    EXPECT_GT(m_Manager->GetTotalSimulationTime(), 0.0);

    // Taking the SDK down must remove the hook along with the scene, so that the loop has no way
    // left to step a scene that is gone.
    DestroyPhysicsSDK();
    EXPECT_EQ(GetPlayerLoopHooks().physicsFixedSimulate, nullptr);
    EXPECT_EQ(GetPhysicsScene(), nullptr);
    CreatePhysicsSDK();
}

TEST_F(PhysicsStepTests, InterpolationFactorIsClampedToOneStep)
{
    struct Case
    {
        float elapsed;
        float t;
    };
    // With a step of 0.02, 0.015 gives 0.015 / 0.02 = 0.75. A negative time would fall below 0 and
    // 0.03 would give 1.5, so both are clamped. The last two cases sit exactly on the limits.
    const Case cases[] = {{0.015f, 0.75f}, {-0.005f, 0.0f}, {0.03f, 1.0f}, {0.0f, 0.0f}, {0.02f, 1.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ComputeInterpolationFactor(c.elapsed, 0.02f), c.t) << c.elapsed;
}

TEST_F(PhysicsStepTests, WithoutTheKitAStepOnlyLogsQueuedMessages)
{
    TestBoxCollider& box = MakeBox("Rock");
    // Queued while the SDK still exists; the step that logs it runs without one.
    m_Manager->QueueColliderMessage("Queued.", box);
    DestroyPhysicsSDK();

    ErrorLogCapture log;
    m_Manager->FixedUpdate();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Queued. Scene hierarchy path \"Rock\"");
    EXPECT_EQ(m_Manager->GetTotalSimulationTime(), 0.0);
    // The first step emptied the queue, so the second adds nothing to the log.
    m_Manager->FixedUpdate();
    EXPECT_EQ(log.Messages().size(), 1u);
    CreatePhysicsSDK();
}

TEST_F(PhysicsStepTests, QueuedMessagesCarryTheColliderContext)
{
    Deroz::GameObject* const parent = MakeGameObject("Cliffs", {});
    TestBoxCollider& box = MakeBox("Rock");
    TransformOf(box.GetGameObject()).SetParent(&TransformOf(*parent), kSetParentWorldPositionStays);
    // Any named object stands in for the mesh.
    const Deroz::GameObject* const mesh = MakeGameObject("Rock", {});
    box.mesh = mesh;
    m_Manager->QueueColliderMessage("Mesh has no vertices.", box);
    m_Manager->QueueColliderMessage("Detached.", box);
    // The mesh is gone before the step runs. Neither message mentions it, which shows that the
    // mesh is looked up when the queue is logged, not when the message is queued.
    box.mesh = nullptr;

    ErrorLogCapture log;
    m_Manager->FixedUpdate();
    ASSERT_EQ(log.Messages().size(), 2u);
    EXPECT_EQ(log.Messages()[0], "Mesh has no vertices. Scene hierarchy path \"Cliffs/Rock\"");
    EXPECT_EQ(log.Messages()[1], "Detached. Scene hierarchy path \"Cliffs/Rock\"");

    // This time the mesh is still set during the step, so its part is added after the hierarchy
    // path.
    box.mesh = mesh;
    m_Manager->QueueColliderMessage("Mesh has no vertices.", box);
    m_Manager->FixedUpdate();
    ASSERT_EQ(log.Messages().size(), 3u);
    EXPECT_EQ(log.Messages()[2], "Mesh has no vertices. Scene hierarchy path \"Cliffs/Rock\", Mesh asset path \"\" "
                                 "Mesh name \"Rock\"");
    box.mesh = nullptr;
}

TEST_F(PhysicsStepTests, AQueuedMessageWithoutAPathEndsInABlank)
{
    TestBoxCollider& box = MakeBox("Loose");
    FakeDestroyObjectWithChecks(&box.GetGameObject(), 0);
    // Created without a game object, so there is no hierarchy to name. The text keeps the blank
    // that would come before the path.
    TestBoxCollider* const detached = Create<TestBoxCollider>(TestBoxCollider::kClassID);
    m_Manager->QueueColliderMessage("Alone.", *detached);
    ErrorLogCapture log;
    m_Manager->FixedUpdate();
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "Alone. ");
}

TEST_F(PhysicsStepTests, AnUnloadKeepsASceneWithStaticActors)
{
    TestBoxCollider& box = MakeBox("Floor");
    const PhysicsKit::Scene* const before = GetPhysicsScene();
    // A box paired with itself is enough to leave a tracked stay behind for the unload to clear.
    InjectTrigger(box, box, PhysicsKit::kPairNotifyTouchFound);
    m_Manager->FixedUpdate();
    EXPECT_FALSE(m_Manager->GetTrackedStays().empty());

    // A changed setting that a new scene would pick up. The flags staying at 4 confirm, next to
    // the pointer, that the scene was kept for the box's static actor.
    m_Manager->m_EnableAdaptiveForce = true;
    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Invoke();
    EXPECT_EQ(GetPhysicsScene(), before);
    EXPECT_EQ(GetPhysicsScene()->GetFlags(), 4u);
    // The stay bookkeeping goes in any case.
    EXPECT_TRUE(m_Manager->GetTrackedStays().empty());
    EXPECT_TRUE(m_Manager->GetReportedStays().empty());
}

TEST_F(PhysicsStepTests, AnUnloadReplacesAnEmptySceneWithTheLoadedSettings)
{
    TestBoxCollider& box = MakeBox("Gone");
    // Destroying the box takes its actor out of the scene, and an empty scene is what allows the
    // replacement.
    FakeDestroyObjectWithChecks(&box.GetGameObject(), 0);
    m_Manager->m_EnableAdaptiveForce = true;
    m_Manager->m_Gravity = Vector3f(0.0f, -2.0f, 0.0f);
    // Remembered so the test can tell that the default material survives the new scene as the same
    // object.
    PhysicsKit::Material* const material = GetDefaultKitMaterial();

    EngineCallbackRegistry::Get().didUnloadPreviousLevel.Invoke();
    ASSERT_NE(GetPhysicsScene(), nullptr);
    // 20 is the usual 4 plus 16, the bit that m_EnableAdaptiveForce adds to a newly made scene.
    EXPECT_EQ(GetPhysicsScene()->GetFlags(), 20u);
    // The manager has to be attached to the new scene too, or its pairs would no longer reach it.
    EXPECT_EQ(GetPhysicsScene()->GetSimulationEventCallback(), m_Manager);
    EXPECT_FLOAT_EQ(GetPhysicsScene()->GetGravity().y, -2.0f);
    // The vehicle material was set again with the scene, then the default applied.
    EXPECT_EQ(GetDefaultKitMaterial(), material);
    EXPECT_FLOAT_EQ(material->GetStaticFriction(), 0.6f);

    // A collider made afterwards lives in the new scene.
    TestBoxCollider& next = MakeBox("Next");
    ASSERT_NE(next.GetShape(), nullptr);
    EXPECT_EQ(next.GetShape()->GetActor()->GetScene(), GetPhysicsScene());
    // One actor is the new box alone; nothing of the destroyed one was carried over.
    EXPECT_EQ(GetPhysicsScene()->GetNbActors(PhysicsKit::kActorRigidStatic), 1u);
}

TEST_F(PhysicsStepTests, ClothFramesSmoothTheFrameTimeAndDropAnEmptyClothScene)
{
    ASSERT_NE(GetClothScene(), nullptr);
    m_Manager->UpdateCloth();
    EXPECT_EQ(GetExistingClothScene(), nullptr);
    // The first frame has no earlier value to blend with, so it takes the delta time as it is.
    const float first = m_Manager->GetSmoothedClothFrameTime();
    EXPECT_FLOAT_EQ(first, m_Time->GetDeltaTime());
    m_Manager->UpdateCloth();
    // Later frames keep 99% of the old value. From 0.02, a frame of 0.03 would give 0.0198 +
    // 0.0003 = 0.0201, so a single slow frame hardly shows.
    EXPECT_FLOAT_EQ(m_Manager->GetSmoothedClothFrameTime(), 0.99f * first + 0.01f * m_Time->GetDeltaTime());
}
} // namespace
