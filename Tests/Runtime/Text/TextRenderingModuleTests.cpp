#include "Runtime/Core/Handles/UTF16String.h"
#include "Runtime/Core/Modules/ModuleInterfaceRegistry.h"
#include "Runtime/Graphics/Device/GfxDeviceCallbacks.h"
#include "Runtime/IMGUI/IMGUIModule.h"
#include "Runtime/Player/Loop/PlayerLoopHooks.h"
#include "Runtime/Player/Modules/ModuleLifecycleCallbacks.h"
#include "Runtime/Text/CachedTextMesh.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontTestSupport.h"
#include "Runtime/Text/TextRenderingModule.h"

using TextRenderingPrivate::Font;

namespace
{
// Empty glyphs whose advance is the code's digit value ('0' has none) or 10.
bool RenderAdvanceOnlyGlyph(Font&, const uint32_t code, int, float, uint32_t, TextRenderingPrivate::GlyphImage& image)
{
    image = TextRenderingPrivate::GlyphImage();
    image.advance = code >= '0' && code <= '9' ? float(code - '0') : 10.0f;
    return true;
}

std::vector<std::string> gModuleJournal;

void JournalIMGUIInitialize()
{
    gModuleJournal.push_back(std::string("imgui up, text ") + (GetITextRendering() != nullptr ? "up" : "down"));
}

void JournalIMGUICleanup()
{
    gModuleJournal.push_back(std::string("imgui down, text ") + (GetITextRendering() != nullptr ? "up" : "down") +
                             ", imgui " + (GetIIMGUI() != nullptr ? "published" : "gone"));
}
} // namespace

class TextRenderingModuleTests : public FontFixture
{
};

TEST_F(TextRenderingModuleTests, CharacterIndexAtWidth)
{
    TextRenderingPrivate::SetGlyphRenderer(&RenderAdvanceOnlyGlyph);
    Font& font = MakeDynamicFont(16);
    ASSERT_TRUE(font.ResetDynamicTexture());
    TextRenderingModule module;
    struct Case
    {
        const char* text;
        float width;
        int32_t expected;
    };
    const Case cases[] = {
        {"234", 1.0f, 0},                    // narrower than the first advance
        {"234", 5.0f, 2},                    // equal to a running sum: the scan goes on
        {"234", 9.0f, 3},                    // at least the whole sum: the length
        {"234", 100.0f, 3}, {"20", 1.0f, 0}, // the width is passed before the glyphless character
        {"302", 5.0f, -1},                   // a character without advance before the width is reached
        {"", 5.0f, 0},
    };
    for (const Case& c : cases)
    {
        UTF16String text(c.text);
        EXPECT_EQ(module.GetCharacterIndexAtWidth(&font, text, 0, 0, c.width), c.expected) << c.text << " " << c.width;
    }
}

TEST_F(TextRenderingModuleTests, ModulesLiveFromInitialisationToCleanup)
{
    ASSERT_EQ(GetITextRendering(), nullptr);
    ASSERT_EQ(GetIIMGUI(), nullptr);
    gModuleJournal.clear();
    IMGUIStateHooks hooks;
    hooks.initialize = &JournalIMGUIInitialize;
    hooks.cleanup = &JournalIMGUICleanup;
    SetIMGUIStateHooks(hooks);

    // The generated module list's order: text rendering before the GUI.
    ModuleLifecycleCallbacks lists;
    lists.initialize.Register(&TextRenderingModule::Create);
    lists.initialize.Register(&IMGUIModule::Create);
    lists.cleanup.Register(&TextRenderingModule::Destroy);
    lists.cleanup.Register(&IMGUIModule::Destroy);

    // The text module's device callbacks: cached meshes let go, dynamic atlases are rebuilt.
    const CallbackArray<GfxDeviceCallbacks::Callback>& release = GfxDeviceCallbacks::Get().releaseResources;
    const CallbackArray<GfxDeviceCallbacks::Callback>& recreate = GfxDeviceCallbacks::Get().recreateResources;
    const uint32_t releaseCount = release.GetNumRegistered();
    const uint32_t recreateCount = recreate.GetNumRegistered();

    lists.initialize.Invoke();
    EXPECT_NE(GetITextRendering(), nullptr);
    EXPECT_NE(GetIIMGUI(), nullptr);
    EXPECT_NE(GetPlayerLoopHooks().textRenderingUpdate, nullptr);
    ASSERT_EQ(release.GetNumRegistered(), releaseCount + 1);
    ASSERT_EQ(recreate.GetNumRegistered(), recreateCount + 1);
    EXPECT_EQ(release.GetCallback(releaseCount), &TextRendering::CachedTextMesh::Flush);
    EXPECT_EQ(recreate.GetCallback(recreateCount), &TextRenderingPrivate::RecreateDynamicFontTextures);
    lists.cleanup.Invoke();
    EXPECT_EQ(release.GetNumRegistered(), releaseCount);
    EXPECT_EQ(recreate.GetNumRegistered(), recreateCount);
    EXPECT_EQ(GetITextRendering(), nullptr);
    EXPECT_EQ(GetIIMGUI(), nullptr);
    // The text module took its frame hook with it.
    EXPECT_EQ(GetPlayerLoopHooks().textRenderingUpdate, nullptr);
    EXPECT_EQ(gModuleJournal,
              (std::vector<std::string>{"imgui up, text up", "imgui down, text down, imgui published"}));
    SetIMGUIStateHooks(IMGUIStateHooks{});
}
