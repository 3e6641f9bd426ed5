// 10,000 static box colliders created on ready game objects and one fixed
// step of the scene holding them, against the same 10,000 boxes made as
// Bullet collision objects in a dynamics world and stepped once with Bullet's
// own calls. Tearing down is outside the timed part on both sides. Both
// sides allocate through the kit's allocator: the engine's kit set Bullet's
// global allocation hooks at start-up.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsSDK.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kBoxCount = 10000;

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
            static_cast<Transform*>(transform)->SetPosition(BoxPosition(index));
            gameObjects.push_back(gameObject);
        }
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
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("10,000 static box colliders created and one step (engine colliders vs raw Bullet objects)",
                        "BM_Create10000StaticBoxCollidersAndStep", "BM_Bullet10000StaticBoxesAndStep");
    benchmark::Shutdown();
    return 0;
}
