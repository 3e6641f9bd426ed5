#pragma once

#include "Managed/Engine/Math/Rect.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/Engine/Objects/ScriptableObject.h"

namespace System::Collections::Generic
{
template <class T>
class List;
} // namespace System::Collections::Generic

namespace DerozGame
{
class GraphCanvas;
class Node;
class OutputPort;
class Port;

// One editor view of a canvas. Serialized fields in declaration order.
class CanvasEditorState final : public DerozEngine::ScriptableObject
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Managed constructor: drawing, zoom 1, no ignored rects.
    void Construct();

    GraphCanvas* canvas;
    System::Object* unusedReference; // kept for the stored layout; nothing reads it
    bool drawing;
    Node* selectedNode;
    Node* focusedNode;
    Port* focusedPort;
    DerozEngine::Vector2 panOffset;
    float zoom;
    OutputPort* connectingOutput;
    bool draggingNode;
    bool panning;
    DerozEngine::Vector2 dragStart;
    DerozEngine::Vector2 dragNodeStart;
    DerozEngine::Vector2 dragOffset;
    bool drawNavigationLine;
    DerozEngine::Rect canvasRect;
    DerozEngine::Vector2 zoomPanAdjust;
    System::Collections::Generic::List<DerozEngine::Rect>* ignoreInputRects;
};
} // namespace DerozGame
