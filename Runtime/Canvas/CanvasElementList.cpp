/*
 * Keeps a canvas's elements and the handles that point to them, and owns one mesh reference for
 * each element that has a mesh. Attaching appends to both arrays; detaching empties a slot but
 * leaves it there, so the indices in other handles stay right until everything is dropped. Both
 * paths set the rebuild flags. Mesh references are released after waiting for the batch jobs'
 * fence, if it has work.
 */
#include "Runtime/Canvas/CanvasElementList.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Objects/Geometry/AABBUtility.h"

namespace UI
{
namespace
{

void ReleaseElementMesh(CanvasElement& element)
{
    if (element.meshData != nullptr)
        element.meshData->Release(MemoryLabel::VertexData);
    element.meshData = nullptr;
}

CanvasElement MakeDefaultElement()
{
    CanvasElement element;
    // Zeroing leaves the mesh null and the sub-mesh count 0, so only fields whose neutral value is
    // not zero are set afterwards.
    std::memset(static_cast<void*>(&element), 0, sizeof(element));
    element.matrix.SetIdentity();
    element.localBounds = EmptyMinMaxAABB();
    element.canvasBounds = EmptyMinMaxAABB();
    element.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    element.inheritedAlpha = 1.0f;
    return element;
}
} // namespace

MinMaxAABB EmptyMinMaxAABB()
{
    const float inf = std::numeric_limits<float>::infinity();
    return MinMaxAABB(Vector3f(inf, inf, inf), Vector3f(-inf, -inf, -inf));
}

void UpdateCanvasElementBoxBounds(CanvasElement& element)
{
    element.canvasBounds = TransformAABBCorners(element.localBounds, element.matrix);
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
    // Both indices are taken before the appends, so they name the slots about to be filled.
    handle.handleIndex = static_cast<int32_t>(m_Handles.size());
    handle.elementIndex = static_cast<int32_t>(m_Elements.size());
    handle.list = this;
    AddElement();
    m_Handles.push_back(&handle);
    SetFlags(kCanvasRebuildAll);
}

void CanvasElementList::WaitForBatchJobs()
{
    if (m_BatchJobFence != nullptr && m_BatchJobFence->HasGroup())
        SyncJobFence(*m_BatchJobFence);
}

void CanvasElementList::DetachHandle(CanvasElementHandle& handle)
{
    if (handle.list == this)
    {
        // Jobs may still be reading the mesh, so the wait comes before the release.
        WaitForBatchJobs();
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
        // A handle that now belongs to another list is left alone.
        if (handle != nullptr && handle->list == this)
            *handle = CanvasElementHandle{};
    }
    m_Handles.clear();
    for (CanvasElement& element : m_Elements)
        ReleaseElementMesh(element);
    // The elements hold raw mesh pointers, so clearing before the releases would lose the
    // references.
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
} // namespace UI
