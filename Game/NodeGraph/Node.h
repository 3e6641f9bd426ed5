#pragma once

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
class String;
template <class A, class R>
class Func;
template <class T>
class ArrayOf;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozGame
{
class InputPort;
class OutputPort;
class Port;
enum class PortSide : int32_t;

// Abstract base of every node type; node types are found by their
// NodeTypeAttribute. Serialized fields in declaration order.
class Node : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: empty port lists, calculated set.
    void Construct();

    // The node-type identifier.
    virtual System::String* GetID() = 0;
    // A new node of this type at the position, with its ports.
    virtual Node* Create(DerozEngine::Vector2 position) = 0;
    // Draws the node body with the immediate-mode GUI.
    virtual void NodeGUI() = 0;
    // A hook the framework never calls.
    virtual void OnNodeHook() {}
    // Computes the outputs from the inputs; false means "not yet".
    virtual bool Calculate() { return true; }
    // The node may sit in a loop.
    virtual bool AllowRecursion() { return false; }
    // Calculation goes on into the nodes this node feeds.
    virtual bool ContinueCalculation() { return true; }
    // After the delete notification.
    virtual void OnDelete() {}
    virtual void OnAddInputConnection(InputPort* input) { (void)input; }
    virtual void OnAddOutputConnection(OutputPort* output) { (void)output; }
    // Further ScriptableObjects the node owns, copied with it.
    virtual System::ArrayOf<DerozEngine::ScriptableObject*>* GetScriptableObjects();
    // Replaces references to owned ScriptableObjects by their copies; the
    // base owns none.
    virtual void CopyScriptableObjects(
        System::Func<DerozEngine::ScriptableObject*, DerozEngine::ScriptableObject*>* replaceSerializableObject)
    {
        (void)replaceSerializableObject;
    }
    // The title and body in the current editor state's GUI space; the body
    // runs NodeGUI inside a layout area.
    virtual void DrawNode();
    // Every port's knob, after migrating an empty ports list.
    virtual void DrawKnobs();
    // On repaint, a curve from each output to each input it feeds.
    virtual void DrawConnections();

    // On repaint, the output or input takes its position along its side from
    // the last layout control drawn in the body.
    void OutputKnob(int32_t index);
    void InputKnob(int32_t index);

    // Saved nodes may have an empty ports list: refills it from the inputs,
    // then the outputs.
    void CheckPortMigration();

    // A node of the registered type at the position, registered in the
    // current canvas; a connecting output goes to the first input taking it.
    // An unknown type id raises DerozException.
    static Node* Create(System::String* nodeTypeId, DerozEngine::Vector2 position);
    static Node* Create(System::String* nodeTypeId, DerozEngine::Vector2 position, OutputPort* connectingOutput);
    // Recalculates from the node and adds it to the current canvas.
    void Init();
    void SetStartNode();
    bool IsStartNode();
    // Removes the node, its ports and connections from the current canvas; a
    // node the canvas does not hold raises DerozException.
    void Delete();

    OutputPort* CreateOutput(System::String* name, System::String* typeId);
    OutputPort* CreateOutput(System::String* name, System::String* typeId, PortSide side);
    OutputPort* CreateOutput(System::String* name, System::String* typeId, PortSide side, float position);
    InputPort* CreateInput(System::String* name, System::String* typeId);
    InputPort* CreateInput(System::String* name, System::String* typeId, PortSide side);
    InputPort* CreateInput(System::String* name, System::String* typeId, PortSide side, float position);

    // Replace the port by one of the new type, keeping the connections the
    // type still accepts; the reference then designates the new port.
    static void ReassignOutputType(OutputPort*& output, System::Type* type);
    static void ReassignInputType(InputPort*& input, System::Type* type);

    bool AllInputsReady();
    bool HasUnconnectedInputs();
    bool SourcesCalculated();
    bool IsRootNode();

    // Walks with a per-node mark so that loops end.
    // Whether other lies upstream of this node.
    bool IsChildOf(Node* other);
    bool IsInLoop();
    // Whether this node or one upstream allows recursion.
    bool AllowsLoopRecursion(Node* other);
    // Clears calculated here and downstream.
    void ClearCalculation();
    // True when the node is already on the walk.
    bool BeginRecursiveSearchLoop();
    void EndRecursiveSearchLoop();
    void StopRecursiveSearchLoop();

    static constexpr float kTitleHeight = 20.0f;
    static constexpr const char* kStartNodeSuffix = " (Start)";

    DerozEngine::Rect rect;
    DerozEngine::Vector2 contentOffset;
    System::Collections::Generic::List<Port*>* ports;
    System::Collections::Generic::List<InputPort*>* inputs;
    System::Collections::Generic::List<OutputPort*>* outputs;
    bool calculated;
    System::Collections::Generic::List<Node*>* recursionVisits; // run-time cache
    Node* recursionStart;                                       // run-time cache
};
} // namespace DerozGame
