// The 2D module's per-frame Transform work for 1,000 awake interpolating
// bodies: one fixed step's pose write-back plus one frame's interpolation,
// against a plain loop of Transform::SetPositionAndRotation writing the same
// two poses into 1,000 plain Transforms. The world step itself is left out:
// it is the solver's work, measured by the solver benchmarks. The floor is the
// work every body needs whatever the bookkeeping: read the Transform's
// rotation, find its angle about Z (atan2), turn it by the body's change of
// angle (sine and cosine, one quaternion product) and write it; then blend
// the two poses (spherical interpolation) and write again.
#include <benchmark/benchmark.h>

#if DEROZ_BENCH_WITH_CHIPMUNK
#include <chipmunk/chipmunk.h>
#endif

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#include "Runtime/Core/Geometry/Tess2.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/BoxCollider2D.h"
#include "Runtime/Physics2D/Components/PolygonCollider2D.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DQueries.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Physics2D/Module/Physics2DState.h"
#include "Runtime/Physics2D/Solver/SolverBody.h"
#include "Runtime/Physics2D/Solver/SolverFixture.h"
#include "Runtime/Physics2D/Solver/SolverPolygonShape.h"
#include "Runtime/Physics2D/Solver/SolverWorld.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "bench/Support/RatioReporter.h"

namespace
{
// Used for the simulated bodies, the plain Transforms and the extra collider bodies alike, so the
// per-item rates of the pose benchmarks divide by like counts. The 1000 in the benchmark names and
// the report text is literal and does not follow this value.
constexpr int kBodyCount = 1000;

// Assembles a GameObject by hand in a fixed order: create, reset, set up, activate, attach a
// Transform, then place it. Callers add their physics components after it returns, so those join
// an object that already stands at (x, y). The objects are kept for the whole run; the scenes hold
// plain pointers to them.
Deroz::GameObject* MakeModuleBenchmarkObject(const float x, const float y)
{
    Deroz::GameObject* gameObject = static_cast<Deroz::GameObject*>(
        Object::CreateByClassID(Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    gameObject->Reset();
    gameObject->PostLoadSetup(4);
    gameObject->Activate();
    Object* transform =
        Object::CreateByClassID(Transform::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
    transform->Reset();
    gameObject->AddComponentInternal(static_cast<Deroz::Component*>(transform));
    static_cast<Transform*>(transform)->SetPosition(Vector3f(x, y, 0.0f));
    return gameObject;
}

// The engine started once with its classes and modules, the time and 2D
// settings managers in their slots, 1,000 awake interpolating bodies that
// have taken two steps (so their previous poses are valid), and 1,000 plain
// GameObjects for the peer.
struct ModuleBenchmarkScene
{
    ModuleBenchmarkScene()
    {
        // The runtime, the engine and the message handlers start before the first object is
        // created. The other scenes call GetModuleBenchmarkScene before making anything of their
        // own, so this start-up happens once and first.
        InitializeEngineRuntime();
        InitializeEngine();
        InitializeEngineMessageHandlers();
        Object* time =
            Object::CreateByClassID(TimeManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
        time->Reset();
        SetManagerInContext(kTimeManager, time);
        Object* settings =
            Object::CreateByClassID(Physics2DSettings::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
        settings->Reset();
        SetManagerInContext(kPhysics2DSettings, settings);
        // Fetched only after both settings objects are in their slots, and before any body exists.
        manager = GetPhysics2DManagerObject();

        for (int i = 0; i < kBodyCount; ++i)
        {
            // Lays the bodies out in rows of 40, spaced 3 units apart: body 85 has column 5 and
            // row 2, so it stands at (15, 6). The whole grid spans 0 to 117 in x and 0 to 72 in y.
            const float x = static_cast<float>(i % 40) * 3.0f;
            const float y = static_cast<float>(i / 40) * 3.0f;
            Deroz::GameObject* body = MakeModuleBenchmarkObject(x, y);
            Object* component =
                Object::CreateByClassID(Rigidbody2D::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
            Rigidbody2D* rigidbody = static_cast<Rigidbody2D*>(component);
            rigidbody->Reset();
            rigidbody->SetInterpolation(kRigidbodyInterpolate);
            body->AddComponentInternal(rigidbody);
            // With no gravity, no sleeping and a constant velocity and spin, the bodies stay awake
            // and keep turning, so the timed pass has a changed position and a changed angle to
            // write for them.
            rigidbody->SetGravityScale(0.0f);
            rigidbody->SetSleepMode(kRigidbodyNeverSleep);
            rigidbody->SetVelocity(Vector2f(1.0f, 0.5f));
            rigidbody->SetAngularVelocity(30.0f);

            // The peer starts at the same point but gets no Rigidbody2D, so the two steps below
            // leave it where it was placed.
            Deroz::GameObject* plain = MakeModuleBenchmarkObject(x, y);
            plainTransforms.push_back(static_cast<Transform*>(plain->QueryTransform()));
        }
        manager->SimulateStep(0.02f);
        manager->SimulateStep(0.02f);

        // The peer writes what the module writes: the step's pose, then the
        // interpolated one.
        for (int i = 0; i < kBodyCount; ++i)
        {
            Transform* transform = plainTransforms[i];
            // Poses are computed once from the starting positions, before any benchmark moves the
            // Transforms. The x offsets follow the bodies' speed of 1: two steps of 0.02 give 0.04
            // for the step pose, and half of that gives the 0.02 of the frame pose.
            stepPositions.push_back(Vector3f(transform->GetPosition().x + 0.04f, transform->GetPosition().y, 0.0f));
            framePositions.push_back(Vector3f(transform->GetPosition().x + 0.02f, transform->GetPosition().y, 0.0f));
            // This is half the turn, as a quaternion about Z holds the sine and cosine of the half
            // angle. For i % 7 = 6 it is 0.06, so the step rotation is 0.12 radians and the frame
            // rotation 0.06; for i % 7 = 0 both are the identity.
            const float angle = 0.01f * static_cast<float>(i % 7);
            stepRotations.push_back(Quaternionf(0.0f, 0.0f, std::sin(angle), std::cos(angle)));
            frameRotations.push_back(Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)));
        }
    }

    Physics2DManager* manager = nullptr;
    // Runs parallel to the four pose vectors below: index i names one Transform and its two target
    // poses.
    std::vector<Transform*> plainTransforms;
    std::vector<Vector3f> stepPositions;
    std::vector<Vector3f> framePositions;
    std::vector<Quaternionf> stepRotations;
    std::vector<Quaternionf> frameRotations;
};

// The function-local static builds the scene on the first call and hands the same one to later
// callers. Benchmarks call it ahead of their state loop, so the engine start and the 2,000 objects
// stay out of the measured time.
ModuleBenchmarkScene& GetModuleBenchmarkScene()
{
    static ModuleBenchmarkScene scene;
    return scene;
}

void BM_WriteBackAndInterpolate1000Bodies(benchmark::State& state)
{
    ModuleBenchmarkScene& scene = GetModuleBenchmarkScene();
    for (auto _ : state)
    {
        scene.manager->WriteBackPoses();
        // 0.008 of a 0.02 step is a blend of 0.4, the same factor the floor benchmark passes to
        // Slerp. No step runs between iterations, so each one repeats the same write-back and the
        // same interpolation.
        scene.manager->InterpolatePoses(0.008f, 0.02f);
    }
    // An item is one body with both of its writes, not one write; the peer and the floor count the
    // same way.
    state.SetItemsProcessed(state.iterations() * kBodyCount);
}
BENCHMARK(BM_WriteBackAndInterpolate1000Bodies);

void BM_SetPositionAndRotationTwice1000Transforms(benchmark::State& state)
{
    ModuleBenchmarkScene& scene = GetModuleBenchmarkScene();
    for (auto _ : state)
    {
        // Two full passes rather than two writes in a row per Transform, because the module also
        // finishes the write-back of all bodies before it interpolates. The two poses differ by
        // 0.02 in x, so each write changes the Transform even where both rotations are the
        // identity.
        for (int i = 0; i < kBodyCount; ++i)
            scene.plainTransforms[i]->SetPositionAndRotation(scene.stepPositions[i], scene.stepRotations[i]);
        for (int i = 0; i < kBodyCount; ++i)
            scene.plainTransforms[i]->SetPositionAndRotation(scene.framePositions[i], scene.frameRotations[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBodyCount);
}
BENCHMARK(BM_SetPositionAndRotationTwice1000Transforms);

void BM_UnavoidablePoseWorkFloor1000Transforms(benchmark::State& state)
{
    ModuleBenchmarkScene& scene = GetModuleBenchmarkScene();
    for (auto _ : state)
    {
        for (int i = 0; i < kBodyCount; ++i)
        {
            Transform* const transform = scene.plainTransforms[i];
            Vector3f position;
            Quaternionf rotation;
            transform->GetPositionAndRotation(position, rotation);
            // z and w are the sine and cosine of half the angle, so atan2 returns the half angle
            // and doubling it gives the full turn about Z.
            const float current = 2.0f * std::atan2(rotation.z, rotation.w);
            // Half of the turn still needed to reach 0.01 radians. For i % 7 = 1 the second pass
            // leaves a half angle of 0.007, so the next iteration reads 0.014 and gets 0.5 * (0.01
            // - 0.014) = -0.002; the product below then has a half angle of 0.005, which is the
            // wanted 0.01.
            const float turn = 0.5f * (0.01f - current);
            rotation = Quaternionf(0.0f, 0.0f, std::sin(turn), std::cos(turn)) * rotation;
            transform->SetPositionAndRotation(scene.stepPositions[i], rotation);
        }
        for (int i = 0; i < kBodyCount; ++i)
        {
            Transform* const transform = scene.plainTransforms[i];
            Vector3f position = scene.framePositions[i];
            // The depth is read back from the Transform, since a 2D pose has only x and y; this
            // read is part of the measured work.
            position.z = transform->GetPosition().z;
            // 0.4 is 0.008 / 0.02, matching the times given to InterpolatePoses.
            transform->SetPositionAndRotation(position, Slerp(scene.frameRotations[i], scene.stepRotations[i], 0.4f));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBodyCount);
}
BENCHMARK(BM_UnavoidablePoseWorkFloor1000Transforms);

// Has to stay even: the radius alternates by index, and with an odd count the last point and point
// 0 would both lie at radius 2, side by side.
constexpr int kStarPoints = 200;

// A star of 200 points, alternately at radius 2 and 1: 100 concave corners.
std::vector<Vector2f> MakeStar()
{
    std::vector<Vector2f> points;
    for (int i = 0; i < kStarPoints; ++i)
    {
        // Point 0 is (2, 0) and point 1 lies at radius 1, about 0.0314 radians further round. The
        // loop stops before a full turn, because point 200 would repeat point 0 and the contour
        // closes by itself.
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(kStarPoints);
        const float radius = i % 2 == 0 ? 2.0f : 1.0f;
        points.push_back(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return points;
}

// libtess2's convex decomposition of the star as the collider asks for it
// (odd winding, pieces of up to eight corners).
int TessellateStar(const std::vector<Vector2f>& star)
{
    TESStesselator* const tess = tessNewTess(nullptr);
    // The points are read straight from the vector as two floats each, with sizeof(Vector2f) as
    // the stride, so Vector2f has to begin with x and y as floats.
    tessAddContour(tess, 2, star.data(), sizeof(Vector2f), static_cast<int>(star.size()));
    // A zero return from tessTesselate means failure and is reported as 0 pieces. The count is
    // read here because the tessellator that holds it is deleted on the next line.
    const int pieces =
        tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 8, 2, nullptr) != 0 ? tessGetElementCount(tess) : 0;
    tessDeleteTess(tess);
    return pieces;
}

// One static polygon collider holding the star, on the shared scene.
PolygonCollider2D& GetStarCollider()
{
    static PolygonCollider2D* collider = []
    {
        // Called for its side effect: the engine and the managers have to exist before the
        // collider is created.
        GetModuleBenchmarkScene();
        Deroz::GameObject* const gameObject = MakeModuleBenchmarkObject(0.0f, 0.0f);
        auto* const polygon = static_cast<PolygonCollider2D*>(Object::CreateByClassID(
            PolygonCollider2D::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        polygon->Reset();
        const std::vector<Vector2f> star = MakeStar();
        Polygon2D::Path path(MemoryLabel::DynamicArray);
        path.assign(star.data(), star.data() + star.size());
        // The star is stored before the collider is attached and set up, so its setup already
        // works on these points.
        polygon->GetPolygon().SetPath(0, path);
        gameObject->AddComponentInternal(polygon);
        polygon->PostLoadSetup(4);
        return polygon;
    }();
    return *collider;
}

// Each rebuild is followed by the broad-phase pass of the next step, which
// takes the new pieces out of the move buffer (a world that never steps
// would keep every destroyed piece's entry there).
void BM_PolygonColliderRebuildStar200(benchmark::State& state)
{
    PolygonCollider2D& collider = GetStarCollider();
    SolverContactManager& contacts = GetPhysics2DWorld()->GetContactManager();
    for (auto _ : state)
    {
        collider.Recreate(false, nullptr);
        contacts.FindNewContacts();
    }
    // Checked after the loop, so that rebuilds which yield nothing are reported as an error
    // instead of as a very fast result.
    if (collider.GetFixtures().empty())
        state.SkipWithError("the star made no fixtures");
    // One fixture counts as one piece, which can be set beside the piece counts of the libtess2
    // and floor benchmarks to see whether the decompositions are of similar size.
    state.counters["pieces"] = static_cast<double>(collider.GetFixtures().size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PolygonColliderRebuildStar200);

void BM_Libtess2ConvexStar200(benchmark::State& state)
{
    const std::vector<Vector2f> star = MakeStar();
    int pieces = 0;
    // Creating and deleting the tessellator is timed along with the decomposition, as it is in the
    // floor benchmark. DoNotOptimize keeps the result in use so the call cannot be dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(pieces = TessellateStar(star));
    state.counters["pieces"] = pieces;
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Libtess2ConvexStar200);

// The floor of a rebuild: the same decomposition, one solver polygon per
// piece put on the ground body as fixtures, the previous ones destroyed, and
// the broad-phase pass; no mapping, welding or validation.
void BM_StarTessellationAndFixturesFloor(benchmark::State& state)
{
    GetModuleBenchmarkScene();
    // Far from the collider's star, which shares the ground body.
    std::vector<Vector2f> star = MakeStar();
    for (Vector2f& point : star)
        point.x += 1000.0f;
    SolverBody* const ground = GetPhysics2DGroundBody();
    SolverContactManager& contacts = GetPhysics2DWorld()->GetContactManager();
    std::vector<SolverFixture*> fixtures;
    std::vector<SolverPolygonShape> shapes;
    for (auto _ : state)
    {
        // Newest first: the body's fixture list starts with the last one made.
        for (auto fixture = fixtures.rbegin(); fixture != fixtures.rend(); ++fixture)
            ground->DestroyFixture(*fixture, false);
        // The pointers are dropped right after their fixtures are destroyed, so the list holds
        // just the current batch. In the first iteration both it and the loop above have nothing
        // to do.
        fixtures.clear();
        TESStesselator* const tess = tessNewTess(nullptr);
        tessAddContour(tess, 2, star.data(), sizeof(Vector2f), kStarPoints);
        if (tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, 8, 2, nullptr) != 0)
        {
            const int count = tessGetElementCount(tess);
            // Vertices are pairs of floats, and elements are groups of eight vertex indices per
            // piece, padded with TESS_UNDEF. Both arrays belong to the tessellator, so they have
            // to be used up before tessDeleteTess.
            const float* const vertices = tessGetVertices(tess);
            const int* const elements = tessGetElements(tess);
            // Sized to the full count before any address is taken: growing the vector inside the
            // loop could move shapes that a definition points to.
            shapes.resize(static_cast<size_t>(count));
            for (int e = 0; e < count; ++e)
            {
                SolverVec2 corners[8];
                int cornerCount = 0;
                // Piece 3 with five corners fills elements 24 to 28 and stops at the TESS_UNDEF in
                // 29, giving cornerCount 5. A piece with all eight corners has no padding, so the
                // k < 8 test has to come first to keep the read out of the next piece.
                for (int k = 0; k < 8 && elements[e * 8 + k] != TESS_UNDEF; ++k, ++cornerCount)
                {
                    // Each vertex takes two floats, so index 10 starts at float 20.
                    const float* const vertex = vertices + 2 * elements[e * 8 + k];
                    corners[k] = SolverVec2(vertex[0], vertex[1]);
                }
                shapes[static_cast<size_t>(e)].Set(corners, cornerCount);
                SolverFixtureDef definition;
                definition.shape = &shapes[static_cast<size_t>(e)];
                definition.friction = 0.4f;
                fixtures.push_back(ground->CreateFixture(&definition, false));
            }
        }
        tessDeleteTess(tess);
        // Runs once per rebuild, when all the fixtures of the batch are on the body, and not once
        // per fixture.
        ground->ResetMassData();
        contacts.FindNewContacts();
    }
    // The last batch is still on the ground body when the loop ends. That body is shared with the
    // other scenes, so the batch is removed here, again newest first.
    for (auto fixture = fixtures.rbegin(); fixture != fixtures.rend(); ++fixture)
        ground->DestroyFixture(*fixture, false);
    state.counters["pieces"] = static_cast<double>(shapes.size());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StarTessellationAndFixturesFloor);

constexpr int kRaycastBoxes = 1000;
constexpr int kRaycasts = 10000;
// Far from the other scenes that share the world.
constexpr float kRaycastOriginX = -1000.0f;

// 1,000 static unit boxes 3 units apart on a 40 x 25 grid, and 10,000 segments
// between random points over the grid (fixed seed).
struct RaycastScene
{
    RaycastScene()
    {
        // Starts the engine if no benchmark has done so yet; the boxes then join the same world as
        // the moving bodies.
        GetModuleBenchmarkScene();
        for (int i = 0; i < kRaycastBoxes; ++i)
        {
            const float x = kRaycastOriginX + static_cast<float>(i % 40) * 3.0f;
            const float y = static_cast<float>(i / 40) * 3.0f;
            // Kept so that the chipmunk benchmark can build the same boxes in its own space.
            centers.push_back(Vector2f(x, y));
            Deroz::GameObject* const gameObject = MakeModuleBenchmarkObject(x, y);
            auto* const box = static_cast<BoxCollider2D*>(Object::CreateByClassID(
                BoxCollider2D::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
            box->Reset();
            gameObject->AddComponentInternal(box);
            box->PostLoadSetup(4);
        }
        // The seed makes the segments repeat from run to run within one build. The sequence of
        // mt19937 is fixed by the standard but that of uniform_real_distribution is not, so
        // another standard library may give other segments and another hit count.
        std::mt19937 random(7);
        // Box centres run from -1000 to -883 in x and from 0 to 72 in y; both ranges reach 2 units
        // past them, so segments can also start or end outside the grid.
        std::uniform_real_distribution<float> across(kRaycastOriginX - 2.0f, kRaycastOriginX + 119.0f);
        std::uniform_real_distribution<float> up(-2.0f, 74.0f);
        for (int i = 0; i < kRaycasts; ++i)
        {
            starts.push_back(Vector2f(across(random), up(random)));
            ends.push_back(Vector2f(across(random), up(random)));
        }
    }

    std::vector<Vector2f> centers;
    std::vector<Vector2f> starts;
    std::vector<Vector2f> ends;
};

// Built on the first call and then shared, so the module, the solver floor and chipmunk are timed
// on identical segments.
RaycastScene& GetRaycastScene()
{
    static RaycastScene scene;
    return scene;
}

void BM_Linecast2DFirstHit10000(benchmark::State& state)
{
    RaycastScene& scene = GetRaycastScene();
    int hits = 0;
    for (auto _ : state)
    {
        // Reset on each pass, so the counter shows the hits of a single pass over the 10,000
        // segments however many iterations run.
        hits = 0;
        // One record is reused for all casts and its capacity is given as 1, so a segment adds at
        // most one hit.
        RaycastHit2D hit;
        for (int i = 0; i < kRaycasts; ++i)
            hits += Linecast2D(scene.starts[i], scene.ends[i], -1, false, &hit, 1, -INFINITY, INFINITY);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kRaycasts);
}
BENCHMARK(BM_Linecast2DFirstHit10000);

// The floor of the module's first-hit ray cast: the solver's cast clipped at
// each hit it reports, without the filters or the hit record.
class NearestRayCast final : public SolverRayCastCallback
{
public:
    // Returning the fraction shortens the ray to this hit, so later reports can only be nearer
    // ones and the last is the first hit along the segment.
    float ReportFixture(SolverFixture*, const SolverVec2&, const SolverVec2&, const float fraction) override
    {
        ++count;
        return fraction;
    }
    // Counts reports, not segments: a cast that reports a hit at 0.6 and then one at 0.2 adds 2.
    // It only keeps the work observable and is not comparable with the hits counters of the other
    // ray casts.
    int count = 0;
};

void BM_SolverRayCastFirstHitFloor10000(benchmark::State& state)
{
    RaycastScene& scene = GetRaycastScene();
    const SolverWorld& world = *GetPhysics2DWorld();
    for (auto _ : state)
    {
        NearestRayCast callback;
        for (int i = 0; i < kRaycasts; ++i)
            world.RayCast(&callback, SolverVec2(scene.starts[i].x, scene.starts[i].y),
                          SolverVec2(scene.ends[i].x, scene.ends[i].y));
        benchmark::DoNotOptimize(callback.count);
    }
    state.SetItemsProcessed(state.iterations() * kRaycasts);
}
BENCHMARK(BM_SolverRayCastFirstHitFloor10000);

#if DEROZ_BENCH_WITH_CHIPMUNK
void BM_ChipmunkSegmentQueryFirst10000(benchmark::State& state)
{
    RaycastScene& scene = GetRaycastScene();
    // A separate space that holds just the 1,000 boxes, while the engine's casts run in a world
    // shared with the other scenes.
    cpSpace* const space = cpSpaceNew();
    std::vector<cpShape*> shapes;
    for (const Vector2f& center : scene.centers)
    {
        // Half a unit to each side of the centre gives the unit boxes of the scene; the zero
        // radius below adds no rounding to them.
        const cpBB box = cpBBNew(center.x - 0.5, center.y - 0.5, center.x + 0.5, center.y + 0.5);
        shapes.push_back(cpSpaceAddShape(space, cpBoxShapeNew2(cpSpaceGetStaticBody(space), box, 0.0)));
    }
    // The static index is brought up to date before the timed queries.
    cpSpaceReindexStatic(space);
    int hits = 0;
    for (auto _ : state)
    {
        hits = 0;
        for (int i = 0; i < kRaycasts; ++i)
        {
            cpSegmentQueryInfo info;
            // The query returns the shape it hit or null, which is turned into 1 or 0 so that the
            // total can be compared with the module's.
            hits += cpSpaceSegmentQueryFirst(space, cpv(scene.starts[i].x, scene.starts[i].y),
                                             cpv(scene.ends[i].x, scene.ends[i].y), 0.0, CP_SHAPE_FILTER_ALL,
                                             &info) != nullptr
                        ? 1
                        : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = hits;
    state.SetItemsProcessed(state.iterations() * kRaycasts);
    // The space does not free its shapes, so each is removed and freed while the space still
    // exists.
    for (cpShape* const shape : shapes)
    {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    cpSpaceFree(space);
}
BENCHMARK(BM_ChipmunkSegmentQueryFirst10000);
#endif
} // namespace

// 1,000 more awake interpolating bodies beside the first scene's, each with a box collider
// (a component that takes the transform message, silenced while poses are written), far
// from the other scenes; the pass writes both sets.
struct ColliderBodyScene
{
    ColliderBodyScene()
    {
        // The first scene has to come first: it starts the engine and supplies the manager that
        // steps both sets.
        ModuleBenchmarkScene& scene = GetModuleBenchmarkScene();
        for (int i = 0; i < kBodyCount; ++i)
        {
            Deroz::GameObject* const body = MakeModuleBenchmarkObject(
                kColliderBodiesOriginX + static_cast<float>(i % 40) * 3.0f, static_cast<float>(i / 40) * 3.0f);
            auto* const rigidbody = static_cast<Rigidbody2D*>(
                Object::CreateByClassID(Rigidbody2D::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
            rigidbody->Reset();
            rigidbody->SetInterpolation(kRigidbodyInterpolate);
            body->AddComponentInternal(rigidbody);
            auto* const box = static_cast<BoxCollider2D*>(Object::CreateByClassID(
                BoxCollider2D::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
            box->Reset();
            body->AddComponentInternal(box);
            box->PostLoadSetup(4);
            // The same motion settings as in the first scene, so the colliders are the main
            // difference between the two sets.
            rigidbody->SetGravityScale(0.0f);
            rigidbody->SetSleepMode(kRigidbodyNeverSleep);
            rigidbody->SetVelocity(Vector2f(1.0f, 0.5f));
            rigidbody->SetAngularVelocity(30.0f);
        }
        // These steps advance the whole world, so the bodies of the first scene move on by two
        // steps as well.
        scene.manager->SimulateStep(0.02f);
        scene.manager->SimulateStep(0.02f);
    }

    // This grid covers x from 2000 to 2117, clear of the first bodies at 0 to 117, the shifted
    // star around 1000 and the ray-cast boxes around -1000.
    static constexpr float kColliderBodiesOriginX = 2000.0f;
};

void BM_WriteBackAndInterpolate1000BodiesAnd1000WithColliders(benchmark::State& state)
{
    // Built on the first run of this benchmark, not at program start. As it is registered last,
    // the default order has already measured the first write-back benchmark with just its own
    // 1,000 bodies.
    static ColliderBodyScene colliders;
    ModuleBenchmarkScene& scene = GetModuleBenchmarkScene();
    for (auto _ : state)
    {
        scene.manager->WriteBackPoses();
        scene.manager->InterpolatePoses(0.008f, 0.02f);
    }
    // One pass writes both sets, so an iteration counts 2,000 items and the rate stays per body.
    state.SetItemsProcessed(state.iterations() * 2 * kBodyCount);
}
BENCHMARK(BM_WriteBackAndInterpolate1000BodiesAnd1000WithColliders);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The ratios below are taken from the results gathered here, so they can be printed only after
    // this call. They name the benchmarks by string, which the compiler does not check: renaming a
    // benchmark function means changing its strings too.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Write-back and interpolation of 1,000 awake bodies (module vs plain "
                        "Transform::SetPositionAndRotation loop)",
                        "BM_WriteBackAndInterpolate1000Bodies", "BM_SetPositionAndRotationTwice1000Transforms");
    reporter.PrintRatio("Write-back and interpolation of 1,000 awake bodies (module vs the floor of the pose "
                        "arithmetic and the two writes)",
                        "BM_WriteBackAndInterpolate1000Bodies", "BM_UnavoidablePoseWorkFloor1000Transforms");
    reporter.PrintRatio("Polygon collider rebuild of a 200-point star (engine rebuild vs libtess2's convex "
                        "decomposition of the same points)",
                        "BM_PolygonColliderRebuildStar200", "BM_Libtess2ConvexStar200");
    reporter.PrintRatio("Polygon collider rebuild of a 200-point star (engine rebuild vs the floor: the same "
                        "decomposition with the solver fixtures made and the broad-phase pass)",
                        "BM_PolygonColliderRebuildStar200", "BM_StarTessellationAndFixturesFloor");
    // The chipmunk benchmark is registered only when DEROZ_BENCH_WITH_CHIPMUNK is on, whereas this
    // call and the next two comparisons are compiled either way.
    reporter.PrintRatio("10,000 first-hit ray casts over 1,000 boxes (module Linecast2D vs chipmunk "
                        "cpSpaceSegmentQueryFirst)",
                        "BM_Linecast2DFirstHit10000", "BM_ChipmunkSegmentQueryFirst10000");
    reporter.PrintRatio("The ray-cast floor (the solver's cast clipped at each hit) against chipmunk",
                        "BM_SolverRayCastFirstHitFloor10000", "BM_ChipmunkSegmentQueryFirst10000");
    reporter.PrintRatio("The module's ray casts against their floor", "BM_Linecast2DFirstHit10000",
                        "BM_SolverRayCastFirstHitFloor10000");
    reporter.PrintRatio("The rebuild floor against libtess2's decomposition alone",
                        "BM_StarTessellationAndFixturesFloor", "BM_Libtess2ConvexStar200");
    reporter.PrintRatio("The floor against the plain write loop", "BM_UnavoidablePoseWorkFloor1000Transforms",
                        "BM_SetPositionAndRotationTwice1000Transforms");
    benchmark::Shutdown();
    return 0;
}
