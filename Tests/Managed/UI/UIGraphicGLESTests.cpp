/*
 * Draws managed UI graphics and controls through the canvas batcher onto a 64 x 64 GL display and
 * compares the pixels with golden images. Both tests follow the same path: build objects, run an
 * update so that they rebuild, have the canvas batch them, wait for its jobs, then draw and read
 * back. The first test also looks inside the batch to check its texture, and the second sets out
 * controls in three states side by side.
 */
#include "Managed/Engine/Canvas/RectTransform.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/UI/Controls/Button.h"
#include "Managed/UI/Controls/Slider.h"
#include "Managed/UI/Controls/Toggle.h"
#include "Managed/UI/EventSystem/EventSystem.h"
#include "Managed/UI/EventSystem/PointerEventData.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Graphics/Shaders/ShaderPropertySheet.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/Objects/Scripting/ScriptingWrapper.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Tests/Managed/UI/UIGraphicTestSupport.h"
#include "Tests/Managed/UI/UIOverlayDisplayGLES.h"

namespace
{
constexpr int kScreenSize = 64;

// The managed UI scene on a 64 x 64 screen whose canvases draw on the GL
// device. The device outlives the scene: canvases free their batch buffers on it.
class UIGraphicGLESTest : public UIGraphicSceneTest
{
protected:
    void SetUp() override
    {
        m_Display.Start();
        // A fatal assertion in Start ends that function and not this one, so SetUp stops here
        // itself when there is no display to draw on.
        if (HasFatalFailure())
            return;
        UIGraphicSceneTest::SetUp();
        // Follows the base SetUp so that the 64 pixel screen is the one in force when canvases are
        // made.
        SetScreenManager(&m_SquareScreen);
        InitBuiltinTextures();
        StandInInternalCall("DerozEngine.Texture2D::get_whiteTexture", &UIOverlayEngineWhiteTexture);
    }

    void TearDown() override
    {
        UIGraphicSceneTest::TearDown();
        // The built-in textures go after the scene that uses them and before the display is
        // stopped.
        ResetBuiltinTexturesForTests();
        m_Display.Stop();
    }

    void RegisterTestClasses() override
    {
        UIGraphicSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(Texture::kClassID, &RegisterUIOverlayTextureClasses, &Texture::InitializeClass, nullptr,
                               &Texture::CleanupClass);
    }

    UIOverlayDisplayGLES m_Display{kScreenSize};
    UISquareScreen m_SquareScreen{kScreenSize};
};

// Two overlapping graphics, the later one translucent and on top, rebuilt by
// the canvas update registry and batched by the canvas; both hand the
// engine's white texture.
TEST_F(UIGraphicGLESTest, OverlappingGraphicsOnAnOverlayCanvasMatchTheirGolden)
{
    UI::Canvas& canvas = MakeCanvas("canvas", 0);
    Deroz::GameObject& canvasObject = canvas.GetGameObject();
    // The graphics overlap from x 24 to 36 and y 20 to 44. That region shows whether the later
    // sibling is drawn on top and how its 0.6 alpha blends.
    MakeGraphic("lower", canvasObject, 'l', 4, 20, 36, 60)->set_color(DerozEngine::Color{0.85f, 0.15f, 0.15f, 1.0f});
    MakeGraphic("upper", canvasObject, 'u', 24, 8, 60, 44)->set_color(DerozEngine::Color{0.15f, 0.35f, 0.9f, 0.6f});
    PerformUpdate();

    canvas.UpdateBatches(false);
    // The batch data is written by jobs, so it must not be read before they finish.
    canvas.WaitForBatchJobs();
    const UI::CanvasBatchData& data = canvas.GetBatchData();
    // Both graphics share a texture and should merge into one batch. The check is fatal because
    // the code below indexes the first batch.
    ASSERT_EQ(1, data.GetBatchCount());
    const ShaderPropertySheet& sheet = *data.subBatches[0].properties;
    const int textureOffset = sheet.FindTextureOffset(FastPropertyName("_MainTex"));
    // Fatal as well: a negative offset means the property wasn't found and can't be used to look
    // up a slot.
    ASSERT_GE(textureOffset, 0);
    ASSERT_NE(GetWhiteTexture(), nullptr);
    EXPECT_EQ(sheet.GetTextureSlot(textureOffset)->texEnv.textureID, GetWhiteTexture()->GetTextureID());

    m_Display.Draw(data);
    EXPECT_TRUE(MatchesGoldenImage("ui-graphics-overlay", m_Display.Read(), 1));
}

// A button, a toggle (on) and a slider (at one half) per column: normal,
// highlighted (a pointer over it) and disabled. The controls tint their
// backgrounds at once (fade 0).
TEST_F(UIGraphicGLESTest, ButtonToggleAndSliderLooksMatchTheirGolden)
{
    using namespace DerozEngine::UI;
    // Fills its parent, widened and heightened by the deltas.
    const auto StretchOverParent = [](Deroz::GameObject& gameObject, const float widthDelta, const float heightDelta)
    {
        ::UI::RectTransform& rect = *CastToRectTransform(&TransformOf(gameObject));
        rect.SetAnchorMin(Vector2f(0.0f, 0.0f));
        rect.SetAnchorMax(Vector2f(1.0f, 1.0f));
        rect.SetSizeDelta(Vector2f(widthDelta, heightDelta));
        rect.SetAnchoredPosition(Vector2f(0.0f, 0.0f));
        // Called last, so the rect is computed once from all four new values.
        rect.UpdateRectAndNotify();
    };
    UI::Canvas& canvas = MakeCanvas("canvas", 0);
    Deroz::GameObject& canvasObject = canvas.GetGameObject();
    Deroz::GameObject& systemObject = Make("event system");
    // The pointer event made for the highlighted column is constructed with this event system.
    DerozEngine::EventSystems::EventSystem* const eventSystem =
        Add<DerozEngine::EventSystems::EventSystem>(systemObject);

    ColorBlock colors = ColorBlock::get_defaultColorBlock();
    colors.m_NormalColor = DerozEngine::Color{0.8f, 0.8f, 0.8f, 1.0f};
    colors.m_HighlightedColor = DerozEngine::Color{1.0f, 0.8f, 0.25f, 1.0f};
    colors.m_DisabledColor = DerozEngine::Color{0.35f, 0.35f, 0.35f, 1.0f};
    // With no fade the tint is complete as soon as the state changes, so a single update is enough
    // for the picture.
    colors.m_FadeDuration = 0.0f;

    for (int column = 0; column < 3; ++column)
    {
        // Columns start at x = 2, 23 and 44. The widest parts end 17 further on, at 61 in the last
        // column, which stays inside the 64 pixel screen.
        const float x = 2.0f + 21.0f * static_cast<float>(column);
        Selectable* controls[3];

        controls[0] = Add<Button>(NativeObject(MakeGraphic("button", canvasObject, 'b', x + 1, 48, x + 17, 58)));

        Deroz::GameObject& toggleObject = NativeObject(MakeGraphic("toggle", canvasObject, 't', x + 3, 27, x + 15, 39));
        // The coordinates are relative to the toggle: 3 to 9 within its 12 pixels centres a 6 x 6
        // check.
        UITestGraphic* const check = MakeGraphic("check", toggleObject, 'c', 3, 3, 9, 9);
        check->set_color(DerozEngine::Color{0.1f, 0.1f, 0.1f, 1.0f});
        Toggle* const toggle = Add<Toggle>(toggleObject);
        // The transition and the check are set before the toggle is switched on, so set_isOn
        // already has a graphic to show and nothing to fade.
        toggle->toggleTransition = Toggle::ToggleTransition::None;
        toggle->graphic = check;
        toggle->set_isOn(true);
        controls[1] = toggle;

        Deroz::GameObject& sliderObject = NativeObject(MakeGraphic("slider", canvasObject, 's', x + 1, 11, x + 17, 15));
        // The area between slider and fill gives the fill a parent of its own to be measured
        // against; the handle gets one in the same way.
        Deroz::GameObject& fillArea = MakeUI("fill area", &sliderObject, {});
        StretchOverParent(fillArea, 0, 0);
        UITestGraphic* const fill = MakeGraphic("fill", fillArea, 'f', 0, 0, 1, 1);
        StretchOverParent(NativeObject(fill), 0, 0);
        fill->set_color(DerozEngine::Color{0.2f, 0.5f, 0.9f, 1.0f});
        Deroz::GameObject& handleArea = MakeUI("handle area", &sliderObject, {});
        StretchOverParent(handleArea, 0, 0);
        UITestGraphic* const handle = MakeGraphic("handle", handleArea, 'h', 0, 0, 1, 1);
        // Over the 16 x 4 slider these deltas stretch the handle to 20 x 10 until the slider takes
        // it over, so it stands out above and below the bar.
        StretchOverParent(NativeObject(handle), 4, 6);
        handle->set_color(DerozEngine::Color{0.95f, 0.95f, 0.95f, 1.0f});
        Slider* const slider = Add<Slider>(sliderObject);
        // The rects are assigned before the value, so that setting one half has a fill and a
        // handle to move.
        slider->set_fillRect(RectWrapper(NativeObject(fill)));
        slider->set_handleRect(RectWrapper(NativeObject(handle)));
        slider->set_value(0.5f);
        controls[2] = slider;

        for (Selectable* const control : controls)
        {
            // The colours come before the state change, so the highlight and disabled tints are
            // taken from this block. Column 0 gets no state change and shows the normal colour.
            control->set_colors(colors);
            if (column == 1)
                control->OnPointerEnter(DerozEngine::EventSystems::PointerEventData::New(eventSystem));
            else if (column == 2)
                control->set_interactable(false);
        }
    }
    PerformUpdate();

    canvas.UpdateBatches(false);
    canvas.WaitForBatchJobs();
    m_Display.Draw(canvas.GetBatchData());
    EXPECT_TRUE(MatchesGoldenImage("ui-selectable-looks", m_Display.Read(), 1));
}
} // namespace
