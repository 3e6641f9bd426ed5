// One player frame of a generated level of 1,000 root objects, each with the
// sample level's script component, loaded through the player's start-up
// stages; against the bare loop that does only the frame's script work: the
// same 1,000 Update methods called through their cached managed methods.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace PlayerFrameBench
{
constexpr int kBehaviourCount = 1000;
double gFrameClock = 0.0;

double FrameClock()
{
    return gFrameClock;
}

PlayerDataDescription BenchmarkLevel()
{
    PlayerDataDescription description = GetSamplePlayerData();
    description.rootObjects = kBehaviourCount;
    description.childrenPerRoot = 0;
    // The script work alone: no camera, meshes or particles.
    description.sampleShaderFolder.clear();
    return description;
}

// The data written by one engine start and run by a second one, as the
// builder and the player do.
struct LoadedLevel
{
    std::vector<MonoBehaviour*> behaviours;
    std::vector<ScriptingMethod> updates;

    LoadedLevel()
    {
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("deroz-frame-bench-" + std::to_string(getpid()));
        const std::filesystem::path data = folder / "Data";
        std::filesystem::create_directories(data);

        if (!BuildPlayerDataInFreshEngine(data.string().c_str(), BenchmarkLevel(), "deroz_player_bench"))
            std::abort();

        InitializeEngineRuntime();
        if (!PlayerInitEngineNoGraphics(data.string().c_str(), folder.string().c_str()))
            std::abort();
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        if (!PlayerInitEngineGraphics())
            std::abort();
        GetTimeManager().SetClock(&FrameClock);
        LoadFirstLevel();
        // Past Start and the first coroutine steps.
        for (int frame = 0; frame < 3; ++frame)
        {
            gFrameClock += 1.0 / 60.0;
            PlayerLoop();
        }

        dynamic_array<Object*> found(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(MonoBehaviour::kClassID, found, true);
        for (Object* object : found)
        {
            MonoBehaviour* const behaviour = static_cast<MonoBehaviour*>(object);
            behaviours.push_back(behaviour);
            updates.push_back(behaviour->GetMethod(kScriptMessageUpdate));
        }
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
};

const LoadedLevel& GetLevel()
{
    static const LoadedLevel level;
    return level;
}

void BM_PlayerFrameOfGeneratedLevel(benchmark::State& state)
{
    const LoadedLevel& level = GetLevel();
    for (auto _ : state)
    {
        gFrameClock += 1.0 / 60.0;
        PlayerLoop();
    }
    state.counters["behaviours"] = static_cast<double>(level.behaviours.size());
}
BENCHMARK(BM_PlayerFrameOfGeneratedLevel);

// Peer: the frame's unavoidable script work, the same Update methods called
// through the runtime's invoke of each cached method, nothing else.
void BM_BareUpdateLoop(benchmark::State& state)
{
    const LoadedLevel& level = GetLevel();
    for (auto _ : state)
    {
        for (size_t index = 0; index < level.behaviours.size(); ++index)
        {
            const ManagedMethod* const method = level.updates[index].method;
            ScriptingObject const instance = level.behaviours[index]->GetInstance();
            if (method != nullptr && instance != nullptr)
                benchmark::DoNotOptimize(method->invoker(method, instance, nullptr));
        }
    }
    state.counters["behaviours"] = static_cast<double>(level.behaviours.size());
}
BENCHMARK(BM_BareUpdateLoop);

// Floor: the per-script work the dispatch must do, over the same scripts in
// the same order: the guard (unshared state-machine asset), a live instance,
// an enabled behaviour that has started, its game object active in the
// hierarchy and the Update entry of its cached method table, around the same
// invoke as the bare loop. What the behaviour manager's pass adds beyond this
// is its list walk and its call layers.
void BM_FloorUpdateLoop(benchmark::State& state)
{
    const LoadedLevel& level = GetLevel();
    for (auto _ : state)
    {
        for (MonoBehaviour* const behaviour : level.behaviours)
        {
            const MonoScriptCache* const cache = behaviour->GetScriptCache();
            if (cache != nullptr && cache->IsStateMachineBehaviour() && !cache->IsSharedBetweenAnimators() &&
                behaviour->IsPersistent())
                continue;
            ScriptingObject const instance = behaviour->GetInstance();
            if (instance == nullptr || !behaviour->GetEnabled() || !behaviour->DidStart())
                continue;
            const Deroz::GameObject* const gameObject = behaviour->GetGameObjectPtr();
            if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
                continue;
            const ManagedMethod* const method = behaviour->GetMethod(kScriptMessageUpdate).method;
            if (method != nullptr)
                benchmark::DoNotOptimize(method->invoker(method, instance, nullptr));
        }
    }
    state.counters["behaviours"] = static_cast<double>(level.behaviours.size());
}
BENCHMARK(BM_FloorUpdateLoop);

// The frame's Update pass alone (the behaviour manager's dispatch to the same
// scripts): what separates the frame from the bare loop beyond the loop's own steps.
void BM_BehaviourUpdatePass(benchmark::State& state)
{
    const LoadedLevel& level = GetLevel();
    for (auto _ : state)
        GetBehaviourManager().Update();
    state.counters["behaviours"] = static_cast<double>(level.behaviours.size());
}
BENCHMARK(BM_BehaviourUpdatePass);
} // namespace PlayerFrameBench
