/*
 * Lays out a five-letter word with the engine's real generator and the DejaVu Sans font, then
 * checks the mesh by bounds instead of exact positions: quads inside the rect, rising from left to
 * right, centred, with a plausible preferred size. The fixture adds the native font class to the
 * scene's classes, which has to happen before a font can be made.
 */
#include "Managed/Engine/Text/Font.h"
#include "Managed/UI/Graphics/Text.h"
#include "Platform/ManagedRuntime/ManagedString.h"
#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Text/Font.h"
#include "Tests/Managed/UI/UIImageTestSupport.h"
#include "Tests/Runtime/Text/GL/DejaVuSansGLES.h"

namespace
{
using DerozEngine::UI::Text;
using NativeFont = TextRenderingPrivate::Font;

void RegisterEngineGeneratorFontClass()
{
    NativeFont::RegisterClassInfo();
}

// A text laid out by the engine's own generator with the free font.
class TextEngineGeneratorTest : public UIImageSceneTest
{
protected:
    void RegisterTestClasses() override
    {
        UIImageSceneTest::RegisterTestClasses();
        RegisterClassCallbacks(NativeFont::kClassID, &RegisterEngineGeneratorFontClass, &NativeFont::InitializeClass,
                               nullptr, &NativeFont::CleanupClass);
    }
};

TEST_F(TextEngineGeneratorTest, TheFreeFontLaysAWordOutInsideItsRectLeftToRight)
{
    Texture2D* atlas = nullptr;
    NativeFont* const font = MakeDejaVuSans(atlas);
    ASSERT_NE(nullptr, font) << DEROZ_TEST_DEJAVU_SANS;
    Deroz::GameObject& origin = MakeUI("origin", &CanvasObject(), {});
    // Both corners are the same point, so the text's rect of -100 to 100 by -20 to 20 is measured
    // from there.
    SetRect(origin, 160, 240, 160, 240);
    Deroz::GameObject& gameObject = MakeUI("text", &origin, {::UI::CanvasRenderer::kClassID});
    SetRect(gameObject, -100, -20, 100, 20);
    Text* const text = Add<Text>(gameObject);
    text->set_font(static_cast<DerozEngine::Font*>(GetOrCreateScriptingWrapper(font)));
    text->set_fontSize(16);
    text->set_alignment(DerozEngine::TextAnchor::MiddleCenter);
    text->set_text(System::String::NewUtf8("Deroz"));

    const std::vector<UIMeshVertex> mesh = Populate(text);
    ASSERT_EQ(20u, mesh.size()) << "one quad per letter";
    for (size_t quad = 0; quad < 5; ++quad)
    {
        const UIMeshVertex& first = mesh[quad * 4];
        // Each quad has four vertices; vertex 0 lies on its left edge and vertex 2 on its right.
        EXPECT_GE(first.x, -100.0f) << quad;
        EXPECT_LE(mesh[quad * 4 + 2].x, 100.0f) << quad;
        EXPECT_GT(first.y, -20.0f) << quad;
        EXPECT_LT(first.y, 20.0f) << quad;
        if (quad > 0)
        {
            EXPECT_GT(first.x, mesh[(quad - 1) * 4].x) << quad;
        }
    }
    // Centred: the word's left and right margins match within a glyph.
    const float left = mesh[0].x + 100.0f;
    // Vertex 18 is vertex 2 of the last quad (4 * 4 + 2). A word 50 units wide would leave 75 on
    // both sides.
    const float right = 100.0f - mesh[18].x;
    EXPECT_NEAR(left, right, 16.0f);

    const float width = text->get_preferredWidth();
    // For five letters these bounds mean 6 to 16 units a letter at size 16.
    EXPECT_GT(width, 30.0f);
    EXPECT_LT(width, 80.0f);
    EXPECT_GT(text->get_preferredHeight(), 10.0f);
}
} // namespace
