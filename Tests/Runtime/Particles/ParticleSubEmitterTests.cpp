/*
 * Drives child particle systems that emit when a parent's particles are born or die, and the kill
 * routine beneath them. The scene tests link parent to child by instance ID, advance the parent
 * through frame jobs or Simulate, then count what the child holds. The kill tests need no scene:
 * they set up particles, a record and a queue by hand and call KillParticle directly.
 */
#include "Runtime/Particles/Modules/SubModule.h"
#include "Runtime/Particles/SubEmitterRecord.h"
#include "Tests/Runtime/Particles/ParticleSceneFixture.h"
#include "Tests/Support/ParticleTestBed.h"

namespace
{
class ParticleSubEmitterTest : public ParticleSceneTest
{
protected:
    // A child that emits only through its parent.
    ParticleSystem& MakeChild(const char* name)
    {
        ParticleSystem& child = MakeQuietSystem(name, 10.0f, 11);
        return child;
    }

    // The link is one-way: the parent's slot stores the child's ID and the child itself is not
    // touched, so isSubEmitter can only turn true later, once the parent has processed its slots.
    static void Link(ParticleSystem& parent, const int kind, const int slot, ParticleSystem& child)
    {
        parent.GetSubModule().enabled = true;
        parent.GetSubModule().subEmitters[kind][slot] = child.GetInstanceID();
    }

    // Particles the system holds, staged ones included.
    static size_t Held(ParticleSystem& system)
    {
        // Emission triggered by a parent may still sit in the staging list, so counting the buffer
        // alone could miss it.
        return system.GetParticleBuffer().Count() + system.GetStagingParticles().Count();
    }
};
} // namespace

TEST_F(ParticleSubEmitterTest, ADeathBurstOfFiveEmitsExactlyFivePerDyingParticle)
{
    // Queued from the update jobs, and at once in a simulation by hand.
    for (const bool byHand : {false, true})
    {
        SCOPED_TRACE(byHand ? "simulated by hand" : "frame jobs");
        ParticleSystem& parent = MakeQuietSystem("Shell", 0.1f);
        ParticleSystem& child = MakeChild("Sparks");
        Burst(child, 5);
        Link(parent, SubModule::kDeath, 0, child);
        parent.Emit(3);
        ASSERT_EQ(parent.GetParticleBuffer().Count(), 3u);
        if (byHand)
        {
            // 0.2 s in one call outlasts the parent's 0.1 s particles; the frame branch covers the
            // same span as 10 x 0.02 s.
            parent.Simulate(0.2f, false);
        }
        else
        {
            for (int frame = 0; frame < 10; ++frame)
                ParticleFrame(0.02);
        }
        EXPECT_EQ(parent.GetParticleBuffer().Count(), 0u);
        // Three deaths at five each make 15, and the child's own particles live far too long for
        // any to be gone yet.
        EXPECT_EQ(Held(child), 15u);
        EXPECT_TRUE(child.GetState().isSubEmitter);
    }
}

TEST_F(ParticleSubEmitterTest, ABirthSubEmitterWaitsForItsStartDelay)
{
    ParticleSystem& parent = MakeQuietSystem("Rocket", 10.0f);
    ParticleSystem& trail = MakeChild("Trail");
    trail.GetSettings().startDelay = SceneConstant(1.0f);
    trail.GetEmissionModule().data.rate = SceneConstant(20.0f);
    Link(parent, SubModule::kBirth, 0, trail);
    parent.Emit(1);

    parent.Simulate(0.9f, false);
    // 0.9 s is still inside the 1 s delay.
    EXPECT_EQ(Held(trail), 0u);
    // Half a second past the delay at 20 per second.
    parent.Simulate(0.6f, false);
    // The total is now 1.5 s, so 0.5 s x 20 gives 10, with one either way for rounding at the step
    // edges.
    EXPECT_GE(Held(trail), 9u);
    EXPECT_LE(Held(trail), 11u);
}

TEST_F(ParticleSubEmitterTest, ANonLoopingBirthSubEmitterStopsAfterItsCycle)
{
    ParticleSystem& parent = MakeQuietSystem("Rocket", 10.0f);
    ParticleSystem& trail = MakeChild("Trail");
    trail.GetSettings().looping = false;
    trail.GetSettings().lengthInSec = 2.0f;
    trail.GetEmissionModule().data.rate = SceneConstant(10.0f);
    Link(parent, SubModule::kBirth, 0, trail);
    parent.Emit(1);
    parent.Simulate(2.0f, false);
    const size_t afterCycle = Held(trail);
    // One 2 s cycle at 10 per second gives about 20.
    EXPECT_GE(afterCycle, 19u);
    EXPECT_LE(afterCycle, 21u);
    parent.Simulate(1.0f, false);
    // A looping trail would have added about 10 more in this extra second.
    EXPECT_EQ(Held(trail), afterCycle);
}

TEST_F(ParticleSubEmitterTest, OnlyTheSecondBirthSlotIsTheFirstRecordAndAccumulator)
{
    ParticleSystem& parent = MakeQuietSystem("Rocket", 10.0f);
    ParticleSystem& trail = MakeChild("Trail");
    // 2.5 per second leaves a fraction behind in the particle's accumulator.
    trail.GetEmissionModule().data.rate = SceneConstant(2.5f);
    Link(parent, SubModule::kBirth, 1, trail);
    parent.Emit(1);
    parent.Simulate(0.5f, false);
    const ParticleBuffer& particles = parent.GetParticleBuffer();
    // Records are packed: slot 0 is empty, so the child in slot 1 becomes record 0 and its
    // accumulator is also at index 0.
    EXPECT_EQ(particles.subEmitterCount, 1);
    ASSERT_EQ(particles.subEmitterAccumulators[0].size(), 1u);
    EXPECT_GT(particles.subEmitterAccumulators[0][0], 0.0f);
    // 0.5 s x 2.5 is 1.25: one particle comes out and about 0.25 stays in the accumulator.
    EXPECT_EQ(Held(trail), 1u);
}

TEST_F(ParticleSubEmitterTest, SelfReferencingAndCyclicSubEmittersAreSkipped)
{
    ParticleSystem& loop = MakeQuietSystem("Loop", 0.1f);
    loop.GetEmissionModule().data.rate = SceneConstant(50.0f);
    Burst(loop, 5);
    // The system is its own child for every trigger kind, while a and b below form a cycle of two.
    for (int kind = 0; kind < SubModule::kKindCount; ++kind)
        Link(loop, kind, 0, loop);
    ParticleSystem& a = MakeQuietSystem("A", 0.1f);
    ParticleSystem& b = MakeQuietSystem("B", 0.1f);
    Burst(a, 4);
    Burst(b, 4);
    Link(a, SubModule::kDeath, 0, b);
    Link(b, SubModule::kDeath, 0, a);
    loop.Play(true);
    a.Play(true);
    b.Play(true);
    for (int frame = 0; frame < 20; ++frame)
        ParticleFrame(0.05);
    loop.Simulate(1.0f, true);
    // At 50 per second and 0.1 s of life about 5 rate particles are alive, plus a burst of 5.
    // Following the self-reference would push the count beyond 10.
    EXPECT_LE(Held(loop), 10u);
    EXPECT_FALSE(loop.GetState().isSubEmitter);
    EXPECT_FALSE(a.GetState().isSubEmitter);
    EXPECT_FALSE(b.GetState().isSubEmitter);
}

TEST(ParticleKillTest, KillingMovesTheLastParticleInAndFiresNothingWithoutRecords)
{
    ParticleTestBed bed;
    bed.AddParticles(3);
    bed.particles.position[2] = Vector3f(2.0f, 0.0f, 0.0f);
    size_t count = 3;
    // The last particle is copied onto itself.
    KillParticle(bed.settings, bed.state, bed.particles, 2, count);
    EXPECT_EQ(count, 2u);
    // KillParticle lowers count but leaves the buffer's size alone, so the caller resizes
    // afterwards. Here index 1 moves into index 0, which is why seed 2 survives.
    KillParticle(bed.settings, bed.state, bed.particles, 0, count);
    ASSERT_EQ(count, 1u);
    bed.particles.Resize(count);
    EXPECT_EQ(bed.particles.randomSeed[0], 2u);
}

TEST(ParticleKillTest, DeathTriggersQueueWhenDeferredAndDropWhenTheQueueIsFull)
{
    ParticleTestBed bed;
    bed.settings.moveWithTransform = true;
    bed.state.localToWorld.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
    bed.AddParticles(3);
    bed.particles.velocity[0] = Vector3f(1.0f, 0.0f, 0.0f);

    SubEmitterRecord record{};
    record.random = kXorshift128SeedZero;
    record.emission.m_BurstCount = 1;
    // Equal minimum and maximum fix the burst at five, and the zero rate adds nothing to it.
    record.emission.burstMinCount[0] = 5;
    record.emission.burstMaxCount[0] = 5;
    record.emission.rate.scalar = 0.0f;
    record.emission.rate.isOptimized = record.emission.rate.BuildOptimizedCurves();
    bed.state.subEmitterSnapshots[SubModule::kDeath] = {&record, 1};
    PendingSubEmission queue[2];
    bed.state.subEmitQueue = queue;
    bed.state.subEmitQueueCapacity = 2;
    bed.state.deferredWork = true;

    size_t count = 3;
    // Index 0 is killed each time because the last particle moves into it: the particles die in
    // the order 0, 2, 1.
    for (int i = 0; i < 3; ++i)
        KillParticle(bed.settings, bed.state, bed.particles, 0, count);
    EXPECT_EQ(count, 0u);
    // The third request found the queue full.
    ASSERT_EQ(bed.state.subEmitQueueCount, 2);
    EXPECT_EQ(queue[0].count, 5);
    EXPECT_EQ(queue[0].kind, SubModule::kDeath);
    EXPECT_EQ(queue[0].slot, 0);
    // World space: the emitter's translation is added.
    EXPECT_EQ(queue[0].position, Vector3f(0.0f, 5.0f, 0.0f));
    EXPECT_EQ(queue[0].velocity, Vector3f(1.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(queue[0].time, 1e-4f);
    // The record and the queue are declared after the bed and so are destroyed before it; the
    // state must not keep pointers to them.
    bed.state.subEmitterSnapshots[SubModule::kDeath] = {nullptr, 0};
    bed.state.subEmitQueue = nullptr;
}
