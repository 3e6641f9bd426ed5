#pragma once

#include "Platform/ManagedRuntime/ManagedObject.h"

namespace DerozGame
{
class CanvasContextMenu;
class EditorInputContext;

// The framework's own canvas gestures, found by their marks like every other
// handler: the node creation menu, the node entries, keyboard moves, node
// dragging, panning, connecting, zooming, the navigation line and snapping.
// They keep no state of their own: everything lives in the editor state.
class CanvasInputHandlers final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    // Registers its fields and methods, in declaration order.
    static void RegisterMembers();

    // Keyboard steps, the bounds and digits of the scroll zoom, the snap grid.
    static constexpr float kMoveStep = 10.0f;
    static constexpr float kShiftMoveStep = 50.0f;
    static constexpr float kMinZoom = 0.6f;
    static constexpr float kMaxZoom = 2.0f;
    static constexpr float kScrollPerZoom = 15.0f;
    static constexpr float kSnapGrid = 10.0f;
    // Before each node type's menu path in the canvas menu.
    static constexpr const char* kCreateMenuPrefix = "Add ";

    static void FillCanvasMenu(EditorInputContext* context, CanvasContextMenu* menu);
    // The canvas menu's item callback: the data is the context naming the
    // node type; anything else raises DerozException.
    static void CreateNodeCallback(System::Object* data);

    static void DeleteNode(EditorInputContext* context);
    static void DuplicateNode(EditorInputContext* context);
    static void SetStartNode(EditorInputContext* context);

    static void MoveSelectedNode(EditorInputContext* context);

    static void BeginNodeDrag(EditorInputContext* context);
    static void DragNode(EditorInputContext* context);
    static void EndNodeDrag(EditorInputContext* context);

    static void BeginPan(EditorInputContext* context);
    static void Pan(EditorInputContext* context);
    static void EndPan(EditorInputContext* context);

    static void BeginConnection(EditorInputContext* context);
    static void EndConnection(EditorInputContext* context);

    static void Zoom(EditorInputContext* context);
    // The zoom after a scroll of deltaY: bounded, then two decimals with
    // halves to even.
    static float ScrolledZoom(float zoom, float deltaY);

    static void ShowNavigationLine(EditorInputContext* context);
    static void HideNavigationLine(EditorInputContext* context);

    static void SnapSelectedNode(EditorInputContext* context);
};
} // namespace DerozGame
