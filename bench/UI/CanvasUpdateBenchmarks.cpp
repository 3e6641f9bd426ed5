// A canvas update of 1,000 images and 200 texts (the fake text generator),
// all marked dirty, against a plain loop that writes the same quads into the
// same canvas renderers through the shared vertex helper and work mesh; and
// a whole canvas frame (graphic rebuilds, then the canvas's batches) where
// nothing changed, against the same plain loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "Managed/Engine/Canvas/CanvasRenderer.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/UI/Graphics/Image.h"
#include "Managed/UI/Graphics/Text.h"
#include "Managed/UI/Graphics/VertexHelper.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Text/Font.h"
#include "Tests/Managed/UI/UIFakeTextGenerator.h"
#include "Tests/Managed/UI/UIImageTestSupport.h"
#include "bench/Support/RatioReporter.h"

namespace
{
using DerozEngine::UIVertex;
using DerozEngine::UI::Graphic;
using DerozEngine::UI::VertexHelper;
using NativeFont = TextRenderingPrivate::Font;

constexpr int kImages = 1000;
constexpr int kTexts = 200;

void RegisterBenchFontClass()
{
    NativeFont::RegisterClassInfo();
}

// The image scene of the UI tests, kept for the whole run.
class CanvasUpdateScene final : public UIImageSceneTest
{
public:
    void TestBody() override {}
    static void Update() { PerformUpdate(); }

    void RegisterTestClasses() override
    {
        UIImageSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(NativeFont::kClassID, &RegisterBenchFontClass, &NativeFont::InitializeClass, nullptr,
                               &NativeFont::CleanupClass);
    }

    void Build()
    {
        SetUp();
        UIFakeTextGenerator::Install();
        NativeFont& font = *Create<NativeFont>(NativeFont::kClassID);
        font.m_FontSize = 16;
        font.m_ConvertCase = NativeFont::kDynamicConvertCase;
        auto* const fontWrapper = static_cast<DerozEngine::Font*>(GetOrCreateScriptingWrapper(&font));
        for (int index = 0; index < kImages; ++index)
        {
            const float x = float(index % 40) * 8.0f;
            const float y = float(index / 40) * 16.0f;
            graphics.push_back(MakeImage("image", CanvasObject(), x, y, x + 8.0f, y + 16.0f));
        }
        for (int index = 0; index < kTexts; ++index)
        {
            const float y = float(index) * 2.0f;
            Deroz::GameObject& gameObject = MakeUI("text", &CanvasObject(), {::UI::CanvasRenderer::kClassID});
            SetRect(gameObject, 0.0f, y, 200.0f, y + 20.0f);
            DerozEngine::UI::Text* const text = Add<DerozEngine::UI::Text>(gameObject);
            text->set_font(fontWrapper);
            text->set_text(System::String::NewUtf8("Score 12345"));
            graphics.push_back(text);
        }
        PerformUpdate();

        // The quads each graphic wrote, for the plain loop.
        VertexHelper* const helper = VertexHelper::New();
        for (Graphic* const graphic : graphics)
        {
            helper->Clear();
            graphic->OnPopulateMesh(helper);
            std::vector<UIVertex> vertices(size_t(helper->get_currentVertCount()));
            for (int32_t vertex = 0; vertex < helper->get_currentVertCount(); ++vertex)
                helper->PopulateUIVertex(vertices[size_t(vertex)], vertex);
            quads.push_back(std::move(vertices));
            renderers.push_back(graphic->get_canvasRenderer());
        }
        helper->Dispose();
        quad = System::ArrayOf<UIVertex>::From(System::Array::New(ManagedClassOf<UIVertex>(), 4));
        s_Quad = quad;
        s_Helper = VertexHelper::New();
    }

    ::UI::Canvas& Canvas() { return *m_Canvas; }

    std::vector<Graphic*> graphics;
    std::vector<DerozEngine::CanvasRenderer*> renderers;
    std::vector<std::vector<UIVertex>> quads;
    System::ArrayOf<UIVertex>* quad = nullptr;
    // Reachable for the collector: static storage is scanned; the graphics
    // are held by their engine objects.
    static inline System::ArrayOf<UIVertex>* s_Quad = nullptr;
    static inline VertexHelper* s_Helper = nullptr;
};

CanvasUpdateScene& GetScene()
{
    static CanvasUpdateScene* const scene = []
    {
        CanvasUpdateScene* const built = new CanvasUpdateScene();
        built->Build();
        return built;
    }();
    return *scene;
}

void BM_CanvasUpdateOfDirtyImagesAndTexts(benchmark::State& state)
{
    CanvasUpdateScene& scene = GetScene();
    for (auto _ : state)
    {
        for (Graphic* const graphic : scene.graphics)
            graphic->SetVerticesDirty();
        CanvasUpdateScene::Update();
    }
    state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
}
BENCHMARK(BM_CanvasUpdateOfDirtyImagesAndTexts)->Unit(benchmark::kMillisecond);

// A frame of the same canvas where no graphic changed: the rebuild pass and
// the canvas's batch update (with its job wait) find nothing to do.
void BM_CanvasFrameNothingChanged(benchmark::State& state)
{
    CanvasUpdateScene& scene = GetScene();
    scene.Canvas().UpdateBatches(false);
    scene.Canvas().WaitForBatchJobs();
    for (auto _ : state)
    {
        CanvasUpdateScene::Update();
        scene.Canvas().UpdateBatches(false);
        scene.Canvas().WaitForBatchJobs();
    }
    state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
}
BENCHMARK(BM_CanvasFrameNothingChanged)->Unit(benchmark::kMicrosecond);

// Peer: the same quads written into the same renderers.
void BM_PlainQuadWritesIntoTheRenderers(benchmark::State& state)
{
    CanvasUpdateScene& scene = GetScene();
    VertexHelper* const helper = CanvasUpdateScene::s_Helper;
    DerozEngine::Mesh* const mesh = Graphic::get_workerMesh();
    UIVertex* const corners = scene.quad->Data();
    for (auto _ : state)
    {
        for (size_t index = 0; index < scene.renderers.size(); ++index)
        {
            helper->Clear();
            const std::vector<UIVertex>& vertices = scene.quads[index];
            for (size_t vertex = 0; vertex + 3 < vertices.size(); vertex += 4)
            {
                for (size_t corner = 0; corner < 4; ++corner)
                    corners[corner] = vertices[vertex + corner];
                helper->AddUIVertexQuad(scene.quad);
            }
            helper->FillMesh(mesh);
            scene.renderers[index]->SetMesh(mesh);
        }
    }
    state.SetItemsProcessed(state.iterations() * (kImages + kTexts));
}
BENCHMARK(BM_PlainQuadWritesIntoTheRenderers)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("canvas update of 1,000 dirty images and 200 dirty texts vs plain quad writes",
                        "BM_CanvasUpdateOfDirtyImagesAndTexts", "BM_PlainQuadWritesIntoTheRenderers");
    reporter.PrintRatio("canvas frame of the same 1,200 graphics where nothing changed vs plain quad writes",
                        "BM_CanvasFrameNothingChanged", "BM_PlainQuadWritesIntoTheRenderers");
    benchmark::Shutdown();
    return 0;
}
