// A panel of 200 controls (20 rows of five labels and five buttons) drawn by
// OnGUI code through automatic layout, a layout event and a repaint, against
// the same controls at fixed rectangles through the positioned GUI controls,
// a repaint only. Both measure and draw in a fixed-metric font on a
// recording device; the begin and end of the OnGUI call are the engine's.
#include <benchmark/benchmark.h>

#include <string>

#include "Managed/Engine/Core/DerozEngineImage.h"
#include "Managed/Engine/Math/RectOffset.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Platform/ManagedRuntime/ManagedTypeOf.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/IMGUI/ControlIDList.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Objects/Registration/RegisterAllClasses.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Support/RecordingGfxDevice.h"
#include "bench/Support/BenchGUIText.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kRows = 20;
constexpr int kPerKind = 5;
constexpr int kControls = kRows * kPerKind * 2;

struct Panel
{
    RecordingGfxDevice device;
    TextRenderingPrivate::Font* font = nullptr;
    DerozEngine::GUISkin* skin = nullptr;
    // Managed references live where the collector looks: static storage.
    System::ArrayOf<System::String*>* texts = nullptr;
    ControlIDList list;

    Panel()
    {
        device.knobs.recordsCalls = false;
        SetGfxDevice(&device);
        ScriptingInitializeRuntime();
        RegisterDerozEngineImage();
        font = StartBenchGUIText();
        RegisterAllInternalCalls();
        DerozEngine::Event::Internal_MakeMasterEventCurrent(0);

        skin = ManagedNew<DerozEngine::GUISkin>();
        skin->m_Settings = DerozEngine::GUISettings::New();
        skin->m_Label = Style(RectOffset{0, 0, 0, 0}, RectOffset{2, 2, 1, 1});
        skin->m_Button = Style(RectOffset{4, 4, 2, 2}, RectOffset{6, 6, 3, 3});
        texts = System::ArrayOf<System::String*>::From(
            System::Array::New(ManagedClassOf<System::String*>(), static_cast<uintptr_t>(kControls)));
        for (int index = 0; index < kControls; ++index)
            texts->Data()[index] = System::String::NewUtf8(("Item " + std::to_string(index)).c_str());
    }

    DerozEngine::GUIStyle* Style(const RectOffset margin, const RectOffset padding) const
    {
        DerozEngine::GUIStyle* const style = DerozEngine::GUIStyle::New();
        ::GUIStyle& record = *static_cast<::GUIStyle*>(style->GetNativePointer());
        record.m_Font.m_InstanceID = font->GetInstanceID();
        record.m_Margin = margin;
        record.m_Padding = padding;
        record.m_WordWrap = false;
        return style;
    }

    // One OnGUI call of a behaviour for an event of the type.
    template <class Body>
    void Call(const int32_t type, const bool layout, Body body)
    {
        DisplayGUIState& state = *GetGUIState(0);
        InputEvent& event = state.GetCurrentEvent();
        event.type = type;
        state.clip.Begin(event);
        state.BeginOnGUI(list);
        DerozEngine::GUIUtility::BeginGUI(0, 1, layout ? 1 : 0);
        DerozEngine::GUI::s_CurrentSkin = skin;
        body();
        DerozEngine::GUIUtility::EndGUI(layout ? 1 : 0);
        state.EndOnGUI();
        state.clip.End(event);
    }
};

// The frame's fixed point where the finalizers of dead managed objects run
// (the layout groups' margins own native records).
void EndFrame()
{
    ManagedRunPendingFinalizers();
}

Panel& GetPanel()
{
    static Panel panel;
    return panel;
}

void LayoutPanel(const Panel& panel)
{
    using DerozEngine::GUILayout;
    GUILayout::BeginArea(DerozEngine::Rect(0, 0, 1200, 800));
    int text = 0;
    for (int row = 0; row < kRows; ++row)
    {
        GUILayout::BeginHorizontal();
        for (int column = 0; column < kPerKind; ++column)
        {
            GUILayout::Label(panel.texts->Data()[text++]);
            benchmark::DoNotOptimize(GUILayout::Button(panel.texts->Data()[text++]));
        }
        GUILayout::EndHorizontal();
    }
    GUILayout::EndArea();
}

void FixedPanel(const Panel& panel)
{
    using DerozEngine::GUI;
    using DerozEngine::Rect;
    int text = 0;
    for (int row = 0; row < kRows; ++row)
    {
        const float y = float(row) * 22.0f;
        for (int column = 0; column < kPerKind; ++column)
        {
            const float x = float(column) * 150.0f;
            GUI::Label(Rect(x, y, 70.0f, 12.0f), panel.texts->Data()[text++]);
            benchmark::DoNotOptimize(GUI::Button(Rect(x + 74.0f, y + 2.0f, 70.0f, 18.0f), panel.texts->Data()[text++]));
        }
    }
}

void BM_GUILayoutPanel200LayoutAndRepaint(benchmark::State& state)
{
    Panel& panel = GetPanel();
    for (auto _ : state)
    {
        panel.Call(InputEvent::kLayout, true, [&panel] { LayoutPanel(panel); });
        panel.Call(InputEvent::kRepaint, true, [&panel] { LayoutPanel(panel); });
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_GUILayoutPanel200LayoutAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_GUIFixedRectPanel200Repaint(benchmark::State& state)
{
    Panel& panel = GetPanel();
    for (auto _ : state)
    {
        panel.Call(InputEvent::kRepaint, false, [&panel] { FixedPanel(panel); });
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_GUIFixedRectPanel200Repaint)->Unit(benchmark::kMicrosecond);
// The floor of the layout panel: what its two OnGUI calls cannot skip. The
// layout event calls every positioned control and measures its content in
// its style (as its rectangle request does); the repaint draws them.
void BM_GUIFixedRectPanel200RepaintAndMeasure(benchmark::State& state)
{
    Panel& panel = GetPanel();
    DerozEngine::GUIStyle* const label = panel.skin->m_Label;
    DerozEngine::GUIStyle* const button = panel.skin->m_Button;
    for (auto _ : state)
    {
        panel.Call(
            InputEvent::kLayout, false,
            [&]
            {
                for (int text = 0; text < kControls; text += 2)
                {
                    benchmark::DoNotOptimize(label->CalcSizeWithConstraints(
                        DerozEngine::GUIContent::Temp(panel.texts->Data()[text]), DerozEngine::Vector2(0, 0)));
                    benchmark::DoNotOptimize(button->CalcSizeWithConstraints(
                        DerozEngine::GUIContent::Temp(panel.texts->Data()[text + 1]), DerozEngine::Vector2(0, 0)));
                }
            });
        panel.Call(InputEvent::kRepaint, false, [&panel] { FixedPanel(panel); });
        EndFrame();
    }
    state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_GUIFixedRectPanel200RepaintAndMeasure)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("a 200-control layout panel (layout + repaint) vs the same controls at fixed rects",
                        "BM_GUILayoutPanel200LayoutAndRepaint", "BM_GUIFixedRectPanel200Repaint");
    reporter.PrintRatio(
        "floor: the fixed-rect controls in a layout event with their measuring, and a repaint, vs the repaint",
        "BM_GUIFixedRectPanel200RepaintAndMeasure", "BM_GUIFixedRectPanel200Repaint");
    reporter.PrintRatio("the layout panel vs its floor", "BM_GUILayoutPanel200LayoutAndRepaint",
                        "BM_GUIFixedRectPanel200RepaintAndMeasure");
    benchmark::Shutdown();
    return 0;
}
