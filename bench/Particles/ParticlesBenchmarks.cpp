// One particle system's frame (gravity, constant velocity over lifetime and
// constant force over lifetime) against a plain structure-of-arrays loop doing
// the same integration on identical arrays, and against the floor of one fused
// pass. Then the quad geometry of 100,000 billboards against a plain loop
// writing the same four vertices per particle from the same arrays and
// camera axes. Prints the ratios after the runs.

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
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleRuntimeState.h"
#include "bench/Support/RatioReporter.h"

namespace
{
// Shared by the engine's frame and both hand-written loops; FillParticles sizes every buffer with
// it.
constexpr size_t kParticleCount = 10000;
constexpr float kFrameTime = 1.0f / 60.0f;
// Long enough that nobody dies while the benchmark runs: both sides keep
// their 10,000 particles and test every age.
constexpr float kLifetime = 1e6f;
// Read by the hand-written loops only. BenchSystem does not pass it on but switches gravity on
// through gravityModifier, whereas kVelocity and kForce go to both sides.
const Vector3f kGravity(0.0f, -9.81f, 0.0f);
const Vector3f kVelocity(0.5f, 0.0f, 0.25f);
const Vector3f kForce(1.0f, 2.0f, 0.0f);

// Wraps a plain number as a curve in scalar mode, the form in which the modules take their
// settings.
MinMaxCurve BenchConstant(const float value)
{
    MinMaxCurve curve;
    curve.minMaxState = MinMaxCurve::kModeScalar;
    curve.scalar = value;
    return curve;
}

// Writes the same start values for every caller, so the three frame benchmarks begin with
// identical particles.
void FillParticles(ParticleBuffer& particles)
{
    particles.Resize(kParticleCount);
    for (size_t i = 0; i < kParticleCount; ++i)
    {
        // Lays the particles out in rows of 100: particle 1234 sits at (34, 12, 0).
        particles.position[i] = Vector3f(float(i % 100), float(i / 100), 0.0f);
        particles.velocity[i] = Vector3f(0.0f, 1.0f, float(i % 7));
        particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        particles.rotation[i] = 0.0f;
        particles.size[i] = 1.0f;
        particles.color[i] = ColorRGBA32(255, 255, 255, 255);
        // The product is cut to 32 bits. As the multiplier is odd, different indices still give
        // different seeds.
        particles.randomSeed[i] = uint32_t(i * 2654435761u);
        // Ages are percentages from 0 to 49, all well short of the 100 at which a particle dies.
        particles.agePercent[i] = float(i % 50);
        // Stored as a reciprocal so that ageing is a multiplication. One frame adds about 100 / 60
        // / 1,000,000, or 0.0000017 percent.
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
        // The cap equals the number filled in, so it leaves no room above the 10,000 particles.
        initial.maxNumParticles = int32_t(kParticleCount);
        // With emission off, the count stays what FillParticles made it, and both sides keep
        // working on equal amounts.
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

    // Bundles the system's parts for one simulation step. The frame carries the addresses of this
    // object's modules, so it must not outlive the object.
    ParticleFrame Frame()
    {
        // The initialisers go by position, also in the module list: the nulls hold the places of
        // unused modules and cannot be left out.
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
    // Built once, outside the timing; positions, velocities and ages carry over from one iteration
    // to the next.
    BenchSystem system;
    for (auto _ : benchState)
    {
        // Made anew for each step, so its small cost is part of the measured time.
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
    // Parallel arrays of equal length: index i is one particle in all five, so an array must never
    // grow or shrink alone.
    std::vector<Vector3f> position;
    std::vector<Vector3f> velocity;
    std::vector<Vector3f> animatedVelocity;
    std::vector<float> agePercent;
    std::vector<float> invStartLifetime;

    // Fills the gap with the last particle and shortens every array, in constant time but without
    // keeping the order. With five particles, Remove(1) moves particle 4 into slot 1 and leaves
    // four. The arrays must not be empty; removing the last one just drops it.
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
    // Copies the arrays out of the filled buffer. The ranges are matched to members by position,
    // so their order must follow the declarations in PlainParticles.
    PlainParticles particles{{source.position.begin(), source.position.end()},
                             {source.velocity.begin(), source.velocity.end()},
                             {source.animatedVelocity.begin(), source.animatedVelocity.end()},
                             {source.agePercent.begin(), source.agePercent.end()},
                             {source.invStartLifetime.begin(), source.invStartLifetime.end()}};
    const float dt = kFrameTime;
    for (auto _ : benchState)
    {
        // A local copy of the size, lowered together with each Remove so that the later position
        // loop stops at the survivors.
        size_t count = particles.position.size();
        // The two steps are the same for all particles, so they are computed once per pass.
        const Vector3f gravityStep = kGravity * dt;
        const Vector3f forceStep = kForce * dt;
        for (size_t i = 0; i < count; ++i)
        {
            particles.velocity[i] += gravityStep + forceStep;
            // Assigned rather than added: velocity over lifetime is a value for the current frame
            // and must not build up in the way gravity and force do.
            particles.animatedVelocity[i] = kVelocity;
        }
        // There is no increment in the header, because after a removal slot i holds another
        // particle that has not been aged yet and must be handled next.
        for (size_t i = 0; i < count;)
        {
            particles.agePercent[i] += dt * 100.0f * particles.invStartLifetime[i];
            // Written as a negated comparison so that a NaN age also counts as dead; an age of
            // exactly 100 survives.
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
        // Runs last, so it uses the velocities already updated in this pass and spends nothing on
        // removed particles.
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
    // Gravity and force are folded into one constant, (1, -7.81, 0) / 60, so the loop makes a
    // single addition to each velocity.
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
            // Velocity is updated before the position reads it, as in the plain loop, so both
            // integrate in the same way.
            velocity[i] += velocityStep;
            // Adds kVelocity directly instead of storing it per particle, which saves a pass over
            // the animatedVelocity array.
            position[i] += (velocity[i] + kVelocity) * dt;
            age[i] += dt * 100.0f * inverse[i];
        }
        benchmark::DoNotOptimize(position);
        benchmark::DoNotOptimize(age);
    }
    benchState.SetItemsProcessed(int64_t(benchState.iterations()) * int64_t(kParticleCount));
}
BENCHMARK(BM_FusedStepFloor);

constexpr size_t kBillboardCount = 100000;

// 100,000 unit billboards in front of a camera at the origin, with their
// render values evaluated and the job's parameters finalised.
struct BenchBillboards
{
    ParticleBuffer particles;
    ParticleRenderSettings settings{};
    ParticleGeometryParams params{};
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    // Four per particle: particle i owns vertices 4i to 4i + 3.
    std::vector<ParticleVertex> vertices;

    BenchBillboards() : colors(kBillboardCount), sizes(kBillboardCount), vertices(4 * kBillboardCount)
    {
        particles.Resize(kBillboardCount);
        for (size_t i = 0; i < kBillboardCount; ++i)
        {
            // Spreads the particles over a 300 by 300 grid from -150 to 149, at depths from -10 to
            // -26. Particle 301 lands at (-149, -149, -22). The row wraps after 90,000 particles,
            // so the last 10,000 reuse the first rows.
            particles.position[i] =
                Vector3f(float(i % 300) - 150.0f, float(i / 300 % 300) - 150.0f, -10.0f - float(i % 17));
            particles.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            particles.rotation[i] = 0.0f;
            // Sizes cycle through 1, 2 and 3, so the size has to be read for each particle.
            particles.size[i] = 1.0f + float(i % 3);
            // The cast keeps the low eight bits, so red runs from 0 to 255 and starts over.
            particles.color[i] = ColorRGBA32(uint8_t(i), 128, 64, 255);
            particles.randomSeed[i] = uint32_t(i);
            particles.agePercent[i] = float(i % 100);
            particles.invStartLifetime[i] = 1.0f;
        }
        settings.renderMode = kParticleRenderBillboard;
        settings.maxParticleSize = 0.5f;
        settings.lengthScale = 2.0f;
        settings.normalDirection = 1.0f;
        params.worldToCamera.SetIdentity();
        params.systemToWorld.SetIdentity();
        params.systemRotation.SetIdentity();
        params.sizeScale = Vector3f(1.0f, 1.0f, 1.0f);
        params.tilesX = 1;
        params.tilesY = 1;
        // A perspective camera 100 wide at its far plane 1000 away.
        params.maxSizeSlope = -0.5f * 100.0f / 1000.0f;
        // Comes last because the call takes the particles, settings and params filled in above.
        // The constructor itself never assigns cameraToWorld, baseNormal, colors or sizes, all of
        // which BM_PlainQuadLoop reads.
        ParticleRenderScratch scratch = Scratch();
        FinalizeParticleGeometryParams(nullptr, nullptr, scratch, particles, params, settings);
    }

    // Hands out pointers into the two vectors, valid only while this object lives and neither
    // vector is reallocated.
    ParticleRenderScratch Scratch() { return ParticleRenderScratch{colors.data(), sizes.data(), nullptr}; }
};

void BM_GenerateParticleQuads(benchmark::State& benchState)
{
    // Filling and finalising happen here, before the loop, so only the writing of vertices is
    // timed.
    BenchBillboards bench;
    const ParticleRenderScratch scratch = bench.Scratch();
    for (auto _ : benchState)
    {
        GenerateParticleQuads(bench.params, bench.settings, bench.particles, scratch, bench.vertices.data());
        benchmark::DoNotOptimize(bench.vertices.data());
        benchmark::ClobberMemory();
    }
    benchState.SetItemsProcessed(int64_t(benchState.iterations()) * int64_t(kBillboardCount));
}
BENCHMARK(BM_GenerateParticleQuads);

// The peer: four vertices per particle straight from the position, size and
// colour arrays along the camera's right and up axes, fixed normal and
// texture coordinates.
void BM_PlainQuadLoop(benchmark::State& benchState)
{
    BenchBillboards bench;
    // Axes and normal are the same for all billboards, so they are read once outside the loop.
    const Vector3f right = bench.params.cameraToWorld.GetAxisX();
    const Vector3f up = bench.params.cameraToWorld.GetAxisY();
    const Vector3f normal = bench.params.baseNormal;
    const Vector3f* const positions = bench.particles.position.data();
    const float* const sizes = bench.sizes.data();
    const ColorRGBA32* const colors = bench.colors.data();
    // Corners run top left, top right, bottom right, bottom left. kUVs lists its entries in the
    // same order, so k must index both tables alike.
    static const float kCorners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    static const float kUVs[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    for (auto _ : benchState)
    {
        ParticleVertex* out = bench.vertices.data();
        // The output pointer moves four vertices per particle, so particle 2 writes vertices 8 to
        // 11 and the last one ends exactly at the end of the array.
        for (size_t i = 0; i < kBillboardCount; ++i, out += 4)
        {
            // Corners are offsets of plus or minus one, so half the size gives the full edge: size
            // 3 makes h 1.5 and the edge 3 long.
            const float h = sizes[i] * 0.5f;
            for (int k = 0; k < 4; ++k)
            {
                ParticleVertex& v = out[k];
                v.position = positions[i] + right * (h * kCorners[k][0]) + up * (h * kCorners[k][1]);
                v.normal = normal;
                v.color = colors[i];
                v.uv[0] = kUVs[k][0];
                v.uv[1] = kUVs[k][1];
                v.tangent[0] = kUVs[k][0];
                v.tangent[1] = kUVs[k][1];
                v.tangent[2] = 0.0f;
                v.tangent[3] = 0.0f;
            }
        }
        // Each pass overwrites the same vertices; exposing the pointer and clobbering memory keeps
        // the compiler from dropping the earlier passes' writes.
        benchmark::DoNotOptimize(bench.vertices.data());
        benchmark::ClobberMemory();
    }
    benchState.SetItemsProcessed(int64_t(benchState.iterations()) * int64_t(kBillboardCount));
}
BENCHMARK(BM_PlainQuadLoop);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Has to be the reporter given to the run, since the ratios below are taken from the results
    // it received.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Frame of 10,000 particles (SimulateFrame vs plain structure-of-arrays loop)",
                        "BM_ParticleSimulateFrame", "BM_PlainArrayIntegration");
    // Sets the same frame benchmark against the second reference, so both ratios share one
    // measured time.
    reporter.PrintRatio("Frame of 10,000 particles against the fused-pass floor (arithmetic and memory alone)",
                        "BM_ParticleSimulateFrame", "BM_FusedStepFloor");
    reporter.PrintRatio("Quads of 100,000 billboards (GenerateParticleQuads vs plain four-vertex loop)",
                        "BM_GenerateParticleQuads", "BM_PlainQuadLoop");
    benchmark::Shutdown();
    return 0;
}
