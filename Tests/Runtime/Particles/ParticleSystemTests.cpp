/*
 * Drives one or two ParticleSystem components at a time on scene objects and checks defaults,
 * particle upload from script records, bounds, reparenting, scaling and the lifetime of shared
 * render data. The fixture installs two static functions of a probe as particle renderer hooks, so
 * the bounds a system pushes end up in a static list that the tests count and read. Hooks and list
 * are global state: set-up installs and empties them before a test, and tear-down removes the
 * hooks again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Objects/SceneObjectFixture.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "Runtime/Particles/ParticleSystem.h"

namespace
{
// Stands in for a particle renderer. The hooks are plain function addresses without a context
// argument, so what they answer and record has to live in static members.
struct RendererProbe
{
    // The answer to the presence query. While it is false, a moved system pushes no bounds, which
    // the move test relies on.
    static inline bool present = false;
    static inline std::vector<AABB> bounds;

    static bool HasRenderer(const ParticleSystem&) { return present; }
    static void SetParticleBounds(ParticleSystem&, const AABB& worldBounds) { bounds.push_back(worldBounds); }
};

class ParticleSystemTest : public SceneObjectTest
{
protected:
    void SetUp() override
    {
        SceneObjectTest::SetUp();
        RendererProbe::present = true;
        // The list is static and outlives a test; leftovers from an earlier one would spoil the
        // size checks.
        RendererProbe::bounds.clear();
        // Only the presence query and the bounds setter are supplied; the other three hooks stay
        // null.
        SetParticleRendererHooks(
            {&RendererProbe::HasRenderer, &RendererProbe::SetParticleBounds, nullptr, nullptr, nullptr});
    }
    void TearDown() override
    {
        SetParticleRendererHooks({});
        SceneObjectTest::TearDown();
    }
    void RegisterTestClasses() override
    {
        RegisterClassCallbacks(ParticleSystem::kClassID, &ParticleSystem::RegisterClassInfo,
                               &ParticleSystem::InitializeClass, nullptr, &ParticleSystem::CleanupClass);
    }

    static ParticleSystem& MakeSystem(const char* name)
    {
        return ComponentOf<ParticleSystem>(*MakeGameObject(name, {ParticleSystem::kClassID}));
    }

    // Builds a script record with a fixed size of 0.5, the value later expected as the largest
    // script size. Fields not set here keep the value given by the empty initializer.
    static ScriptParticle Record(const Vector3f& position, const float remaining, const float start)
    {
        ScriptParticle record{};
        record.position = position;
        record.size = 0.5f;
        record.remainingLifetime = remaining;
        record.startLifetime = start;
        return record;
    }
};
} // namespace

TEST_F(ParticleSystemTest, ANewSystemPlaysOnAwakeWithDefaultSettings)
{
    ParticleSystem& system = MakeSystem("Sparks");
    // Play on awake: playing and listed, its cycle still to start.
    EXPECT_TRUE(system.IsPlaying());
    EXPECT_FALSE(system.IsStopped());
    EXPECT_TRUE(system.IsInUpdateList());
    EXPECT_EQ(system.GetDuration(), 5.0f);
    EXPECT_EQ(system.GetMaxParticles(), 1000);
    EXPECT_EQ(system.GetParticleBuffer().refCount.load(), 1);

    // Both settings are moved off their defaults first, looping from true and the scaling mode
    // from 1, so the checks below can tell that the reset restored them.
    system.GetSettings().looping = false;
    system.GetSettings().scalingMode = 2;
    system.ResetToDefaults();
    EXPECT_TRUE(system.GetSettings().looping);
    EXPECT_EQ(system.GetSettings().scalingMode, 1);
}

TEST_F(ParticleSystemTest, SetParticlesClampsLifetimesAndDropsTheDead)
{
    ParticleSystem& system = MakeSystem("Sparks");
    // The remaining lifetimes cover three cases against a start lifetime of 2: above it (9),
    // exactly zero, and negative. The first is clamped to 2, the second is kept, and only the
    // negative one is dropped.
    ScriptParticle records[3] = {
        Record(Vector3f(1, 0, 0), 9.0f, 2.0f),
        Record(Vector3f(0, 3, 0), 0.0f, 2.0f),
        Record(Vector3f(0, 0, 5), -1.0f, 2.0f),
    };
    system.SetParticles(records, 3);
    // The clamp is written back into the caller's records.
    EXPECT_EQ(records[0].remainingLifetime, 2.0f);

    ParticleBuffer& particles = system.GetParticleBuffer();
    ASSERT_EQ(particles.Count(), 2u);
    // Age is a percentage of the start lifetime already used up: 2 left of 2 gives 0, and 0 left
    // of 2 gives 100. A particle at 100 still counts as present here.
    EXPECT_EQ(particles.agePercent[0], 0.0f);
    EXPECT_EQ(particles.agePercent[1], 100.0f);
    EXPECT_TRUE(system.GetState().proceduralBlocked);
    EXPECT_EQ(system.GetState().maxParticleSize, 0.5f);
    EXPECT_TRUE(system.GetStagingParticles().hasAxisOfRotation);

    // The array has room for four, so the result of 2 is the number of live particles and not the
    // capacity passed in.
    ScriptParticle back[4];
    ASSERT_EQ(system.GetParticles(back, 4), 2u);
    EXPECT_EQ(back[0].remainingLifetime, 2.0f);
    EXPECT_EQ(back[1].position, Vector3f(0, 3, 0));

    // The bounds cover the particles, padded by the larger of start size and script size.
    const MinMaxAABB& bounds = system.GetState().localBounds;
    // The survivors sit at (1, 0, 0) and (0, 3, 0). With a padding of 0.71 the top is 3 + 0.71 and
    // the left edge 0 - 0.71.
    EXPECT_FLOAT_EQ(bounds.m_Max.y, 3.71f);
    EXPECT_FLOAT_EQ(bounds.m_Min.x, -0.71f);
    // The list was emptied in set-up, so creating the system and uploading the particles pushed
    // bounds once in total.
    ASSERT_EQ(RendererProbe::bounds.size(), 1u);
}

TEST_F(ParticleSystemTest, AMoveShiftsTheRendererBoundsAtOnce)
{
    ParticleSystem& system = MakeSystem("Sparks");
    ScriptParticle record = Record(Vector3f(0, 0, 0), 1.0f, 1.0f);
    system.SetParticles(&record, 1);
    // Forgets the push made by the upload, so the next size check counts the move alone.
    RendererProbe::bounds.clear();

    TransformOf(*system.GetGameObjectPtr()).SetPosition(Vector3f(10.0f, 0.0f, 0.0f));
    ASSERT_EQ(RendererProbe::bounds.size(), 1u);
    EXPECT_FLOAT_EQ(RendererProbe::bounds[0].m_Center.x, 10.0f);
    // The state keeps last frame's matrix until the next frame.
    EXPECT_EQ(system.GetState().localToWorld.GetPosition(), Vector3f(0.0f, 0.0f, 0.0f));

    // Without a renderer the second move must add nothing: the list keeps the single entry from
    // the first move.
    RendererProbe::present = false;
    TransformOf(*system.GetGameObjectPtr()).SetPosition(Vector3f(20.0f, 0.0f, 0.0f));
    EXPECT_EQ(RendererProbe::bounds.size(), 1u);
}

TEST_F(ParticleSystemTest, ReparentingTakesTheRootSystemsPlayOnAwake)
{
    ParticleSystem& root = MakeSystem("Root");
    ParticleSystem& child = MakeSystem("Child");
    // Only the root is changed. The child still has the default of true, so a false read from it
    // after the move can only come from the root.
    root.GetSettings().playOnAwake = false;
    TransformOf(*child.GetGameObjectPtr()).SetParent(&TransformOf(*root.GetGameObjectPtr()), 0);
    EXPECT_FALSE(child.GetSettings().playOnAwake);
    EXPECT_EQ(child.FindRootSystem(), &root);
}

TEST_F(ParticleSystemTest, ScalingModesShapeTheEmitterMatrix)
{
    ParticleSystem& system = MakeSystem("Sparks");
    Transform& transform = TransformOf(*system.GetGameObjectPtr());
    transform.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
    struct Case
    {
        int32_t mode;
        float axisLength, shapeScale, systemScale;
    };
    // Modes 0 and 1 put the object's scale of 2 into the matrix and the system scale and leave the
    // shape at 1. Mode 2 does the reverse: an unscaled matrix and system, and a shape scaled by 2.
    for (const Case& c : {Case{0, 2.0f, 1.0f, 2.0f}, Case{1, 2.0f, 1.0f, 2.0f}, Case{2, 1.0f, 2.0f, 1.0f}})
    {
        system.GetSettings().scalingMode = c.mode;
        Matrix4x4f matrix;
        Vector3f shapeScale;
        Vector3f systemScale;
        system.ComputeEmitterTransform(matrix, shapeScale, systemScale);
        // The scale is uniform, so one axis or component is enough for each result. The mode is
        // printed on failure to show which case broke.
        EXPECT_FLOAT_EQ(Magnitude(matrix.GetAxisX()), c.axisLength) << c.mode;
        EXPECT_FLOAT_EQ(shapeScale.x, c.shapeScale) << c.mode;
        EXPECT_FLOAT_EQ(systemScale.z, c.systemScale) << c.mode;
    }
}

TEST_F(ParticleSystemTest, ASecondHolderKeepsTheBufferAndRenderModulesAlive)
{
    Deroz::GameObject* gameObject = MakeGameObject("Sparks", {ParticleSystem::kClassID});
    ParticleSystem& system = ComponentOf<ParticleSystem>(*gameObject);
    // Both pointers are taken while the system is alive, because the reference to it must not be
    // used once the game object is destroyed.
    ParticleBuffer* particles = &system.GetParticleBuffer();
    InitialModule* initial = &system.GetInitialModule();
    // Raises the count from 1 to 2. Destroying the system gives back its own reference, which
    // leaves 1 and keeps both pointers readable.
    particles->Retain();

    FakeDestroyObjectWithChecks(gameObject, 0);
    EXPECT_EQ(particles->refCount.load(), 1);
    EXPECT_EQ(initial->maxNumParticles, 1000);
    // Gives back the reference taken above. It is the last one, so neither pointer may be used
    // after this call.
    ParticleSystem::ReleaseRenderShared(particles, initial);
}
