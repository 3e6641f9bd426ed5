#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasEditorTestSupport.h"
#include "Game/NodeGraph/CanvasStorage.h"
#include "Game/NodeGraph/CanvasWorkspace.h"
#include "Game/NodeGraph/EditorGuiResources.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/Port.h"
#include "Game/NodeGraph/RuntimeCanvasEditor.h"
#include "Managed/Engine/IMGUI/GUILayoutUtility.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using DerozEngine::EventType;
using DerozEngine::Rect;
using DerozEngine::Vector2;
using DerozGame::CanvasCalculator;
using DerozGame::CanvasEditorCore;
using DerozGame::Node;
using DerozGame::RuntimeCanvasEditor;

namespace
{
class CanvasEditorDrawingTest : public CanvasEditorTest
{
protected:
    static constexpr int kOwnerID = 5151;

    // A layout event, then the event itself, each inside the GUI call's
    // layout bracket.
    template <class Body>
    static void Frame(const EventType type, Body body)
    {
        for (const EventType pass : {EventType::Layout, type})
        {
            SetEvent(pass);
            Device().nextControlID = 0;
            System::Exception* const raised = RaisedManagedException(
                [&]
                {
                    DerozEngine::GUILayoutUtility::Begin(kOwnerID);
                    body();
                    if (pass == EventType::Layout)
                        DerozEngine::GUILayoutUtility::Layout();
                });
            if (raised != nullptr)
                ADD_FAILURE() << raised->GetManagedClass()->fullName << ": " << ManagedExceptionMessage(raised);
        }
    }

    void DrawCanvasFrame(const EventType type = EventType::Repaint)
    {
        Frame(type, [&] { CanvasEditorCore::DrawSubCanvas(canvas, state); });
    }

    static std::vector<std::string> LabelTexts()
    {
        std::vector<std::string> texts;
        for (const RecordedGuiDraw& draw : DrawsOf("label"))
            texts.push_back(draw.text);
        return texts;
    }

    static TestHandlerLog& Log() { return GetTestHandlerLog(); }

    static void ExpectRect(const Rect expected, const Rect actual)
    {
        EXPECT_FLOAT_EQ(expected.get_x(), actual.get_x());
        EXPECT_FLOAT_EQ(expected.get_y(), actual.get_y());
        EXPECT_FLOAT_EQ(expected.get_width(), actual.get_width());
        EXPECT_FLOAT_EQ(expected.get_height(), actual.get_height());
    }

    static RuntimeCanvasEditor* MakeEditor()
    {
        RuntimeCanvasEditor* const editor =
            static_cast<RuntimeCanvasEditor*>(MakeSceneObject(RuntimeCanvasEditor::s_Class));
        editor->Construct();
        return editor;
    }
};

TEST_F(CanvasEditorDrawingTest, OverlappingNodesDrawInListOrderAndTheSelectionComesLast)
{
    Node* const a = AddNode("A", Rect(0.0f, 0.0f, 200.0f, 100.0f));
    AddNode("B", Rect(50.0f, 50.0f, 200.0f, 100.0f));
    DrawCanvasFrame();
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), LabelTexts());
    // The background tile first, then two knobs per node.
    const std::vector<RecordedGuiDraw> textures = DrawsOf("texture");
    ASSERT_EQ(5u, textures.size());
    EXPECT_EQ(DerozGame::EditorGuiResources::background, textures[0].texture);

    Device().guiDraws.clear();
    state->selectedNode = a;
    canvas->startNode = a;
    DrawCanvasFrame();
    EXPECT_EQ(a, canvas->nodes->get_Item(1));
    EXPECT_EQ((std::vector<std::string>{"B", std::string("A") + Node::kStartNodeSuffix}), LabelTexts());
    EXPECT_EQ(DerozGame::EditorGuiResources::selectedNodeTitle, DrawsOf("label")[1].style);
}

TEST_F(CanvasEditorDrawingTest, AStateThatIsNotDrawingDrawsNothing)
{
    AddNode("A", Rect(0.0f, 0.0f, 200.0f, 100.0f));
    state->drawing = false;
    DerozGame::GraphCanvas* const other = MakeNamed<DerozGame::GraphCanvas>("Other");
    CanvasEditorCore::currentCanvas = other;
    DrawCanvasFrame();
    EXPECT_TRUE(Device().guiDraws.empty());
    EXPECT_TRUE(DrawnStrips().empty());
    EXPECT_EQ(other, CanvasEditorCore::currentCanvas);
}

TEST_F(CanvasEditorDrawingTest, AMigratedNodeWithEmptyPortsDrawsAllItsKnobsAndItsConnections)
{
    Node* const a = AddNode("A", Rect(-300.0f, 0.0f, 200.0f, 100.0f));
    Node* const b = AddNode("B", Rect(100.0f, 0.0f, 200.0f, 100.0f));
    b->inputs->get_Item(0)->connection = a->outputs->get_Item(0);
    a->outputs->get_Item(0)->connections->Add(b->inputs->get_Item(0));
    b->ports->Clear();
    DrawCanvasFrame();
    EXPECT_EQ(2, b->ports->get_Count());
    EXPECT_EQ(5u, DrawsOf("texture").size());
    // One curve for the connection.
    EXPECT_EQ(1u, DrawnStrips().size());
}

TEST_F(CanvasEditorDrawingTest, TheEditorAreaLeavesTheSidePanelAndItsSlidersStayInRange)
{
    RuntimeCanvasEditor* const editor = MakeEditor();
    editor->Start();
    EXPECT_FLOAT_EQ(1000.0f, editor->windowRect.get_width());
    Frame(EventType::Repaint, [&] { editor->OnGUI(); });
    ExpectRect(Rect(50.0f, 50.0f, 700.0f, 400.0f), editor->workspace->editorState->canvasRect);
    ExpectRect(Rect(50.0f, 50.0f, 700.0f, 400.0f), editor->canvasRect);
    ExpectRect(Rect(0.0f, 0.0f, 1000.0f, 500.0f), editor->windowRect);

    editor->fullScreen = true;
    Frame(EventType::Repaint, [&] { editor->OnGUI(); });
    ExpectRect(Rect(0.0f, 0.0f, 600.0f, 600.0f), editor->workspace->editorState->canvasRect);
    ExpectRect(Rect(0.0f, 0.0f, 800.0f, 600.0f), RuntimeCanvasEditor::ScreenRect());

    DerozGame::EditorGuiResources::knobSize = 40.0f;
    editor->workspace->editorState->zoom = 5.0f;
    Frame(EventType::Repaint, [&] { editor->OnGUI(); });
    EXPECT_GE(DerozGame::EditorGuiResources::knobSize, 12.0f);
    EXPECT_LE(DerozGame::EditorGuiResources::knobSize, 20.0f);
    EXPECT_GE(editor->workspace->editorState->zoom, 0.6f);
    EXPECT_LE(editor->workspace->editorState->zoom, 2.0f);
    DerozGame::EditorGuiResources::knobSize = 16.0f;
}

TEST_F(CanvasEditorDrawingTest, ADerozExceptionInAPassStartsOverWithANewCanvas)
{
    RuntimeCanvasEditor* const editor = MakeEditor();
    editor->canvas = canvas;
    editor->Start();
    DerozGame::CanvasWorkspace* const workspace = editor->workspace;
    EXPECT_EQ(canvas, workspace->canvas);
    Log().recording = true;
    Log().raiseIn = "EarlyUser";
    Device().mousePosition = Vector2(300.0f, 300.0f);
    Frame(EventType::MouseDown, [&] { editor->OnGUI(); });
    EXPECT_NE(canvas, workspace->canvas);
    EXPECT_EQ(workspace->canvas, workspace->editorState->canvas);
    EXPECT_TRUE(CanvasEditorCore::initiatedGUI);
    ASSERT_EQ(2u, Errors().size());
    EXPECT_EQ(RuntimeCanvasEditor::kRecoveryText, Errors()[0]);
    EXPECT_EQ("exception: test handler failure", Errors()[1]);
    // The GUI groups the failed pass left open.
    Device().clips.clear();
}

TEST_F(CanvasEditorDrawingTest, TheLoadCallbackTakesOnlyANameAndTheNewCanvasMenuOneTypePerEntry)
{
    RuntimeCanvasEditor* const editor = MakeEditor();
    editor->Start();
    System::Exception* const raised = RaisedManagedException([&] { editor->OnLoadChosen(editor); });
    ASSERT_NE(nullptr, raised);
    EXPECT_EQ("System.InvalidCastException", raised->GetManagedClass()->fullName);

    Log().pressButton = "New canvas";
    Frame(EventType::Repaint, [&] { editor->OnGUI(); });
    ASSERT_NE(nullptr, DerozGame::CanvasContextMenu::menu);
    ASSERT_GE(DerozGame::CanvasContextMenu::menu->items->get_Count(), 1);
    DerozGame::GraphCanvas* const before = editor->workspace->canvas;
    DerozGame::CanvasContextMenu::menu->items->get_Item(0)->Invoke();
    EXPECT_NE(before, editor->workspace->canvas);
    EXPECT_EQ(0, editor->workspace->currentPath->GetLength());
    DerozGame::PopupLayer::openMenu = nullptr;
}

TEST_F(CanvasEditorDrawingTest, ANodeWithoutPortsIsBothSourceAndSink)
{
    Node* const lone = MakeNode("Lone", 0, 0);
    Node* const a = AddNode("A", Rect(0.0f, 0.0f, 200.0f, 100.0f));
    Node* const b = AddNode("B", Rect(300.0f, 0.0f, 200.0f, 100.0f));
    b->inputs->get_Item(0)->connection = a->outputs->get_Item(0);
    a->outputs->get_Item(0)->connections->Add(b->inputs->get_Item(0));
    canvas->nodes->Add(lone);
    struct Case
    {
        Node* node;
        bool source;
        bool sink;
    };
    for (const Case& entry : {Case{lone, true, true}, Case{a, true, false}, Case{b, false, true}})
    {
        EXPECT_EQ(entry.source, CanvasCalculator::IsSourceNode(entry.node)) << Text(entry.node->get_name());
        EXPECT_EQ(entry.sink, CanvasCalculator::IsSinkNode(entry.node)) << Text(entry.node->get_name());
    }
    CanvasCalculator* const calculator = static_cast<CanvasCalculator*>(MakeSceneObject(CanvasCalculator::s_Class));
    EXPECT_NE(nullptr, RaisedManagedException([&] { calculator->FindSinkNodes(); }));
    calculator->canvas = canvas;
    EXPECT_EQ(2, calculator->FindSinkNodes()->get_Count());
    EXPECT_EQ(2, calculator->FindSourceNodes()->get_Count());
}
} // namespace
