/*
 * Times shadow caster culling for one spot light over 20,000 boxes, both through the job-based
 * path, with four workers and with none, and as a direct call of the spot filter. All three
 * benchmarks share one input, built on first use from a fixed seed, so they cull the same scene.
 * The job path fills a fresh CullResults in each iteration, starts the culling and waits on its
 * fence. The direct path prepares the light's culling data once, then filters an index list again
 * and again.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Graphics/Cameras/ActiveLight.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Lighting/ShadowCasterCulling.h"

namespace
{
constexpr int kCasterCount = 20000;

class BenchCaster : public BaseRenderer
{
public:
    explicit BenchCaster(const Vector3f& position) : BaseRenderer(1), m_Position(position)
    {
        // Runs in the body, once m_Position is set, because UpdateTransformInfo reads it;
        // SpotCasterInput later copies the cached world box.
        GetTransformInfoRefreshed();
    }
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    uint32_t GetLayerMask() const override { return 1; }
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override
    {
        m_TransformInfo.worldMatrix.SetTranslate(m_Position);
        m_TransformInfo.transformType = 0;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        m_TransformInfo.worldAABB = AABB(m_Position, Vector3f(0.5f, 0.5f, 0.5f));
    }

private:
    Vector3f m_Position;
};

// 20,000 renderers in a slab under a spot light that looks down on a part of
// them, in the static scene list.
struct SpotCasterInput
{
    SpotCasterInput()
    {
        uint32_t seed = 777u;
        const auto next = [&seed]()
        {
            // Unsigned arithmetic wraps modulo 2^32. The top 24 bits divided by 2^24 fit a float
            // exactly, so the result lies in [0, 1) and x and z fall in [-100, 100).
            seed = seed * 1664525u + 1013904223u;
            return float(seed >> 8) / float(1u << 24);
        };
        for (int i = 0; i < kCasterCount; ++i)
        {
            renderers.push_back(std::make_unique<BenchCaster>(
                Vector3f(next() * 200.0f - 100.0f, next() * 4.0f, next() * 200.0f - 100.0f)));
            RendererSceneEntry entry = {};
            // The entry holds a raw pointer, which stays valid while the vector grows because each
            // caster has its own heap allocation. entries[i] and bounds[i] must describe the same
            // caster.
            entry.renderer = renderers.back().get();
            entry.staticIndex = -1;
            entries.push_back(entry);
            bounds.push_back(renderers.back()->GetCachedTransformInfo().worldAABB);
        }
        light = NewWithLabel<SharedLightData>(MemoryLabel::VertexData);
        light->type = kLightSpot;
        light->shadowType = 1;
        light->range = 40.0f;
        // A cotangent of 1 is a half angle of 45 degrees: 30 units below the light the cone's
        // radius is 30, which the range of 40 cuts to about 26.5.
        light->cotanHalfSpotAngle = 1.0f;
        light->worldPosition = Vector3f(0.0f, 30.0f, 0.0f);
        light->localToWorld.SetAxesAndPosition(light->worldPosition, Vector3f(1, 0, 0), Vector3f(0, 0, 1),
                                               Vector3f(0, -1, 0));
        InvertMatrix4x4_Full(light->localToWorld.m_Data, light->worldToLocal.m_Data);

        Matrix4x4f projection, view;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 200.0f);
        // Moving the world down by 10 puts the camera at y = 10, which params.position must
        // repeat.
        view.SetTranslate(Vector3f(0.0f, -10.0f, 0.0f));
        MultiplyMatrices4x4(projection, view, params.worldToClip);
        InvertMatrix4x4_Full(params.worldToClip.m_Data, params.clipToWorld.m_Data);
        ExtractProjectionPlanes(params.worldToClip, params.cullingPlanes);
        params.position = Vector3f(0.0f, 10.0f, 0.0f);
        params.nearClip = 0.3f;
        params.farClip = 200.0f;
        params.shadowDistance = 150.0f;
        // Shadow distance over far plane: 150 / 200 = 0.75. Change it together with those two.
        params.shadowDistanceOverFar = 0.75f;
    }
    ~SpotCasterInput() { light->Release(); }

    std::vector<std::unique_ptr<BenchCaster>> renderers;
    std::vector<RendererSceneEntry> entries;
    std::vector<AABB> bounds;
    SharedLightData* light;
    CameraShadowCullParams params = {};
};

const SpotCasterInput& GetSpotCasterInput()
{
    static const SpotCasterInput input;
    return input;
}

void CullSpotCasters(benchmark::State& state, const int workers)
{
    const SpotCasterInput& input = GetSpotCasterInput();
    InitializeJobSystem(workers);
    for (auto _ : state)
    {
        CullResults results;
        results.parameters.inputs[kCullingListStaticScene] =
            CullingInputList{input.bounds.data(), input.entries.data(), kCasterCount};
        ActiveLight active = {};
        active.lightData = input.light;
        active.isRelevant = active.isRelevantDeferred = 1;
        // Takes a reference for the entry in results, separate from the one that ~SpotCasterInput
        // gives up.
        input.light->Retain();
        results.activeLights.push_back(active);
        results.AddShadowCasterEntries(0, 1);
        CullShadowCastersForLights(results, input.params);
        // The culling may still be running on workers, so wait before reading the casters and
        // before results goes out of scope.
        SyncJobFence(results.shadowCasterEntries[0].fence);
        benchmark::DoNotOptimize(results.shadowCasterEntries[0].casters[0].size);
    }
    CleanupJobSystem();
}

void BM_CullSpotCasters20000On4Workers(benchmark::State& state)
{
    CullSpotCasters(state, 4);
}
// Wall time is measured because work done on worker threads does not show in the calling thread's
// CPU time.
BENCHMARK(BM_CullSpotCasters20000On4Workers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CullSpotCasters20000NoWorkers(benchmark::State& state)
{
    CullSpotCasters(state, 0);
}
BENCHMARK(BM_CullSpotCasters20000NoWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The peer's work: the spot filter over the same boxes on one thread.
void BM_FilterSpotCastersPlainLoop(benchmark::State& state)
{
    const SpotCasterInput& input = GetSpotCasterInput();
    CullingParameters camera = {};
    LightShadowCasterCulling culling;
    SetupLightShadowCasterCulling(*input.light, input.params, camera, culling);
    std::vector<int32_t> indices(kCasterCount);
    for (auto _ : state)
    {
        // The filter gets the list through a writable pointer, so each pass starts again from 0 to
        // 19,999. This refill is part of the measured time.
        for (int i = 0; i < kCasterCount; ++i)
            indices[size_t(i)] = i;
        const int count = FilterSpotLightShadowCasters(culling.casters, input.entries.data(), input.bounds.data(),
                                                       indices.data(), kCasterCount);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_FilterSpotCastersPlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
