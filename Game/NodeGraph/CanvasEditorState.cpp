#include "Game/NodeGraph/CanvasEditorState.h"

#include "Game/NodeGraph/NodeGraphLists.h"

namespace DerozGame
{
void CanvasEditorState::Construct()
{
    DerozEngine::ScriptableObject::Construct();
    drawing = true;
    zoom = 1.0f;
    ignoreInputRects = NewEmptyList<DerozEngine::Rect>();
}
} // namespace DerozGame
