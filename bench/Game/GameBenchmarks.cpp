// The game's tweens and pools inside running player frames, each against its
// plain peer in the same scene: 1,000 MoveTo tweens against 1,000 behaviours
// lerping their own transforms after each physics step, and pooled spawns
// with their hand-backs against Instantiate and Destroy of the same prefab.
// The empty frame is measured too: it is the floor both sides share. And 200
// enemies pulsing their scale through Animators playing the data builder's
// controller against the same 200 scaling themselves in Update, and the floor of
// the Animators' frame: their clip sampled and written by a plain loop.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Game/Shared/Pools/PoolManager.h"
#include "Game/Shared/Pools/PoolableBehaviour.h"
#include "Game/Shared/TweenRunner.h"
#include "Managed/Engine/Animation/AnimationCurve.h"
#include "Managed/Engine/Animation/Animator.h"
#include "Managed/Engine/Core/Time.h"
#include "Managed/Engine/Core/YieldInstruction.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/Transform.h"
#include "Platform/ManagedRuntime/ManagedIterator.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/Zivizad/Clip/Clip.h"
#include "Runtime/Animation/Zivizad/Clip/ClipMuscleConstant.h"
#include "Runtime/Animation/Zivizad/Clip/MuscleClipSampling.h"
#include "Runtime/Core/Blob/ZivizadAllocator.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tools/DataBuilder/GameAnimation.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"
#include "bench/Support/RatioReporter.h"

namespace GameBench
{
using DerozEngine::GameObject;
using DerozEngine::Vector3;

constexpr int kMovers = 1000;
constexpr int kSpawnsPerFrame = 100;
constexpr int kAnimatedEnemies = 200;
// The pulse of the enemies' default state: a fifth up and back each second.
constexpr float kPulseSeconds = 1.0f;
constexpr float kPulseScale = 0.2f;
// Long enough that no tween or lerp ends while it is measured.
constexpr float kMoveDuration = 1.0e6f;
double gFrameClock = 0.0;

double FrameClock()
{
    return gFrameClock;
}

void RunFrame()
{
    gFrameClock += 1.0 / 60.0;
    PlayerLoop();
}

// The peer of a MoveTo tween: the same linear path, written by the behaviour
// itself after each physics step.
class SelfLerper final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void FixedUpdate()
    {
        const float t = (DerozEngine::Time::get_time() - startTime) / kMoveDuration;
        get_transform()->set_position(Vector3::Lerp(start, end, t));
    }

    Vector3 start;
    Vector3 end;
    float startTime;
};

// The peer of an enemy's pulsing state: the scale a fifth up and back each
// second, written by the behaviour itself every frame.
class SelfScaler final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void Update()
    {
        const float phase = DerozEngine::Mathf::Repeat(DerozEngine::Time::get_time(), kPulseSeconds) / kPulseSeconds;
        const float bump = 1.0f - DerozEngine::Mathf::Abs(2.0f * phase - 1.0f);
        const float scale = 1.0f + kPulseScale * bump * bump * (3.0f - 2.0f * bump);
        get_transform()->set_localScale(Vector3(scale, scale, scale));
    }
};

// The smallest pooled component: the base's contract, no hooks of its own.
class BenchPoolable final : public game::PoolableBehaviour
{
    DEROZ_MANAGED_CLASS()
};

void RegisterBenchScripts()
{
    ManagedImage* const image = ManagedImageCreate("GameBench", "GameBench.dll");
    RegisterManagedClass<SelfLerper>(image, "Bench", "SelfLerper")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Field(DEROZ_FIELD(SelfLerper, start))
        .Field(DEROZ_FIELD(SelfLerper, end))
        .Field(DEROZ_FIELD(SelfLerper, startTime))
        .Method<&SelfLerper::FixedUpdate>("FixedUpdate");
    RegisterManagedClass<BenchPoolable>(image, "Bench", "BenchPoolable").Parent(game::PoolableBehaviour::s_Class);
    RegisterManagedClass<SelfScaler>(image, "Bench", "SelfScaler")
        .Parent(DerozEngine::MonoBehaviour::s_Class)
        .Method<&SelfScaler::Update>("Update");
}

PlayerDataDescription BenchmarkData()
{
    PlayerDataDescription description = GetSamplePlayerData();
    description.rootObjects = 0;
    description.childrenPerRoot = 0;
    description.sampleShaderFolder.clear();
    description.assemblies.push_back("DerozEngine.UI.dll");
    description.assemblies.push_back("DerozGame.dll");
    description.assemblies.push_back("GameBench.dll");
    return description;
}

// A player running an empty level, with the scene's runner and pools.
struct Scene
{
    game::framework::TweenRunner* runner = nullptr;
    game::framework::PoolManager* pools = nullptr;

    Scene()
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("deroz-game-bench-" + std::to_string(getpid()));
        const std::filesystem::path data = folder / "Data";
        std::filesystem::create_directories(data);

        if (!BuildPlayerDataInFreshEngine(data.string().c_str(), BenchmarkData(), "deroz_game_bench"))
            std::abort();
        RegisterBenchScripts();

        InitializeEngineRuntime();
        if (!PlayerInitEngineNoGraphics(data.string().c_str(), folder.string().c_str()))
            std::abort();
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        if (!PlayerInitEngineGraphics())
            std::abort();
        GetTimeManager().SetClock(&FrameClock);
        // The frame's fixed point where the finalizers of dead managed
        // objects run, as the player installs it.
        GetPlayerLoopHooks().runPendingFinalizers = [] { ScriptingRunPendingFinalizers(); };
        LoadFirstLevel();

        GameObject* const managers = GameObject::New(System::String::NewUtf8("Managers"));
        runner = managers->AddComponent<game::framework::TweenRunner>();
        pools = managers->AddComponent<game::framework::PoolManager>();
        if (runner == nullptr || pools == nullptr)
            std::abort();
        for (int frame = 0; frame < 3; ++frame)
            RunFrame();
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

std::vector<GameObject*> MakeObjects(const int count)
{
    std::vector<GameObject*> objects;
    for (int index = 0; index < count; ++index)
        objects.push_back(GameObject::New(System::String::NewUtf8("Mover")));
    return objects;
}

void DestroyAll(const std::vector<GameObject*>& objects)
{
    for (GameObject* const object : objects)
        DerozEngine::Object::Destroy(object);
    RunFrame();
}

void BM_EmptyFrame(benchmark::State& state)
{
    GetScene();
    for (auto _ : state)
        RunFrame();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameOfMoveToTweens(benchmark::State& state)
{
    Scene& scene = GetScene();
    const std::vector<GameObject*> movers = MakeObjects(kMovers);
    for (GameObject* const mover : movers)
        scene.runner->MoveTo(mover->get_transform(), false, nullptr, nullptr, kMoveDuration, 10.0f, 0.0f, 0.0f);
    for (auto _ : state)
        RunFrame();
    // Released, each routine ends at its next physics step.
    for (GameObject* const mover : movers)
        scene.runner->EndTween(mover->get_transform(), nullptr);
    for (int frame = 0; frame < 3; ++frame)
        RunFrame();
    DestroyAll(movers);
    state.counters["tweens"] = kMovers;
}
BENCHMARK(BM_FrameOfMoveToTweens);

// 1,000 MoveTo tweens started together, so that they all end in the same
// physics step, and the frames until they have ended.
void BM_ThousandTweensEndingInOneFrame(benchmark::State& state)
{
    constexpr float kShortMove = 0.03f;
    constexpr int kFramesToEnd = 6;
    Scene& scene = GetScene();
    const std::vector<GameObject*> movers = MakeObjects(kMovers);
    // Parked pool instances from the pool rows stay claimed on the runner.
    const int32_t busyBefore = scene.runner->BusyTargets->get_Count();
    for (auto _ : state)
    {
        for (GameObject* const mover : movers)
            scene.runner->MoveTo(mover->get_transform(), false, nullptr, nullptr, kShortMove, 10.0f, 0.0f, 0.0f);
        for (int frame = 0; frame < kFramesToEnd; ++frame)
            RunFrame();
    }
    if (scene.runner->BusyTargets->get_Count() != busyBefore)
        std::abort();
    DestroyAll(movers);
    state.counters["tweens"] = kMovers;
}
BENCHMARK(BM_ThousandTweensEndingInOneFrame);

// Peer: the same moves, each made by its own behaviour.
void BM_FrameOfSelfLerpingBehaviours(benchmark::State& state)
{
    GetScene();
    const std::vector<GameObject*> movers = MakeObjects(kMovers);
    for (GameObject* const mover : movers)
    {
        SelfLerper* const lerper = mover->AddComponent<SelfLerper>();
        lerper->start = mover->get_transform()->get_position();
        lerper->end = Vector3(10.0f, 0.0f, 0.0f);
        lerper->startTime = DerozEngine::Time::get_time();
    }
    for (auto _ : state)
        RunFrame();
    DestroyAll(movers);
    state.counters["behaviours"] = kMovers;
}
BENCHMARK(BM_FrameOfSelfLerpingBehaviours);

// Floor of the tweens: the work each MoveTo step is prescribed to do, for
// 1,000 targets, without the coroutine scheduling around it: the claim test
// on a plain busy list of the 1,000 targets, the game time, the curve, the
// lerp and the write.
void BM_BareMoveToSteps(benchmark::State& state)
{
    Scene& scene = GetScene();
    const std::vector<GameObject*> movers = MakeObjects(kMovers);
    std::vector<DerozEngine::Transform*> transforms;
    for (GameObject* const mover : movers)
    {
        transforms.push_back(mover->get_transform());
        scene.runner->TryBeginTween(transforms.back());
    }
    DerozEngine::AnimationCurve* const curve = game::framework::TweenRunner::LinearCurve();
    const Vector3 end(10.0f, 0.0f, 0.0f);
    for (auto _ : state)
    {
        for (DerozEngine::Transform* const transform : transforms)
        {
            if (!scene.runner->IsTweening(transform))
                continue;
            const float t = DerozEngine::Time::get_time() / kMoveDuration;
            transform->set_position(Vector3::Lerp(Vector3(0.0f, 0.0f, 0.0f), end, curve->Evaluate(t)));
        }
    }
    for (DerozEngine::Transform* const transform : transforms)
        scene.runner->EndTween(transform, nullptr);
    DestroyAll(movers);
    state.counters["steps"] = kMovers;
}
BENCHMARK(BM_BareMoveToSteps);

// The controller the data builder makes for an enemy role whose looping default state
// pulses its scale, made once on the first model's rest scale.
AnimatorController* EnemyController(GameObject& model)
{
    static const AnimatedRole role = {
        "BenchEnemy", nullptr, {{"Pulse", nullptr, AnimatedMotion::Pulse, kPulseSeconds}}};
    static std::vector<Object*> assets;
    static AnimatorController* const controller = MakeRoleController(
        static_cast<Deroz::GameObject*>(model.GetCachedPtr()), role, [](Object& asset) { assets.push_back(&asset); });
    if (controller == nullptr)
        std::abort();
    return controller;
}

// 200 enemies, each with an Animator playing the controller the data builder
// makes for an enemy role whose looping default state pulses its scale.
void BM_FrameOfAnimatedEnemies(benchmark::State& state)
{
    GetScene();
    const std::vector<GameObject*> enemies = MakeObjects(kAnimatedEnemies);
    AnimatorController* const controller = EnemyController(*enemies.front());
    for (GameObject* const enemy : enemies)
    {
        auto* const animator = static_cast<::Animator*>(enemy->AddComponent<DerozEngine::Animator>()->GetCachedPtr());
        animator->SetController(controller);
        animator->Rebind();
    }
    for (auto _ : state)
        RunFrame();
    DestroyAll(enemies);
    state.counters["enemies"] = kAnimatedEnemies;
}
BENCHMARK(BM_FrameOfAnimatedEnemies)->Unit(benchmark::kMillisecond);

// Floor of the animated enemies: the work the Animator's frame is prescribed to do for
// each of the 200, on the same curves, without the graph, the state machine or the passes:
// the state's time advanced by the frame's step, the clip's curves sampled at the clip time
// it gives, the scale written and its change sent.
void BM_AnimatedEnemiesFloor(benchmark::State& state)
{
    GetScene();
    const std::vector<GameObject*> enemies = MakeObjects(kAnimatedEnemies);
    AnimatorController* const controller = EnemyController(*enemies.front());
    if (controller->GetAnimationClips().empty())
        std::abort();
    const AnimationClip* const clip = controller->GetAnimationClips()[0];
    const zivizad::ClipMuscleConstant& muscle = *clip->GetMuscleClip();
    const zivizad::Clip& curves = *muscle.m_Clip;
    const float length = clip->GetLength();
    zivizad::memory::ZivizadAllocator heap(MemoryLabel::Animation);

    struct Enemy
    {
        ::Transform* transform;
        zivizad::ClipMemory* memory;
        zivizad::ClipOutput* output;
        float stateTime;
    };
    std::vector<Enemy> floor;
    for (GameObject* const enemy : enemies)
    {
        auto* const transform = static_cast<::Transform*>(enemy->get_transform()->GetCachedPtr());
        floor.push_back({transform, zivizad::CreateClipMemory(curves, zivizad::GetClipCurveCount(curves), heap),
                         zivizad::CreateClipOutput(curves, heap), 0.0f});
    }
    for (auto _ : state)
    {
        const float delta = GetTimeManager().GetDeltaTime();
        for (Enemy& enemy : floor)
        {
            enemy.stateTime += delta;
            float inCycle = 0.0f;
            float cycles = 0.0f;
            const float clipTime =
                zivizad::ComputeClipTime(muscle.m_LoopTime, enemy.stateTime / length, muscle.m_StartTime,
                                         muscle.m_StopTime, muscle.m_CycleOffset, 1.0f, false, inCycle, cycles);
            zivizad::EvaluateClip(curves, clipTime, *enemy.memory, *enemy.output);
            const float* const values = enemy.output->m_Values;
            enemy.transform->SetLocalScaleWithoutNotification(Vector3f(values[0], values[1], values[2]));
            enemy.transform->SendPendingTransformChanges();
        }
        RunFrame();
    }
    for (const Enemy& enemy : floor)
    {
        zivizad::DestroyClipOutput(enemy.output, heap);
        zivizad::DestroyClipMemory(enemy.memory, heap);
    }
    DestroyAll(enemies);
    state.counters["enemies"] = kAnimatedEnemies;
}
BENCHMARK(BM_AnimatedEnemiesFloor)->Unit(benchmark::kMillisecond);

// Peer: the same 200 enemies scaling themselves in Update.
void BM_FrameOfSelfScalingEnemies(benchmark::State& state)
{
    GetScene();
    const std::vector<GameObject*> enemies = MakeObjects(kAnimatedEnemies);
    for (GameObject* const enemy : enemies)
        enemy->AddComponent<SelfScaler>();
    for (auto _ : state)
        RunFrame();
    DestroyAll(enemies);
    state.counters["enemies"] = kAnimatedEnemies;
}
BENCHMARK(BM_FrameOfSelfScalingEnemies)->Unit(benchmark::kMillisecond);

GameObject* MakePrefab(const bool pooled)
{
    GameObject* const prefab = GameObject::New(System::String::NewUtf8(pooled ? "PooledShot" : "Shot"));
    if (pooled)
        prefab->AddComponent<BenchPoolable>();
    prefab->get_transform()->set_position(Vector3(1000.0f, 0.0f, 0.0f));
    return prefab;
}

// 100 pooled spawns placed and handed back with no delay, then the frame
// whose delayed calls park them again.
void BM_PooledSpawnAndDespawn(benchmark::State& state)
{
    GetScene();
    GameObject* const prefab = MakePrefab(true);
    std::vector<GameObject*> spawned(kSpawnsPerFrame);
    for (auto _ : state)
    {
        for (int index = 0; index < kSpawnsPerFrame; ++index)
            spawned[index] = game::framework::PoolManager::SpawnAt(
                prefab, Vector3(static_cast<float>(index), 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
        for (GameObject* const shot : spawned)
            game::framework::PoolManager::Despawn(shot, 0.0f);
        RunFrame();
    }
    state.counters["spawns"] =
        benchmark::Counter(static_cast<double>(kSpawnsPerFrame) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PooledSpawnAndDespawn);

// The hand-back's engine side: a routine on the runner waits the delay in
// game time, then parks the object under the manager and deactivates it.
ManagedIterator ParkAfter(GameObject* const object, DerozEngine::Transform* const holder, const float delay)
{
    co_yield DerozEngine::WaitForSeconds::New(delay);
    object->get_transform()->SetParent(holder);
    object->SetActive(false);
}

// Floor of the pooled spawn: the engine calls a spawn and its hand-back are
// prescribed to make, made directly on 100 parked instances of the same
// pooled prefab, without the pool's bookkeeping (table, claims, action). A
// spawn queries the prefab's and the instance's pooled components, tests the
// instance's life and activity, activates it, detaches it and places it; a
// hand-back queries the components again and starts the waiting routine.
void BM_PooledSpawnFloor(benchmark::State& state)
{
    using PoolableList = System::Collections::Generic::List<game::PoolableBehaviour*>;
    Scene& scene = GetScene();
    DerozEngine::Transform* const holder = scene.pools->get_transform();
    GameObject* const prefab = MakePrefab(true);
    std::vector<GameObject*> parked;
    for (int index = 0; index < kSpawnsPerFrame; ++index)
    {
        parked.push_back(static_cast<GameObject*>(DerozEngine::Object::Instantiate(prefab)));
        parked.back()->get_transform()->SetParent(holder, true);
        parked.back()->SetActive(false);
    }
    PoolableList* const components = ManagedNew<PoolableList>();
    components->Construct();
    for (auto _ : state)
    {
        for (int index = 0; index < kSpawnsPerFrame; ++index)
        {
            GameObject* const instance = parked[index];
            prefab->GetComponents<game::PoolableBehaviour>(components);
            if (!DerozEngine::Object::op_Implicit(instance) || instance->get_activeSelf())
                std::abort();
            instance->GetComponents<game::PoolableBehaviour>(components);
            instance->SetActive(true);
            DerozEngine::Transform* const transform = instance->get_transform();
            transform->SetParent(nullptr);
            transform->set_position(Vector3(static_cast<float>(index), 0.0f, 0.0f));
            transform->set_rotation(DerozEngine::Quaternion::get_identity());
        }
        for (GameObject* const instance : parked)
        {
            instance->GetComponents<game::PoolableBehaviour>(components);
            scene.runner->StartCoroutineWithoutHandle(ParkAfter(instance, holder, 0.0f));
        }
        components->Clear();
        RunFrame();
    }
    DestroyAll(parked);
    DerozEngine::Object::Destroy(prefab);
    state.counters["spawns"] =
        benchmark::Counter(static_cast<double>(kSpawnsPerFrame) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PooledSpawnFloor);

// Peer: the same prefab without a pooled component, instantiated, placed and
// destroyed, then the frame that destroys them.
void BM_InstantiateAndDestroy(benchmark::State& state)
{
    GetScene();
    GameObject* const prefab = MakePrefab(false);
    std::vector<GameObject*> spawned(kSpawnsPerFrame);
    for (auto _ : state)
    {
        for (int index = 0; index < kSpawnsPerFrame; ++index)
            spawned[index] = game::framework::PoolManager::SpawnAt(
                prefab, Vector3(static_cast<float>(index), 0.0f, 0.0f), DerozEngine::Quaternion::get_identity());
        for (GameObject* const shot : spawned)
            DerozEngine::Object::Destroy(shot);
        RunFrame();
    }
    state.counters["spawns"] =
        benchmark::Counter(static_cast<double>(kSpawnsPerFrame) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_InstantiateAndDestroy);

// Floor of the pool: the engine work a spawn and its hand-back are
// prescribed to do on 100 parked objects (activate, detach, place; park under
// the manager, deactivate), without the claims, lookups and delayed calls.
void BM_BarePoolCycle(benchmark::State& state)
{
    Scene& scene = GetScene();
    DerozEngine::Transform* const holder = scene.pools->get_transform();
    const std::vector<GameObject*> parked = MakeObjects(kSpawnsPerFrame);
    for (GameObject* const object : parked)
    {
        object->get_transform()->SetParent(holder);
        object->SetActive(false);
    }
    for (auto _ : state)
    {
        for (int index = 0; index < kSpawnsPerFrame; ++index)
        {
            DerozEngine::Transform* const transform = parked[index]->get_transform();
            parked[index]->SetActive(true);
            transform->SetParent(nullptr);
            transform->set_position(Vector3(static_cast<float>(index), 0.0f, 0.0f));
            transform->set_rotation(DerozEngine::Quaternion::get_identity());
        }
        for (GameObject* const object : parked)
        {
            object->get_transform()->SetParent(holder);
            object->SetActive(false);
        }
        RunFrame();
    }
    DestroyAll(parked);
    state.counters["spawns"] =
        benchmark::Counter(static_cast<double>(kSpawnsPerFrame) * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BarePoolCycle);
} // namespace GameBench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("Frame of 1,000 MoveTo tweens vs their bare steps (target <= 1.5)", "BM_FrameOfMoveToTweens",
                        "BM_BareMoveToSteps");
    reporter.PrintRatio("Frame of 1,000 MoveTo tweens vs 1,000 behaviours lerping themselves", "BM_FrameOfMoveToTweens",
                        "BM_FrameOfSelfLerpingBehaviours");
    reporter.PrintRatio("Frame of 200 enemies animated by their controllers vs the same 200 scaling themselves in "
                        "Update (target <= 2.0)",
                        "BM_FrameOfAnimatedEnemies", "BM_FrameOfSelfScalingEnemies");
    reporter.PrintRatio("The animators' floor (state time, clip sampled, scale written and sent) vs the 200 scaling "
                        "themselves",
                        "BM_AnimatedEnemiesFloor", "BM_FrameOfSelfScalingEnemies");
    reporter.PrintRatio("The 200 animated enemies vs that floor", "BM_FrameOfAnimatedEnemies",
                        "BM_AnimatedEnemiesFloor");
    reporter.PrintRatio("Pooled spawn and return of 100 vs Instantiate and Destroy (target <= 0.3)",
                        "BM_PooledSpawnAndDespawn", "BM_InstantiateAndDestroy");
    reporter.PrintRatio("Pooled spawn and return vs its floor (the engine calls a spawn and return are prescribed)",
                        "BM_PooledSpawnAndDespawn", "BM_PooledSpawnFloor");
    return 0;
}
