#include <benchmark/benchmark.h>

#include <chipmunk/chipmunk.h>

#include <cstdint>
#include <ctime>
#include <random>
#include <vector>

#include "Runtime/Physics2D/Solver/SolverBroadPhase.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kBoxCount = 1000;
constexpr float kWorldSize = 60.0f;
constexpr float kTimeStep = 1.0f / 60.0f;

// 1,000 boxes moving at up to 3 units per second inside a square, bouncing
// off its sides. Both indices see the same boxes and the same motion.
// The machine is shared: frames are timed on the thread's CPU clock, so that
// time spent descheduled counts for neither side.
double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

struct MovingBox
{
    float x;
    float y;
    float hx;
    float hy;
    float vx;
    float vy;
    float dx; // displacement of the last frame
    float dy;
    int32_t proxyId;
};

std::vector<MovingBox> MakeScene()
{
    std::mt19937 random(1234u);
    std::uniform_real_distribution<float> position(1.0f, kWorldSize - 1.0f);
    std::uniform_real_distribution<float> halfSize(0.25f, 0.75f);
    std::uniform_real_distribution<float> velocity(-3.0f, 3.0f);
    std::vector<MovingBox> boxes(kBoxCount);
    for (MovingBox& box : boxes)
    {
        box.x = position(random);
        box.y = position(random);
        box.hx = halfSize(random);
        box.hy = halfSize(random);
        box.vx = velocity(random);
        box.vy = velocity(random);
        box.dx = 0.0f;
        box.dy = 0.0f;
        box.proxyId = -1;
    }
    return boxes;
}

void Advance(std::vector<MovingBox>& boxes)
{
    for (MovingBox& box : boxes)
    {
        if ((box.x < 1.0f && box.vx < 0.0f) || (box.x > kWorldSize - 1.0f && box.vx > 0.0f))
            box.vx = -box.vx;
        if ((box.y < 1.0f && box.vy < 0.0f) || (box.y > kWorldSize - 1.0f && box.vy > 0.0f))
            box.vy = -box.vy;
        box.dx = box.vx * kTimeStep;
        box.dy = box.vy * kTimeStep;
        box.x += box.dx;
        box.y += box.dy;
    }
}

SolverAABB BoxOf(const MovingBox& box)
{
    SolverAABB aabb;
    aabb.lowerBound.Set(box.x - box.hx, box.y - box.hy);
    aabb.upperBound.Set(box.x + box.hx, box.y + box.hy);
    return aabb;
}

struct PairCounter
{
    void AddPair(void*, void*) { ++pairs; }
    int64_t pairs = 0;
};

// Moves every proxy and runs the pair update, once per frame.
void BM_SolverBroadPhasePairUpdate(benchmark::State& state)
{
    std::vector<MovingBox> boxes = MakeScene();
    SolverBroadPhase broadPhase;
    for (MovingBox& box : boxes)
        box.proxyId = broadPhase.CreateProxy(BoxOf(box), &box);
    PairCounter warmUp;
    broadPhase.UpdatePairs(&warmUp);

    PairCounter counter;
    for (auto _ : state)
    {
        const double start = ThreadCpuSeconds();
        Advance(boxes);
        for (const MovingBox& box : boxes)
            broadPhase.MoveProxy(box.proxyId, BoxOf(box), SolverVec2(box.dx, box.dy));
        broadPhase.UpdatePairs(&counter);
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
    state.counters["pairs/frame"] =
        benchmark::Counter(static_cast<double>(counter.pairs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SolverBroadPhasePairUpdate)->UseManualTime();

cpBB ChipmunkBoxOf(void* object)
{
    const MovingBox* const box = static_cast<const MovingBox*>(object);
    return cpBBNew(box->x - box->hx, box->y - box->hy, box->x + box->hx, box->y + box->hy);
}

cpVect ChipmunkVelocityOf(void* object)
{
    const MovingBox* const box = static_cast<const MovingBox*>(object);
    return cpv(box->vx, box->vy);
}

cpCollisionID ChipmunkCountPair(void*, void*, const cpCollisionID id, void* data)
{
    ++*static_cast<int64_t*>(data);
    return id;
}

// The peer: its tree reindexed and queried for pairs once per frame.
void BM_ChipmunkBBTreeReindexQuery(benchmark::State& state)
{
    std::vector<MovingBox> boxes = MakeScene();
    cpSpatialIndex* const tree = cpBBTreeNew(&ChipmunkBoxOf, nullptr);
    cpBBTreeSetVelocityFunc(tree, &ChipmunkVelocityOf);
    for (size_t i = 0; i < boxes.size(); ++i)
        cpSpatialIndexInsert(tree, &boxes[i], static_cast<cpHashValue>(i));
    int64_t warmUp = 0;
    cpSpatialIndexReindexQuery(tree, &ChipmunkCountPair, &warmUp);

    int64_t pairs = 0;
    for (auto _ : state)
    {
        const double start = ThreadCpuSeconds();
        Advance(boxes);
        cpSpatialIndexReindexQuery(tree, &ChipmunkCountPair, &pairs);
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
    state.counters["pairs/frame"] =
        benchmark::Counter(static_cast<double>(pairs) / static_cast<double>(state.iterations()));
    cpSpatialIndexFree(tree);
}
BENCHMARK(BM_ChipmunkBBTreeReindexQuery)->UseManualTime();

// The prescribed tree upkeep alone: every proxy that leaves its fat box
// (margin 0.1, stretched by twice its displacement) is removed and inserted
// again with the balancing rotations of every ancestor; no pair search.
void BM_SolverTreeUpkeepOnly(benchmark::State& state)
{
    std::vector<MovingBox> boxes = MakeScene();
    SolverDynamicTree tree;
    for (MovingBox& box : boxes)
        box.proxyId = tree.CreateProxy(BoxOf(box), &box);

    int64_t reinserted = 0;
    for (auto _ : state)
    {
        const double start = ThreadCpuSeconds();
        Advance(boxes);
        for (const MovingBox& box : boxes)
            reinserted += tree.MoveProxy(box.proxyId, BoxOf(box), SolverVec2(box.dx, box.dy)) ? 1 : 0;
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
    state.counters["reinserted/frame"] =
        benchmark::Counter(static_cast<double>(reinserted) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_SolverTreeUpkeepOnly)->UseManualTime();

// The motion alone, which both sides pay.
void BM_SceneMotionOnly(benchmark::State& state)
{
    std::vector<MovingBox> boxes = MakeScene();
    for (auto _ : state)
    {
        const double start = ThreadCpuSeconds();
        Advance(boxes);
        benchmark::DoNotOptimize(boxes.data());
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
}
BENCHMARK(BM_SceneMotionOnly)->UseManualTime();
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Pair update of 1,000 moving boxes (engine tree vs chipmunk bounding-box tree)",
                        "BM_SolverBroadPhasePairUpdate", "BM_ChipmunkBBTreeReindexQuery");
    reporter.PrintRatio("Prescribed tree upkeep alone (engine) against the peer's whole pair update",
                        "BM_SolverTreeUpkeepOnly", "BM_ChipmunkBBTreeReindexQuery");
    benchmark::Shutdown();
    return 0;
}
