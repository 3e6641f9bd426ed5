/*
 * Times sorting and culling work of the renderer against plain versions of it, then runs the whole
 * benchmark program. Inputs are built on first use from fixed seeds and only read afterwards, so
 * rivals get the same data. The sort benchmarks copy their entries afresh outside the timed part,
 * as they sort in place. The culling ones range from a bare box test to the full cull with its
 * visible nodes, with versions on jobs and on oneTBB to show what the machine allows. main runs
 * the registered benchmarks and then prints ratios between pairs of them, chosen by name.
 */
#include <benchmark/benchmark.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Graphics/Cameras/Culling/CullResults.h"
#include "Runtime/Graphics/Cameras/Culling/CullingGeometry.h"
#include "Runtime/Graphics/Cameras/DeviceUtility.h"
#include "Runtime/Graphics/Cameras/JobSort.h"
#include "Runtime/Graphics/Meshes/Renderers/BaseRenderer.h"
#include "bench/Support/RatioReporter.h"

namespace
{

// The forward loop's sorted unit: a pass, an object index and a flags word;
// the order looks the render object up by index.
struct ForwardPassEntry
{
    uint32_t pass;
    uint32_t objectIndex;
    // Only bit 24 is read by the order below: it marks a first-pass entry.
    uint32_t flags;
};

struct BenchRenderObject
{
    int32_t materialID;
    int32_t shaderID;
    float sortDistance;
    int32_t sortIndex;
};

// An opaque-style order: first-pass entries first, then shader, material and
// pass, then near objects first, then the index.
struct ForwardOpaqueOrder
{
    // The context's first pointer must lead to the array of BenchRenderObject that objectIndex
    // refers to. Only the pointer is kept, so the array has to outlive the sort.
    explicit ForwardOpaqueOrder(const JobSortContext& context)
        : objects(static_cast<const BenchRenderObject*>(context.first))
    {
    }
    // A strict order: equal keys fall through to the next, and two entries equal in everything
    // compare false both ways, which std::sort demands. In this input sortIndex differs for each
    // object and each object has one entry, so no two entries tie and each full sort must end in
    // the same sequence.
    bool operator()(const ForwardPassEntry& a, const ForwardPassEntry& b) const
    {
        // The masked value is 0 or 1 << 24, so the greater one is the entry with the bit set and
        // goes first.
        const uint32_t firstA = a.flags & (1u << 24), firstB = b.flags & (1u << 24);
        if (firstA != firstB)
            return firstA > firstB;
        const BenchRenderObject& objectA = objects[a.objectIndex];
        const BenchRenderObject& objectB = objects[b.objectIndex];
        if (objectA.shaderID != objectB.shaderID)
            return objectA.shaderID < objectB.shaderID;
        if (objectA.materialID != objectB.materialID)
            return objectA.materialID < objectB.materialID;
        if (a.pass != b.pass)
            return a.pass < b.pass;
        // The larger sortDistance goes first, and so does the larger sortIndex below: objects at
        // 9.5 and 2.0 come out as 9.5, 2.0.
        if (objectA.sortDistance != objectB.sortDistance)
            return objectA.sortDistance > objectB.sortDistance;
        return objectA.sortIndex > objectB.sortIndex;
    }
    const BenchRenderObject* objects;
};

constexpr uint32_t kSortCount = 100000;

struct SortInput
{
    std::vector<BenchRenderObject> objects;
    std::vector<ForwardPassEntry> entries;

    SortInput()
    {
        // std::mt19937 gives the same numbers for a seed on each platform, so runs can be
        // compared.
        std::mt19937 random(7);
        for (uint32_t i = 0; i < kSortCount; ++i)
        {
            // Braces evaluate their values from left to right, so material, shader and distance
            // take the random numbers in that order. With 200 materials, 20 shaders and 3 passes
            // over 100,000 entries, many comparisons go past the first keys.
            objects.push_back(
                BenchRenderObject{static_cast<int32_t>(random() % 200), static_cast<int32_t>(random() % 20),
                                  static_cast<float>(random() % 100000) * 0.01f, static_cast<int32_t>(i)});
            entries.push_back(
                ForwardPassEntry{static_cast<uint32_t>(random() % 3), i, static_cast<uint32_t>(random() % 2) << 24});
        }
    }
};

const SortInput& GetSortInput()
{
    static const SortInput input;
    return input;
}

void BM_JobSortForwardEntries4Workers(benchmark::State& state)
{
    // Started before the timed loop and shut down after it, so that thread creation isn't measured
    // and the next benchmark can choose its own number of workers.
    InitializeJobSystem(4);
    const SortInput& input = GetSortInput();
    const JobSortContext context{input.objects.data(), nullptr};
    std::vector<ForwardPassEntry> entries;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The sort works in place, so without a fresh copy each later iteration would sort data
        // already in order. The copy is kept out of the measured time.
        entries = input.entries;
        state.ResumeTiming();
        JobFence fence;
        StartJobSort<ForwardPassEntry, ForwardOpaqueOrder>(entries.data(), kSortCount, context, fence);
        // StartJobSort may return while jobs are still sorting; entries must not be read or
        // overwritten until the fence is synced.
        SyncJobFence(fence);
        benchmark::DoNotOptimize(entries.data());
    }
    CleanupJobSystem();
}
BENCHMARK(BM_JobSortForwardEntries4Workers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StdSortForwardEntries(benchmark::State& state)
{
    const SortInput& input = GetSortInput();
    const ForwardOpaqueOrder order(JobSortContext{input.objects.data(), nullptr});
    std::vector<ForwardPassEntry> entries;
    for (auto _ : state)
    {
        state.PauseTiming();
        entries = input.entries;
        state.ResumeTiming();
        std::sort(entries.begin(), entries.end(), order);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_StdSortForwardEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same sort with no job queue: the calling thread alone, for the share the
// algorithm itself takes apart from the workers.
void BM_JobSortForwardEntriesCallingThreadOnly(benchmark::State& state)
{
    // No InitializeJobSystem here: the benchmark depends on the others having shut theirs down.
    // The fence is not waited on, so the sort has to be complete when StartJobSort returns.
    const SortInput& input = GetSortInput();
    const JobSortContext context{input.objects.data(), nullptr};
    std::vector<ForwardPassEntry> entries;
    for (auto _ : state)
    {
        state.PauseTiming();
        entries = input.entries;
        state.ResumeTiming();
        JobFence fence;
        StartJobSort<ForwardPassEntry, ForwardOpaqueOrder>(entries.data(), kSortCount, context, fence);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_JobSortForwardEntriesCallingThreadOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The machine's ceiling for four workers: the same entries cut into four
// quarters, each std::sort-ed by its own job, against the quarters sorted in
// turn on one thread. No partitioning, so this is the best any four-job sort
// of this input can do on this machine at its current load.
struct QuarterSortJob
{
    ForwardPassEntry* first;
    ForwardPassEntry* last;
    const ForwardOpaqueOrder* order;
};

void SortQuarterJob(void* userData)
{
    const QuarterSortJob& job = *static_cast<const QuarterSortJob*>(userData);
    std::sort(job.first, job.last, *job.order);
}

void BM_StdSortQuarters4Jobs(benchmark::State& state)
{
    InitializeJobSystem(4);
    const SortInput& input = GetSortInput();
    const ForwardOpaqueOrder order(JobSortContext{input.objects.data(), nullptr});
    std::vector<ForwardPassEntry> entries;
    for (auto _ : state)
    {
        state.PauseTiming();
        entries = input.entries;
        state.ResumeTiming();
        // Declared inside the loop body, so the fences have to be synced before the iteration
        // ends: the jobs read these structs through their pointers.
        QuarterSortJob jobs[4];
        JobFence fences[4];
        for (int i = 0; i < 4; ++i)
        {
            // Quarter 1 is entries 25,000 to 49,999. The quarters are not merged afterwards, so
            // entries as a whole is left unsorted.
            jobs[i] = QuarterSortJob{entries.data() + i * (kSortCount / 4), entries.data() + (i + 1) * (kSortCount / 4),
                                     &order};
            ScheduleJob(fences[i], &SortQuarterJob, &jobs[i]);
        }
        for (JobFence& fence : fences)
            SyncJobFence(fence);
        benchmark::DoNotOptimize(entries.data());
    }
    CleanupJobSystem();
}
BENCHMARK(BM_StdSortQuarters4Jobs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StdSortQuartersOneThread(benchmark::State& state)
{
    const SortInput& input = GetSortInput();
    const ForwardOpaqueOrder order(JobSortContext{input.objects.data(), nullptr});
    std::vector<ForwardPassEntry> entries;
    for (auto _ : state)
    {
        state.PauseTiming();
        entries = input.entries;
        state.ResumeTiming();
        for (int i = 0; i < 4; ++i)
            std::sort(entries.data() + i * (kSortCount / 4), entries.data() + (i + 1) * (kSortCount / 4), order);
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_StdSortQuartersOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kBoxCount = 100000;

struct CullingInput
{
    std::vector<AABB> boxes;
    Plane planes[6];
    // Room for two groups, which is what the six planes are packed into. The 16-byte alignment
    // suits reading four floats at once.
    alignas(16) float groups[2 * kOptimizedPlaneGroupFloats];

    CullingInput()
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.5f, 0.3f, 500.0f);
        // There is no view matrix, so the camera sits at the origin and looks down -z. Depths from
        // -600 to 10 put some boxes beyond the far plane at 500 and some behind the camera.
        ExtractProjectionPlanes(projection, planes);
        PrepareOptimizedPlanes(planes, 6, groups);
        std::mt19937 random(11);
        std::uniform_real_distribution<float> position(-300.0f, 300.0f);
        std::uniform_real_distribution<float> depth(-600.0f, 10.0f);
        std::uniform_real_distribution<float> size(0.1f, 5.0f);
        for (int i = 0; i < kBoxCount; ++i)
            boxes.push_back(AABB(Vector3f(position(random), position(random), depth(random)),
                                 Vector3f(size(random), size(random), size(random))));
    }
};

const CullingInput& GetCullingInput()
{
    static const CullingInput input;
    return input;
}

void BM_CullBoxesGroupedPlanes(benchmark::State& state)
{
    const CullingInput& input = GetCullingInput();
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : input.boxes)
            visible += IntersectAABBOptimizedPlanes(box, input.groups, 8) ? 1 : 0;
        // Without this the compiler could see that the count is unused and drop the whole loop.
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(BM_CullBoxesGroupedPlanes)->Unit(benchmark::kMicrosecond);

void BM_CullBoxesPlainSixPlanes(benchmark::State& state)
{
    const CullingInput& input = GetCullingInput();
    for (auto _ : state)
    {
        int visible = 0;
        for (const AABB& box : input.boxes)
            visible += IntersectAABBFrustum(box, input.planes) ? 1 : 0;
        benchmark::DoNotOptimize(visible);
    }
}
BENCHMARK(BM_CullBoxesPlainSixPlanes)->Unit(benchmark::kMicrosecond);

// --- Scene cull of 10,000 renderers against the plain frustum loop over their boxes.

constexpr int kSceneRendererCount = 10000;

class BenchRenderer : public BaseRenderer
{
public:
    // Fills the transform data by hand: a box centred on the origin, moved by the world matrix,
    // gives the world box. With centre (10, 0, -50) the matrix moves by that much and the local
    // box keeps the extent.
    explicit BenchRenderer(const AABB& box) : BaseRenderer(1)
    {
        m_TransformInfo.worldMatrix.SetTranslate(box.m_Center);
        m_TransformInfo.worldAABB = box;
        m_TransformInfo.localAABB = AABB(Vector3f(0, 0, 0), box.m_Extent);
        m_TransformInfo.transformType = 0;
        // Called for its effect, the result being dropped. UpdateTransformInfo is overridden to do
        // nothing, so it leaves the values set above as they are.
        GetTransformInfoRefreshed();
    }
    void Render(int, const VertexChannelBindings&) override {}
    int GetLayer() const override { return 0; }
    uint32_t GetLayerMask() const override { return 1; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return 0; }
    void UpdateTransformInfo() override {}
};

struct SceneCullInput
{
    // Held by pointer so that a renderer stays at one address while the vector grows; entries
    // point at them and must not outlive them.
    std::vector<std::unique_ptr<BenchRenderer>> renderers;
    std::vector<RendererSceneEntry> entries;
    std::vector<AABB> boxes;
    Plane planes[6];

    SceneCullInput()
    {
        // Uses the first 10,000 of the box benchmarks' 100,000 boxes and the same planes, which
        // builds that input too if it wasn't yet.
        const CullingInput& culling = GetCullingInput();
        for (int i = 0; i < 6; ++i)
            planes[i] = culling.planes[i];
        for (int i = 0; i < kSceneRendererCount; ++i)
        {
            const AABB& box = culling.boxes[static_cast<size_t>(i)];
            renderers.push_back(std::make_unique<BenchRenderer>(box));
            // The braces zero the fields that aren't set here. entries[i], boxes[i] and
            // renderers[i] belong together, which is what lets a cull go from a box's index to its
            // renderer.
            RendererSceneEntry entry{};
            entry.renderer = renderers.back().get();
            entry.staticIndex = -1;
            entries.push_back(entry);
            boxes.push_back(box);
        }
    }
};

const SceneCullInput& GetSceneCullInput()
{
    static const SceneCullInput input;
    return input;
}

void CullScene10000Renderers(benchmark::State& state, const int workers)
{
    const SceneCullInput& input = GetSceneCullInput();
    InitializeJobSystem(workers);
    size_t visible = 0;
    for (auto _ : state)
    {
        CullResults results;
        results.parameters.SetCullingPlanes(input.planes, 6);
        results.parameters.cullingMask = ~0u;
        // The two arrays are passed by pointer with one count, so they must have the same length
        // and stay unchanged until the jobs are done.
        results.parameters.inputs[kCullingListDynamicScene] =
            CullingInputList{input.boxes.data(), input.entries.data(), kSceneRendererCount};
        results.AllocateOcclusionList(nullptr);
        results.AllocateVisibleLists();
        CullScene(results.parameters, nullptr, results);
        // Kept outside the loop so that the count of the last iteration can be reported; the
        // results themselves are gone by then.
        visible = results.visibleNodes.size();
        // Must come before results is destroyed, as unfinished jobs would still use it.
        results.SyncJobs();
    }
    state.counters["visible"] = static_cast<double>(visible);
    CleanupJobSystem();
}
void BM_CullScene10000Renderers4Workers(benchmark::State& state)
{
    CullScene10000Renderers(state, 4);
}
// Wall time, because work done on worker threads doesn't show in the calling thread's processor
// time.
BENCHMARK(BM_CullScene10000Renderers4Workers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same cull with its jobs run on the calling thread.
void BM_CullScene10000RenderersNoWorkers(benchmark::State& state)
{
    CullScene10000Renderers(state, 0);
}
BENCHMARK(BM_CullScene10000RenderersNoWorkers)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_CullPlainFrustumLoop10000Boxes(benchmark::State& state)
{
    const SceneCullInput& input = GetSceneCullInput();
    std::vector<int32_t> visible(kSceneRendererCount);
    for (auto _ : state)
    {
        int count = 0;
        for (int i = 0; i < kSceneRendererCount; ++i)
        {
            if (IntersectAABBFrustum(input.boxes[static_cast<size_t>(i)], input.planes))
                visible[static_cast<size_t>(count++)] = i;
        }
        benchmark::DoNotOptimize(visible.data());
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_CullPlainFrustumLoop10000Boxes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The machine's ceiling for the same work on jobs: the plain loop split over
// ten for-each jobs on four workers, nothing else.
struct PlainFrustumJobData
{
    const SceneCullInput* input;
    int32_t* visible;
    int counts[10];
};

void PlainFrustumBlockJob(void* userData, const uint32_t block)
{
    PlainFrustumJobData& data = *static_cast<PlainFrustumJobData*>(userData);
    // Block 3 tests boxes 3,000 to 3,999 and writes its hits from element 3,000 on. Each job so
    // keeps to its own slice, and the unused rest of a slice is left as it was.
    const int begin = static_cast<int>(block) * (kSceneRendererCount / 10);
    const int end = begin + kSceneRendererCount / 10;
    int count = 0;
    for (int i = begin; i < end; ++i)
    {
        if (IntersectAABBFrustum(data.input->boxes[static_cast<size_t>(i)], data.input->planes))
            data.visible[begin + count++] = i;
    }
    // Counted in a local and stored once, so the jobs don't keep writing to neighbouring elements
    // of one array.
    data.counts[block] = count;
}

void BM_CullPlainFrustumLoopOnJobs4Workers(benchmark::State& state)
{
    const SceneCullInput& input = GetSceneCullInput();
    std::vector<int32_t> visible(kSceneRendererCount);
    PlainFrustumJobData data{&input, visible.data(), {}};
    InitializeJobSystem(4);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &PlainFrustumBlockJob, &data, 10);
        SyncJobFence(fence);
        benchmark::DoNotOptimize(data.counts);
    }
    CleanupJobSystem();
}
BENCHMARK(BM_CullPlainFrustumLoopOnJobs4Workers)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The work a cull must do beyond the box test, on one thread: each visible
// renderer becomes a node holding a copy of its transform data.
void BM_CullPlainLoopWithVisibleNodes(benchmark::State& state)
{
    const SceneCullInput& input = GetSceneCullInput();
    dynamic_array<VisibleNode> nodes(MemoryLabel::TempJobAlloc);
    for (auto _ : state)
    {
        // Emptied each time, or the nodes of all iterations would pile up.
        nodes.resize_uninitialized(0);
        for (int i = 0; i < kSceneRendererCount; ++i)
        {
            if (!IntersectAABBFrustum(input.boxes[static_cast<size_t>(i)], input.planes))
                continue;
            BaseRenderer* const renderer = input.entries[static_cast<size_t>(i)].renderer;
            VisibleNode& node = nodes.push_back();
            node.renderer = renderer;
            node.lodFade = 0.0f;
            node.transform = renderer->GetTransformInfoRefreshed();
        }
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_CullPlainLoopWithVisibleNodes)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same prescribed work in the cull's two rounds (the box tests, then, after
// the join, the visible nodes) on oneTBB's parallel_for over five threads: the
// fork and join of a mature task library on this machine, for the same split.
void BM_CullPlainTwoRoundsOnTBB5Threads(benchmark::State& state)
{
    const SceneCullInput& input = GetSceneCullInput();
    constexpr int kBlocks = 10;
    constexpr int kPerBlock = kSceneRendererCount / kBlocks;
    std::vector<int32_t> visible(kSceneRendererCount);
    int counts[kBlocks] = {};
    int offsets[kBlocks + 1] = {};
    dynamic_array<VisibleNode> nodes(MemoryLabel::TempJobAlloc);
    // Sized once for the case that each renderer is visible, so the second round writes by index
    // and never grows the array from several threads.
    nodes.resize_uninitialized(kSceneRendererCount);
    // Five slots, one of which is for the calling thread: four helpers and the caller, to set
    // beside a job system with four workers and its caller.
    tbb::task_arena arena(5);
    for (auto _ : state)
    {
        arena.execute(
            [&]
            {
                // parallel_for returns only when its blocks are all done, so the counts are
                // complete for the sums that follow.
                tbb::parallel_for(0, kBlocks,
                                  [&](const int block)
                                  {
                                      const int begin = block * kPerBlock;
                                      int count = 0;
                                      for (int i = begin; i < begin + kPerBlock; ++i)
                                      {
                                          if (IntersectAABBFrustum(input.boxes[static_cast<size_t>(i)], input.planes))
                                              visible[static_cast<size_t>(begin + count++)] = i;
                                      }
                                      counts[block] = count;
                                  });
                // Running sums of the counts give each block its first place in nodes: counts 3, 5
                // and 2 give offsets 0, 3, 8 and 10. offsets[0] is never written and stays 0.
                for (int block = 0; block < kBlocks; ++block)
                    offsets[block + 1] = offsets[block] + counts[block];
                tbb::parallel_for(0, kBlocks,
                                  [&](const int block)
                                  {
                                      const int32_t* const indices = visible.data() + block * kPerBlock;
                                      // The blocks' ranges touch but don't overlap, so they can be
                                      // filled at once, and the nodes come out without gaps in the
                                      // order of the boxes.
                                      VisibleNode* const out = nodes.data() + offsets[block];
                                      for (int n = 0; n < counts[block]; ++n)
                                      {
                                          BaseRenderer* const renderer =
                                              input.entries[static_cast<size_t>(indices[n])].renderer;
                                          out[n].renderer = renderer;
                                          out[n].lodFade = 0.0f;
                                          out[n].transform = renderer->GetTransformInfoRefreshed();
                                      }
                                  });
            });
        benchmark::DoNotOptimize(nodes.data());
    }
}
BENCHMARK(BM_CullPlainTwoRoundsOnTBB5Threads)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Ratios can be printed only after the run above has given the reporter its results. The
    // benchmarks are named by string, so renaming one means changing it here as well. The first is
    // measured against the second.
    reporter.PrintRatio(
        "Light cull of 10,000 point lights (4 workers) vs the same tests and rectangles in a plain loop",
        "BM_CullPointLights10000On4Workers", "BM_CullPointLightsPlainLoop");
    reporter.PrintRatio("Light cull of 10,000 point lights (no workers) vs the plain loop",
                        "BM_CullPointLights10000NoWorkers", "BM_CullPointLightsPlainLoop");
    // The plain loop compared with itself: it shows how much four workers can gain on this
    // machine, the mark to judge the engine's own ratio by.
    reporter.PrintRatio("Machine ceiling: the plain light loop itself on ten jobs and four workers vs on one thread",
                        "BM_CullPointLightsPlainLoopOnJobs4Workers", "BM_CullPointLightsPlainLoop");
    reporter.PrintRatio("Sort of 100,000 forward pass entries (job sort, 4 workers, vs std::sort, one thread)",
                        "BM_JobSortForwardEntries4Workers", "BM_StdSortForwardEntries");
    reporter.PrintRatio("Sort of 100,000 forward pass entries (job sort on the calling thread vs std::sort)",
                        "BM_JobSortForwardEntriesCallingThreadOnly", "BM_StdSortForwardEntries");
    reporter.PrintRatio("Machine ceiling for four workers (four quarters sorted by four jobs vs in turn on one thread)",
                        "BM_StdSortQuarters4Jobs", "BM_StdSortQuartersOneThread");
    reporter.PrintRatio("100,000 boxes against a frustum (grouped planes vs the plain 6-plane loop)",
                        "BM_CullBoxesGroupedPlanes", "BM_CullBoxesPlainSixPlanes");
    reporter.PrintRatio(
        "Scene cull of 10,000 renderers (4 workers, with visible nodes) vs a plain IntersectAABBFrustum loop",
        "BM_CullScene10000Renderers4Workers", "BM_CullPlainFrustumLoop10000Boxes");
    reporter.PrintRatio("Machine ceiling: the plain loop itself on ten jobs and four workers vs on one thread",
                        "BM_CullPlainFrustumLoopOnJobs4Workers", "BM_CullPlainFrustumLoop10000Boxes");
    // Building the nodes is work the bare loop doesn't do, so the next ratio, against this floor,
    // is the fairer view of the cull.
    reporter.PrintRatio("Floor of the prescribed work: the plain loop building the visible nodes, one thread, vs "
                        "the plain loop",
                        "BM_CullPlainLoopWithVisibleNodes", "BM_CullPlainFrustumLoop10000Boxes");
    reporter.PrintRatio("Scene cull (4 workers) vs that floor", "BM_CullScene10000Renderers4Workers",
                        "BM_CullPlainLoopWithVisibleNodes");
    reporter.PrintRatio("That floor in the cull's two rounds on oneTBB (five threads) vs the plain loop",
                        "BM_CullPlainTwoRoundsOnTBB5Threads", "BM_CullPlainFrustumLoop10000Boxes");
    reporter.PrintRatio("Scene cull (4 workers) vs the two rounds on oneTBB", "BM_CullScene10000Renderers4Workers",
                        "BM_CullPlainTwoRoundsOnTBB5Threads");
    reporter.PrintRatio("Scene cull on the calling thread vs that floor", "BM_CullScene10000RenderersNoWorkers",
                        "BM_CullPlainLoopWithVisibleNodes");
    reporter.PrintRatio("A camera frame of 1,000 mesh renderers (cull and forward loop, GL device on Mesa) vs the same "
                        "1,000 draws in plain GL",
                        "BM_ForwardFrame1000Renderers", "BM_RawGL1000Draws");
    reporter.PrintRatio("A camera frame of 1,000 mesh renderers vs its floor (the same plain GL draws sampling a 4 x 4 "
                        "white texture bilinearly, as the scene's material does)",
                        "BM_ForwardFrame1000Renderers", "BM_RawGL1000DrawsBilinearTexture");
    reporter.PrintRatio("Shadow caster cull of 20,000 renderers for a spot light (4 workers) vs the spot filter over "
                        "the same boxes on one thread",
                        "BM_CullSpotCasters20000On4Workers", "BM_FilterSpotCastersPlainLoop");
    reporter.PrintRatio("Shadow caster cull (no workers) vs the spot filter", "BM_CullSpotCasters20000NoWorkers",
                        "BM_FilterSpotCastersPlainLoop");
    benchmark::Shutdown();
    return 0;
}
