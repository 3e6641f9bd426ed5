/*
 * Keeps, for each canvas, the set of graphics registered for it. The static methods go through
 * get_instance, which makes the single registry on first use, and then find the canvas by instance
 * id in three parallel lists. An entry appears with the first graphic and goes with the last one;
 * entries of destroyed canvases are dropped at the next registration.
 */
#include "Managed/UI/Graphics/GraphicRegistry.h"

#include "Managed/Engine/Canvas/Canvas.h"
#include "Managed/UI/Graphics/Graphic.h"
#include "Managed/UI/UIObjectChecks.h"
#include "Managed/UI/UIThreadCheck.h"
#include "Platform/ManagedRuntime/ManagedHeap.h"

namespace DerozEngine::UI
{
GraphicRegistry* GraphicRegistry::s_Instance = nullptr;
GraphicRegistry::GraphicSet* GraphicRegistry::s_EmptyList = nullptr;

void GraphicRegistry::Construct()
{
    m_CanvasIds = ManagedNew<System::Collections::Generic::List<int32_t>>();
    m_CanvasIds->Construct();
    m_Canvases = ManagedNew<System::Collections::Generic::List<Canvas*>>();
    m_Canvases->Construct();
    m_Graphics = ManagedNew<System::Collections::Generic::List<GraphicSet*>>();
    m_Graphics->Construct();
}

GraphicRegistry* GraphicRegistry::get_instance()
{
    DEROZ_UI_ASSERT_MAIN_THREAD();
    if (s_Instance == nullptr)
    {
        // Made before the registry, so a method that has called get_instance can return it.
        if (s_EmptyList == nullptr)
            s_EmptyList = GraphicSet::New();
        GraphicRegistry* const registry = ManagedNew<GraphicRegistry>();
        registry->Construct();
        s_Instance = registry;
    }
    return s_Instance;
}

// A linear search by id; -1 when the canvas has no entry.
int32_t GraphicRegistry::IndexOfCanvas(Canvas* canvas) const
{
    const int32_t id = canvas->GetInstanceID();
    for (int32_t index = 0; index < m_CanvasIds->get_Count(); ++index)
    {
        if (m_CanvasIds->get_Item(index) == id)
            return index;
    }
    return -1;
}

void GraphicRegistry::RemoveEntry(const int32_t index)
{
    // One index addresses all three lists, so an entry has to leave them together.
    m_CanvasIds->RemoveAt(index);
    m_Canvases->RemoveAt(index);
    m_Graphics->RemoveAt(index);
}

void GraphicRegistry::RemoveDestroyedCanvases()
{
    // Runs backwards, so a removal shifts only entries already checked.
    for (int32_t index = m_Canvases->get_Count() - 1; index >= 0; --index)
    {
        if (IsNone(m_Canvases->get_Item(index)))
            RemoveEntry(index);
    }
}

void GraphicRegistry::RegisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    if (IsNone(c))
        return;
    GraphicRegistry* const registry = get_instance();
    // Unregistering returns early for a destroyed canvas, so its entry stays until this sweep.
    registry->RemoveDestroyedCanvases();
    const int32_t index = registry->IndexOfCanvas(c);
    if (index >= 0)
    {
        // A graphic registered twice is still held once.
        registry->m_Graphics->get_Item(index)->AddUnique(graphic);
        return;
    }
    GraphicSet* const graphics = GraphicSet::New();
    graphics->Add(graphic);
    registry->m_CanvasIds->Add(c->GetInstanceID());
    registry->m_Canvases->Add(c);
    registry->m_Graphics->Add(graphics);
}

void GraphicRegistry::UnregisterGraphicForCanvas(Canvas* c, Graphic* graphic)
{
    if (IsNone(c))
        return;
    GraphicRegistry* const registry = get_instance();
    const int32_t index = registry->IndexOfCanvas(c);
    if (index < 0)
        return;
    GraphicSet* const graphics = registry->m_Graphics->get_Item(index);
    graphics->Remove(graphic);
    if (graphics->get_Count() == 0)
        registry->RemoveEntry(index);
}

GraphicRegistry::GraphicSet* GraphicRegistry::GetGraphicsForCanvas(Canvas* canvas)
{
    // Called even for a null canvas, because it also creates s_EmptyList.
    GraphicRegistry* const registry = get_instance();
    if (canvas == nullptr)
        return s_EmptyList;
    const int32_t index = registry->IndexOfCanvas(canvas);
    return index >= 0 ? registry->m_Graphics->get_Item(index) : s_EmptyList;
}
} // namespace DerozEngine::UI
