/*
 * Runs 200 steps of a kit scene on a four-worker job system, with one trigger pair and one contact
 * pair injected per step, and expects each to be delivered exactly once. The same loop runs with
 * two step functions: one goes through SimulateAndFetch, the other submits the step so that job
 * threads can take it. Both reuse the main scene's completion task, which has to be finished
 * before it is prepared for the next step. Events are counted during the fetch.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Physics/Kit/PhysicsKitCallbacks.h"

namespace
{
// Counts what the scene delivers; the kit calls it on the fetching thread.
class CountingEvents final : public PhysicsKit::SimulationEventCallback
{
public:
    void OnConstraintBreak(PhysicsKit::ConstraintInfo*, uint32_t) override {}
    void OnWake(PhysicsKit::Actor**, uint32_t) override {}
    void OnSleep(PhysicsKit::Actor**, uint32_t) override {}
    void OnContact(const PhysicsKit::ContactPairHeader&, const PhysicsKit::ContactPair* pairs, uint32_t count) override
    {
        for (uint32_t index = 0; index < count; ++index)
            points += pairs[index].pointCount;
        contacts += count;
    }
    void OnTrigger(PhysicsKit::TriggerPair*, const uint32_t count) override { triggers += count; }

    // Plain integers suffice because the callbacks run on the thread that fetches, which is also
    // the one that reads them at the end. Callbacks from workers would make these a data race.
    uint32_t contacts = 0;
    uint32_t triggers = 0;
    uint32_t points = 0;
};

using StepFunction = void(PhysicsKit::Scene& scene);

// What SimulateAndFetch does, without keeping the submitted tasks on the
// calling thread: the step goes through the job queue, where a worker (or the
// waiting thread) takes it.
void StepOnJobThreads(PhysicsKit::Scene& scene)
{
    CompletionTask& task = GetMainSceneCompletionTask();
    task.Prepare(scene);
    ASSERT_TRUE(scene.Simulate(0.02f, &task, nullptr, 0, true));
    // Gives up the caller's reference once Simulate has taken the task. While it is held the task
    // cannot finish, and the loop below would not end.
    task.RemoveReference();
    while (!task.IsDone())
        ExecuteOneQueuedJob();
    scene.FetchResults(true);
}

void StepThroughSimulateAndFetch(PhysicsKit::Scene& scene)
{
    SimulateAndFetch(scene, GetMainSceneCompletionTask(), 0.02f);
}

void StepWithInjectedPairsOnFourWorkers(StepFunction* const stepScene)
{
    // The job system comes first and is cleaned up last, because the scene's dispatcher hands it
    // tasks.
    InitializeJobSystem(4);
    PhysicsKit::Foundation* const foundation =
        PhysicsKit::CreateFoundation(PhysicsKit::kVersion, GetPhysicsAllocator(), GetPhysicsErrorStream());
    ASSERT_NE(foundation, nullptr);
    PhysicsKit::Physics* const physics =
        PhysicsKit::CreatePhysics(PhysicsKit::kVersion, *foundation, PhysicsKit::TolerancesScale(), false);
    ASSERT_NE(physics, nullptr);
    PhysicsKit::Material* const material = physics->CreateMaterial(0.6f, 0.6f, 0.0f);
    CountingEvents events;
    PhysicsKit::SceneDesc desc(physics->GetTolerancesScale());
    desc.cpuDispatcher = &GetPhysicsJobDispatcher();
    desc.simulationEventCallback = &events;
    PhysicsKit::Scene* const scene = physics->CreateScene(desc);
    ASSERT_NE(scene, nullptr);

    std::vector<PhysicsKit::RigidStatic*> actors;
    std::vector<PhysicsKit::Shape*> shapes;
    for (int index = 0; index < 8; ++index)
    {
        PhysicsKit::Transform pose;
        // Boxes one unit wide and 0.5 apart overlap their neighbours, yet the exact totals of 200
        // leave room for the injected pairs only.
        pose.p.x = static_cast<float>(index) * 0.5f;
        PhysicsKit::RigidStatic* const actor = physics->CreateRigidStatic(pose);
        shapes.push_back(actor->CreateShape(PhysicsKit::BoxGeometry(PhysicsKit::Vec3{0.5f, 0.5f, 0.5f}), *material,
                                            PhysicsKit::kShapeSimulation | PhysicsKit::kShapeSceneQuery));
        scene->AddActor(*actor);
        actors.push_back(actor);
    }

    // The contact pair holds a pointer to this point, so it is declared outside the loop and
    // outlives each fetch.
    const PhysicsKit::ContactPoint point;
    for (int step = 0; step < 200; ++step)
    {
        PhysicsKit::TriggerPair trigger;
        trigger.triggerShape = shapes[step % 8];
        // The second index wraps around: step 7 pairs shape 7 with shape 0.
        trigger.otherShape = shapes[(step + 1) % 8];
        trigger.status = PhysicsKit::kPairNotifyTouchFound;
        scene->InjectTriggerPair(trigger);
        PhysicsKit::ContactPairHeader header;
        PhysicsKit::ContactPair pair;
        pair.shapes[0] = shapes[0];
        pair.shapes[1] = shapes[1];
        pair.points = &point;
        pair.pointCount = 1;
        scene->InjectContactPair(header, pair);
        stepScene(*scene);
        // The next round prepares this same task again, which is only valid once it is done.
        ASSERT_TRUE(GetMainSceneCompletionTask().IsDone());
    }
    EXPECT_EQ(events.triggers, 200u);
    EXPECT_EQ(events.contacts, 200u);
    EXPECT_EQ(events.points, 200u);

    // Released in reverse order of creation: actors, scene, physics, then the foundation they were
    // made from.
    for (PhysicsKit::RigidStatic* const actor : actors)
        actor->Release();
    scene->Release();
    physics->Release();
    foundation->Release();
    CleanupJobSystem();
}

TEST(PhysicsKitStepTsanTests, FourWorkersStepWithInjectedPairs)
{
    StepWithInjectedPairsOnFourWorkers(&StepThroughSimulateAndFetch);
}

TEST(PhysicsKitStepTsanTests, StepsSubmittedOutsideTheWaitRunOnJobThreads)
{
    StepWithInjectedPairsOnFourWorkers(&StepOnJobThreads);
}
} // namespace
