/*
 * Checks the collision module against planes, 3D ray casts and a 2D scene. The plane tests place
 * one particle by hand and look at its velocity, position or removal after a pass. The world tests
 * install a recording ray caster through the global interface, so the batches show which particles
 * were cast under the frame's budget and when the cache answered instead. The scene test runs
 * whole frames and follows hits on to messages and sub-emitters. Installed interfaces point at
 * objects of the test and have to be cleared afterwards.
 */
#include <cfloat>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Objects/Messages/BuiltinMessages.h"
#include "Runtime/Particles/Modules/CollisionModule.h"
#include "Runtime/Particles/Modules/SubModule.h"
#include "Tests/Runtime/Particles/ParticleCollisionFakes.h"
#include "Tests/Runtime/Particles/ParticleSceneFixture.h"
#include "Tests/Support/ParticleTestBed.h"

namespace
{
// The first index of each batch and its length: particles stand at x = index.
class RecordingRaycast final : public IRaycast
{
public:
    // Logs the x range of the batch, which equals the particle indices, and reports a hit for a
    // query that ends at or below floorY. Where the ray starts does not matter. The hit's index
    // counts within the batch, not within the particle buffer.
    size_t BatchIntersect(const ParticleRayQuery* queries, const size_t queryCount, ParticleRayHit* hits,
                          const size_t hitCapacity, uint32_t, bool, int32_t, int32_t, bool) const override
    {
        batches.push_back(queryCount > 0 ? std::to_string(int(queries[0].from.x)) + "-" +
                                               std::to_string(int(queries[queryCount - 1].from.x))
                                         : "none");
        lastFrom.assign(queries, queries + queryCount);
        size_t written = 0;
        for (size_t k = 0; k < queryCount && written < hitCapacity; ++k)
        {
            if (queries[k].to.y <= floorY)
                hits[written++] = ParticleRayHit{uint32_t(k), Vector3f(queries[k].to.x, floorY, 0.0f),
                                                 Vector3f(0.0f, 1.0f, 0.0f), 7, 8};
        }
        return written;
    }
    bool Raycast(const Ray&, uint32_t, int32_t, RaycastHit&, float) const override { return false; }
    void RaycastAll(const Ray&, uint32_t, int32_t, dynamic_array<RaycastHit>&, float) const override {}
    Deroz::GameObject* GetHitGameObject(const RaycastHit&) const override { return nullptr; }

    // Far below the particles, so nothing is hit until a test raises it.
    float floorY = -1000.0f;
    // BatchIntersect is const in the interface, so the records it keeps have to be mutable.
    mutable std::vector<std::string> batches;
    mutable std::vector<ParticleRayQuery> lastFrom;
};

// Builds the fast form after mode and scalar are set, and stores whether that succeeded.
MinMaxCurve Constant(const float value)
{
    MinMaxCurve curve;
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    curve.isOptimized = curve.BuildOptimizedCurves();
    return curve;
}

// One particle of size 1 against the plane y = 0.
struct PlaneBed
{
    // Size 1 means a radius of 0.5, so y below 0.5 puts the sphere into the plane. The snapshot
    // points at this object's own plane.
    PlaneBed(const float y, const Vector3f& velocity)
    {
        bed.AddParticles(1, 1.0f, 10.0f);
        bed.particles.position[0] = Vector3f(0.0f, y, 0.0f);
        bed.particles.velocity[0] = velocity;
        module.enabled = true;
        bed.state.colliderSnapshot = {&plane, 1};
    }
    // The plane is declared last and so destroyed first; clearing the snapshot keeps the bed from
    // pointing at it while the bed itself is torn down.
    ~PlaneBed() { bed.state.colliderSnapshot = {nullptr, 0}; }

    void Pass() { module.Update(bed.settings, bed.state, bed.particles, 0, 0.02f); }

    ParticleTestBed bed;
    CollisionModule module;
    ColliderPlane plane{Vector3f(0.0f, 1.0f, 0.0f), 0.0f};
};
} // namespace

TEST(ParticleCollisionTest, APlaneResponseMirrorsDampsAndTakesLife)
{
    struct Case
    {
        const char* name;
        float bounce, dampen, energyLoss;
        Vector3f velocity;
        bool alive;
    };
    // Velocity (1, -2, 0) splits into a tangent part (1, 0, 0) and a normal part (0, -2, 0).
    // Bounce scales the reflected normal part, dampen 1 removes all speed, and an energy loss of 1
    // takes the whole lifetime, so that particle is removed.
    const Case cases[] = {
        {"mirrored", 1.0f, 0.0f, 0.0f, Vector3f(1.0f, 2.0f, 0.0f), true},
        {"normal part dropped", 0.0f, 0.0f, 0.0f, Vector3f(1.0f, 0.0f, 0.0f), true},
        {"stopped", 1.0f, 1.0f, 0.0f, Vector3f(0.0f, 0.0f, 0.0f), true},
        {"life gone", 1.0f, 0.0f, 1.0f, Vector3f(1.0f, 2.0f, 0.0f), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaneBed plane(0.25f, Vector3f(1.0f, -2.0f, 0.0f));
        plane.module.bounce = Constant(c.bounce);
        plane.module.dampen = Constant(c.dampen);
        plane.module.energyLossOnCollision = Constant(c.energyLoss);
        plane.Pass();
        ASSERT_EQ(plane.bed.particles.Count(), c.alive ? 1u : 0u);
        if (!c.alive)
            continue;
        EXPECT_EQ(plane.bed.particles.velocity[0], c.velocity);
        // The contact is where the sphere touched, 0.125 s back along the path.
        if (c.dampen == 1.0f)
        {
            // The centre is 0.25 too low and falls at 2, so it touched 0.125 s ago, when x was
            // 0.125 less and y was 0.5. A stopped particle has no speed to carry it away from
            // there.
            EXPECT_EQ(plane.bed.particles.position[0], Vector3f(-0.125f, 0.5f, 0.0f));
        }
    }
}

TEST(ParticleCollisionTest, TheRadiusIsInclusiveAndParallelMotionPassesThrough)
{
    // The centre is exactly one radius from the plane, which counts as a hit. The module's default
    // curves then give a full bounce without damping.
    PlaneBed touching(0.5f, Vector3f(0.0f, -1.0f, 0.0f));
    touching.Pass();
    EXPECT_EQ(touching.bed.particles.velocity[0], Vector3f(0.0f, 1.0f, 0.0f));

    PlaneBed apart(0.5001f, Vector3f(0.0f, -1.0f, 0.0f));
    apart.Pass();
    EXPECT_EQ(apart.bed.particles.velocity[0], Vector3f(0.0f, -1.0f, 0.0f));

    // The centre lies on the plane, but with no speed along the normal there is no approach and so
    // no response.
    PlaneBed parallel(0.0f, Vector3f(3.0f, 0.0f, 0.0f));
    parallel.Pass();
    EXPECT_EQ(parallel.bed.particles.velocity[0], Vector3f(3.0f, 0.0f, 0.0f));

    // A slow particle dies when minKillSpeed asks.
    PlaneBed slow(0.25f, Vector3f(0.0f, -0.5f, 0.0f));
    // The particle moves at 0.5, below the limit of 1, and the hit removes it.
    slow.module.minKillSpeed = 1.0f;
    slow.Pass();
    EXPECT_EQ(slow.bed.particles.Count(), 0u);
}

TEST(ParticleCollisionTest, OnlyTheFirstPlaneCounts)
{
    PlaneBed plane(0.25f, Vector3f(0.0f, -1.0f, 0.0f));
    ColliderPlane both[2] = {{Vector3f(0.0f, 1.0f, 0.0f), 0.0f}, {Vector3f(0.0f, -1.0f, 0.0f), 1.0f}};
    plane.bed.state.colliderSnapshot = {both, 2};
    CollisionPassResult pass;
    // Runs the search alone, so its results can be read before a response changes the particle.
    plane.module.FindPlaneCollisions(plane.bed.state, plane.bed.particles, 0, pass);
    EXPECT_EQ(pass.planeHitCount, 1u);
    EXPECT_EQ(pass.results[0].normal, Vector3f(0.0f, 1.0f, 0.0f));
}

class ParticleWorldCollisionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The interface is a global pointer to a member of this fixture, so TearDown has to clear
        // it before the fixture is gone.
        SetIRaycast(&m_Raycast);
        m_Module.enabled = true;
        m_Module.type = CollisionModule::kWorld;
        m_Module.collisionMode = CollisionModule::kMode3D;
        // This level uses the voxel cache and the frame budget; level 0 casts without a cache.
        m_Module.quality = 1;
        m_Bed.AddParticles(25);
        for (size_t i = 0; i < 25; ++i)
            m_Bed.particles.position[i] = Vector3f(float(i), 10.0f, 0.0f);
    }
    void TearDown() override { SetIRaycast(nullptr); }

    void Step() { m_Module.Update(m_Bed.settings, m_Bed.state, m_Bed.particles, 0, 0.02f); }

    RecordingRaycast m_Raycast;
    CollisionModule m_Module;
    ParticleTestBed m_Bed;
};

TEST_F(ParticleWorldCollisionTest, ABudgetOfTenWalksOnThroughTwentyFiveParticles)
{
    for (int frame = 0; frame < 4; ++frame)
    {
        // The budget is refilled per frame, while the position in the buffer carries over in the
        // state. The third frame casts just the five that are left and does not wrap; the fourth
        // starts again at 0.
        m_Bed.state.frameCollisionBudget = 10;
        Step();
    }
    // A second step of the frame finds the budget spent.
    Step();
    // The fifth step adds no entry, not even "none", so with a spent budget the ray caster is not
    // called at all.
    EXPECT_EQ(m_Raycast.batches, (std::vector<std::string>{"0-9", "10-19", "20-24", "0-9"}));
    EXPECT_EQ(m_Bed.state.frameCollisionBudget, 0);
}

TEST_F(ParticleWorldCollisionTest, WithoutBudgetOnlyTheCacheAnswers)
{
    // Particle 3 falls towards a floor at y = 10.1; the cast four voxels
    // ahead finds it and fills the cache.
    m_Raycast.floorY = 10.1f;
    m_Bed.particles.position[3] = Vector3f(3.0f, 10.5f, 0.0f);
    for (Vector3f& velocity : m_Bed.particles.velocity)
        velocity = Vector3f(0.0f, -1.0f, 0.0f);
    m_Bed.state.frameCollisionBudget = 1;
    // With a budget of one, the start index decides that particle 3 gets the only cast.
    m_Bed.state.nextRaycastIndex = 3;
    Step();
    ASSERT_EQ(m_Raycast.batches, (std::vector<std::string>{"3-3"}));
    EXPECT_EQ(m_Module.cache.GetEntryCount(), 1u);

    // In the same voxel and direction it crosses the cached plane within this step.
    m_Bed.particles.position[3] = Vector3f(3.0f, 10.095f, 0.0f);
    m_Bed.particles.velocity[3] = Vector3f(0.0f, -1.0f, 0.0f);
    m_Bed.state.frameCollisionBudget = 0;
    Step();
    // No new batch, yet the particle turns upwards below, so the answer came from the cache entry.
    EXPECT_EQ(m_Raycast.batches.size(), 1u);
    EXPECT_GT(m_Bed.particles.velocity[3].y, 0.0f);
    // Its neighbours in other voxels found nothing.
    EXPECT_EQ(m_Bed.particles.velocity[20], Vector3f(0.0f, -1.0f, 0.0f));
}

TEST_F(ParticleWorldCollisionTest, LocalSimulationCastsInWorldSpace)
{
    m_Module.quality = 0;
    m_Bed.settings.moveWithTransform = true;
    m_Bed.state.localToWorld.SetTranslate(Vector3f(0.0f, 5.0f, 0.0f));
    // The two matrices have to stay inverse to each other: positions go out to world space for the
    // cast, and hits come back.
    m_Bed.state.worldToLocal.SetTranslate(Vector3f(0.0f, -5.0f, 0.0f));
    m_Bed.state.frameCollisionBudget = 25;
    m_Raycast.floorY = 15.5f;
    Step();
    ASSERT_EQ(m_Raycast.lastFrom.size(), 25u);
    // Local height 10 plus the offset of 5 gives 15 in the world, the space in which the floor at
    // 15.5 is given too.
    EXPECT_EQ(m_Raycast.lastFrom[0].from, Vector3f(0.0f, 15.0f, 0.0f));
    // Without a cache every particle is cast every step.
    Step();
    // The budget is not refilled between the two steps, and the second still casts all 25.
    EXPECT_EQ(m_Raycast.batches, (std::vector<std::string>{"0-24", "0-24"}));
}

namespace
{
std::vector<std::string> gHits;

void RecordHit(Object* receiver, int32_t, const MessageArgument& argument)
{
    const Deroz::GameObject* self = static_cast<Deroz::Component*>(receiver)->GetGameObjectPtr();
    const Deroz::GameObject* other = static_cast<const Deroz::GameObject*>(argument.value.pointerValue);
    gHits.push_back(std::string(self->GetName()) + "<-" + other->GetName());
}

class ParticleCollisionSceneTest : public ParticleSceneTest
{
protected:
    void RegisterHandlers() override
    {
        gHits.clear();
        Deroz::GameObject::RegisterMessageHandler(TestRigidbody2D::kClassID, kOnParticleCollision, &RecordHit,
                                                  Deroz::GameObject::kClassID);
    }
    void TearDown() override
    {
        // The floor is a local of the test body and already gone here, so the pointer is cleared
        // before the base teardown runs.
        SetIPhysics2D(nullptr);
        ParticleSceneTest::TearDown();
    }
};
} // namespace

TEST_F(ParticleCollisionSceneTest, ManyParticlesOnOneBodySendOnePairAFrameAndFireCollisionSubEmitters)
{
    ParticleSystem& hose = MakeQuietSystem("Hose");
    FakeAddComponent(hose.GetGameObject(), TestRigidbody2D::kClassID);
    ParticleSystem& splash = MakeQuietSystem("Splash");
    // Each time it is triggered, the splash gives two particles, which the total at the end relies
    // on.
    Burst(splash, 2);
    Deroz::GameObject* wall = MakeGameObject("Wall", {TestRigidbody2D::kClassID});
    FloorPhysics2D floor;
    // Hits carry the instance ID of the wall's body, which is how a hit on the floor leads to the
    // object named Wall.
    floor.collider = floor.body = ComponentOf<TestRigidbody2D>(*wall).GetInstanceID();
    SetIPhysics2D(&floor);

    CollisionModule& collision = hose.GetCollisionModule();
    collision.enabled = true;
    collision.type = CollisionModule::kWorld;
    collision.collisionMode = CollisionModule::kMode2D;
    collision.collisionMessages = true;
    hose.GetSubModule().enabled = true;
    hose.GetSubModule().subEmitters[SubModule::kCollision][0] = splash.GetInstanceID();
    // Five particles falling onto the floor side by side.
    hose.Emit(5);
    ParticleBuffer& particles = hose.GetParticleBuffer();
    for (size_t i = 0; i < 5; ++i)
    {
        // At speed 5 a frame of 0.02 s covers 0.1, so starting at 0.6 the particles come down to
        // the floor within the two frames below.
        particles.position[i] = Vector3f(float(i), 0.6f, 0.0f);
        particles.velocity[i] = Vector3f(0.0f, -5.0f, 0.0f);
    }
    ParticleFrame(0.02);
    ParticleFrame(0.02);
    // Five hits with the same body form one run and so one pair of messages, and the other frame
    // adds no second pair.
    EXPECT_EQ(gHits, (std::vector<std::string>{"Hose<-Wall", "Wall<-Hose"}));
    for (size_t i = 0; i < 5; ++i)
        EXPECT_GT(particles.velocity[i].y, 0.0f) << i;
    // Five collisions times a burst of two. New particles may be live or still staged at this
    // point, so both buffers are counted.
    EXPECT_EQ(splash.GetParticleBuffer().Count() + splash.GetStagingParticles().Count(), 10u);
}
