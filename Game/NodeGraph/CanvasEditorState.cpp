/*
 * Gives a new editor view its starting values and registers its fields and constructor with the
 * managed runtime.
 */
#include "Game/NodeGraph/CanvasEditorState.h"

#include "Game/NodeGraph/GraphCanvas.h"
#include "Game/NodeGraph/Node.h"
#include "Game/NodeGraph/NodeGraphLists.h"
#include "Game/NodeGraph/NodeGraphRegistrationFlags.h"
#include "Game/NodeGraph/Port.h"
#include "Platform/ManagedRuntime/ManagedRegistration.h"

namespace DerozGame
{
void CanvasEditorState::Construct()
{
    DerozEngine::ScriptableObject::Construct();
    drawing = true;
    // Mouse movement is multiplied by zoom when a node is dragged or the canvas panned, so 1 moves
    // them one to one, while 0 would hold both still.
    zoom = 1.0f;
    ignoreInputRects = NewEmptyList<DerozEngine::Rect>();
}

void CanvasEditorState::RegisterMembers()
{
    ManagedClassBuilder members(CanvasEditorState::s_Class);
    DEROZ_FIELDS(members, CanvasEditorState, canvas, unusedReference, drawing, selectedNode, focusedNode, focusedPort,
                 panOffset, zoom, connectingOutput, draggingNode, panning, dragStart, dragNodeStart, dragOffset,
                 drawNavigationLine, canvasRect, zoomPanAdjust, ignoreInputRects);
    members.Method<&CanvasEditorState::Construct>(".ctor");
}
} // namespace DerozGame
