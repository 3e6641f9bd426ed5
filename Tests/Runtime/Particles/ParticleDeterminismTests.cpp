/*
 * Plays one scene of particle systems without job workers and again with four, and requires the
 * particle arrays to match byte for byte. Run restarts the job system, builds the scene from fixed
 * seeds, steps it, copies the buffers into a snapshot and then deactivates the systems, so the
 * next run starts from an empty update list. Each system is set up differently, which brings many
 * modules, a sub emitter and collisions into the comparison. Both runs share one fake floor, whose
 * hit counter is reset as it is read.
 */
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Tests/Runtime/Particles/ParticleCollisionFakes.h"
#include "Tests/Runtime/Particles/ParticleSceneFixture.h"

namespace
{
// Every array of every buffer, as bytes, in system order.
using DeterminismSnapshot = std::vector<std::vector<uint8_t>>;

// Comparing bytes is stricter than comparing floats: 0 and -0 differ, while a NaN matches another
// with the same bits. An empty array still adds an empty entry, which keeps the later indices in
// step.
template <class T>
void AppendArrayBytes(DeterminismSnapshot& out, const dynamic_array<T>& array)
{
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(array.data());
    out.emplace_back(bytes, bytes + array.size() * sizeof(T));
}

// Appends 16 arrays in a fixed order. The failure message in the test divides by that 16, so a new
// array here needs the same change there: entry 35 is array 3, emitterVelocity, of system 2.
void AppendBufferBytes(DeterminismSnapshot& out, const ParticleBuffer& buffer)
{
    AppendArrayBytes(out, buffer.position);
    AppendArrayBytes(out, buffer.velocity);
    AppendArrayBytes(out, buffer.animatedVelocity);
    AppendArrayBytes(out, buffer.emitterVelocity);
    AppendArrayBytes(out, buffer.axisOfRotation);
    AppendArrayBytes(out, buffer.rotationX);
    AppendArrayBytes(out, buffer.rotationY);
    AppendArrayBytes(out, buffer.rotation);
    AppendArrayBytes(out, buffer.angularVelocityX);
    AppendArrayBytes(out, buffer.angularVelocityY);
    AppendArrayBytes(out, buffer.angularVelocity);
    AppendArrayBytes(out, buffer.size);
    AppendArrayBytes(out, buffer.color);
    AppendArrayBytes(out, buffer.randomSeed);
    AppendArrayBytes(out, buffer.agePercent);
    AppendArrayBytes(out, buffer.invStartLifetime);
}

class ParticleDeterminismTest : public ParticleSceneTest
{
protected:
    // Eight systems with fixed seeds, 300 frames of 1/60 s on the given
    // number of workers; the systems are deactivated afterwards.
    DeterminismSnapshot Run(const int workers)
    {
        // The worker count is chosen when the job system starts, so the current one is shut down
        // first, before a system is made or played.
        CleanupJobSystem();
        InitializeJobSystem(workers);

        std::vector<ParticleSystem*> systems;
        // The worker count in the name keeps the two runs' objects apart, such as Run0-3 and
        // Run4-3.
        const std::string prefix = "Run" + std::to_string(workers) + "-";
        for (uint32_t k = 0; k < 8; ++k)
        {
            ParticleSystem& system =
                MakeQuietSystem((prefix + std::to_string(k)).c_str(), 1.0f + 0.25f * float(k), 1000 + k);
            system.GetInitialModule().startSpeed = SceneConstant(1.0f + float(k));
            system.GetInitialModule().startSize = SceneConstant(0.5f);
            system.GetEmissionModule().data.rate = SceneConstant(20.0f + 10.0f * float(k));
            systems.push_back(&system);
        }
        // Bursts, shapes, velocity and force over lifetime, world space, prewarm.
        Burst(*systems[0], 50, 0.5f);
        systems[1]->GetShapeModule().enabled = true;
        systems[1]->GetShapeModule().type = ShapeModule::kSphereVolume;
        systems[2]->GetShapeModule().enabled = true;
        systems[2]->GetShapeModule().type = ShapeModule::kBox;
        systems[3]->GetVelocityModule().enabled = true;
        systems[3]->GetVelocityModule().x = SceneConstant(2.0f);
        systems[4]->GetForceModule().enabled = true;
        systems[4]->GetForceModule().y = SceneConstant(-3.0f);
        systems[5]->GetSettings().moveWithTransform = false;
        systems[5]->GetShapeModule().enabled = true;
        systems[6]->GetSettings().moveWithTransform = false;
        systems[6]->GetForceModule().enabled = true;
        systems[6]->GetForceModule().randomizePerFrame = true;
        systems[6]->GetForceModule().z = SceneConstant(1.0f);
        systems[7]->GetSettings().prewarm = true;
        // Death sub-emission from the bursting system, and collisions with a
        // 2D floor: every particle cast, and a shared budget with the cache.
        ParticleSystem& sparks = MakeQuietSystem((prefix + "sparks").c_str(), 0.5f, 2000);
        sparks.GetInitialModule().startSpeed = SceneConstant(2.0f);
        sparks.GetShapeModule().enabled = true;
        // The loop that attaches shapes and plays systems goes over the eight in the list. This
        // one is not in it yet, so its shape is attached here, and it emits through the sub
        // emitter slot below without a Play of its own.
        sparks.GetShapeModule().Attach(&sparks, sparks.GetSettings());
        Burst(sparks, 3);
        systems[0]->GetSubModule().enabled = true;
        systems[0]->GetSubModule().subEmitters[SubModule::kDeath][0] = sparks.GetInstanceID();
        m_Floor.floorY = -0.5f;
        // The physics interface is set globally and points at a member of the fixture, so it is
        // set back to null before Run returns.
        SetIPhysics2D(&m_Floor);
        for (const size_t k : {1, 4})
        {
            CollisionModule& collision = systems[k]->GetCollisionModule();
            collision.enabled = true;
            collision.type = CollisionModule::kWorld;
            collision.collisionMode = CollisionModule::kMode2D;
            collision.quality = k == 1 ? 1 : 0;
            collision.bounce = SceneConstant(0.5f);
            collision.collisionMessages = true;
            collision.SeedRandom(systems[k]->GetSettings());
        }
        for (ParticleSystem* system : systems)
        {
            system->GetShapeModule().Attach(system, system->GetSettings());
            system->Play(true);
            // Stepped, not regenerated: the jobs do the work.
            system->GetState().proceduralBlocked = true;
        }

        for (int frame = 0; frame < 300; ++frame)
        {
            // Moves the two world-space systems, 5 and 6, by 0.01 along x per frame. This happens
            // before ParticleFrame, outside the update of the particles.
            for (size_t k = 5; k < 7; ++k)
                TransformOf(systems[k]->GetGameObject())
                    .SetPosition(Vector3f(0.01f * float(frame), 0.0f, 0.02f * float(k)));
            ParticleFrame(1.0 / 60.0);
        }

        DeterminismSnapshot snapshot;
        // Added last, the sub emitter is system 8 in a failure message, and the snapshot holds 9 *
        // 16 = 144 arrays.
        systems.push_back(&sparks);
        for (ParticleSystem* system : systems)
        {
            // Two runs that emitted nothing would also compare equal, so each buffer must hold
            // particles.
            EXPECT_GT(system->GetParticleBuffer().Count(), 0u);
            AppendBufferBytes(snapshot, system->GetParticleBuffer());
        }
        // Taking the count and setting it to 0 in one operation forces the second run to score
        // hits of its own.
        EXPECT_GT(m_Floor.hitCount.exchange(0), 0);
        SetIPhysics2D(nullptr);
        // Deactivated systems stop, clear and leave the update list.
        for (ParticleSystem* system : systems)
            system->GetGameObject().SetActive(false);
        EXPECT_EQ(ParticleSystem::GetUpdateListCount(), 0u);
        return snapshot;
    }

    FloorPhysics2D m_Floor;
};
} // namespace

TEST_F(ParticleDeterminismTest, EightSystemsWithSubEmittersAndCollisionsGiveTheSameBytesWithAndWithoutWorkers)
{
    const DeterminismSnapshot serial = Run(0);
    const DeterminismSnapshot parallel = Run(4);
    // The loop below indexes both snapshots by the size of the first, so a difference in size has
    // to end the test here.
    ASSERT_EQ(serial.size(), parallel.size());
    for (size_t i = 0; i < serial.size(); ++i)
        EXPECT_TRUE(serial[i] == parallel[i]) << "array " << i % 16 << " of system " << i / 16;
}
