#pragma once

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Objects/MonoBehaviour.h"

namespace System
{
class String;
class Type;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozGame
{
class CanvasWorkspace;
class GraphCanvas;
class Node;

// Shows a canvas editor in the game's immediate-mode GUI: the canvas area
// the editor core draws and edits, and a side panel of commands (new canvas,
// save and load in the scene, recalculation, re-initialisation, knob size and
// zoom). A DerozException in a pass drops the canvas for a new one and sets
// the editor core up again.
class RuntimeCanvasEditor final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: the window and canvas area rects, an empty save
    // name.
    void Construct();

    static DerozEngine::Rect ScreenRect();

    void Start();
    void Update();
    void OnGUI();
    // The side panel's auto-layout controls.
    void SidePanel();

    // The load menu's callback: the data must be a saved canvas's name.
    void OnLoadChosen(System::Object* data);
    // The new-canvas menu's callback.
    void OnCanvasTypeChosen(System::Type* canvasType);

    static constexpr float kSidePanelWidth = 200.0f;
    static constexpr float kMinKnobSize = 12.0f;
    static constexpr float kMaxKnobSize = 20.0f;
    static constexpr float kMinZoom = 0.6f;
    static constexpr float kMaxZoom = 2.0f;
    static constexpr const char* kInitErrorText = "The node canvas editor could not load its GUI resources.";
    static constexpr const char* kRecoveryText =
        "The node canvas editor hit an error and starts over with a new canvas.";

    GraphCanvas* canvas;
    CanvasWorkspace* workspace;
    bool fullScreen;
    DerozEngine::Rect canvasRect;
    DerozEngine::Rect windowRect;
    DerozEngine::Rect canvasAreaRect;
    System::String* saveName;
    DerozEngine::Rect loadMenuAnchor;
    DerozEngine::Rect newMenuAnchor;

private:
    void DrawEditor();
};

// Recalculates its canvas and logs the values at the canvas's sinks.
class CanvasCalculator final : public DerozEngine::MonoBehaviour
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    using NodeList = System::Collections::Generic::List<Node*>;

    // No canvas raises DerozException naming the behaviour's object.
    void RequireCanvas();
    void Recalculate();
    void LogOutputValues();
    NodeList* FindSourceNodes();
    NodeList* FindSinkNodes();
    // No inputs but an output, or every input unconnected.
    static bool IsSourceNode(Node* node);
    // No outputs but an input, or every output without connections.
    static bool IsSinkNode(Node* node);

    static constexpr const char* kNoValueText = "(no value)";

    GraphCanvas* canvas;
};
} // namespace DerozGame
