// One Update pass over 1,000 script components: the behaviour manager calling
// each script's Update through its cached method table, against the same
// scripts' C++ Update methods called virtually from a std::vector (as the
// compiler builds that loop, and as actual calls through the vtable), and
// against the floor of the managed call itself (each cached method through
// the runtime's invoke). The same pass over a mix of four script classes
// against their virtual calls. Then the scripts' generic component getter against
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

// A mix of script classes as a scene has them: each its own Update over its
// own fields, called through the base in the peer's loop.
class MixedScriptBase : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    virtual void Update() = 0;
};

class MovingScript final : public MixedScriptBase
{
    DEROZ_MANAGED_CLASS()

public:
    void Update() override
    {
        m_X += m_VelocityX * kFrameTime;
        m_Y += m_VelocityY * kFrameTime;
    }
    static constexpr float kFrameTime = 1.0f / 60.0f;
    float m_X;
    float m_Y;
    float m_VelocityX;
    float m_VelocityY;
};

class SpinningScript final : public MixedScriptBase
{
    DEROZ_MANAGED_CLASS()

public:
    void Update() override
    {
        m_Angle += m_Speed;
        if (m_Angle >= 360.0f)
            m_Angle -= 360.0f;
    }
    float m_Angle;
    float m_Speed;
};

class CountingScript final : public MixedScriptBase
{
    DEROZ_MANAGED_CLASS()

public:
    void Update() override { ++m_Frames; }
    int64_t m_Frames;
};

class TimerScript final : public MixedScriptBase
{
    DEROZ_MANAGED_CLASS()

public:
    void Update() override
    {
        m_Remaining -= 1;
        if (m_Remaining <= 0)
        {
            m_Remaining = m_Period;
            ++m_Fired;
        }
    }
    int32_t m_Remaining;
    int32_t m_Period;
    int32_t m_Fired;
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

// One scripted game object with a behaviour of the class, set up as loaded.
MonoBehaviour* MakeScriptedGameObject(ManagedClass* const klass)
{
    auto* const gameObject = static_cast<Deroz::GameObject*>(
        Object::CreateByClassID(Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    gameObject->Reset();
    gameObject->SetName("scripted");
    gameObject->PostLoadSetup(4);
    gameObject->Activate();
    auto* const behaviour = static_cast<MonoBehaviour*>(
        Object::CreateByClassID(MonoBehaviour::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
    behaviour->Reset();
    gameObject->AppendComponentRaw(behaviour);
    behaviour->SetScriptingClass(klass, nullptr);
    behaviour->PostLoadSetup(4);
    return behaviour;
}

struct Scripts
{
    std::vector<UpdatingScriptBase*> instances;
    std::vector<ScriptingMethod> methods;
    std::vector<Deroz::GameObject*> gameObjects;
    std::vector<MonoBehaviour*> behaviours;
    // The mix: runs of 1 to 8 scripts of one class (objects spawned in
    // groups), the classes and run lengths from a fixed seed. Disabled
    // until a benchmark of the mix selects it.
    std::vector<MixedScriptBase*> mixedInstances;
    std::vector<MonoBehaviour*> mixedBehaviours;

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
        RegisterManagedClass<MixedScriptBase>(image, "Bench", "MixedScriptBase")
            .Parent(DerozEngine::MonoBehaviour::s_Class);
        RegisterManagedClass<MovingScript>(image, "Bench", "MovingScript")
            .Parent(MixedScriptBase::s_Class)
            .Field(DEROZ_FIELD(MovingScript, m_X))
            .Field(DEROZ_FIELD(MovingScript, m_Y))
            .Field(DEROZ_FIELD(MovingScript, m_VelocityX))
            .Field(DEROZ_FIELD(MovingScript, m_VelocityY))
            .Method<&MovingScript::Update>("Update");
        RegisterManagedClass<SpinningScript>(image, "Bench", "SpinningScript")
            .Parent(MixedScriptBase::s_Class)
            .Field(DEROZ_FIELD(SpinningScript, m_Angle))
            .Field(DEROZ_FIELD(SpinningScript, m_Speed))
            .Method<&SpinningScript::Update>("Update");
        RegisterManagedClass<CountingScript>(image, "Bench", "CountingScript")
            .Parent(MixedScriptBase::s_Class)
            .Field(DEROZ_FIELD(CountingScript, m_Frames))
            .Method<&CountingScript::Update>("Update");
        RegisterManagedClass<TimerScript>(image, "Bench", "TimerScript")
            .Parent(MixedScriptBase::s_Class)
            .Field(DEROZ_FIELD(TimerScript, m_Remaining))
            .Field(DEROZ_FIELD(TimerScript, m_Period))
            .Field(DEROZ_FIELD(TimerScript, m_Fired))
            .Method<&TimerScript::Update>("Update");

        StartBenchObjectWorld(&RegisterScriptUpdateClasses);

        for (int index = 0; index < kScriptCount; ++index)
        {
            MonoBehaviour* const behaviour = MakeScriptedGameObject(UpdatingScript::s_Class);
            instances.push_back(static_cast<UpdatingScriptBase*>(behaviour->GetInstance()));
            gameObjects.push_back(behaviour->GetGameObjectPtr());
            methods.push_back(behaviour->GetMethod(kScriptMessageUpdate));
            behaviours.push_back(behaviour);
        }

        ManagedClass* const mixedClasses[] = {MovingScript::s_Class, SpinningScript::s_Class, CountingScript::s_Class,
                                              TimerScript::s_Class};
        uint32_t seed = 12345;
        const auto next = [&seed]
        {
            seed = seed * 1664525u + 1013904223u;
            return seed >> 16;
        };
        while (mixedInstances.size() < kScriptCount)
        {
            ManagedClass* const klass = mixedClasses[next() % 4];
            for (uint32_t count = 1 + next() % 8; count != 0 && mixedInstances.size() < kScriptCount; --count)
            {
                MonoBehaviour* const behaviour = MakeScriptedGameObject(klass);
                behaviour->SetEnabled(false);
                mixedInstances.push_back(static_cast<MixedScriptBase*>(behaviour->GetInstance()));
                mixedBehaviours.push_back(behaviour);
            }
        }
        for (MixedScriptBase* const script : mixedInstances)
        {
            if (auto* const timer = dynamic_cast<TimerScript*>(script))
                timer->m_Remaining = timer->m_Period = 30;
            else if (auto* const spinner = dynamic_cast<SpinningScript*>(script))
                spinner->m_Speed = 3.0f;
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

// The behaviour manager's Update pass over one of the two sets: the other
// set's behaviours are disabled, and one pass made (the scripts started).
void SelectScripts(const bool mixed)
{
    const Scripts& scripts = GetScripts();
    for (MonoBehaviour* const behaviour : scripts.behaviours)
        behaviour->SetEnabled(!mixed);
    for (MonoBehaviour* const behaviour : scripts.mixedBehaviours)
        behaviour->SetEnabled(mixed);
    GetBehaviourManager().Update();
}

void BM_ScriptUpdateThroughMethodCache(benchmark::State& state)
{
    const Scripts& scripts = GetScripts();
    SelectScripts(false);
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

// The mix of four script classes through the method cache.
void BM_MixedScriptUpdateThroughMethodCache(benchmark::State& state)
{
    SelectScripts(true);
    BehaviourManager& manager = GetBehaviourManager();
    for (auto _ : state)
        manager.Update();
    state.SetItemsProcessed(state.iterations() * kScriptCount);
    SelectScripts(false);
}
BENCHMARK(BM_MixedScriptUpdateThroughMethodCache);

// Peer: the same mix's C++ methods called virtually in the same order (with
// four classes GCC does not guess a target: each is a call through the vtable).
void BM_MixedScriptUpdateVirtualCalls(benchmark::State& state)
{
    const std::vector<MixedScriptBase*>& instances = GetScripts().mixedInstances;
    for (auto _ : state)
    {
        for (MixedScriptBase* const script : instances)
            script->Update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kScriptCount);
}
BENCHMARK(BM_MixedScriptUpdateVirtualCalls);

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
