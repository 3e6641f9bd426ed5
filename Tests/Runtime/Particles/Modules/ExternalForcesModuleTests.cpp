/*
 * Checks two modules that change particle velocity from outside: wind samples acting on particles,
 * and the emitter's own motion passed on to them. WindBed owns the samples and lends them to the
 * runtime state as a pointer and a count, which ExternalForcesModule reads and accumulates into
 * velocity. InheritVelocityModule writes to velocity once at birth through ApplyAtBirth, or to
 * animatedVelocity in UpdateStep, depending on its mode and on whether its curve is constant. It
 * acts only when particles simulate in world space.
 */
#include <gtest/gtest.h>

#include "ParticleModuleTestSupport.h"
#include "Runtime/Particles/Modules/ExternalForcesModule.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Support/ParticleTestBed.h"

namespace
{
// The bed's bounds and a given set of samples for one update.
struct WindBed : ParticleTestBed
{
    explicit WindBed(std::vector<WindSample> given) : samples(std::move(given))
    {
        state.localBounds = MinMaxAABB(Vector3f(-1.0f, -1.0f, -1.0f), Vector3f(1.0f, 1.0f, 1.0f));
        // The state borrows the vector's storage; growing samples afterwards could leave this
        // pointer dangling.
        state.forceFieldSnapshot = {samples.data(), int32_t(samples.size())};
    }
    // samples is destroyed before the base class, so the borrowed pointer is cleared while the
    // state still exists.
    ~WindBed() { state.forceFieldSnapshot = {nullptr, 0}; }

    std::vector<WindSample> samples;
};

WindSample Directional(const Vector3f& forward, const float strength)
{
    return WindSample{Vector3f(0.0f, 0.0f, 0.0f), forward, 0, 0.0f, strength};
}

WindSample Spherical(const Vector3f& position, const float radius, const float strength)
{
    return WindSample{position, Vector3f(0.0f, 0.0f, 1.0f), 1, radius, strength};
}
} // namespace

TEST(ExternalForcesModuleTests, PulseStrength)
{
    struct Case
    {
        float pulse;
        float frequency;
        float time;
        float expected;
    };
    const Case cases[] = {{0.0f, 0.01f, 123.0f, 2.0f}, {1.0f, 0.01f, 0.0f, 2.0f * 1.999f}, {0.5f, 1.0f, 0.0f, 2.999f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(WindSampleStrength(2.0f, c.pulse, c.frequency, c.time), c.expected) << c.pulse << " " << c.time;
}

TEST(ExternalForcesModuleTests, DirectionalForceScalesWithTheForwardAxis)
{
    WindBed bed({Directional(Vector3f(0.0f, 0.0f, 1.0f), 3.0f), Directional(Vector3f(0.0f, 0.0f, 2.0f), 3.0f)});
    bed.AddParticles(2);
    ExternalForcesModule module;
    module.multiplier = 0.5f;
    // Shrinking keeps the storage, so the snapshot's pointer stays valid; its count is separate
    // and must be lowered by hand.
    bed.samples.resize(1);
    bed.state.forceFieldSnapshot.count = 1;
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 1, 0.1f);
    EXPECT_NEAR(bed.particles.velocity[0].z, 0.15f, 1e-6f);

    WindBed scaled({Directional(Vector3f(0.0f, 0.0f, 2.0f), 3.0f)});
    scaled.AddParticles(1);
    module.UpdateStep(scaled.settings, scaled.state, scaled.particles, 0, 1, 0.1f);
    // The axis is not normalised: its length of 2 doubles the 0.15 from above to 0.3.
    EXPECT_NEAR(scaled.particles.velocity[0].z, 0.3f, 1e-6f);
    // Forces accumulate in velocity, never in the animated part.
    EXPECT_EQ(scaled.particles.animatedVelocity[0], Vector3f(0.0f, 0.0f, 0.0f));
}

// Two checks apply: the zone must reach the particles' bounds, then a particle is pulled by 1 -
// (distance / radius)^2. The box ends at x = 1 and the centre sits at x = 3, hence the distance of
// 2.
TEST(ExternalForcesModuleTests, SphericalForcePullsToTheCentreWithinReach)
{
    // Centre 2 away from the box: reaches with radius 4, not with 2 (strict) or 0.
    WindBed bed({Spherical(Vector3f(3.0f, 0.0f, 0.0f), 4.0f, 1.0f)});
    bed.AddParticles(3);
    bed.particles.position[1] = Vector3f(1.0f, 0.0f, 0.0f);
    bed.particles.position[2] = Vector3f(3.0f, 0.0f, 0.0f);
    ExternalForcesModule module;
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 3, 1.0f);
    // 3 from the centre: 1 - (3/4)^2; 2 away: 1 - (2/4)^2; at the centre nothing.
    EXPECT_NEAR(bed.particles.velocity[0].x, 1.0f - 0.5625f, 1e-6f);
    EXPECT_NEAR(bed.particles.velocity[1].x, 0.75f, 1e-6f);
    EXPECT_EQ(bed.particles.velocity[2], Vector3f(0.0f, 0.0f, 0.0f));

    for (const float radius : {2.0f, 0.0f})
    {
        WindBed missing({Spherical(Vector3f(3.0f, 0.0f, 0.0f), radius, 1.0f)});
        missing.AddParticles(1);
        // Only 1.5 from the centre, so with radius 2 the falloff alone would give 1 - 0.5625. The
        // zone is rejected because of the bounds instead, whose nearest point is exactly 2 away.
        missing.particles.position[0] = Vector3f(1.5f, 0.0f, 0.0f);
        module.UpdateStep(missing.settings, missing.state, missing.particles, 0, 1, 1.0f);
        EXPECT_EQ(missing.particles.velocity[0], Vector3f(0.0f, 0.0f, 0.0f)) << radius;
    }
}

TEST(ExternalForcesModuleTests, LocalSimulationTakesZonesIntoTheEmitterSpace)
{
    WindBed bed({Directional(Vector3f(0.0f, 1.0f, 0.0f), 1.0f)});
    MakeQuarterTurnAboutZ(bed.state.localToWorld, bed.state.worldToLocal);
    // Velocities are then in the emitter's space, so the world-space wind has to pass through
    // worldToLocal.
    bed.settings.moveWithTransform = true;
    bed.AddParticles(1);
    ExternalForcesModule module;
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 1, 1.0f);
    // World +y is local +x after the emitter's quarter turn.
    EXPECT_EQ(bed.particles.velocity[0], Vector3f(1.0f, 0.0f, 0.0f));
}

// A particle's factor is recomputed from its seed and an offset for this module, so it holds from
// step to step without being stored.
TEST(InheritVelocityModuleTests, CurrentModeKeepsEachParticlesFactor)
{
    ParticleTestBed bed;
    bed.AddParticles(16, 1.0f, 50.0f);
    bed.settings.moveWithTransform = false;
    bed.state.systemVelocity = Vector3f(2.0f, 0.0f, 0.0f);
    InheritVelocityModule module;
    module.enabled = true;
    module.m_Mode = InheritVelocityModule::kCurrent;
    module.m_Curve.minMaxState = MinMaxCurve::kModeTwoCurves;
    // The flag selects the fast form in evaluation, so it has to be rebuilt after a mode change.
    module.m_Curve.isOptimized = module.m_Curve.BuildOptimizedCurves();
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 16);
    for (size_t i = 0; i < 16; ++i)
    {
        // Between the lower curve (0) and the upper (1) by the particle's own factor.
        const float r = ParticleRandom01(bed.particles.randomSeed[i], ParticleRandomOffset::kInheritVelocity);
        EXPECT_NEAR(bed.particles.animatedVelocity[i].x, 2.0f * r, 1e-5f);
    }

    // Local simulation: nothing.
    bed.settings.moveWithTransform = true;
    for (Vector3f& v : bed.particles.animatedVelocity)
        v = Vector3f(0.0f, 0.0f, 0.0f);
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 16);
    EXPECT_EQ(bed.particles.animatedVelocity[3], Vector3f(0.0f, 0.0f, 0.0f));
}

TEST(InheritVelocityModuleTests, InitialModeAtBirthOrFromTheBirthVelocity)
{
    ParticleTestBed bed;
    bed.AddParticles(2);
    bed.settings.moveWithTransform = false;
    bed.state.systemVelocity = Vector3f(0.0f, 4.0f, 0.0f);
    InheritVelocityModule module;
    module.enabled = true;
    module.m_Curve.scalar = 0.5f;

    // A constant factor: once at birth, nothing per step.
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 2);
    EXPECT_EQ(bed.particles.animatedVelocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(module.NeedsEmitterVelocity());
    // Only index 1 is born here: 4 * 0.5 = 2 on y, and particle 0 stays as it was.
    module.ApplyAtBirth(bed.settings, bed.state, bed.particles, 1, 0.0f);
    EXPECT_EQ(bed.particles.velocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(bed.particles.velocity[1], Vector3f(0.0f, 2.0f, 0.0f));
    bed.settings.moveWithTransform = true;
    module.ApplyAtBirth(bed.settings, bed.state, bed.particles, 0, 0.0f);
    EXPECT_EQ(bed.particles.velocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    bed.settings.moveWithTransform = false;

    // A curve: each step from the velocity stored at birth; nothing without it.
    module.m_Curve.minMaxState = MinMaxCurve::kModeCurve;
    EXPECT_TRUE(module.NeedsEmitterVelocity());
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 2);
    EXPECT_EQ(bed.particles.animatedVelocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    bed.particles.EnableEmitterVelocity();
    bed.particles.emitterVelocity[1] = Vector3f(0.0f, 0.0f, 6.0f);
    // Particle 1 gets 6 * 0.5 = 3 on z from its own stored velocity, not from the emitter's
    // present 4 on y. Particle 0 has no stored velocity set and gets nothing.
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 2);
    EXPECT_EQ(bed.particles.animatedVelocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(bed.particles.animatedVelocity[1].z, 3.0f, 1e-6f);
}

TEST(InheritVelocityModuleTests, StoredForms)
{
    ExternalForcesModule forces;
    const std::vector<std::string> forceFields = {"bool enabled", "float multiplier"};
    EXPECT_EQ(ModuleFieldNames(forces), forceFields);
    forces.multiplier = 2.5f;
    ExpectModuleRoundTrip(forces);

    InheritVelocityModule inherit;
    const std::vector<std::string> inheritFields = {"bool enabled", "int m_Mode", "MinMaxCurve m_Curve"};
    EXPECT_EQ(ModuleFieldNames(inherit), inheritFields);
    inherit.m_Mode = InheritVelocityModule::kCurrent;
    inherit.m_Curve.scalar = 0.25f;
    ExpectModuleRoundTrip(inherit);
}
