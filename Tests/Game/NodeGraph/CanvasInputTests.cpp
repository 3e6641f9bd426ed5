/*
 * Sends mouse and key events through the editor's input handlers and checks what they do to the
 * canvas, the state and the context menu. The first tests cover the registry itself: the order of
 * handlers, filtering by position and popup, and key matching. The rest drive the editor's own
 * handlers, with gestures built from Press, DragTo and Release. Each of these sets one event on
 * the fake device and dispatches it, so state such as a dragged curve or a running pan carries
 * from one step to the next within a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasEditorTestSupport.h"
#include "Game/NodeGraph/CanvasInputHandlers.h"
#include "Game/NodeGraph/EditorInputContext.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/InputHandlerRegistry.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/Port.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Tests/Support/ManagedExceptionCapture.h"

using DerozEngine::EventModifiers;
using DerozEngine::EventType;
using DerozEngine::KeyCode;
using DerozEngine::Rect;
using DerozEngine::Vector2;
using DerozGame::CanvasContextMenu;
using DerozGame::CanvasInputHandlers;
using DerozGame::InputHandlerRegistry;
using DerozGame::Node;

namespace
{
class CanvasInputTest : public CanvasEditorTest
{
protected:
    static TestHandlerLog& Log() { return GetTestHandlerLog(); }

    // Builds the same "name:number" text that the marked handlers log, so expected and recorded
    // calls compare as strings.
    static std::string Call(const char* name, EventType type)
    {
        return std::string(name) + ":" + std::to_string(static_cast<int>(type));
    }

    // The texts of the shared context menu's top-level items.
    static std::vector<std::string> MenuTexts()
    {
        std::vector<std::string> texts;
        DerozGame::OverlayMenu* const menu = CanvasContextMenu::menu;
        // The null check sits in the loop condition, so a menu that was never made gives an empty
        // list.
        for (int32_t index = 0; menu != nullptr && index < menu->items->get_Count(); ++index)
            texts.push_back(Text(menu->items->get_Item(index)->path));
        return texts;
    }

    // Needs a menu that exists, so a right click must come first. Gives null when no item has
    // exactly this path.
    static DerozGame::OverlayMenuItem* MenuItem(const std::string& path)
    {
        DerozGame::OverlayMenu* const menu = CanvasContextMenu::menu;
        for (int32_t index = 0; index < menu->items->get_Count(); ++index)
        {
            if (Text(menu->items->get_Item(index)->path) == path)
                return menu->items->get_Item(index);
        }
        return nullptr;
    }

    // Both points follow the zoom, pan and node position at the time of the call, so set those
    // before asking for a point.
    Vector2 PortPoint(DerozGame::Port* port) const { return GuiOf(port->GetCanvasRect().get_center()); }
    Vector2 BodyPoint(Node* node) const { return GuiOf(node->rect.get_center()); }

    // A press, drags and a release through both passes; a menu the last
    // right click opened is closed first (the mouse left it).
    void Press(const Vector2 at, const int button = 0)
    {
        // An open popup keeps input from the canvas, so without this a press after a right click
        // would reach no handler.
        DerozGame::PopupLayer::openMenu = nullptr;
        SetMouseEvent(EventType::MouseDown, at, button);
        Dispatch();
    }
    void DragTo(const Vector2 at, const int button = 0)
    {
        SetMouseEvent(EventType::MouseDrag, at, button);
        Dispatch();
    }
    void Release(const Vector2 at, const int button = 0)
    {
        SetMouseEvent(EventType::MouseUp, at, button);
        Dispatch();
    }
};

TEST_F(CanvasInputTest, AHandlerMarkedTwiceRunsOnBothEventsAndUsingAnEventEndsThePasses)
{
    Log().recording = true;
    // One press and one release give four calls: the press runs priorities 20, 30 and 120 in turn,
    // and the release runs UpAndDown again through its second mark.
    Press(Vector2(700.0f, 500.0f));
    Release(Vector2(700.0f, 500.0f));
    EXPECT_EQ(
        (std::vector<std::string>{Call("UpAndDown", EventType::MouseDown), Call("EarlyUser", EventType::MouseDown),
                                  Call("LateTyped", EventType::MouseDown), Call("UpAndDown", EventType::MouseUp)}),
        Log().calls);

    // Used at priority 30: nothing after it in the early pass, and no
    // handler with an event type in the late pass.
    Log().calls.clear();
    // Recording stays on, as only the calls were cleared. UpAndDown at 20 still runs because it
    // comes before the handler that uses the event.
    Log().useEventIn = "EarlyUser";
    Press(Vector2(700.0f, 500.0f));
    EXPECT_EQ(
        (std::vector<std::string>{Call("UpAndDown", EventType::MouseDown), Call("EarlyUser", EventType::MouseDown)}),
        Log().calls);
    EXPECT_FALSE(state->panning);
}

TEST_F(CanvasInputTest, InputOverIgnoredRectsOutsideTheCanvasOrUnderAPopupReachesNothing)
{
    // The canvas spans x 100 to 500 and y 100 to 400, and the ignored rect covers 150 to 200 both
    // ways. Each point below is therefore blocked for one reason only: (160, 160) lies inside the
    // canvas, and (300, 300) is blocked just by the popup.
    state->canvasRect = Rect(100.0f, 100.0f, 400.0f, 300.0f);
    state->ignoreInputRects->Add(Rect(150.0f, 150.0f, 50.0f, 50.0f));
    Log().recording = true;
    struct Case
    {
        const char* what;
        Vector2 position;
        bool popup;
    };
    const Case cases[] = {
        {"ignored rect", Vector2(160.0f, 160.0f), false},
        {"left of the canvas", Vector2(50.0f, 200.0f), false},
        {"right edge (excluded)", Vector2(500.0f, 200.0f), false},
        {"popup open", Vector2(300.0f, 300.0f), true},
    };
    for (const Case& entry : cases)
    {
        DerozGame::PopupLayer::openMenu = entry.popup ? DerozGame::OverlayMenu::New() : nullptr;
        SetMouseEvent(EventType::MouseDown, entry.position);
        Dispatch();
        // Keys are tried at the same position, since the filter holds for them as well as for the
        // mouse.
        SetKeyEvent(EventType::KeyDown, KeyCode::D);
        Device().mousePosition = entry.position;
        Dispatch();
        EXPECT_TRUE(Log().calls.empty()) << entry.what;
        EXPECT_FALSE(state->panning) << entry.what;
    }
    DerozGame::PopupLayer::openMenu = nullptr;
    // The point that the popup blocked now gets through, which shows that the empty logs above
    // came from the filter and not from handlers that never run.
    Press(Vector2(300.0f, 300.0f));
    EXPECT_FALSE(Log().calls.empty());
}

TEST_F(CanvasInputTest, KeyBindingsMatchModifiersExactlyWhenTheyNameThem)
{
    Log().recording = true;
    struct Case
    {
        EventModifiers modifiers;
        std::vector<std::string> calls;
    };
    const std::string any = Call("AnyKey", EventType::KeyDown);
    const std::string shift = Call("ShiftKey", EventType::KeyDown);
    // AnyKey names no modifiers and runs in all three cases. ShiftKey asks for exactly Shift, so
    // adding Control leaves it out.
    const Case cases[] = {
        {EventModifiers::None, {any}},
        {EventModifiers::Shift, {any, shift}},
        {static_cast<EventModifiers>(static_cast<int>(EventModifiers::Shift) |
                                     static_cast<int>(EventModifiers::Control)),
         {any}},
    };
    for (const Case& entry : cases)
    {
        Log().calls.clear();
        // Places the mouse inside the canvas. It must come before SetKeyEvent, because it resets
        // the key and the modifiers.
        SetMouseEvent(EventType::KeyDown, Vector2(10.0f, 10.0f));
        SetKeyEvent(EventType::KeyDown, KeyCode::D, entry.modifiers);
        Dispatch();
        EXPECT_EQ(entry.calls, Log().calls) << static_cast<int>(entry.modifiers);
    }
}

TEST_F(CanvasInputTest, HandlersSortByPriorityKeepingDiscoveryOrderForEqualPriorities)
{
    std::vector<std::string> order;
    // Starts below the priorities in use, so the first comparison passes. Equal neighbours are
    // allowed; their order is checked by name below.
    int32_t previous = -1000;
    for (int32_t index = 0; index < InputHandlerRegistry::eventHandlers->get_Count(); ++index)
    {
        const DerozGame::InputHandlerEntry entry = InputHandlerRegistry::eventHandlers->get_Item(index);
        EXPECT_LE(previous, entry.attribute->priority);
        previous = entry.attribute->priority;
        // Many handlers share priority 50, so an unstable sort would show here. A handler with two
        // marks has two entries, which is why EndNodeDrag and EndPan appear twice.
        if (entry.attribute->priority == 50)
            order.push_back(entry.handler->GetMethod()->name);
    }
    EXPECT_EQ((std::vector<std::string>{"DragNode", "EndNodeDrag", "EndNodeDrag", "Pan", "EndPan", "EndPan",
                                        "BeginConnection", "EndConnection", "Zoom"}),
              order);
    // Both marks of a handler share one delegate.
    const DerozGame::InputHandlerEntry first = InputHandlerRegistry::eventHandlers->get_Item(0);
    // Index 0 holds the lowest priority, so this handler comes before the others in the list.
    EXPECT_EQ("UpdateFocus", first.handler->GetMethod()->name);
}

TEST_F(CanvasInputTest, RightClicksOfferTheCanvasOrTheNodeEntries)
{
    Node* const node = AddNode("A", Rect(0.0f, 0.0f, 200.0f, 100.0f));
    // GUI point (700, 550) is canvas point (300, 250), outside the node's 200 x 100 rect, so the
    // canvas entries are offered.
    Press(Vector2(700.0f, 550.0f), 1);
    EXPECT_EQ(EventType::Used, Device().eventType);
    const std::vector<std::string> canvasMenu = MenuTexts();
    ASSERT_FALSE(canvasMenu.empty());
    // A search from the end limited to position 0 matches only at the start, so this tests that
    // each entry begins with the prefix.
    for (const std::string& text : canvasMenu)
        EXPECT_EQ(0u, text.rfind(CanvasInputHandlers::kCreateMenuPrefix, 0)) << text;

    Press(BodyPoint(node), 1);
    EXPECT_EQ((std::vector<std::string>{"Delete Node", "Duplicate Node", "Set Start Node"}), MenuTexts());
    // Items are invoked directly, so the popup's own drawing and clicks play no part.
    MenuItem("Set Start Node")->Invoke();
    EXPECT_EQ(node, canvas->startNode);
    MenuItem("Duplicate Node")->Invoke();
    ASSERT_EQ(2, canvas->nodes->get_Count());
    Node* const duplicate = canvas->nodes->get_Item(1);
    EXPECT_EQ(duplicate, state->selectedNode);
    EXPECT_EQ(Text(node->GetID()), Text(duplicate->GetID()));
    // The duplicate is made at the click position in canvas space.
    EXPECT_FLOAT_EQ(node->rect.get_center().x, duplicate->rect.get_x());
    // The duplicate is the selected node by now, so the focus is set to the original by hand; the
    // checks below expect the original gone and the duplicate left.
    state->focusedNode = node;
    MenuItem("Delete Node")->Invoke();
    EXPECT_EQ(1, canvas->nodes->get_Count());
    EXPECT_EQ(-1, canvas->nodes->IndexOf(node));

    // A menu callback given anything but its context raises.
    DerozGame::MenuDataAction* const action = MenuItem("Delete Node")->dataAction;
    // The menu of the last right click is still held after its items have run, so its delete
    // action can be called again, this time without a context.
    System::Exception* const raised = RaisedManagedException([&]() { action->Invoke(nullptr); });
    ASSERT_NE(nullptr, raised);
    EXPECT_EQ(DerozEngine::DerozException::s_Class, raised->GetManagedClass());
}

TEST_F(CanvasInputTest, TheCanvasMenuCreatesNodesAtTheClickAndConnectsADraggedCurve)
{
    Node* const source = AddNode("Source", Rect(-300.0f, -50.0f, 200.0f, 100.0f));
    // Canvas point (100, 40) is GUI point (500, 340). The handler converts it back, and the new
    // node's top left corner must land on the same canvas point.
    const Vector2 click = GuiOf(Vector2(100.0f, 40.0f));
    Press(click, 1);
    DerozGame::OverlayMenuItem* const item = MenuItem("Add Test");
    ASSERT_NE(nullptr, item);
    item->Invoke();
    ASSERT_EQ(2, canvas->nodes->get_Count());
    Node* const created = canvas->nodes->get_Item(1);
    EXPECT_FLOAT_EQ(100.0f, created->rect.get_x());
    EXPECT_FLOAT_EQ(40.0f, created->rect.get_y());

    // While a curve is dragged, the menu offers the types accepting it and
    // the new node is connected.
    Press(PortPoint(source->outputs->get_Item(0)));
    ASSERT_EQ(source->outputs->get_Item(0), state->connectingOutput);
    // No release was sent after the port press, so the curve is still being dragged when this
    // right click opens the menu.
    Press(GuiOf(Vector2(250.0f, 200.0f)), 1);
    ASSERT_NE(nullptr, MenuItem("Add Test"));
    MenuItem("Add Test")->Invoke();
    // Creating the node finishes the drag; a curve left here would connect again on a later
    // release.
    EXPECT_EQ(nullptr, state->connectingOutput);
    // New nodes go to the end of the list, so the last one is the node just made.
    Node* const connected = canvas->nodes->get_Item(canvas->nodes->get_Count() - 1);
    ASSERT_GE(connected->inputs->get_Count(), 1);
    EXPECT_EQ(source->outputs->get_Item(0), connected->inputs->get_Item(0)->connection);
    ExpectConnectionsTwoSided();
}

TEST_F(CanvasInputTest, ArrowKeysMoveTheSelectionByTenOrFiftyWithShift)
{
    Node* const node = AddNode("A", Rect(100.0f, 100.0f, 200.0f, 100.0f));
    SetMouseEvent(EventType::KeyDown, Vector2(10.0f, 10.0f));
    SetKeyEvent(EventType::KeyDown, KeyCode::RightArrow);
    Dispatch();
    // With nothing selected the arrow key moves no node, yet it still asks for one repaint.
    EXPECT_EQ(1, Log().repaints);
    EXPECT_FLOAT_EQ(100.0f, node->rect.get_x());

    state->selectedNode = node;
    struct Case
    {
        KeyCode key;
        EventModifiers modifiers;
        Vector2 position;
    };
    // Positions add up from (100, 100): right with Shift gives x 150, down gives y 110, left gives
    // x 140, and up with Shift gives y 60. Y grows downwards.
    const Case cases[] = {
        {KeyCode::RightArrow, EventModifiers::Shift, Vector2(150.0f, 100.0f)},
        {KeyCode::DownArrow, EventModifiers::None, Vector2(150.0f, 110.0f)},
        {KeyCode::LeftArrow, EventModifiers::None, Vector2(140.0f, 110.0f)},
        {KeyCode::UpArrow, EventModifiers::Shift, Vector2(140.0f, 60.0f)},
    };
    for (const Case& entry : cases)
    {
        // Also replaces the Used type that the previous key left on the device; the mouse stays at
        // (10, 10), inside the canvas.
        SetKeyEvent(EventType::KeyDown, entry.key, entry.modifiers);
        Dispatch();
        EXPECT_EQ(EventType::Used, Device().eventType);
        EXPECT_FLOAT_EQ(entry.position.x, node->rect.get_x()) << static_cast<int>(entry.key);
        EXPECT_FLOAT_EQ(entry.position.y, node->rect.get_y()) << static_cast<int>(entry.key);
    }
}

TEST_F(CanvasInputTest, ScrollingZoomsWithinBoundsToTwoDecimals)
{
    struct Case
    {
        float zoom;
        float delta;
        float expected;
    };
    // The last two cases fit a step of a fifteenth per scroll unit: 1 + 1/15 = 1.0667, kept as
    // 1.07, and 1 - 1.5/15 = 0.9. The first two would pass the bounds, with 1.95 + 0.2 held at 2
    // and 0.61 - 0.2 held at 0.6.
    const Case cases[] = {{1.95f, 3.0f, 2.0f}, {0.61f, -3.0f, 0.6f}, {1.0f, 1.0f, 1.07f}, {1.0f, -1.5f, 0.9f}};
    for (const Case& entry : cases)
    {
        state->zoom = entry.zoom;
        SetScroll(Vector2(400.0f, 300.0f), entry.delta);
        Dispatch();
        EXPECT_FLOAT_EQ(entry.expected, state->zoom) << entry.zoom << " " << entry.delta;
        // Zooming does not use the event, so its type is unchanged after both passes.
        EXPECT_EQ(EventType::ScrollWheel, Device().eventType);
    }
}

TEST_F(CanvasInputTest, DraggingTheSelectedNodeScalesByZoomAndAPortPressDragsNothing)
{
    Node* const node = AddNode("A", Rect(0.0f, 0.0f, 200.0f, 100.0f));
    state->zoom = 2.0f;
    // Taken once, after the zoom is set and before the drag, because BodyPoint moves along with
    // the node.
    const Vector2 start = BodyPoint(node);
    Press(start);
    EXPECT_EQ(node, state->selectedNode);
    EXPECT_TRUE(state->draggingNode);
    EXPECT_FALSE(state->panning);
    DragTo(start + Vector2(10.0f, 0.0f));
    // Ten GUI pixels at zoom 2 are 20 canvas units.
    EXPECT_FLOAT_EQ(20.0f, node->rect.get_x());
    EXPECT_FLOAT_EQ(0.0f, node->rect.get_y());
    Release(start + Vector2(10.0f, 0.0f));
    EXPECT_FALSE(state->draggingNode);

    // A press on the selected node's port focuses the port: no drag.
    Press(PortPoint(node->inputs->get_Item(0)));
    EXPECT_EQ(node->inputs->get_Item(0), state->focusedPort);
    EXPECT_FALSE(state->draggingNode);
    Release(PortPoint(node->inputs->get_Item(0)));

    // A control owning the mouse keeps the node where it is.
    Press(BodyPoint(node));
    // Any nonzero hot control means a GUI control owns the mouse. Without it the 30 pixel drag
    // would move the node by 60 units, from 20 to 80.
    DerozEngine::GUIUtility::set_hotControl(5);
    DragTo(BodyPoint(node) + Vector2(30.0f, 0.0f));
    EXPECT_FALSE(state->draggingNode);
    EXPECT_FLOAT_EQ(20.0f, node->rect.get_x());
}

TEST_F(CanvasInputTest, AMiddlePressPansOnlyOverEmptyCanvas)
{
    Node* const node = AddNode("A", Rect(0.0f, 0.0f, 200.0f, 100.0f));
    // The press on the node shows that the middle button alone does not start a pan.
    Press(BodyPoint(node), 2);
    EXPECT_FALSE(state->panning);
    Release(BodyPoint(node), 2);

    state->zoom = 2.0f;
    Press(Vector2(700.0f, 550.0f), 2);
    EXPECT_TRUE(state->panning);
    DragTo(Vector2(710.0f, 545.0f), 2);
    // The mouse moved by (10, -5), which zoom 2 turns into a pan of (20, -10).
    EXPECT_FLOAT_EQ(20.0f, state->panOffset.x);
    EXPECT_FLOAT_EQ(-10.0f, state->panOffset.y);
    // A missed release: the next press ends the pan first.
    Press(BodyPoint(node));
    EXPECT_FALSE(state->panning);
}

TEST_F(CanvasInputTest, CurvesConnectToOtherNodesAndAreRefusedOnTheirOwnNode)
{
    Node* const a = AddNode("A", Rect(-300.0f, 0.0f, 200.0f, 100.0f));
    Node* const b = AddNode("B", Rect(100.0f, 0.0f, 200.0f, 100.0f));
    DerozGame::OutputPort* const output = a->outputs->get_Item(0);

    Press(PortPoint(output));
    EXPECT_EQ(output, state->connectingOutput);
    EXPECT_EQ(EventType::Used, Device().eventType);
    // Released on the input of the node the curve came from. The release is used up and the curve
    // dropped, but no connection is made.
    Release(PortPoint(a->inputs->get_Item(0)));
    EXPECT_EQ(EventType::Used, Device().eventType);
    EXPECT_EQ(nullptr, state->connectingOutput);
    EXPECT_EQ(nullptr, a->inputs->get_Item(0)->connection);

    Press(PortPoint(output));
    Release(PortPoint(b->inputs->get_Item(0)));
    EXPECT_EQ(output, b->inputs->get_Item(0)->connection);
    ExpectConnectionsTwoSided();

    // Grabbing the connected input picks the curve up; releasing on empty
    // canvas drops it.
    Press(PortPoint(b->inputs->get_Item(0)));
    EXPECT_EQ(output, state->connectingOutput);
    EXPECT_EQ(nullptr, b->inputs->get_Item(0)->connection);
    // GUI point (790, 590) is canvas point (390, 290), clear of both nodes.
    Release(Vector2(790.0f, 590.0f));
    EXPECT_EQ(nullptr, state->connectingOutput);
    // The two-sided check passes when both ends are empty, so the output's list is checked by
    // itself.
    EXPECT_EQ(0, output->connections->get_Count());
    ExpectConnectionsTwoSided();
}

TEST_F(CanvasInputTest, ControlSnapsTheSelectionToTheGridOnPressAndRelease)
{
    Node* const node = AddNode("A", Rect(104.0f, 96.0f, 200.0f, 100.0f));
    state->selectedNode = node;
    struct Case
    {
        EventType type;
        Vector2 from;
        Vector2 to;
    };
    // The grid step is 10 and positions go to the nearest line. Halves go to the even multiple:
    // 105 becomes 100, 95 becomes 100 and -15 becomes -20. The middle case shows that releasing
    // the key snaps as well.
    const Case cases[] = {
        {EventType::KeyDown, Vector2(104.0f, 96.0f), Vector2(100.0f, 100.0f)},
        {EventType::KeyUp, Vector2(105.0f, 95.0f), Vector2(100.0f, 100.0f)},
        {EventType::KeyDown, Vector2(-15.0f, 26.0f), Vector2(-20.0f, 30.0f)},
    };
    for (const Case& entry : cases)
    {
        // Moves the node off the grid again, so each case starts from its own position and not
        // from the last snapped one.
        node->rect.set_position(entry.from);
        SetMouseEvent(entry.type, Vector2(10.0f, 10.0f));
        SetKeyEvent(entry.type, KeyCode::LeftControl);
        Dispatch();
        EXPECT_FLOAT_EQ(entry.to.x, node->rect.get_x());
        EXPECT_FLOAT_EQ(entry.to.y, node->rect.get_y());
        EXPECT_EQ(EventType::Used, Device().eventType);
    }
}

TEST_F(CanvasInputTest, TheNavigationKeyShowsTheLineWhileHeld)
{
    SetMouseEvent(EventType::KeyDown, Vector2(10.0f, 10.0f));
    SetKeyEvent(EventType::KeyDown, KeyCode::N);
    Dispatch();
    EXPECT_TRUE(state->drawNavigationLine);
    // Only the event type changes in effect; the mouse stays inside the canvas, so the release
    // passes the same filter as the press.
    SetKeyEvent(EventType::KeyUp, KeyCode::N);
    Dispatch();
    EXPECT_FALSE(state->drawNavigationLine);
}
} // namespace
