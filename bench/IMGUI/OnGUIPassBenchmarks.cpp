// One input event through the OnGUI pass of 50 script behaviours (the
// master event made current, the display pushed, each behaviour's clip stack
// and GUI state begun and ended around its OnGUI) against the same 50 OnGUI
// methods invoked in a plain loop. Behaviours with automatic layout get a
// layout event first, two calls each: measured with the plain loop of 100
// invocations too. Each pass has a floor row: the prescribed steps plainly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayoutGroup.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/SystemCollectionsStack.h"
#include "Runtime/Core/Utilities/InitCleanup.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIBindings.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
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
#include "Runtime/Player/Screen/ScreenManager.h"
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

// The floor: the steps the pass must take for one event, each written
// plainly on the engine's data, around the same calls of the plain loop: the
// event made current in the display's state, the display pushed, and per
// behaviour the clip stack and the GUI state begun and ended around the
// managed begin (skin mode and owner kept, default skin made current, the
// owner's layout cache selected and on the layout event its top groups begun
// afresh, changed cleared) and the managed end (the layout run of the layout
// event, the owner's cache selected again, the shared contents reset).
class PassFloor
{
public:
    PassFloor()
        : m_State(*GetGUIState(0)), m_None(DerozEngine::GUIStyle::get_none()),
          m_NoneRecord(*static_cast<const ::GUIStyle*>(m_None->GetNativePointer()))
    {
    }

    // One input event through the participants, layout ones after a layout
    // event of their own, as the dispatcher orders them.
    [[gnu::noinline]] void RunEvent(const Scene& scene, InputEvent& event)
    {
        using DerozEngine::Event;
        Event* const master = Event::s_MasterEvent;
        auto* const record = static_cast<InputEvent*>(master->GetNativePointer());
        record->displayIndex = 0;
        Event::s_Current = master;
        m_State.SetCurrentEvent(record);
        InputEvent& current = m_State.GetCurrentEvent();
        current = event;
        PushGUIDisplay(0);
        m_State.keyboardControl = m_SavedKeyboardControl;
        m_State.pixelsPerPoint = 1.0f;

        bool used = false;
        m_Deferred.clear();
        for (MonoBehaviour* const behaviour : scene.behaviours)
        {
            if ((behaviour->GetTargetDisplayMask() & 1) == 0)
                continue;
            if (behaviour->GetUseGUILayout())
                m_Deferred.push_back(behaviour);
            else if (!used)
                used = CallOnGUI(*behaviour, false);
        }

        m_DepthList.clear();
        if (!m_Deferred.empty())
        {
            const int32_t typeBeforeLayout = current.type;
            current.type = InputEvent::kLayout;
            for (MonoBehaviour* const behaviour : m_Deferred)
            {
                CallOnGUI(*behaviour, true);
                m_DepthList.push_back(DepthNode{m_State.depth, behaviour});
            }
            if (!std::is_sorted(m_DepthList.begin(), m_DepthList.end(), &Shallower))
                std::stable_sort(m_DepthList.begin(), m_DepthList.end(), &Shallower);
            current.type = typeBeforeLayout;
        }
        m_State.mouseUsed = 0;
        if (!used && current.type != InputEvent::kUsed)
        {
            for (const DepthNode& node : m_DepthList)
            {
                used = CallOnGUI(*node.behaviour, true);
                if (used)
                    break;
            }
        }

        m_SavedKeyboardControl = m_State.keyboardControl;
        PopGUIDisplay();
        event.type = current.type;
    }

private:
    struct DepthNode
    {
        int32_t depth;
        MonoBehaviour* behaviour;
    };
    static bool Shallower(const DepthNode& a, const DepthNode& b) { return a.depth < b.depth; }

    // The event's type as the layout's tests read it: they compare it only
    // with Layout and Used, which the display's filter passes as they are and
    // makes of no other type, so the unfiltered type answers them.
    int32_t EventType() const { return m_State.GetCurrentEvent().type; }

    bool CallOnGUI(MonoBehaviour& behaviour, const bool layout)
    {
        const ScriptingObject instance = behaviour.GetInstance();
        const ScriptingMethod onGUI = behaviour.GetFixedMethod(kScriptMessageOnGUI);
        if (instance == nullptr || onGUI.IsNull())
            return false;
        const int32_t instanceID = behaviour.GetInstanceID();
        m_State.clip.Begin(m_State.GetCurrentEvent());
        m_State.BeginOnGUI(behaviour.GetObjectGUIState());
        BeginGUI(instanceID, layout);

        ScriptingInvocationNoArgs call(onGUI);
        call.target = instance;
        call.logException = false;
        ScriptingException exception = nullptr;
        call.Invoke(&exception);

        EndGUI(layout);
        m_State.EndOnGUI();
        m_State.clip.End(m_State.GetCurrentEvent());
        return m_State.GetCurrentEvent().type == InputEvent::kUsed;
    }

    void BeginGUI(const int32_t instanceID, const bool layout)
    {
        using namespace DerozEngine;
        GUIUtility::s_SkinMode = 0;
        GUIUtility::s_OwningInstanceID = instanceID;
        if (m_State.guiDepth <= 0)
            std::abort();
        GUISkin* const skin = static_cast<GUISkin*>(GetGUIDefaultSkin());
        GUI::s_CurrentSkin = skin;
        if (skin != nullptr)
            skin->Activate();
        if (layout)
        {
            GUILayoutUtility::LayoutCache* const cache = SelectIDList(instanceID);
            if (EventType() == InputEvent::kLayout)
            {
                GUILayoutUtility::LayoutCache& current = *GUILayoutUtility::current;
                BeginGroup(*cache->topLevel);
                current.topLevel = cache->topLevel;
                System::Collections::Stack& stack = *current.layoutGroups;
                System::Object** const items = stack._array->Data();
                for (int32_t index = 0; index < stack._size; ++index)
                    items[index] = nullptr;
                items[0] = current.topLevel;
                stack._size = 1;
                stack._version += 2;
                BeginGroup(*cache->windows);
                current.windows = cache->windows;
            }
        }
        m_State.changed = 0;
    }

    void EndGUI(const bool layout)
    {
        using namespace DerozEngine;
        if (layout && EventType() == InputEvent::kLayout)
            Layout();
        SelectIDList(GUIUtility::s_OwningInstanceID);
        System::String* const empty = System::String::Empty();
        GUIContent::s_TempText->m_Text = nullptr;
        GUIContent::s_TempText->m_Tooltip = empty;
        GUIContent::s_TempImage->m_Image = nullptr;
        GUIContent::s_TempImage->m_Tooltip = empty;
        GUIContent::s_TempTextImage->m_Text = nullptr;
        GUIContent::s_TempTextImage->m_Image = nullptr;
    }

    // The owner's cache made current; the owner asked for last or the one
    // after it is found first.
    static DerozEngine::GUILayoutUtility::LayoutCache* SelectIDList(const int32_t instanceID)
    {
        using DerozEngine::GUILayoutUtility;
        GUILayoutUtility::LayoutCacheTable& table = *GUILayoutUtility::s_StoredLayouts;
        const int32_t* const ids = table.m_IDs->Data();
        int32_t index = table.m_LastFound;
        while (ids[index] != instanceID)
            index = index + 1 < table.m_Count ? index + 1 : 0;
        table.m_LastFound = index;
        GUILayoutUtility::LayoutCache* const cache = table.m_Caches->Data()[index];
        GUILayoutUtility::LayoutCache& current = *GUILayoutUtility::current;
        current.topLevel = cache->topLevel;
        current.layoutGroups = cache->layoutGroups;
        current.windows = cache->windows;
        return cache;
    }

    // A group as a new one with the empty style is: no entries, sizes 0, the
    // style's stretch flags and margin.
    void BeginGroup(DerozEngine::GUILayoutGroup& group) const
    {
        if (group.entries->get_Count() != 0)
            std::abort();
        group.isVertical = true;
        group.resetCoords = false;
        group.spacing = 0.0f;
        group.isWindow = false;
        group.windowID = -1;
        group.m_Cursor = 0;
        group.m_StretchableCountX = 100;
        group.m_StretchableCountY = 100;
        group.m_HeightOptionGiven = false;
        group.m_WidthOptionGiven = false;
        group.m_ChildMinWidth = 100.0f;
        group.m_ChildMaxWidth = 100.0f;
        group.m_ChildMinHeight = 100.0f;
        group.m_ChildMaxHeight = 100.0f;
        group.rect = DerozEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
        group.minWidth = 0.0f;
        group.maxWidth = 0.0f;
        group.minHeight = 0.0f;
        group.maxHeight = 0.0f;
        group.stretchWidth = m_NoneRecord.m_FixedWidth == 0.0f && m_NoneRecord.m_StretchWidth ? 1 : 0;
        group.stretchHeight = m_NoneRecord.m_FixedHeight == 0.0f && m_NoneRecord.m_StretchHeight ? 1 : 0;
        group.m_Style = m_None;
        group.m_OwnMargin[0] = m_NoneRecord.m_Margin.m_Left;
        group.m_OwnMargin[1] = m_NoneRecord.m_Margin.m_Right;
        group.m_OwnMargin[2] = m_NoneRecord.m_Margin.m_Top;
        group.m_OwnMargin[3] = m_NoneRecord.m_Margin.m_Bottom;
    }

    // The layout run over a top group and a windows group that recorded
    // nothing: the top group sized by its style's padding and placed within
    // the screen, the windows group's cursor reset.
    void Layout() const
    {
        using DerozEngine::GUILayoutUtility;
        DerozEngine::GUILayoutGroup& top = *GUILayoutUtility::current->topLevel;
        if (top.windowID != -1 || top.entries->get_Count() != 0 ||
            GUILayoutUtility::current->windows->entries->get_Count() != 0)
            std::abort();
        const ScreenManager* const screen = GetScreenManagerPtr();
        const float screenWidth = float(screen != nullptr ? screen->GetWidth() : 0);
        const float screenHeight = float(screen != nullptr ? screen->GetHeight() : 0);
        const float pixelsPerPoint = m_State.pixelsPerPoint;
        const RectOffset& padding = static_cast<const ::GUIStyle*>(top.m_Style->GetNativePointer())->m_Padding;
        top.minWidth = top.maxWidth = float(padding.m_Left + padding.m_Right);
        top.rect.m_XMin = 0.0f;
        top.rect.m_Width = std::min(screenWidth / pixelsPerPoint, top.maxWidth);
        top.minHeight = top.maxHeight = float(padding.m_Top + padding.m_Bottom);
        top.rect.m_YMin = 0.0f;
        top.rect.m_Height = std::min(screenHeight / pixelsPerPoint, top.maxHeight);
        GUILayoutUtility::current->windows->m_Cursor = 0;
    }

    DisplayGUIState& m_State;
    DerozEngine::GUIStyle* const m_None;
    const ::GUIStyle& m_NoneRecord;
    int32_t m_SavedKeyboardControl = 0;
    std::vector<MonoBehaviour*> m_Deferred;
    std::vector<DepthNode> m_DepthList;
};

void RunFloorPasses(benchmark::State& state, const bool useGUILayout)
{
    const Scene& scene = GetScene();
    scene.SetUseGUILayout(useGUILayout);
    // The real pass first: the master event, the shared contents and every
    // owner's layout cache exist from then on.
    InputEvent event(0);
    event.type = InputEvent::kKeyDown;
    GetOnGUIDispatcher()->DoGUIEvent(event, true);
    PassFloor floor;
    for (auto _ : state)
    {
        event.type = InputEvent::kKeyDown;
        floor.RunEvent(scene, event);
        benchmark::DoNotOptimize(event.type);
    }
    benchmark::DoNotOptimize(static_cast<GUIScript*>(scene.instances.back())->m_Calls);
    state.SetItemsProcessed(state.iterations() * kBehaviourCount);
}

void BM_OnGUIPassKeyDown50Floor(benchmark::State& state)
{
    RunFloorPasses(state, false);
}
BENCHMARK(BM_OnGUIPassKeyDown50Floor);

void BM_OnGUIPassKeyDown50WithLayoutFloor(benchmark::State& state)
{
    RunFloorPasses(state, true);
}
BENCHMARK(BM_OnGUIPassKeyDown50WithLayoutFloor);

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
    reporter.PrintRatio("floor: the prescribed key-down pass vs 50 plain invocations", "BM_OnGUIPassKeyDown50Floor",
                        "BM_PlainOnGUIInvocations/50");
    reporter.PrintRatio("key-down through 50 OnGUI behaviours vs its floor", "BM_OnGUIPassKeyDown50",
                        "BM_OnGUIPassKeyDown50Floor");
    reporter.PrintRatio("with automatic layout (layout + key-down) vs 50 plain invocations",
                        "BM_OnGUIPassKeyDown50WithLayout", "BM_PlainOnGUIInvocations/50");
    reporter.PrintRatio("with automatic layout vs 100 plain invocations", "BM_OnGUIPassKeyDown50WithLayout",
                        "BM_PlainOnGUIInvocations/100");
    reporter.PrintRatio("floor: the prescribed pass with automatic layout vs 50 plain invocations",
                        "BM_OnGUIPassKeyDown50WithLayoutFloor", "BM_PlainOnGUIInvocations/50");
    reporter.PrintRatio("with automatic layout vs its floor", "BM_OnGUIPassKeyDown50WithLayout",
                        "BM_OnGUIPassKeyDown50WithLayoutFloor");
    benchmark::Shutdown();
    return 0;
}
