// A click delivered by ExecuteEvents to an object of eight click handlers
// (behaviours), against a plain loop that casts each of the eight components
// to the handler interface and calls it, and against the floor of the work
// the delivery cannot skip: the engine's component query into a reused list
// and each behaviour's active-and-enabled test, then the same cast and call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/UI/DerozUIImage.h"
#include "Managed/UI/EventSystem/ExecuteEvents.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/EventSystem/UIBehaviour.h"
#include "Managed/UI/ListPool.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ObjectScriptingBinding.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/BaseObject/EventManager.h"
#include "Runtime/Objects/Behaviours/Behaviour.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Messages/MessageDefinitionList.h"
#include "Runtime/Objects/Names/NamedObject.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "bench/Support/BenchObjectWorld.h"
#include "bench/Support/RatioReporter.h"

namespace
{
using namespace DerozEngine::EventSystems;
using DerozEngine::Component;
namespace UI = DerozEngine::UI;

constexpr int kHandlerCount = 8;

// A handler that does next to nothing, so the time measured is that of reaching it. The count also
// gives the scene a way to check that a click arrived.
class ClickTarget final : public UIBehaviour, public IPointerClickHandler
{
    DEROZ_MANAGED_CLASS()

public:
    void OnPointerClick(PointerEventData*) override { ++m_Clicks; }
    // There is no initialiser: the check in ClickScene expects exactly 1 after the first click, so
    // it relies on a new instance starting at zero.
    int64_t m_Clicks;
};

// Handed to StartBenchObjectWorld as a callback. An engine class that the scene creates has to be
// listed here, or CreateByClassID has nothing to create it from.
void RegisterBenchClasses()
{
    Deroz::GameObject::RegisterClassInfo();
    Transform::RegisterClassInfo();
    MonoBehaviour::RegisterClassInfo();
    NamedObject::RegisterClassInfo();
    TextAsset::RegisterClassInfo();
    MonoScript::RegisterClassInfo();
    MonoManager::RegisterClassInfo();
}

// Builds one game object with eight ClickTarget behaviours and sends it a trial click. The steps
// build on each other: scripting and managed classes first, then the engine's object world, the
// script manager, the game object and its behaviours, and last the wrappers and the event data.
struct ClickScene
{
    DerozEngine::GameObject* target = nullptr;
    PointerEventData* eventData = nullptr;
    // The managed instances in the order their behaviours were appended. The plain loop walks this
    // list, so it needs no component query.
    std::vector<System::Object*> components;

    ClickScene()
    {
        StartBenchScripting();
        RegisterDerozUIImage();
        ManagedImage* const image = ManagedImageCreate("UIEventsBench", "UIEventsBench.dll");
        // The parent and interface are read from their s_Class members here, so the UI image is
        // registered beforehand. The interface has to be declared for the runtime to know this
        // class as a click handler, and the field for it to know the counter.
        RegisterManagedClass<ClickTarget>(image, "Bench", "ClickTarget")
            .Parent(UIBehaviour::s_Class)
            .Interface(IPointerClickHandler::s_Class)
            .Field(DEROZ_FIELD(ClickTarget, m_Clicks));

        StartBenchObjectWorld(&RegisterBenchClasses);
        // The script manager maps engine classes to their wrapper classes.
        MonoManager* const monoManager = static_cast<MonoManager*>(
            Object::CreateByClassID(MonoManager::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        // The last name matches the image created above for ClickTarget.
        monoManager->SetAssemblyNames({"DerozEngine.dll", "DerozEngine.UI.dll", "UIEventsBench.dll"});
        // The manager is put in the context before its own setup and before any behaviour is
        // created.
        SetManagerInContext(kMonoManager, monoManager);
        monoManager->PostLoadSetup(4);

        auto* const gameObject = static_cast<Deroz::GameObject*>(Object::CreateByClassID(
            Deroz::GameObject::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
        gameObject->Reset();
        gameObject->SetName("button");
        gameObject->PostLoadSetup(4);
        gameObject->Activate();
        for (int index = 0; index < kHandlerCount; ++index)
        {
            // The behaviour joins the game object before it gets its script class, and its managed
            // instance is fetched only once the class is set and the setup has run.
            auto* const behaviour = static_cast<MonoBehaviour*>(Object::CreateByClassID(
                MonoBehaviour::kClassID, 0, MemoryLabel::BaseObject, CreationMode::RegisterNow));
            behaviour->Reset();
            gameObject->AppendComponentRaw(behaviour);
            behaviour->SetScriptingClass(ClickTarget::s_Class, nullptr);
            behaviour->PostLoadSetup(4);
            components.push_back(static_cast<System::Object*>(behaviour->GetInstance()));
        }
        target = static_cast<DerozEngine::GameObject*>(GetOrCreateScriptingWrapper(gameObject));
        eventData = PointerEventData::New(nullptr);
        // The objects stay reachable through the scene's wrappers; these two
        // live in the benchmark's static storage, which the collector scans.
        s_Target = target;
        s_EventData = eventData;
        // Every handler must be reached, or the benchmark measures nothing.
        if (!ExecuteEvents::Execute(target, eventData, ExecuteEvents::get_pointerClickHandler()) ||
            static_cast<ClickTarget*>(components[0])->m_Clicks != 1)
        {
            // No benchmark state is at hand in this constructor to report an error through, so the
            // process stops. The test covers the return value of Execute and the first handler's
            // count.
            std::fprintf(stderr, "the click reached no handler\n");
            std::abort();
        }
    }

    static inline DerozEngine::GameObject* s_Target = nullptr;
    static inline PointerEventData* s_EventData = nullptr;
};

const ClickScene& GetClickScene()
{
    // The three benchmarks share this scene, so the click counts keep growing from one to the
    // next. The const covers the scene's own pointers, not the objects behind them, which is why
    // handlers can still be called through it.
    static const ClickScene scene;
    return scene;
}

void BM_ExecuteEventsClick(benchmark::State& state)
{
    const ClickScene& scene = GetClickScene();
    // The handler function is looked up once, outside the timed loop.
    EventFunction<IPointerClickHandler>* const click = ExecuteEvents::get_pointerClickHandler();
    for (auto _ : state)
        benchmark::DoNotOptimize(ExecuteEvents::Execute(scene.target, scene.eventData, click));
    // One Execute reaches all eight handlers, so it counts as eight items. The reported time per
    // iteration is still that of a whole click.
    state.SetItemsProcessed(state.iterations() * kHandlerCount);
}
BENCHMARK(BM_ExecuteEventsClick);

// Peer: the eight components in hand, each cast to the interface and called.
void BM_PlainCastAndVirtualCall(benchmark::State& state)
{
    const ClickScene& scene = GetClickScene();
    for (auto _ : state)
    {
        // The interface is not a base of System::Object, so the cast needs the run-time type. The
        // result is used without a null test because the scene puts nothing but ClickTarget
        // instances in this list.
        for (System::Object* const component : scene.components)
            dynamic_cast<IPointerClickHandler*>(component)->OnPointerClick(scene.eventData);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kHandlerCount);
}
BENCHMARK(BM_PlainCastAndVirtualCall);

// Floor: what delivery must do besides the calls: the engine's component
// query into a reused list and the active-and-enabled test of each behaviour.
void BM_ComponentQueryAndCallsFloor(benchmark::State& state)
{
    const ClickScene& scene = GetClickScene();
    // The list is taken from the pool once and given back after the loop, so the iterations reuse
    // its storage.
    UI::ListPool<Component*>::ListType* const components = UI::ListPool<Component*>::Get();
    for (auto _ : state)
    {
        // The query asks for the base type Component and so returns whatever the object holds. The
        // scene appends only ClickTarget behaviours, and both casts below depend on that: another
        // kind of component on the target would break them.
        scene.target->GetComponents<Component>(components);
        for (int32_t index = 0; index < components->get_Count(); ++index)
        {
            Component* const component = components->get_Item(index);
            if (static_cast<DerozEngine::Behaviour*>(component)->get_isActiveAndEnabled())
                dynamic_cast<IPointerClickHandler*>(component)->OnPointerClick(scene.eventData);
        }
        benchmark::ClobberMemory();
    }
    UI::ListPool<Component*>::Release(components);
    state.SetItemsProcessed(state.iterations() * kHandlerCount);
}
BENCHMARK(BM_ComponentQueryAndCallsFloor);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The three ratios fit together: the first is the product of the other two. If the floor took
    // 5 times as long as the plain loop and Execute twice as long as the floor, the first line
    // would show 10. The last ratio is the one that isolates the cost ExecuteEvents adds itself.
    reporter.PrintRatio("click on 8 handlers: ExecuteEvents.Execute vs cast + virtual call", "BM_ExecuteEventsClick",
                        "BM_PlainCastAndVirtualCall");
    reporter.PrintRatio("floor: component query + tests + calls vs cast + virtual call",
                        "BM_ComponentQueryAndCallsFloor", "BM_PlainCastAndVirtualCall");
    reporter.PrintRatio("ExecuteEvents.Execute vs the floor", "BM_ExecuteEventsClick",
                        "BM_ComponentQueryAndCallsFloor");
    benchmark::Shutdown();
    return 0;
}
