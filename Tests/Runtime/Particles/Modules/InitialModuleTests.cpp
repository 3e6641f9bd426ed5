/*
 * Checks how InitialModule gives new particles their starting values, applies gravity and reads
 * old stored data. StartBatch draws four random values per particle, drops those already past
 * their lifetime and appends the rest with the age they have; StartParticles fills slots that
 * already exist. UpdateStep clears the animated velocity and adds gravity, taken from the global
 * physics interface or, without one, from a fallback. That interface, the one-time warning and the
 * automatic seed counter are shared state that outlives a single module.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "ParticleModuleTestSupport.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Modules/IPhysics.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Support/LogCapture.h"
#include "Support/ParticleTestBed.h"

namespace
{
class FixedGravityPhysics final : public IPhysics
{
public:
    // Unlike the fallback along y, this points along z, so the result shows which source was used.
    Vector3f GetGravity() const override { return Vector3f(0.0f, 0.0f, -2.0f); }
};

// Stored data of a given version holding only the old inherit factor.
struct InitialModuleWithInheritFactor
{
    int version = 1;
    float inheritVelocity = 0.75f;

    static const char* GetTypeString() { return "InitialModule"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(inheritVelocity, "inheritVelocity");
    }
};

// elapsed is the time since the batch was emitted, which becomes the age of its particles; fields
// not set here are zeroed.
EmissionRecord Batch(const int32_t count, const float elapsed)
{
    EmissionRecord batch{};
    batch.time = 1.0f;
    batch.elapsed = elapsed;
    batch.count = count;
    return batch;
}
} // namespace

TEST(InitialModuleTests, SeedsFromTheSettingsOrTheAutomaticCounter)
{
    InitialModule module;
    EXPECT_EQ(module.random.w, 0x714ACB3Fu);

    ParticleSystemSettings settings;
    settings.randomSeed = 5;
    module.Seed(settings);
    Xorshift128 expected;
    expected.Seed(5);
    EXPECT_EQ(module.random.w, expected.w);

    // Two systems seeded automatically one after the other get consecutive seeds.
    settings.randomSeed = 0;
    InitialModule other;
    module.Seed(settings);
    other.Seed(settings);
    Xorshift128 probe;
    // Seed keeps the seed itself in x, so x + 1 is the counter's next seed and must rebuild the
    // other module's state.
    probe.Seed(module.random.x + 1);
    EXPECT_EQ(other.random.x, module.random.x + 1);
    EXPECT_EQ(other.random.w, probe.w);
}

TEST(InitialModuleTests, ADeadBatchCreatesNothingButStillDraws)
{
    ParticleTestBed bed;
    InitialModule module;
    module.startLifetime.scalar = 2.0f;

    // 2.5 s have passed with a lifetime of 2 s, so all three are dead. They still cost 3 * 4 = 12
    // draws, which is why expected advances by 12 below.
    module.StartBatch(bed.settings, bed.state, bed.particles, Batch(3, 2.5f));
    EXPECT_EQ(bed.particles.Count(), 0u);
    Xorshift128 expected = kXorshift128SeedZero;
    for (int i = 0; i < 12; ++i)
        expected.Next();
    EXPECT_EQ(module.random.w, expected.w);

    // Living particles take a fifth draw as their seed and the age they already have.
    module.StartBatch(bed.settings, bed.state, bed.particles, Batch(2, 0.5f));
    ASSERT_EQ(bed.particles.Count(), 2u);
    EXPECT_FLOAT_EQ(bed.particles.agePercent[0], 25.0f);
    EXPECT_EQ(bed.particles.invStartLifetime[1], 0.5f);
    EXPECT_EQ(bed.particles.velocity[0], Vector3f(0.0f, 0.0f, 1.0f));
    for (int i = 0; i < 4; ++i)
        expected.Next();
    // expected stands after 12 + 4 draws, so this Next is the fifth draw of the first living
    // particle.
    EXPECT_EQ(bed.particles.randomSeed[0], expected.Next());
    EXPECT_GE(bed.particles.position.capacity(), 64u);
}

TEST(InitialModuleTests, ImmediateEmissionWritesXYRotationOnlyWithRotation3D)
{
    ParticleTestBed bed;
    bed.particles.Enable3DRotation();
    InitialModule module;
    module.startRotation.scalar = 1.0f;
    module.startRotationX.scalar = 2.0f;
    module.startLifetime.scalar = 0.0f;

    Matrix4x4f matrix;
    matrix.SetIdentity();
    // The scale of 3 along z must not reach the speed: the velocity checked below stays 1.
    matrix.SetScale(Vector3f(1.0f, 1.0f, 3.0f));
    bed.particles.Resize(1);
    module.StartParticles(bed.settings, bed.state, bed.particles, matrix, 0, 0.0f);
    EXPECT_EQ(bed.particles.rotationX[0], 0.0f);
    EXPECT_EQ(bed.particles.velocity[0], Vector3f(0.0f, 0.0f, 1.0f));
    // The stored inverse needs a finite value: a zero lifetime counts as 1e-5 s, hence 100000.
    EXPECT_EQ(bed.particles.invStartLifetime[0], 100000.0f);

    module.StartBatch(bed.settings, bed.state, bed.particles, Batch(1, 0.0f));
    // A zero lifetime creates nothing in a batch.
    EXPECT_EQ(bed.particles.Count(), 1u);
    module.startLifetime.scalar = 1.0f;
    module.StartBatch(bed.settings, bed.state, bed.particles, Batch(1, 0.0f));
    ASSERT_EQ(bed.particles.Count(), 2u);
    EXPECT_EQ(std::fabs(bed.particles.rotationX[1]), 2.0f);
}

TEST(InitialModuleTests, GravityWithoutPhysicsWarnsOnce)
{
    ParticleTestBed bed;
    bed.AddParticles(2);
    InitialModule module;
    SetIPhysics(nullptr);
    // The warning is remembered globally; without the reset an earlier test could have used it up.
    ResetParticleGravityWarning();

    LogCapture log;
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 2, false, 0.5f);
    EXPECT_EQ(bed.particles.velocity[0], Vector3f(0.0f, 0.0f, 0.0f));
    module.gravityModifier = 2.0f;
    bed.particles.animatedVelocity[1] = Vector3f(1.0f, 1.0f, 1.0f);
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 2, false, 0.5f);
    module.UpdateStep(bed.settings, bed.state, bed.particles, 0, 2, false, 0.5f);
    // Fallback gravity over two steps: -9.81 * 2 * 0.5 s * 2 = -19.62.
    EXPECT_FLOAT_EQ(bed.particles.velocity[1].y, -19.62f);
    EXPECT_EQ(bed.particles.animatedVelocity[1], Vector3f(0.0f, 0.0f, 0.0f));
    int warnings = 0;
    for (const LogCapture::Entry& entry : log.Entries())
        warnings += entry.text.find("Physics Module is stripped") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1);

    FixedGravityPhysics physics;
    SetIPhysics(&physics);
    EXPECT_EQ(module.GetGravity(bed.settings, bed.state), Vector3f(0.0f, 0.0f, -4.0f));
    // The interface was given the address of a local object, so it must be cleared before physics
    // leaves scope.
    SetIPhysics(nullptr);
}

TEST(InitialModuleTests, ValidateClamps)
{
    struct Case
    {
        float lifetime, size, direction;
        int32_t maxParticles;
        float expectedLifetime, expectedSize, expectedDirection;
        int32_t expectedMax;
    };
    // The two rows hit opposite limits: lifetime is held within 0.05 to 100000 and the direction
    // within 0 to 1, while size and particle count are tested only against their lower limit of 0.
    const Case cases[] = {
        {0.0f, -1.0f, -0.5f, -3, 0.05f, 0.0f, 0.0f, 0},
        {200000.0f, 2.0f, 1.5f, 10, 100000.0f, 2.0f, 1.0f, 10},
    };
    for (const Case& c : cases)
    {
        InitialModule module;
        module.startLifetime.scalar = c.lifetime;
        module.startSize.scalar = c.size;
        module.randomizeRotationDirection = c.direction;
        module.maxNumParticles = c.maxParticles;
        module.Validate();
        EXPECT_EQ(module.startLifetime.scalar, c.expectedLifetime);
        EXPECT_EQ(module.startSize.scalar, c.expectedSize);
        EXPECT_EQ(module.randomizeRotationDirection, c.expectedDirection);
        EXPECT_EQ(module.maxNumParticles, c.expectedMax);
        EXPECT_TRUE(module.startLifetime.isOptimized);
    }
}

TEST(InitialModuleTests, StoredFormIsVersion2)
{
    InitialModule module;
    int version = 0;
    const std::vector<std::string> names = ModuleFieldNames(module, &version);
    EXPECT_EQ(version, 2);
    EXPECT_EQ(names.front(), "bool enabled");
    EXPECT_EQ(names.back(), "bool rotation3D");
    module.maxNumParticles = 77;
    module.startSpeed.scalar = 3.0f;
    ExpectModuleRoundTrip(module);

    // Only data of version 1 carries the inherit factor.
    for (const int storedVersion : {1, 2})
    {
        InitialModuleWithInheritFactor stored;
        stored.version = storedVersion;
        TypeTree tree;
        BuildTypeTree(stored, tree);
        InitialModule read;
        ReadConverted(tree, WriteBinary(stored), read);
        // The version decides, not the presence of the field: stored as version 2, the same 0.75
        // is ignored.
        EXPECT_EQ(read.inheritVelocity, storedVersion == 1 ? 0.75f : 0.0f) << "version " << storedVersion;
    }
}
