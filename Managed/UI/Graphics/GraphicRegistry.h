#pragma once

#include <cstdint>

#include "Managed/UI/IndexedSet.h"

namespace DerozEngine
{
class Canvas;
}

namespace DerozEngine::UI
{
class Graphic;

// The graphics registered for each canvas, the set the graphic raycaster
// walks. A canvas's entry goes when its set empties or the canvas is
// destroyed; entries are found by the canvas's instance id. Main thread only.
class GraphicRegistry final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using GraphicSet = IndexedSet<Graphic*>;

    void Construct();
    static GraphicRegistry* get_instance();

    // A null or destroyed canvas: nothing.
    static void RegisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    static void UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic);
    // Read by index, never changed; the shared empty set for a canvas
    // without graphics.
    static GraphicSet* GetGraphicsForCanvas(Canvas* canvas);

    // Registered fields, in declaration order: one entry per canvas, in
    // three parallel lists.
    System::Collections::Generic::List<int32_t>* m_CanvasIds;
    System::Collections::Generic::List<Canvas*>* m_Canvases;
    System::Collections::Generic::List<GraphicSet*>* m_Graphics;

    static GraphicRegistry* s_Instance;
    static GraphicSet* s_EmptyList;

private:
    int32_t IndexOfCanvas(Canvas* canvas) const;
    void RemoveEntry(int32_t index);
    void RemoveDestroyedCanvases();
};
} // namespace DerozEngine::UI
