#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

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
// The canvas bounds of an element from its local bounds and matrix.
void UpdateCanvasElementBounds(CanvasElement& element);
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
    // Releases the element's mesh reference and detaches; flags 6 in every case.
    void DetachHandle(CanvasElementHandle& handle);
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
};

} // namespace UI
