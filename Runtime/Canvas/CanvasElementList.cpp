#include "Runtime/Canvas/CanvasElementList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Canvas/Canvas.h"
#include "Runtime/Canvas/CanvasRenderer.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Objects/GameObjects/GameObject.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"
#include "Runtime/Objects/Transform/RectTransform.h"
#include "Runtime/Player/Objects/ObjectQueries.h"

namespace UI
{
namespace
{
constexpr float kFlatTolerance = 0.001f;

void ReleaseElementMesh(CanvasElement& element)
{
    if (element.meshData != nullptr)
        element.meshData->Release(MemoryLabel::VertexData);
    element.meshData = nullptr;
}

CanvasElement MakeDefaultElement()
{
    CanvasElement element;
    std::memset(static_cast<void*>(&element), 0, sizeof(element));
    element.matrix.SetIdentity();
    element.localBounds = EmptyMinMaxAABB();
    element.canvasBounds = EmptyMinMaxAABB();
    element.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    element.inheritedAlpha = 1.0f;
    element.flat = true;
    return element;
}
} // namespace

MinMaxAABB EmptyMinMaxAABB()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}

MinMaxAABB UniteMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    return MinMaxAABB(
        Vector3f(std::min(a.m_Min.x, b.m_Min.x), std::min(a.m_Min.y, b.m_Min.y), std::min(a.m_Min.z, b.m_Min.z)),
        Vector3f(std::max(a.m_Max.x, b.m_Max.x), std::max(a.m_Max.y, b.m_Max.y), std::max(a.m_Max.z, b.m_Max.z)));
}

void UpdateCanvasElementBounds(CanvasElement& element)
{
    element.canvasBounds = TransformAABBCorners(element.localBounds, element.matrix);
    const Vector3f& low = element.canvasBounds.m_Min;
    const Vector3f& high = element.canvasBounds.m_Max;
    element.rectVectors[0] = Vector4f(low.x, low.y, -high.x, -high.y);
    element.rectVectors[1] = Vector4f(high.x, high.y, -low.x, -low.y);
    element.flat = std::fabs(low.z) <= kFlatTolerance && std::fabs(high.z) <= kFlatTolerance;
}

CanvasElementList::CanvasElementList()
    : m_Handles(MemoryLabel::DynamicArray), m_Elements(MemoryLabel::DynamicArray), m_VertexTotal(0), m_IndexTotal(0),
      m_Flags(0)
{
    m_RootMatrix.SetIdentity();
}

CanvasElementList::~CanvasElementList()
{
    JobFence none;
    Free(none);
}

CanvasElement& CanvasElementList::AddElement()
{
    return m_Elements.push_back(MakeDefaultElement());
}

void CanvasElementList::AttachHandle(CanvasElementHandle& handle)
{
    handle.handleIndex = static_cast<int32_t>(m_Handles.size());
    handle.elementIndex = static_cast<int32_t>(m_Elements.size());
    handle.list = this;
    AddElement();
    m_Handles.push_back(&handle);
    SetFlags(kCanvasRebuildAll);
}

void CanvasElementList::DetachHandle(CanvasElementHandle& handle)
{
    if (handle.list == this)
    {
        ReleaseElementMesh(m_Elements[handle.elementIndex]);
        m_Handles[handle.handleIndex] = nullptr;
        handle = CanvasElementHandle{};
    }
    SetFlags(kCanvasRebuildAll);
}

void CanvasElementList::DropElementsAndHandles(JobFence& batchJobFence)
{
    if (batchJobFence.HasGroup())
        SyncJobFence(batchJobFence);
    for (CanvasElementHandle* const handle : m_Handles)
    {
        if (handle != nullptr && handle->list == this)
            *handle = CanvasElementHandle{};
    }
    m_Handles.clear();
    for (CanvasElement& element : m_Elements)
        ReleaseElementMesh(element);
    m_Elements.clear();
    m_VertexTotal = 0;
    m_IndexTotal = 0;
}

void CanvasElementList::Clear(JobFence& batchJobFence)
{
    DropElementsAndHandles(batchJobFence);
}

void CanvasElementList::Free(JobFence& batchJobFence)
{
    DropElementsAndHandles(batchJobFence);
    m_Handles.clear_dealloc();
    m_Elements.clear_dealloc();
}

// The element list of a canvas is rebuilt from the transform hierarchy: its
// own renderers in depth-first order, a placeholder for each nested canvas at
// its first renderer, pop elements after their renderer's subtree.

namespace
{
bool CompareNestedCanvases(const Canvas* a, const Canvas* b)
{
    if (a->GetRenderMode() != kCanvasScreenSpaceOverlay && a->GetSortingLayerValue() != b->GetSortingLayerValue())
        return a->GetSortingLayerValue() < b->GetSortingLayerValue();
    if (a->GetSortingOrder() != b->GetSortingOrder())
        return a->GetSortingOrder() < b->GetSortingOrder();
    // A nested canvas not met by the rebuild (-1) goes last.
    if (a->GetHierarchyOrder() == -1.0f)
        return false;
    return a->GetHierarchyOrder() < b->GetHierarchyOrder() || b->GetHierarchyOrder() == -1.0f;
}
} // namespace

void Canvas::RebuildElementList()
{
    if (!m_ElementList.HasFlags(kCanvasRebuildElements))
        return;
    m_ElementList.Clear(m_BatchData.batchJobFence);
    for (Canvas* const nested : m_NestedCanvases)
        nested->m_HierarchyOrder = -1.0f;

    int order = 0;
    Deroz::GameObject* const gameObject = GetGameObjectPtr();
    if (Transform* const transform =
            gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr)
        CollectElements(*transform, order);
    std::stable_sort(m_NestedCanvases.begin(), m_NestedCanvases.end(), &CompareNestedCanvases);

    int counter = 0;
    const_cast<Canvas&>(GetSortingCanvas()).AssignAbsoluteDepths(counter);
    m_ElementList.ClearFlags(kCanvasRebuildElements);
    m_ElementList.SetFlags(kCanvasRebuildBatches);
}

void Canvas::CollectElements(Transform& node, int& order)
{
    Deroz::GameObject* const gameObject = node.GetGameObjectPtr();
    CanvasRenderer* const renderer =
        gameObject != nullptr
            ? static_cast<CanvasRenderer*>(gameObject->QueryComponentExactClass(CanvasRenderer::kClassID))
            : nullptr;
    bool own = false;
    if (renderer != nullptr && gameObject->IsActiveInHierarchy())
    {
        Canvas* owner = static_cast<Canvas*>(FindComponentInParents(*gameObject, kClassID));
        if (owner == this)
        {
            CanvasRenderer::AttachToCanvas(*renderer, this, false);
            own = true;
        }
        else
        {
            while (owner != nullptr && owner->m_ParentCanvas != this && owner->m_ParentCanvas != nullptr)
                owner = owner->m_ParentCanvas;
            if (owner != nullptr && owner->m_HierarchyOrder == -1.0f)
            {
                CanvasElement& placeholder = m_ElementList.AddElement();
                placeholder.orderIndex = m_ElementList.GetElementCount() - 1;
                placeholder.nestedPlaceholder = true;
                if (RectTransform* const rect = owner->GetRectTransform())
                {
                    Matrix4x4f localToWorld;
                    rect->CalculateTransformMatrix(localToWorld);
                    MultiplyMatrices3x4(m_ElementList.GetRootMatrix(), localToWorld, placeholder.matrix);
                    const Rectf bounds = rect->GetRect();
                    placeholder.localBounds =
                        MinMaxAABB(Vector3f(bounds.x, bounds.y, 0.0f),
                                   Vector3f(bounds.x + bounds.width, bounds.y + bounds.height, 0.0f));
                }
                UpdateCanvasElementBounds(placeholder);
                owner->m_HierarchyOrder = static_cast<float>(order);
                ++order;
            }
            // The subtree belongs to the nested canvas.
            return;
        }
    }

    for (size_t i = 0; i < node.GetChildrenCount(); ++i)
    {
        if (Transform* const child = node.GetChild(i))
            CollectElements(*child, order);
    }

    if (own && renderer->GetHasPopInstruction() && gameObject->IsActiveInHierarchy())
        CanvasRenderer::AttachToCanvas(*renderer, this, true);
}

void Canvas::AssignAbsoluteDepths(int& counter)
{
    int32_t slot = 0;
    size_t cursor = 0;
    for (int32_t i = 0; i < m_ElementList.GetHandleCount(); ++i)
    {
        CanvasElementHandle* const handle = m_ElementList.GetHandle(i);
        // Each gap between the slot and the handle's element is a placeholder.
        while (handle != nullptr && handle->elementIndex > slot && cursor < m_NestedCanvases.size())
        {
            m_NestedCanvases[cursor++]->AssignAbsoluteDepths(counter);
            ++slot;
        }
        if (handle != nullptr)
            handle->absoluteDepth = counter++;
        ++slot;
    }
    while (cursor < m_NestedCanvases.size())
        m_NestedCanvases[cursor++]->AssignAbsoluteDepths(counter);
}

} // namespace UI
