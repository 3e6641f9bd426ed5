/*
 * Turns GUI input on a canvas into changes to its editor state, nodes and ports. A gesture lives
 * in the state between events: a mouse-down handler sets a flag or a pending output there, the
 * drag handlers act only while their flag is set, and the mouse-up handlers clear it. The node
 * creation menu works in two steps, as each entry carries a context with a node ID that the
 * callback later turns into a node. RegisterMembers ties the handlers to their events, keys and
 * menus through attributes, so a handler without its mark there is not found.
 */
#include "Game/NodeGraph/CanvasInputHandlers.h"

#include <algorithm>
#include <cmath>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/CanvasTypeRegistry.h"
#include "Game/NodeGraph/EditorInputContext.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphMarks.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeTypeRegistry.h"
#include "Game/NodeGraph/OverlayMenu.h"
#include "Game/NodeGraph/Port.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/Engine/Input/Input.h"
#include "Managed/Engine/Math/Mathf.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUIUtility.h"
#include "Platform/ManagedRuntime/ManagedDictionary.h"
#include "Platform/ManagedRuntime/ManagedException.h"
#include "Platform/ManagedRuntime/ManagedList.h"
#include "Platform/ManagedRuntime/ManagedMetadata.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/ManagedRuntime.h"
#include "Platform/ManagedRuntime/SystemNumbers.h"

namespace DerozGame
{
using DerozEngine::Event;
using DerozEngine::GUIUtility;
using DerozEngine::KeyCode;
using DerozEngine::Vector2;

namespace
{
constexpr const char* kCreateDataText = "A node creation menu item was chosen without its editor input context";

// Zero means that no GUI control has captured the mouse. Node drags and pans give way when one
// has, so that dragging a slider inside a node does not move the node as well.
bool MouseOwnedByControl()
{
    return GUIUtility::get_hotControl() > 0;
}

// Finds the callback by its registered name, so renaming the method means changing this text too;
// without a match the result is null.
const ManagedMethod* CreateNodeCallbackMethod()
{
    for (const ManagedMethod* const method : CanvasInputHandlers::s_Class->methods)
    {
        if (method->name == "CreateNodeCallback")
            return method;
    }
    return nullptr;
}

// The mouse position is in GUI space while nodes are placed in canvas space, so pan and zoom have
// to be taken out first.
Vector2 ClickInCanvas(EditorInputContext* context)
{
    return CanvasEditorCore::ScreenToCanvasSpace(context->editorState, context->mousePosition);
}
} // namespace

void CanvasInputHandlers::FillCanvasMenu(EditorInputContext* context, CanvasContextMenu* menu)
{
    CanvasEditorState* const state = context->editorState;
    System::Collections::Generic::List<Node*>* compatible = nullptr;
    // While an output waits for a connection, the menu offers the nodes compatible with it.
    // Without one, or when the lookup gives null, the whole registry is listed.
    if (state->connectingOutput != nullptr)
        compatible = NodeTypeRegistry::GetCompatibleNodes(state->connectingOutput);
    NodeTypeRegistry::Registry* const registry = NodeTypeRegistry::s_NodeTypes;
    const int32_t count = compatible != nullptr ? compatible->get_Count() : registry->get_Count();
    System::Type* const canvasType = ManagedClassGetSystemType(state->canvas->GetManagedClass());
    // The delegate has no target, as the callback is static. One instance serves all entries, and
    // the data passed with an entry tells which node to create.
    MenuDataAction* const callback = static_cast<MenuDataAction*>(
        System::Delegate::Create(MenuDataAction::s_Class, nullptr, CreateNodeCallbackMethod()));
    for (int32_t index = 0; index < count; ++index)
    {
        Node* const candidate = compatible != nullptr ? compatible->get_Item(index) : registry->KeyAt(index);
        // This applies to the compatible list as well as to the registry, so the menu can end up
        // with fewer entries than count.
        if (!CanvasTypeRegistry::IsNodeAllowedOn(candidate, canvasType))
            continue;
        const NodeTypeEntry entry = NodeTypeRegistry::GetEntry(candidate);
        DerozEngine::GUIContent* const content =
            DerozEngine::GUIContent::New(ManagedText(kCreateMenuPrefix + Utf8Text(entry.displayPath)));
        menu->AddEntry(content, false, callback, EditorInputContext::New(candidate->GetID(), state));
    }
}

void CanvasInputHandlers::CreateNodeCallback(System::Object* data)
{
    // The classes are compared for identity, so even a class derived from the context is refused.
    // The cast below relies on this check.
    if (data == nullptr || data->GetManagedClass() != EditorInputContext::s_Class)
        ManagedRaise(DerozEngine::DerozException::New(ManagedText(kCreateDataText)));
    EditorInputContext* const context = static_cast<EditorInputContext*>(data);
    context->SetAsCurrentEnvironment();
    CanvasEditorState* const state = context->editorState;
    Node::Create(context->message, ClickInCanvas(context), state->connectingOutput);
    // Cleared only after Node::Create has received it as the output to connect from. Left set, it
    // would still count as a pending connection and narrow the next creation menu.
    state->connectingOutput = nullptr;
    CanvasEditorCore::RepaintNodes();
}

// Acts on the focused node, which need not be the selected one. With none focused, only the
// current environment is set.
void CanvasInputHandlers::DeleteNode(EditorInputContext* context)
{
    context->SetAsCurrentEnvironment();
    if (context->editorState->focusedNode != nullptr)
        context->editorState->focusedNode->Delete();
}

// Creates a node with the focused node's ID at the click position. Only the ID, the position and a
// pending output are handed on, so values edited in the focused node are not passed to the new
// one.
void CanvasInputHandlers::DuplicateNode(EditorInputContext* context)
{
    context->SetAsCurrentEnvironment();
    CanvasEditorState* const state = context->editorState;
    if (state->focusedNode == nullptr)
        return;
    Node* const duplicate = Node::Create(state->focusedNode->GetID(), ClickInCanvas(context), state->connectingOutput);
    // Selection and focus move to the new node, so the next arrow key or drag acts on it and not
    // on its model.
    state->selectedNode = duplicate;
    state->focusedNode = duplicate;
    state->connectingOutput = nullptr;
    context->inputEvent->Use();
}

void CanvasInputHandlers::SetStartNode(EditorInputContext* context)
{
    context->SetAsCurrentEnvironment();
    if (context->editorState->focusedNode != nullptr)
        context->editorState->focusedNode->SetStartNode();
}

// Moves the selected node by 10 canvas units for a key event, or by 50 with Shift. Canvas y grows
// downward, so Down adds to it: from (100, 40), Shift and Left give (50, 40), and Down alone gives
// (100, 50). With nothing selected the event is left unused for other handlers.
void CanvasInputHandlers::MoveSelectedNode(EditorInputContext* context)
{
    CanvasEditorState* const state = context->editorState;
    Node* const node = state->selectedNode;
    if (node != nullptr)
    {
        Event* const event = context->inputEvent;
        const float step = event->get_shiftDown() ? kShiftMoveStep : kMoveStep;
        Vector2 position = node->rect.get_position();
        switch (event->get_keyCode())
        {
        case KeyCode::RightArrow:
            position.x += step;
            break;
        case KeyCode::LeftArrow:
            position.x -= step;
            break;
        case KeyCode::DownArrow:
            position.y += step;
            break;
        case KeyCode::UpArrow:
            position.y -= step;
            break;
        default:
            break;
        }
        node->rect.set_position(position);
        event->Use();
    }
    CanvasEditorCore::RepaintNodes();
}

// Starts a drag only for the left button, on a node that is both focused and selected, and away
// from its ports. A press on a port is left to BeginConnection.
void CanvasInputHandlers::BeginNodeDrag(EditorInputContext* context)
{
    if (MouseOwnedByControl() || context->inputEvent->get_button() != 0)
        return;
    CanvasEditorState* const state = context->editorState;
    Node* const node = state->focusedNode;
    if (node == nullptr || node != state->selectedNode || state->focusedPort != nullptr)
        return;
    state->draggingNode = true;
    // dragStart is in GUI space and dragNodeStart in canvas space; DragNode joins the two by way
    // of the zoom.
    state->dragStart = context->mousePosition;
    state->dragNodeStart = node->rect.get_position();
    state->dragOffset = Vector2(0.0f, 0.0f);
    context->inputEvent->set_mouseDelta(Vector2(0.0f, 0.0f));
}

void CanvasInputHandlers::DragNode(EditorInputContext* context)
{
    CanvasEditorState* const state = context->editorState;
    if (!state->draggingNode)
        return;
    Node* const node = state->selectedNode;
    // The selection can go away or a control can take the mouse in the middle of a drag. The drag
    // then ends and the node stays where the last event put it.
    if (node == nullptr || MouseOwnedByControl())
    {
        state->draggingNode = false;
        return;
    }
    state->dragOffset = context->mousePosition - state->dragStart;
    // Computed from the start of the drag instead of adding up single events, so rounding errors
    // do not build up. At zoom 2, a mouse movement of (30, 10) takes a node from (100, 100) to
    // (160, 120).
    node->rect.set_position(state->dragNodeStart + state->dragOffset * state->zoom);
    GraphEvents::RaiseMoveNode(node);
    CanvasEditorCore::RepaintNodes();
}

// Runs on mouse down as well as on mouse up, so a drag whose release never arrived is dropped at
// the next press.
void CanvasInputHandlers::EndNodeDrag(EditorInputContext* context)
{
    context->editorState->draggingNode = false;
}

void CanvasInputHandlers::BeginPan(EditorInputContext* context)
{
    if (MouseOwnedByControl())
        return;
    const int32_t button = context->inputEvent->get_button();
    CanvasEditorState* const state = context->editorState;
    // Panning takes button 0 or 2 and needs empty canvas under the pointer, which keeps it apart
    // from node dragging, where a focused node is required.
    if ((button != 0 && button != 2) || state->focusedNode != nullptr)
        return;
    state->panning = true;
    state->dragStart = context->mousePosition;
    state->dragOffset = Vector2(0.0f, 0.0f);
}

void CanvasInputHandlers::Pan(EditorInputContext* context)
{
    CanvasEditorState* const state = context->editorState;
    if (!state->panning)
        return;
    const Vector2 previous = state->dragOffset;
    state->dragOffset = context->mousePosition - state->dragStart;
    // dragOffset holds the whole movement since the press, and panOffset already contains the
    // earlier part of it, so only the growth is added. When the offset goes from (10, 0) to (14,
    // 0) at zoom 1.5, the pan grows by (6, 0).
    state->panOffset = state->panOffset + (state->dragOffset - previous) * state->zoom;
    CanvasEditorCore::RepaintNodes();
}

void CanvasInputHandlers::EndPan(EditorInputContext* context)
{
    context->editorState->panning = false;
}

void CanvasInputHandlers::BeginConnection(EditorInputContext* context)
{
    if (context->inputEvent->get_button() != 0)
        return;
    CanvasEditorState* const state = context->editorState;
    Port* const port = state->focusedPort;
    if (port == nullptr)
        return;
    // A press on an output starts a new connection from it. A press on a connected input picks up
    // the existing connection instead, so that it can be dropped on another input or let go over
    // empty canvas to remove it.
    if (port->GetManagedClass() == OutputPort::s_Class)
    {
        state->connectingOutput = static_cast<OutputPort*>(port);
        context->inputEvent->Use();
        return;
    }
    // The cast only changes the pointer's type. input is not read until the class test in the next
    // condition has passed, so the order of its two halves matters.
    InputPort* const input = static_cast<InputPort*>(port);
    if (port->GetManagedClass() != InputPort::s_Class || input->connection == nullptr)
        return;
    // The output has to be taken before RemoveConnection detaches the input from it.
    state->connectingOutput = input->connection;
    input->RemoveConnection();
    context->inputEvent->Use();
}

void CanvasInputHandlers::EndConnection(EditorInputContext* context)
{
    CanvasEditorState* const state = context->editorState;
    Port* const port = state->focusedPort;
    if (context->inputEvent->get_button() == 0 && state->connectingOutput != nullptr && state->focusedNode != nullptr &&
        port != nullptr && port->GetManagedClass() == InputPort::s_Class)
    {
        static_cast<InputPort*>(port)->TryApplyConnection(state->connectingOutput);
        context->inputEvent->Use();
    }
    // The release ends the gesture wherever it happens. The pending output is dropped even when
    // the pointer was not on an input, another button was released or the connection was not
    // applied.
    state->connectingOutput = nullptr;
}

float CanvasInputHandlers::ScrolledZoom(const float zoom, const float deltaY)
{
    // From zoom 1, a deltaY of 1 gives 1.0667, which is kept as 1.07. From 1.9, a deltaY of 3
    // gives 2.1, which is cut to 2.0.
    const float sum = zoom + deltaY / kScrollPerZoom;
    // With the bound as the first argument of std::max, a sum that is not a number comes out as
    // the lower bound and does not spread into the stored zoom.
    const double bounded =
        std::min(static_cast<double>(kMaxZoom), std::max(static_cast<double>(kMinZoom), static_cast<double>(sum)));
    // Each result is the start of the next scroll, so rounding stops small float errors from
    // piling up. It cannot leave the range again, because both bounds fit in two decimals.
    return static_cast<float>(System::Math::Round(bounded * 100.0) / 100.0);
}

void CanvasInputHandlers::Zoom(EditorInputContext* context)
{
    CanvasEditorState* const state = context->editorState;
    state->zoom = ScrolledZoom(state->zoom, context->inputEvent->get_mouseDelta().y);
    CanvasEditorCore::RepaintNodes();
}

// Key down sets the flag and key up clears it, so the line shows while the key is held. Repeated
// key-down events change nothing further.
void CanvasInputHandlers::ShowNavigationLine(EditorInputContext* context)
{
    context->editorState->drawNavigationLine = true;
}

void CanvasInputHandlers::HideNavigationLine(EditorInputContext* context)
{
    context->editorState->drawNavigationLine = false;
}

// Rounds each coordinate on its own to the nearest multiple of 10, so (47, -112) becomes (50,
// -110). The event is used only when a node was there to snap.
void CanvasInputHandlers::SnapSelectedNode(EditorInputContext* context)
{
    Node* const node = context->editorState->selectedNode;
    if (node != nullptr)
    {
        const Vector2 position = node->rect.get_position();
        node->rect.set_position(
            Vector2(static_cast<float>(DerozEngine::Mathf::RoundToInt(position.x / kSnapGrid)) * kSnapGrid,
                    static_cast<float>(DerozEngine::Mathf::RoundToInt(position.y / kSnapGrid)) * kSnapGrid));
        context->inputEvent->Use();
    }
    CanvasEditorCore::RepaintNodes();
}

namespace
{
// The marks take the priority as a template argument, so this has to stay a compile-time constant.
constexpr int32_t kDefault = InputHandlerAttribute::kEventDefaultPriority;
} // namespace

// An attribute belongs to the method registered just before it, so each mark must stay directly
// below its method when lines are moved or added.
void CanvasInputHandlers::RegisterMembers()
{
    using DerozEngine::EventType;
    using DerozEngine::KeyCode;
    using H = CanvasInputHandlers;
    ManagedClass* const input = InputHandlerAttribute::s_Class;
    ManagedClass* const key = KeyBindingAttribute::s_Class;
    ManagedClassBuilder members(s_Class);
    members.Method<&H::FillCanvasMenu>("FillCanvasMenu", kStaticMethod);
    members.Attribute(MenuFillerAttribute::s_Class, &FillerMark<MenuContext::Canvas>);
    // DeleteNode has to come last here, because the menu entry mark that follows attaches to the
    // last method registered.
    DEROZ_METHODS_FLAGGED(members, H, kStaticMethod, CreateNodeCallback, DeleteNode);
    members.Attribute(MenuEntryAttribute::s_Class, []() { return NodeEntryMark("Delete Node"); });
    members.Method<&H::DuplicateNode>("DuplicateNode", kStaticMethod);
    members.Attribute(MenuEntryAttribute::s_Class, []() { return NodeEntryMark("Duplicate Node"); });
    members.Method<&H::SetStartNode>("SetStartNode", kStaticMethod);
    members.Attribute(MenuEntryAttribute::s_Class, []() { return NodeEntryMark("Set Start Node"); });
    members.Method<&H::MoveSelectedNode>("MoveSelectedNode", kStaticMethod);
    // Four marks lead to one handler, which tells the arrows apart by the event's key code. A
    // further key added here also needs a case in its switch.
    members.Attribute(key, &KeyMark<KeyCode::UpArrow, EventType::KeyDown>);
    members.Attribute(key, &KeyMark<KeyCode::LeftArrow, EventType::KeyDown>);
    members.Attribute(key, &KeyMark<KeyCode::RightArrow, EventType::KeyDown>);
    members.Attribute(key, &KeyMark<KeyCode::DownArrow, EventType::KeyDown>);
    members.Method<&H::BeginNodeDrag>("BeginNodeDrag", kStaticMethod);
    // EndNodeDrag listens to mouse down too and clears draggingNode. This handler has to run after
    // it, or the drag would be cancelled by the very press that starts it; the same holds for
    // BeginPan and EndPan.
    members.Attribute(input, &InputMark<EventType::MouseDown, 110>);
    members.Method<&H::DragNode>("DragNode", kStaticMethod);
    members.Attribute(input, &InputMark<EventType::MouseDrag, kDefault>);
    members.Method<&H::EndNodeDrag>("EndNodeDrag", kStaticMethod);
    members.Attribute(input, &InputMark<EventType::MouseUp, kDefault>);
    members.Attribute(input, &InputMark<EventType::MouseDown, kDefault>);
    members.Method<&H::BeginPan>("BeginPan", kStaticMethod);
    members.Attribute(input, &InputMark<EventType::MouseDown, 100>);
    members.Method<&H::Pan>("Pan", kStaticMethod);
    members.Attribute(input, &InputMark<EventType::MouseDrag, kDefault>);
    members.Method<&H::EndPan>("EndPan", kStaticMethod);
    members.Attribute(input, &InputMark<EventType::MouseUp, kDefault>);
    members.Attribute(input, &InputMark<EventType::MouseDown, kDefault>);
    members.Method<&H::BeginConnection>("BeginConnection", kStaticMethod);
    members.Attribute(input, &InputMark<EventType::MouseDown, kDefault>);
    members.Method<&H::EndConnection>("EndConnection", kStaticMethod);
    members.Attribute(input, &InputMark<EventType::MouseUp, kDefault>);
    members.Method<&H::Zoom>("Zoom", kStaticMethod);
    members.Attribute(input, &InputMark<EventType::ScrollWheel, kDefault>);
    members.Method<&H::ShowNavigationLine>("ShowNavigationLine", kStaticMethod);
    members.Attribute(key, &KeyMark<KeyCode::N, EventType::KeyDown>);
    members.Method<&H::HideNavigationLine>("HideNavigationLine", kStaticMethod);
    members.Attribute(key, &KeyMark<KeyCode::N, EventType::KeyUp>);
    members.Method<&H::SnapSelectedNode>("SnapSelectedNode", kStaticMethod);
    // Snapping happens at the press and again at the release, so a node moved while the key is
    // held also ends on the grid.
    members.Attribute(key, &KeyMark<KeyCode::LeftControl, EventType::KeyDown, 60>);
    members.Attribute(key, &KeyMark<KeyCode::LeftControl, EventType::KeyUp, 60>);
}
} // namespace DerozGame
