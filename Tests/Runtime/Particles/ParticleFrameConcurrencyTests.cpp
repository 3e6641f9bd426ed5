/*
 * Steps eight independent particle systems for 300 frames, once in a plain loop and once as jobs
 * on four workers, and compares the resulting arrays byte for byte. Each system owns its settings,
 * state, particles and modules, and its Step bundles them into a ParticleFrame for the simulation.
 * In the threaded run the calling thread moves emitters, schedules one job per system and waits on
 * the fence before it touches them again. Both runs build their systems from the same seeds, so
 * they start out equal.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ShapeModule.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleFrame.h"
#include "Support/ParticleTestBed.h"

namespace
{
MinMaxCurve ConcurrencyConstant(const float value)
{
    MinMaxCurve curve;
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    return curve;
}

// One system's frame data without a component, as an update job sees it.
struct JobSystemUnderTest
{
    ParticleTestBed bed;
    InitialModule initial;
    EmissionModule emission;
    ShapeModule shape;
    VelocityModule velocity;
    ForceModule force;

    // Gives every k its own mix: 0 has a burst, 1, 2 and 5 a shape, 3 velocity, 4 and 6 force,
    // with 6 drawing it anew each frame. From 5 on the systems are in world space, and 7 runs with
    // shape, velocity and force all off.
    explicit JobSystemUnderTest(const uint32_t k)
    {
        bed.settings.randomSeed = 500 + k;
        bed.settings.lengthInSec = 3.0f;
        bed.state.playing = true;
        bed.state.stopped = false;
        initial.startLifetime = ConcurrencyConstant(1.0f + 0.25f * float(k));
        initial.startSpeed = ConcurrencyConstant(1.0f + float(k));
        emission.data.rate = ConcurrencyConstant(30.0f + 10.0f * float(k));
        if (k == 0)
        {
            emission.data.m_BurstCount = 1;
            emission.data.burstTime[0] = 0.5f;
            emission.data.burstMinCount[0] = 40;
            emission.data.burstMaxCount[0] = 40;
        }
        shape.enabled = k == 1 || k == 2 || k == 5;
        shape.type = k == 2 ? ShapeModule::kBox : ShapeModule::kSphereVolume;
        velocity.enabled = k == 3;
        velocity.x = ConcurrencyConstant(2.0f);
        force.enabled = k == 4 || k == 6;
        force.randomizePerFrame = k == 6;
        force.y = ConcurrencyConstant(-3.0f);
        bed.settings.moveWithTransform = k < 5;
        // Each Seed receives the settings, so it has to come after randomSeed is set above.
        initial.Seed(bed.settings);
        emission.Seed(bed.settings);
        shape.Seed(bed.settings);
    }

    void Step()
    {
        // The module list goes by position: five modules, then seven empty slots. Modules that are
        // switched off are still passed and are told apart by their enabled flag.
        ParticleFrame frame{bed.settings,
                            bed.state,
                            bed.particles,
                            {&initial, &emission, &shape, &velocity, &force, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr},
                            0.02f,
                            0.0,
                            nullptr,
                            false,
                            nullptr,
                            nullptr};
        ParticleSimulation::SimulateFrame(frame, false, 1.0f / 60.0f);
    }

    // Static, so that it fits the plain function pointer of a job; the system itself travels in
    // userData.
    static void Job(void* userData) { static_cast<JobSystemUnderTest*>(userData)->Step(); }
};

std::vector<std::vector<uint8_t>> RunFrames(const bool withJobs)
{
    // Held by pointer so that a system keeps its address when the vector grows; the jobs are given
    // those raw addresses.
    std::vector<std::unique_ptr<JobSystemUnderTest>> systems;
    for (uint32_t k = 0; k < 8; ++k)
        systems.push_back(std::make_unique<JobSystemUnderTest>(k));
    for (int frame = 0; frame < 300; ++frame)
    {
        // World-space systems move between frames, on this thread.
        for (size_t k = 5; k < 8; ++k)
            systems[k]->bed.state.localToWorld.SetTranslate(Vector3f(0.01f * float(frame), 0.0f, 0.0f));
        if (withJobs)
        {
            std::vector<JobDescription> jobs;
            for (auto& system : systems)
                jobs.push_back({&JobSystemUnderTest::Job, system.get()});
            JobFence fence;
            ScheduleDifferentJobsConcurrent(fence, jobs.data(), uint32_t(jobs.size()), kJobScheduleQueued);
            // Waiting here keeps the local job array and fence alive until the jobs are done, and
            // keeps the next frame's move from racing with them.
            SyncJobFence(fence);
        }
        else
        {
            for (auto& system : systems)
                system->Step();
        }
    }
    std::vector<std::vector<uint8_t>> bytes;
    for (auto& system : systems)
    {
        const ParticleBuffer& particles = system->bed.particles;
        EXPECT_GT(particles.Count(), 0u);
        // Nine arrays are appended per system, and the 9 in the test's failure message must follow
        // that number: entry 20 is array 2, animatedVelocity, of system 2. The sizeof does not
        // evaluate its operand, so an empty array is fine.
        const auto append = [&bytes](const auto& array)
        {
            const uint8_t* data = reinterpret_cast<const uint8_t*>(array.data());
            bytes.emplace_back(data, data + array.size() * sizeof(array[0]));
        };
        append(particles.position);
        append(particles.velocity);
        append(particles.animatedVelocity);
        append(particles.rotation);
        append(particles.size);
        append(particles.color);
        append(particles.randomSeed);
        append(particles.agePercent);
        append(particles.invStartLifetime);
    }
    return bytes;
}
} // namespace

// Update jobs of eight systems on four workers: each touches only its own
// system, so the result is the serial one byte for byte, and race-free.
TEST(ParticleFrameConcurrencyTests, JobsOnWorkersMatchTheSerialFrames)
{
    InitializeJobSystem(0);
    const auto serial = RunFrames(false);
    CleanupJobSystem();

    // The worker count is fixed at start-up, so the second run gets a fresh job system after the
    // serial one has been shut down.
    InitializeJobSystem(4);
    const auto parallel = RunFrames(true);
    CleanupJobSystem();

    ASSERT_EQ(serial.size(), parallel.size());
    for (size_t i = 0; i < serial.size(); ++i)
        EXPECT_TRUE(serial[i] == parallel[i]) << "array " << i % 9 << " of system " << i / 9;
}
