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

#include <cmath>
#include <cstdio>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Rotations.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Components/Rigidbody2D.h"
#include "Runtime/Physics2D/Module/Physics2DManager.h"
#include "Runtime/Physics2D/Module/Physics2DSettings.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kBodyCount = 1000;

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
        manager = GetPhysics2DManagerObject();

        for (int i = 0; i < kBodyCount; ++i)
        {
            const float x = static_cast<float>(i % 40) * 3.0f;
            const float y = static_cast<float>(i / 40) * 3.0f;
            Deroz::GameObject* body = MakeModuleBenchmarkObject(x, y);
            Object* component =
                Object::CreateByClassID(Rigidbody2D::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow);
            Rigidbody2D* rigidbody = static_cast<Rigidbody2D*>(component);
            rigidbody->Reset();
            rigidbody->SetInterpolation(kRigidbodyInterpolate);
            body->AddComponentInternal(rigidbody);
            rigidbody->SetGravityScale(0.0f);
            rigidbody->SetSleepMode(kRigidbodyNeverSleep);
            rigidbody->SetVelocity(Vector2f(1.0f, 0.5f));
            rigidbody->SetAngularVelocity(30.0f);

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
            stepPositions.push_back(Vector3f(transform->GetPosition().x + 0.04f, transform->GetPosition().y, 0.0f));
            framePositions.push_back(Vector3f(transform->GetPosition().x + 0.02f, transform->GetPosition().y, 0.0f));
            const float angle = 0.01f * static_cast<float>(i % 7);
            stepRotations.push_back(Quaternionf(0.0f, 0.0f, std::sin(angle), std::cos(angle)));
            frameRotations.push_back(Quaternionf(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)));
        }
    }

    Physics2DManager* manager = nullptr;
    std::vector<Transform*> plainTransforms;
    std::vector<Vector3f> stepPositions;
    std::vector<Vector3f> framePositions;
    std::vector<Quaternionf> stepRotations;
    std::vector<Quaternionf> frameRotations;
};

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
        scene.manager->InterpolatePoses(0.008f, 0.02f);
    }
    state.SetItemsProcessed(state.iterations() * kBodyCount);
}
BENCHMARK(BM_WriteBackAndInterpolate1000Bodies);

void BM_SetPositionAndRotationTwice1000Transforms(benchmark::State& state)
{
    ModuleBenchmarkScene& scene = GetModuleBenchmarkScene();
    for (auto _ : state)
    {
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
            const float current = 2.0f * std::atan2(rotation.z, rotation.w);
            const float turn = 0.5f * (0.01f - current);
            rotation = Quaternionf(0.0f, 0.0f, std::sin(turn), std::cos(turn)) * rotation;
            transform->SetPositionAndRotation(scene.stepPositions[i], rotation);
        }
        for (int i = 0; i < kBodyCount; ++i)
        {
            Transform* const transform = scene.plainTransforms[i];
            Vector3f position = scene.framePositions[i];
            position.z = transform->GetPosition().z;
            transform->SetPositionAndRotation(position, Slerp(scene.frameRotations[i], scene.stepRotations[i], 0.4f));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBodyCount);
}
BENCHMARK(BM_UnavoidablePoseWorkFloor1000Transforms);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Write-back and interpolation of 1,000 awake bodies (module vs plain "
                        "Transform::SetPositionAndRotation loop)",
                        "BM_WriteBackAndInterpolate1000Bodies", "BM_SetPositionAndRotationTwice1000Transforms");
    reporter.PrintRatio("Write-back and interpolation of 1,000 awake bodies (module vs the floor of the pose "
                        "arithmetic and the two writes)",
                        "BM_WriteBackAndInterpolate1000Bodies", "BM_UnavoidablePoseWorkFloor1000Transforms");
    reporter.PrintRatio("The floor against the plain write loop", "BM_UnavoidablePoseWorkFloor1000Transforms",
                        "BM_SetPositionAndRotationTwice1000Transforms");
    benchmark::Shutdown();
    return 0;
}
