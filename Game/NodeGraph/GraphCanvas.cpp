/*
 * Builds empty canvases and repairs loaded ones. Validate works from the outside in: first the
 * node list, then the ports of each surviving node, then the editor states, and last the
 * selections, which are checked against the repaired node list. Liveness is tested through
 * Object::op_Implicit rather than by comparing pointers, so references to destroyed objects count
 * as missing. Registration also attaches the canvas type mark and the inspector range of the wave
 * delay.
 */
#include "Game/NodeGraph/GraphCanvas.h"

#include <string>

#include "Game/NodeGraph/CanvasEditorState.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphAttributes.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/NodeGraphText.h"
#include "Game/NodeGraph/Port.h"
#include "Managed/Engine/Core/Attributes.h"
#include "Managed/Engine/Core/SerializeField.h"
#include "Platform/ManagedRuntime/ManagedArray.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGame
{
using DerozEngine::Object;
using System::ArrayOf;

namespace
{
// Wraps the untyped array that the runtime creates by class and length; length 0 gives an empty
// array, not null.
ArrayOf<CanvasEditorState*>* NewEditorStateArray(const int32_t length)
{
    return ArrayOf<CanvasEditorState*>::From(System::Array::New(CanvasEditorState::s_Class, length));
}

// Clears connections to ports of destroyed nodes and drops destroyed ports.
void ValidatePorts(GraphCanvas& canvas, Node& node)
{
    if (node.ports == nullptr)
        return;
    for (int32_t index = 0; index < node.ports->get_Count(); ++index)
    {
        Port* const port = node.ports->get_Item(index);
        // A dead port is removed before the casts below, so neither branch reads the fields of a
        // destroyed port.
        if (!Object::op_Implicit(port))
        {
            LogNodeGraphWarning("Canvas " + QuotedName(&canvas) + ": removed a missing port of node " +
                                QuotedName(&node));
            // The post-decrement cancels the loop's increment: with a dead port at index 1 of 3,
            // the third slides into slot 1 and is visited next.
            node.ports->RemoveAt(index--);
            continue;
        }
        if (InputPort* const input = dynamic_cast<InputPort*>(port))
        {
            // An input holds a single link, so it is cleared instead of removed. The link itself
            // is tested first because its node is read through it.
            if (Object::op_Implicit(input->connection) && !Object::op_Implicit(input->connection->node))
                input->connection = nullptr;
        }
        else if (OutputPort* const output = dynamic_cast<OutputPort*>(port))
        {
            // An output without a list has nothing to clean; the loop goes on with the next port.
            if (output->connections == nullptr)
                continue;
            for (int32_t connection = 0; connection < output->connections->get_Count(); ++connection)
            {
                InputPort* const input = output->connections->get_Item(connection);
                // An output feeds several inputs, so each dead one leaves the list, with the same
                // step back as for ports.
                if (!Object::op_Implicit(input) || !Object::op_Implicit(input->node))
                    output->connections->RemoveAt(connection--);
            }
        }
    }
}
} // namespace

// Starts with empty containers instead of null, so Validate finds nothing to repair on a new
// canvas.
void GraphCanvas::Construct()
{
    DerozEngine::ScriptableObject::Construct();
    nodes = NewEmptyList<Node*>();
    editorStates = NewEditorStateArray(0);
    defaultWaveDelay = kDefaultWaveDelay;
}

System::String* GraphCanvas::GetCanvasName()
{
    return ManagedText("New Canvas");
}

// May be called repeatedly: a canvas that is already sound passes through unchanged and without
// warnings.
void GraphCanvas::Validate()
{
    if (nodes == nullptr)
    {
        LogNodeGraphWarning("Canvas " + QuotedName(this) + " had no node list; it is empty now");
        nodes = NewEmptyList<Node*>();
    }
    for (int32_t index = 0; index < nodes->get_Count(); ++index)
    {
        Node* const node = nodes->get_Item(index);
        if (!Object::op_Implicit(node))
        {
            LogNodeGraphWarning("Canvas " + QuotedName(this) + ": removed a missing node");
            nodes->RemoveAt(index--);
            continue;
        }
        ValidatePorts(*this, *node);
    }

    if (editorStates == nullptr)
    {
        LogNodeGraphWarning("Canvas " + QuotedName(this) + " had no editor states; it has none now");
        editorStates = NewEditorStateArray(0);
    }
    // Arrays have a fixed length, so the survivors are counted first and copied only when some are
    // missing: a live, a dead and a live state give present 2 and a new array of 2 in the same
    // order.
    int32_t present = 0;
    for (int32_t index = 0; index < editorStates->Length(); ++index)
        present += Object::op_Implicit((*editorStates)[index]) ? 1 : 0;
    if (present != editorStates->Length())
    {
        ArrayOf<CanvasEditorState*>* const kept = NewEditorStateArray(present);
        int32_t next = 0;
        for (int32_t index = 0; index < editorStates->Length(); ++index)
        {
            if (Object::op_Implicit((*editorStates)[index]))
                (*kept)[next++] = (*editorStates)[index];
        }
        editorStates = kept;
    }

    // Runs last because it reads each state, which must exist by now, and because a selected node
    // dropped above is no longer found. IndexOf also rejects nodes that belong to another canvas.
    for (int32_t index = 0; index < editorStates->Length(); ++index)
    {
        CanvasEditorState* const state = (*editorStates)[index];
        if (nodes->IndexOf(state->selectedNode) < 0)
            state->selectedNode = nullptr;
    }
}

namespace
{
System::Object* NewDefaultCanvasType()
{
    CanvasTypeAttribute* const mark = ManagedNew<CanvasTypeAttribute>();
    mark->Construct(System::String::NewUtf8("Default"));
    return mark;
}

// The limits serve the inspector only; set_DefaultWaveDelay stores its argument without clamping.
System::Object* NewWaveDelayRange()
{
    DerozEngine::ValueRangeAttribute* const range = ManagedNew<DerozEngine::ValueRangeAttribute>();
    range->Construct(GraphCanvas::kMinWaveDelay, GraphCanvas::kMaxWaveDelay);
    return range;
}
} // namespace

void GraphCanvas::RegisterMembers()
{
    ManagedClassBuilder members(GraphCanvas::s_Class);
    members.Attribute(CanvasTypeAttribute::s_Class, &NewDefaultCanvasType);
    DEROZ_FIELDS(members, GraphCanvas, nodes, editorStates, livesInScene, startNode);
    // Registered apart from the other fields because it is private; the two attributes after it
    // apply to this field.
    members.Field("defaultWaveDelay", offsetof(GraphCanvas, defaultWaveDelay), TypeOf<float>(), kFieldAttributePrivate);
    members.Attribute<DerozEngine::SerializeField>();
    members.Attribute(DerozEngine::ValueRangeAttribute::s_Class, &NewWaveDelayRange);
    members.Method<&GraphCanvas::Construct>(".ctor");
    DEROZ_METHODS_FLAGGED(members, GraphCanvas, kPublicVirtual, GetCanvasName, OnCanvasHook);
    DEROZ_METHODS(members, GraphCanvas, get_StartNode, set_StartNode, get_DefaultWaveDelay, Validate);
}
} // namespace DerozGame
