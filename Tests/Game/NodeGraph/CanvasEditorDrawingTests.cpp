/*
 * Drives the node canvas and its runtime editor through fake GUI events and checks what was drawn
 * and how the graph changed. Frame runs a layout pass and then the event under test; a test passes
 * it either the bare canvas drawing or the whole editor's OnGUI. Recorded draws, the handler log
 * and logged errors are what the tests read back. Menus, the current canvas, the knob size and the
 * save object live in statics that outlast a test, so several tests put them back at their end.
 */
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
#include "Game/NodeGraph/ObjectFieldsNode.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/Port.h"
#include "Game/NodeGraph/RuntimeCanvasEditor.h"
#include "Managed/Engine/Objects/Component.h"
#include "Managed/Engine/Objects/GameObject.h"
#include "Managed/IMGUI/GUILayoutUtility.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/SystemType.h"
#include "Runtime/Mono/InternalCalls.h"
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
// The save object's canvas holders, in the order they were added.
std::vector<DerozEngine::Component*> s_Holders;

// Ignores every argument and returns a new array in the order of adding, so the storage order seen
// by the editor is exactly that of s_Holders.
System::Array* FakeGetHolders(DerozEngine::GameObject*, System::Type*, bool, bool, bool, bool, System::Object*)
{
    System::Array* const array = System::Array::New(DerozEngine::Component::s_Class, s_Holders.size());
    for (size_t index = 0; index < s_Holders.size(); ++index)
        reinterpret_cast<DerozEngine::Component**>(array->GetData())[index] = s_Holders[index];
    return array;
}

// Makes an object of the class asked for and records it, so that the next FakeGetHolders call
// returns it as well.
DerozEngine::Component* FakeAddHolder(DerozEngine::GameObject*, System::Type* type)
{
    s_Holders.push_back(static_cast<DerozEngine::Component*>(NodeGraphTest::MakeSceneObjectForTests(type->GetClass())));
    return s_Holders.back();
}

class CanvasEditorDrawingTest : public CanvasEditorTest
{
protected:
    static constexpr int kOwnerID = 5151;

    // A layout event, then the event itself, each inside the GUI call's
    // layout bracket and starting, as the GUI call does, with an empty clip
    // stack (a used event skips the layout area's end).
    template <class Body>
    static void Frame(const EventType type, Body body)
    {
        for (const EventType pass : {EventType::Layout, type})
        {
            SetEvent(pass);
            Device().clips.clear();
            // The same control must get the same ID in the layout pass and in the event pass.
            Device().nextControlID = 0;
            System::Exception* const raised = RaisedManagedException(
                [&]
                {
                    // The layout pass records the controls under this ID and Layout() places them;
                    // the second pass finds those places again under the same ID.
                    DerozEngine::GUILayoutUtility::Begin(kOwnerID);
                    body();
                    if (pass == EventType::Layout)
                        DerozEngine::GUILayoutUtility::Layout();
                });
            // The exception is turned into a test failure and the next pass still runs. Exceptions
            // that the editor handles itself do not get here.
            if (raised != nullptr)
                ADD_FAILURE() << raised->GetManagedClass()->fullName << ": " << ManagedExceptionMessage(raised);
        }
    }

    // Draws are not cleared here, so a test that draws two frames empties guiDraws in between.
    void DrawCanvasFrame(const EventType type = EventType::Repaint)
    {
        Frame(type, [&] { CanvasEditorCore::DrawSubCanvas(canvas, state); });
    }

    // Labels come in the order they were drawn, which for these canvases is the order of the node
    // titles.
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

    // Start is left to the test, so that fields such as canvas can be set first.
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
    // Selecting A does more than draw it last: the node is moved to the end of the canvas's own
    // list, so later hit tests and frames see the new order too.
    EXPECT_EQ(a, canvas->nodes->get_Item(1));
    EXPECT_EQ((std::vector<std::string>{"B", std::string("A") + Node::kStartNodeSuffix}), LabelTexts());
    // A is now the second label, because B was drawn first.
    EXPECT_EQ(DerozGame::EditorGuiResources::selectedNodeTitle, DrawsOf("label")[1].style);
}

TEST_F(CanvasEditorDrawingTest, AStateThatIsNotDrawingDrawsNothing)
{
    AddNode("A", Rect(0.0f, 0.0f, 200.0f, 100.0f));
    state->drawing = false;
    DerozGame::GraphCanvas* const other = MakeNamed<DerozGame::GraphCanvas>("Other");
    // Another canvas is made current so that the last check can tell whether the call left early
    // or first switched the current canvas.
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
    // A connection is stored on both ends: the input holds its one source, and the output lists
    // its targets. Both have to be set by hand here.
    b->inputs->get_Item(0)->connection = a->outputs->get_Item(0);
    a->outputs->get_Item(0)->connections->Add(b->inputs->get_Item(0));
    // Only the combined list is emptied; the inputs and outputs stay. Drawing has to fill it again
    // from those two, giving 2 ports.
    b->ports->Clear();
    DrawCanvasFrame();
    EXPECT_EQ(2, b->ports->get_Count());
    // One background tile plus two knobs for each of the two nodes, so B's knobs are not missing.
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
    // The window is 1000 by 500. A margin of 50 on each side and a side panel of 200 leave 1000 -
    // 100 - 200 = 700 by 500 - 100 = 400.
    ExpectRect(Rect(50.0f, 50.0f, 700.0f, 400.0f), editor->workspace->editorState->canvasRect);
    ExpectRect(Rect(50.0f, 50.0f, 700.0f, 400.0f), editor->canvasRect);
    ExpectRect(Rect(0.0f, 0.0f, 1000.0f, 500.0f), editor->windowRect);

    editor->fullScreen = true;
    Frame(EventType::Repaint, [&] { editor->OnGUI(); });
    // Full screen drops the margins but keeps the panel: 800 - 200 = 600 wide, at the full height
    // of 600. The windowed rectangle is not used.
    ExpectRect(Rect(0.0f, 0.0f, 600.0f, 600.0f), editor->workspace->editorState->canvasRect);
    ExpectRect(Rect(0.0f, 0.0f, 800.0f, 600.0f), RuntimeCanvasEditor::ScreenRect());

    // Both values start above their sliders' ranges, and one frame has to bring them back within
    // 12 to 20 and 0.6 to 2.
    DerozGame::EditorGuiResources::knobSize = 40.0f;
    editor->workspace->editorState->zoom = 5.0f;
    Frame(EventType::Repaint, [&] { editor->OnGUI(); });
    EXPECT_GE(DerozGame::EditorGuiResources::knobSize, 12.0f);
    EXPECT_LE(DerozGame::EditorGuiResources::knobSize, 20.0f);
    EXPECT_GE(editor->workspace->editorState->zoom, 0.6f);
    EXPECT_LE(editor->workspace->editorState->zoom, 2.0f);
    // The knob size is static, so the usual 16 is restored for the tests that follow.
    DerozGame::EditorGuiResources::knobSize = 16.0f;
}

TEST_F(CanvasEditorDrawingTest, ADerozExceptionInAPassStartsOverWithANewCanvas)
{
    RuntimeCanvasEditor* const editor = MakeEditor();
    // Set before Start, so that the workspace opens this canvas and the later comparison can show
    // that it was replaced.
    editor->canvas = canvas;
    editor->Start();
    DerozGame::CanvasWorkspace* const workspace = editor->workspace;
    EXPECT_EQ(canvas, workspace->canvas);
    Log().recording = true;
    // Makes the handler of this name raise in the middle of the editor's pass.
    Log().raiseIn = "EarlyUser";
    Device().mousePosition = Vector2(300.0f, 300.0f);
    Frame(EventType::MouseDown, [&] { editor->OnGUI(); });
    EXPECT_NE(canvas, workspace->canvas);
    // The editor state must follow to the new canvas; otherwise drawing would go on with the one
    // that was given up.
    EXPECT_EQ(workspace->canvas, workspace->editorState->canvas);
    EXPECT_TRUE(CanvasEditorCore::initiatedGUI);
    // One recovery writes two errors, its own text and then the exception. Exactly two therefore
    // means that only one of the two passes in Frame failed.
    ASSERT_EQ(2u, Errors().size());
    EXPECT_EQ(RuntimeCanvasEditor::kRecoveryText, Errors()[0]);
    EXPECT_EQ("exception: test handler failure", Errors()[1]);
}

TEST_F(CanvasEditorDrawingTest, TheLoadCallbackTakesOnlyANameAndTheNewCanvasMenuOneTypePerEntry)
{
    RuntimeCanvasEditor* const editor = MakeEditor();
    editor->Start();
    // The callback takes a plain object, and the editor passed here is not a string, so the cast
    // raises before anything is loaded.
    System::Exception* const raised = RaisedManagedException([&] { editor->OnLoadChosen(editor); });
    ASSERT_NE(nullptr, raised);
    EXPECT_EQ("System.InvalidCastException", raised->GetManagedClass()->fullName);

    // The fake GUI reports this button as pressed, which opens the menu during the frame.
    Log().pressButton = "New canvas";
    Frame(EventType::Repaint, [&] { editor->OnGUI(); });
    ASSERT_NE(nullptr, DerozGame::CanvasContextMenu::menu);
    ASSERT_GE(DerozGame::CanvasContextMenu::menu->items->get_Count(), 1);
    DerozGame::GraphCanvas* const before = editor->workspace->canvas;
    DerozGame::CanvasContextMenu::menu->items->get_Item(0)->Invoke();
    EXPECT_NE(before, editor->workspace->canvas);
    // A canvas that has just been created has no saved file, so its path is empty rather than left
    // from the one before.
    EXPECT_EQ(0, editor->workspace->currentPath->GetLength());
    // The open menu is static and would otherwise still be open in the next test.
    DerozGame::PopupLayer::openMenu = nullptr;
}

TEST_F(CanvasEditorDrawingTest, TheLoadMenuListsTheScenesCanvasesInStorageOrder)
{
    // Internal calls are registered for the whole process, so a repeated run of this test must not
    // do it again.
    static bool registered = false;
    if (!registered)
    {
        RegisterInternalCall("DerozEngine.GameObject::GetComponentsInternal", &FakeGetHolders);
        RegisterInternalCall("DerozEngine.GameObject::Internal_AddComponentWithType", &FakeAddHolder);
        registered = true;
    }
    s_Holders.clear();
    // With a save object already in place, the storage works on it, and its component calls end up
    // in the two fakes above.
    DerozGame::CanvasStorage::s_SaveObject =
        static_cast<DerozEngine::GameObject*>(MakeSceneObject(DerozEngine::GameObject::s_Class));
    RuntimeCanvasEditor* const editor = MakeEditor();
    editor->Start();
    // Kept in an order that is neither alphabetical nor its reverse.
    const std::vector<std::string> kept = {"Zeta", "Alpha", "Mid"};
    for (const std::string& name : kept)
    {
        System::Exception* const raised = RaisedManagedException(
            [&]
            {
                // A new canvas before each save, so that the three names belong to three canvases
                // and not to one that is saved again.
                editor->workspace->NewCanvas(nullptr);
                editor->workspace->SaveSceneCanvas(Managed(name.c_str()));
            });
        // The message is built only when the assertion fails, so raised is not read while it is
        // null.
        ASSERT_EQ(nullptr, raised) << raised->GetManagedClass()->fullName << ": " << ManagedExceptionMessage(raised);
    }
    ASSERT_EQ(3, DerozGame::CanvasStorage::GetSceneCanvasNames()->Length());

    Log().pressButton = "Load";
    Frame(EventType::Repaint, [&] { editor->OnGUI(); });
    DerozGame::OverlayMenu* const menu = DerozGame::CanvasContextMenu::menu;
    ASSERT_NE(nullptr, menu);
    std::vector<std::string> entries;
    for (int32_t index = 0; index < menu->items->get_Count(); ++index)
        entries.push_back(Text(menu->items->get_Item(index)->path));
    EXPECT_EQ(kept, entries);

    // Entry 1 is "Alpha" in storage order. A sorted list would have "Mid" there, so this also ties
    // the entry to the canvas it loads.
    menu->items->get_Item(1)->Invoke();
    EXPECT_EQ("Alpha", Text(editor->workspace->canvas->get_name()));
    DerozGame::PopupLayer::openMenu = nullptr;
    DerozGame::CanvasStorage::s_SaveObject = nullptr;
    s_Holders.clear();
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
    // A source has no connected input and a sink no connected output. The lone node has no ports
    // at all, so both hold for it, while A and B are joined and are one each.
    for (const Case& entry : {Case{lone, true, true}, Case{a, true, false}, Case{b, false, true}})
    {
        EXPECT_EQ(entry.source, CanvasCalculator::IsSourceNode(entry.node)) << Text(entry.node->get_name());
        EXPECT_EQ(entry.sink, CanvasCalculator::IsSinkNode(entry.node)) << Text(entry.node->get_name());
    }
    CanvasCalculator* const calculator = static_cast<CanvasCalculator*>(MakeSceneObject(CanvasCalculator::s_Class));
    // Without a canvas there is no node list to search, and the call raises instead of returning
    // an empty list.
    EXPECT_NE(nullptr, RaisedManagedException([&] { calculator->FindSinkNodes(); }));
    calculator->canvas = canvas;
    // The sinks are Lone and B, the sources on the next line Lone and A.
    EXPECT_EQ(2, calculator->FindSinkNodes()->get_Count());
    EXPECT_EQ(2, calculator->FindSourceNodes()->get_Count());
}
// Each round adds a node and, as soon as there are enough, connects, drags, zooms and deletes.
// Connections are checked on both ends after every round, so a break shows up close to the action
// that caused it.
TEST_F(CanvasEditorDrawingTest, ThreeHundredFramesOfScriptedEditingRaiseNothingAndKeepConnectionsTwoSided)
{
    RuntimeCanvasEditor* const editor = MakeEditor();
    editor->Start();
    Frame(EventType::Repaint, [&] { editor->OnGUI(); });
    // The editor made its own canvas and state, so the fixture's pointers are moved to them; the
    // steps below have to act on what the editor shows.
    canvas = editor->workspace->canvas;
    state = editor->workspace->editorState;

    const auto menuItem = [](const std::string& path) -> DerozGame::OverlayMenuItem*
    {
        DerozGame::OverlayMenu* const menu = DerozGame::CanvasContextMenu::menu;
        // Returns null both when there is no menu and when the entry is not in it. The null test
        // comes first in the condition, so the items are not read without a menu.
        for (int32_t index = 0; menu != nullptr && index < menu->items->get_Count(); ++index)
        {
            if (Text(menu->items->get_Item(index)->path) == path)
                return menu->items->get_Item(index);
        }
        return nullptr;
    };
    const auto event = [&](const EventType type, const Vector2 at, const int button = 0)
    {
        // Each event starts with no menu open, so one left by the step before cannot get in the
        // way. The menu a right click builds is read afterwards through menuItem.
        DerozGame::PopupLayer::openMenu = nullptr;
        Device().mousePosition = at;
        Device().button = button;
        Frame(type, [&] { editor->OnGUI(); });
    };
    int frames = 0;
    int connectionsSeen = 0;
    int deletions = 0;
    // Counts events, not passes: 2 for each round, 7 more with two nodes and 1 more with five. A
    // full round adds 10, so the loop takes a little over thirty rounds.
    for (int round = 0; frames < 300; ++round)
    {
        // Create a node on a grid spot (the node menu comes instead when a
        // node covers it).
        const Vector2 spot = GuiOf(Vector2(-340.0f + 220.0f * static_cast<float>(round % 3),
                                           -190.0f + 130.0f * static_cast<float>((round / 3) % 3)));
        // Button 1 is the right button. The spots form a grid of three by three, x from -340 to
        // 100 and y from -190 to 70, and repeat after nine rounds.
        event(EventType::MouseDown, spot, 1);
        if (DerozGame::OverlayMenuItem* const add = menuItem("Add Test"))
            add->Invoke();
        const int32_t count = canvas->nodes->get_Count();
        if (count >= 2)
        {
            // The two newest nodes are joined, so over the rounds the graph grows into a chain.
            Node* const from = canvas->nodes->get_Item(count - 2);
            Node* const to = canvas->nodes->get_Item(count - 1);
            // Connect, drag, zoom.
            event(EventType::MouseDown, GuiOf(from->outputs->get_Item(0)->GetCanvasRect().get_center()));
            event(EventType::MouseDrag, GuiOf(to->inputs->get_Item(0)->GetCanvasRect().get_center()));
            event(EventType::MouseUp, GuiOf(to->inputs->get_Item(0)->GetCanvasRect().get_center()));
            event(EventType::MouseDown, GuiOf(to->rect.get_center()));
            event(EventType::MouseDrag, GuiOf(to->rect.get_center()) + Vector2(5.0f, 3.0f));
            event(EventType::MouseUp, GuiOf(to->rect.get_center()));
            // The scroll direction changes every round, so the zoom goes back and forth instead of
            // sticking at one limit.
            SetScroll(Vector2(400.0f, 300.0f), round % 2 == 0 ? 1.0f : -1.0f);
            Frame(EventType::ScrollWheel, [&] { editor->OnGUI(); });
            frames += 7;
        }
        // Removing one node at five keeps the canvas small and frees grid spots for later rounds.
        // The oldest node usually has a connection by then, so its removal also has to clear the
        // other end.
        if (count >= 5)
        {
            // Delete the oldest node through its menu.
            Node* const victim = canvas->nodes->get_Item(0);
            event(EventType::MouseDown, GuiOf(victim->rect.get_center()), 1);
            // The entry can be missing, for instance when the click did not open the node menu, so
            // only real removals are counted.
            if (DerozGame::OverlayMenuItem* const remove = menuItem("Delete Node"))
            {
                remove->Invoke();
                ++deletions;
            }
            ++frames;
        }
        event(EventType::Repaint, Vector2(10.0f, 10.0f));
        frames += 2;
        ExpectConnectionsTwoSided();
        ASSERT_TRUE(Errors().empty()) << Errors()[0];
        // Standing connections are counted again each round, so the sum says only that some
        // existed, not how many were made.
        for (int32_t index = 0; index < canvas->nodes->get_Count(); ++index)
            connectionsSeen += canvas->nodes->get_Item(index)->outputs->get_Item(0)->connections->get_Count();
    }
    // Without these three checks the test would also pass if the clicks hit nothing and no node
    // was ever joined or deleted.
    EXPECT_GE(canvas->nodes->get_Count(), 2);
    EXPECT_GT(connectionsSeen, 0);
    EXPECT_GT(deletions, 0);
}

TEST_F(CanvasEditorDrawingTest, AnObjectFieldsNodeHasTwoInputsThenAnOutputAndEmptyReferences)
{
    Node* const node = Node::Create(Managed(DerozGame::ObjectFieldsNode::kTypeId), Vector2(30.0f, 40.0f));
    // Create returns the base type, so the class is checked first; the static cast below does not
    // check it.
    ASSERT_EQ(DerozGame::ObjectFieldsNode::s_Class, node->GetManagedClass());
    DerozGame::ObjectFieldsNode* const fields = static_cast<DerozGame::ObjectFieldsNode*>(node);
    // The position is the one passed in, while the size of 300 by 225 comes from the node type.
    ExpectRect(Rect(30.0f, 40.0f, 300.0f, 225.0f), node->rect);
    EXPECT_EQ(5, fields->number);
    EXPECT_EQ(nullptr, fields->reference8);
    // The combined list holds the inputs first and then the outputs, so the output sits at index
    // 2.
    ASSERT_EQ(3, node->ports->get_Count());
    EXPECT_EQ(node->inputs->get_Item(0), node->ports->get_Item(0));
    EXPECT_EQ(node->inputs->get_Item(1), node->ports->get_Item(1));
    EXPECT_EQ(node->outputs->get_Item(0), node->ports->get_Item(2));
    EXPECT_EQ(DerozGame::PortSide::Left, node->inputs->get_Item(1)->side);
    EXPECT_EQ(DerozGame::PortSide::Right, node->outputs->get_Item(0)->side);
    EXPECT_TRUE(node->Calculate());
    // Create also adds the node to the canvas, so a caller must not add it a second time.
    EXPECT_GE(canvas->nodes->IndexOf(node), 0);
}

} // namespace
