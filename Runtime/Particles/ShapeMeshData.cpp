/*
 * Prepares meshes as emission shapes. RebuildMeshData finds the mesh from the shape's type, hooks
 * the listener to it and has BuildTriangleList fill the triangles and their total area.
 * AcquireMeshData re-resolves the mesh if needed, takes a reference to its vertex data and points
 * meshStreams into it; ReleaseMeshData ends that hold. A null cachedMesh is the shared signal that
 * nothing can be emitted from and that the next acquire must resolve again.
 */
#include <algorithm>
#include <cstring>

#include "Runtime/Core/Math/ColorRGBAf.h"
#include "Runtime/Graphics/Device/ChannelLayout.h"
#include "Runtime/Graphics/Device/FastPropertyName.h"
#include "Runtime/Graphics/Meshes/Mesh.h"
#include "Runtime/Graphics/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Graphics/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Graphics/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Meshes/SkinMeshInfo.h"
#include "Runtime/Graphics/Shaders/Material.h"
#include "Runtime/Objects/BaseObject/Object.h"
#include "Runtime/Particles/Modules/ShapeModule.h"

// The mesh side of the mesh shapes: resolving the mesh, its area-sorted
// triangles, and holding its vertex data around an update. Main thread.

namespace
{
constexpr ColorRGBA32 kWhite(255, 255, 255, 255);

template <class T>
T* ResolveShapeObject(const int32_t instanceID, const int32_t classID)
{
    Object* const object = instanceID != 0 ? ResolveInstanceID(instanceID, false) : nullptr;
    // The class is checked before the static_cast, so an ID that now names an object of another
    // class gives null instead of a bad pointer.
    return object != nullptr && object->IsDerivedFromClass(classID) ? static_cast<T*>(object) : nullptr;
}

// The start of a float channel and its stride; null when the channel is
// absent or holds fewer than three floats.
const uint8_t* FloatChannel(const VertexData& data, const int channel, uint32_t& stride)
{
    const ChannelInfo& info = data.GetChannel(channel);
    stride = 0;
    // The stride is already 0 here, so a caller that gets null never sees a leftover value.
    if (!data.HasChannel(channel) || info.format != kChannelFormatFloat || info.dimension < 3)
        return nullptr;
    const VertexStreamInfo& stream = data.GetStream(info.stream);
    stride = stream.stride;
    return data.GetData() + stream.offset + info.offset;
}

SkinnedMeshRenderer* ResolveSkinnedRenderer(const int32_t instanceID)
{
    // Looked up by the base Renderer class first; the dynamic_cast then turns null or another kind
    // of renderer into null.
    return dynamic_cast<SkinnedMeshRenderer*>(ResolveShapeObject<Renderer>(instanceID, Renderer::kClassID));
}

Vector3f ReadPosition(const uint8_t* positions, const uint32_t stride, const uint32_t vertex)
{
    Vector3f value;
    // Copied bytewise because vertex data need not be aligned for Vector3f; the size_t cast keeps
    // the offset from wrapping at 32 bits.
    std::memcpy(&value, positions + size_t(vertex) * stride, sizeof(value));
    return value;
}

// The sub-mesh's triangles as index triples: a list as stored, a strip
// without its degenerate triangles. False for missing index data or another
// topology.
bool SubMeshTriangles(const Mesh& mesh, const uint32_t subMesh, dynamic_array<uint16_t>& out)
{
    out.clear();
    const SubMesh& record = mesh.GetSubMeshRecord(subMesh);
    const uint16_t* const indices = mesh.GetSubMeshIndexData(subMesh);
    const size_t available = mesh.GetSharedMeshData().indexBuffer.size() / 2;
    const size_t first = record.firstByte / 2;
    // Indices are two bytes each. Testing first before subtracting keeps available - first from
    // wrapping below zero, so a range that runs past the buffer is refused.
    if (indices == nullptr || first > available || record.indexCount > available - first)
        return false;
    if (record.topology == kPrimitiveTriangles)
    {
        // Rounds down to whole triangles: 10 indices copy 9.
        out.assign(indices, indices + record.indexCount / 3 * 3);
        return true;
    }
    if (record.topology != kPrimitiveTriangleStrip)
        return false;
    for (uint32_t i = 0; i + 2 < record.indexCount; ++i)
    {
        const uint16_t a = indices[i];
        const uint16_t b = indices[i + 1];
        const uint16_t c = indices[i + 2];
        if (a == b || b == c || a == c)
            continue;
        // Every second strip triangle runs the other way round, so its first two corners are
        // swapped: the strip 0 1 2 3 gives 0 1 2 and 2 1 3. The parity follows the strip position,
        // so skipped triangles do not flip the ones after them.
        out.push_back((i & 1) == 0 ? a : b);
        out.push_back((i & 1) == 0 ? b : a);
        out.push_back(c);
    }
    return true;
}
} // namespace

void ShapeModule::RebuildMeshData(ListNode<Object>& listener)
{
    Mesh* mesh = nullptr;
    if (type == kMeshRendererShape)
    {
        if (MeshRenderer* const renderer =
                ResolveShapeObject<MeshRenderer>(m_MeshRenderer.m_InstanceID, MeshRenderer::kClassID))
            mesh = ResolveShapeObject<Mesh>(renderer->GetSharedMesh().GetInstanceID(), Mesh::kClassID);
    }
    else if (type == kSkinnedMeshRendererShape)
    {
        if (SkinnedMeshRenderer* const renderer = ResolveSkinnedRenderer(m_SkinnedMeshRenderer.m_InstanceID))
            mesh = renderer->GetMesh();
    }
    else
    {
        mesh = ResolveShapeObject<Mesh>(m_Mesh.m_InstanceID, Mesh::kClassID);
    }

    cachedMesh = mesh;
    cachedBounds = mesh != nullptr ? mesh->GetLocalAABB() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // Unhooked even when no mesh was found; otherwise the listener would stay in the previous
    // mesh's user list.
    listener.RemoveFromList();
    if (mesh != nullptr)
    {
        mesh->AddUser(listener);
        const int32_t last = int32_t(mesh->GetSubMeshCount()) - 1;
        // Keeps the index inside the mesh before BuildTriangleList casts it to unsigned: with 3
        // sub-meshes, 7 becomes 2 and -1 becomes 0. A mesh without sub-meshes gives 0.
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, 0, last > 0 ? last : 0);
    }
    // May set cachedMesh back to null, so callers must test it again afterwards.
    BuildTriangleList();
}

void ShapeModule::BuildTriangleList()
{
    triangles.clear();
    totalArea = 0.0f;
    if (cachedMesh == nullptr)
        return;
    const Mesh& mesh = *cachedMesh;
    const uint32_t subMeshCount = mesh.GetSubMeshCount();
    uint32_t firstSubMesh = 0;
    uint32_t endSubMesh = subMeshCount;
    if (m_UseMeshMaterialIndex)
    {
        firstSubMesh = uint32_t(m_MeshMaterialIndex);
        // OnMeshChanged gets here without clamping the index again. If the mesh shrank to 2
        // sub-meshes and the index is 2, the range 2 to 2 is empty and no triangle is built.
        endSubMesh = firstSubMesh < subMeshCount ? firstSubMesh + 1 : firstSubMesh;
    }

    // A selected sub-mesh without triangles turns mesh emission off until the
    // mesh is resolved again.
    dynamic_array<uint16_t> indices(MemoryLabel::TempAlloc);
    // Checks all chosen sub-meshes before the first triangle is stored, so a refused one leaves
    // the list empty and not half filled.
    for (uint32_t s = firstSubMesh; s < endSubMesh; ++s)
    {
        if (!SubMeshTriangles(mesh, s, indices))
        {
            cachedMesh = nullptr;
            return;
        }
    }

    const VertexData& vertexData = mesh.GetSharedMeshData().vertexData;
    uint32_t stride = 0;
    const uint8_t* const positions = FloatChannel(vertexData, kShaderChannelVertex, stride);
    const uint32_t vertexCount = vertexData.GetVertexCount();
    if (positions == nullptr)
        return;
    const MeshRenderer* const renderer =
        type == kMeshRendererShape
            ? ResolveShapeObject<MeshRenderer>(m_MeshRenderer.m_InstanceID, MeshRenderer::kClassID)
            : nullptr;
    static const FastPropertyName kColor("_Color");
    static const FastPropertyName kTintColor("_TintColor");

    for (uint32_t s = firstSubMesh; s < endSubMesh; ++s)
    {
        ColorRGBA32 color = kWhite;
        // Materials are matched to sub-meshes by index; a sub-mesh beyond the material count stays
        // white, as do shapes other than the mesh renderer.
        if (m_UseMeshColors && renderer != nullptr && int(s) < renderer->GetMaterialCount())
        {
            if (Deroz::Material* const material =
                    ResolveShapeObject<Deroz::Material>(renderer->GetMaterial(int(s)), Deroz::Material::kClassID))
            {
                // _Color wins when a material has both properties.
                if (material->HasProperty(kColor))
                    color = ColorRGBA32(material->GetColor(kColor));
                else if (material->HasProperty(kTintColor))
                    color = ColorRGBA32(material->GetColor(kTintColor));
            }
        }
        SubMeshTriangles(mesh, s, indices);
        for (size_t i = 0; i + 2 < indices.size(); i += 3)
        {
            const uint16_t i0 = indices[i], i1 = indices[i + 1], i2 = indices[i + 2];
            // Indices past the vertices (loaded data can hold them) are left out.
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
                continue;
            const Vector3f p0 = ReadPosition(positions, stride, i0);
            // Half the length of the cross product of two edges: corners (0,0,0), (2,0,0) and
            // (0,3,0) give 6 / 2 = 3. Areas are in the mesh's own space, without the renderer's
            // scale.
            const float area = 0.5f * Magnitude(Cross(ReadPosition(positions, stride, i1) - p0,
                                                      ReadPosition(positions, stride, i2) - p0));
            triangles.push_back(ShapeTriangle{color, area, i0, i1, i2});
            totalArea += area;
        }
    }
    // Largest first. Triangles of equal area have no fixed order, as std::sort is not stable.
    std::sort(triangles.begin(), triangles.end(),
              [](const ShapeTriangle& a, const ShapeTriangle& b) { return a.area > b.area; });
}

void ShapeModule::AcquireMeshData(ListNode<Object>& listener, const Matrix4x4f& worldToLocal)
{
    // Data already held is kept, so repeated acquires take one reference, matched by the single
    // Release in ReleaseMeshData.
    if (!IsMeshType() || sharedMeshData != nullptr)
        return;
    SkinnedMeshRenderer* const skinned =
        type == kSkinnedMeshRendererShape ? ResolveSkinnedRenderer(m_SkinnedMeshRenderer.m_InstanceID) : nullptr;
    // A renderer that is gone, or a skinned renderer showing another mesh now.
    if ((type == kMeshRendererShape &&
         ResolveShapeObject<MeshRenderer>(m_MeshRenderer.m_InstanceID, MeshRenderer::kClassID) == nullptr) ||
        (type == kSkinnedMeshRendererShape && (skinned == nullptr || skinned->GetMesh() != cachedMesh)))
    {
        cachedMesh = nullptr;
        cachedBounds = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    }
    // Also reached when the mesh was deleted or a sub-mesh was refused, so each acquire tries such
    // a shape again.
    if (cachedMesh == nullptr)
        RebuildMeshData(listener);
    if (cachedMesh == nullptr)
        return;

    // The stream pointers set below point into this data, so they are valid only while the
    // reference is held.
    sharedMeshData = cachedMesh->AcquireSharedMeshData();
    if (skinned != nullptr)
        skinningData = skinned->PrepareSkinMeshInfoWithMatrix(worldToLocal);
    const VertexData& data = sharedMeshData->vertexData;
    ShapeMeshStreams& streams = meshStreams;
    streams.vertexCount = data.GetVertexCount();
    streams.positions = FloatChannel(data, kShaderChannelVertex, streams.positionStride);
    streams.normals = FloatChannel(data, kShaderChannelNormal, streams.normalStride);
    streams.colors = nullptr;
    streams.colorStride = 0;
    const ChannelInfo& color = data.GetChannel(kShaderChannelColor);
    // Only four-component colours in the packed colour format are used; with anything else colors
    // stays null.
    if (data.HasChannel(kShaderChannelColor) && color.format == kChannelFormatColor && color.dimension == 4)
    {
        const VertexStreamInfo& stream = data.GetStream(color.stream);
        streams.colors = data.GetData() + stream.offset + color.offset;
        streams.colorStride = stream.stride;
    }
}

void ShapeModule::ReleaseMeshData()
{
    if (sharedMeshData != nullptr)
        sharedMeshData->Release(MemoryLabel::VertexData);
    // Nulling the pointers lets the next acquire proceed and makes a second release do nothing.
    sharedMeshData = nullptr;
    if (skinningData != nullptr)
        SkinMeshInfo::Free(skinningData);
    skinningData = nullptr;
    // Dropped together with the reference, since the pointers would otherwise dangle.
    meshStreams = ShapeMeshStreams{};
}

void ShapeModule::OnMeshChanged(const Mesh* const mesh, const bool deleted)
{
    // Null is refused first, because it would equal a cachedMesh that is itself null.
    if (mesh == nullptr || mesh != cachedMesh)
        return;
    if (deleted)
        cachedMesh = nullptr;
    else
        BuildTriangleList();
}
