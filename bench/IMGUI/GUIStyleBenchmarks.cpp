// Measuring 1,000 labels (GUIStyle CalcSize on padded label styles whose text
// layouts are cached) against asking the text module for the same cached
// layouts directly and reading their extents.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Support/RecordingGfxDevice.h"
#include "bench/Support/BenchGUIText.h"
#include "bench/Support/RatioReporter.h"

namespace
{
constexpr int kLabels = 1000;

// Both benchmarks share one instance, so they measure the same strings with the same font and
// style. The device comes first because members are destroyed in reverse order: it outlives the
// members declared after it.
struct LabelModel
{
    RecordingGfxDevice device;
    TextRenderingPrivate::Font* font = nullptr;
    GUIStyle style;
    std::vector<std::unique_ptr<UTF16String>> texts;

    LabelModel()
    {
        device.knobs.recordsCalls = false;
        SetGfxDevice(&device);
        font = StartBenchGUIText();
        // The style names its font by instance ID, so the font has to be started before this line.
        style.m_Font.m_InstanceID = font->GetInstanceID();
        // The left and right 3 make up the 6.0f that the direct benchmark adds to each width;
        // change the two together.
        style.m_Padding = RectOffset{3, 3, 2, 2};
        for (int index = 0; index < kLabels; ++index)
            texts.emplace_back(std::make_unique<UTF16String>(("Label " + std::to_string(index)).c_str()));
    }

    // Refills and returns one static object, so a result holds only until the next call: after
    // Content(0) and then Content(1), both references read "Label 1". The index is unchecked and
    // must stay below kLabels.
    GUIContentData& Content(const int index)
    {
        static GUIContentData content;
        content.text.data = texts[size_t(index)]->data;
        content.text.length = texts[size_t(index)]->length;
        return content;
    }
};

LabelModel& Model()
{
    // Built on the first call, which each benchmark makes ahead of its timed loop, so setup isn't
    // timed.
    static LabelModel model;
    return model;
}

void BM_GUIStyleCalcSize1000Labels(benchmark::State& state)
{
    LabelModel& model = Model();
    float width = 0.0f;
    for (auto _ : state)
    {
        for (int index = 0; index < kLabels; ++index)
            width += CalcGUIStyleSize(model.style, model.Content(index), Vector2f(0.0f, 0.0f)).x;
        benchmark::DoNotOptimize(width);
    }
    if (width <= 0.0f)
        state.SkipWithError("the labels measured nothing");
    // Counts labels, not passes: 10 iterations report 10,000 items.
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_GUIStyleCalcSize1000Labels)->Unit(benchmark::kMicrosecond);

// The same cached layouts asked for with the settings a label style gives.
void BM_CachedTextLayout1000Labels(benchmark::State& state)
{
    LabelModel& model = Model();
    TextRendering::ITextRendering* const text = GetITextRendering();
    // Filled once outside the timed loop, since only the text differs between labels.
    TextRendering::CachedTextMeshSettings settings;
    settings.pixelCorrect = true;
    settings.color = GetGUIStyleMeasureColor(model.style);
    settings.tabSize = 16.0f;
    settings.lineSpacing = 1.0f;
    float width = 0.0f;
    for (auto _ : state)
    {
        for (int index = 0; index < kLabels; ++index)
        {
            const TextRendering::CachedTextMesh* const layout =
                text->GetCachedTextMesh(*model.texts[size_t(index)], model.font, settings);
            // The extents exclude the style's padding, so it is added here: an extent of 40 counts
            // as 46.
            width += layout->extents.width + 6.0f;
        }
        benchmark::DoNotOptimize(width);
    }
    state.SetItemsProcessed(state.iterations() * kLabels);
}
BENCHMARK(BM_CachedTextLayout1000Labels)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Runs after the benchmarks because it needs their results, and the two names must match the
    // registered functions.
    reporter.PrintRatio("CalcSize of 1,000 labels vs the text module's cached layouts called directly",
                        "BM_GUIStyleCalcSize1000Labels", "BM_CachedTextLayout1000Labels");
    benchmark::Shutdown();
    return 0;
}
