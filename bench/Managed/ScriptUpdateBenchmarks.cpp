// One Update pass over 1,000 script components: the behaviour manager calling
// each script's Update through its cached method table, against the same
// scripts' C++ Update methods called virtually from a std::vector (as the
// compiler builds that loop, and as actual calls through the vtable), and
// against the floor of the managed call itself (each cached method through
// the runtime's invoke). Then the scripts' generic component getter against
// the engine's component query by managed type that it reaches.
#include "bench/Managed/ScriptUpdateBench.h"
#include "bench/Support/BenchObjectWorld.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/Behaviours/BehaviourManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Objects/Transform/Transform.h"

namespace ScriptUpdateBench
{
constexpr int kScriptCount = 1000;

// The C++ face of the script: what the peer calls.
class UpdatingScriptBase : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    virtual void Update() = 0;
};

class UpdatingScript final : public UpdatingScriptBase
{
    DEROZ_MANAGED_CLASS()

public:
    void Update() override { ++m_Updates; }
    int64_t m_Updates;
};

void RegisterScriptUpdateClasses()
{
    Deroz::GameObject::RegisterClassInfo();
    Transform::RegisterClassInfo();
    MonoBehaviour::RegisterClassInfo();
    NamedObject::RegisterClassInfo();
    TextAsset::RegisterClassInfo();
    MonoScript::RegisterClassInfo();
}

struct Scripts
{
    std::vector<UpdatingScriptBase*> instances;
    std::vector<ScriptingMethod> methods;
    std::vector<Deroz::GameObject*> gameObjects;

    Scripts()
    {
        StartBenchScripting();
        RegisterDerozEngineImage();
        ManagedImage* const image = ManagedImageCreate("ScriptUpdateBench", "ScriptUpdateBench.dll");
        RegisterManagedClass<UpdatingScriptBase>(image, "Bench", "UpdatingScriptBase")
            .Parent(DerozEngine::MonoBehaviour::s_Class);
        RegisterManagedClass<UpdatingScript>(image, "Bench", "UpdatingScript")
            .Parent(UpdatingScriptBase::s_Class)
            .Field(DEROZ_FIELD(UpdatingScript, m_Updates))
            .Method<&UpdatingScript::Update>("Update");

        StartBenchObjectWorld(&RegisterScriptUpdateClasses);

        for (int index = 0; index < kScriptCount; ++index)
        {
            auto* const gameObject = static_cast<Deroz::GameObject*>(Object::CreateByClassID(
                Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
            gameObject->Reset();
            gameObject->SetName("scripted");
            gameObject->PostLoadSetup(4);
            gameObject->Activate();
            auto* const behaviour = static_cast<MonoBehaviour*>(Object::CreateByClassID(
                MonoBehaviour::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
            behaviour->Reset();
            gameObject->AppendComponentRaw(behaviour);
            behaviour->SetScriptingClass(UpdatingScript::s_Class, nullptr);
            behaviour->PostLoadSetup(4);
            instances.push_back(static_cast<UpdatingScriptBase*>(behaviour->GetInstance()));
            gameObjects.push_back(gameObject);
            methods.push_back(behaviour->GetMethod(kScriptMessageUpdate));
        }
    }
};

const Scripts& GetScripts()
{
    static const Scripts scripts;
    return scripts;
}

Deroz::GameObject& GetSceneGameObject()
{
    return *GetScripts().gameObjects.front();
}

void BM_ScriptUpdateThroughMethodCache(benchmark::State& state)
{
    const Scripts& scripts = GetScripts();
    BehaviourManager& manager = GetBehaviourManager();
    for (auto _ : state)
        manager.Update();
    benchmark::DoNotOptimize(static_cast<UpdatingScript*>(scripts.instances.back())->m_Updates);
    state.SetItemsProcessed(state.iterations() * kScriptCount);
}
BENCHMARK(BM_ScriptUpdateThroughMethodCache);

// Peer: the same C++ methods, called virtually in the same order.
void BM_ScriptUpdateDirectVirtual(benchmark::State& state)
{
    const Scripts& scripts = GetScripts();
    for (auto _ : state)
    {
        for (UpdatingScriptBase* const script : scripts.instances)
            script->Update();
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(static_cast<UpdatingScript*>(scripts.instances.back())->m_Updates);
    state.SetItemsProcessed(state.iterations() * kScriptCount);
}
BENCHMARK(BM_ScriptUpdateDirectVirtual);

// The same loop with each Update an actual call through the vtable: GCC
// compiles the loop above to a test of the vtable entry with the increment
// inline, so it makes no call at all.
#if defined(__GNUC__) && !defined(__clang__)
[[gnu::optimize("no-devirtualize-speculatively")]]
#endif
void BM_ScriptUpdateVirtualCalls(benchmark::State& state)
{
    const std::vector<UpdatingScriptBase*>& instances = GetScripts().instances;
    for (auto _ : state)
    {
        for (size_t index = 0; index < instances.size(); ++index)
            instances[index]->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScriptCount);
}
BENCHMARK(BM_ScriptUpdateVirtualCalls);

// The floor of a script call: each cached method through the runtime's invoke
// with its exception guard, without the manager pass or the engine's checks.
void BM_ScriptUpdateRuntimeInvokeFloor(benchmark::State& state)
{
    const Scripts& scripts = GetScripts();
    for (auto _ : state)
    {
        for (size_t index = 0; index < scripts.instances.size(); ++index)
        {
            ScriptingException exception = nullptr;
            benchmark::DoNotOptimize(
                ScriptingMethodInvoke(scripts.methods[index], scripts.instances[index], nullptr, &exception, false));
        }
    }
    benchmark::DoNotOptimize(static_cast<UpdatingScript*>(scripts.instances.back())->m_Updates);
    state.SetItemsProcessed(state.iterations() * kScriptCount);
}
BENCHMARK(BM_ScriptUpdateRuntimeInvokeFloor);

// Each script asks for its own component by type through the generic getter.
void BM_GenericGetComponentFastPath(benchmark::State& state)
{
    const Scripts& scripts = GetScripts();
    for (auto _ : state)
    {
        for (UpdatingScriptBase* const script : scripts.instances)
            benchmark::DoNotOptimize(script->GetComponent<UpdatingScript>());
    }
    state.SetItemsProcessed(state.iterations() * kScriptCount);
}
BENCHMARK(BM_GenericGetComponentFastPath);

// Peer: the engine's query by managed type on the same game objects, called
// natively with the type object in hand.
void BM_NativeComponentQueryByManagedType(benchmark::State& state)
{
    const Scripts& scripts = GetScripts();
    ScriptingSystemType const type = DerozEngine::SystemTypeOf<UpdatingScript>();
    for (auto _ : state)
    {
        for (Deroz::GameObject* const gameObject : scripts.gameObjects)
            benchmark::DoNotOptimize(GetComponentOfManagedTypeFast(*gameObject, type));
    }
    state.SetItemsProcessed(state.iterations() * kScriptCount);
}
BENCHMARK(BM_NativeComponentQueryByManagedType);
} // namespace ScriptUpdateBench
