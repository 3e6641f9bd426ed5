// GraphicRaycaster.Raycast at one point over an overlay canvas of 500
// graphics (a 25 x 20 grid over the 320 x 480 screen), against a plain loop of
// rectangle-contains tests over the same 500 screen rectangles, and against
// the floor of the per-graphic work the raycast cannot skip: the renderer's
// depth and the rect transform's screen-point test, both engine calls.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "Managed/Engine/Canvas/RectTransformUtility.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Managed/UI/Graphics/GraphicRaycaster.h"
#include "Managed/UI/Graphics/GraphicRegistry.h"
#include "Runtime/Canvas/Canvas.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"
#include "bench/Support/RatioReporter.h"

namespace
{
using DerozEngine::Vector2;
using DerozEngine::EventSystems::PointerEventData;
using DerozEngine::EventSystems::RaycastResult;
using DerozEngine::UI::GraphicRaycaster;
using ResultList = System::Collections::Generic::List<RaycastResult>;

constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr float kCellWidth = 320.0f / kColumns;
constexpr float kCellHeight = 480.0f / kRows;
const Vector2 kPoint{161.0f, 241.0f};

struct ScreenRect
{
    float left, bottom, right, top;
};

// The UI scene of the graphic tests, kept for the whole run.
class RaycastScene final : public UIGraphicSceneTest
{
public:
    void TestBody() override {}

    void Build()
    {
        SetUp();
        ::UI::Canvas& canvas = MakeCanvas("canvas", 0);
        raycaster = Add<GraphicRaycaster>(canvas.GetGameObject());
        for (int row = 0; row < kRows; ++row)
        {
            for (int column = 0; column < kColumns; ++column)
            {
                const ScreenRect rect{column * kCellWidth, row * kCellHeight, (column + 1) * kCellWidth,
                                      (row + 1) * kCellHeight};
                MakeGraphic("cell", canvas.GetGameObject(), 'c', rect.left, rect.bottom, rect.right, rect.top);
                rects.push_back(rect);
            }
        }
        Refresh(canvas);
        canvasWrapper = raycaster->get_canvas();
        pointer = PointerEventData::New(nullptr);
        pointer->set_position(kPoint);
        results = ManagedNew<ResultList>();
        results->Construct();
        s_Pointer = pointer;
        s_Results = results;
        // One graphic holds the point, or the benchmark measures nothing.
        raycaster->Raycast(pointer, results);
        if (results->get_Count() != 1)
        {
            std::fprintf(stderr, "the point hit %d graphics\n", results->get_Count());
            std::abort();
        }
    }

    GraphicRaycaster* raycaster = nullptr;
    DerozEngine::Canvas* canvasWrapper = nullptr;
    PointerEventData* pointer = nullptr;
    ResultList* results = nullptr;
    std::vector<ScreenRect> rects;
    // Reachable for the collector: static storage is scanned.
    static inline PointerEventData* s_Pointer = nullptr;
    static inline ResultList* s_Results = nullptr;
};

RaycastScene& GetScene()
{
    static RaycastScene* const scene = []
    {
        RaycastScene* const built = new RaycastScene();
        built->Build();
        return built;
    }();
    return *scene;
}

void BM_GraphicRaycasterRaycast(benchmark::State& state)
{
    RaycastScene& scene = GetScene();
    for (auto _ : state)
    {
        scene.results->Clear();
        scene.raycaster->Raycast(scene.pointer, scene.results);
        benchmark::DoNotOptimize(scene.results->get_Count());
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_GraphicRaycasterRaycast);

// Peer: the same rectangles, each tested for the point.
void BM_PlainRectContainsLoop(benchmark::State& state)
{
    const RaycastScene& scene = GetScene();
    for (auto _ : state)
    {
        int hits = 0;
        for (const ScreenRect& rect : scene.rects)
            hits += kPoint.x >= rect.left && kPoint.x <= rect.right && kPoint.y >= rect.bottom && kPoint.y <= rect.top;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_PlainRectContainsLoop);

// Floor: per registered graphic, its depth and the engine's screen-point test.
void BM_DepthAndContainsCallsFloor(benchmark::State& state)
{
    const RaycastScene& scene = GetScene();
    DerozEngine::UI::GraphicRegistry::GraphicSet* const graphics =
        DerozEngine::UI::GraphicRegistry::GetGraphicsForCanvas(scene.canvasWrapper);
    for (auto _ : state)
    {
        int hits = 0;
        for (int32_t index = 0; index < graphics->get_Count(); ++index)
        {
            DerozEngine::UI::Graphic* const graphic = graphics->get_Item(index);
            hits += graphic->get_depth() != -1 && DerozEngine::RectTransformUtility::RectangleContainsScreenPoint(
                                                      graphic->get_rectTransform(), kPoint, nullptr);
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_DepthAndContainsCallsFloor);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("raycast over 500 graphics: GraphicRaycaster.Raycast vs rect-contains loop",
                        "BM_GraphicRaycasterRaycast", "BM_PlainRectContainsLoop");
    reporter.PrintRatio("floor: depth + engine contains per graphic vs rect-contains loop",
                        "BM_DepthAndContainsCallsFloor", "BM_PlainRectContainsLoop");
    reporter.PrintRatio("GraphicRaycaster.Raycast vs the floor", "BM_GraphicRaycasterRaycast",
                        "BM_DepthAndContainsCallsFloor");
    benchmark::Shutdown();
    return 0;
}
