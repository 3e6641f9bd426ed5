/*
 * Checks where a node's ports draw their knobs: the image chosen for a side, the rectangle on the
 * canvas and in the GUI, and the side position taken from a laid-out label. The fixture puts one
 * node at x 100, y 50 with a size of 200 by 100, and the expected rectangles follow from those
 * numbers. Ports are created on that node, moved through SetPosition or sideOffset, and queried
 * again. The GUI rectangle depends on the static CanvasEditorCore::currentEditorState, so the test
 * that sets it also clears it.
 */
#include <gtest/gtest.h>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"
#include "Game/NodeGraph/NodeGraphUtility.h"
#include "Game/NodeGraph/PortType.h"
#include "Managed/Engine/Rendering/Texture.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using DerozEngine::Rect;
using DerozEngine::Texture2D;
using DerozEngine::Vector2;
using DerozGame::CanvasEditorCore;
using DerozGame::CanvasEditorState;
using DerozGame::InputPort;
using DerozGame::OutputPort;
using DerozGame::Port;
using DerozGame::PortSide;

namespace
{
class PortPlacementTest : public NodeGraphGuiTest
{
protected:
    void SetUp() override
    {
        NodeGraphGuiTest::SetUp();
        node = MakeNode("Placed", 0, 0);
        // Fixes the right edge at 300 and the bottom edge at 150, so the expected knob rects do
        // not depend on the size MakeNode gives.
        node->rect = Rect(100.0f, 50.0f, 200.0f, 100.0f);
    }

    // Gives the newest entry of the texture's cache record, such as "Rotation:2". A texture
    // without a record and a record without modifications both give an empty string, so the index
    // of the last entry is never taken from an empty array.
    static std::string LastModification(Texture2D* texture)
    {
        DerozGame::CachedTexture* const record = DerozGame::NodeGraphUtility::FindCacheRecord(texture);
        if (record == nullptr || record->modifications->Length() == 0)
            return "";
        return Text(record->modifications->Data()[record->modifications->Length() - 1]);
    }

    DerozGame::Node* node = nullptr;
};

TEST_F(PortPlacementTest, KnobsFacingAnotherSideShareOneTurnedImage)
{
    // Without a side argument the output faces right, as its type's image does, so it uses that
    // image itself and not a turned variant.
    OutputPort* const right = OutputPort::Create(node, Managed("Right"), Managed("Float"));
    Texture2D* const image = right->GetTypeInfo()->outputKnobTexture;
    EXPECT_EQ(image, right->texture);

    OutputPort* const left = OutputPort::Create(node, Managed("Left"), Managed("Float"), PortSide::Left);
    ASSERT_NE(nullptr, left->texture);
    EXPECT_NE(image, left->texture);
    // Turned twice: the record adds the turn to the type's tinted image.
    DerozGame::CachedTexture* const record = DerozGame::NodeGraphUtility::FindCacheRecord(left->texture);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ("Textures/OutputKnob.png", Text(record->path));
    EXPECT_EQ("Rotation:2", LastModification(left->texture));

    // The same image with the same turn is already cached, so the second port gets the very same
    // texture object.
    OutputPort* const second = OutputPort::Create(node, Managed("Second"), Managed("Float"), PortSide::Left);
    EXPECT_EQ(left->texture, second->texture);
    // Another side is another variant.
    second->SetPosition(PortSide::Top, 40.0f);
    // The turn is counted from the type's image, not from the port's last side: right to top is
    // one step. Counting on from left would have recorded three.
    EXPECT_NE(left->texture, second->texture);
    EXPECT_FLOAT_EQ(40.0f, second->sidePosition);
    EXPECT_EQ("Rotation:1", LastModification(second->texture));
}

TEST_F(PortPlacementTest, KnobRectsSitOutsideTheirSide)
{
    InputPort* const input = InputPort::Create(node, Managed("In"), Managed("Float"), PortSide::Left, 20.0f);
    // The knob is 16 wide, so x is 100 - 16 = 84. The side position marks the knob's centre, so y
    // is 50 + 20 - 8 = 62.
    ExpectRect(Rect(84.0f, 62.0f, 16.0f, 16.0f), input->GetCanvasRect());

    struct Case
    {
        PortSide side;
        float offset;
        Rect expected;
        Vector2 direction;
    };
    // A positive offset pushes the knob away from the node: left gives 84 - 5 = 79, and top gives
    // 50 - 16 - 2 = 32. On the horizontal sides the position runs along x, so x is 100 + 20 - 8 =
    // 112. Since y grows downwards, the bottom's direction is +1.
    const Case cases[] = {
        {PortSide::Right, 0.0f, Rect(300.0f, 62.0f, 16.0f, 16.0f), Vector2(1.0f, 0.0f)},
        {PortSide::Left, 5.0f, Rect(79.0f, 62.0f, 16.0f, 16.0f), Vector2(-1.0f, 0.0f)},
        {PortSide::Bottom, 0.0f, Rect(112.0f, 150.0f, 16.0f, 16.0f), Vector2(0.0f, 1.0f)},
        {PortSide::Top, 2.0f, Rect(112.0f, 32.0f, 16.0f, 16.0f), Vector2(0.0f, -1.0f)},
    };
    for (const Case& c : cases)
    {
        input->SetPosition(c.side, 20.0f);
        // Assigned in each round, so the left case's 5 does not carry over to the bottom case.
        input->sideOffset = c.offset;
        ExpectRect(c.expected, input->GetCanvasRect());
        EXPECT_FLOAT_EQ(c.direction.x, input->GetDirection().x);
        EXPECT_FLOAT_EQ(c.direction.y, input->GetDirection().y);
    }

    // The GUI rect follows the current view's pan and zoom adjustment.
    CanvasEditorState* const state = Make<CanvasEditorState>();
    // Pan and adjustment are both added to the canvas rect: 84 + 10 + 100 = 194 and 62 - 5 + 100 =
    // 157. The size stays 16.
    state->panOffset = Vector2(10.0f, -5.0f);
    state->zoomPanAdjust = Vector2(100.0f, 100.0f);
    CanvasEditorCore::currentEditorState = state;
    input->SetPosition(PortSide::Left, 20.0f);
    // The last table case left an offset of 2, which would shift the expected x.
    input->sideOffset = 0.0f;
    ExpectRect(Rect(194.0f, 157.0f, 16.0f, 16.0f), input->GetGuiRect());
    CanvasEditorCore::currentEditorState = nullptr;
}

TEST_F(PortPlacementTest, APortLoadedWithoutSideTakesItsDefaultAtItsFirstRectQuery)
{
    InputPort* const input = InputPort::Create(node, Managed("In"), Managed("Float"));
    input->side = PortSide::NotSet;
    input->texture = nullptr;
    // Called for its side effect; the rect itself is not used. An input's default side is left,
    // which its type's image already faces, so the missing texture becomes that image without a
    // turn.
    input->GetCanvasRect();
    EXPECT_EQ(PortSide::Left, input->side);
    EXPECT_EQ(input->GetTypeInfo()->inputKnobTexture, input->texture);
}

TEST_F(PortPlacementTest, KnobSizesUseWholeSideRatios)
{
    OutputPort* const output = OutputPort::Create(node, Managed("Wide"), Managed("Float"));
    // Twice as wide as high, so that the two ratios differ: 32 / 16 is 2, while 16 / 32 in whole
    // numbers is 0, which gives the height of zero expected below.
    output->texture = MakeTexture(32, 16, DerozEngine::Color::get_white());
    const Rect rect = output->GetCanvasRect();
    EXPECT_FLOAT_EQ(32.0f, rect.get_width());
    EXPECT_FLOAT_EQ(0.0f, rect.get_height());
}

TEST_F(PortPlacementTest, RotationStepsTable)
{
    // The steps go from right to top, left and bottom and then wrap around, so right to bottom
    // takes three and left to bottom only one.
    EXPECT_EQ(0, Port::GetRotationSteps(PortSide::Right, PortSide::Right));
    EXPECT_EQ(2, Port::GetRotationSteps(PortSide::Right, PortSide::Left));
    EXPECT_EQ(3, Port::GetRotationSteps(PortSide::Right, PortSide::Bottom));
    EXPECT_EQ(1, Port::GetRotationSteps(PortSide::Left, PortSide::Bottom));
    EXPECT_EQ(2, Port::GetRotationSteps(PortSide::Left, PortSide::Right));
}

TEST_F(PortPlacementTest, LaidOutLabelsPlaceTheirPortOnRepaintOnly)
{
    InputPort* const input = InputPort::Create(node, Managed("In"), Managed("Float"), PortSide::Left, 20.0f);
    node->contentOffset = Vector2(0.0f, 30.0f);
    float labelCentre = 0.0f;
    // Each event pass follows a layout pass of its own, as immediate-mode GUI requires. The mouse
    // pass comes first, while the position is still the 20 given at creation.
    for (const DerozEngine::EventType type : {DerozEngine::EventType::Layout, DerozEngine::EventType::MouseDown,
                                              DerozEngine::EventType::Layout, DerozEngine::EventType::Repaint})
    {
        SetEvent(type);
        System::Exception* const raised = RaisedManagedException(
            [&]
            {
                // The id is the same in each pass, so an event pass finds the entries its layout
                // pass made.
                DerozEngine::GUILayoutUtility::Begin(77);
                input->DisplayLayout();
                // A layout pass only computes the rects at its end, so the label's rect is read in
                // the other passes. The repaint pass comes last, and its value is the one compared
                // after the loop.
                if (type == DerozEngine::EventType::Layout)
                    DerozEngine::GUILayoutUtility::Layout();
                else
                    labelCentre = DerozEngine::GUILayoutUtility::GetLastRect().get_center().y;
            });
        ASSERT_EQ(nullptr, raised) << ManagedExceptionMessage(raised);
        if (type == DerozEngine::EventType::MouseDown)
        {
            EXPECT_FLOAT_EQ(20.0f, input->sidePosition) << "outside repaint the position stays";
        }
    }
    // The label's centre is measured inside the node's content, and contentOffset's 30 turns it
    // into a distance along the node's side.
    EXPECT_FLOAT_EQ(labelCentre + 30.0f, input->sidePosition);
    // Four passes ran, but only one of them may draw the label.
    ASSERT_EQ(1u, DrawsOf("label").size());
    EXPECT_EQ("In", DrawsOf("label")[0].text);

    // Outputs share one label style aligned middle right.
    OutputPort* const output = OutputPort::Create(node, Managed("Out"), Managed("Float"));
    EXPECT_EQ(output->GetLabelStyle(), OutputPort::Create(node, Managed("Other"), Managed("Float"))->GetLabelStyle());
    EXPECT_EQ(5, output->GetLabelStyle()->get_alignment());
}
} // namespace
