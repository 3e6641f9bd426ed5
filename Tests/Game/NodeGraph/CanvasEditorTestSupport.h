#pragma once

#include <string>
#include <vector>

#include "Game/NodeGraph/NodeGraphGuiTestSupport.h"

namespace DerozGame
{
class CanvasEditorState;
class GraphCanvas;
} // namespace DerozGame

// What the test image's marked handlers saw: each call's handler name and
// event type; a handler named in useEventIn uses the event.
struct TestHandlerLog
{
    bool recording = false;
    std::vector<std::string> calls;
    std::string useEventIn;
    std::string raiseIn;     // raises DerozException there
    std::string pressButton; // the GUI button reported pressed
    int repaints = 0;        // node repaints asked for
};
TestHandlerLog& GetTestHandlerLog();

// Canvas editor tests: the editor core set up over the stand-in GUI, with
// the editor's textures and a canvas of test nodes viewed through one state
// over an 800 x 600 canvas rect.
class CanvasEditorTest : public NodeGraphGuiTest
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A test node of one float input and one float output in the canvas.
    DerozGame::Node* AddNode(const char* name, DerozEngine::Rect rect);
    // Sets the current event (mouse position in GUI space).
    static void SetMouseEvent(DerozEngine::EventType type, DerozEngine::Vector2 position, int button = 0);
    static void SetKeyEvent(DerozEngine::EventType type, DerozEngine::KeyCode key,
                            DerozEngine::EventModifiers modifiers = DerozEngine::EventModifiers::None);
    static void SetScroll(DerozEngine::Vector2 position, float deltaY);
    static DerozEngine::Vector2 MouseDelta();
    // The early and late passes around the nodes, without drawing.
    void Dispatch();
    // GUI space of a canvas point at the state's pan and zoom.
    DerozEngine::Vector2 GuiOf(DerozEngine::Vector2 canvasPoint) const;
    // Every input's connection lists it, every output lists only inputs fed
    // by it.
    void ExpectConnectionsTwoSided() const;

    DerozGame::GraphCanvas* canvas = nullptr;
    DerozGame::CanvasEditorState* state = nullptr;
};
