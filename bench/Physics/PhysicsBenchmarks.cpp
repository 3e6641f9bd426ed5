// 10,000 static box colliders created on ready game objects and one fixed
// step of the scene holding them, against the same 10,000 boxes made as
// Bullet collision objects in a dynamics world and stepped once with Bullet's
// own calls. Tearing down is outside the timed part on both sides. Both
// sides allocate through the kit's allocator: the engine's kit set Bullet's
// global allocation hooks at start-up.
//
// 10,000 rays cast through the raycast service at a mesh collider of 20,000
// triangles (a rolling terrain), against Bullet's world ray test with its
// closest-hit callback on the same triangles in a Bullet triangle mesh shape.
// Both sides' hits (count, distances, triangles) are compared before timing.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "Runtime/Core/Modules/IRaycast.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsSDK.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kBoxCount = 10000;
// 100 x 100 squares of one unit, two triangles each.
constexpr int kTerrainCells = 100;
constexpr int kRayCount = 10000;
constexpr float kRayLength = 100.0f;

// The benchmark's concrete collider: a unit box.
class BenchBoxCollider final : public Collider
{
public:
    static constexpr int32_t kClassID = 65;
    explicit BenchBoxCollider(const MemoryLabel label) : Collider(label) {}
    int GetClassIDVirtual() const override { return kClassID; }
    void CreateShape(Deroz::Component* ignoredBody) override
    {
        ReleaseShape();
        CreateActorAndShape(PhysicsKit::BoxGeometry(PhysicsKit::Vec3{0.5f, 0.5f, 0.5f}), ignoredBody);
    }
    void OnScaleChanged() override { RebuildShape(); }
};

Vector3f BoxPosition(const int index)
{
    return Vector3f(static_cast<float>(index % 100) * 2.0f, static_cast<float>(index / 100) * 2.0f, 0.0f);
}

struct PhysicsBenchmarkScene
{
    PhysicsBenchmarkScene()
    {
        InitializeEngineRuntime();
        InitializeEngine();
        InitializeEngineMessageHandlers();
        Object::RegisterClass(BenchBoxCollider::kClassID, Collider::kClassID, "BoxCollider", sizeof(BenchBoxCollider),
                              &ProduceObject<BenchBoxCollider>, false);
        Object* const time =
            Object::CreateByClassID(TimeManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
        time->Reset();
        SetManagerInContext(kTimeManager, time);
        Object* const physics =
            Object::CreateByClassID(PhysicsManager::kClassID, 0, MemoryLabel::Manager, CreationMode::RegisterNow);
        physics->Reset();
        SetManagerInContext(kPhysicsManager, physics);
        physics->PostLoadSetup(0);
        manager = static_cast<PhysicsManager*>(physics);

        for (int index = 0; index < kBoxCount; ++index)
            gameObjects.push_back(MakeGameObjectAt(BoxPosition(index)));
    }

    // An active game object with its transform at the position.
    static Deroz::GameObject* MakeGameObjectAt(const Vector3f& position)
    {
        Deroz::GameObject* const gameObject = static_cast<Deroz::GameObject*>(Object::CreateByClassID(
            Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        gameObject->Reset();
        gameObject->PostLoadSetup(4);
        gameObject->Activate();
        Object* const transform =
            Object::CreateByClassID(Transform::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
        transform->Reset();
        gameObject->AddComponentInternal(static_cast<Deroz::Component*>(transform));
        static_cast<Transform*>(transform)->SetPosition(position);
        return gameObject;
    }

    PhysicsManager* manager = nullptr;
    std::vector<Deroz::GameObject*> gameObjects;
};

PhysicsBenchmarkScene& GetPhysicsBenchmarkScene()
{
    static PhysicsBenchmarkScene scene;
    return scene;
}

void BM_Create10000StaticBoxCollidersAndStep(benchmark::State& state)
{
    PhysicsBenchmarkScene& scene = GetPhysicsBenchmarkScene();
    std::vector<Collider*> colliders;
    colliders.reserve(kBoxCount);
    for (auto _ : state)
    {
        for (Deroz::GameObject* const gameObject : scene.gameObjects)
        {
            Object* const object = Object::CreateByClassID(BenchBoxCollider::kClassID, 0, MemoryLabel::BaseObject,
                                                           CreationMode::RegisterNow);
            object->Reset();
            gameObject->AddComponentInternal(static_cast<Deroz::Component*>(object));
            colliders.push_back(static_cast<Collider*>(object));
        }
        scene.manager->FixedUpdate();

        state.PauseTiming();
        for (Collider* const collider : colliders)
        {
            Deroz::GameObject& gameObject = collider->GetGameObject();
            collider->Deactivate(Deroz::kDeactivateRemovingComponent);
            gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(collider));
            DestroyObjectNow(collider);
        }
        colliders.clear();
        // The kit frees released shapes at the next fetch: not this side's work.
        GetPhysicsScene()->FetchResults(true);
        state.ResumeTiming();
    }
    state.counters["actors"] = static_cast<double>(GetPhysicsScene()->GetNbActors(PhysicsKit::kActorRigidStatic));
}
BENCHMARK(BM_Create10000StaticBoxCollidersAndStep)->Unit(benchmark::kMillisecond);

void BM_Bullet10000StaticBoxesAndStep(benchmark::State& state)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &configuration);
    world.setGravity(btVector3(0.0f, -9.81f, 0.0f));
    std::vector<btCollisionObject*> objects;
    std::vector<btBoxShape*> shapes;
    objects.reserve(kBoxCount);
    shapes.reserve(kBoxCount);
    for (auto _ : state)
    {
        for (int index = 0; index < kBoxCount; ++index)
        {
            btBoxShape* const shape = new btBoxShape(btVector3(0.5f, 0.5f, 0.5f));
            shape->setMargin(0.0f);
            btCollisionObject* const object = new btCollisionObject();
            object->setCollisionShape(shape);
            object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            const Vector3f position = BoxPosition(index);
            object->setWorldTransform(
                btTransform(btQuaternion(0.0f, 0.0f, 0.0f, 1.0f), btVector3(position.x, position.y, position.z)));
            world.addCollisionObject(object, btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            objects.push_back(object);
            shapes.push_back(shape);
        }
        world.stepSimulation(0.02f, 0);

        state.PauseTiming();
        for (btCollisionObject* const object : objects)
        {
            world.removeCollisionObject(object);
            delete object;
        }
        for (btBoxShape* const shape : shapes)
            delete shape;
        objects.clear();
        shapes.clear();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Bullet10000StaticBoxesAndStep)->Unit(benchmark::kMillisecond);

// The terrain's vertices on a grid of one unit around the origin, rolling
// between heights -2 and 2, and its triangles, two a square.
struct TerrainTriangles
{
    TerrainTriangles()
    {
        constexpr int kRow = kTerrainCells + 1;
        for (int z = 0; z < kRow; ++z)
        {
            for (int x = 0; x < kRow; ++x)
            {
                const float px = static_cast<float>(x - kTerrainCells / 2);
                const float pz = static_cast<float>(z - kTerrainCells / 2);
                positions.emplace_back(px, 2.0f * std::sin(0.3f * px) * std::cos(0.2f * pz), pz);
            }
        }
        for (int z = 0; z < kTerrainCells; ++z)
        {
            for (int x = 0; x < kTerrainCells; ++x)
            {
                const uint32_t corner = static_cast<uint32_t>(z * kRow + x);
                for (const uint32_t index :
                     {corner, corner + kRow, corner + kRow + 1, corner, corner + kRow + 1, corner + 1})
                    indices.push_back(index);
            }
        }
    }

    std::vector<Vector3f> positions;
    std::vector<uint32_t> indices;
};

const TerrainTriangles& GetTerrainTriangles()
{
    static const TerrainTriangles terrain;
    return terrain;
}

// Rays from 20 units up over the terrain and a margin around it (so that some
// miss), pointing down with a tilt of up to 0.3 on each side; a fixed sequence.
std::vector<Ray> MakeTerrainRays()
{
    uint32_t state = 12345u;
    const auto next = [&state](const float low, const float high)
    {
        state = state * 1664525u + 1013904223u;
        return low + (high - low) * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
    };
    std::vector<Ray> rays;
    for (int index = 0; index < kRayCount; ++index)
    {
        const Vector3f origin(next(-55.0f, 55.0f), 20.0f, next(-55.0f, 55.0f));
        const Vector3f direction = Normalize(Vector3f(next(-0.3f, 0.3f), -1.0f, next(-0.3f, 0.3f)));
        rays.push_back(Ray{origin, direction});
    }
    return rays;
}

// One side's answer for a ray: the distance and triangle, or a miss.
struct TerrainHit
{
    bool hit = false;
    float distance = 0.0f;
    int32_t triangle = -1;
};

// The engine's side: the terrain as a readable mesh on a game object's mesh
// collider, in the physics scene of the box benchmark.
struct EngineTerrain
{
    EngineTerrain()
    {
        GetPhysicsBenchmarkScene();
        const TerrainTriangles& terrain = GetTerrainTriangles();
        mesh = static_cast<Mesh*>(
            Object::CreateByClassID(Mesh::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        mesh->Reset();
        mesh->SetVertices(terrain.positions.data(), static_cast<uint32_t>(terrain.positions.size()));
        mesh->SetTriangles(terrain.indices.data(), static_cast<uint32_t>(terrain.indices.size()), 0,
                           kPrimitiveTriangles);
        Deroz::GameObject* const gameObject = PhysicsBenchmarkScene::MakeGameObjectAt(Vector3f(0.0f, 0.0f, 0.0f));
        MeshCollider* const collider = static_cast<MeshCollider*>(
            Object::CreateByClassID(MeshCollider::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        collider->Reset();
        collider->SetSharedMesh(mesh->GetInstanceID());
        gameObject->AddComponentInternal(collider);
        GetPhysicsBenchmarkScene().manager->FixedUpdate();
    }

    TerrainHit Cast(const IRaycast& raycast, const Ray& ray) const
    {
        RaycastHit hit;
        if (!raycast.Raycast(ray, 0xFFFFFFFFu, kQueryTriggerUseGlobal, hit, kRayLength))
            return {};
        return TerrainHit{true, hit.distance, hit.faceIndex};
    }

    Mesh* mesh = nullptr;
};

const EngineTerrain& GetEngineTerrain()
{
    static const EngineTerrain terrain;
    return terrain;
}

// The peer: the same triangles in Bullet's triangle mesh shape (quantized
// tree, no margin) on one static object of a collision world.
struct BulletTerrain
{
    BulletTerrain()
        : dispatcher(&configuration), world(&dispatcher, &broadphase, &configuration),
          triangles(static_cast<int>(GetTerrainTriangles().indices.size() / 3),
                    reinterpret_cast<int*>(const_cast<uint32_t*>(GetTerrainTriangles().indices.data())),
                    3 * static_cast<int>(sizeof(uint32_t)), static_cast<int>(GetTerrainTriangles().positions.size()),
                    const_cast<float*>(&GetTerrainTriangles().positions[0].x), static_cast<int>(sizeof(Vector3f))),
          shape(&triangles, true, true)
    {
        shape.setMargin(0.0f);
        object.setCollisionShape(&shape);
        object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        world.addCollisionObject(&object, btBroadphaseProxy::StaticFilter,
                                 btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
        world.updateAabbs();
    }
    ~BulletTerrain() { world.removeCollisionObject(&object); }

    // The closest hit: the callback's fraction of the ray, its triangle.
    struct ClosestWithTriangle final : btCollisionWorld::ClosestRayResultCallback
    {
        using ClosestRayResultCallback::ClosestRayResultCallback;
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, const bool normalInWorldSpace) override
        {
            triangle = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
        }
        int32_t triangle = -1;
    };

    TerrainHit Cast(const Ray& ray)
    {
        const btVector3 from(ray.origin.x, ray.origin.y, ray.origin.z);
        const Vector3f end = ray.origin + ray.direction * kRayLength;
        const btVector3 to(end.x, end.y, end.z);
        ClosestWithTriangle closest(from, to);
        world.rayTest(from, to, closest);
        if (!closest.hasHit())
            return {};
        return TerrainHit{true, static_cast<float>(closest.m_closestHitFraction) * kRayLength, closest.triangle};
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btCollisionWorld world;
    btTriangleIndexVertexArray triangles;
    btBvhTriangleMeshShape shape;
    btCollisionObject object;
};

// Both sides' hits for every ray: the number of rays whose answers differ
// (hit or miss, triangle, distance beyond 1e-4), printed once.
int CountDifferentHits(const std::vector<Ray>& rays, BulletTerrain& bullet)
{
    const IRaycast* const raycast = GetIRaycast();
    int different = 0;
    for (const Ray& ray : rays)
    {
        const TerrainHit ours = GetEngineTerrain().Cast(*raycast, ray);
        const TerrainHit theirs = bullet.Cast(ray);
        if (ours.hit != theirs.hit ||
            (ours.hit && (ours.triangle != theirs.triangle || std::fabs(ours.distance - theirs.distance) > 1e-4f)))
            ++different;
    }
    return different;
}

// Casts every ray once an iteration; the hits and the sum of their distances
// of the last iteration become the counters.
template <class CastOne>
void CastEveryRay(benchmark::State& state, const std::vector<Ray>& rays, CastOne castOne)
{
    int hits = 0;
    double distances = 0.0;
    for (auto _ : state)
    {
        hits = 0;
        distances = 0.0;
        for (const Ray& ray : rays)
        {
            const TerrainHit hit = castOne(ray);
            hits += hit.hit ? 1 : 0;
            distances += hit.distance;
        }
        benchmark::DoNotOptimize(distances);
    }
    state.counters["hits"] = hits;
    state.counters["distanceSum"] = distances;
}

void BM_Raycast10000RaysOnA20000TriangleMeshCollider(benchmark::State& state)
{
    const EngineTerrain& terrain = GetEngineTerrain();
    const IRaycast* const raycast = GetIRaycast();
    if (raycast == nullptr)
    {
        state.SkipWithError("no raycast service");
        return;
    }
    const std::vector<Ray> rays = MakeTerrainRays();
    {
        BulletTerrain bullet;
        state.counters["differentHits"] = CountDifferentHits(rays, bullet);
    }
    CastEveryRay(state, rays, [&](const Ray& ray) { return terrain.Cast(*raycast, ray); });
}
BENCHMARK(BM_Raycast10000RaysOnA20000TriangleMeshCollider)->Unit(benchmark::kMillisecond);

void BM_Bullet10000RayTestsOnA20000TriangleMesh(benchmark::State& state)
{
    BulletTerrain bullet;
    CastEveryRay(state, MakeTerrainRays(), [&](const Ray& ray) { return bullet.Cast(ray); });
}
BENCHMARK(BM_Bullet10000RayTestsOnA20000TriangleMesh)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("10,000 static box colliders created and one step (engine colliders vs raw Bullet objects)",
                        "BM_Create10000StaticBoxCollidersAndStep", "BM_Bullet10000StaticBoxesAndStep");
    reporter.PrintRatio("10,000 rays on a 20,000-triangle mesh (raycast service vs raw Bullet rayTest)",
                        "BM_Raycast10000RaysOnA20000TriangleMeshCollider",
                        "BM_Bullet10000RayTestsOnA20000TriangleMesh");
    benchmark::Shutdown();
    return 0;
}
