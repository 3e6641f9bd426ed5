// Clipped GUI drawing on the GL device (Mesa): the player's built-in GUI
// clip material draws a white texture over the whole 32 x 32 screen, cut by
// the clip texture to the pushed clip rectangle.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/PlayerHooks.h"
#include "Platform/GLContext/PlatformGLContext.h"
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
#include "Tests/Support/GoldenImage.h"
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

        InitializeEngineRuntime(&RegisterPlayerEngineLayers);
        ASSERT_TRUE(PlayerInitEngineNoGraphics(data.c_str(), m_Folder.string().c_str()));
        InstallScriptBehaviourLoadingHooks();
        InstallScriptComponentServices();
        SetMainDisplaySize(kSide, kSide);
        SetSelectedRenderingAPIQuery(&SelectGUIClipOpenGLES3);
        m_Device = static_cast<GfxDeviceGLES*>(CreateGfxDevice(0));
        ASSERT_NE(m_Device, nullptr);
        ASSERT_TRUE(PlayerInitEngineGraphics());
        SetScreenSizeFromSurface(kSide, kSide);
        GetTimeManager().SetClock(&GUIClipClock);
        LoadFirstLevel();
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
        PlayerCleanup(true);
        UninstallScriptComponentServices();
        CleanupScriptingRuntime();
        ShutdownEngineRuntime();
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

TEST_F(GUIClipGLESTest, TheClipRectangleKeepsItsLeftEdgeAndDropsItsRightEdge)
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
}
