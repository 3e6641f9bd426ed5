#include "Managed/Engine/Texture.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"
#include "Tests/Runtime/Canvas/GL/CanvasBatchDrawingGLES.h"

namespace
{
constexpr int kScreenSize = 64;

// Canvas vertices are relative to the overlay canvas's centre: the overlay
// projection of a 64 x 64 screen. Graphics draw their texture (the engine's
// white one) tinted by their vertex colour.
constexpr char kGraphicProgramText[] = "#version 300 es\n"
                                       "#ifdef VERTEX\n"
                                       "in vec4 _glesVertex;\n"
                                       "in vec4 _glesColor;\n"
                                       "in vec2 _glesMultiTexCoord0;\n"
                                       "out vec4 color;\n"
                                       "out vec2 uv;\n"
                                       "void main() { color = _glesColor; uv = _glesMultiTexCoord0;\n"
                                       "  gl_Position = vec4(_glesVertex.xy / 32.0, 0.0, 1.0); }\n"
                                       "#endif\n"
                                       "#ifdef FRAGMENT\n"
                                       "precision mediump float;\n"
                                       "uniform sampler2D _MainTex;\n"
                                       "in vec4 color;\n"
                                       "in vec2 uv;\n"
                                       "out vec4 fragColor;\n"
                                       "void main() { fragColor = texture(_MainTex, uv) * color; }\n"
                                       "#endif\n";

void RegisterTextureClasses()
{
    Texture2D::RegisterClassInfo();
    Cubemap::RegisterClassInfo();
    Texture3D::RegisterClassInfo();
}

// The engine's white texture answers the managed call, as in the player.
DerozEngine::Texture2D* EngineWhiteTexture()
{
    return static_cast<DerozEngine::Texture2D*>(GetOrCreateScriptingWrapper(GetWhiteTexture()));
}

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
        InitBuiltinTextures();
        StandInInternalCall("DerozEngine.Texture2D::get_whiteTexture", &EngineWhiteTexture);
    }

    void TearDown() override
    {
        UIGraphicSceneTest::TearDown();
        ResetBuiltinTexturesForTests();
        m_Display.Stop();
    }

    void RegisterTestClasses() override
    {
        UIGraphicSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(Texture::kClassID, &RegisterTextureClasses, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
    }

    OverlayDisplayGLES m_Display;
    SquareScreen m_SquareScreen;
};

// Two overlapping graphics, the later one translucent and on top, rebuilt by
// the canvas update registry and batched by the canvas; both hand the
// engine's white texture.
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
    const ShaderPropertySheet& sheet = *data.subBatches[0].properties;
    const int textureOffset = sheet.FindTextureOffset(FastPropertyName("_MainTex"));
    ASSERT_GE(textureOffset, 0);
    ASSERT_NE(GetWhiteTexture(), nullptr);
    EXPECT_EQ(sheet.GetTextureSlot(textureOffset)->texEnv.textureID, GetWhiteTexture()->GetTextureID());

    m_Display.Draw(data);
    EXPECT_TRUE(MatchesGoldenImage("ui-graphics-overlay", m_Display.Read(), 1));
}
} // namespace
