#pragma once

#include <cstdint>

#include "Managed/UI/Graphics/ICanvasElement.h"
#include "Managed/UI/IndexedSet.h"

namespace DerozEngine::UI
{
// Runs the queued UI work once a frame, just before the canvases build their
// batches: the layout stages of the layout queue (shallowest first), the
// clippers, then the graphic stages of the graphic queue. Elements queue at
// most once per queue and leave it with a completion call. Main thread only.
class CanvasUpdateRegistry final : public System::Object
{
    DEROZ_MANAGED_CLASS()

public:
    using ElementQueue = IndexedSet<ICanvasElement*>;

    // Creates the queues and subscribes to the canvases' will-render event.
    void Construct();
    // The process's registry, created on first use and never destroyed.
    static CanvasUpdateRegistry* get_instance();

    // Layout registration is accepted at any time; a second one is refused.
    static void RegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    static bool TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    // Refused with an error while the graphic stages run.
    static void RegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    static bool TryRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    // Tells the element it is complete and dequeues it; refused with an error
    // while the matching stages run.
    static void UnRegisterCanvasElementForRebuild(ICanvasElement* element);
    static bool IsRebuildingLayout();
    static bool IsRebuildingGraphics();

    // The per-frame pass (subscribed to the will-render event).
    void PerformUpdate();

    // Ancestors of the transform; 0 for none or a destroyed one.
    static int32_t ParentCount(Transform* child);
    // Shallower elements first.
    static int32_t SortLayoutList(ICanvasElement* x, ICanvasElement* y);
    // Not null and, for an engine object, alive.
    static bool ObjectValidForUpdate(ICanvasElement* element);

    // Registered fields, in declaration order.
    bool m_PerformingLayoutUpdate;
    bool m_PerformingGraphicUpdate;
    ElementQueue* m_LayoutRebuildQueue;
    ElementQueue* m_GraphicRebuildQueue;

    static CanvasUpdateRegistry* s_Instance;
    static System::Comparison<ICanvasElement*>* s_SortLayoutFunction;

private:
    bool InternalRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    bool InternalRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    void InternalUnRegisterCanvasElementForLayoutRebuild(ICanvasElement* element);
    void InternalUnRegisterCanvasElementForGraphicRebuild(ICanvasElement* element);
    // Drops null and destroyed elements, telling the destroyed ones they are
    // complete.
    void CleanInvalidItems();
    void RebuildStages(ElementQueue* queue, CanvasUpdate first, CanvasUpdate last);
};
} // namespace DerozEngine::UI
