// One input event through the OnGUI pass of 50 script behaviours (the
// master event made current, the display pushed, each behaviour's clip stack
// and GUI state begun and ended around its OnGUI) against the same 50 OnGUI
// methods invoked in a plain loop. Behaviours with automatic layout get a
// layout event first, two calls each: measured with the plain loop of 100
// invocations as its floor.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/IMGUI/OnGUIDispatcher.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingGC.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "bench/Support/BenchObjectWorld.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kBehaviourCount = 50;

class GUIScript final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    void OnGUI() { ++m_Calls; }
    int64_t m_Calls;
};

void RegisterOnGUIBenchClasses()
{
    Deroz::GameObject::RegisterClassInfo();
    Transform::RegisterClassInfo();
    MonoBehaviour::RegisterClassInfo();
    NamedObject::RegisterClassInfo();
    TextAsset::RegisterClassInfo();
    MonoScript::RegisterClassInfo();
}

struct Scene
{
    std::vector<MonoBehaviour*> behaviours;
    std::vector<ScriptingMethod> methods;
    std::vector<ScriptingObject> instances;

    Scene()
    {
        StartBenchScripting();
        RegisterDerozEngineImage();
        ManagedImage* const image = ManagedImageCreate("OnGUIBench", "OnGUIBench.dll");
        RegisterManagedClass<GUIScript>(image, "Bench", "GUIScript")
            .Parent(DerozEngine::MonoBehaviour::s_Class)
            .Field(DEROZ_FIELD(GUIScript, m_Calls))
            .Method<&GUIScript::OnGUI>("OnGUI");

        StartBenchObjectWorld(&RegisterOnGUIBenchClasses);
        IMGUIModule::Create();

        for (int index = 0; index < kBehaviourCount; ++index)
        {
            auto* const gameObject = static_cast<Deroz::GameObject*>(Object::CreateByClassID(
                Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
            gameObject->Reset();
            gameObject->SetName("gui");
            gameObject->PostLoadSetup(4);
            gameObject->Activate();
            auto* const behaviour = static_cast<MonoBehaviour*>(Object::CreateByClassID(
                MonoBehaviour::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
            behaviour->Reset();
            gameObject->AppendComponentRaw(behaviour);
            behaviour->SetScriptingClass(GUIScript::s_Class, nullptr);
            behaviour->PostLoadSetup(4);
            behaviours.push_back(behaviour);
            methods.push_back(behaviour->GetMethod(kScriptMessageOnGUI));
            instances.push_back(behaviour->GetInstance());
        }
    }

    void SetUseGUILayout(const bool use) const
    {
        for (MonoBehaviour* const behaviour : behaviours)
            behaviour->SetUseGUILayout(use);
    }
};

const Scene& GetScene()
{
    static const Scene scene;
    return scene;
}

void RunKeyDownPasses(benchmark::State& state, const bool useGUILayout)
{
    const Scene& scene = GetScene();
    scene.SetUseGUILayout(useGUILayout);
    OnGUIDispatcher& dispatcher = *GetOnGUIDispatcher();
    InputEvent event(0);
    for (auto _ : state)
    {
        event.type = InputEvent::kKeyDown;
        benchmark::DoNotOptimize(dispatcher.DoGUIEvent(event, true));
        // The player's frame runs the finalizers of what the pass left dead
        // (the layout groups' native records) at its one fixed point.
        ScriptingRunPendingFinalizers();
    }
    benchmark::DoNotOptimize(static_cast<GUIScript*>(scene.instances.back())->m_Calls);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

void BM_OnGUIPassKeyDown50(benchmark::State& state)
{
    RunKeyDownPasses(state, false);
}
BENCHMARK(BM_OnGUIPassKeyDown50);

void BM_OnGUIPassKeyDown50WithLayout(benchmark::State& state)
{
    RunKeyDownPasses(state, true);
}
BENCHMARK(BM_OnGUIPassKeyDown50WithLayout);

// The floor: per behaviour only the prescribed work around the same call
// (the clip stack and the GUI state begun and ended), no pass around it.
void BM_OnGUIPerBehaviourFloor50(benchmark::State& state)
{
    const Scene& scene = GetScene();
    DisplayGUIState& guiState = *GetGUIState(0);
    InputEvent& event = guiState.GetCurrentEvent();
    event.type = InputEvent::kKeyDown;
    for (auto _ : state)
    {
        for (size_t index = 0; index < scene.methods.size(); ++index)
        {
            guiState.clip.Begin(event);
            guiState.BeginOnGUI(scene.behaviours[index]->GetObjectGUIState());
            ScriptingInvocationNoArgs call(scene.methods[index]);
            call.target = scene.instances[index];
            call.logException = false;
            ScriptingException exception = nullptr;
            benchmark::DoNotOptimize(call.Invoke(&exception));
            guiState.EndOnGUI();
            guiState.clip.End(event);
        }
    }
    benchmark::DoNotOptimize(static_cast<GUIScript*>(scene.instances.back())->m_Calls);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_OnGUIPerBehaviourFloor50);

// Peer: the same OnGUI methods, each through a prepared invocation as the
// pass makes it, in a plain loop (calls per event given by the argument).
void BM_PlainOnGUIInvocations(benchmark::State& state)
{
    const Scene& scene = GetScene();
    const int rounds = int(state.range(0)) / kBehaviourCount;
    for (auto _ : state)
    {
        for (int round = 0; round < rounds; ++round)
        {
            for (size_t index = 0; index < scene.methods.size(); ++index)
            {
                ScriptingInvocationNoArgs call(scene.methods[index]);
                call.target = scene.instances[index];
                call.logException = false;
                ScriptingException exception = nullptr;
                benchmark::DoNotOptimize(call.Invoke(&exception));
            }
        }
    }
    benchmark::DoNotOptimize(static_cast<GUIScript*>(scene.instances.back())->m_Calls);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}
BENCHMARK(BM_PlainOnGUIInvocations)->Arg(50)->Arg(100);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("key-down through 50 OnGUI behaviours vs 50 plain invocations", "BM_OnGUIPassKeyDown50",
                        "BM_PlainOnGUIInvocations/50");
    reporter.PrintRatio("floor: prescribed per-behaviour work vs 50 plain invocations", "BM_OnGUIPerBehaviourFloor50",
                        "BM_PlainOnGUIInvocations/50");
    reporter.PrintRatio("key-down through 50 OnGUI behaviours vs the floor", "BM_OnGUIPassKeyDown50",
                        "BM_OnGUIPerBehaviourFloor50");
    reporter.PrintRatio("with automatic layout (layout + key-down) vs 50 plain invocations",
                        "BM_OnGUIPassKeyDown50WithLayout", "BM_PlainOnGUIInvocations/50");
    reporter.PrintRatio("with automatic layout vs its floor of 100 plain invocations",
                        "BM_OnGUIPassKeyDown50WithLayout", "BM_PlainOnGUIInvocations/100");
    benchmark::Shutdown();
    return 0;
}
