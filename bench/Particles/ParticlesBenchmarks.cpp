// One particle system's frame (gravity, constant velocity over lifetime and
// constant force over lifetime) against a plain structure-of-arrays loop doing
// the same integration on identical arrays, and against the floor of one fused
// pass. Prints the ratios after the runs.

#include <cstdio>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Particles/Modules/EmissionModule.h"
#include "Runtime/Particles/Modules/ForceModule.h"
#include "Runtime/Particles/Modules/InitialModule.h"
#include "Runtime/Particles/Modules/ParticleSystemSettings.h"
#include "Runtime/Particles/Modules/VelocityModule.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleFrame.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr size_t kParticleCount = 10000;
constexpr float kFrameTime = 1.0f / 60.0f;
// Long enough that nobody dies while the benchmark runs: both sides keep
// their 10,000 particles and test every age.
constexpr float kLifetime = 1e6f;
const Vector3f kGravity(0.0f, -9.81f, 0.0f);
const Vector3f kVelocity(0.5f, 0.0f, 0.25f);
const Vector3f kForce(1.0f, 2.0f, 0.0f);

MinMaxCurve BenchConstant(const float value)
{
    MinMaxCurve curve;
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    return curve;
}

void FillParticles(ParticleBuffer& particles)
{
    particles.Resize(kParticleCount);
    for (size_t i = 0; i < kParticleCount; ++i)
    {
        particles.position[i] = Vector3f(float(i % 100), float(i / 100), 0.0f);
        particles.velocity[i] = Vector3f(0.0f, 1.0f, float(i % 7));
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.rotation[i] = 0.0f;
        particles.size[i] = 1.0f;
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        particles.randomSeed[i] = uint32_t(i * 2654435761u);
        particles.agePercent[i] = float(i % 50);
        particles.invStartLifetime[i] = 1.0f / kLifetime;
    }
}

// A playing, looping system that emits nothing, with the three modules on.
struct BenchSystem
{
    ParticleSystemSettings settings;
    ParticleRuntimeState state;
    ParticleBuffer particles;
    InitialModule initial;
    EmissionModule emission;
    VelocityModule velocity;
    ForceModule force;

    BenchSystem()
    {
        settings.randomSeed = 1;
        settings.startDelay = BenchConstant(0.0f);
        state.playing = true;
        state.stopped = false;
        initial.gravityModifier = 1.0f;
        initial.maxNumParticles = int32_t(kParticleCount);
        emission.enabled = false;
        velocity.enabled = true;
        velocity.x = BenchConstant(kVelocity.x);
        velocity.y = BenchConstant(kVelocity.y);
        velocity.z = BenchConstant(kVelocity.z);
        force.enabled = true;
        force.x = BenchConstant(kForce.x);
        force.y = BenchConstant(kForce.y);
        force.z = BenchConstant(kForce.z);
        FillParticles(particles);
    }

    ParticleFrame Frame()
    {
        return ParticleFrame{settings,
                             state,
                             particles,
                             {&initial, &emission, nullptr, &velocity, &force, nullptr, nullptr, nullptr, nullptr,
                              nullptr, nullptr, nullptr},
                             0.02f,
                             0.0,
                             nullptr,
                             false,
                             nullptr,
                             nullptr};
    }
};

void BM_ParticleSimulateFrame(benchmark::State& benchState)
{
    BenchSystem system;
    for (auto _ : benchState)
    {
        ParticleFrame frame = system.Frame();
        ParticleSimulation::SimulateFrame(frame, false, kFrameTime);
        benchmark::DoNotOptimize(system.particles.position.data());
    }
    benchState.SetItemsProcessed(int64_t(benchState.iterations()) * int64_t(kParticleCount));
}
BENCHMARK(BM_ParticleSimulateFrame);

// The same step written as one would by hand over plain arrays: gravity,
// force, velocity over lifetime, age with swap-remove, position.
struct PlainParticles
{
    std::vector<Vector3f> position;
    std::vector<Vector3f> velocity;
    std::vector<Vector3f> animatedVelocity;
    std::vector<float> agePercent;
    std::vector<float> invStartLifetime;

    void Remove(const size_t i)
    {
        position[i] = position.back();
        velocity[i] = velocity.back();
        animatedVelocity[i] = animatedVelocity.back();
        agePercent[i] = agePercent.back();
        invStartLifetime[i] = invStartLifetime.back();
        position.pop_back();
        velocity.pop_back();
        animatedVelocity.pop_back();
        agePercent.pop_back();
        invStartLifetime.pop_back();
    }
};

void BM_PlainArrayIntegration(benchmark::State& benchState)
{
    ParticleBuffer source;
    FillParticles(source);
    PlainParticles particles{{source.position.begin(), source.position.end()},
                             {source.velocity.begin(), source.velocity.end()},
                             {source.animatedVelocity.begin(), source.animatedVelocity.end()},
                             {source.agePercent.begin(), source.agePercent.end()},
                             {source.invStartLifetime.begin(), source.invStartLifetime.end()}};
    const float dt = kFrameTime;
    for (auto _ : benchState)
    {
        size_t count = particles.position.size();
        const Vector3f gravityStep = kGravity * dt;
        const Vector3f forceStep = kForce * dt;
        for (size_t i = 0; i < count; ++i)
        {
            particles.velocity[i] += gravityStep + forceStep;
            particles.animatedVelocity[i] = kVelocity;
        }
        for (size_t i = 0; i < count;)
        {
            particles.agePercent[i] += dt * 100.0f * particles.invStartLifetime[i];
            if (!(particles.agePercent[i] <= 100.0f))
            {
                particles.Remove(i);
                --count;
            }
            else
            {
                ++i;
            }
        }
        for (size_t i = 0; i < count; ++i)
            particles.position[i] += (particles.velocity[i] + particles.animatedVelocity[i]) * dt;
        benchmark::DoNotOptimize(particles.position.data());
    }
    benchState.SetItemsProcessed(int64_t(benchState.iterations()) * int64_t(kParticleCount));
}
BENCHMARK(BM_PlainArrayIntegration);

// The floor: one fused pass over the same arrays doing only the unavoidable
// arithmetic (velocity, position, age), without death tests or removal.
void BM_FusedStepFloor(benchmark::State& benchState)
{
    ParticleBuffer particles;
    FillParticles(particles);
    const float dt = kFrameTime;
    const Vector3f velocityStep = (kGravity + kForce) * dt;
    for (auto _ : benchState)
    {
        const size_t count = particles.Count();
        Vector3f* position = particles.position.data();
        Vector3f* velocity = particles.velocity.data();
        float* age = particles.agePercent.data();
        const float* inverse = particles.invStartLifetime.data();
        for (size_t i = 0; i < count; ++i)
        {
            velocity[i] += velocityStep;
            position[i] += (velocity[i] + kVelocity) * dt;
            age[i] += dt * 100.0f * inverse[i];
        }
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(age);
    }
    benchState.SetItemsProcessed(int64_t(benchState.iterations()) * int64_t(kParticleCount));
}
BENCHMARK(BM_FusedStepFloor);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Frame of 10,000 particles (SimulateFrame vs plain structure-of-arrays loop)",
                        "BM_ParticleSimulateFrame", "BM_PlainArrayIntegration");
    reporter.PrintRatio("Frame of 10,000 particles against the fused-pass floor (arithmetic and memory alone)",
                        "BM_ParticleSimulateFrame", "BM_FusedStepFloor");
    benchmark::Shutdown();
    return 0;
}
