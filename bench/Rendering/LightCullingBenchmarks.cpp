/*
 * Times the engine's light culling of 10,000 point lights against a plain loop over the same
 * lights. The lights are built once, on first use, from a fixed seed and are only read afterwards,
 * so the rivals work on equal input. The engine's cull is run with four workers and with none; the
 * plain loop runs on one thread and again cut into blocks on jobs. Benchmarks that use jobs start
 * the job system before their timed loop and shut it down after, so each picks its own worker
 * count.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Lighting/LightCulling.h"

namespace
{
constexpr int kLightCount = 10000;

// A camera at the origin looking down +z and 10,000 point lights spread in a
// box around its frustum, a part of them outside or fading.
struct LightCullInput
{
    LightCullInput()
    {
        // Fields not set below stay zero. The cast to void* tells the compiler that clearing the
        // object's raw bytes is meant.
        std::memset(static_cast<void*>(&parameters), 0, sizeof(parameters));
        Matrix4x4f projection, view;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 200.0f);
        // The projection looks down -z, so z is negated to make the camera look down +z: a light
        // at z = 10 reaches it at -10.
        view.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
        MultiplyMatrices4x4(projection, view, parameters.worldToClip);
        ExtractProjectionPlanes(parameters.worldToClip, parameters.cullingPlanes);
        parameters.cullingPlaneCount = 6;
        parameters.cullingMask = 0xFFFFFFFFu;
        parameters.viewDirection = Vector3f(0, 0, 1);
        parameters.nearClip = 0.3f;
        parameters.farClip = 200.0f;
        uint32_t seed = 12345u;
        const auto next = [&seed]()
        {
            // The unsigned product wraps at 32 bits, which is defined. Dropping the low 8 bits
            // leaves 24, which a float holds exactly, so the result is at least 0 and below 1.
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kLightCount; ++i)
        {
            SharedLightData* const light = NewWithLabel<SharedLightData>(MemoryLabel::VertexData);
            light->type = kLightPoint;
            light->range = 1.0f + 4.0f * next();
            light->worldPosition = Vector3f(next() * 240.0f - 120.0f, next() * 160.0f - 80.0f, next() * 220.0f - 20.0f);
            light->localToWorld.SetIdentity();
            // The three lists run in parallel: index i is the same light in each.
            lights.local.push_back(light);
            lights.spheres.push_back(Sphere{light->worldPosition, light->range});
            lights.shadowFlags.push_back(0);
        }
    }
    ~LightCullInput()
    {
        for (SharedLightData* const light : lights.local)
            light->Release();
    }

    CullingParameters parameters;
    GatheredLights lights;
};

const LightCullInput& GetLightCullInput()
{
    static const LightCullInput input;
    return input;
}

void CullOnJobs(benchmark::State& state, const int workers)
{
    const LightCullInput& input = GetLightCullInput();
    InitializeJobSystem(workers);
    for (auto _ : state)
    {
        LightCullOutput output;
        JobFence fence;
        ScheduleLightCulling(fence, input.parameters, input.lights, output);
        // Has to come before output goes out of scope, since the jobs write into it. Creating and
        // destroying output is part of the measured time.
        SyncJobFence(fence);
        benchmark::DoNotOptimize(output.visible.data());
    }
    CleanupJobSystem();
}

void BM_CullPointLights10000On4Workers(benchmark::State& state)
{
    CullOnJobs(state, 4);
}
BENCHMARK(BM_CullPointLights10000On4Workers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CullPointLights10000NoWorkers(benchmark::State& state)
{
    CullOnJobs(state, 0);
}
BENCHMARK(BM_CullPointLights10000NoWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The peer's work over lights [begin, end): the same sphere tests and
// rectangles; visible and fading indices from begin on. Answers the counts.
struct PlainCullCounts
{
    int visible = 0;
    int fading = 0;
};

PlainCullCounts PlainCullRange(const LightCullInput& input, const int begin, const int end, int32_t* const visible,
                               int32_t* const fading, float* const fades, float* const rects)
{
    PlainCullCounts counts;
    for (int i = begin; i < end; ++i)
    {
        const Sphere& sphere = input.lights.spheres[size_t(i)];
        float outside = 0.0f;
        bool found = false;
        for (int p = 0; p < input.parameters.cullingPlaneCount; ++p)
        {
            const float distance = input.parameters.cullingPlanes[p].GetDistanceToPoint(sphere.center);
            if (distance < 0.0f && (!found || -distance < outside))
            {
                outside = -distance;
                found = true;
            }
        }
        // A sphere with no negative distance has outside 0 and is visible if its radius is above
        // 0. With radius 2, outside 1 is visible, outside 3 fades at 1 - (3 - 2) / 2 = 0.5, and
        // outside 4 or more is dropped.
        if (sphere.radius > outside)
        {
            // Lists are packed from begin on, so ranges that don't overlap never write to the same
            // element; rects is indexed by the light itself instead.
            visible[begin + counts.visible++] = i;
            LightScreenRect(input.parameters, *input.lights.local[size_t(i)], &rects[size_t(i) * 4]);
        }
        else if (outside < 2.0f * sphere.radius)
        {
            fades[begin + counts.fading] = 1.0f - (outside - sphere.radius) / sphere.radius;
            fading[begin + counts.fading++] = i;
        }
    }
    return counts;
}

struct PlainCullBuffers
{
    std::vector<int32_t> visible = std::vector<int32_t>(kLightCount);
    std::vector<int32_t> fading = std::vector<int32_t>(kLightCount);
    std::vector<float> fades = std::vector<float>(kLightCount);
    std::vector<float> rects = std::vector<float>(size_t(kLightCount) * 4);
};

// The peer: the same sphere tests and rectangles in a plain loop on one thread.
void BM_CullPointLightsPlainLoop(benchmark::State& state)
{
    const LightCullInput& input = GetLightCullInput();
    PlainCullBuffers buffers;
    for (auto _ : state)
    {
        const PlainCullCounts counts =
            PlainCullRange(input, 0, kLightCount, buffers.visible.data(), buffers.fading.data(), buffers.fades.data(),
                           buffers.rects.data());
        benchmark::DoNotOptimize(counts);
        benchmark::DoNotOptimize(buffers.rects.data());
    }
}
BENCHMARK(BM_CullPointLightsPlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The machine's ceiling for this work on jobs: the plain loop split over ten
// for-each jobs on four workers, with no gathering of the blocks' lists.
constexpr int kPlainCullJobs = 10;

struct PlainCullJobData
{
    const LightCullInput* input;
    PlainCullBuffers* buffers;
    // One element per block, so the jobs need no lock.
    PlainCullCounts counts[kPlainCullJobs];
};

void PlainCullBlockJob(void* const userData, const uint32_t block)
{
    PlainCullJobData& data = *static_cast<PlainCullJobData*>(userData);
    // Multiplying before dividing makes one block's end the next one's begin, with the last end at
    // 10,000: block 3 covers 3,000 to 3,999.
    const int begin = int(block) * kLightCount / kPlainCullJobs;
    const int end = int(block + 1) * kLightCount / kPlainCullJobs;
    data.counts[block] =
        PlainCullRange(*data.input, begin, end, data.buffers->visible.data(), data.buffers->fading.data(),
                       data.buffers->fades.data(), data.buffers->rects.data());
}

void BM_CullPointLightsPlainLoopOnJobs4Workers(benchmark::State& state)
{
    const LightCullInput& input = GetLightCullInput();
    PlainCullBuffers buffers;
    // Holds pointers to locals; the fence is synced in each iteration, so no job is left using
    // them when the function returns.
    PlainCullJobData data{&input, &buffers, {}};
    InitializeJobSystem(4);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &PlainCullBlockJob, &data, kPlainCullJobs);
        SyncJobFence(fence);
        benchmark::DoNotOptimize(data.counts);
    }
    CleanupJobSystem();
}
BENCHMARK(BM_CullPointLightsPlainLoopOnJobs4Workers)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
