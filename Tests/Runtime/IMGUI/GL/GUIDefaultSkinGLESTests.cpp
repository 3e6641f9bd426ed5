// The default skin of the player's data: its twenty control styles and the
// built-in font they measure with, in a player run of its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/PlayerHooks.h"
#include "Managed/Engine/Text/Font.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Modules/ITextRendering.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Backends/GLES/GfxDeviceGLES.h"
#include "Runtime/IMGUI/GUIBindings.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleLayout.h"
#include "Runtime/Player/Resources/BuiltinResourceManager.h"
#include "Runtime/Text/Font.h"
#include "Tests/Support/InProcessGLPlayer.h"
#include "Tests/Support/TestPaths.h"
#include "Tools/DataBuilder/PlayerDataBuilder.h"

namespace
{
// A clock that stands still, so the player started below sees no time pass.
double DefaultSkinClock()
{
    return 0.0;
}

int SelectDefaultSkinOpenGLES3()
{
    return kRenderingAPIOpenGLES3;
}

// Builds player data on disk and runs a GL player on it for the length of one test. A failed
// assertion in SetUp skips the test body, yet TearDown still runs, so stopping the player and
// removing the folder happen on that path too.
class GUIDefaultSkinGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the player creates its GL device, since Mesa reads it when it picks a driver.
        // The final 0 keeps a value that the environment already holds.
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        m_Folder = std::filesystem::path(DEROZ_PLAYER_TEST_FOLDER) / "gui-default-skin";
        std::filesystem::create_directories(m_Folder / "Data");
        const std::string data = (m_Folder / "Data").string();
        ASSERT_TRUE(
            BuildPlayerDataInFreshEngine(data.c_str(), GetSamplePlayerData(), "deroz_imgui_default_skin_gles_tests"));
        ASSERT_NE(StartInProcessGLPlayer(data, m_Folder.string(), 32, &SelectDefaultSkinOpenGLES3, &DefaultSkinClock),
                  nullptr);
    }

    void TearDown() override
    {
        StopInProcessGLPlayer();
        // With an error code the removal reports a failure there instead of throwing out of
        // TearDown.
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
    }

    std::filesystem::path m_Folder;
};
} // namespace

TEST_F(GUIDefaultSkinGLESTest, TheDefaultSkinHoldsItsTwentyStylesAndMeasuresWithTheBuiltinFont)
{
    BuiltinResourceManager& resources = *GetBuiltinResourceManagerPtr();
    // Found as the GUI finds it when a script's OnGUI needs the skin.
    auto* const skin = static_cast<DerozEngine::GUISkin*>(GetGUIDefaultSkin());
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetStyleCount(), DerozEngine::GUISkin::kSlotCount);
    for (const char* const name : DerozEngine::GUISkin::kSlotNames)
    {
        // The lookup goes from name to style and the check below goes back from style to name, so
        // a style filed in another's slot is caught.
        DerozEngine::GUIStyle* const style = skin->TryFindStyle(System::String::NewUtf8(name));
        ASSERT_NE(style, nullptr) << name;
        char stored[64];
        ManagedStringToUtf8(style->get_name(), stored, sizeof(stored));
        EXPECT_STREQ(stored, name);
    }

    const Object* const arial = resources.GetResource(128, "Arial.ttf");
    ASSERT_NE(arial, nullptr);
    ASSERT_NE(skin->get_font(), nullptr);
    // One side is a managed object and the other a native one, so they are compared by instance ID
    // and not by address.
    EXPECT_EQ(skin->get_font()->GetInstanceID(), arial->GetInstanceID());

    // The active skin's font is the styles' default; the button has none of
    // its own, so its text is measured in the built-in font.
    skin->Activate();
    EXPECT_EQ(GetGUIStyleDefaultFont(), arial->GetInstanceID());
    const GUIStyle& button = *static_cast<const GUIStyle*>(skin->get_button()->GetNativePointer());
    // Zero means that no font is assigned, which is what makes GetGUIStyleFont below turn to the
    // default font that Activate has set.
    EXPECT_EQ(button.m_Font.m_InstanceID, 0);
    EXPECT_NE(button.m_Normal.m_Background.m_InstanceID, 0);
    ASSERT_NE(GetGUIStyleFont(button), nullptr);
    EXPECT_EQ(static_cast<const Object*>(GetGUIStyleFont(button))->GetInstanceID(), arial->GetInstanceID());
    const UTF16String text("Button");
    GUIContentData content;
    content.text.data = text.data;
    content.text.length = text.length;
    const Vector2f size = CalcGUIStyleSize(button, content, Vector2f(0.0f, 0.0f));
    const float paddingWidth = float(button.m_Padding.m_Left + button.m_Padding.m_Right);
    // Only a lower bound, to show that real glyphs were measured: with a padding of 6 on each
    // side, say, the whole must be wider than 32.
    EXPECT_GT(size.x, paddingWidth + 20.0f);
    EXPECT_GT(size.y, float(button.m_Padding.m_Top + button.m_Padding.m_Bottom) + 8.0f);
    // Done while the player still runs; TearDown stops it after the body.
    GetITextRendering()->FlushCachedTextMeshes();
}
