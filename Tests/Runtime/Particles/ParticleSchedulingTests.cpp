/*
 * Checks how the static side of ParticleSystem runs a frame over all listed systems:
 * ScheduleAllUpdates prepares it and CompleteAllUpdates finishes it. Many tests look at a system
 * between the two calls, where deferredWork is set and restartPending or a queued sub-emission is
 * still waiting. Once the frame is finished the restart flag is cleared and the queue pointer is
 * null. Job order and collision budgets are tested by calling their functions directly, and the
 * module interface and the camera callback as further ways to finish a frame.
 */
#include <vector>

#include "Runtime/Core/Jobs/JobTypes.h"
#include "Runtime/Core/Modules/IParticleSystem.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Core/Utilities/EngineCallbackRegistry.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Tests/Runtime/Particles/ParticleSceneFixture.h"

namespace
{
// Notes at the moment of rendering whether the frame of the system was already finished. Render
// dereferences that pointer, so a test has to set it before the callback is invoked.
struct SchedulingCameraProbe
{
    static inline int renders = 0;
    static inline bool finishedBefore = false;
    static inline ParticleSystem* system = nullptr;
    static void Render(BaseRenderer**, int, Camera&)
    {
        ++renders;
        finishedBefore = system->GetState().subEmitQueue == nullptr && !system->GetState().restartPending;
    }
};

class ParticleSchedulingTest : public ParticleSceneTest
{
protected:
    // A playing system with count particles (lifetime 10 s) and no emission.
    ParticleSystem& MakePlayingSystem(const char* name, const size_t count)
    {
        ParticleSystem& system = MakeQuietSystem(name);
        // Emit ignores a count of 0 and would leave the system stopped, so an empty system is
        // started with Play. That path also leaves a restart pending, which several tests use as
        // the sign of an unfinished frame.
        if (count > 0)
            system.Emit(int32_t(count));
        else
            system.Play(true);
        return system;
    }

    // Gives every level the same budget, so the result does not depend on which level is current.
    static void SetRaycastBudget(QualitySettings& quality, const int budget)
    {
        QualitySettings::QualitySettingList levels = quality.GetLevels();
        for (QualitySetting& level : levels)
            level.particleRaycastBudget = budget;
        quality.SetLevels(levels, quality.GetCurrentIndex(), 0);
    }

    // The quality numbers as the tests use them: 0 tests every particle, 1 draws on the shared
    // budget, 2 gets a budget only every fifth frame.
    static void WorldCollision(ParticleSystem& system, const int quality)
    {
        CollisionModule& collision = system.GetCollisionModule();
        collision.enabled = true;
        collision.type = CollisionModule::kWorld;
        collision.quality = quality;
    }
};
} // namespace

TEST_F(ParticleSchedulingTest, AFrameWithoutTimePreparesNothing)
{
    ParticleSystem& system = MakePlayingSystem("Still", 0);
    // The new scale shows in the delta time only after the next frame, hence the Frame call before
    // the check.
    m_Time->SetTimeScale(0.0f);
    Frame(0.1);
    ASSERT_EQ(m_Time->GetDeltaTime(), 0.0f);
    ParticleSystem::ScheduleAllUpdates();
    EXPECT_FALSE(system.GetState().deferredWork);
    // The restart is not lost; it waits for a frame in which time passes.
    EXPECT_TRUE(system.GetState().restartPending);
}

TEST_F(ParticleSchedulingTest, InactiveSystemsLeaveTheListAndTheRestArePrepared)
{
    ParticleSystem& first = MakePlayingSystem("First", 0);
    ParticleSystem& second = MakePlayingSystem("Second", 0);
    ParticleSystem& third = MakePlayingSystem("Third", 0);
    ASSERT_EQ(ParticleSystem::GetUpdateListCount(), 3u);
    first.GetGameObject().SetActive(false);
    // Deactivation already stopped and delisted it; list it again as a
    // system whose object became inactive behind its back.
    first.GetState().playing = true;
    ParticleSystem::AddToUpdateList(first);
    ParticleSystem* entry0 = ParticleSystem::GetUpdateListEntry(0);
    ASSERT_NE(entry0, &first);

    // Put the inactive one first.
    ParticleSystem::RemoveFromUpdateList(second);
    ParticleSystem::RemoveFromUpdateList(third);
    // Entries are added at the end, so taking both out and listing them again leaves First at
    // index 0. Its removal then happens while others follow it, and neither of them may be
    // skipped.
    ParticleSystem::AddToUpdateList(second);
    ParticleSystem::AddToUpdateList(third);
    ASSERT_EQ(ParticleSystem::GetUpdateListEntry(0), &first);

    Frame(0.02);
    ParticleSystem::ScheduleAllUpdates();
    EXPECT_FALSE(first.IsInUpdateList());
    EXPECT_EQ(ParticleSystem::GetUpdateListCount(), 2u);
    EXPECT_TRUE(second.GetState().deferredWork);
    EXPECT_TRUE(third.GetState().deferredWork);
    ParticleSystem::CompleteAllUpdates();
    EXPECT_FALSE(second.GetState().restartPending);
    EXPECT_FALSE(third.GetState().restartPending);
}

TEST_F(ParticleSchedulingTest, JobsGoLargestFirstInGroupsOfAtMost64)
{
    ParticleSystem& small = MakePlayingSystem("Small", 10);
    ParticleSystem& large = MakePlayingSystem("Large", 500);
    ParticleSystem& medium = MakePlayingSystem("Medium", 40);
    // The order follows the particle count of the system behind each userData: 500, 40, 10.
    std::vector<JobDescription> jobs = {{&ParticleSystem::UpdateJob, &small},
                                        {&ParticleSystem::UpdateJob, &large},
                                        {&ParticleSystem::UpdateJob, &medium}};
    ParticleSystem::OrderJobs(jobs.data(), jobs.size());
    EXPECT_EQ(jobs[0].userData, &large);
    EXPECT_EQ(jobs[1].userData, &medium);
    EXPECT_EQ(jobs[2].userData, &small);

    // 65 jobs keep list order; 64 are sorted (equal counts by list index).
    std::vector<JobDescription> many;
    // 62 small jobs, then medium, large and one more small make 65, one over the limit. Medium and
    // large sit near the end, at 62 and 63, so any sorting would move them.
    for (int k = 0; k < 62; ++k)
        many.push_back({&ParticleSystem::UpdateJob, &small});
    many.push_back({&ParticleSystem::UpdateJob, &medium});
    many.push_back({&ParticleSystem::UpdateJob, &large});
    many.push_back({&ParticleSystem::UpdateJob, &small});
    ParticleSystem::OrderJobs(many.data(), many.size());
    EXPECT_EQ(many[62].userData, &medium);
    EXPECT_EQ(many[63].userData, &large);
    // Drops the last small job and leaves exactly 64, the largest number that is still sorted.
    many.pop_back();
    ParticleSystem::OrderJobs(many.data(), many.size());
    EXPECT_EQ(many[0].userData, &large);
    EXPECT_EQ(many[1].userData, &medium);
}

TEST_F(ParticleSchedulingTest, TheRaycastBudgetIsSharedThenTheRestHandedOut)
{
    SetRaycastBudget(*m_Quality, 256);
    // With 300 particles it could use more than it gets, so it can take all that is left over. The
    // final shares of 206 and 50 add up to the full 256.
    ParticleSystem& many = MakePlayingSystem("Many", 300);
    ParticleSystem& few = MakePlayingSystem("Few", 50);
    ParticleSystem& high = MakePlayingSystem("High", 70);
    WorldCollision(many, 1);
    WorldCollision(few, 1);
    WorldCollision(high, 0);
    ParticleSystem::DistributeCollisionBudget();
    // 128 each, 50 of them taken by the small one; the 78 left go to the first.
    EXPECT_EQ(many.GetCollisionBudget(), 206);
    EXPECT_EQ(few.GetCollisionBudget(), 50);
    // High quality tests every particle, outside the shared budget.
    EXPECT_EQ(high.GetCollisionBudget(), 70);
}

TEST_F(ParticleSchedulingTest, LowQualityCollidesOneFrameInFive)
{
    SetRaycastBudget(*m_Quality, 256);
    ParticleSystem& system = MakePlayingSystem("Low", 20);
    WorldCollision(system, 2);
    std::vector<int> colliding;
    // The budget is handed out without simulating, so the 20 particles stay alive throughout and
    // only the frame count decides. The first turn comes on the fifth call, frame 4 when counted
    // from 0.
    for (int frame = 0; frame < 15; ++frame)
    {
        ParticleSystem::DistributeCollisionBudget();
        if (system.GetCollisionBudget() > 0)
            colliding.push_back(frame);
    }
    EXPECT_EQ(colliding, (std::vector<int>{4, 9, 14}));
}

TEST_F(ParticleSchedulingTest, AFrameLeftUnfinishedIsCompletedByTheNextSchedule)
{
    ParticleSystem& parent = MakePlayingSystem("Parent", 3);
    ParticleSystem& child = MakeQuietSystem("Child", 10.0f);
    parent.GetSubModule().enabled = true;
    parent.GetSubModule().subEmitters[0][0] = child.GetInstanceID();

    // The frame is scheduled but not completed, which leaves the parent's queue open for a
    // request.
    Frame(0.02);
    ParticleSystem::ScheduleAllUpdates();
    ParticleRuntimeState& state = parent.GetState();
    ASSERT_GT(state.subEmitQueueCapacity, 0);
    PendingSubEmission request{};
    request.kind = 0;
    request.count = 2;
    request.dt = 0.02f;
    ASSERT_TRUE(ParticleSimulation::QueueSubEmission(state, request));

    // A wait in a frame without time finishes nothing.
    m_Time->SetTimeScale(0.0f);
    Frame(0.02);
    ParticleSystem::CompleteAllUpdates();
    EXPECT_EQ(child.GetParticleBuffer().Count(), 0u);
    // The request must still be queued, as the delta time is 0 and the wait returned without
    // finishing the frame.
    EXPECT_EQ(state.subEmitQueueCount, 1);

    m_Time->SetTimeScale(1.0f);
    Frame(0.02);
    // The old frame has to be finished before a new one is prepared, or the request still in the
    // queue would not reach the child.
    ParticleSystem::ScheduleAllUpdates();
    // The pending frame was finished first: the request reached the child.
    EXPECT_EQ(child.GetParticleBuffer().Count(), 2u);
    // Receiving particles wakes the stopped child and puts it on the update list.
    EXPECT_TRUE(child.IsInUpdateList());
    // Ends the second frame, which was only scheduled so far.
    ParticleSystem::CompleteAllUpdates();
    EXPECT_EQ(state.subEmitQueue, nullptr);
}

TEST_F(ParticleSchedulingTest, TheModuleCompletesPendingUpdates)
{
    ParticlesModule::Create();
    IParticleSystem* module = GetIParticleSystem();
    ASSERT_NE(module, nullptr);
    ParticleSystem& system = MakePlayingSystem("Pending", 0);
    Frame(0.02);
    ParticleSystem::ScheduleAllUpdates();
    // Reaches the same result as CompleteAllUpdates, but through the interface, as code without
    // access to ParticleSystem would.
    module->CompletePendingUpdates();
    EXPECT_EQ(system.GetState().subEmitQueue, nullptr);
    EXPECT_FALSE(system.GetState().restartPending);
    // Takes the interface back out of the registry, so the getter returns null again and later
    // tests do not find the module.
    ParticlesModule::Destroy();
    EXPECT_EQ(GetIParticleSystem(), nullptr);
}

TEST_F(ParticleSchedulingTest, ANonLoopingSystemEndsWithItsLastParticle)
{
    ParticleSystem& system = MakeQuietSystem("Once", 0.5f);
    system.GetSettings().looping = false;
    system.GetSettings().lengthInSec = 2.0f;
    system.GetEmissionModule().data.rate = SceneConstant(10.0f);
    system.Play(true);
    // 21 frames of 0.1 s make 2.1 s, just past the length of 2 s.
    for (int frame = 0; frame < 21; ++frame)
        ParticleFrame(0.1);
    // The cycle is over: no more emission, the particles live on.
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_GT(system.GetParticleBuffer().Count(), 0u);
    EXPECT_TRUE(system.IsPlaying());
    // The stop time is that of the frame which ended the cycle, here the last one run.
    EXPECT_DOUBLE_EQ(system.GetState().stopTime, m_Time->GetCurTime());

    // The youngest particle has at most 0.5 s left, and six frames cover 0.6 s.
    for (int frame = 0; frame < 6; ++frame)
        ParticleFrame(0.1);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsInUpdateList());
}

TEST_F(ParticleSchedulingTest, TheCameraCallbackOfTheParticleRendererTypeCompletesTheFrameFirst)
{
    ParticleSystem& system = MakePlayingSystem("Seen", 0);
    SchedulingCameraProbe::system = &system;
    // Only the render hook is set, so the probe is called by nothing but the camera callback.
    SetParticleRendererHooks({nullptr, nullptr, nullptr, nullptr, &SchedulingCameraProbe::Render});
    Frame(0.02);
    ParticleSystem::ScheduleAllUpdates();
    // List 28 + 8: the particle renderers' visible list.
    alignas(16) unsigned char cameraStandIn[64] = {};
    // The probe reads none of its arguments, so a null list with a count of 0 is enough. What
    // matters is that the registered callback finishes the frame before it calls the hook.
    EngineCallbackRegistry::Get().rendererTypeVisible[8].Invoke(nullptr, 0, *reinterpret_cast<Camera*>(cameraStandIn));
    // Cleared here because this fixture, unlike the playback one, does not reset the hooks in its
    // TearDown.
    SetParticleRendererHooks({});
    EXPECT_EQ(SchedulingCameraProbe::renders, 1);
    EXPECT_TRUE(SchedulingCameraProbe::finishedBefore);
}
