// Clipped GUI drawing on the GL device (Mesa): the player's built-in GUI
// clip material draws a white texture over the whole 32 x 32 screen, cut by
// the clip texture to the pushed clip rectangle.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/PlayerHooks.h"
#include "Platform/GLContext/PlatformGLContext.h"
#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Modules/ITextRendering.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/Graphics/Device/GfxDeviceSetup.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Graphics/Textures/BuiltinTextures.h"
#include "Runtime/Graphics/Textures/Texture2D.h"
#include "Runtime/IMGUI/GUIClip.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptBehaviourHooks.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/EngineRuntime.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Loop/PlayerLoop.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/PlayerInitialization.h"
#include "Runtime/Player/Screen/ScreenManagerIPhone.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Tests/Support/GoldenImage.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
constexpr int kSide = 32;

double GUIClipClock()
{
    return 0.0;
}

int SelectGUIClipOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

class GUIClipGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "gui-clip";
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();
        ASSERT_TRUE(BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_imgui_gles_tests"));

        m_Device = StartInProcessGLPlayer(data, m_Folder.string(), kSide, &SelectGUIClipOpenGLES3, &GUIClipClock);
        ASSERT_NE(m_Device, nullptr);
        // Only the camera stays: it clears the screen to its background.
        dynamic_array<Object*> gameObjects(MemoryLabel::TempAlloc);
        Object::FindObjectsOfType(Deroz::GameObject::kClassID, gameObjects, false);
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

    // The frame with white drawn over the whole screen inside the clip
    // rectangle, as a repaint pass draws it.
    GoldenImage RenderClipped(const Rectf& clipRect)
    {
        PlayerRender();
        DisplayGUIState& state = *GetGUIState(0);
        InputEvent& event = state.GetCurrentEvent();
        event.type = InputEvent::kRepaint;
        state.clip.Begin(event);
        state.clip.Push(event, clipRect, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
        DrawGUITextureClipped(Rectf(-clipRect.x, -clipRect.y, float(kSide), float(kSide)), GetWhiteTexture(),
                              ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f), 0, 0, 0, 0);
        state.clip.Pop(event);
        state.clip.End(event);

        GoldenImage image(kSide, kSide);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSide, kSide, image.rgba.data()));
        const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        if (hooks.endDeviceFrame != nullptr)
            hooks.endDeviceFrame();
        if (hooks.beginDynamicVBOFrame != nullptr)
            hooks.beginDynamicVBOFrame(0);
        return image;
    }

    GoldenImage Capture()
    {
        GoldenImage image(kSide, kSide);
        EXPECT_TRUE(m_Device->CaptureScreenshot(0, 0, kSide, kSide, image.rgba.data()));
        const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
        if (hooks.endDeviceFrame != nullptr)
            hooks.endDeviceFrame();
        if (hooks.beginDynamicVBOFrame != nullptr)
            hooks.beginDynamicVBOFrame(0);
        return image;
    }

    // The pixel's column (from the left) in the row seen from the top: the
    // screenshot's rows run from the bottom.
    static bool IsWhite(const GoldenImage& image, const int column, const int rowFromTop)
    {
        const uint8_t* const pixel = image.Pixel(column, kSide - 1 - rowFromTop);
        return pixel[0] == 255 && pixel[1] == 255 && pixel[2] == 255;
    }

    std::filesystem::path m_Folder;
    GfxDeviceGLES* m_Device = nullptr;
};
} // namespace

// One player run per process: the texture edges, no width, then a text layout.
TEST_F(GUIClipGLESTest, ClippedTexturesKeepTheLeftEdgeDropTheRightAndCutText)
{
    ASSERT_NE(GetGUIClipMaterial(), nullptr);
    ASSERT_NE(GetGUIClipTexture(), nullptr);

    // Pixel centres lie on the edges: column 8 at x 8.5, column 24 at 24.5.
    const GoldenImage image = RenderClipped(Rectf(8.5f, 4.5f, 16.0f, 8.0f));
    for (int row = 0; row < kSide; ++row)
    {
        for (int column = 0; column < kSide; ++column)
        {
            const bool inside = column >= 8 && column < 24 && row >= 4 && row < 12;
            EXPECT_EQ(inside, IsWhite(image, column, row)) << column << ", " << row;
        }
    }
    EXPECT_TRUE(MatchesGoldenImage("gui-clip", image, 1));

    // Without width nothing is drawn.
    const GoldenImage empty = RenderClipped(Rectf(8.5f, 4.5f, 0.0f, 8.0f));
    for (int row = 0; row < kSide; ++row)
    {
        for (int column = 0; column < kSide; ++column)
            EXPECT_FALSE(IsWhite(empty, column, row)) << column << ", " << row;
    }

    // A text layout at its offset, cut to the left half.
    ASSERT_NE(GetITextRendering(), nullptr);
    TextRendering::CachedTextMeshSettings settings;
    settings.fontSize = 16;
    TextRendering::CachedTextMesh* const layout =
        GetITextRendering()->GetCachedTextMesh(UTF16String("WWWW"), nullptr, settings);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(layout->mesh, nullptr);
    Object* const font = Object::IDToPointer(layout->font);
    ASSERT_NE(font, nullptr);

    PlayerRender();
    DisplayGUIState& state = *GetGUIState(0);
    InputEvent& event = state.GetCurrentEvent();
    event.type = InputEvent::kRepaint;
    state.clip.Begin(event);
    // Only the left half is visible.
    state.clip.Push(event, Rectf(0.0f, 0.0f, 16.0f, 32.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    const Matrix4x4f viewBefore = m_Device->GetViewMatrix();
    DrawGUIText(static_cast<TextRendering::Font*>(font), *layout, ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f),
                Rectf(0.0f, 8.0f, 32.0f, 24.0f));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(viewBefore[i], m_Device->GetViewMatrix()[i]) << i;
    state.clip.Pop(event);
    state.clip.End(event);
    const GoldenImage text = Capture();

    int brightLeft = 0;
    int brightRight = 0;
    for (int row = 0; row < kSide; ++row)
    {
        for (int column = 0; column < kSide; ++column)
        {
            const uint8_t* const pixel = text.Pixel(column, kSide - 1 - row);
            if (pixel[0] > 200 && pixel[1] > 200 && pixel[2] > 200)
                ++(column < 16 ? brightLeft : brightRight);
        }
    }
    EXPECT_GT(brightLeft, 10);
    EXPECT_EQ(0, brightRight);
    // The cached layout's mesh goes before the engine's objects do.
    GetITextRendering()->FlushCachedTextMeshes();
}
