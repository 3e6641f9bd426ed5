/*
 * Checks that ForceModule adds a force, given as one curve per axis, to particle velocity, with
 * the axes read in the emitter's space or in the world's. Update does this step by step and leaves
 * the position alone; IntegrateNewParticles applies in one go what a particle missed between its
 * birth and its present age, to velocity and position; GetDisplacementBounds gives the reach over
 * a lifetime. The helpers rebuild a curve's fast form after changing it, since the flag decides
 * how the curve is evaluated.
 */
#include <gtest/gtest.h>

#include "ParticleModuleTestSupport.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Support/ParticleTestBed.h"

namespace
{
void SetForceConstants(ForceModule& module, const Vector3f& value)
{
    MinMaxCurve* const curves[3] = {&module.x, &module.y, &module.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        curves[axis]->scalar = value[axis];
        curves[axis]->isOptimized = curves[axis]->BuildOptimizedCurves();
    }
}

// Both limits are written as a key curve and as its polynomial form, so the two ways to evaluate
// them agree. The curve's scalar is left alone and still multiplies the result.
void SetForceRandomRange(MinMaxCurve& curve, const float low, const float high)
{
    curve.minMaxState = MinMaxCurve::kModeTwoScalars;
    TwoSegmentCubic::BuildConstant(curve.minCurve, curve.optimizedMin, low);
    TwoSegmentCubic::BuildConstant(curve.maxCurve, curve.optimizedMax, high);
    curve.isOptimized = curve.BuildOptimizedCurves();
}
} // namespace

// The quarter turn takes local -y to world +x, and two steps of 0.5 s at 9.81 add up to 9.81.
TEST(ForceModuleTests, LocalForceInAWorldSimulationTurnsWithTheEmitter)
{
    ParticleTestBed bed;
    MakeQuarterTurnAboutZ(bed.state.localToWorld, bed.state.worldToLocal);
    bed.settings.moveWithTransform = false;
    bed.AddParticles(2);
    ForceModule module;
    EXPECT_FALSE(module.enabled);
    SetForceConstants(module, Vector3f(0.0f, -9.81f, 0.0f));
    module.Update(bed.settings, bed.state, bed.particles, 0, 2, 0.5f);
    module.Update(bed.settings, bed.state, bed.particles, 0, 2, 0.5f);
    EXPECT_EQ(bed.particles.velocity[1], Vector3f(9.81f, 0.0f, 0.0f));
    EXPECT_EQ(bed.particles.position[1], Vector3f(0.0f, 0.0f, 0.0f));
}

TEST(ForceModuleTests, RandomValuesPerStepOrPerParticle)
{
    for (const bool perFrame : {false, true})
    {
        ParticleTestBed bed;
        bed.AddParticles(2, 10.0f);
        ForceModule module;
        module.randomizePerFrame = perFrame;
        SetForceRandomRange(module.x, 0.0f, 10.0f);
        SetForceRandomRange(module.y, 0.0f, 10.0f);
        SetForceRandomRange(module.z, 0.0f, 10.0f);

        float previous = 0.0f;
        int changes = 0;
        for (int step = 0; step < 5; ++step)
        {
            // Cleared so that the velocity after the step is this step's force alone, applied for
            // 1 s.
            bed.particles.velocity[1] = Vector3f(0.0f, 0.0f, 0.0f);
            module.Update(bed.settings, bed.state, bed.particles, 0, 2, 1.0f);
            const float added = bed.particles.velocity[1].x;
            ASSERT_GE(added, 0.0f);
            ASSERT_LE(added, 10.0f);
            // The first step has nothing to compare with, so five steps give at most four changes.
            changes += step > 0 && added != previous ? 1 : 0;
            previous = added;
        }
        EXPECT_EQ(changes, perFrame ? 4 : 0) << "randomizePerFrame " << perFrame;

        // Only the per-step path draws from the module: three per particle per step.
        Xorshift128 expected = kXorshift128SeedZero;
        for (int i = 0; i < (perFrame ? 5 * 2 * 3 : 0); ++i)
            expected.Next();
        EXPECT_EQ(module.random.w, expected.w);
    }
}

TEST(ForceModuleTests, IntegrateNewParticlesInClosedForm)
{
    // Lifetime 2 s, age 25 %, force 4 on x: dv = 2 * (4 * 0.25), dp = 4 * (4 * 0.25^2 / 2).
    for (const bool fast : {true, false})
    {
        ParticleTestBed bed;
        bed.AddParticles(1, 2.0f, 25.0f);
        bed.particles.velocity[0] = Vector3f(0.0f, 0.0f, 1.0f);
        ForceModule module;
        // The same by plain mechanics: 25 % of 2 s is 0.5 s, so the speed gained is 4 * 0.5 = 2
        // and the path 4 * 0.5^2 / 2 = 0.5.
        SetForceConstants(module, Vector3f(4.0f, 0.0f, 0.0f));
        if (!fast)
        {
            // A four-key zero curve has no fast form: the segmented closed forms serve.
            const Keyframe keys[4] = {Keyframe(0.0f, 0.0f), Keyframe(0.3f, 0.0f), Keyframe(0.6f, 0.0f),
                                      Keyframe(1.0f, 0.0f)};
            module.y.maxCurve.Assign(keys, keys + 4);
            module.y.minMaxState = MinMaxCurve::kModeCurve;
            module.y.isOptimized = module.y.BuildOptimizedCurves();
            // Guards the test itself: were y optimised, this pass would only repeat the fast one.
            ASSERT_FALSE(module.y.isOptimized);
        }
        module.IntegrateNewParticles(bed.settings, bed.state, bed.particles);
        EXPECT_NEAR(bed.particles.velocity[0].x, 2.0f, 1e-6f) << "fast " << fast;
        EXPECT_NEAR(bed.particles.position[0].x, 0.5f, 1e-6f) << "fast " << fast;
        EXPECT_EQ(bed.particles.velocity[0].z, 1.0f);
        EXPECT_EQ(bed.particles.position[0].y, 0.0f);
    }
}

// A force of 4 over 3 s moves a particle 4 * 3^2 / 2 = 18. The box is in the emitter's space and
// includes the starting point, so unused sides stay at 0. A world-space force is turned by
// worldToLocal, which takes +x to -y and gives the minimum of -18.
TEST(ForceModuleTests, DisplacementBounds)
{
    ForceModule module;
    SetForceConstants(module, Vector3f(4.0f, 0.0f, 0.0f));
    Matrix4x4f localToWorld;
    Matrix4x4f worldToLocal;
    MakeQuarterTurnAboutZ(localToWorld, worldToLocal);
    MinMaxAABB bounds;
    module.GetDisplacementBounds(bounds, worldToLocal, 3.0f);
    EXPECT_EQ(bounds.m_Min, Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_NEAR(bounds.m_Max.x, 18.0f, 1e-4f);
    EXPECT_EQ(bounds.m_Max.y, 0.0f);
    EXPECT_EQ(bounds.m_Max.z, 0.0f);

    module.inWorldSpace = true;
    module.GetDisplacementBounds(bounds, worldToLocal, 3.0f);
    EXPECT_NEAR(bounds.m_Min.y, -18.0f, 1e-4f);
    EXPECT_EQ(bounds.m_Max.y, 0.0f);
    EXPECT_EQ(bounds.m_Max.x, 0.0f);
}

TEST(ForceModuleTests, StoredForm)
{
    ForceModule module;
    const std::vector<std::string> expected = {"bool enabled",  "MinMaxCurve x",     "MinMaxCurve y",
                                               "MinMaxCurve z", "bool inWorldSpace", "bool randomizePerFrame"};
    EXPECT_EQ(ModuleFieldNames(module), expected);
    module.enabled = true;
    module.randomizePerFrame = true;
    SetForceRandomRange(module.z, -1.0f, 2.5f);
    ExpectModuleRoundTrip(module);
}
