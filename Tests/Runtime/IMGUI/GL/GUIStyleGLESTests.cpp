// Styled GUI drawing on the GL device (Mesa): a label, a button, a pressed
// button and a toggle that is on, drawn by their styles with nine-sliced
// backgrounds made here and the built-in font.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Classes/PlayerHooks.h"
#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Modules/ITextRendering.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleDraw.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// Side in pixels of the player's screen and of the captured image. The lowest control ends at row
// 94 + 24 = 118, so all four fit.
constexpr int kStyleSide = 128;

// Time stands still, so nothing that depends on it can make the picture differ from the golden
// image.
double GUIStyleClock()
{
    return 0.0;
}

int SelectGUIStyleOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

// A 12 x 12 background: a 3 pixel frame around a fill.
Texture2D& MakeFramed(const ColorRGBA32 frame, const ColorRGBA32 fill)
{
    // Registered at once because the styles refer to a texture by its instance ID, not by pointer.
    Texture2D& texture = *static_cast<Texture2D*>(
        Object::CreateByClassID(Texture2D::kClassID, 0, MemoryLabel::Texture, CreationMode::RegisterNow));
    texture.InitTexture(12, 12, TextureFormat::RGBA32, 0, 1, -1);
    std::vector<ColorRGBA32> pixels(144);
    // Columns and rows 0 to 2 and 9 to 11 take the frame, which leaves a 6 x 6 fill in the middle:
    // x = 8 can be fill, x = 9 is frame.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            pixels[size_t(y * 12 + x)] = (x < 3 || y < 3 || x >= 9 || y >= 9) ? frame : fill;
    texture.SetPixels32(0, pixels.data(), int64_t(pixels.size()));
    texture.Apply(false, false);
    return texture;
}

class GUIStyleGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "gui-style";
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();
        ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_imgui_style_gles_tests"));
        m_Device =
            StartInProcessGLPlayer(data, m_Folder.string(), kStyleSide, &SelectGUIStyleOpenGLES3, &GUIStyleClock);
        ASSERT_NE(m_Device, nullptr);
        dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
        // Objects other than the camera are switched off, so the image holds only the clear colour
        // and the controls drawn by the test.
        for (Object* const object : gameObjects)
        {
            Deroz::GameObject& gameObject = *static_cast<Deroz::GameObject*>(object);
            if (std::string(gameObject.GetName()) != "Main Camera")
                gameObject.SetActive(false);
        }
    }

    void TearDown() override
    {
        StopInProcessGLPlayer();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    // Returns the one shared m_Content, so each call overwrites what the last one returned: use it
    // for one draw at a time. The text is not copied into it, only pointed to.
    GUIContentData& Content(const char* text)
    {
        m_Texts.emplace_back(std::make_unique<UTF16String>(text));
        m_Content.text.data = m_Texts.back()->data;
        m_Content.text.length = m_Texts.back()->length;
        m_Content.image = 0;
        return m_Content;
    }

    std::filesystem::path m_Folder;
    GfxDeviceGLES* m_Device = nullptr;
    // Holds each string through its own pointer, so the data that m_Content points to stays put
    // when the vector grows.
    std::vector<std::unique_ptr<UTF16String>> m_Texts;
    GUIContentData m_Content;
};
} // namespace

TEST_F(GUIStyleGLESTest, LabelButtonPressedButtonAndToggle)
{
    const int32_t normal = MakeFramed(ColorRGBA32(40, 40, 40, 255), ColorRGBA32(110, 110, 110, 255)).GetInstanceID();
    const int32_t active = MakeFramed(ColorRGBA32(40, 40, 40, 255), ColorRGBA32(30, 90, 200, 255)).GetInstanceID();
    const int32_t checkedOn = MakeFramed(ColorRGBA32(40, 40, 40, 255), ColorRGBA32(40, 170, 60, 255)).GetInstanceID();

    GUIStyle label;
    label.m_Normal.m_TextColor = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    label.m_FontSize = 12;
    label.m_Padding = RectOffset{3, 3, 3, 3};
    // Copies chain from here: the button starts with the label's text colour, font size and
    // padding, and the toggle below with the button's backgrounds, border and alignment. Moving
    // these lines changes what is inherited.
    GUIStyle button = label;
    button.m_Normal.m_Background.m_InstanceID = normal;
    button.m_Active.m_Background.m_InstanceID = active;
    // Matches the 3 pixel frame of the textures, so slicing keeps the frame 3 pixels wide while
    // the middle stretches to the control.
    button.m_Border = RectOffset{3, 3, 3, 3};
    button.m_Alignment = 4;
    GUIStyle toggle = button;
    toggle.m_OnNormal.m_Background.m_InstanceID = checkedOn;

    // The camera draws first, as the controls go on top of its picture.
    PlayerRender();
    DisplayGUIState& state = *GetGUIState(0);
    InputEvent& event = state.GetCurrentEvent();
    // Set before the clip begins with this event, so the clip and the draws both see a repaint.
    event.type = InputEvent::kRepaint;
    state.clip.Begin(event);
    DrawGUIStyle(label, Rectf(4.0f, 4.0f, 120.0f, 24.0f), Content("Label"), false, false, false, false);
    DrawGUIStyle(button, Rectf(4.0f, 34.0f, 120.0f, 24.0f), Content("Button"), false, false, false, false);
    // Only the first two flags differ from the plain button above, and they select the active
    // background; the toggle below gets its own background through the third.
    DrawGUIStyle(button, Rectf(4.0f, 64.0f, 120.0f, 24.0f), Content("Pressed"), true, true, false, false);
    DrawGUIStyle(toggle, Rectf(4.0f, 94.0f, 120.0f, 24.0f), Content("Toggle"), false, false, true, false);
    state.clip.End(event);

    GoldenImage image(kStyleSide, kStyleSide);
    // Read back before the hooks below end the device frame.
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, kStyleSide, kStyleSide, image.rgba.data()));
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    if (hooks.endDeviceFrame != nullptr)
        hooks.endDeviceFrame();
    if (hooks.beginDynamicVBOFrame != nullptr)
        hooks.beginDynamicVBOFrame(0);

    // Row from the top: the screenshot's rows run from the bottom.
    const auto pixel = [&](const int column, const int rowFromTop)
    { return image.Pixel(column, kStyleSide - 1 - rowFromTop); };
    // Button fill at its left inside, pressed fill blue, toggle fill green.
    EXPECT_NEAR(pixel(10, 46)[0], pixel(10, 46)[2], 3);
    // Column 10 lies 6 pixels inside the control, past the 3 pixel frame, and row 46 is its middle
    // (34 + 12). The frame's 40 would fail this check, the fill's 110 passes.
    EXPECT_GT(pixel(10, 46)[0], 60);
    // Blue 200 against red 30 for the active fill; the normal grey has equal channels and would
    // fail.
    EXPECT_GT(pixel(10, 76)[2], pixel(10, 76)[0] + 60);
    EXPECT_GT(pixel(10, 106)[1], pixel(10, 106)[0] + 60);
    // The label has no background: the camera's clear colour shows around its text.
    EXPECT_EQ(pixel(120, 16)[0], pixel(120, 2)[0]);
    // The checks above point to a wrong background; this one covers the text and the frames as
    // well.
    EXPECT_TRUE(MatchesGoldenImage("gui-style", image, 2));
    GetITextRendering()->FlushCachedTextMeshes();
}
