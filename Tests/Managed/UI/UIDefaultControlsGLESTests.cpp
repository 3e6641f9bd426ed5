/*
 * Draws a panel of default controls on a 256 x 256 GL display and compares the pixels with a
 * golden image. The fixture starts the display before the managed scene and stops it after the
 * scene is gone, since canvas batches live on that device. The test builds the panel, lets the
 * updates lay it out, waits for the canvas's batch jobs and then draws and reads back the result.
 */
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/Engine/Objects/GenericLookups.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/Controls/DefaultControls.h"
#include "Managed/UI/Controls/Slider.h"
#include "Runtime/Canvas/Canvas.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"
#include "Tests/Managed/UI/UIOverlayDisplayGLES.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr int kPanelScreenSize = 256;

class UIDefaultControlsGLESTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override
    {
        m_Display.Start();
        // A fatal assertion inside Start returns from Start alone, so the failure has to be
        // checked here before a scene is built on the display.
        if (HasFatalFailure())
            return;
        UIGraphicSceneTest::SetUp();
        // Set after the base SetUp, so the square screen is the one in force when the test makes
        // its canvas.
        SetScreenManager(&m_Screen);
        InitBuiltinTextures();
        StandInInternalCall("DerozEngine.Texture2D::get_whiteTexture", &UIOverlayEngineWhiteTexture);
    }

    void TearDown() override
    {
        // The builders' objects are destroyed while the scene still exists. Listing the panel is
        // enough, as the other controls are its children and go with it.
        for (DerozEngine::GameObject* const root : m_Roots)
            DerozEngine::Object::DestroyImmediate(root);
        UIGraphicSceneTest::TearDown();
        ResetBuiltinTexturesForTests();
        m_Display.Stop();
    }

    void RegisterTestClasses() override
    {
        UIGraphicSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(Texture::kClassID, &RegisterUIOverlayTextureClasses, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
    }

    // The control under the parent with its centre at (x, y) from the
    // parent's lower left corner.
    static void PlaceAt(DerozEngine::GameObject* control, DerozEngine::GameObject* parent, const float x, const float y)
    {
        DerozEngine::UI::DefaultControls::SetParentAndAlign(control, parent);
        auto* const rect = static_cast<DerozEngine::RectTransform*>(control->get_transform());
        // Both anchors sit on the parent's lower left corner, so the anchored position counts from
        // there and the control keeps the size its builder gave it. The parent has to be set
        // first, because the position is relative to it.
        rect->set_anchorMin(DerozEngine::Vector2::get_zero());
        rect->set_anchorMax(DerozEngine::Vector2::get_zero());
        rect->set_anchoredPosition(DerozEngine::Vector2(x, y));
    }

    UIOverlayDisplayGLES m_Display{kPanelScreenSize};
    UISquareScreen m_Screen{kPanelScreenSize};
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
    // Insets of 8 on each side leave 240 x 240 of the 256 pixel screen, so x = 120 below is the
    // panel's middle and the button's (120, 212) is (128, 220) on the screen.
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

    // Capturing starts after the controls are built, so the check covers what the two updates log.
    // The message reads the first entry only when the expectation fails, and then there is one.
    LogCapture log;
    PerformUpdate();
    PerformUpdate();
    EXPECT_TRUE(log.Entries().empty()) << log.Entries()[0].text;

    canvas.UpdateBatches(false);
    // The jobs fill the batch data, so they must finish before it is read for drawing.
    canvas.WaitForBatchJobs();
    m_Display.Draw(canvas.GetBatchData());
    EXPECT_TRUE(MatchesGoldenImage("ui-default-controls-panel", m_Display.Read(), 1));
}
} // namespace
