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

namespace
{
// The bounds of a box with one z transformed: its four corners are the
// eight corners' distinct ones, in the order the eight-corner fold first
// meets them, and a repeated run of corners folds to the same min and max.
void TransformFlatBoxCorners(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& out)
{
    const Vector3f& lo = box.m_Min;
    const Vector3f& hi = box.m_Max;
#if defined(__SSE__)
    // One corner to a register, lane r holding MultiplyPoint3's row r with
    // the same products and sums in the same order; minps and maxps choose
    // as Min and Max do (a < b ? a : b), and the fold's first step from the
    // empty box always gives the first corner.
    const __m128 column0 = _mm_loadu_ps(matrix.m_Data);
    const __m128 column1 = _mm_loadu_ps(matrix.m_Data + 4);
    const __m128 column2 = _mm_loadu_ps(matrix.m_Data + 8);
    const __m128 column3 = _mm_loadu_ps(matrix.m_Data + 12);
    const __m128 zTerm = _mm_mul_ps(column2, _mm_set1_ps(lo.z));
    const __m128 xLo = _mm_mul_ps(column0, _mm_set1_ps(lo.x));
    const __m128 xHi = _mm_mul_ps(column0, _mm_set1_ps(hi.x));
    const __m128 yLo = _mm_mul_ps(column1, _mm_set1_ps(lo.y));
    const __m128 yHi = _mm_mul_ps(column1, _mm_set1_ps(hi.y));
    const auto corner = [&](const __m128 x, const __m128 y)
    { return _mm_add_ps(_mm_add_ps(_mm_add_ps(x, y), zTerm), column3); };
    const __m128 p0 = corner(xLo, yLo);
    const __m128 p1 = corner(xHi, yLo);
    const __m128 p2 = corner(xHi, yHi);
    const __m128 p3 = corner(xLo, yHi);
    const __m128 low = _mm_min_ps(_mm_min_ps(_mm_min_ps(p0, p1), p2), p3);
    const __m128 high = _mm_max_ps(_mm_max_ps(_mm_max_ps(p0, p1), p2), p3);
    // Stored straight into the corners, x and y together, then z.
    _mm_storel_pi(reinterpret_cast<__m64*>(&out.m_Min.x), low);
    _mm_store_ss(&out.m_Min.z, _mm_movehl_ps(low, low));
    _mm_storel_pi(reinterpret_cast<__m64*>(&out.m_Max.x), high);
    _mm_store_ss(&out.m_Max.z, _mm_movehl_ps(high, high));
#else
    const Vector3f corners[4] = {Vector3f(lo.x, lo.y, lo.z), Vector3f(hi.x, lo.y, lo.z), Vector3f(hi.x, hi.y, lo.z),
                                 Vector3f(lo.x, hi.y, lo.z)};
    MinMaxAABB bounds = EmptyMinMaxAABB();
    for (const Vector3f& corner : corners)
    {
        const Vector3f p = matrix.MultiplyPoint3(corner);
        bounds.m_Min = Min(bounds.m_Min, p);
        bounds.m_Max = Max(bounds.m_Max, p);
    }
    out = bounds;
#endif
}
} // namespace

void UpdateCanvasElementBounds(CanvasElement& element)
{
    const MinMaxAABB& local = element.localBounds;
    if (std::memcmp(&local.m_Min.z, &local.m_Max.z, sizeof(float)) == 0)
        TransformFlatBoxCorners(local, element.matrix, element.canvasBounds);
    else
        element.canvasBounds = TransformAABBCorners(local, element.matrix);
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
} // namespace UI
