#pragma once

#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System
{
class String;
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
class CanvasEditorState;
class Node;

// A graph: owns its nodes and editor views; a stage's canvas starts its wave
// flow at the start node. Serialized fields in declaration order.
class GraphCanvas : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    static constexpr float kDefaultWaveDelay = 5.0f;
    static constexpr float kMinWaveDelay = 3.0f;
    static constexpr float kMaxWaveDelay = 10.0f;

    // Managed constructor: no nodes, no editor states, delay 5.
    void Construct();

    // The name the workspace gives a new canvas of this type.
    virtual System::String* GetCanvasName();
    // A hook the framework never calls.
    virtual void OnCanvasHook() {}

    Node* get_StartNode() const { return startNode; }
    void set_StartNode(Node* node) { startNode = node; }
    float get_DefaultWaveDelay() const { return defaultWaveDelay; }
    // For the data builder; the inspector keeps it within 3 to 10.
    void set_DefaultWaveDelay(float seconds) { defaultWaveDelay = seconds; }

    // Repairs a loaded canvas: missing lists, destroyed nodes and ports,
    // dangling connections and foreign selections, each with a warning
    // naming the canvas.
    void Validate();

    System::Collections::Generic::List<Node*>* nodes;
    System::ArrayOf<CanvasEditorState*>* editorStates;
    bool livesInScene;
    Node* startNode;

private:
    float defaultWaveDelay; // serialized, inspector range 3 to 10
};
} // namespace DerozGame
