#include "Managed/Engine/GameObject.h"
#include "Managed/Engine/GenericLookups.h"
#include "Managed/Engine/RectTransform.h"
#include "Managed/Engine/Texture.h"
#include "Managed/UI/DefaultControls.h"
#include "Managed/UI/Slider.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Cubemap.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Graphics/Textures/Texture3D.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"
#include "Tests/Runtime/Canvas/GL/CanvasBatchDrawingGLES.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr int kPanelScreenSize = 256;

// Canvas vertices are relative to the overlay canvas's centre: the overlay
// projection of a 256 x 256 screen; images draw the engine's white texture
// tinted by their vertex colour.
constexpr char kPanelProgramText[] = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "in vec4 _glesVertex;\n"
                                     "in vec4 _glesColor;\n"
                                     "in vec2 _glesMultiTexCoord0;\n"
                                     "out vec4 color;\n"
                                     "out vec2 uv;\n"
                                     "void main() { color = _glesColor; uv = _glesMultiTexCoord0;\n"
                                     "  gl_Position = vec4(_glesVertex.xy / 128.0, 0.0, 1.0); }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "precision mediump float;\n"
                                     "uniform sampler2D _MainTex;\n"
                                     "in vec4 color;\n"
                                     "in vec2 uv;\n"
                                     "out vec4 fragColor;\n"
                                     "void main() { fragColor = texture(_MainTex, uv) * color; }\n"
                                     "#endif\n";

void RegisterPanelTextureClasses()
{
    Texture2D::RegisterClassInfo();
    Cubemap::RegisterClassInfo();
    Texture3D::RegisterClassInfo();
}

DerozEngine::Texture2D* PanelWhiteTexture()
{
    return static_cast<DerozEngine::Texture2D*>(GetOrCreateScriptingWrapper(GetWhiteTexture()));
}

class PanelScreen final : public ScreenManager
{
public:
    int GetWidth() const override { return kPanelScreenSize; }
    int GetHeight() const override { return kPanelScreenSize; }
};

class PanelDisplayGLES final : public CanvasBatchDrawingGLES<GfxDeviceGLESTestBase>
{
public:
    void Start()
    {
        SetUp();
        SetMainDisplaySize(kPanelScreenSize, kPanelScreenSize);
        ASSERT_TRUE(CreateDevice());
        SetGfxDevice(device);
    }
    void Stop() { TearDown(); }
    void Draw(const UI::CanvasBatchData& data) { DrawBatches(data, kPanelScreenSize, kPanelProgramText); }
    GoldenImage Read() { return ReadBack(kPanelScreenSize); }

private:
    void TestBody() override {}
};

class UIDefaultControlsGLESTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override
    {
        m_Display.Start();
        if (HasFatalFailure())
            return;
        UIGraphicSceneTest::SetUp();
        SetScreenManager(&m_Screen);
        InitBuiltinTextures();
        StandInInternalCall("DerozEngine.Texture2D::get_whiteTexture", &PanelWhiteTexture);
    }

    void TearDown() override
    {
        for (DerozEngine::GameObject* const root : m_Roots)
            DerozEngine::Object::DestroyImmediate(root);
        UIGraphicSceneTest::TearDown();
        ResetBuiltinTexturesForTests();
        m_Display.Stop();
    }

    void RegisterTestClasses() override
    {
        UIGraphicSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(Texture::kClassID, &RegisterPanelTextureClasses, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
    }

    // The control under the parent with its centre at (x, y) from the
    // parent's lower left corner.
    static void PlaceAt(DerozEngine::GameObject* control, DerozEngine::GameObject* parent, const float x, const float y)
    {
        DerozEngine::UI::DefaultControls::SetParentAndAlign(control, parent);
        auto* const rect = static_cast<DerozEngine::RectTransform*>(control->get_transform());
        rect->set_anchorMin(DerozEngine::Vector2::get_zero());
        rect->set_anchorMax(DerozEngine::Vector2::get_zero());
        rect->set_anchoredPosition(DerozEngine::Vector2(x, y));
    }

    PanelDisplayGLES m_Display;
    PanelScreen m_Screen;
    std::vector<DerozEngine::GameObject*> m_Roots;
};

// A panel holding a button, a toggle, a slider at one half, a scrollbar, an
// input field and a dropdown as the builders make them without sprites
// (plain rectangles) or fonts (no glyphs).
TEST_F(UIDefaultControlsGLESTest, APanelOfDefaultControlsMatchesItsGolden)
{
    using DerozEngine::UI::DefaultControls;
    UI::Canvas& canvas = MakeCanvas("canvas", 0);
    const DefaultControls::Resources none{};
    DerozEngine::GameObject* const panel = DefaultControls::CreatePanel(none);
    m_Roots.push_back(panel);
    DefaultControls::SetParentAndAlign(panel, Wrapper(canvas.GetGameObject()));
    auto* const panelRect = static_cast<DerozEngine::RectTransform*>(panel->get_transform());
    panelRect->set_offsetMin(DerozEngine::Vector2(8.0f, 8.0f));
    panelRect->set_offsetMax(DerozEngine::Vector2(-8.0f, -8.0f));

    PlaceAt(DefaultControls::CreateButton(none), panel, 120, 212);
    PlaceAt(DefaultControls::CreateToggle(none), panel, 120, 176);
    DerozEngine::GameObject* const slider = DefaultControls::CreateSlider(none);
    PlaceAt(slider, panel, 120, 146);
    slider->GetComponent<DerozEngine::UI::Slider>()->set_value(0.5f);
    PlaceAt(DefaultControls::CreateScrollbar(none), panel, 120, 116);
    PlaceAt(DefaultControls::CreateInputField(none), panel, 120, 80);
    PlaceAt(DefaultControls::CreateDropdown(none), panel, 120, 36);

    LogCapture log;
    PerformUpdate();
    PerformUpdate();
    EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].text;

    canvas.UpdateBatches(false);
    canvas.WaitForBatchJobs();
    m_Display.Draw(canvas.GetBatchData());
    EXPECT_TRUE(MatchesGoldenImage("ui-default-controls-panel", m_Display.Read(), 1));
}
} // namespace
