#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"
#include "Tests/Runtime/Canvas/GL/CanvasBatchDrawingGLES.h"

namespace
{
constexpr int kScreenSize = 64;

// Canvas vertices are relative to the overlay canvas's centre: the overlay
// projection of a 64 x 64 screen. The white texture is not built, so the
// graphics draw their vertex colours.
constexpr char kGraphicProgramText[] = "#version 300 es\n"
                                       "#ifdef VERTEX\n"
                                       "in vec4 _glesVertex;\n"
                                       "in vec4 _glesColor;\n"
                                       "out vec4 color;\n"
                                       "void main() { color = _glesColor;\n"
                                       "  gl_Position = vec4(_glesVertex.xy / 32.0, 0.0, 1.0); }\n"
                                       "#endif\n"
                                       "#ifdef FRAGMENT\n"
                                       "precision mediump float;\n"
                                       "in vec4 color;\n"
                                       "out vec4 fragColor;\n"
                                       "void main() { fragColor = color; }\n"
                                       "#endif\n";

class SquareScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return kScreenSize; }
    int GetHeight() const override { return kScreenSize; }
};

// The GL device over Mesa's display, kept beside the managed scene.
class OverlayDisplayGLES final : public CanvasBatchDrawingGLES<GfxDeviceGLESTestBase>
{
public:
    void Start()
    {
        SetUp();
        SetMainDisplaySize(kScreenSize, kScreenSize);
        ASSERT_TRUE(CreateDevice());
        // The canvas's batch chain fills the main device's buffers.
        SetGfxDevice(device);
    }
    void Stop() { TearDown(); }
    void Draw(const UI::CanvasBatchData& data) { DrawBatches(data, kScreenSize, kGraphicProgramText); }
    GoldenImage Read() { return ReadBack(kScreenSize); }

private:
    void TestBody() override {}
};

// The managed UI scene on a 64 x 64 screen whose canvases draw on the GL
// device. The device outlives the scene: canvases free their batch buffers on it.
class UIGraphicGLESTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override
    {
        m_Display.Start();
        if (HasFatalFailure())
            return;
        UIGraphicSceneTest::SetUp();
        SetScreenManager(&m_SquareScreen);
    }

    void TearDown() override
    {
        UIGraphicSceneTest::TearDown();
        m_Display.Stop();
    }

    OverlayDisplayGLES m_Display;
    SquareScreen m_SquareScreen;
};

// Two overlapping graphics, the later one translucent and on top, rebuilt by
// the canvas update registry and batched by the canvas.
TEST_F(UIGraphicGLESTest, OverlappingGraphicsOnAnOverlayCanvasMatchTheirGolden)
{
    UI::Canvas& canvas = MakeCanvas("canvas", 0);
    Deroz::GameObject& canvasObject = canvas.GetGameObject();
    MakeGraphic("lower", canvasObject, 'l', 4, 20, 36, 60)->set_color(DerozEngine::Color{0.85f, 0.15f, 0.15f, 1.0f});
    MakeGraphic("upper", canvasObject, 'u', 24, 8, 60, 44)->set_color(DerozEngine::Color{0.15f, 0.35f, 0.9f, 0.6f});
    PerformUpdate();

    canvas.UpdateBatches(false);
    canvas.WaitForBatchJobs();
    const UI::CanvasBatchData& data = canvas.GetBatchData();
    ASSERT_EQ(1, data.GetBatchCount());

    m_Display.Draw(data);
    EXPECT_TRUE(MatchesGoldenImage("ui-graphics-overlay", m_Display.Read(), 1));
}
} // namespace
