/*
 * Prepares the textures, skin and styles that nodes are drawn with, switches that skin on and off
 * around node drawing, and draws the connections between nodes. Init fills the shared static
 * fields, and BeginNodeGUI installs the skin it built. BeginNodeGUI and EndNodeGUI must be called
 * in pairs and not nested, because a single static field remembers the skin to restore. The
 * DrawConnection overloads settle the directions and pass on to DrawConnectionCurve, which does
 * the drawing.
 */
#include "Game/NodeGraph/EditorGuiResources.h"

#include <iterator>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/RuntimeEditorGui.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Managed/IMGUI/GUIStyle.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGame
{
using DerozEngine::Color;
using DerozEngine::GUI;
using DerozEngine::GUIStyle;
using DerozEngine::Texture2D;
using DerozEngine::Vector2;

namespace
{
// Styles are changed through copies so that a variant's font or colour does not spread to the
// style it came from.
GUIStyle* CopyOf(GUIStyle* style)
{
    return GUIStyle::New(style);
}

GUIStyle* BoldCopyOf(GUIStyle* style)
{
    GUIStyle* const bold = CopyOf(style);
    bold->set_fontStyle(EditorGuiResources::kBoldFontStyle);
    return bold;
}

// Only the normal state gets the colour; the other states keep what was copied from the source
// style.
GUIStyle* TitleOf(GUIStyle* style, const Color color)
{
    GUIStyle* const title = CopyOf(style);
    title->get_normal()->set_textColor(color);
    return title;
}
} // namespace

bool EditorGuiResources::Init()
{
    // The order must match kTexturePaths, since both are read with the same index. Each slot
    // points at the static field itself, so loading writes straight into it.
    Texture2D** const slots[] = {&background, &panelTexture, &boxTexture, &buttonTexture, &highlightTexture};
    for (size_t index = 0; index < std::size(slots); ++index)
        *slots[index] = NodeGraphUtility::LoadCachedTexture(ManagedText(kTexturePaths[index]));
    // Covers indices 0 to 3, background to buttonTexture. The fifth, highlightTexture, is optional
    // and must stay last: a missing one does not stop Init. A failure here returns with the
    // texture fields already written but the skin and styles untouched.
    for (size_t index = 0; index < 4; ++index)
    {
        if (!DerozEngine::Object::op_Implicit(*slots[index]))
            return false;
    }

    // The current skin is instantiated so that the recolouring below changes the node skin and not
    // the one the rest of the GUI uses.
    DerozEngine::GUISkin* const skin = DerozEngine::Object::Instantiate<DerozEngine::GUISkin>(GUI::get_skin());
    nodeSkin = skin;
    GUIStyle* const label = skin->get_label();
    label->get_normal()->set_textColor(lightGrey);
    // This is the skin's own label style, not a copy, so later changes to nodeLabel also affect
    // plain labels drawn under nodeSkin. The same holds for nodeBox.
    nodeLabel = label;
    GUIStyle* const box = skin->get_box();
    box->get_normal()->set_textColor(lightGrey);
    box->get_normal()->set_background(boxTexture);
    nodeBox = box;
    nodeBox->set_richText(true);
    GUIStyle* const button = skin->get_button();
    button->get_normal()->set_textColor(lightGrey);
    button->get_normal()->set_background(buttonTexture);
    GUIStyle* const textArea = skin->get_textArea();
    textArea->get_normal()->set_background(boxTexture);
    textArea->get_active()->set_background(boxTexture);

    // The variants are copied only now because a copy takes the style as it is at that moment;
    // made earlier, they would miss the light grey text, the box background and the rich text
    // setting.
    nodeLabelBold = BoldCopyOf(nodeLabel);
    nodeLabelLarge = BoldCopyOf(nodeLabel);
    nodeLabelLarge->set_fontSize(kLargeFontSize);
    nodeLabelSelected = CopyOf(nodeLabel);
    nodeLabelSelected->get_normal()->set_background(RuntimeEditorGui::MakeSwatch(1, darkGrey));
    nodeBoxBold = BoldCopyOf(nodeBox);
    // Both titles start from nodeBoxBold, so it must be built first; they inherit its bold font
    // and differ from it only in text colour.
    selectedNodeTitle = TitleOf(nodeBoxBold, Color::get_cyan());
    startNodeTitle = TitleOf(nodeBoxBold, Color::get_green());
    return true;
}

void EditorGuiResources::BeginNodeGUI()
{
    CanvasEditorCore::CheckInit(true);
    // Saved before the switch and even when nodeSkin is unavailable, in which case the current
    // skin stays in use and EndNodeGUI simply sets it again.
    savedSkin = GUI::get_skin();
    if (DerozEngine::Object::op_Implicit(nodeSkin))
        GUI::set_skin(nodeSkin);
    PopupLayer::BeforeGui();
}

void EditorGuiResources::EndNodeGUI()
{
    // Runs before the skin is restored, so the popup layer finishes while the node skin is still
    // in place.
    PopupLayer::AfterGui();
    GUI::set_skin(savedSkin);
}

void EditorGuiResources::DrawConnection(const Vector2 start, const Vector2 end, const Color color)
{
    // The two directions face each other along x. With start.x 10 and end.x 50 the start points
    // right (1, 0) and the end left (-1, 0); with the positions swapped both flip. Equal x counts
    // as left to right.
    const Vector2 startDirection = start.x <= end.x ? Vector2(1.0f, 0.0f) : Vector2(-1.0f, 0.0f);
    DrawConnection(start, startDirection, end, -startDirection, color);
}

void EditorGuiResources::DrawConnection(const Vector2 start, const Vector2 startDirection, const Vector2 end,
                                        const Vector2 endDirection, const Color color)
{
    // Mode 0 selects the curve; the straight line of mode 1 is reached only by calling
    // DrawConnectionCurve directly.
    DrawConnectionCurve(0, start, startDirection, end, endDirection, color);
}

void EditorGuiResources::DrawConnectionCurve(const int32_t mode, const Vector2 start, const Vector2 startDirection,
                                             const Vector2 end, const Vector2 endDirection, const Color color)
{
    // Multiplying by grey darkens the line, so connections appear in a darker shade than the
    // colour passed in.
    const Color shaded = color * Color::get_gray();
    if (mode == 0)
    {
        // Each control point lies kTangentLength away from its end along that end's direction, so
        // the curve leaves both ends along their directions; a longer tangent gives a wider bend.
        RuntimeEditorGui::DrawCurve(start, end, start + startDirection * kTangentLength,
                                    end + endDirection * kTangentLength, shaded, nullptr, kConnectionWidth);
    }
    else if (mode == 1)
    {
        // A straight line ignores both directions. Any mode other than 0 and 1 draws nothing.
        RuntimeEditorGui::DrawStraightLine(start, end, shaded, nullptr, kConnectionWidth);
    }
}

// Picks the direction for the far end of a connection. Usually it opposes the first, but it
// repeats the first when that lies along one axis and the start is past the end on it. For (1, 0)
// with start.x 10 and end.x 50 the result is (-1, 0); with start.x 50 and end.x 10 it is (1, 0),
// so both ends bend to the same side.
Vector2 EditorGuiResources::GetSecondConnectionVector(const Vector2 start, const Vector2 end,
                                                      const Vector2 firstDirection)
{
    // The comparisons with zero are exact, so a direction with even a slight y part skips this
    // case and is simply reversed.
    if (firstDirection.y == 0.0f && firstDirection.x != 0.0f && start.x > end.x)
        return firstDirection;
    // The same rule along y: (0, 1) with start.y 80 and end.y 20 stays (0, 1).
    if (firstDirection.x == 0.0f && firstDirection.y != 0.0f && start.y > end.y)
        return firstDirection;
    return -firstDirection;
}

void EditorGuiResources::RegisterMembers()
{
    using Res = EditorGuiResources;
    // Only savedSkin is registered as private, as it has meaning just between BeginNodeGUI and
    // EndNodeGUI.
    ManagedClassBuilder(Res::s_Class)
        .StaticField("knobSize", &Res::knobSize, TypeOf<float>(), kPublicStaticField)
        .StaticField("darkGrey", &Res::darkGrey, TypeOf<DerozEngine::Color>(), kPublicStaticField)
        .StaticField("lightGrey", &Res::lightGrey, TypeOf<DerozEngine::Color>(), kPublicStaticField)
        .StaticField("background", &Res::background, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("panelTexture", &Res::panelTexture, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("boxTexture", &Res::boxTexture, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("buttonTexture", &Res::buttonTexture, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("highlightTexture", &Res::highlightTexture, TypeOf<DerozEngine::Texture2D*>(), kPublicStaticField)
        .StaticField("nodeSkin", &Res::nodeSkin, TypeOf<DerozEngine::GUISkin*>(), kPublicStaticField)
        .StaticField("savedSkin", &Res::savedSkin, TypeOf<DerozEngine::GUISkin*>(), kPrivateStaticField)
        .StaticField("nodeLabel", &Res::nodeLabel, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeLabelBold", &Res::nodeLabelBold, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeLabelLarge", &Res::nodeLabelLarge, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeLabelSelected", &Res::nodeLabelSelected, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeBox", &Res::nodeBox, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("nodeBoxBold", &Res::nodeBoxBold, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("selectedNodeTitle", &Res::selectedNodeTitle, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField)
        .StaticField("startNodeTitle", &Res::startNodeTitle, TypeOf<DerozEngine::GUIStyle*>(), kPublicStaticField);
}
} // namespace DerozGame
