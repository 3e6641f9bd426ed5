/*
 * Checks how a velocity module turns its three curves into particle motion. The motion tests build
 * a small particle bed, set the x, y and z curves, run the module over an index range and compare
 * animatedVelocity, position or bounds with values worked out by hand. The helpers put a curve
 * into a form the module handles in its own way: a constant, a random range between two constants,
 * or a curve with no fast form. Update adds to animatedVelocity, so repeated runs on one particle
 * need that value cleared in between.
 */
#include <gtest/gtest.h>

#include "ParticleModuleTestSupport.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Support/ParticleTestBed.h"

namespace
{
// Sets the scalars alone and leaves mode and isOptimized as they are; a test that wants the fast
// form calls BuildOptimizedCurves afterwards.
void SetVelocityConstants(VelocityModule& module, const Vector3f& value)
{
    module.x.scalar = value.x;
    module.y.scalar = value.y;
    module.z.scalar = value.z;
}

// Both bounds are constant segments, so the result depends on the random factor and not on the
// particle's age: for 0 and 10, a factor of 0.3 gives 3.
void SetVelocityRandomRange(MinMaxCurve& curve, const float low, const float high)
{
    curve.minMaxState = MinMaxCurve::kModeTwoScalars;
    TwoSegmentCubic::BuildConstant(curve.minCurve, curve.optimizedMin, low);
    TwoSegmentCubic::BuildConstant(curve.maxCurve, curve.optimizedMax, high);
    curve.isOptimized = curve.BuildOptimizedCurves();
}

// The line 3t as four keys: too many for the fast form.
void SetFourKeyRamp(MinMaxCurve& curve)
{
    Keyframe keys[4] = {Keyframe(0.0f, 0.0f), Keyframe(0.25f, 0.75f), Keyframe(0.5f, 1.5f), Keyframe(1.0f, 3.0f)};
    // With every tangent equal to the slope of the line, the cubic between two keys is straight,
    // so the curve gives 3t between the keys too, such as 1.5 at t = 0.5.
    for (Keyframe& key : keys)
        key.inSlope = key.outSlope = 3.0f;
    curve.maxCurve.Assign(keys, keys + 4);
    curve.minMaxState = MinMaxCurve::kModeCurve;
    curve.isOptimized = curve.BuildOptimizedCurves();
}

void ExpectVelocityNear(const Vector3f& actual, const Vector3f& expected, const float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(VelocityModuleTests, SpacesOfCurvesAndSimulation)
{
    // Curve (0, 1, 0) under a quarter turn about z.
    struct Case
    {
        bool moveWithTransform, inWorldSpace;
        Vector3f expected;
    };
    // The turn takes (0, 1, 0) to (-1, 0, 0) and its inverse takes it to (1, 0, 0), so the sign of
    // x shows which matrix was used. When curve and simulation share a space, no matrix applies.
    const Case cases[] = {
        {false, false, Vector3f(-1.0f, 0.0f, 0.0f)}, // world simulation, local curve: localToWorld
        {true, true, Vector3f(1.0f, 0.0f, 0.0f)},    // local simulation, world curve: worldToLocal
        {true, false, Vector3f(0.0f, 1.0f, 0.0f)},
        {false, true, Vector3f(0.0f, 1.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        ParticleTestBed bed;
        MakeQuarterTurnAboutZ(bed.state.localToWorld, bed.state.worldToLocal);
        bed.settings.moveWithTransform = c.moveWithTransform;
        bed.AddParticles(2);
        VelocityModule module;
        module.inWorldSpace = c.inWorldSpace;
        SetVelocityConstants(module, Vector3f(0.0f, 1.0f, 0.0f));
        module.Update(bed.settings, bed.state, bed.particles, 0, 2);
        EXPECT_EQ(bed.particles.animatedVelocity[1], c.expected);
        // The module's share stays in animatedVelocity; the particle's own velocity is left alone.
        EXPECT_EQ(bed.particles.velocity[1], Vector3f(0.0f, 0.0f, 0.0f));
    }
}

TEST(VelocityModuleTests, TheStepClearsWhatTheModuleAdds)
{
    ParticleTestBed bed;
    bed.AddParticles(3);
    InitialModule initial;
    VelocityModule module;
    SetVelocityConstants(module, Vector3f(0.0f, 1.0f, 0.0f));
    // UpdateStep has to run first in each step, because it resets animatedVelocity and Update then
    // adds 1 to y. Without the reset, particle 2 would reach 4 after four steps. Particle 0 lies
    // outside the module's range 1 to 3 and stays at zero.
    for (int step = 0; step < 4; ++step)
    {
        initial.UpdateStep(bed.settings, bed.state, bed.particles, 0, 3, false, 0.02f);
        module.Update(bed.settings, bed.state, bed.particles, 1, 3);
    }
    EXPECT_EQ(bed.particles.animatedVelocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(bed.particles.animatedVelocity[2], Vector3f(0.0f, 1.0f, 0.0f));
}

TEST(VelocityModuleTests, LoopPerCurveModes)
{
    ParticleTestBed bed;
    bed.AddParticles(4, 1.0f, 50.0f);
    Xorshift128 factors;
    // Repeats the module's own draw for particle 3: a generator seeded with the particle's seed
    // plus the module's offset, whose first number belongs to x and second to y.
    factors.Seed(bed.particles.randomSeed[3] + ParticleRandomOffset::kVelocityOverLifetime);
    const float r1 = factors.NextFloat();
    const float r2 = factors.NextFloat();

    // All random and fast: each axis between its constants with its own factor.
    VelocityModule random;
    SetVelocityRandomRange(random.x, 0.0f, 10.0f);
    SetVelocityRandomRange(random.y, 0.0f, 20.0f);
    // Equal bounds give -4 whatever the third factor is, so no third draw is needed here.
    SetVelocityRandomRange(random.z, -4.0f, -4.0f);
    random.Update(bed.settings, bed.state, bed.particles, 3, 4);
    ExpectVelocityNear(bed.particles.animatedVelocity[3], Vector3f(10.0f * r1, 20.0f * r2, -4.0f), 1e-5f);
    // With equal factors the check above could not tell whether x and y had swapped theirs.
    EXPECT_NE(r1, r2);

    // Modes 1 and 2, all fast: the upper forms alone, no factor.
    VelocityModule mixed;
    mixed.x.minMaxState = MinMaxCurve::kModeCurve;
    mixed.x.scalar = 3.0f;
    mixed.x.isOptimized = mixed.x.BuildOptimizedCurves();
    SetVelocityRandomRange(mixed.y, 0.0f, 20.0f);
    // The mode changes after the fast form was built, so the flag and both segments stay in place.
    // The result is then the upper bound 20 and not 20 * r2.
    mixed.y.minMaxState = MinMaxCurve::kModeTwoCurves;
    mixed.z.isOptimized = mixed.z.BuildOptimizedCurves();
    // Update adds to what is there, so the result of the previous module has to go first.
    bed.particles.animatedVelocity[3] = Vector3f(0.0f, 0.0f, 0.0f);
    mixed.Update(bed.settings, bed.state, bed.particles, 3, 4);
    EXPECT_EQ(bed.particles.animatedVelocity[3], Vector3f(3.0f, 20.0f, 1.0f));

    // A curve without a fast form: the curves themselves, mode 2 with its factor.
    VelocityModule slow;
    SetFourKeyRamp(slow.x);
    slow.y = slow.x;
    slow.y.minMaxState = MinMaxCurve::kModeTwoCurves;
    slow.y.isOptimized = false;
    slow.z.scalar = 2.0f;
    // If four keys ever got a fast form, the checks below would pass through the wrong loop, so
    // the test stops here.
    ASSERT_FALSE(slow.x.isOptimized);
    bed.particles.animatedVelocity[3] = Vector3f(0.0f, 0.0f, 0.0f);
    slow.Update(bed.settings, bed.state, bed.particles, 3, 4);
    const float ramp = slow.x.maxCurve.Evaluate(0.5f);
    // At half of its life the ramp gives 1.5, and y gets 1.5 * r2. The factor for y is still the
    // second draw although x uses none, so factors belong to axes and not to the order of use.
    ExpectVelocityNear(bed.particles.animatedVelocity[3], Vector3f(ramp, r2 * ramp, 2.0f), 1e-5f);
}

TEST(VelocityModuleTests, IntegrateNewParticlesAndBounds)
{
    ParticleTestBed bed;
    bed.AddParticles(1, 2.0f, 50.0f);
    VelocityModule module;
    SetVelocityConstants(module, Vector3f(1.0f, 2.0f, -3.0f));
    module.x.isOptimized = module.x.BuildOptimizedCurves();
    module.y.isOptimized = module.y.BuildOptimizedCurves();
    module.z.isOptimized = module.z.BuildOptimizedCurves();
    // Half of a 2 s life at (1, 2, -3): one second of travel.
    module.IntegrateNewParticles(bed.settings, bed.state, bed.particles);
    ExpectVelocityNear(bed.particles.position[0], Vector3f(1.0f, 2.0f, -3.0f), 1e-6f);
    EXPECT_EQ(bed.particles.animatedVelocity[0], Vector3f(1.0f, 2.0f, -3.0f));

    // The closed forms of a curve without a fast form agree: the ramp 3t over
    // half a life of 2 s covers 2 * 3 * 0.5^2 / 2.
    ParticleTestBed rampBed;
    rampBed.AddParticles(1, 2.0f, 50.0f);
    VelocityModule ramp;
    SetFourKeyRamp(ramp.x);
    ramp.IntegrateNewParticles(rampBed.settings, rampBed.state, rampBed.particles);
    EXPECT_NEAR(rampBed.particles.position[0].x, 0.75f, 1e-5f);
    // The velocity is the ramp at the current age, 3 * 0.5, while the position above holds its
    // integral up to that age.
    EXPECT_NEAR(rampBed.particles.animatedVelocity[0].x, 1.5f, 1e-5f);

    MinMaxAABB bounds;
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    MakeQuarterTurnAboutZ(localToWorld, worldToLocal);
    // A translation that would move the box by 100 if velocities were transformed as points.
    worldToLocal.Get(0, 3) = 100.0f;
    module.GetVelocityBounds(bounds, worldToLocal, 3.0f);
    // The box spans zero and velocity times 3 s, which is (3, 6, -9), so a negative axis fills the
    // minimum and a positive one the maximum.
    ExpectVelocityNear(bounds.m_Min, Vector3f(0.0f, 0.0f, -9.0f), 1e-5f);
    ExpectVelocityNear(bounds.m_Max, Vector3f(3.0f, 6.0f, 0.0f), 1e-5f);
    // World-space curves: the box turned into the simulation space, without the translation.
    module.inWorldSpace = true;
    module.GetVelocityBounds(bounds, worldToLocal, 3.0f);
    // The inverse turn takes (x, y) to (y, -x): y's range 0 to 6 becomes x's, and x's range 0 to 3
    // becomes -3 to 0 on y.
    ExpectVelocityNear(bounds.m_Min, Vector3f(0.0f, -3.0f, -9.0f), 1e-5f);
    ExpectVelocityNear(bounds.m_Max, Vector3f(6.0f, 0.0f, 0.0f), 1e-5f);
}

TEST(VelocityModuleTests, StoredForm)
{
    VelocityModule module;
    EXPECT_FALSE(module.enabled);
    // The comparison covers types, names and order, so renaming or moving a stored field fails
    // here.
    const std::vector<std::string> expected = {"bool enabled", "MinMaxCurve x", "MinMaxCurve y", "MinMaxCurve z",
                                               "bool inWorldSpace"};
    EXPECT_EQ(ModuleFieldNames(module), expected);
    module.enabled = true;
    module.inWorldSpace = true;
    SetFourKeyRamp(module.y);
    ExpectModuleRoundTrip(module);
}
