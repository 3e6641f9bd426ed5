/*
 * Runs particle systems through play, stop, emit on demand, culling, prewarm and simulation by
 * hand, and checks their state, particle counts and bounds. The fixture installs renderer hooks so
 * that each system appears to have a renderer, and removes them again at the end. A test takes a
 * stopped system from MakeQuietSystem and sets its rate or burst before starting it. Time then
 * moves either through ParticleFrame, which also updates the systems, or through Wait, which moves
 * only the clock.
 */
#include <cmath>

#include "Support/LogCapture.h"
#include "Tests/Runtime/Particles/ParticleSceneFixture.h"

namespace
{
// Answers the renderer hooks for the tests. The hooks are plain function pointers without a
// context argument, so what varies has to be static.
struct PlaybackRendererProbe
{
    static inline int renderMode = 0;
    static bool HasRenderer(const ParticleSystem&) { return true; }
    static void SetParticleBounds(ParticleSystem&, const AABB&) {}
    static bool Settings(const ParticleSystem&, ParticleRendererSettings& settings)
    {
        settings = ParticleRendererSettings{renderMode, 0.0f, 0.0f, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, true};
        return true;
    }
};

class ParticlePlaybackTest : public ParticleSceneTest
{
protected:
    // The static render mode outlives a single test, hence the reset before the hooks go in.
    void SetUp() override
    {
        ParticleSceneTest::SetUp();
        PlaybackRendererProbe::renderMode = 0;
        SetParticleRendererHooks({&PlaybackRendererProbe::HasRenderer, &PlaybackRendererProbe::SetParticleBounds,
                                  nullptr, &PlaybackRendererProbe::Settings, nullptr});
    }
    // The hooks are taken out before the scene is torn down, so they are no longer installed while
    // its objects go away or when the next test starts.
    void TearDown() override
    {
        SetParticleRendererHooks({});
        ParticleSceneTest::TearDown();
    }

    // Frames of the given length until the span has passed.
    void Wait(const double seconds, const double frame = 0.1)
    {
        // The 1e-9 keeps rounding from adding a frame: 125 additions of 0.1 may end just below
        // 12.5, and the loop still stops there. No particle update is scheduled, so systems see
        // the whole span at once later.
        for (double passed = 0.0; passed + 1e-9 < seconds; passed += frame)
            Frame(frame);
    }
};
} // namespace

TEST_F(ParticlePlaybackTest, PlayRestartsAStoppedSystemAndContinuesAfterSimulate)
{
    ParticleSystem& system = MakeQuietSystem("Fountain");
    // With a rate of 0 this burst is the only source of particles, so a count of 4 shows that it
    // fired exactly once.
    Burst(system, 4);
    EXPECT_TRUE(system.IsStopped());

    // Leaves the system neither playing nor stopped. Play tells this state from a stopped one and
    // keeps the time instead of going back to 0.
    system.Simulate(1.0f, true);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.GetState().stopped);
    EXPECT_NEAR(system.GetState().time, 1.0f, 1e-4f);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 4u);

    // After a simulation by hand, play continues where it stands.
    system.Play(true);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_NEAR(system.GetState().time, 1.0f, 1e-4f);
    ParticleFrame(0.1);
    EXPECT_NEAR(system.GetState().time, 1.1f, 1e-4f);

    // From stopped it restarts its cycle.
    system.Stop();
    system.Play(true);
    EXPECT_EQ(system.GetState().time, 0.0f);
    // The restart is only marked here; the flag is cleared once a frame with time has been
    // completed.
    EXPECT_TRUE(system.GetState().restartPending);
}

TEST_F(ParticlePlaybackTest, StopKeepsParticlesUntilTheLastDies)
{
    ParticleSystem& system = MakeQuietSystem("Smoke", 0.5f);
    Burst(system, 3);
    system.Play(true);
    ParticleFrame(0.1);
    ASSERT_EQ(system.GetParticleBuffer().Count(), 3u);

    system.Stop();
    ParticleFrame(0.1);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 3u);
    // Stop ends emission only. The system counts as playing as long as particles live, since it
    // still has to be updated to age them.
    EXPECT_TRUE(system.IsPlaying());

    // Six more frames bring the total to 0.8 s, past the lifetime of 0.5 s.
    for (int frame = 0; frame < 6; ++frame)
        ParticleFrame(0.1);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.IsStopped());
    EXPECT_FALSE(system.IsInUpdateList());
}

TEST_F(ParticlePlaybackTest, EmitOnDemandWakesAStoppedSystem)
{
    ParticleSystem& system = MakeQuietSystem("Sparks", 0.3f);
    // Zero and negative counts must neither add particles nor wake the system.
    for (const int count : {0, -3})
    {
        system.Emit(count);
        EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
        EXPECT_FALSE(system.IsPlaying());
    }

    system.Emit(5);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 5u);
    EXPECT_TRUE(system.IsPlaying());
    // The system plays only to age the emitted particles; its own emission stays off, so it can
    // stop again when they are gone.
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_TRUE(system.IsInUpdateList());

    // Five frames of 0.1 s outlast the lifetime of 0.3 s.
    for (int frame = 0; frame < 5; ++frame)
        ParticleFrame(0.1);
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
    EXPECT_FALSE(system.IsPlaying());
}

TEST_F(ParticlePlaybackTest, ACulledLoopCatchesUpTheRestOfItsCycle)
{
    ParticleSystem& system = MakeQuietSystem("Mist", 1.0f);
    system.GetEmissionModule().data.rate = SceneConstant(10.0f);
    system.Play(true);
    ASSERT_TRUE(system.UsesProceduralMode());

    // Pausing also takes the system off the update list, so the time spent unseen has to be made
    // up when it becomes visible.
    system.RendererBecameInvisible();
    EXPECT_TRUE(system.GetState().paused);
    EXPECT_FALSE(system.IsInUpdateList());

    Wait(12.5);
    system.RendererBecameVisible();
    EXPECT_FALSE(system.GetState().paused);
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_TRUE(system.IsInUpdateList());
    // 12.5 s modulo the 5 s cycle, in whole fixed steps.
    EXPECT_NEAR(system.GetState().time, 2.5f, 0.021f);
    // At 10 per second and a lifetime of 1 s, a system that has really caught up must hold
    // particles at 2.5 s.
    EXPECT_GT(system.GetParticleBuffer().Count(), 0u);
}

TEST_F(ParticlePlaybackTest, ANonLoopingSystemThatEndedDuringThePauseIsCleared)
{
    ParticleSystem& system = MakeQuietSystem("Flash", 1.0f);
    system.GetSettings().looping = false;
    // Emission ends at 2 s and the last particle dies by 3 s. The 0.1 s played and the 4 s waited
    // go past both, so nothing is left to catch up.
    system.GetSettings().lengthInSec = 2.0f;
    system.GetEmissionModule().data.rate = SceneConstant(10.0f);
    system.Play(true);
    ParticleFrame(0.1);
    system.RendererBecameInvisible();
    ASSERT_TRUE(system.GetState().paused);

    Wait(4.0);
    system.RendererBecameVisible();
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_TRUE(system.GetState().stopped);
}

TEST_F(ParticlePlaybackTest, PrewarmWithAHugeLifetimeReportsThePrecisionIssue)
{
    ParticleSystem& system = MakeQuietSystem("Haze", 1e6f);
    system.GetSettings().prewarm = true;
    // Has to exist before Play, because the message is logged during that call.
    LogCapture log;
    system.Play(true);
    EXPECT_NE(log.Text().find("Precision issue while prewarming particle system - 'Duration' or 'Start Lifetime' "
                              "is likely a too large value."),
              std::string::npos);
    // It plays without prewarm.
    EXPECT_TRUE(system.IsPlaying());
    // The rate is 0 and no frame has run, so nothing is alive yet.
    EXPECT_EQ(system.GetParticleBuffer().Count(), 0u);

    // A lifetime of 1e9 against a 5 s cycle: the cycle point is found by a
    // floating modulo and the call ends.
    system.Stop();
    // Near 1e9 neighbouring floats are 64 apart, so taking away 5 at a time would leave the value
    // unchanged and a loop doing so would never end.
    system.GetInitialModule().startLifetime = SceneConstant(1e9f);
    system.Play(true);
    EXPECT_TRUE(system.IsPlaying());
}

TEST_F(ParticlePlaybackTest, PrewarmStartsALoopAsIfItHadRunItsLongestLifetime)
{
    ParticleSystem& system = MakeQuietSystem("Drizzle", 1.0f);
    system.GetSettings().prewarm = true;
    system.GetEmissionModule().data.rate = SceneConstant(10.0f);
    system.Play(true);
    EXPECT_TRUE(system.IsPlaying());
    // About one lifetime's worth of particles at 10 per second.
    const size_t count = system.GetParticleBuffer().Count();
    EXPECT_GE(count, 8u);
    EXPECT_LE(count, 11u);
}

TEST_F(ParticlePlaybackTest, SubEmitterChainsEndOnCycles)
{
    ParticleSystem& a = MakeQuietSystem("A", 1.0f);
    ParticleSystem& b = MakeQuietSystem("B", 2.0f);
    ParticleSystem& c = MakeQuietSystem("C", 4.0f);
    a.GetSubModule().subEmitters[0][0] = b.GetInstanceID();
    b.GetSubModule().subEmitters[2][1] = c.GetInstanceID();
    // The lifetime passed in plus the longest chain below it: 1 + 2 for B + 4 for C = 7.
    EXPECT_FLOAT_EQ(a.MaxSubEmitterLifetime(1.0f), 7.0f);
    // C spawns A again, and A itself: the walk ends.
    c.GetSubModule().subEmitters[1][0] = a.GetInstanceID();
    a.GetSubModule().subEmitters[1][1] = a.GetInstanceID();
    // The result stays 7: systems already on the path add nothing more.
    EXPECT_FLOAT_EQ(a.MaxSubEmitterLifetime(1.0f), 7.0f);
}

TEST_F(ParticlePlaybackTest, TheCapacityEstimateHoldsTheSteadyStateAndOverlappingBursts)
{
    ParticleSystem& system = MakeQuietSystem("Estimate", 2.0f);
    system.GetEmissionModule().data.rate = SceneConstant(10.5f);
    EmissionData& data = system.GetEmissionModule().data;
    data.m_BurstCount = 3;
    // With a lifetime of 2 s, bursts overlap when they are less than 2 s apart. Those at 0 and 1.5
    // do, as do those at 1.5 and 3, but not those at 0 and 3, so the largest sum is 7 + 20 = 27.
    const float times[] = {0.0f, 1.5f, 3.0f};
    const uint16_t counts[] = {5, 7, 20};
    for (int i = 0; i < 3; ++i)
    {
        data.burstTime[i] = times[i];
        data.burstMinCount[i] = counts[i];
        data.burstMaxCount[i] = counts[i];
    }
    // ceil(10.5 * 2) + max(5 + 7, 7 + 20, 20).
    EXPECT_EQ(system.EstimateMaxParticles(), 21u + 27u);
    // A rate far beyond float range of an int is clamped before conversion.
    system.GetEmissionModule().data.rate = SceneConstant(3e38f);
    // 3e38 * 2 is beyond the largest float, about 3.4e38, and converting such a value to an
    // integer is undefined. The limit applies to the rate's share alone; the 27 from the bursts
    // come on top.
    EXPECT_EQ(system.EstimateMaxParticles(), 50000u + 27u);
}

TEST_F(ParticlePlaybackTest, AQueuedSubEmissionCatchesUpInWholeFixedSteps)
{
    ParticleSystem& parent = MakeQuietSystem("Rocket");
    ParticleSystem& child = MakeQuietSystem("Trail", 10.0f);
    parent.GetSubModule().enabled = true;
    parent.GetSubModule().subEmitters[0][0] = child.GetInstanceID();
    parent.Play(true);

    ParticleRuntimeState& state = parent.GetState();
    // The frame is driven by hand in its three parts, prepare, simulate and finish, so that a
    // request can be queued in between. The flag is set here because ScheduleAllUpdates, which
    // otherwise leaves it set, is not used.
    state.deferredWork = true;
    parent.PrepareFrame(false, 0.075f);
    ASSERT_GT(state.subEmitQueueCapacity, 0);
    EXPECT_TRUE(child.GetState().isSubEmitter);
    PendingSubEmission request{};
    request.kind = 0;
    request.count = 2;
    request.dt = 0.025f;
    ASSERT_TRUE(ParticleSimulation::QueueSubEmission(state, request));
    // Three steps of 0.025 s age the request by 0.075 s.
    parent.SimulateFrame(parent.GetParticleBuffer(), false, false, 0, 0.075f);
    // Checked before FinishFrame, which uses up the request and leaves the queue pointer null.
    EXPECT_NEAR(state.subEmitQueue[0].elapsed, 0.075f, 1e-6f);
    parent.FinishFrame();

    // Caught up by three fixed steps of 0.02 s; the last 0.015 s is dropped.
    ASSERT_EQ(child.GetParticleBuffer().Count(), 2u);
    // 3 * 0.02 = 0.06 s of a 10 s lifetime is 0.6 percent.
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NEAR(child.GetParticleBuffer().agePercent[i], 0.06f / 10.0f * 100.0f, 1e-4f);
    EXPECT_TRUE(child.IsPlaying());
    EXPECT_EQ(state.subEmitQueue, nullptr);
}

TEST_F(ParticlePlaybackTest, StretchedBillboardsReachBackAlongTheirVelocity)
{
    struct StretchedProbe
    {
        static bool Settings(const ParticleSystem&, ParticleRendererSettings& settings)
        {
            settings = ParticleRendererSettings{1, 0.5f, 2.0f, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, true};
            return true;
        }
    };
    // Replaces the fixture's settings hook for this test only; TearDown clears the hooks again.
    SetParticleRendererHooks({&PlaybackRendererProbe::HasRenderer, &PlaybackRendererProbe::SetParticleBounds, nullptr,
                              &StretchedProbe::Settings, nullptr});
    ParticleSystem& system = MakeQuietSystem("Streaks");
    system.GetInitialModule().startSize = SceneConstant(1.0f);
    // The particles are written straight into the buffer and no frame runs, so the bounds depend
    // on these values alone.
    ParticleBuffer& particles = system.GetParticleBuffer();
    particles.Resize(2);
    for (size_t i = 0; i < 2; ++i)
    {
        particles.position[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.size[i] = 1.0f;
    }
    // One at rest (no tail), one moving along +x at speed 2.
    particles.velocity[0] = Vector3f(0.0f, 0.0f, 0.0f);
    particles.velocity[1] = Vector3f(2.0f, 0.0f, 0.0f);
    system.UpdateLocalBounds();
    const MinMaxAABB& bounds = system.GetState().localBounds;
    // 2 * (0.5 + 1.0019569) is about 3.004, so the lower x bound is near -3.714 with the margin of
    // 0.71. The tail points against the velocity and leaves the upper bound at the margin.
    const float tail = 2.0f * (0.5f + 2.0f * 1.0f * (1.0019569f / 2.0f));
    EXPECT_NEAR(bounds.m_Min.x, -tail - 0.71f, 1e-4f);
    EXPECT_NEAR(bounds.m_Max.x, 0.71f, 1e-5f);
    EXPECT_NEAR(bounds.m_Min.y, -0.71f, 1e-5f);

    // Keeps only the particle at rest. The bound must shrink back, which shows that it is computed
    // anew and does not just grow.
    particles.Resize(1);
    system.UpdateLocalBounds();
    EXPECT_NEAR(system.GetState().localBounds.m_Min.x, -0.71f, 1e-5f);
    particles.Resize(0);
}

TEST_F(ParticlePlaybackTest, ASimulationByHandBuildsProceduralParticlesInClosedForm)
{
    ParticleSystem& system = MakeQuietSystem("Calm", 2.0f);
    system.GetEmissionModule().data.rate = SceneConstant(10.0f);
    system.GetInitialModule().startSpeed = SceneConstant(3.0f);
    // Without gravity the path is a straight line, so speed times age is the exact position.
    system.GetInitialModule().gravityModifier = 0.0f;
    system.Simulate(1.0f, true);
    ASSERT_TRUE(system.UsesProceduralMode());
    EXPECT_FALSE(system.GetState().emissionRecords.empty());

    // About ten particles, each where its age and speed put it along +z.
    const ParticleBuffer& particles = system.GetParticleBuffer();
    ASSERT_GE(particles.Count(), 9u);
    ASSERT_LE(particles.Count(), 11u);
    for (size_t i = 0; i < particles.Count(); ++i)
    {
        // Age in percent back to seconds: 25 percent with an inverse lifetime of 0.5 is 0.25 / 0.5
        // = 0.5 s, which puts the particle at z = 1.5.
        const float age = particles.agePercent[i] * 0.01f / particles.invStartLifetime[i];
        EXPECT_NEAR(particles.position[i].z, 3.0f * age, 1e-4f) << i;
        EXPECT_NEAR(particles.velocity[i].z, 3.0f, 1e-5f) << i;
        // Only one second was simulated from the start, so no particle can be older.
        EXPECT_LE(age, 1.0f + 1e-4f);
    }
}
