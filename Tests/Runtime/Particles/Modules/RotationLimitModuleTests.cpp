/*
 * Runs the rotation, rotation-by-speed and velocity-limit modules on particles from a
 * ParticleTestBed and compares the arrays they change with values worked out by hand. The modules
 * take their numbers from MinMaxCurve members, which the two helpers fill and then rebuild.
 * Optional particle arrays have to be enabled on the bed before a module can write them. The last
 * test covers clamping, the stored field order and the binary round trip.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleModuleTestSupport.h"
#include "Runtime/Particles/Modules/ClampVelocityModule.h"
#include "Runtime/Particles/Modules/ParticleRandom.h"
#include "Runtime/Particles/Modules/RotationModule.h"
#include "Support/ParticleTestBed.h"

namespace
{
// Makes a straight line over 0 to 1. The keys are one unit apart, so a slope of to - from at both
// ends keeps the cubic between them linear: from 0 to 1 it gives 0.5 at 0.5.
void SetLinearRotationCurve(MinMaxCurve& curve, const float from, const float to)
{
    Keyframe keys[2] = {Keyframe(0.0f, from), Keyframe(1.0f, to)};
    keys[0].outSlope = keys[1].inSlope = to - from;
    keys[0].inSlope = keys[1].outSlope = to - from;
    curve.maxCurve.Assign(keys, keys + 2);
    curve.minMaxState = MinMaxCurve::kModeCurve;
    curve.scalar = 1.0f;
    // Comes last, because the optimized form is built from the keys, mode and scalar set above and
    // would be out of date if one of them changed afterwards.
    curve.isOptimized = curve.BuildOptimizedCurves();
}

// Gives the same limit at any age. As above, the optimized form is rebuilt once mode and scalar
// are in place.
void SetLimitConstant(MinMaxCurve& curve, const float value)
{
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    curve.isOptimized = curve.BuildOptimizedCurves();
}
} // namespace

TEST(RotationModuleTests, SignFollowsTheStartRotationAndStaysPerParticle)
{
    ParticleTestBed bed;
    bed.AddParticles(10000);
    bed.particles.EnableAngularVelocity();
    RotationModule module;
    module.curve.scalar = 2.0f;
    int negative = 0;
    for (int step = 0; step < 2; ++step)
    {
        // Both steps start from zero, so the magnitude checked below is that of a single update.
        for (float& w : bed.particles.angularVelocity)
            w = 0.0f;
        module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 10000, 0.5f);
        int stepNegative = 0;
        for (size_t i = 0; i < 10000; ++i)
        {
            const float w = bed.particles.angularVelocity[i];
            ASSERT_EQ(std::fabs(w), 2.0f);
            // The sign can be recomputed from the particle's seed and the same 0.5 that went into
            // UpdateStep, so it needs no storage and cannot flip between steps.
            ASSERT_EQ(w < 0.0f, ParticleRotationSign(bed.particles.randomSeed[i], 0.5f) < 0.0f);
            stepNegative += w < 0.0f ? 1 : 0;
        }
        // The first pass has no earlier count to compare with and only records its own.
        if (step == 1)
        {
            EXPECT_EQ(stepNegative, negative);
        }
        negative = stepNegative;
    }
    // For 10000 even choices the standard deviation is 50, so 200 allows four of them.
    EXPECT_NEAR(negative, 5000, 200);

    // Without angular velocity arrays nothing is written.
    ParticleTestBed bare;
    bare.AddParticles(1);
    module.UpdateStep(bare.settings, bare.state, bare.particles, 0, 1, 0.5f);
    EXPECT_TRUE(bare.particles.angularVelocity.empty());
}

TEST(RotationModuleTests, AxesWithAndWithoutSeparateAxes)
{
    ParticleTestBed bed;
    bed.AddParticles(1, 2.0f, 50.0f);
    bed.particles.EnableAngularVelocity();
    bed.particles.Enable3DRotation();
    RotationModule module;
    module.x.scalar = 1.0f;
    module.y.scalar = 2.0f;
    module.curve.scalar = 3.0f;
    const float sign = ParticleRotationSign(bed.particles.randomSeed[0], 0.0f);
    // The expected values below are all positive, which holds only if this particle's sign is +1.
    ASSERT_EQ(sign, 1.0f);

    // 3D rotation carried, separateAxes clear: every axis takes "curve".
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 1, 0.0f);
    EXPECT_EQ(bed.particles.angularVelocityX[0], 3.0f);
    EXPECT_EQ(bed.particles.angularVelocityY[0], 3.0f);
    EXPECT_EQ(bed.particles.angularVelocity[0], 3.0f);

    // New particles gain only z: w * age * lifetime.
    module.IntegrateNewParticles(bed.state, bed.particles, 0.0f);
    EXPECT_EQ(bed.particles.rotationX[0], 0.0f);
    EXPECT_EQ(bed.particles.rotationY[0], 0.0f);
    EXPECT_NEAR(bed.particles.rotation[0], 3.0f * 0.5f * 2.0f, 1e-5f);

    module.separateAxes = true;
    // The second call adds to the first: z goes from 3 to 6. x gains 1 * 0.5 * 2 = 1 from
    // module.x, although angularVelocityX still holds 3 from UpdateStep, so the module's own
    // curves are used here and not the stored velocities.
    module.IntegrateNewParticles(bed.state, bed.particles, 0.0f);
    EXPECT_NEAR(bed.particles.rotationX[0], 1.0f, 1e-5f);
    EXPECT_NEAR(bed.particles.rotationY[0], 2.0f, 1e-5f);
    EXPECT_NEAR(bed.particles.rotation[0], 6.0f, 1e-5f);
}

TEST(RotationModuleTests, RotationBySpeedMapsTheRange)
{
    RotationBySpeedModule module;
    module.range = Vector2f(3.0f, 1.0f);
    module.Validate();
    // An upper end below the lower one is raised to 0.001 above it, which keeps the width that
    // speeds are divided by from being zero.
    EXPECT_EQ(module.range, Vector2f(3.0f, 3.001f));

    module.range = Vector2f(2.0f, 6.0f);
    SetLinearRotationCurve(module.curve, 0.0f, 1.0f);
    ParticleTestBed bed;
    bed.AddParticles(5);
    bed.particles.EnableAngularVelocity();
    const float speeds[5] = {0.0f, 2.0f, 4.0f, 6.0f, 9.0f};
    // The curve is read at (speed - 2) / 4 held to 0..1: speed 4 gives 0.5, while 0 and 9 fall on
    // the ends.
    const float expected[5] = {0.0f, 0.0f, 0.5f, 1.0f, 1.0f};
    for (int i = 0; i < 5; ++i)
        bed.particles.velocity[i] = Vector3f(0.0f, 0.0f, speeds[i]);
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 5, 0.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(bed.particles.angularVelocity[i], expected[i], 1e-5f) << "speed " << speeds[i];
}

TEST(ClampVelocityModuleTests, SpeedLimitWithDampening)
{
    // expectedSpeed is limit + excess * (1 - dampen)^(30 * dt). For dampen 0.5 and 1/15 s that is
    // 4 + 6 * 0.25 = 5.5. With dt 0 the power is 1, so even dampen 1 removes nothing.
    struct Case
    {
        float dampen;
        float dt;
        float expectedSpeed;
    };
    // Limit 4 on speed 10: the excess of 6 goes wholly, halves per 1/30 s, or stays.
    const Case cases[] = {{1.0f, 1.0f / 30.0f, 4.0f},
                          {0.5f, 1.0f / 30.0f, 7.0f},
                          {0.5f, 1.0f / 15.0f, 5.5f},
                          {0.0f, 1.0f / 30.0f, 10.0f},
                          {1.0f, 0.0f, 10.0f}};
    for (const Case& c : cases)
    {
        ParticleTestBed bed;
        bed.AddParticles(1);
        bed.particles.velocity[0] = Vector3f(6.0f, 0.0f, 8.0f);
        ClampVelocityModule module;
        module.dampen = c.dampen;
        SetLimitConstant(module.magnitude, 4.0f);
        module.Update(bed.settings, bed.state, bed.particles, 0, 1, c.dt);
        const Vector3f v = bed.particles.velocity[0];
        EXPECT_NEAR(Magnitude(v), c.expectedSpeed, 1e-5f) << c.dampen << " " << c.dt;
        // The ratio 6 / 8 has to survive: the limit shortens the vector and does not turn it.
        EXPECT_NEAR(v.x / v.z, 0.75f, 1e-6f);
    }

    // dampen 1 is exact; a stationary total becomes minus the animated part.
    ParticleTestBed bed;
    bed.AddParticles(2);
    bed.particles.velocity[0] = Vector3f(10.0f, 0.0f, 0.0f);
    bed.particles.velocity[1] = Vector3f(0.0f, 3.0f, 0.0f);
    bed.particles.animatedVelocity[1] = Vector3f(0.0f, -3.0f, 0.0f);
    ClampVelocityModule module;
    SetLimitConstant(module.magnitude, 4.0f);
    module.Update(bed.settings, bed.state, bed.particles, 0, 2, 0.02f);
    EXPECT_EQ(bed.particles.velocity[0], Vector3f(4.0f, 0.0f, 0.0f));
    // The total 3 + -3 is zero and has no direction to scale. The result is 0 - (-3) = 3, the
    // velocity it began with.
    EXPECT_EQ(bed.particles.velocity[1], Vector3f(0.0f, 3.0f, 0.0f));
}

TEST(ClampVelocityModuleTests, PerAxisLimitsKeepSigns)
{
    ParticleTestBed bed;
    bed.AddParticles(2);
    bed.particles.velocity[0] = Vector3f(-10.0f, 0.0f, 0.0f);
    bed.particles.velocity[1] = Vector3f(0.0f, 7.0f, 0.0f);
    bed.particles.animatedVelocity[1] = Vector3f(0.0f, 1.0f, 0.0f);
    ClampVelocityModule module;
    module.separateAxis = true;
    SetLimitConstant(module.x, 2.0f);
    SetLimitConstant(module.y, 2.0f);
    SetLimitConstant(module.z, 2.0f);
    module.Update(bed.settings, bed.state, bed.particles, 0, 2, 0.02f);
    EXPECT_EQ(bed.particles.velocity[0], Vector3f(-2.0f, 0.0f, 0.0f));
    // The total is limited; the animated part is taken back out.
    EXPECT_EQ(bed.particles.velocity[1], Vector3f(0.0f, 1.0f, 0.0f));

    // Along one axis with equal limits both paths agree.
    ParticleTestBed other;
    other.AddParticles(1);
    other.particles.velocity[0] = Vector3f(0.0f, 0.0f, -9.0f);
    ClampVelocityModule speed;
    speed.dampen = 0.25f;
    SetLimitConstant(speed.magnitude, 2.0f);
    speed.Update(other.settings, other.state, other.particles, 0, 1, 0.05f);
    // Particle 0 was changed by the update above, so it is set again to match the other bed. Both
    // paths then go from 9 to 2 + 7 * 0.75^1.5, about 6.547, with the minus sign kept.
    bed.particles.velocity[0] = Vector3f(0.0f, 0.0f, -9.0f);
    module.dampen = 0.25f;
    module.Update(bed.settings, bed.state, bed.particles, 0, 1, 0.05f);
    EXPECT_NEAR(bed.particles.velocity[0].z, other.particles.velocity[0].z, 1e-5f);
}

TEST(ClampVelocityModuleTests, ValidationAndStoredForm)
{
    // dampen is held to 0..1, and a negative limit becomes 0.
    const float dampens[][2] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}};
    for (const auto& d : dampens)
    {
        ClampVelocityModule module;
        module.dampen = d[0];
        module.magnitude.scalar = -3.0f;
        module.Validate();
        EXPECT_EQ(module.dampen, d[1]);
        EXPECT_EQ(module.magnitude.scalar, 0.0f);
    }

    ClampVelocityModule module;
    // The comparison is by position, so a renamed, added or reordered field fails just as a
    // missing one does.
    const std::vector<std::string> fields = {"bool enabled",      "MinMaxCurve x",         "MinMaxCurve y",
                                             "MinMaxCurve z",     "MinMaxCurve magnitude", "bool separateAxis",
                                             "bool inWorldSpace", "float dampen"};
    EXPECT_EQ(ModuleFieldNames(module), fields);
    // Values other than the defaults matter for the round trip: a field that was written but not
    // read back would show its default in the second write.
    module.separateAxis = true;
    module.dampen = 0.4f;
    SetLimitConstant(module.y, 3.0f);
    ExpectModuleRoundTrip(module);

    RotationModule rotation;
    const std::vector<std::string> rotationFields = {"bool enabled", "MinMaxCurve x", "MinMaxCurve y",
                                                     "MinMaxCurve curve", "bool separateAxes"};
    EXPECT_EQ(ModuleFieldNames(rotation), rotationFields);
    rotation.separateAxes = true;
    SetLinearRotationCurve(rotation.x, 1.0f, -1.0f);
    ExpectModuleRoundTrip(rotation);
    RotationBySpeedModule bySpeed;
    // The range is already in order, so Validate would have nothing to change in it.
    bySpeed.range = Vector2f(2.0f, 6.0f);
    ExpectModuleRoundTrip(bySpeed);
}
