#pragma once

#include <cstdint>

#include "Managed/Engine/Math/Vector2.h"
#include "Platform/ManagedRuntime/ManagedObject.h"

namespace System
{
class String;
template <class... T>
class Action;
namespace Collections::Generic
{
template <class T>
class List;
} // namespace Collections::Generic
} // namespace System

namespace DerozGame
{
class CanvasEditorState;
class GraphCanvas;
class Node;
class Port;

// The static centre of the node-graph framework: the canvas and editor state
// node and port operations act on, the framework's set-up, picking, GUI to
// canvas conversion and the calculation of a graph. Main thread only.
class CanvasEditorCore final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Forward propagation stops after this many nodes in one run.
    static constexpr int32_t kCalculationLimit = 1000;

    // Sets up the registries once (nothing after a GUI failure); withGui also
    // asks for the GUI resources.
    static void CheckInit(bool withGui);
    static void ReInit(bool withGui);
    // The resource folder, the three registries, the event receivers and the
    // start-up notification.
    static void Setup();
    static void InitGUI();
    static void RepaintClients();
    static void RepaintNodes();

    // Draws the canvas through the state when the state is drawing.
    static void DrawCanvas(GraphCanvas* canvas, CanvasEditorState* state);
    // Background, early input, the zoomed nodes over their connections, late
    // input; the canvas and state are current meanwhile.
    static void DrawSubCanvas(GraphCanvas* canvas, CanvasEditorState* state);
    // The background tile over the canvas rect, following pan and zoom.
    static void DrawBackground(CanvasEditorState* state);

    // The topmost node under a canvas position (the one later in nodes), or
    // null; the second form also reports the port hit. The current state.
    static Node* NodeAtPosition(DerozEngine::Vector2 canvasPosition);
    static Node* NodeAtPosition(DerozEngine::Vector2 canvasPosition, Port*& port);
    static Node* NodeAtPosition(CanvasEditorState* state, Port*& port, DerozEngine::Vector2 canvasPosition);
    static DerozEngine::Vector2 ScreenToCanvasSpace(DerozEngine::Vector2 guiPosition);
    static DerozEngine::Vector2 ScreenToCanvasSpace(CanvasEditorState* state, DerozEngine::Vector2 guiPosition);

    // Calculates every root node of the canvas and what they feed.
    static void RecalculateAll(GraphCanvas* canvas);
    // Calculates the node and what it feeds.
    static void RecalculateFrom(Node* node);
    // Passes over workList until one makes no progress.
    static void StartCalculation();
    // Calculates the node when its sources are done (or it is in a loop) and
    // goes on downstream; false when it must wait.
    static bool ContinueCalculation(Node* node);

    static inline System::String* resourcePath = nullptr;
    static inline GraphCanvas* currentCanvas = nullptr;
    static inline CanvasEditorState* currentEditorState = nullptr;
    static inline System::Action<>* ClientRepaints = nullptr;
    static inline System::Action<>* NodeRepaints = nullptr;
    static inline bool initiated = false;
    static inline bool initiatedGUI = false;
    static inline bool initiationError = false;
    static inline System::Collections::Generic::List<Node*>* workList = nullptr;
    static inline int32_t calculationCount = 0;

    static constexpr float kNavigationLineWidth = 3.0f;

    // The framework's resource folder prefix (resourcePath's default).
    static constexpr const char* kResourcePath = "NodeGraph/";
    // Appended to resourcePath for the resource folder of Setup.
    static constexpr const char* kResourceFolder = "Resources/";
};
} // namespace DerozGame
