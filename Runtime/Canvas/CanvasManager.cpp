#include "Runtime/Canvas/CanvasManager.h"

#include <algorithm>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObjects/GameObject.h"

namespace UI
{
namespace
{
CanvasManager* gCanvasManager = nullptr;

void MarkTreeForRebuild(Canvas& canvas)
{
    canvas.MarkForRebuild(kCanvasRebuildElements);
    for (Canvas* const nested : canvas.GetNestedCanvases())
        MarkTreeForRebuild(*nested);
}

// Overlays by sorting order, camera canvases farthest first, world canvases
// as they are; a strict weak order when the render modes are the same.
bool CompareCanvasesOfOneMode(const Canvas* a, const Canvas* b)
{
    switch (a->GetRenderMode())
    {
    case kCanvasScreenSpaceOverlay:
        return a->GetSortingOrder() < b->GetSortingOrder();
    case kCanvasScreenSpaceCamera:
        return a->GetRootCanvas().GetPlaneDistance() > b->GetRootCanvas().GetPlaneDistance();
    default:
        return false;
    }
}
} // namespace

CanvasManager::CanvasManager() : m_Canvases(MemoryLabel::Renderer)
{
}

CanvasManager* GetCanvasManager()
{
    return gCanvasManager;
}

void CanvasManager::Create()
{
    if (gCanvasManager == nullptr)
        gCanvasManager = NewWithLabel<CanvasManager>(MemoryLabel::Renderer);
}

void CanvasManager::Destroy()
{
    DeleteWithLabel(gCanvasManager, MemoryLabel::Renderer);
    gCanvasManager = nullptr;
}

void CanvasManager::AddCanvas(Canvas& canvas)
{
    if (canvas.GetRenderMode() != kCanvasScreenSpaceOverlay)
    {
        m_Canvases.push_back(&canvas);
        return;
    }
    const int16_t order = canvas.GetSortingOrder();
    Canvas** position = std::find_if(m_Canvases.begin(), m_Canvases.end(),
                                     [order](const Canvas* listed) { return listed->GetSortingOrder() > order; });
    m_Canvases.insert(position, &canvas);
}

void CanvasManager::RemoveCanvas(Canvas& canvas)
{
    Canvas** const found = std::find(m_Canvases.begin(), m_Canvases.end(), &canvas);
    if (found != m_Canvases.end())
        m_Canvases.erase(found);
    RemoveDirtyCanvas(canvas);
}

void CanvasManager::SortCanvases()
{
    // Grouping by mode first keeps the comparison a strict weak order: the
    // modes' own comparisons treat canvases of different modes as equal.
    std::stable_sort(m_Canvases.begin(), m_Canvases.end(),
                     [](const Canvas* a, const Canvas* b)
                     {
                         const int32_t modeA = a->GetRenderMode();
                         const int32_t modeB = b->GetRenderMode();
                         if (modeA != modeB)
                             return modeA < modeB;
                         return CompareCanvasesOfOneMode(a, b);
                     });
}

int CanvasManager::GetRenderOrder(const Canvas& canvas) const
{
    const auto found = std::find(m_Canvases.begin(), m_Canvases.end(), &canvas);
    return static_cast<int>(found - m_Canvases.begin());
}

void CanvasManager::MarkAllForRebuild()
{
    for (Canvas* const canvas : m_Canvases)
        MarkTreeForRebuild(*canvas);
}

void CanvasManager::AddDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    if (canvas == nullptr)
        return;
    const Deroz::GameObject* const gameObject = canvas->GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    m_DirtyRenderers[canvas].insert(&renderer);
}

void CanvasManager::RemoveDirtyRenderer(Canvas* canvas, CanvasRenderer& renderer)
{
    if (canvas == nullptr)
        return;
    const auto found = m_DirtyRenderers.find(canvas);
    if (found != m_DirtyRenderers.end())
        found->second.erase(&renderer);
}

void CanvasManager::RemoveDirtyCanvas(const Canvas& canvas)
{
    m_DirtyRenderers.erase(&canvas);
}

void CanvasManager::SyncDirtyRenderers(const Canvas& canvas)
{
    const auto found = m_DirtyRenderers.find(&canvas);
    if (found == m_DirtyRenderers.end())
        return;
    // A sync marks nothing dirty, so the set does not change under the walk.
    for (CanvasRenderer* const renderer : found->second)
        renderer->SyncToElements();
    found->second.clear();
}

size_t CanvasManager::GetDirtyRendererCount(const Canvas& canvas) const
{
    const auto found = m_DirtyRenderers.find(&canvas);
    return found != m_DirtyRenderers.end() ? found->second.size() : 0;
}

} // namespace UI
