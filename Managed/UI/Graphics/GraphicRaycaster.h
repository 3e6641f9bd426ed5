#pragma once

#include <cstdint>

#include "Managed/Engine/Math/LayerMask.h"
#include "Managed/Engine/Math/Vector2.h"
#include "Managed/UI/EventSystem/BaseRaycaster.h"

namespace DerozEngine
{
class Canvas;
}

namespace DerozEngine::UI
{
class Graphic;

// Lets pointers hit the graphics of the canvas on its object: those that
// want raycasts, are drawn, hold the point and accept it, topmost first;
// optionally without graphics facing away or lying behind physics objects.
class GraphicRaycaster : public EventSystems::BaseRaycaster
{
    DEROZ_MANAGED_CLASS()

public:
    enum class BlockingObjects : int32_t
    {
        None = 0,
        TwoD = 1,
        ThreeD = 2,
        All = 3,
    };
    using GraphicList = System::Collections::Generic::List<Graphic*>;

    // Field initialisers.
    void Construct();

    // The canvas's sorting order (render order) on an overlay canvas; the
    // smallest int elsewhere.
    int32_t get_sortOrderPriority() override;
    int32_t get_renderOrderPriority() override;
    bool get_ignoreReversedGraphics() const { return m_IgnoreReversedGraphics; }
    void set_ignoreReversedGraphics(const bool value) { m_IgnoreReversedGraphics = value; }
    BlockingObjects get_blockingObjects() const { return m_BlockingObjects; }
    void set_blockingObjects(const BlockingObjects value) { m_BlockingObjects = value; }
    Canvas* get_canvas();
    // None for an overlay canvas or a camera canvas without a camera; else
    // the canvas's camera, or the main one.
    Camera* get_eventCamera() override;

    // Appends this canvas's hits under the pointer.
    void Raycast(EventSystems::PointerEventData* eventData,
                 System::Collections::Generic::List<EventSystems::RaycastResult>* resultAppendList) override;
    // Appends the canvas's graphics hit at the position, higher depth first.
    static void Raycast(Canvas* canvas, Camera* eventCamera, Vector2 pointerPosition, GraphicList* results);

    // Registered fields, in declaration order.
    bool m_IgnoreReversedGraphics;
    BlockingObjects m_BlockingObjects;
    LayerMask m_BlockingMask;
    Canvas* m_Canvas;
    GraphicList* m_RaycastResults;

    static GraphicList* s_SortedGraphics;
};
} // namespace DerozEngine::UI
