/*
 * Pins down how a particle frame advances: how its time is cut into steps, what is emitted, how
 * particles age, move and die, and which values are handed to rendering. FrameTestSystem holds
 * settings, state, particles and modules, and its Simulate wraps them in a new ParticleFrame on
 * each call, so whatever carries over between frames lives in the bed. Other tests call a single
 * phase with a frame of their own, which lets them use a step of 0, swap modules or compare two
 * routes to the same result.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Particles/Modules/ColorModule.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Runtime/Particles/Modules/SizeModule.h"
#include "Runtime/Particles/Modules/UVModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleFrame.h"
#include "Support/LogCapture.h"
#include "Support/ParticleTestBed.h"

namespace
{
MinMaxCurve FrameTestConstant(const float value)
{
    MinMaxCurve curve;
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    return curve;
}

// A playing system at the origin with no rate emission and long-lived particles.
struct FrameTestSystem
{
    ParticleTestBed bed;
    InitialModule initial;
    EmissionModule emission;
    // These two are optional and not owned: null leaves the slot empty, and a test that sets one
    // keeps the module alive while it simulates.
    RotationModule* rotation = nullptr;
    InheritVelocityModule* inherit = nullptr;

    FrameTestSystem()
    {
        bed.settings.lengthInSec = 5.0f;
        bed.settings.looping = true;
        bed.settings.speed = 1.0f;
        bed.settings.startDelay = FrameTestConstant(0.0f);
        bed.state.playing = true;
        bed.state.stopped = false;
        initial.startLifetime = FrameTestConstant(10.0f);
        initial.startSpeed = FrameTestConstant(0.0f);
        initial.startSize = FrameTestConstant(1.0f);
        emission.data.rate = FrameTestConstant(0.0f);
    }

    // Equal minimum and maximum make the count exact, and time 0 lets the burst fire in the first
    // step. It uses slot 0, so a second call replaces the first.
    void Burst(const uint16_t count)
    {
        emission.data.m_BurstCount = 1;
        emission.data.burstTime[0] = 0.0f;
        emission.data.burstMinCount[0] = count;
        emission.data.burstMaxCount[0] = count;
    }

    // Picks up the rotation and inherit pointers as they are now, so they must be set before the
    // call. In the list of twelve they take positions 7 and 8, counted from 0.
    ParticleFrame Frame(const float fixedDeltaTime = 0.02f)
    {
        return ParticleFrame{bed.settings,
                             bed.state,
                             bed.particles,
                             {&initial, &emission, nullptr, nullptr, nullptr, nullptr, nullptr, rotation, inherit,
                              nullptr, nullptr, nullptr},
                             fixedDeltaTime,
                             0.0,
                             nullptr,
                             false,
                             nullptr,
                             nullptr};
    }

    bool Simulate(const float dt, const bool fixed = false, const float fixedDeltaTime = 0.02f)
    {
        ParticleFrame frame = Frame(fixedDeltaTime);
        return ParticleSimulation::SimulateFrame(frame, fixed, dt);
    }
};

TEST(ParticleFrame, StepSizeSplitsLongFramesEvenly)
{
    struct Case
    {
        bool fixed;
        float dt;
        float expected;
    };
    // Without fixed steps a long frame is cut into equal parts: 0.1 into four of 0.025 and 0.031
    // into two of 0.0155, while 0.03 still runs whole. With fixed steps the answer is the given
    // 0.015, whatever the frame's length.
    const Case cases[] = {{false, 0.1f, 0.025f},
                          {false, 0.02f, 0.02f},
                          {false, 0.03f, 0.03f},
                          {false, 0.031f, 0.0155f},
                          {true, 0.02f, 0.015f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(ParticleSimulation::ComputeStepSize(c.fixed, 0.015f, c.dt), c.expected) << c.dt;
}

TEST(ParticleFrame, ConsumeStartDelayTakesTheDelayOutOfTheSpan)
{
    struct Case
    {
        float delay, time, delayAfter, timeAfter;
    };
    // A delay of 1.5 swallows a span of 1 and keeps 0.5 for later; a span of 2 uses the delay up
    // and has 0.5 left to simulate. A delay of 0 leaves the span alone.
    const Case cases[] = {{1.5f, 1.0f, 0.5f, 0.0f}, {1.5f, 2.0f, 0.0f, 0.5f}, {0.0f, 2.0f, 0.0f, 2.0f}};
    for (const Case& c : cases)
    {
        // The call changes both arguments in place, hence the copies of the constant case.
        float delay = c.delay;
        float time = c.time;
        ParticleSimulation::ConsumeStartDelay(delay, time);
        EXPECT_FLOAT_EQ(delay, c.delayAfter);
        EXPECT_FLOAT_EQ(time, c.timeAfter);
    }
}

TEST(ParticleFrame, FramesRunWholeStepsAndCarryTheRest)
{
    {
        FrameTestSystem system;
        // Runs as four steps of 0.025, which use up the frame and leave nothing pending.
        EXPECT_TRUE(system.Simulate(0.1f));
        EXPECT_NEAR(system.bed.state.time, 0.1f, 1e-6f);
        EXPECT_NEAR(system.bed.state.pendingTime, 0.0f, 1e-6f);
    }
    {
        FrameTestSystem system;
        EXPECT_TRUE(system.Simulate(0.02f));
        EXPECT_FLOAT_EQ(system.bed.state.time, 0.02f);
        EXPECT_FLOAT_EQ(system.bed.state.pendingTime, 0.0f);
    }
    {
        // Fixed steps of 0.015 s: one step, 0.005 s carried.
        FrameTestSystem system;
        EXPECT_TRUE(system.Simulate(0.02f, true, 0.015f));
        EXPECT_FLOAT_EQ(system.bed.state.time, 0.015f);
        EXPECT_NEAR(system.bed.state.pendingTime, 0.005f, 1e-6f);
    }
}

TEST(ParticleFrame, SpeedZeroSimulatesNothing)
{
    FrameTestSystem system;
    // The burst is due at time 0, so even a single step would leave particles behind. A count of 0
    // below shows that no step ran.
    system.Burst(5);
    system.bed.settings.speed = 0.0f;
    EXPECT_FALSE(system.Simulate(0.1f));
    EXPECT_EQ(system.bed.particles.Count(), 0u);
    EXPECT_EQ(system.bed.state.time, 0.0f);
    EXPECT_EQ(system.bed.state.pendingTime, 0.0f);
}

TEST(ParticleFrame, EmissionStopsAtTheParticleCap)
{
    FrameTestSystem system;
    system.Burst(5);
    // The burst asks for five, the cap allows three, and the other two are dropped.
    system.initial.maxNumParticles = 3;
    system.Simulate(0.02f);
    EXPECT_EQ(system.bed.particles.Count(), 3u);
}

TEST(ParticleFrame, BurstParticlesMoveByWholeStepsAfterBirth)
{
    FrameTestSystem system;
    system.Burst(2);
    system.initial.startSpeed = FrameTestConstant(2.0f);
    system.Simulate(0.02f);
    system.Simulate(0.02f);
    ASSERT_EQ(system.bed.particles.Count(), 2u);
    // Born at fraction 0 at the end of the first step, moved over the second.
    for (size_t i = 0; i < 2; ++i)
    {
        // One step of movement, not two: 2 * 0.02 = 0.04. The age is in percent of the 10 second
        // lifetime, so the same step adds 0.02 / 10 * 100 = 0.2.
        EXPECT_NEAR(system.bed.particles.position[i].z, 0.04f, 1e-6f);
        EXPECT_NEAR(system.bed.particles.agePercent[i], 0.2f, 1e-5f);
    }
}

TEST(ParticleFrame, NonLoopingSystemStopsEmittingAtItsDurationAndParticlesLiveOn)
{
    FrameTestSystem system;
    system.bed.settings.looping = false;
    system.bed.settings.lengthInSec = 2.0f;
    system.initial.startLifetime = FrameTestConstant(1.0f);
    system.emission.data.rate = FrameTestConstant(10.0f);
    // 100 float steps of 0.02 s end just short of 2: one more frame reaches it.
    for (int frame = 0; frame < 100; ++frame)
        system.Simulate(0.02f);
    EXPECT_FALSE(system.bed.state.stopEmitting);

    system.Simulate(0.02f);
    EXPECT_TRUE(system.bed.state.stopped);
    EXPECT_TRUE(system.bed.state.stopEmitting);
    // The clock is held at the duration instead of running past it to 2.02.
    EXPECT_FLOAT_EQ(system.bed.state.time, 2.0f);
    const size_t alive = system.bed.particles.Count();
    // Ten particles per second that live for one second leave roughly ten alive. The bound is
    // loose because the exact number depends on when in a step they were born.
    EXPECT_GT(alive, 5u);

    // A stopped system still ages its particles. After these 0.5 seconds the youngest are about
    // half way through their life; the 30 frames further down bring the total to 1.1 seconds,
    // longer than any of them lives.
    for (int frame = 0; frame < 25; ++frame)
        system.Simulate(0.02f);
    EXPECT_GT(system.bed.particles.Count(), 0u);
    EXPECT_LE(system.bed.particles.Count(), alive);
    for (int frame = 0; frame < 30; ++frame)
        system.Simulate(0.02f);
    EXPECT_EQ(system.bed.particles.Count(), 0u);
}

TEST(ParticleFrame, IntegrationRemovesDeadAndNaNAgedParticles)
{
    FrameTestSystem system;
    system.bed.AddParticles(3, 1.0f, 0.0f);
    system.bed.particles.agePercent[0] = 99.0f;
    // A start lifetime of 0 stepped by 0 ages by 0 * inf: NaN counts as dead.
    system.bed.particles.invStartLifetime[1] = std::numeric_limits<float>::infinity();
    system.bed.particles.velocity[2] = Vector3f(1.0f, 0.0f, 0.0f);
    ParticleFrame frame = system.Frame();
    ParticleSimulation::IntegrateParticles(frame, 0, 0.0f);
    // A step of 0 removes the NaN particle alone, as 99 percent is still short of death. The 0.02
    // step that follows takes the first particle over the limit.
    ASSERT_EQ(system.bed.particles.Count(), 2u);
    ParticleSimulation::IntegrateParticles(frame, 0, 0.02f);
    ASSERT_EQ(system.bed.particles.Count(), 1u);
    // Removal changes indices, so the survivor is recognised by its seed: it is the third
    // particle, the one given a velocity.
    EXPECT_EQ(system.bed.particles.randomSeed[0], 3u);
    EXPECT_FLOAT_EQ(system.bed.particles.position[0].x, 0.02f);
}

// One step over gravity, constant velocity and force, with deaths and angular
// velocity, leaves the same bits as the modules' passes followed by the
// integration.
TEST(ParticleFrame, StepGivesTheModulePassesResultsBitForBit)
{
    VelocityModule velocity;
    velocity.enabled = true;
    velocity.x = FrameTestConstant(0.3f);
    velocity.y = FrameTestConstant(-0.7f);
    velocity.z = FrameTestConstant(1.1f);
    ForceModule force;
    force.enabled = true;
    force.x = FrameTestConstant(2.5f);
    force.y = FrameTestConstant(0.1f);
    force.z = FrameTestConstant(-3.0f);

    LogCapture capture;
    FrameTestSystem systems[2];
    for (FrameTestSystem& system : systems)
    {
        system.initial.gravityModifier = 0.75f;
        system.bed.AddParticles(64, 2.0f);
        // Angular velocity is optional in the buffer and has to be switched on before the loop
        // below writes to it.
        system.bed.particles.EnableAngularVelocity();
        ParticleBuffer& particles = system.bed.particles;
        for (size_t i = 0; i < particles.Count(); ++i)
        {
            const float f = static_cast<float>(i);
            // Sines, cosines and fractions rarely have exact float values, so adding or
            // multiplying in another order is likely to change the low bits and be noticed.
            particles.position[i] = Vector3f(0.1f * f, -0.3f * f, 1.0f / (f + 1.0f));
            particles.velocity[i] = Vector3f(std::sin(f), std::cos(f), 0.01f * f);
            particles.angularVelocity[i] = 0.37f * f;
            // Every fifth particle dies in this step; one ages into NaN.
            particles.agePercent[i] = i % 5 == 0 ? 99.9f : 0.9f * f;
        }
        // Index 7 is not a multiple of five, so this death comes on top of the others.
        particles.invStartLifetime[7] = std::numeric_limits<float>::infinity();
        particles.agePercent[7] = 0.0f;
    }
    const float dt = 0.02f;
    ParticleFrame fused = systems[0].Frame();
    fused.modules.velocity = &velocity;
    fused.modules.force = &force;
    // The first system takes the whole step in one call. The second runs the modules over all its
    // particles first and integrates afterwards, from the same starting values and with the same
    // module objects.
    ParticleSimulation::StepParticles(fused, 0, dt);
    ParticleFrame passes = systems[1].Frame();
    passes.modules.velocity = &velocity;
    passes.modules.force = &force;
    ParticleSimulation::RunPreSimulationModules(passes, 0, systems[1].bed.particles.Count(), dt);
    ParticleSimulation::IntegrateParticles(passes, 0, dt);

    const ParticleBuffer& a = systems[0].bed.particles;
    const ParticleBuffer& b = systems[1].bed.particles;
    // The multiples of five from 0 to 60 are 13 particles, and particle 7 makes one more, leaving
    // 50. The rest reach at most 0.9 * 63 = 56.7 percent beforehand and survive.
    ASSERT_EQ(a.Count(), 64u - 13u - 1u);
    ASSERT_EQ(a.Count(), b.Count());
    const size_t count = a.Count();
    // Only the living particles are compared. Equal seeds at equal indices also show that both
    // routes removed the same ones and left the rest in the same order.
    EXPECT_EQ(std::memcmp(a.position.data(), b.position.data(), count * sizeof(Vector3f)), 0);
    EXPECT_EQ(std::memcmp(a.velocity.data(), b.velocity.data(), count * sizeof(Vector3f)), 0);
    EXPECT_EQ(std::memcmp(a.animatedVelocity.data(), b.animatedVelocity.data(), count * sizeof(Vector3f)), 0);
    EXPECT_EQ(std::memcmp(a.agePercent.data(), b.agePercent.data(), count * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(a.rotation.data(), b.rotation.data(), count * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(a.randomSeed.data(), b.randomSeed.data(), count * sizeof(uint32_t)), 0);
}
} // namespace

TEST(ParticleFrame, InheritVelocityAtImmediateEmissionOnly)
{
    InheritVelocityModule inherit;
    inherit.enabled = true;
    inherit.m_Curve = FrameTestConstant(0.5f);
    for (const bool procedural : {false, true})
    {
        FrameTestSystem system;
        system.inherit = &inherit;
        system.Burst(1);
        // In world space a particle does not follow its emitter, so the emitter's speed has to
        // reach it through its own velocity.
        system.bed.settings.moveWithTransform = false;
        // The emitter moved 0.2 along y during the frame: 10 units per second.
        system.bed.state.restartPending = false;
        system.bed.state.previousPosition = Vector3f(0.0f, -0.2f, 0.0f);
        ParticleFrame frame = system.Frame();
        frame.procedural = procedural;
        ParticleSimulation::SimulateFrame(frame, false, 0.02f);
        ASSERT_EQ(system.bed.particles.Count(), 1u);
        // Half of the emitter's 10 units per second gives 5 along y. The procedural frame emits
        // the particle too, but without any inherited velocity.
        EXPECT_EQ(system.bed.particles.velocity[0], Vector3f(0.0f, procedural ? 0.0f : 5.0f, 0.0f))
            << "procedural " << procedural;
    }
}

TEST(ParticleFrame, RotationModuleRunsEachStepOnClearedAngularVelocity)
{
    RotationModule rotation;
    rotation.enabled = true;
    rotation.curve = FrameTestConstant(3.0f);
    FrameTestSystem system;
    system.rotation = &rotation;
    system.initial.startRotation = FrameTestConstant(0.0f);
    system.Burst(1);
    // This frame only gives birth to the particle; the two frames below are the ones that turn it.
    system.Simulate(0.02f);
    ASSERT_EQ(system.bed.particles.Count(), 1u);
    // The frame does not turn on angular velocity itself: nothing to write yet.
    system.bed.particles.EnableAngularVelocity();
    system.Simulate(0.02f);
    system.Simulate(0.02f);
    // The direction of spin depends on the particle's seed, so the expected values take their sign
    // from the same function.
    const float sign = ParticleRotationSign(system.bed.particles.randomSeed[0], 0.0f);
    // Still 3 after two steps and not 6: the angular velocity is cleared before the module adds to
    // it. The rotation does accumulate, to 3 * 0.04 = 0.12 in size.
    EXPECT_EQ(system.bed.particles.angularVelocity[0], 3.0f * sign);
    EXPECT_NEAR(system.bed.particles.rotation[0], 3.0f * sign * 0.04f, 1e-5f);
}

TEST(ParticleFrame, RenderPropertiesApplyTheEnabledModules)
{
    ParticleTestBed bed;
    bed.AddParticles(3);
    bed.particles.color[2] = ColorRGBA32(200, 100, 50, 255);
    bed.particles.size[2] = 4.0f;
    ColorModule color;
    color.enabled = true;
    color.gradient.maxColor = ColorRGBA32(255, 0, 255, 255);
    SizeModule size;
    size.enabled = true;
    size.curve.scalar = 0.5f;
    UVModule uv;
    uv.frameOverTime.scalar = 0.25f;
    const ParticleRenderModules modules{&color, nullptr, &size, nullptr, &uv};

    // The range 1 to 3 covers particles 1 and 2, and the outputs are indexed from the start of the
    // range, so particle 2 lands in element 1.
    ColorRGBA32 colors[2];
    float sizes[2];
    // Starting at 7 shows that a disabled UV module still has its output written, as 0, and not
    // left as it was.
    float frames[2] = {7.0f, 7.0f};
    ParticleSimulation::EvaluateRenderProperties(bed.particles, modules, colors, sizes, frames, 1, 3);
    // Channels are multiplied as fractions of 255: 200 and 50 meet 255 and stay, while 100 meets 0
    // and vanishes. The size is 4 * 0.5 = 2.
    EXPECT_EQ(colors[1], ColorRGBA32(200, 0, 50, 255));
    EXPECT_EQ(sizes[1], 2.0f);
    EXPECT_EQ(frames[1], 0.0f);
    // The module set holds a pointer to uv, so switching it on here takes effect without building
    // the set again.
    uv.enabled = true;
    ParticleSimulation::EvaluateRenderProperties(bed.particles, modules, colors, sizes, frames, 1, 3);
    EXPECT_EQ(frames[1], 0.25f);
    // The stored values stay.
    EXPECT_EQ(bed.particles.size[2], 4.0f);
    // Evaluation writes to the output arrays alone. If it wrote back to the buffer, the second
    // call above would have applied colour and size twice.
    EXPECT_EQ(bed.particles.color[2], ColorRGBA32(200, 100, 50, 255));
}
