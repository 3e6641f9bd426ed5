/*
 * Checks what the node editor draws for connections and how it builds and applies its own GUI
 * skin. The drawing tests call the resource class directly and then read back the vertex strips
 * and material colour that the fixture recorded. The skin test runs the editor core's set-up
 * twice, first without textures and then with four of them, and watches the current GUI skin
 * around a begin and end pair.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/EditorGuiResources.h"
#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"

using DerozEngine::Color;
using DerozEngine::GUI;
using DerozEngine::Vector2;
using DerozGame::CanvasEditorCore;
using DerozGame::EditorGuiResources;

namespace
{
// Adds to the shared GUI fixture only the geometry needed to read a drawn curve back from its
// strip.
class EditorGuiResourcesTest : public NodeGraphGuiTest
{
protected:
    // The centre of a strip's vertex pair.
    static Vector2 PairCentre(const RecordedStrip& strip, const size_t pair)
    {
        // Each step along the curve is stored as two neighbouring vertices, one per edge, so pair
        // 3 is vertices 6 and 7 and their midpoint lies on the curve itself. A pair beyond the
        // strip makes at() throw.
        const DerozEngine::Vector3& low = strip.vertices.at(2 * pair);
        const DerozEngine::Vector3& high = strip.vertices.at(2 * pair + 1);
        return Vector2((low.x + high.x) / 2.0f, (low.y + high.y) / 2.0f);
    }
};

TEST_F(EditorGuiResourcesTest, ConnectionsBackwardsLeaveTowardMinusXAndArriveFromPlusX)
{
    // (0, 0) -> (-100, 50), moved into the visible quarter of the root.
    EditorGuiResources::DrawConnection(Vector2(200.0f, 100.0f), Vector2(100.0f, 150.0f), Color::get_white());
    const std::vector<RecordedStrip> strips = DrawnStrips();
    ASSERT_EQ(1u, strips.size());
    const RecordedStrip& curve = strips[0];
    const size_t pairs = curve.vertices.size() / 2;
    // Besides asking for a real curve, this keeps the unsigned pairs - 2 below from wrapping
    // around on a short strip.
    ASSERT_GE(pairs, 7u);
    EXPECT_NEAR(200.0f, PairCentre(curve, 0).x, 1e-4f);
    // The end points are fixed, so the direction shows only one pair further in: pair 1 lies left
    // of x = 200, and the last but one lies right of x = 100. A curve that looped out to the right
    // of its start would fail here.
    EXPECT_LT(PairCentre(curve, 1).x, 200.0f);
    EXPECT_NEAR(100.0f, PairCentre(curve, pairs - 1).x, 1e-3f);
    EXPECT_GT(PairCentre(curve, pairs - 2).x, 100.0f);
    // White is drawn at half intensity, opaque.
    EXPECT_FLOAT_EQ(0.5f, Device().materialColor.r);
    EXPECT_FLOAT_EQ(0.5f, Device().materialColor.g);
    EXPECT_FLOAT_EQ(0.5f, Device().materialColor.b);
    EXPECT_FLOAT_EQ(1.0f, Device().materialColor.a);
}

TEST_F(EditorGuiResourcesTest, ConnectionModes)
{
    const Vector2 start(0.0f, 0.0f);
    const Vector2 end(100.0f, 0.0f);
    EditorGuiResources::DrawConnectionCurve(1, start, Vector2(1.0f, 0.0f), end, Vector2(-1.0f, 0.0f),
                                            Color::get_white());
    ASSERT_EQ(1u, DrawnStrips().size());
    // Mode 1 is a single straight segment: two pairs, so 4 vertices.
    EXPECT_EQ(4u, DrawnStrips()[0].vertices.size());
    // 3 wide.
    EXPECT_FLOAT_EQ(1.5f, DrawnStrips()[0].vertices[0].y);
    EditorGuiResources::DrawConnectionCurve(2, start, Vector2(1.0f, 0.0f), end, Vector2(-1.0f, 0.0f),
                                            Color::get_white());
    // Reading the strips does not clear them, so the one counted here is still the line from mode
    // 1, and mode 2 has added nothing.
    EXPECT_EQ(1u, DrawnStrips().size());
}

TEST_F(EditorGuiResourcesTest, SecondConnectionVectorTable)
{
    struct Case
    {
        Vector2 start, end, first, expected;
    };
    // An axis-aligned first vector is negated when the end lies ahead of the start along it, and
    // kept when the end lies behind: from x = 0 to 100, (1, 0) gives (-1, 0), but from 200 to 100
    // it stays (1, 0). The last row shows that a diagonal vector is negated even though the end
    // lies behind.
    const Case cases[] = {
        {{0, 0}, {100, 0}, {1, 0}, {-1, 0}},
        {{200, 0}, {100, 0}, {1, 0}, {1, 0}},
        {{0, 0}, {0, 100}, {0, 1}, {0, -1}},
        {{0, 200}, {0, 100}, {0, 1}, {0, 1}},
        {{200, 200}, {0, 0}, {0.5f, 0.5f}, {-0.5f, -0.5f}},
    };
    for (const Case& c : cases)
    {
        const Vector2 second = EditorGuiResources::GetSecondConnectionVector(c.start, c.end, c.first);
        EXPECT_FLOAT_EQ(c.expected.x, second.x) << c.start.x << "," << c.start.y;
        EXPECT_FLOAT_EQ(c.expected.y, second.y) << c.start.x << "," << c.start.y;
    }
}

TEST_F(EditorGuiResourcesTest, TheNodeSkinIsBuiltWithoutTheFifthTextureAndTheSkinRestoredAfterThePass)
{
    DerozEngine::GUISkin* const gameSkin = GUI::get_skin();
    // Without the textures the GUI set-up fails and the pass keeps the skin.
    CanvasEditorCore::ReInit(true);
    EXPECT_TRUE(CanvasEditorCore::initiationError);
    // With no usable node skin the pass must still be harmless: neither the begin nor the end call
    // may change the skin.
    EditorGuiResources::BeginNodeGUI();
    EXPECT_EQ(gameSkin, GUI::get_skin());
    EditorGuiResources::EndNodeGUI();
    EXPECT_EQ(gameSkin, GUI::get_skin());

    // Only the first four paths get a texture. The fifth stays missing on purpose, and the checks
    // below expect a null highlight texture without an initiation error.
    for (int index = 0; index < 4; ++index)
    {
        std::string path = EditorGuiResources::kTexturePaths[index];
        // Textures are registered under their path without the extension, so "a/b.png" would
        // become "a/b". Each path needs a dot, since erase throws when rfind finds none.
        path.erase(path.rfind('.'));
        MakeTexture(4, 4, Color::get_white(), path.c_str());
    }
    // Runs the set-up again after the failed attempt; the earlier error must not stick once the
    // textures are there.
    CanvasEditorCore::ReInit(true);
    EXPECT_FALSE(CanvasEditorCore::initiationError);
    EXPECT_TRUE(CanvasEditorCore::initiatedGUI);
    DerozEngine::GUISkin* const nodeSkin = EditorGuiResources::nodeSkin;
    ASSERT_NE(nullptr, nodeSkin);
    // The node skin is an object of its own, so the styles checked below are not set on the skin
    // the game uses.
    EXPECT_NE(gameSkin, nodeSkin);
    EXPECT_EQ(nullptr, EditorGuiResources::highlightTexture);

    EXPECT_FLOAT_EQ(0.7f, EditorGuiResources::nodeLabel->get_normal()->get_textColor().r);
    EXPECT_EQ(EditorGuiResources::boxTexture, nodeSkin->get_box()->get_normal()->get_background());
    EXPECT_EQ(EditorGuiResources::buttonTexture, nodeSkin->get_button()->get_normal()->get_background());
    EXPECT_EQ(EditorGuiResources::boxTexture, nodeSkin->get_textArea()->get_active()->get_background());
    EXPECT_TRUE(EditorGuiResources::nodeBox->get_richText());
    EXPECT_EQ(1, EditorGuiResources::nodeLabelBold->get_fontStyle());
    EXPECT_EQ(28, EditorGuiResources::nodeLabelLarge->get_fontSize());
    EXPECT_EQ(1, EditorGuiResources::selectedNodeTitle->get_fontStyle());
    EXPECT_FLOAT_EQ(0.0f, EditorGuiResources::selectedNodeTitle->get_normal()->get_textColor().r);
    EXPECT_FLOAT_EQ(1.0f, EditorGuiResources::selectedNodeTitle->get_normal()->get_textColor().b);
    EXPECT_FLOAT_EQ(0.0f, EditorGuiResources::startNodeTitle->get_normal()->get_textColor().b);
    // This background is a generated texture one pixel wide, so selected labels do not depend on
    // the highlight texture, which is null here.
    DerozEngine::Texture2D* const highlight = EditorGuiResources::nodeLabelSelected->get_normal()->get_background();
    ASSERT_NE(nullptr, highlight);
    EXPECT_EQ(1, highlight->get_width());
    EXPECT_FLOAT_EQ(0.4f, PixelOf(highlight, 0, 0).r);

    EditorGuiResources::BeginNodeGUI();
    EXPECT_EQ(nodeSkin, GUI::get_skin());
    EditorGuiResources::EndNodeGUI();
    EXPECT_EQ(gameSkin, GUI::get_skin());
}
} // namespace
