#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Device/GfxDeviceTypes.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"

struct JobFence;

namespace UI
{

class CanvasElementList;

// Most sub-meshes (and materials) one element draws.
constexpr int kMaxCanvasElementSubMeshes = 8;

// The ranges of a sub-mesh the batch jobs read; its other fields stay with
// the mesh, so elements and draw records stay small.
struct CanvasSubMesh
{
    uint32_t firstByte;
    uint32_t indexCount;
    uint32_t firstVertex;
    uint32_t vertexCount;

    CanvasSubMesh() = default;
    // Implicit: a mesh's sub-mesh records are assigned as they stand.
    CanvasSubMesh(const SubMesh& subMesh)
        : firstByte(subMesh.firstByte), indexCount(subMesh.indexCount), firstVertex(subMesh.firstVertex),
          vertexCount(subMesh.vertexCount)
    {
    }
};

// Rebuild flags of a canvas, kept in its element list.
enum CanvasRebuildFlags : uint16_t
{
    kCanvasRebuildBatches = 2,  // batches and geometry
    kCanvasRebuildElements = 4, // the element list itself
    kCanvasRebuildAll = kCanvasRebuildBatches | kCanvasRebuildElements,
};

// A canvas renderer's link to its element (one for the main element, one for
// the pop element).
struct CanvasElementHandle
{
    CanvasElementList* list = nullptr;
    int32_t elementIndex = -1;
    int32_t handleIndex = -1;
    // Position of the renderer in the drawing order of its sorting-canvas tree.
    int32_t absoluteDepth = -1;

    bool IsAttached() const { return list != nullptr; }
};

// Everything the batch jobs need of one renderer (or of a nested canvas's
// placeholder), copied so that workers never touch components. Elements
// start on cache lines: the first two hold what moves and fades from frame
// to frame (matrix, bounds, colour), so such a sync writes two lines; the
// next holds the rest a build of one sub-mesh reads, the sub-mesh arrays last.
struct alignas(64) CanvasElement
{
    Matrix4x4f matrix; // element space to root-canvas space
    MinMaxAABB localBounds;
    MinMaxAABB canvasBounds;
    ColorRGBAf color;
    int32_t subMeshCount;
    TextureID texture;
    float textureParameters[4]; // texel size x, texel size y, width, height
    SharedMeshData* meshData;   // counted reference
    int32_t orderIndex;
    float inheritedAlpha;
    Rectf clipRect; // root-canvas space
    bool alphaTexture;
    bool clipEnabled;
    bool nestedPlaceholder;
    bool cull;
    int32_t materials[kMaxCanvasElementSubMeshes];
    CanvasSubMesh subMeshes[kMaxCanvasElementSubMeshes];
};

// An empty box: +inf low corner, -inf high corner.
MinMaxAABB EmptyMinMaxAABB();
// Inline: the batch jobs unite bounds once per record.
inline MinMaxAABB UniteMinMaxAABB(const MinMaxAABB& a, const MinMaxAABB& b)
{
    return MinMaxAABB(
        Vector3f(std::min(a.m_Min.x, b.m_Min.x), std::min(a.m_Min.y, b.m_Min.y), std::min(a.m_Min.z, b.m_Min.z)),
        Vector3f(std::max(a.m_Max.x, b.m_Max.x), std::max(a.m_Max.y, b.m_Max.y), std::max(a.m_Max.z, b.m_Max.z)));
}
// The bounds of a box with one z transformed: its four corners are the
// eight corners' distinct ones, in the order the eight-corner fold first
// meets them, and a repeated run of corners folds to the same min and max.
inline void TransformFlatBoxCorners(const MinMaxAABB& box, const Matrix4x4f& matrix, MinMaxAABB& out)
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
// The canvas bounds of an element whose local box is not flat.
void UpdateCanvasElementBoxBounds(CanvasElement& element);
// The canvas bounds of an element from its local bounds and matrix. Inline:
// a sync works them out for every element that moved.
inline void UpdateCanvasElementBounds(CanvasElement& element)
{
    const MinMaxAABB& local = element.localBounds;
    if (std::memcmp(&local.m_Min.z, &local.m_Max.z, sizeof(float)) == 0)
        TransformFlatBoxCorners(local, element.matrix, element.canvasBounds);
    else
        UpdateCanvasElementBoxBounds(element);
}
// Whether both z extremes of canvas bounds lie within 0.001 of 0; bounds
// never worked out (the empty box) count as flat. Inline: the batch jobs
// test every record.
inline bool IsFlatCanvasBounds(const MinMaxAABB& bounds)
{
    constexpr float kFlatTolerance = 0.001f;
    const float low = bounds.m_Min.z;
    const float high = bounds.m_Max.z;
    // The usual flat case first: two tests.
    if (std::fabs(low) <= kFlatTolerance && std::fabs(high) <= kFlatTolerance)
        return true;
    return low == std::numeric_limits<float>::infinity() && high == -std::numeric_limits<float>::infinity();
}

// A canvas's flat, hierarchy-ordered elements and the handles of the
// renderers attached to them. Detaching leaves dead elements and null handle
// entries until the next rebuild.
class CanvasElementList
{
public:
    CanvasElementList();
    ~CanvasElementList();
    CanvasElementList(const CanvasElementList&) = delete;
    CanvasElementList& operator=(const CanvasElementList&) = delete;

    // Appends a default element; the reference is valid until the next append.
    CanvasElement& AddElement();
    // The handle takes the next element and handle slots; flags 6.
    void AttachHandle(CanvasElementHandle& handle);
    // Waits for the batch jobs, then releases the element's mesh reference and
    // detaches; flags 6 in every case.
    void DetachHandle(CanvasElementHandle& handle);
    // The fence of the batch jobs that read the elements (none by default):
    // changing an element waits for it.
    void SetBatchJobFence(JobFence* const fence) { m_BatchJobFence = fence; }
    void WaitForBatchJobs();
    // Waits for the batch jobs, detaches every handle and drops every element.
    void Clear(JobFence& batchJobFence);
    // Clear, and the arrays' memory freed.
    void Free(JobFence& batchJobFence);

    CanvasElement& GetElement(const int32_t index) { return m_Elements[index]; }
    const CanvasElement& GetElement(const int32_t index) const { return m_Elements[index]; }
    int32_t GetElementCount() const { return static_cast<int32_t>(m_Elements.size()); }
    const CanvasElement* GetElements() const { return m_Elements.data(); }
    int32_t GetHandleCount() const { return static_cast<int32_t>(m_Handles.size()); }
    CanvasElementHandle* GetHandle(const int32_t index) const { return m_Handles[index]; }

    const Matrix4x4f& GetRootMatrix() const { return m_RootMatrix; }
    void SetRootMatrix(const Matrix4x4f& matrix) { m_RootMatrix = matrix; }

    int32_t GetVertexTotal() const { return m_VertexTotal; }
    int32_t GetIndexTotal() const { return m_IndexTotal; }
    void AddToTotals(const int32_t vertices, const int32_t indices)
    {
        m_VertexTotal += vertices;
        m_IndexTotal += indices;
    }

    uint16_t GetFlags() const { return m_Flags; }
    bool HasFlags(const uint16_t flags) const { return (m_Flags & flags) != 0; }
    void SetFlags(const uint16_t flags) { m_Flags |= flags; }
    void ClearFlags(const uint16_t flags) { m_Flags &= static_cast<uint16_t>(~flags); }

private:
    void DropElementsAndHandles(JobFence& batchJobFence);

    Matrix4x4f m_RootMatrix;
    dynamic_array<CanvasElementHandle*> m_Handles;
    dynamic_array<CanvasElement, 64> m_Elements;
    int32_t m_VertexTotal;
    int32_t m_IndexTotal;
    uint16_t m_Flags;
    JobFence* m_BatchJobFence = nullptr;
};

} // namespace UI
