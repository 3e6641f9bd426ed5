/*
 * Times a 2D physics solver against Chipmunk on the same inputs, once for the broad phase alone
 * and once for whole simulated scenes. Each pair of benchmarks builds its input from shared
 * helpers, so both sides get the same boxes, bodies and edges. Setup and teardown stay outside the
 * measured span, which is read from the thread's CPU clock and handed over as manual time.
 * Counters such as pairs per frame, top height and contact points travel with the timings, so that
 * a speed difference can be checked against a difference in behaviour. After the run, main reads
 * times and counters back from the reporter and prints the comparisons, then the stress world
 * hashes.
 */
#include <benchmark/benchmark.h>

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverBroadPhase.h"
#include "Runtime/Physics2D/Solver/SolverCircleShape.h"
#include "Runtime/Physics2D/Solver/SolverContact.h"
#include "Runtime/Physics2D/Solver/SolverEdgeShape.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "SolverStressWorld.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kBoxCount = 1000;
// Box centres start between 1 and 59 on both axes, and Advance turns them round at those same two
// limits.
constexpr float kWorldSize = 60.0f;
constexpr float kTimeStep = 1.0f / 60.0f;

// 1,000 boxes moving at up to 3 units per second inside a square, bouncing
// off its sides. Both indices see the same boxes and the same motion.
// The machine is shared: frames are timed on the thread's CPU clock, so that
// time spent descheduled counts for neither side.
double ThreadCpuSeconds()
{
    // This clock advances only while the calling thread runs, so work done on another thread would
    // not be counted. The value has no useful origin; only the difference of two readings means
    // anything.
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// One box of the broad phase scene: centre, half sizes and velocity in units per second. Advance
// is the only place that changes the motion fields after MakeScene.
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
    // Stays -1 until a benchmark of the engine's trees stores the id it gets from CreateProxy; the
    // Chipmunk side finds its boxes by address and leaves it alone.
    int32_t proxyId;
};

std::vector<MovingBox> MakeScene()
{
    // The fixed seed gives each benchmark the same boxes. The six draws per box come from one
    // sequence, so reordering them or adding one changes the whole scene and makes its timings
    // incomparable with earlier ones.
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

// Moves each box by one frame. Velocity is flipped only when the box is past a limit and still
// heading outward, so a box already on its way back keeps its direction. At -3 units per second, a
// box at x = 1.02 moves 0.05 to 0.97; the next frame turns it and brings it back to 1.02.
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

// Receiver for UpdatePairs, which calls AddPair with the user data of both proxies. Only the
// number of calls matters here, so the pointers are ignored.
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
    // Each proxy carries the address of its box as user data, so the vector must not grow or be
    // reallocated from here on.
    for (MovingBox& box : boxes)
        box.proxyId = broadPhase.CreateProxy(BoxOf(box), &box);
    // The first update runs before the clock starts and into a counter of its own, so that pairs
    // reported for the initial placement do not inflate pairs/frame.
    PairCounter warmUp;
    broadPhase.UpdatePairs(&warmUp);

    PairCounter counter;
    for (auto _ : state)
    {
        // With UseManualTime the library takes only what SetIterationTime reports, so it has to be
        // called in each iteration. Advance must come before the moves, because they use the new
        // positions and the displacement it stores.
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

// Called by the tree whenever it needs the bounds of an object. The arguments run left, bottom,
// right, top.
cpBB ChipmunkBoxOf(void* object)
{
    const MovingBox* const box = static_cast<const MovingBox*>(object);
    return cpBBNew(box->x - box->hx, box->y - box->hy, box->x + box->hx, box->y + box->hy);
}

// Velocity in units per second, unlike the engine's MoveProxy calls, which get the displacement of
// one frame.
cpVect ChipmunkVelocityOf(void* object)
{
    const MovingBox* const box = static_cast<const MovingBox*>(object);
    return cpv(box->vx, box->vy);
}

// Chipmunk keeps the returned id with the pair. There is no narrow phase here to refine it, so it
// goes back unchanged.
cpCollisionID ChipmunkCountPair(void*, void*, const cpCollisionID id, void* data)
{
    ++*static_cast<int64_t*>(data);
    return id;
}

// The peer: its tree reindexed and queried for pairs once per frame.
void BM_ChipmunkBBTreeReindexQuery(benchmark::State& state)
{
    std::vector<MovingBox> boxes = MakeScene();
    // No static index is attached, so the tree only pairs its own objects with each other.
    cpSpatialIndex* const tree = cpBBTreeNew(&ChipmunkBoxOf, nullptr);
    cpBBTreeSetVelocityFunc(tree, &ChipmunkVelocityOf);
    // The tree holds pointers into the vector and reads the boxes through the callbacks, so the
    // elements must stay where they are until the tree is freed. The index serves as the hash id,
    // which has to be unique for each object.
    for (size_t i = 0; i < boxes.size(); ++i)
        cpSpatialIndexInsert(tree, &boxes[i], static_cast<cpHashValue>(i));
    int64_t warmUp = 0;
    cpSpatialIndexReindexQuery(tree, &ChipmunkCountPair, &warmUp);

    int64_t pairs = 0;
    for (auto _ : state)
    {
        const double start = ThreadCpuSeconds();
        Advance(boxes);
        // No loop of moves is needed as on the engine's side: reindexing fetches the new bounds
        // through ChipmunkBoxOf.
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
        // MoveProxy returns true when it had to reinsert the proxy, so the sum divided by the
        // frames shows how much of the tree is rebuilt per frame.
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
        // Nothing else reads the boxes in this loop; the sink is there so that the optimizer does
        // not drop the motion.
        benchmark::DoNotOptimize(boxes.data());
        state.SetIterationTime(ThreadCpuSeconds() - start);
    }
}
BENCHMARK(BM_SceneMotionOnly)->UseManualTime();

// The two solver scenes, built the same way on both sides: dt 1/60, gravity
// (0, -10), friction 0.6, density 1, no sleeping, 8 velocity and 3 position
// iterations (the peer: 8 iterations), slop 0.005, 600 steps.
constexpr int kSceneSteps = 600;
constexpr float kSceneFriction = 0.6f;

enum class SolverScene
{
    kPyramid, // 20 rows of unit boxes, 210 in all, on a static edge
    kCircles  // 1,000 circles of radius 0.5 falling into a 40-wide open box
};

// A plain point, used both for the centre of a body and for an end point of a ground segment.
struct SceneBody
{
    float x;
    float y;
};

std::vector<SceneBody> SceneBodies(const SolverScene scene)
{
    std::vector<SceneBody> bodies;
    if (scene == SolverScene::kPyramid)
    {
        for (int row = 0; row < 20; ++row)
        {
            const int count = 20 - row;
            for (int i = 0; i < count; ++i)
            {
                // Centres the row on x = 0. Row 0 has 20 boxes from -9.5 to 9.5, row 1 has 19 from
                // -9 to 9, so each box above the floor rests on two below it. The last row is a
                // single box at x = 0, y = 19.5.
                const float x = (static_cast<float>(i) - 0.5f * static_cast<float>(count - 1)) * 1.0f;
                bodies.push_back({x, 0.5f + static_cast<float>(row)});
            }
        }
    }
    else
    {
        for (int row = 0; row < 40; ++row)
        {
            for (int column = 0; column < 25; ++column)
            {
                // Staggered rows so that the circles do not stack in columns.
                const float stagger = (row % 2) * 0.35f;
                // Spacing of 1.5 across and 1.25 up exceeds the diameter of 1, so no circles
                // overlap at the start. Centres reach x = 18.35 and y = 50.75, inside the walls at
                // 20 and below their top at 60.
                bodies.push_back({-18.0f + 1.5f * static_cast<float>(column) + stagger, 2.0f + 1.25f * row});
            }
        }
    }
    return bodies;
}

// Segments of the static ground: a floor, and for the circles two walls.
std::vector<SceneBody> SceneEdges(const SolverScene scene)
{
    // Points are read two at a time, each pair being one separate segment, so the count must stay
    // even. The circles' six points make three segments, with the corners repeated.
    if (scene == SolverScene::kPyramid)
        return {{-40.0f, 0.0f}, {40.0f, 0.0f}};
    return {{-20.0f, 0.0f}, {20.0f, 0.0f}, {-20.0f, 0.0f}, {-20.0f, 60.0f}, {20.0f, 0.0f}, {20.0f, 60.0f}};
}

void BM_SolverWorldScene(benchmark::State& state, const SolverScene scene)
{
    float topHeight = 0.0f;
    int touching = 0;
    int points = 0;
    for (auto _ : state)
    {
        // A fresh world for each iteration, so that each one simulates the same start. The label
        // must match the one given to DeleteWithLabel below.
        SolverWorld* const world = NewWithLabel<SolverWorld>(MemoryLabel::Physics2D, SolverVec2(0.0f, -10.0f));
        SolverBodyDef groundDefinition;
        SolverBody* const ground = world->CreateBody(&groundDefinition);
        const std::vector<SceneBody> edges = SceneEdges(scene);
        for (size_t i = 0; i + 1 < edges.size(); i += 2)
        {
            // The shape and its definition live for one pass of this loop while the world lives
            // on, so the code relies on CreateFixture not keeping pointers to them.
            SolverEdgeShape edge;
            edge.Set(SolverVec2(edges[i].x, edges[i].y), SolverVec2(edges[i + 1].x, edges[i + 1].y));
            SolverFixtureDef definition;
            definition.shape = &edge;
            definition.friction = kSceneFriction;
            ground->CreateFixture(&definition, false);
        }

        SolverPolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        SolverCircleShape circle;
        circle.SetRadius(0.5f);
        for (const SceneBody& sceneBody : SceneBodies(scene))
        {
            SolverBodyDef definition;
            definition.type = kSolverDynamicBody;
            definition.position = SolverVec2(sceneBody.x, sceneBody.y);
            definition.allowSleep = false;
            SolverBody* const body = world->CreateBody(&definition);
            SolverFixtureDef fixture;
            // The two shape types have no common pointer type of their own; casting one arm to the
            // base lets the other convert to it.
            fixture.shape = scene == SolverScene::kPyramid ? static_cast<const SolverShape*>(&box) : &circle;
            fixture.density = 1.0f;
            fixture.friction = kSceneFriction;
            body->CreateFixture(&fixture, true);
        }

        // Only the 600 steps are timed, ten simulated seconds; building the world and reading the
        // results are not.
        const double start = ThreadCpuSeconds();
        for (int step = 0; step < kSceneSteps; ++step)
            world->Step(kTimeStep, 8, 3);
        state.SetIterationTime(ThreadCpuSeconds() - start);

        // Reset in each iteration, so the counters describe the end state of the last world and
        // are not sums over the runs.
        touching = 0;
        points = 0;
        for (const SolverContact* contact = world->GetContactList(); contact != nullptr; contact = contact->GetNext())
        {
            // The contact list can also hold pairs whose shapes do not touch; those are left out
            // to match the peer's count.
            if (!contact->IsTouching())
                continue;
            ++touching;
            points += contact->GetManifold()->pointCount;
        }

        // The height is that of the highest dynamic body's centre, so a pyramid that still stands
        // shows about 19.5 and a collapsed one clearly less.
        topHeight = -1e9f;
        for (const SolverBody* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
        {
            if (body->GetType() == kSolverDynamicBody && body->GetPosition().y > topHeight)
                topHeight = body->GetPosition().y;
        }
        DeleteWithLabel(world, MemoryLabel::Physics2D);
    }
    state.counters["top"] = benchmark::Counter(topHeight);
    state.counters["contacts"] = benchmark::Counter(touching);
    state.counters["points"] = benchmark::Counter(points);
}
// A fixed count of three whole runs, rather than letting the library choose how often to repeat
// 600 steps.
BENCHMARK_CAPTURE(BM_SolverWorldScene, Pyramid, SolverScene::kPyramid)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_SolverWorldScene, Circles, SolverScene::kCircles)->UseManualTime()->Iterations(3);

// The peer's touching pairs after the last step, each counted once.
void ChipmunkCollectArbiter(cpBody*, cpArbiter* arbiter, void* data)
{
    static_cast<std::vector<cpArbiter*>*>(data)->push_back(arbiter);
}

void BM_ChipmunkScene(benchmark::State& state, const SolverScene scene)
{
    double topHeight = 0.0;
    int touching = 0;
    int points = 0;
    for (auto _ : state)
    {
        cpSpace* const space = cpSpaceNew();
        cpSpaceSetIterations(space, 8);
        cpSpaceSetGravity(space, cpv(0.0, -10.0));
        cpSpaceSetCollisionSlop(space, 0.005);
        std::vector<cpShape*> shapes;
        std::vector<cpBody*> bodies;

        const std::vector<SceneBody> edges = SceneEdges(scene);
        for (size_t i = 0; i + 1 < edges.size(); i += 2)
        {
            // The segments hang on the static body that the space itself owns, so that body is not
            // in the list freed below.
            cpShape* const segment = cpSegmentShapeNew(cpSpaceGetStaticBody(space), cpv(edges[i].x, edges[i].y),
                                                       cpv(edges[i + 1].x, edges[i + 1].y), 0.0);
            cpShapeSetFriction(segment, kSceneFriction);
            cpSpaceAddShape(space, segment);
            shapes.push_back(segment);
        }

        for (const SceneBody& sceneBody : SceneBodies(scene))
        {
            const bool isBox = scene == SolverScene::kPyramid;
            // Chipmunk is given mass and moment directly, so density 1 is turned into mass here: 1
            // for the unit box, and pi times 0.25, about 0.785, for the circle of radius 0.5. The
            // moments come to about 0.167 and 0.098.
            const double mass = isBox ? 1.0 : 3.14159265 * 0.25;
            const double moment = isBox ? cpMomentForBox(mass, 1.0, 1.0) : cpMomentForCircle(mass, 0.0, 0.5, cpvzero);
            cpBody* const body = cpSpaceAddBody(space, cpBodyNew(mass, moment));
            cpBodySetPosition(body, cpv(sceneBody.x, sceneBody.y));
            cpShape* const shape = isBox ? cpBoxShapeNew(body, 1.0, 1.0, 0.0) : cpCircleShapeNew(body, 0.5, cpvzero);
            cpShapeSetFriction(shape, kSceneFriction);
            cpSpaceAddShape(space, shape);
            bodies.push_back(body);
            shapes.push_back(shape);
        }

        const double start = ThreadCpuSeconds();
        for (int step = 0; step < kSceneSteps; ++step)
            cpSpaceStep(space, kTimeStep);
        state.SetIterationTime(ThreadCpuSeconds() - start);

        std::vector<cpArbiter*> arbiters;
        for (cpBody* body : bodies)
            cpBodyEachArbiter(body, &ChipmunkCollectArbiter, &arbiters);
        // A contact between two dynamic bodies is collected from both of them, one with the ground
        // only once. Sorting brings equal pointers together, which unique needs to drop the
        // duplicates.
        std::sort(arbiters.begin(), arbiters.end());
        arbiters.erase(std::unique(arbiters.begin(), arbiters.end()), arbiters.end());
        touching = 0;
        points = 0;
        for (cpArbiter* arbiter : arbiters)
        {
            if (cpArbiterGetCount(arbiter) == 0)
                continue;
            ++touching;
            points += cpArbiterGetCount(arbiter);
        }

        topHeight = -1e9;
        for (cpBody* body : bodies)
            topHeight = std::max(topHeight, cpBodyGetPosition(body).y);
        // Shapes are removed and freed before the bodies they are attached to, and the space goes
        // last, because cpSpaceFree does not free the shapes and bodies added to it.
        for (cpShape* shape : shapes)
        {
            cpSpaceRemoveShape(space, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : bodies)
        {
            cpSpaceRemoveBody(space, body);
            cpBodyFree(body);
        }
        cpSpaceFree(space);
    }
    state.counters["top"] = benchmark::Counter(topHeight);
    state.counters["contacts"] = benchmark::Counter(touching);
    state.counters["points"] = benchmark::Counter(points);
}
BENCHMARK_CAPTURE(BM_ChipmunkScene, Pyramid, SolverScene::kPyramid)->UseManualTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_ChipmunkScene, Circles, SolverScene::kCircles)->UseManualTime()->Iterations(3);

void PrintSceneComparison(const RatioReporter& reporter, const char* label, const std::string& engine,
                          const std::string& peer)
{
    const double engineSeconds = reporter.Seconds(engine);
    const double peerSeconds = reporter.Seconds(peer);
    // Without a positive time for both sides, for instance when a filter left one out, nothing is
    // printed and the ratio below cannot divide by zero.
    if (engineSeconds <= 0.0 || peerSeconds <= 0.0)
        return;
    // One measured iteration covers 600 steps, so 1.2 seconds is shown as 2 ms/step. A ratio below
    // 1 means that the engine took less time.
    std::printf("%s: engine %.3f ms/step, chipmunk %.3f ms/step, engine/peer time %.3f; top body at %.2f and %.2f; "
                "touching pairs at the end %.0f (%.0f points) and %.0f (%.0f points)\n",
                label, 1e3 * engineSeconds / kSceneSteps, 1e3 * peerSeconds / kSceneSteps, engineSeconds / peerSeconds,
                reporter.Counter(engine, "top"), reporter.Counter(peer, "top"), reporter.Counter(engine, "contacts"),
                reporter.Counter(engine, "points"), reporter.Counter(peer, "contacts"),
                reporter.Counter(peer, "points"));
}

// The stress worlds of the test tree, run here in the release tree: the
// hashes must be the same bits. A benchmark of its own so that a filter can
// leave it out of a profile.
SolverStressResult s_StressResults[3];
// Set once all three worlds have run. If a filter leaves the benchmark out it stays false, and
// PrintStressHashes prints nothing instead of comparing results that were never filled in.
bool s_StressRan = false;

void BM_SolverStressWorlds(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Seeds start at 1 and slots at 0, so seed 3 lands in slot 2; the golden hashes are
        // indexed in the same way.
        for (uint32_t seed = 1; seed <= 3; ++seed)
            s_StressResults[seed - 1] = RunSolverStressWorld(seed, kSolverStressSteps);
    }
    s_StressRan = true;
}
BENCHMARK(BM_SolverStressWorlds)->Iterations(1);

// A differing hash shows up only in the printed text; the exit code of the program does not depend
// on it.
void PrintStressHashes()
{
    if (!s_StressRan)
        return;
    for (uint32_t seed = 1; seed <= 3; ++seed)
    {
        const uint64_t hash = s_StressResults[seed - 1].hash;
        std::printf("Solver stress world %u: hash 0x%016" PRIx64 " (%s the test tree's)\n", seed, hash,
                    hash == kSolverStressGoldenHashes[seed - 1] ? "same as" : "DIFFERENT FROM");
    }
}
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The reporter collects the results during this call, so the printing below has to come after
    // it.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Pair update of 1,000 moving boxes (engine tree vs chipmunk bounding-box tree)",
                        "BM_SolverBroadPhasePairUpdate", "BM_ChipmunkBBTreeReindexQuery");
    reporter.PrintRatio("Prescribed tree upkeep alone (engine) against the peer's whole pair update",
                        "BM_SolverTreeUpkeepOnly", "BM_ChipmunkBBTreeReindexQuery");
    PrintSceneComparison(reporter, "Pyramid of 210 boxes", "BM_SolverWorldScene/Pyramid", "BM_ChipmunkScene/Pyramid");
    PrintSceneComparison(reporter, "1,000 circles into a box", "BM_SolverWorldScene/Circles",
                         "BM_ChipmunkScene/Circles");
    PrintStressHashes();
    benchmark::Shutdown();
    return 0;
}
