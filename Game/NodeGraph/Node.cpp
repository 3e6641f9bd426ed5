/*
 * Builds, connects, walks, draws and deletes the nodes of a graph. Creation starts from a
 * registered template, recalculates, adds the node to the current canvas, optionally links it to
 * an output, and announces it last; deletion announces first and then takes the links and ports
 * apart. The state shared with the editor is the current canvas and the current editor state, so
 * both must be set before the methods that read them run. Upstream and downstream walks mark each
 * node on entry and unmark it on leaving, which lets them end on cyclic graphs.
 */
#include "Game/NodeGraph/Node.h"

#include <string>

#include "Game/NodeGraph/CanvasEditorCore.h"
#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/EditorGuiResources.h"
#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/GraphEvents.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/NodeTypeRegistry.h"
#include "Game/NodeGraph/Port.h"
#include "Game/NodeGraph/PortType.h"
#include "Managed/Engine/Core/DerozException.h"
#include "Managed/IMGUI/Event.h"
#include "Managed/IMGUI/GUI.h"
#include "Managed/IMGUI/GUILayout.h"
#include "Managed/IMGUI/GUISkin.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"
#include "Platform/ManagedRuntime/SystemAction.h"
#include "Platform/ManagedRuntime/SystemType.h"

namespace DerozGame
{
// Gives the node its own empty lists, so ports can be added at once. A new node counts as
// calculated until ClearCalculation reaches it.
void Node::Construct()
{
    DerozEngine::ScriptableObject::Construct();
    ports = NewEmptyList<Port*>();
    inputs = NewEmptyList<InputPort*>();
    outputs = NewEmptyList<OutputPort*>();
    calculated = true;
}

// Returns an empty array rather than null, so a caller can loop over the result of a node type
// that owns nothing.
System::ArrayOf<DerozEngine::ScriptableObject*>* Node::GetScriptableObjects()
{
    return System::ArrayOf<DerozEngine::ScriptableObject*>::From(
        System::Array::New(DerozEngine::ScriptableObject::s_Class, 0));
}

// Fills the combined list from the two typed ones. With two inputs and one output, ports ends up
// as input 0, input 1, output 0. Either typed list may be null and then adds nothing.
void Node::CheckPortMigration()
{
    if (ports == nullptr)
        ports = NewEmptyList<Port*>();
    // A list that already has entries is left alone. Without this test, each draw would append the
    // same ports again, since DrawKnobs and DrawConnections both call this method.
    if (ports->get_Count() != 0)
        return;
    if (inputs != nullptr)
    {
        for (int32_t index = 0; index < inputs->get_Count(); ++index)
            ports->Add(inputs->get_Item(index));
    }
    if (outputs != nullptr)
    {
        for (int32_t index = 0; index < outputs->get_Count(); ++index)
            ports->Add(outputs->get_Item(index));
    }
}

namespace
{
using NodeList = System::Collections::Generic::List<Node*>;

// Dereferences the current canvas without a test, so a canvas must be current before Init, Delete
// or the start node methods are called.
GraphCanvas& CurrentCanvas()
{
    return *CanvasEditorCore::currentCanvas;
}

void DestroyGraphObjectNow(DerozEngine::Object* object)
{
    DerozEngine::Object::DestroyImmediate(object, true);
}

// The port-type id naming a managed type: its full name resolves back to it.
System::String* TypeIdOf(System::Type* type)
{
    return type->get_FullName();
}
} // namespace

Node* Node::Create(System::String* nodeTypeId, const DerozEngine::Vector2 position)
{
    return Create(nodeTypeId, position, nullptr);
}

// The template acts as a factory: its virtual Create makes the new node, and the template itself
// is not put into the canvas.
Node* Node::Create(System::String* nodeTypeId, const DerozEngine::Vector2 position, OutputPort* connectingOutput)
{
    Node* const nodeTemplate = NodeTypeRegistry::GetTemplate(nodeTypeId);
    if (nodeTemplate == nullptr)
    {
        // The lines below use the template without another test, so they depend on this raise
        // leaving the method.
        ManagedRaise(DerozEngine::DerozException::New(
            ManagedText("No node type is registered under '" + Utf8Text(nodeTypeId) + "'")));
    }
    Node* const node = nodeTemplate->Create(position);
    node->Init();
    if (connectingOutput != nullptr)
    {
        // Inputs are tried in list order and the first that accepts the output ends the search, so
        // at most one link is made. If none accepts, the node is still created, unconnected.
        for (int32_t index = 0; index < node->inputs->get_Count(); ++index)
        {
            if (node->inputs->get_Item(index)->TryApplyConnection(connectingOutput))
                break;
        }
    }
    // Raised last, so that listeners find the node already in the canvas and with its first
    // connection in place.
    GraphEvents::RaiseAddNode(node);
    return node;
}

void Node::Init()
{
    CanvasEditorCore::RecalculateFrom(this);
    // The node is added only if absent, so calling Init again, or on a node whose own Create
    // already listed it, makes no duplicate entry.
    NodeList* const nodes = CurrentCanvas().nodes;
    if (nodes->IndexOf(this) < 0)
        nodes->Add(this);
    CanvasEditorCore::RepaintNodes();
}

// The canvas holds a single start node pointer, so setting this node also ends the role of the
// previous one.
void Node::SetStartNode()
{
    CurrentCanvas().startNode = this;
}

bool Node::IsStartNode()
{
    return CurrentCanvas().startNode == this;
}

void Node::Delete()
{
    GraphCanvas& canvas = CurrentCanvas();
    if (canvas.nodes->IndexOf(this) < 0)
    {
        ManagedRaise(DerozEngine::DerozException::New(ManagedText(
            "Node " + QuotedName(this) + " cannot be deleted: canvas " + QuotedName(&canvas) + " does not hold it")));
    }
    // Listeners are told before anything is taken apart, so they still see the node in the canvas
    // with its ports and connections.
    GraphEvents::RaiseDeleteNode(this);
    canvas.nodes->Remove(this);
    for (int32_t index = 0; index < outputs->get_Count(); ++index)
    {
        OutputPort* const output = outputs->get_Item(index);
        // Entry 0 is read afresh on each turn because removing a connection shortens this list; a
        // counting index would skip entries. The loop ends only if RemoveConnection takes the
        // input off the list.
        while (output->connections->get_Count() > 0)
            output->connections->get_Item(0)->RemoveConnection();
        DestroyGraphObjectNow(output);
    }
    for (int32_t index = 0; index < inputs->get_Count(); ++index)
    {
        InputPort* const input = inputs->get_Item(index);
        // Only the source output's list needs correcting, because that output belongs to a node
        // that may live on. The input's own pointer goes away with the input on the next line.
        if (input->connection != nullptr)
            input->connection->connections->Remove(input);
        DestroyGraphObjectNow(input);
    }
    for (int32_t index = 0; index < ports->get_Count(); ++index)
    {
        Port* const port = ports->get_Item(index);
        // The ports list can also hold the inputs and outputs destroyed above. The object test
        // skips those, leaving only ports that were in neither typed list.
        if (DerozEngine::Object::op_Implicit(port))
            DestroyGraphObjectNow(port);
    }
    DestroyGraphObjectNow(this);
}

OutputPort* Node::CreateOutput(System::String* name, System::String* typeId)
{
    return OutputPort::Create(this, name, typeId);
}

OutputPort* Node::CreateOutput(System::String* name, System::String* typeId, const PortSide side)
{
    return OutputPort::Create(this, name, typeId, side);
}

OutputPort* Node::CreateOutput(System::String* name, System::String* typeId, const PortSide side, const float position)
{
    return OutputPort::Create(this, name, typeId, side, position);
}

InputPort* Node::CreateInput(System::String* name, System::String* typeId)
{
    return InputPort::Create(this, name, typeId);
}

InputPort* Node::CreateInput(System::String* name, System::String* typeId, const PortSide side)
{
    return InputPort::Create(this, name, typeId, side);
}

InputPort* Node::CreateInput(System::String* name, System::String* typeId, const PortSide side, const float position)
{
    return InputPort::Create(this, name, typeId, side, position);
}

// Owner, name and accepted inputs are all collected before the old port is deleted, because they
// are read from it. The new port goes to the right side at the default position, wherever the old
// one sat.
void Node::ReassignOutputType(OutputPort*& output, System::Type* type)
{
    Node* const owner = output->node;
    System::String* const name = output->get_name();
    System::Collections::Generic::List<InputPort*>* const kept = NewEmptyList<InputPort*>();
    for (int32_t index = 0; index < output->connections->get_Count(); ++index)
    {
        InputPort* const input = output->connections->get_Item(index);
        input->ResolveTypeInfo();
        // The input's type must accept the new output type: an input of a base type keeps its link
        // when the output changes to a derived type, but not the other way round. An input without
        // a resolved type is dropped.
        if (input->typeInfo->type != nullptr && input->typeInfo->type->IsAssignableFrom(type))
            kept->Add(input);
    }
    output->Delete();
    OutputPort* const created = owner->CreateOutput(name, TypeIdOf(type), PortSide::Right, Port::kDefaultSidePosition);
    GraphEvents::RaiseAddConnectionPort(created);
    // The new port is taken from the end of the owner's list, so this relies on CreateOutput
    // appending there.
    output = owner->outputs->get_Item(owner->outputs->get_Count() - 1);
    for (int32_t index = 0; index < kept->get_Count(); ++index)
        kept->get_Item(index)->ApplyConnection(output);
}

// Mirrors ReassignOutputType for the single connection an input can have, with the new port on the
// left side at the default position.
void Node::ReassignInputType(InputPort*& input, System::Type* type)
{
    Node* const owner = input->node;
    System::String* const name = input->get_name();
    OutputPort* source = nullptr;
    if (input->connection != nullptr)
    {
        input->connection->ResolveTypeInfo();
        // The direction is reversed here: the input's new type must accept what the connected
        // output supplies. If it does not, source stays null and the new input is left
        // unconnected.
        if (type->IsAssignableFrom(input->connection->typeInfo->type))
            source = input->connection;
    }
    input->Delete();
    InputPort* const created = owner->CreateInput(name, TypeIdOf(type), PortSide::Left, Port::kDefaultSidePosition);
    GraphEvents::RaiseAddConnectionPort(created);
    input = owner->inputs->get_Item(owner->inputs->get_Count() - 1);
    if (source != nullptr)
        input->ApplyConnection(source);
}

// An unconnected input counts as not ready, and so does a connected one whose output has no value
// yet. A node without inputs is ready.
bool Node::AllInputsReady()
{
    for (int32_t index = 0; index < inputs->get_Count(); ++index)
    {
        const InputPort* const input = inputs->get_Item(index);
        if (input->connection == nullptr || input->connection->value == nullptr)
            return false;
    }
    return true;
}

bool Node::HasUnconnectedInputs()
{
    for (int32_t index = 0; index < inputs->get_Count(); ++index)
    {
        if (inputs->get_Item(index)->connection == nullptr)
            return true;
    }
    return false;
}

// Unlike AllInputsReady, this ignores unconnected inputs and looks at the calculated flag of the
// source node, not at the output's value.
bool Node::SourcesCalculated()
{
    for (int32_t index = 0; index < inputs->get_Count(); ++index)
    {
        const InputPort* const input = inputs->get_Item(index);
        if (input->connection != nullptr && !input->connection->node->calculated)
            return false;
    }
    return true;
}

// A node is a root when nothing feeds it, whether it has no inputs or only unconnected ones.
bool Node::IsRootNode()
{
    for (int32_t index = 0; index < inputs->get_Count(); ++index)
    {
        if (inputs->get_Item(index)->connection != nullptr)
            return false;
    }
    return true;
}

// Searches depth first through the nodes feeding this one. A node is not its own child, and
// meeting a node already on the walk ends that branch with false.
bool Node::IsChildOf(Node* other)
{
    if (other == nullptr || other == this || BeginRecursiveSearchLoop())
        return false;
    for (int32_t index = 0; index < inputs->get_Count(); ++index)
    {
        const InputPort* const input = inputs->get_Item(index);
        Node* const source = input->connection != nullptr ? input->connection->node : nullptr;
        if (source == nullptr || source == this)
            continue;
        if (source == other || source->IsChildOf(other))
        {
            // The mark is cleared before the early return too. Each caller on the way back does
            // the same; a mark left behind would make the next search stop at this node.
            StopRecursiveSearchLoop();
            return true;
        }
    }
    EndRecursiveSearchLoop();
    return false;
}

// Follows the inputs upstream until a node repeats. If A feeds B and B feeds A, starting at A
// marks A, then B, then meets A again and returns true through both, each clearing its mark.
bool Node::IsInLoop()
{
    if (BeginRecursiveSearchLoop())
        return recursionStart == this;
    for (int32_t index = 0; index < inputs->get_Count(); ++index)
    {
        const InputPort* const input = inputs->get_Item(index);
        if (input->connection != nullptr && input->connection->node->IsInLoop())
        {
            StopRecursiveSearchLoop();
            return true;
        }
    }
    EndRecursiveSearchLoop();
    return false;
}

// The node's own answer comes first, before any marking. The other node is only tested for null
// and handed on; it is not compared with the nodes visited.
bool Node::AllowsLoopRecursion(Node* other)
{
    if (AllowRecursion())
        return true;
    if (other == nullptr || BeginRecursiveSearchLoop())
        return false;
    for (int32_t index = 0; index < inputs->get_Count(); ++index)
    {
        const InputPort* const input = inputs->get_Item(index);
        if (input->connection != nullptr && input->connection->node->AllowsLoopRecursion(other))
        {
            StopRecursiveSearchLoop();
            return true;
        }
    }
    EndRecursiveSearchLoop();
    return false;
}

void Node::ClearCalculation()
{
    // Returning on a marked node keeps a loop from recursing forever. Its flag was already cleared
    // when the walk first entered it.
    if (BeginRecursiveSearchLoop())
        return;
    calculated = false;
    for (int32_t outputIndex = 0; outputIndex < outputs->get_Count(); ++outputIndex)
    {
        const OutputPort* const output = outputs->get_Item(outputIndex);
        for (int32_t index = 0; index < output->connections->get_Count(); ++index)
            output->connections->get_Item(index)->node->ClearCalculation();
    }
    EndRecursiveSearchLoop();
}

// Both fields belong to the node itself, so the first call stores this node as start and as the
// one visit, and a second call before the mark is cleared returns true. A caller that gets false
// must finish with EndRecursiveSearchLoop or StopRecursiveSearchLoop.
bool Node::BeginRecursiveSearchLoop()
{
    if (recursionStart == nullptr || recursionVisits == nullptr)
    {
        recursionVisits = NewEmptyList<Node*>();
        recursionStart = this;
    }
    if (recursionVisits->IndexOf(this) >= 0)
        return true;
    recursionVisits->Add(this);
    return false;
}

// Removes the mark as the walk leaves the node, so a node reached by two separate paths is walked
// once for each path, and only a real cycle is cut short.
void Node::EndRecursiveSearchLoop()
{
    if (recursionStart == this)
        StopRecursiveSearchLoop();
}

void Node::StopRecursiveSearchLoop()
{
    recursionVisits = nullptr;
    recursionStart = nullptr;
}
void Node::DrawNode()
{
    CanvasEditorState* const state = CanvasEditorCore::currentEditorState;
    DerozEngine::Rect nodeRect = rect;
    // Converts the canvas position to GUI space by adding the zoom adjustment and the pan offset.
    // Only the local copy moves; the stored rect keeps its canvas coordinates.
    nodeRect.set_position(rect.get_position() + state->zoomPanAdjust + state->panOffset);
    contentOffset = DerozEngine::Vector2(0.0f, kTitleHeight);

    const bool isStart = IsStartNode();
    const DerozEngine::Rect titleRect(nodeRect.get_x(), nodeRect.get_y(), nodeRect.get_width(), kTitleHeight);
    System::String* const title = isStart ? ManagedText(Utf8Text(get_name()) + kStartNodeSuffix) : get_name();
    DerozEngine::GUIStyle* style = EditorGuiResources::nodeBox;
    // Selection takes precedence over the start style, but a selected start node still shows the
    // suffix in its title.
    if (state->selectedNode == this)
        style = EditorGuiResources::selectedNodeTitle;
    else if (isStart)
        style = EditorGuiResources::startNodeTitle;
    DerozEngine::GUI::Label(titleRect, title, style);

    // The body takes what the title leaves: a node 100 high gets a 20 high title and an 80 high
    // body starting 20 lower.
    DerozEngine::Rect bodyRect(nodeRect.get_x(), nodeRect.get_y() + kTitleHeight, nodeRect.get_width(),
                               nodeRect.get_height() - kTitleHeight);
    DerozEngine::GUIStyle* const box = DerozEngine::GUI::get_skin()->get_box();
    DerozEngine::GUI::BeginGroup(bodyRect, box);
    // Inside the group, coordinates start at the group's corner, so the area must begin at zero or
    // the body would be shifted twice.
    bodyRect.set_position(DerozEngine::Vector2(0.0f, 0.0f));
    DerozEngine::GUILayout::BeginArea(bodyRect, box);
    // Clears the change flag so that, after NodeGUI, it reflects this node's controls and not
    // those drawn earlier.
    DerozEngine::GUI::set_changed(false);
    NodeGUI();
    DerozEngine::GUILayout::EndArea();
    DerozEngine::GUI::EndGroup();
}

void Node::DrawKnobs()
{
    CheckPortMigration();
    for (int32_t index = 0; index < ports->get_Count(); ++index)
        ports->get_Item(index)->Draw();
}

void Node::DrawConnections()
{
    CheckPortMigration();
    // Curves are only painted, so other events stop here, but the port migration above has already
    // run for them.
    if (DerozEngine::Event::get_current()->get_type() != DerozEngine::EventType::Repaint)
        return;
    for (int32_t outputIndex = 0; outputIndex < outputs->get_Count(); ++outputIndex)
    {
        OutputPort* const output = outputs->get_Item(outputIndex);
        const DerozEngine::Vector2 start = output->GetGuiRect().get_center();
        const DerozEngine::Vector2 startDirection = output->GetDirection();
        const DerozEngine::Color color = output->GetTypeInfo()->color;
        for (int32_t index = 0; index < output->connections->get_Count(); ++index)
        {
            InputPort* const input = output->connections->get_Item(index);
            EditorGuiResources::DrawConnection(start, startDirection, input->GetGuiRect().get_center(),
                                               input->GetDirection(), color);
        }
    }
}

// Layout rectangles are settled only on repaint, so other events leave the knob where it is. Call
// it from NodeGUI right after the control the knob should line up with, using a valid index into
// outputs.
void Node::OutputKnob(const int32_t index)
{
    if (DerozEngine::Event::get_current()->get_type() == DerozEngine::EventType::Repaint)
        outputs->get_Item(index)->SetPositionFromLayout();
}

void Node::InputKnob(const int32_t index)
{
    if (DerozEngine::Event::get_current()->get_type() == DerozEngine::EventType::Repaint)
        inputs->get_Item(index)->SetPositionFromLayout();
}

void Node::RegisterMembers()
{
    ManagedClassBuilder members(Node::s_Class);
    DEROZ_FIELDS(members, Node, rect, contentOffset, ports, inputs, outputs, calculated);
    // Both walk fields are flagged as not serialized, so a mark is not saved with the node.
    DEROZ_FIELDS_FLAGGED(members, Node, kFieldAttributePublic | kFieldAttributeNotSerialized, recursionVisits,
                         recursionStart);
    members.Method<&Node::Construct>(".ctor");
    members.Method<&Node::GetID>("GetID", kPublicAbstract);
    // The cast selects the virtual overload that takes just a position; the static Create
    // overloads share its name.
    members.Method<static_cast<Node* (Node::*)(DerozEngine::Vector2)>(&Node::Create)>("Create", kPublicAbstract);
    members.Method<&Node::NodeGUI>("NodeGUI", kPublicAbstract);
    DEROZ_METHODS_FLAGGED(members, Node, kPublicVirtual, OnNodeHook, Calculate, AllowRecursion, ContinueCalculation,
                          OnDelete, OnAddInputConnection, OnAddOutputConnection, GetScriptableObjects,
                          CopyScriptableObjects, DrawNode, DrawKnobs, DrawConnections);
    members.Method<&Node::CheckPortMigration>("CheckPortMigration");
}
} // namespace DerozGame
